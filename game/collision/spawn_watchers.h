// Spawn points, the player-moved test, spawn-area tests and the pop list.
#pragma once

#include <cstdint>

#include "zadove/translated.h"

namespace game::spawn {
constexpr uint16_t kNoSpawn = 0xFFFF;
constexpr uint16_t kPlayerKind = 0x4001;
constexpr int16_t kAlwaysInside = 0x7FFF;
}  // namespace game::spawn

extern "C" {
void func_80059EBC(uint8_t* rdram, zadove_context* ctx);
void func_80059F64(uint8_t* rdram, zadove_context* ctx);
void func_80059FD4(uint8_t* rdram, zadove_context* ctx);
void func_8005A070(uint8_t* rdram, zadove_context* ctx);
void func_8005A0B0(uint8_t* rdram, zadove_context* ctx);
void func_8005D7F4(uint8_t* rdram, zadove_context* ctx);
void func_8005D83C(uint8_t* rdram, zadove_context* ctx);
void func_8005D87C(uint8_t* rdram, zadove_context* ctx);
}
