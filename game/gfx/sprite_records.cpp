// Draw records of sprite images (S2DEX strips at a position, scaled and
// turned), of one image frame under a modelview matrix, and of a model list
// under an optional matrix.
#include "game/function.h"
#include <cmath>

#include "game/records/frame_record.h"
#include "game/records/os.h"
#include "game/records/s2dex.h"
#include "gfx/record_drawing.h"

namespace game::gfx {
namespace {

// Base scale of the sub-matrix in U5.10; tiny scales saturate.
uint16_t base_scale(float scale) {
    // The stored value is the inverse of the scale: 2.0 gives 512 and 0.5 gives 2048.
    if (scale == 1.0f) return 1024;
    // At 1/32 the quotient would be 32768, one above the largest value allowed. The test also
    // catches 0 before the division.
    if (scale <= 0.03125f) return 0x7FFF;
    return static_cast<uint16_t>(trunc_s32(1024.0f / scale));
}

// The mask wraps the angle to one turn of 0x10000 units, so -0x4000 becomes 0xC000. The cast
// restores the sign of the 16-bit table value.
template <auto Fn>
int16_t table_sine(const Frame& f, uint32_t angle) {
    return static_cast<int16_t>(f.call<Fn>(angle & 0xFFFF));
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// Position, angle and the palette and pixel overrides aren't written here; the caller sets them
// after this call if the image needs them.
GAME_FUNC(0x80077E88, 0xA8, sprite_image_record_init) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    start_record<SpriteImageRecord>(rdram, rec);
    f.set(rec, SpriteImageRecord::image, f.arg_u32(1));
    f.set(rec, SpriteImageRecord::scale_x, 1.0f);
    f.set(rec, SpriteImageRecord::scale_y, 1.0f);
    default_colours<SpriteImageRecord>(rdram, rec);
}

GAME_FUNC(0x80077930, 0x558, sprite_image_record_draw) {
    Frame f(rdram, ctx);
    using R = SpriteImageRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t img = f.get(rec, R::image);

    open_colours(w, f.get(rec, R::prim), f.get(rec, R::env));
    // The called routine appends to the list through its holder, so it runs inside hand_over and
    // not between plain puts.
    w.hand_over([&] {
        f.call<render_state_entry_first_half>(w.holder(), f.get(img, SpriteImage::mode), f.get(rec, R::render_entry));
    });
    // The optional list runs after the render state is set, so its commands can override that
    // state.
    const uint32_t list = f.get(rec, R::list);
    if (list != 0) w.call(list);

    const float x = f.get(rec, R::x), y = f.get(rec, R::y);
    const float sx = f.get(rec, R::scale_x), sy = f.get(rec, R::scale_y);
    const float angle = f.get(rec, R::angle);
    // A NaN angle compares unequal to 0 and so counts as turned.
    const bool turned = !(angle == 0.0f) || sx < 0.0f || sy < 0.0f;
    // Positions are in quarter pixels, cut towards zero: 10.5 becomes 42. Values beyond about 8191
    // don't fit the 16 bits.
    const int16_t px = static_cast<int16_t>(trunc_s32(x * 4.0f)), py = static_cast<int16_t>(trunc_s32(y * 4.0f));
    // Negative scales take this branch too, because the sub-matrix holds an unsigned inverse scale
    // and can't mirror, while the full matrix carries the sign.
    if (turned) {
        // The command stores only the matrix's address, so the matrix has to outlive this call and
        // can't sit on the stack.
        const uint32_t m = take_scratch(rdram, UObjMtx::kSize);
        const uint32_t u = static_cast<uint32_t>(trunc_s32(angle * f.get(Draw2D::sprite_angle_to_units))) & 0xFFFF;
        // The factor 65536 puts the cosine in 16.16 fixed point, the matrix's format: a cosine of
        // 1 with sx = 2 stores 131072.
        const float c = static_cast<float>(table_sine<coss>(f, u)) * f.get(Draw2D::sprite_cos_fraction) * 65536.0f;
        const float s = static_cast<float>(table_sine<sins>(f, u)) * f.get(Draw2D::sprite_sin_fraction) * 65536.0f;
        // a and c carry sx, b and d carry sy, so the image is scaled along its own axes before it
        // is turned. A quarter turn with sx = 2 and sy = 1 gives a = 0, b = 65536, c = -131072, d
        // = 0.
        f.set(m, UObjMtx::a, trunc_s32(c * sx));
        f.set(m, UObjMtx::b, trunc_s32(s * sy));
        f.set(m, UObjMtx::c, trunc_s32(-s * sx));
        f.set(m, UObjMtx::d, trunc_s32(sy * c));
        f.set(m, UObjMtx::x, px);
        f.set(m, UObjMtx::y, py);
        w.put(gbi::obj_matrix(m));
    } else {
        const uint32_t m = take_scratch(rdram, UObjSubMtx::kSize);
        f.set(m, UObjSubMtx::x, px);
        f.set(m, UObjSubMtx::y, py);
        f.set(m, UObjSubMtx::base_scale_x, base_scale(sx));
        f.set(m, UObjSubMtx::base_scale_y, base_scale(sy));
        w.put(gbi::obj_sub_matrix(m));
    }

    const uint32_t image_palette = f.get(img, SpriteImage::palette);
    // The record's palette replaces the image's only if the image has one; otherwise palette_base
    // is ignored.
    if (image_palette != 0) {
        const uint32_t own = f.get(rec, R::palette_base);
        const uint32_t p = own != 0 ? own : image_palette;
        // The segment is set before the load so that a segment address in the load block resolves
        // to the chosen palette.
        w.put(gbi::segment(SpriteImage::kPaletteSegment, p));
        const uint32_t txtr = f.get(img, SpriteImage::palette_txtr);
        if (txtr != 0) w.put(gbi::obj_load_txtr(txtr));
        f.set(FrameBuild::cached_palette, p);
    } else {
        f.set(FrameBuild::cached_palette, 0u);
    }
    // The pixel override works independently of the palette, letting the same strips draw from
    // other pixel data.
    const uint32_t own_pixels = f.get(rec, R::pixel_base);
    w.put(gbi::segment(SpriteImage::kPixelSegment, own_pixels != 0 ? own_pixels : f.get(img, SpriteImage::pixels)));
    w.put(gbi::obj_render_mode(R::kRenderModeBilerp));

    const uint32_t strips = f.get(img, SpriteImage::strip_count);
    const uint32_t array = f.get(img, SpriteImage::strips);
    for (uint32_t k = 0; k < strips; k++) {
        const uint32_t q = array + SpriteImage::kStripPairSize * k;
        // The command must match the matrix chosen above: the sprite form uses the full matrix,
        // the rectangle form only the sub-matrix.
        w.put(turned ? gbi::obj_ldtx_sprite(q) : gbi::obj_ldtx_rect_r(q));
        // After the loop this holds the last strip's image; with no strips the earlier value
        // stays.
        f.set(FrameBuild::cached_texture, f.get(q, UObjTxtr::image));
    }
    w.pipe_sync();
    w.store();
}

// Negative angles and angles over one turn are fine, since table_sine wraps the converted units.
GAME_FUNC(0x800778A0, 0x48, draw_2d_sine) {
    Frame f(rdram, ctx);
    const uint32_t u = static_cast<uint32_t>(trunc_s32(f.arg_f(0) * f.get(Draw2D::float_sin_angle)));
    f.ret_f(static_cast<float>(table_sine<sins>(f, u)) * f.get(Draw2D::float_sin_fraction));
}

// Uses its own pair of constants, so changing the sine's leaves this result as it was.
GAME_FUNC(0x800778E8, 0x48, draw_2d_cosine) {
    Frame f(rdram, ctx);
    const uint32_t u = static_cast<uint32_t>(trunc_s32(f.arg_f(0) * f.get(Draw2D::float_cos_angle)));
    f.ret_f(static_cast<float>(table_sine<coss>(f, u)) * f.get(Draw2D::float_cos_fraction));
}

// Arguments are the record, image, matrix, frame and own-list flag. The frame keeps its low 8
// bits, so 0x105 selects frame 5.
GAME_FUNC(0x80078D7C, 0xC4, matrix_image_record_init) {
    Frame f(rdram, ctx);
    using R = MatrixImageRecord;
    const uint32_t rec = f.arg_u32(0);
    const uint32_t flag = f.arg_u32(4);
    start_record<R>(rdram, rec);
    f.set(rec, R::flags, flag != 0 ? Draw2DRecord::kFlagOwnList : 0);
    f.set(rec, R::frame, f.arg_u32(3) & 0xFF);
    f.set(rec, R::image, f.arg_u32(1));
    f.set(rec, R::mtx, f.arg_u32(2));
    default_colours<R>(rdram, rec);
}

GAME_FUNC(0x80078C20, 0x15C, matrix_image_record_draw) {
    Frame f(rdram, ctx);
    using R = MatrixImageRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t img = open_image_record<render_state_entry_second_half, R>(f, w, rec);
    // The matrix is referenced by address and must stay valid until the list has run.
    w.put(gbi::mtx(gbi::kMtxModelviewLoad, f.get(rec, R::mtx)));
    const ImageFrame i = image_frame<R>(f, rec, img);
    // Places the image's middle at the stored centre: centre 0 and width 32 start at -16. The cast
    // keeps the subtraction signed.
    const int32_t x = f.get(img, SpriteImage::centre_x) - static_cast<int32_t>(i.width >> 1);
    const int32_t y = f.get(img, SpriteImage::centre_y) - static_cast<int32_t>(i.height >> 1);
    w.hand_over([&] { f.call<image_draw_in_strips>(w.holder(), i.pixels, i.fmt, i.siz, i.width, i.height, x, y); });
    w.store();
}

// The own-list flag is set unconditionally here. Colours, render entry and built_at aren't
// written, though model_record_draw reads them.
GAME_FUNC(0x8007BE70, 0x78, model_record_init) {
    Frame f(rdram, ctx);
    using R = ModelRecord;
    const uint32_t rec = f.arg_u32(0);
    start_record<R>(rdram, rec);
    f.set(rec, R::flags, Draw2DRecord::kFlagOwnList);
    f.set(rec, R::mtx, f.arg_u32(1));
    f.set(rec, R::list, f.arg_u32(2));
}

GAME_FUNC(0x8007BEE8, 0x148, model_record_draw) {
    Frame f(rdram, ctx);
    using R = ModelRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    open_colours(w, f.get(rec, R::prim), f.get(rec, R::env));
    w.hand_over([&] {
        f.call<render_state_entry_second_half>(w.holder(), static_cast<uint32_t>(R::kKeepLutMode),
                                               f.get(rec, R::render_entry));
    });
    const uint32_t list = f.get(rec, R::list);
    const uint32_t built_at = f.get(rec, R::built_at);
    if (built_at != 0) {
        // The segment base at which the list's own segment offset lands on
        // its KSEG0 address.
        const uint32_t segment = (built_at >> 24) & 0xF;
        // With built_at 0x06001000 and the list at 0x80201000, segment 6 gets base 0x00200000, so
        // the list's internal segment addresses resolve to where it now lies. A built_at of 0
        // leaves the segments alone.
        w.put(gbi::segment(segment, list - (built_at & 0x00FFFFFF) - ConsoleMemory::kCached));
    }
    const uint32_t mtx = f.get(rec, R::mtx);
    // Without a matrix the model is drawn under the modelview already in force.
    if (mtx != 0) w.put(gbi::mtx(gbi::kMtxModelviewLoad, mtx));
    // The list is called without a test for 0, unlike the optional one of a sprite record, so a
    // model record must have one. It comes last because it needs the segment and matrix set above.
    w.call(list);
    w.store();
}
