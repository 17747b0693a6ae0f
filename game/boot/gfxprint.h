// The game's debug text printer: characters as texture rectangles cut from
// the built-in font, appended to a display list being built.
#pragma once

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

extern "C" {
void gfxprint_setup(uint8_t* rdram, zadove_context* ctx);
void gfxprint_color(uint8_t* rdram, zadove_context* ctx);
void gfxprint_locate(uint8_t* rdram, zadove_context* ctx);
void gfxprint_locate8x8(uint8_t* rdram, zadove_context* ctx);
void gfxprint_setoffset(uint8_t* rdram, zadove_context* ctx);
void gfxprint_putc1(uint8_t* rdram, zadove_context* ctx);
void gfxprint_putc(uint8_t* rdram, zadove_context* ctx);
void gfxprint_write(uint8_t* rdram, zadove_context* ctx);
void gfxprint_puts(uint8_t* rdram, zadove_context* ctx);
void gfxprint_prout(uint8_t* rdram, zadove_context* ctx);
void gfxprint_init(uint8_t* rdram, zadove_context* ctx);
void gfxprint_cleanup(uint8_t* rdram, zadove_context* ctx);
void gfxprint_open(uint8_t* rdram, zadove_context* ctx);
void gfxprint_close(uint8_t* rdram, zadove_context* ctx);
void gfxprint_vprintf(uint8_t* rdram, zadove_context* ctx);
void gfxprint_printf(uint8_t* rdram, zadove_context* ctx);
}
