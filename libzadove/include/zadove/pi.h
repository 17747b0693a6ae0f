// Console library entry points of the peripheral interface: cartridge ROM
// reads and the SRAM save window.
#pragma once

#include "zadove/console_library.h"
#include "zadove/translated.h"

namespace zadove {
// Console addresses of the PI handles the init calls write.
constexpr uint32_t kCartHandleAddress = 0x80800000;
constexpr uint32_t kDriveHandleAddress = 0x8080005C;
}  // namespace zadove
