// How far the view reaches beyond the 320x240 screen at a depth, and the
// on-screen test of a rectangle in screen units.
#include "camera/view_depth.h"

using namespace game;
using namespace game::camera;

// view_margin_x(f32 depth): the horizontal margin.
GAME_FUNC(0x80058D94, 0x74, view_margin_x) {
    Frame f(rdram, ctx);
    const float e = extent(f, f.arg_f(0)) * f.get(ViewTestData::width_factor);
    f.ret_f((e * 2.0f - 320.0f) * 0.5f - f.get(current_view(f), ViewRecord::last_eye[0]));
    // The extent stays in f12, where callers of the console routine found it.
    ctx->f12.fl = e;
}

// view_margin_y(f32 depth): the vertical margin.
GAME_FUNC(0x80058E08, 0x68, view_margin_y) {
    Frame f(rdram, ctx);
    const float e = extent(f, f.arg_f(0));
    f.ret_f((e * 2.0f - 240.0f) * 0.5f - f.get(current_view(f), ViewRecord::last_eye[1]));
    ctx->f12.fl = e;
}

// screen_rect_visible(x, y, s16 half width, s16 half height): 1 when the rectangle
// overlaps the screen (strict bounds).
GAME_FUNC(0x800591EC, 0x8C, screen_rect_visible) {
    Frame f(rdram, ctx);
    const uint32_t cam = current_camera(f);
    const int32_t sw = static_cast<int32_t>(f.get(cam, CameraRecord::screen_width));
    const int32_t sh = static_cast<int32_t>(f.get(cam, CameraRecord::screen_height));
    const int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    const int32_t w = static_cast<int16_t>(f.arg_u32(2)), h = static_cast<int16_t>(f.arg_u32(3));
    f.ret(-w < x && x < sw + w && -h < y && y < sh + h ? 1 : 0);
}
