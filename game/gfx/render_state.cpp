// Small display-list writers of the 2D framework: palette and texture
// loads that skip what is already in texture memory, tile set-up, the
// game's render-state table, fill rectangles and the blend colour.
#include "game/function.h"
#include "game/records/graphics_context.h"
#include "gfx/display_list.h"

namespace game::gfx {
namespace {

constexpr uint32_t kMaxBlockTexels = 2048;
constexpr gbi::TileAxis kClamp{gbi::kTxClamp};

// The palette load shared by the two palette writers; the palette now sits
// where textures would, so the texture cache is stale too.
void load_palette(uint8_t* rdram, uint32_t lp, uint32_t palette, uint32_t count) {
    FrameBuild::cached_palette.set(rdram, palette);
    FrameBuild::cached_texture.set(rdram, 0);
    DisplayList l(rdram, lp);
    l.put(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, 1, palette));
    l.tile_sync();
    l.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz4b, 0, 0x100, gbi::kTxLoadTile));
    l.load_sync();
    l.put(gbi::load_tlut(gbi::kTxLoadTile, count));
    l.pipe_sync();
    l.store();
}

uint32_t tile_line(uint32_t width, uint32_t size) { return ((((width << size) + 1) >> 1) + 7) >> 3; }

void set_tile(uint8_t* rdram, uint32_t lp, uint32_t tile, uint32_t fmt, uint32_t size, uint32_t width, uint32_t height,
              uint32_t palette, uint32_t tmem) {
    DisplayList l(rdram, lp);
    l.put(gbi::set_tile(fmt, size, tile_line(width, size), tmem, tile, palette, kClamp, kClamp));
    // The size is cut to its field before the 10.2 shift, as the game does:
    // a width past 1024 spills into the tile number.
    l.put(gbi::kSetTileSize, tile << 24 | ((width - 1) & 0xFFF) << 14 | ((height - 1) & 0xFFF) << 2);
    l.store();
}

void render_state_entry(uint8_t* rdram, zadove_context* ctx, uint32_t half) {
    const uint32_t mode = game::arg_u32(rdram, ctx, 1), entry = game::arg_u32(rdram, ctx, 2);
    DisplayList l(rdram, game::arg_u32(rdram, ctx, 0));
    l.call(FrameBuild::kRenderStateTable + FrameBuild::kRenderStateEntrySize * entry + half);
    if (mode != gbi::kTlutRgba16) l.put(gbi::other_mode_h(gbi::kTextLut, mode));
    l.store();
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// palette_load_for_ci: (list, mode, large, palette): loads a 16- or 256-colour palette for CI
// images.
GAME_FUNC(0x8007711C, 0x154, palette_load_for_ci) {
    Frame f(rdram, ctx);
    uint32_t palette = f.arg_u32(3);
    if (f.arg_u32(1) != gbi::kFmtCi || palette == f.get(FrameBuild::cached_palette)) return;
    load_palette(rdram, f.arg_u32(0), palette, f.arg_u32(2) != 0 ? 256 : 16);
}

// palette_load_colours: (list, palette, count): loads a palette of count colours.
GAME_FUNC(0x80077270, 0xC8, palette_load_colours) {
    Frame f(rdram, ctx);
    uint32_t palette = f.arg_u32(1);
    if (palette == 0 || palette == f.get(FrameBuild::cached_palette)) return;
    load_palette(rdram, f.arg_u32(0), palette, f.arg_u32(2));
}

// render_state_entry_second_half: (list, TLUT mode, entry): the second half of a render-state entry.
GAME_FUNC(0x80077338, 0x6C, render_state_entry_second_half) {
    render_state_entry(rdram, ctx, FrameBuild::kRenderStateEntrySize / 2);
}

// render_state_entry_first_half: (list, TLUT mode, entry): the first half of a render-state entry.
GAME_FUNC(0x800773A4, 0x68, render_state_entry_first_half) { render_state_entry(rdram, ctx, 0); }

// texture_load_cached: (list, image, format, size, width, height, palette): loads an image
// unless it is the one already loaded.
GAME_FUNC(0x80077084, 0x98, texture_load_cached) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), image = f.arg_u32(1), fmt = f.arg_u32(2), size = f.arg_u32(3);
    uint32_t width = f.arg_u32(4), height = f.arg_u32(5), palette = f.arg_u32(6);
    if (image == f.get(FrameBuild::cached_texture)) return;
    f.call<texture_block_load_through>(lp, image, fmt, size, width, height);
    f.call<render_tile_setup>(lp, fmt, size, width, height, palette);
    f.set(FrameBuild::cached_texture, image);
}

// texture_block_load_through: (list, image, format (not used), size, width, height).
GAME_FUNC(0x80077038, 0x4C, texture_block_load_through) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), image = f.arg_u32(1), size = f.arg_u32(3);
    uint32_t width = f.arg_u32(4), height = f.arg_u32(5);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t local = frame.addr(0);
    f.wr<uint32_t>(local, f.rd<uint32_t>(lp));
    f.call<texture_block_load_at_zero>(local, image, size, width, height);
    f.wr<uint32_t>(lp, f.rd<uint32_t>(local));
}

// texture_block_load_at_zero: (list, image, size, width, height): block load at TMEM 0.
GAME_FUNC(0x80077010, 0x28, texture_block_load_at_zero) {
    Frame f(rdram, ctx);
    f.call<texture_block_load>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4), 0u);
}

