// Text windows: 4-bit images painted from 16 x 16 glyphs, filled a page at
// creation, then scrolled a row a frame; three-layer windows flash.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

namespace game::collision::text {
namespace work {
constexpr uint32_t kSize = 60;
constexpr uint32_t kThreeLayer = 0x0;
constexpr uint32_t kTextId = 0x4;
constexpr uint32_t kMinusOne = 0x8;
constexpr uint32_t kIndex = 0xC;
constexpr uint32_t kWait = 0x10;  // u16
constexpr uint32_t kText = 0x14;
constexpr uint32_t kWidths = 0x18;
constexpr uint32_t kLayers = 0x1C;  // three words
constexpr uint32_t kImage = 0x28;
constexpr uint32_t kKind = 0x2C;  // u16
constexpr uint32_t kShownLayer = 0x30;
constexpr uint32_t kFrame = 0x34;
constexpr uint32_t kTotal = 0x38;
}  // namespace work
constexpr uint16_t kLineEnd = 0x1000;
constexpr uint16_t kWaitBase = 0x2000;
constexpr uint16_t kTextEnd = 0xFFFF;
constexpr uint32_t kWidthTable = 0x800A61C0;
}  // namespace game::collision::text

