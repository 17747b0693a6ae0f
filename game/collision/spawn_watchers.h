// Spawn points, the player-moved test, spawn-area tests and the pop list.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::spawn {
constexpr uint16_t kNoSpawn = 0xFFFF;
constexpr uint16_t kPlayerKind = 0x4001;
constexpr int16_t kAlwaysInside = 0x7FFF;
}  // namespace game::spawn