// texture_block_load: (list, image, size, width, height, TMEM address): loads the image into
// texture memory as one block.
GAME_FUNC(0x80076DB8, 0x124, texture_block_load) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), image = f.arg_u32(1), size = f.arg_u32(2), width = f.arg_u32(3);
    uint32_t height = f.arg_u32(4), tmem = f.arg_u32(5);
    uint32_t row_bits = width << (size + 2);
    uint32_t words = (row_bits + 63) / 64;
    uint32_t dxt = words < FrameBuild::dxt_table.count
                       ? static_cast<uint32_t>(static_cast<uint16_t>(FrameBuild::dxt_table.get(rdram, words)))
                       : (words + 2047) / words;
    uint32_t texels = height * row_bits / 16;
    uint32_t lrs = texels == 0 ? 0 : (texels - 1 < kMaxBlockTexels - 1 ? texels - 1 : kMaxBlockTexels - 1);
    DisplayList l(rdram, lp);
    l.put(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, 1, image));
    l.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, 0, tmem, gbi::kTxLoadTile));
    l.load_sync();
    l.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, lrs, dxt));
    l.store();
    // A load past half of texture memory overwrites the palette.
    if (texels > kMaxBlockTexels) f.set(FrameBuild::cached_palette, 0);
}

// render_tile_setup: (list, format, size, width, height, palette): render tile 0, clamped.
GAME_FUNC(0x80076D0C, 0xAC, render_tile_setup) {
    Frame f(rdram, ctx);
    set_tile(rdram, f.arg_u32(0), 0, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4), f.arg_u32(5), 0);
}

// render_tiles_two_setup: (list, format, size, width, height, palette, format 2, size 2, TMEM 2):
// render tiles 0 and 1 over the same area.
GAME_FUNC(0x80076EDC, 0x134, render_tiles_two_setup) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), width = f.arg_u32(3);
    uint32_t height = f.arg_u32(4), palette = f.arg_u32(5);
    set_tile(rdram, lp, 0, f.arg_u32(1), f.arg_u32(2), width, height, palette, 0);
    set_tile(rdram, lp, 1, f.arg_u32(6), f.arg_u32(7), width, height, palette, f.arg_u32(8));
}

// fill_rect_draw: (list, x0, y0, x1, y1, colour): a filled rectangle in fill mode.
GAME_FUNC(0x80076BF0, 0x11C, fill_rect_draw) {
    Frame f(rdram, ctx);
    int32_t x0 = f.arg_s32(1), y0 = f.arg_s32(2), x1 = f.arg_s32(3), y1 = f.arg_s32(4);
    uint32_t colour = f.arg_u32(5) & 0xFFFF;
    if (x1 < 0 || y1 < 0) return;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    auto fixed = [](int32_t v) { return 4 * static_cast<uint32_t>(v); };
    DisplayList l(rdram, f.arg_u32(0));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kCycleFill));
    l.other_mode_l(0);
    l.put(gbi::set_fill_color(colour * 0x10001u));
    l.put(gbi::fill_rect(fixed(x0), fixed(y0), fixed(x1), fixed(y1)));
    l.pipe_sync();
    l.store();
}

// screen_borders_draw: (list, variant 0-9, scissor mode): the variant's borders filled in
// black, then its scissor.
GAME_FUNC(0x8007740C, 0x474, screen_borders_draw) {
    Frame f(rdram, ctx);
    const uint32_t lp = f.arg_u32(0), mode = f.arg_u32(2);
    const uint32_t record = FrameBuild::screen_borders.at(f.arg_u32(1));
    for (uint32_t i = 0; i < ScreenBorderRecord::borders.count; i++) {
        const uint32_t r = ScreenBorderRecord::borders.at(record, i);
        f.call<fill_rect_draw>(lp, f.get(r, ScreenRect::ulx), f.get(r, ScreenRect::uly), f.get(r, ScreenRect::lrx),
                               f.get(r, ScreenRect::lry), 0u);
    }
    const uint32_t s = ScreenBorderRecord::scissor.at(record);
    auto fixed = [&](Field<int16_t> v) { return 4 * static_cast<uint32_t>(f.get(s, v)); };
    DisplayList l(rdram, lp);
    l.put(gbi::set_scissor(mode, fixed(ScreenRect::ulx), fixed(ScreenRect::uly), fixed(ScreenRect::lrx),
                           fixed(ScreenRect::lry)));
    l.store();
}

// blend_colour_set: (colour word address, list): blend colour and primitive depth, then the
// game's blend-colour list.
GAME_FUNC(0x80076B50, 0xA0, blend_colour_set) {
    Frame f(rdram, ctx);
    uint32_t colour = f.rd<uint32_t>(f.arg_u32(0));
    DisplayList l(rdram, f.arg_u32(1));
    for (int i = 0; i < 2; i++) {
        l.put(gbi::set_blend_color(colour));
        l.put(gbi::set_prim_depth(0xFFFF, 0xFFFF));
    }
    l.call(FrameBuild::kBlendColourList);
    l.put(gbi::set_blend_color(3));
    l.store();
}

// blend_colour_default: (colour record): the default blend colour.
GAME_FUNC(0x80076B20, 0x24, blend_colour_default) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    const uint8_t rgba[4] = {155, 255, 55, 255};
    for (uint32_t i = 0; i < 4; i++) f.wr<uint8_t>(rec + i, rgba[i]);
}

GAME_FUNC(0x80076B44, 0xC, render_state_stub_empty) {}
