// Large pictures on screen: background layers drawn by the S2DEX background
// commands (the background record lives inside the display list, jumped
// over by a branch), and images drawn as textured quads in strips.
#include "game/function.h"
#include "game/records/bg_layer.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/s2dex.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"

namespace game::gfx {
namespace {

// The object render mode of a scaled layer: bilinear and antialiased.
constexpr uint32_t kScaledRenderMode = 12;

// Float to integer with truncation, the console's result for values out of
// range instead of undefined behaviour.
int32_t trunc_s32(float v) {
    // The negated range test also catches NaN, which fails both comparisons and so returns
    // INT32_MIN instead of reaching the cast.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Fills a background record in place in the list, then sets the render state and emits the one
// command that draws it. Mode 0 or 1 takes the unscaled copy path; any other value takes the
// scaled one-cycle path.
void draw_layer(const Frame& f, uint32_t rec, uint32_t holder) {
    DisplayList dl(f.rdram, holder);
    // Taken before the branch is written: the record starts right after that one command. The
    // branch target and the reserve below must use the same size, or the list would resume inside
    // the record or past unwritten words.
    const uint32_t b = dl.here() + sizeof(Command);
    dl.put(gbi::branch_list(b + UObjScaleBg::kSize));
    dl.reserve(UObjScaleBg::kSize);

    const uint8_t format = f.get(rec, BgLayer::format);
    const uint8_t size = f.get(rec, BgLayer::size);
    // Whole pixels become sub-units plus the remainder, cut to 16 bits. The value is kept because
    // the scaled path stores it again as image_y_orig.
    const uint16_t image_y =
        static_cast<uint16_t>(f.get(rec, BgLayer::scroll_y) * FrameRecord::kSubUnit + f.get(rec, BgLayer::sub_y));
    f.set(b, UObjScaleBg::image_x, f.get(rec, BgLayer::scroll_x) * FrameRecord::kSubUnit + f.get(rec, BgLayer::sub_x));
    f.set(b, UObjScaleBg::image_w, f.get(rec, BgLayer::width) * 4);
    f.set(b, UObjScaleBg::frame_x, f.get(rec, BgLayer::frame_x) * 4);
    f.set(b, UObjScaleBg::image_y, image_y);
    f.set(b, UObjScaleBg::image_h, f.get(rec, BgLayer::height) * 4);
    f.set(b, UObjScaleBg::frame_y, f.get(rec, BgLayer::frame_y) * 4);
    f.set(b, UObjScaleBg::image_ptr, f.get(rec, BgLayer::image));
    f.set(b, UObjScaleBg::image_load, UObjScaleBg::kLoadBlock);
    f.set(b, UObjScaleBg::image_fmt, format);
    f.set(b, UObjScaleBg::image_siz, size);
    f.set(b, UObjScaleBg::image_pal, 0);
    f.set(b, UObjScaleBg::image_flip, 0);

    const uint32_t mode = f.get(rec, BgLayer::mode);
    const uint16_t mode_h = f.get(rec, BgLayer::mode_h);
    if (mode != 0 && mode != 1) {
        const float sx = f.get(rec, BgLayer::scale_x);
        const float sy = f.get(rec, BgLayer::scale_y);
        // The frame size is in quarter pixels and the scale is the inverse step in 1/1024 units.
        // With frame_w 320 and sx 0.5, frame_w becomes 640 (160 pixels) and scale_w 2048, two
        // texels per pixel. A scale of 0 makes the division infinite, which trunc_s32 turns into
        // INT32_MIN.
        f.set(b, UObjScaleBg::frame_w, trunc_s32(static_cast<float>(f.get(rec, BgLayer::frame_w)) * sx * 4.0f));
        f.set(b, UObjScaleBg::frame_h, trunc_s32(static_cast<float>(f.get(rec, BgLayer::frame_h)) * sy * 4.0f));
        f.set(b, UObjScaleBg::scale_w, trunc_s32(1024.0f / sx));
        f.set(b, UObjScaleBg::scale_h, trunc_s32(1024.0f / sy));
        f.set(b, UObjScaleBg::image_y_orig, image_y);
        dl.pipe_sync();
        const uint8_t colour = f.get(rec, BgLayer::colour);
        if (colour != 0) {
            dl.put(gbi::set_prim_color(f.get(rec, BgLayer::prim_colour)));
            dl.put(gbi::set_env_color(f.get(rec, BgLayer::env_colour)));
        } else {
            dl.put(gbi::set_prim_color(0xFFFFFFFF));
            dl.put(gbi::set_env_color(0x01010101));
        }
        // These calls append through the holder, so the cursor, already past the record, must be
        // stored first and reloaded afterwards. Otherwise their commands and the ones below would
        // overwrite each other.
        dl.hand_over([&] {
            f.call<render_state_entry_first_half>(holder, static_cast<uint32_t>(mode_h),
                                                  colour != 0 ? static_cast<uint32_t>(colour) : BgLayer::kPlainEntry);
            f.call<palette_load_for_ci>(holder, static_cast<uint32_t>(format), static_cast<uint32_t>(size),
                                        f.get(rec, BgLayer::palette));
        });
        // The optional list runs after the state set above, so whatever it changes still holds
        // when the background is drawn.
        const uint32_t pre = f.get(rec, BgLayer::pre_list);
        if (pre != 0) dl.call(pre);
        dl.put(gbi::obj_render_mode(kScaledRenderMode));
        dl.put(gbi::bg_1cyc(b));
    } else {
        f.set(b, UObjScaleBg::frame_w, f.get(rec, BgLayer::frame_w) * 4);
        f.set(b, UObjScaleBg::frame_h, f.get(rec, BgLayer::frame_h) * 4);
        // Derives the record's remaining copy-mode fields from the image and frame values, so it
        // has to run after all of them are set.
        f.call<guS2DInitBg>(b);
        dl.pipe_sync();
        dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, mode_h | gbi::kCycleCopy));
        dl.other_mode_l(1);
        // A colour-indexed image needs its palette in texture memory before the copy. All 256
        // entries are loaded whatever the pixel size.
        if (format == gbi::kFmtCi) {
            dl.put(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, 1, f.get(rec, BgLayer::palette)));
            dl.tile_sync();
            dl.put(gbi::set_tile(0, 0, 0, UObjTxtr::kPaletteTmem, gbi::kTxLoadTile));
            dl.load_sync();
            dl.put(gbi::load_tlut(gbi::kTxLoadTile, 256));
            dl.pipe_sync();
        }
        dl.put(gbi::bg_copy(b));
    }
    dl.pipe_sync();
    // Publishes the advanced cursor; without it the next writer through the holder would overwrite
    // this layer.
    dl.store();
}

