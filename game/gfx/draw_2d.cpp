// 2D drawing into a picture: colour image and render state, texture loads,
// texture rectangles, and tiles and fills on a scrolling layer whose buffer
// is used as a ring.
#include "game/function.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "gfx/display_list.h"

namespace game::gfx {
namespace {

// The game places the picture's format at bit 21 without cutting it to the
// three bits of the field.
uint32_t format_bits(uint32_t format) { return format << 21; }

// The render mode and combiner of an 8-bit picture (one cycle, no blending).
constexpr uint32_t kRenderMode8 = 0x0F0A0000;
constexpr uint32_t kCombineTex8 = 0xFFFCFC7E, kCombinePrim8 = 0xFFFDF6FB;

// An image loaded as 16-bit units with one LOADBLOCK (at most 2048 units).
void block_load(DisplayList& dl, uint32_t format, uint32_t image, uint32_t w, uint32_t h, bool set_load_tile) {
    dl.put(gbi::kSetTImg | format_bits(format) | gbi::kSiz16b << 19, image);
    if (set_load_tile)
        dl.put(gbi::kSetTile | format_bits(format) | gbi::kSiz16b << 19,
               gbi::set_tile(0, 0, 0, 0, gbi::kTxLoadTile).w1);
    dl.load_sync();
    uint32_t texels = (w * h + 1) / 2 - 1;
    if (texels > 2047) texels = 2047;
    uint32_t words = w >> 3;
    uint32_t dxt = w < 8 ? 2048 : (2047 + words) / words;
    dl.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, texels, dxt));
}

// The line length is placed uncut, as the game does.
void render_tile_8(DisplayList& dl, uint32_t format, uint32_t w, uint32_t h) {
    dl.put(gbi::kSetTile | format_bits(format) | gbi::kSiz8b << 19 | ((w + 7) >> 3) << 9, 0);
    dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, (w - 1) * 4, (h - 1) * 4));
}

// The pieces of a rectangle placed on a ring-buffer layer: x' and y' are
// wrapped into the picture, the pieces that run past the bottom come back
// at the top, and the part of the bottom row beyond the right edge (which
// would leave the buffer) is drawn at the top-left corner.
struct Piece {
    int32_t ulx, uly, lrx, lry, s, t;
};

int collect_pieces(const Frame& f, uint32_t rec, int32_t x, int32_t y, int32_t w, int32_t h, int32_t adj,
                   Piece out[4]) {
    int32_t W = f.get(rec, FrameRecord::width);
    int32_t H = f.get(rec, FrameRecord::height);
    int32_t px = x + f.get(rec, FrameRecord::scroll_x);
    int32_t py = y + f.get(rec, FrameRecord::scroll_y);
    if (W > 0) {
        while (px < 0) px += W, py -= 1;
        while (px >= W) px -= W, py += 1;
    }
    if (H > 0) {
        while (py < 0) py += H;
        while (py >= H) py -= H;
    }
    int n = 0;
    out[n++] = {px, py, px + w + adj, py + h + adj, 0, 0};
    if (py + h - H >= 1) out[n++] = {px, 0, px + w + adj, py + h - H + adj, 0, H - py};
    if (py + h >= H && px + w > W) {
        out[n++] = {px, H - 1, W + adj, H + adj, 0, H - 1 - py};
        out[n++] = {0, 0, w - (W - px) + adj, 1 + adj, W - px, H - 1 - py};
    }
    return n;
}

// A signed value as the command word takes it; the packers cut it to its field.
uint32_t as_word(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_FUNC(0x80073728, 0x11C, picture_color_image_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    DisplayList dl(rdram, f.arg_u32(1));
    const uint32_t format = f.get(rec, FrameRecord::format);
    const uint32_t size = f.get(rec, FrameRecord::size);
    const uint32_t w = f.get(rec, FrameRecord::width);
    const uint32_t h = f.get(rec, FrameRecord::height);
    dl.pipe_sync();
    Command image = gbi::set_color_image(0, size, w, f.get(rec, FrameRecord::pixels));
    image.w0 |= format_bits(format);
    dl.put(image);
    // The scissor spans twice the width so rectangles may run past the right
    // edge: the ring layer continues each row at the start of the next one.
    const float k = f.get(FrameBuild::scissor_limit);
    float fx = static_cast<float>(2 * w);
    float fy = static_cast<float>(h);
    if (k < fx) fx = k;
    if (k < fy) fy = k;
    const uint32_t x1 = static_cast<uint32_t>(TRUNC_W_S(fx));
    const uint32_t y1 = static_cast<uint32_t>(TRUNC_W_S(fy));
    // The game places the lower-right corner without cutting it to 12 bits.
    dl.put(gbi::kSetScissor, (x1 * 4) << 12 | (y1 * 4));
    dl.store();
}

GAME_FUNC(0x80073844, 0xF8, picture_copy_mode_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    DisplayList dl(rdram, f.arg_u32(1));
    const uint32_t mode = f.arg_u32(2);
    dl.pipe_sync();
    if (f.get(rec, FrameRecord::size) == gbi::kSiz8b) {
        dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kModeOneCycle));
        dl.other_mode_l(kRenderMode8);
        dl.put(gbi::set_combine(0xFFFFFF, kCombineTex8));
    } else {
        dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kCycleCopy));
        dl.other_mode_l(mode);
    }
    dl.store();
}

