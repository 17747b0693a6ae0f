// The game's debug text printer: characters as texture rectangles cut from
// the built-in font, appended to a display list being built.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

namespace gfxprint {

// GfxPrintState, 48 bytes owned by the caller.
namespace field {
constexpr uint32_t kCallback = 0x00;
constexpr uint32_t kDlist = 0x04;
constexpr uint32_t kIsOpen = 0x08;
constexpr uint32_t kPosX = 0x0C;
constexpr uint32_t kPosY = 0x10;
constexpr uint32_t kColor = 0x14;  // bytes +0x14..+0x17: r, g, b, a
constexpr uint32_t kAltGlyphs = 0x18;
constexpr uint32_t kPatternMode = 0x1C;
constexpr uint32_t kShadow = 0x20;
constexpr uint32_t kModeDirty = 0x24;
constexpr uint32_t kOffsetX = 0x28;
constexpr uint32_t kOffsetY = 0x2C;
}  // namespace field
constexpr uint32_t kStateSize = 0x30;

constexpr uint32_t kProutAddr = 0x8007F9D4;

// Font data in the main segment (game data).
constexpr uint32_t kFontPalettes = 0x800A9A60;
constexpr uint32_t kPatternPalette = 0x800A9AE0;
constexpr uint32_t kPatternTexture = 0x800A9B00;
constexpr uint32_t kFontTexture = 0x800A9B08;

constexpr uint32_t kSetupCommands = 45;

}  // namespace gfxprint