// Four vertices from the top of the frame's scratch area and two triangles.
void quad(const Frame& f, uint32_t holder, int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, int32_t t) {
    // The list only stores the address of these vertices, so they must stay intact until the list
    // has been run.
    const uint32_t v = take_scratch(f.rdram, 4 * Vtx::kSize);
    const int32_t corners[4][4] = {
        {x, y, s, t}, {x + w, y, s + w, t}, {x + w, y + h, s + w, t + h}, {x, y + h, s, t + h}};
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t p = v + i * Vtx::kSize;
        f.set(p, Vtx::x, corners[i][0]);
        f.set(p, Vtx::y, corners[i][1]);
        f.set(p, Vtx::z, 0);
        // 64 units per texel is twice the S10.5 step of 32, so texels map one to one only under a
        // texture scale of one half. A width of 32 gives 2048.
        f.set(p, Vtx::s, corners[i][2] * 64);
        f.set(p, Vtx::t, corners[i][3] * 64);
    }
    // The cursor is read from the holder here, so a caller must have stored its own before
    // calling.
    DisplayList dl(f.rdram, holder);
    dl.put(gbi::vtx(4, 0, v));
    dl.put(gbi::tri2(0, 1, 2, 0, 2, 3));
    dl.store();
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_FUNC(0x8007D5E0, 0x554, bg_layer_draw) {
    Frame f(rdram, ctx);
    draw_layer(f, f.arg_u32(0), f.arg_u32(1));
}

// Takes the same path as bg_layer_draw; the record's mode alone picks copying or scaling.
GAME_FUNC(0x8007DB34, 0x128, bg_image_draw) {
    Frame f(rdram, ctx);
    draw_layer(f, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8007E134, 0xCC, textured_quad_draw) {
    Frame f(rdram, ctx);
    quad(f, f.arg_u32(0), f.arg_s32(1), f.arg_s32(2), f.arg_s32(3), f.arg_s32(4), 0, 0);
}

// Arguments 5 and 6 are the texel at the quad's top-left corner; the quad still spans w by h
// texels from there.
GAME_FUNC(0x8007E030, 0x104, textured_quad_draw_offset) {
    Frame f(rdram, ctx);
    quad(f, f.arg_u32(0), f.arg_s32(1), f.arg_s32(2), f.arg_s32(3), f.arg_s32(4), f.arg_s32(5), f.arg_s32(6));
}

GAME_FUNC(0x8007E200, 0x1D0, image_draw_in_strips) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t image = f.arg_u32(1);
    const uint32_t format = f.arg_u32(2);
    const uint32_t size = f.arg_u32(3);
    const int32_t w = f.arg_s32(4), h = f.arg_s32(5), x = f.arg_s32(6), y = f.arg_s32(7);
    const uint32_t space = SpriteImage::strip_space(format);
    const uint32_t rbytes = SpriteImage::row_bytes(static_cast<uint32_t>(w), size);
    auto load = [&](uint32_t address, int32_t rows) {
        f.call<texture_load_cached>(holder, address, format, size, static_cast<uint32_t>(w),
                                    static_cast<uint32_t>(rows), 0u);
    };
    // An image that fits is loaded and drawn whole. A row size of 0 also ends here, so the
    // division below never sees it.
    if (rbytes * static_cast<uint32_t>(h) <= space) {
        load(image, h);
        quad(f, holder, x, y, w, h, 0, 0);
        return;
    }
    // Strips overlap by one row; with fewer than two rows per strip they
    // would never advance, so such an image is not drawn.
    const int32_t r = static_cast<int32_t>(space / rbytes);
    if (r < 2) return;
    int32_t s = 0;
    // With space 4096, 128-byte rows and h 64, r is 32 and the strips start at rows 0, 31 and 62
    // with 32, 32 and 2 rows; s then reaches 63 and the loop ends. Only the last strip can be
    // short, so k * (r - 1) always equals s.
    for (uint32_t k = 0; s < h - 1; k++) {
        const int32_t n = r < h - s ? r : h - s;
        load(image + k * static_cast<uint32_t>(r - 1) * rbytes, n);
        // The quad leaves out the last loaded row, which the next strip loads again as its first,
        // so neighbouring quads meet without overlapping. Drawn this way the picture covers w - 1
        // by h - 1.
        quad(f, holder, x, y + s, w - 1, n - 1, 0, 0);
        s += n - 1;
    }
}