GAME_FUNC(0x8007393C, 0x13C, picture_fill_mode_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    DisplayList dl(rdram, f.arg_u32(1));
    const uint32_t colour = f.arg_u32(2);
    dl.pipe_sync();
    const uint8_t size = f.get(rec, FrameRecord::size);
    if (size == gbi::kSiz8b) {
        dl.put(gbi::set_prim_color((colour & 0xFF) * 0x01010000u));
        dl.put(gbi::set_combine(0xFFFFFF, kCombinePrim8));
        dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kModeOneCycle));
        dl.other_mode_l(kRenderMode8);
    } else if (size == gbi::kSiz16b) {
        dl.put(gbi::set_fill_color(colour | colour << 16));
        dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kCycleFill));
        dl.other_mode_l(0);
    }
    dl.store();
}

GAME_FUNC(0x80073A78, 0x5C, picture_target_restore) {
    Frame f(rdram, ctx);
    DisplayList dl(rdram, f.arg_u32(1));
    dl.pipe_sync();
    dl.call(gbi::segment_address(FrameBuild::kSegBuffer, GfxBuffer::kColorImageList));
    dl.call(gbi::segment_address(FrameBuild::kSegBuffer, GfxBuffer::kFullScissorList));
    dl.store();
}

GAME_FUNC(0x80073AD4, 0xD4, picture_tile_setup) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    DisplayList dl(rdram, f.arg_u32(1));
    const uint32_t w = f.arg_u32(5);
    const uint32_t h = f.arg_u32(6);
    const uint32_t format = f.get(rec, FrameRecord::format);
    dl.put(gbi::kSetTile | format_bits(format) | gbi::kSiz16b << 19, gbi::set_tile(0, 0, 0, 0, gbi::kTxLoadTile).w1);
    dl.pipe_sync();
    render_tile_8(dl, format, w, h);
    dl.store();
}

GAME_FUNC(0x80073BA8, 0x1B0, picture_image_rect_draw) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    DisplayList dl(rdram, f.arg_u32(1));
    const uint32_t image = f.arg_u32(2);
    const int32_t x = f.arg_s32(3), y = f.arg_s32(4), w = f.arg_s32(5), h = f.arg_s32(6);
    block_load(dl, f.get(rec, FrameRecord::format), image, as_word(w), as_word(h), false);
    dl.tex_rect(as_word(x * 4), as_word(y * 4), as_word((x + w) * 4), as_word((y + h) * 4), gbi::kTxRenderTile, 0, 0,
                1024, 1024);
    dl.store();
}

GAME_FUNC(0x80073D58, 0x550, layer_ring_tile_draw) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t holder = f.arg_u32(1);
    const uint32_t image = f.arg_u32(2);
    const int32_t x = f.arg_s32(3), y = f.arg_s32(4), w = f.arg_s32(5), h = f.arg_s32(6);
    const uint32_t format = f.get(rec, FrameRecord::format);
    const uint32_t size = f.get(rec, FrameRecord::size);
    const bool eight = size == gbi::kSiz8b;
    DisplayList dl(rdram, holder);
    if (eight) {
        block_load(dl, format, image, as_word(w), as_word(h), true);
        dl.pipe_sync();
        render_tile_8(dl, format, as_word(w), as_word(h));
    } else {
        dl.hand_over([&] { f.call<texture_load_cached>(holder, image, format, size, as_word(w), as_word(h), 0u); });
    }
    // Copy mode steps four texels per pixel and draws lower-right corners
    // inclusively.
    const uint32_t dsdx = eight ? 1024 : 4096;
    const int32_t adj = eight ? 0 : -1;
    Piece pieces[4];
    const int n = collect_pieces(f, rec, x, y, w, h, adj, pieces);
    for (int i = 0; i < n; i++) {
        const Piece& p = pieces[i];
        dl.tex_rect(as_word(p.ulx * 4), as_word(p.uly * 4), as_word(p.lrx * 4), as_word(p.lry * 4), gbi::kTxRenderTile,
                    as_word(p.s * 32), as_word(p.t * 32), dsdx, 1024);
    }
    dl.store();
}

GAME_FUNC(0x800742A8, 0x208, layer_ring_fill_rect) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    DisplayList dl(rdram, f.arg_u32(1));
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3), w = f.arg_s32(4), h = f.arg_s32(5);
    // Fill mode draws lower-right corners inclusively.
    const int32_t adj = f.get(rec, FrameRecord::size) == gbi::kSiz16b ? -1 : 0;
    Piece pieces[4];
    const int n = collect_pieces(f, rec, x, y, w, h, adj, pieces);
    for (int i = 0; i < n; i++) {
        const Piece& p = pieces[i];
        dl.put(gbi::fill_rect(as_word(p.ulx * 4), as_word(p.uly * 4), as_word(p.lrx * 4), as_word(p.lry * 4)));
    }
    dl.store();
}
