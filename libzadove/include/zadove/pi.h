// Console library entry points of the peripheral interface: cartridge ROM
// reads and the SRAM save window.
#pragma once

#include "zadove/translated.h"

namespace zadove {
// Console addresses of the PI handles the init calls write.
constexpr uint32_t kCartHandleAddress = 0x80800000;
constexpr uint32_t kDriveHandleAddress = 0x8080005C;
}  // namespace zadove

extern "C" {
void osCartRomInit_zadove(uint8_t* rdram, zadove_context* ctx);
void osDriveRomInit_zadove(uint8_t* rdram, zadove_context* ctx);
void osCreatePiManager_zadove(uint8_t* rdram, zadove_context* ctx);
void __osPiGetAccess_zadove(uint8_t* rdram, zadove_context* ctx);
void __osPiRelAccess_zadove(uint8_t* rdram, zadove_context* ctx);
void osPiGetStatus_zadove(uint8_t* rdram, zadove_context* ctx);
void osPiStartDma_zadove(uint8_t* rdram, zadove_context* ctx);
void osEPiStartDma_zadove(uint8_t* rdram, zadove_context* ctx);
void osEPiReadIo_zadove(uint8_t* rdram, zadove_context* ctx);
void osPiRawStartDma_zadove(uint8_t* rdram, zadove_context* ctx);
void osEPiRawStartDma_zadove(uint8_t* rdram, zadove_context* ctx);
}
