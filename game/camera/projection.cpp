// World to screen: camera-relative positions, projection at a depth, the
// view rectangle at a depth, on-screen, edge and depth tests, and the tests
// of a camera step against the stage's scroll bounds and the tile map.
#include "camera/view_depth.h"
#include "game/records/game_object.h"
#include "game/records/stage.h"

using namespace game;

namespace game::camera {
namespace {

constexpr float kHalfScreenW = 160.0f, kHalfScreenH = 120.0f, kDepthBias = 500.0f;

float margin_x(const Frame& f, float z) { return f.call_f<view_margin_x>(z); }
float margin_y(const Frame& f, float z) { return f.call_f<view_margin_y>(z); }

// A vector of three floats in console memory (a position argument).
float element(const Frame& f, uint32_t vector, uint32_t i) { return f.rd<float>(vector + 4 * i); }

void ret_flag(const Frame& f, bool b) { f.ret(b ? 1 : 0); }

// The projection of (x, y) at depth z into two s32 words; f0 keeps the y
// value before truncation.
void project_into(const Frame& f) {
    const uint32_t out_x = f.arg_u32(0), out_y = f.arg_u32(1);
    const float x = f.arg_word_f(2), y = f.arg_word_f(3), z = f.arg_word_f(4);
    const uint32_t c = current_camera(f);
    const float px = (x - f.get(c, CameraRecord::top_left[0]) + margin_x(f, z)) * depth_factor(f, z);
    f.wr<int32_t>(out_x, static_cast<int32_t>(px));
    const float py = (y - f.get(c, CameraRecord::top_left[1]) + margin_y(f, z)) * depth_factor(f, z);
    f.wr<int32_t>(out_y, static_cast<int32_t>(py));
    f.ret_f(py);
}

// An edge test: the position (a0) with the size pair (a1: s16 width and
// height) against the view at the position's depth.
struct Edge {
    float x, y, hw, hh, cx, cy, e;
};
Edge edge_of(const Frame& f) {
    const uint32_t p = f.arg_u32(0), size = f.arg_u32(1), c = current_camera(f);
    Edge r;
    r.x = element(f, p, 0);
    r.y = element(f, p, 1);
    r.hw = static_cast<float>(f.rd<int16_t>(size) >> 1);
    r.hh = static_cast<float>(f.rd<int16_t>(size + sizeof(int16_t)) >> 1);
    r.cx = f.get(c, CameraRecord::centre[0]);
    r.cy = f.get(c, CameraRecord::centre[1]);
    r.e = extent(f, element(f, p, 2));
    return r;
}

// The edge tests differ in the edge compared and the side of the view it
// is compared with.
enum class Side {
    kLeftPast,
    kWhollyLeft,
    kRightPast,
    kWhollyRight,
    kAbovePast,
    kWhollyAbove,
    kBelowPast,
    kWhollyBelow
};
bool edge_test(const Frame& f, Side side) {
    const Edge e = edge_of(f);
    switch (side) {
        case Side::kLeftPast:
            return e.x - e.hw < e.cx - e.e * f.get(ViewTestData::left_past);
        case Side::kWhollyLeft:
            return e.x + e.hw < e.cx - e.e * f.get(ViewTestData::wholly_left);
        case Side::kRightPast:
            return e.x + e.hw > e.cx + e.e * f.get(ViewTestData::right_past);
        case Side::kWhollyRight:
            return e.x - e.hw > e.cx + e.e * f.get(ViewTestData::wholly_right);
        case Side::kAbovePast:
            return e.y - e.hh < e.cy - e.e;
        case Side::kWhollyAbove:
            return e.y + e.hh < e.cy - e.e;
        case Side::kBelowPast:
            return e.y + e.hh > e.cy + e.e;
        case Side::kWhollyBelow:
            return e.y - e.hh > e.cy + e.e;
    }
    return false;
}

bool step_below(const Frame& f, float edge, float bound, uint32_t step) {
    return f.call<camera_step_below_bound>(edge, bound, step) != 0;
}
bool step_above(const Frame& f, float edge, float bound, uint32_t step) {
    return f.call<camera_step_above_bound>(edge, bound, step) != 0;
}

// The x and y step tests share one shape: a step towards the low bound is
// tested against it, a large step the other way against the high bound.
struct StepAxis {
    GlobalArray<float, 3> thresholds;
    Field<float> low_edge, high_edge;    // of the camera
    Field<float> low_bound, high_bound;  // of the stage descriptor
};
void step_axis(const Frame& f, const StepAxis& a) {
    const uint32_t c = f.arg_u32(0), bits = f.arg_u32(1);
    const float step = f.arg_word_f(1);
    const uint32_t st = f.get(c, CameraRecord::stage_desc);
    const float k0 = a.thresholds.get(f.rdram, 0), k1 = a.thresholds.get(f.rdram, 1), k2 = a.thresholds.get(f.rdram, 2);
    bool r;
    if (step > k0) {
        r = step < k2 ? step_below(f, f.get(c, a.low_edge), f.get(st, a.low_bound), bits)
                      : step_above(f, f.get(c, a.high_edge), f.get(st, a.high_bound), bits);
    } else if (step < k1 && step < k2) {
        r = step_below(f, f.get(c, a.low_edge), f.get(st, a.low_bound), bits);
    } else {
        r = false;
    }
    ret_flag(f, r);
}

// The biased depth of p + q (a0, a1).
float biased_depth(const Frame& f) {
    return (element(f, f.arg_u32(0), 2) + element(f, f.arg_u32(1), 2) -
            f.get(current_camera(f), CameraRecord::centre[2])) +
           kDepthBias;
}

}  // namespace
}  // namespace game::camera

using namespace game::camera;

// camera_relative_centred(out, in): screen-centred coordinates with y up and the depth
// biased by 500.
GAME_FUNC(0x80058CC0, 0x6C, camera_relative_centred) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), in = f.arg_u32(1), c = current_camera(f);
    f.wr<float>(out, (element(f, in, 0) - f.get(c, CameraRecord::top_left[0])) - kHalfScreenW);
    f.wr<float>(out + 4, kHalfScreenH - (element(f, in, 1) - f.get(c, CameraRecord::top_left[1])));
    f.wr<float>(out + 8, (element(f, in, 2) - f.get(c, CameraRecord::centre[2])) + kDepthBias);
}

// camera_relative_xy(out, in): x and y relative to the camera corner.
GAME_FUNC(0x80058D2C, 0x34, camera_relative_xy) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), in = f.arg_u32(1), c = current_camera(f);
    for (uint32_t i = 0; i < 2; i++) f.wr<float>(out + 4 * i, element(f, in, i) - f.get(c, CameraRecord::top_left[i]));
}

// vector_subtract(out, p, q): out = p - q.
GAME_FUNC(0x80058D60, 0x34, vector_subtract) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), p = f.arg_u32(1), q = f.arg_u32(2);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(out + 4 * i, element(f, p, i) - element(f, q, i));
}

// screen_x_at_depth(f32 x, f32 z): the screen x of x at depth z.
GAME_FUNC(0x80058E70, 0x7C, screen_x_at_depth) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), z = f.arg_f(1);
    const float m = margin_x(f, z);
    f.ret_f((x - f.get(current_camera(f), CameraRecord::top_left[0]) + m) * depth_factor(f, z));
}

// screen_y_at_depth(f32 y, f32 z): the screen y of y at depth z.
GAME_FUNC(0x80058EEC, 0x7C, screen_y_at_depth) {
    Frame f(rdram, ctx);
    const float y = f.arg_f(0), z = f.arg_f(1);
    const float m = margin_y(f, z);
    f.ret_f((y - f.get(current_camera(f), CameraRecord::top_left[1]) + m) * depth_factor(f, z));
}

// world_to_screen_pixels(s32* x, s32* y, x, y, z): the projected position in pixels.
GAME_FUNC(0x80058F68, 0xD8, world_to_screen_pixels) {
    Frame f(rdram, ctx);
    project_into(f);
}

// world_to_screen_at_camera_depth: the same, as seen from the camera's own depth.
GAME_FUNC(0x80059040, 0x64, world_to_screen_at_camera_depth) {
    Frame f(rdram, ctx);
    const uint32_t v = current_view(f);
    const float saved = f.get(v, ViewRecord::eye[2]);
    f.set(v, ViewRecord::eye[2], f.get(current_camera(f), CameraRecord::centre[2]));
    project_into(f);
    f.set(v, ViewRecord::eye[2], saved);
}

// view_rect_at_depth(left*, top*, right*, bottom*, z): the view rectangle at z.
GAME_FUNC(0x800590A4, 0x110, view_rect_at_depth) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0), t = f.arg_u32(1), r = f.arg_u32(2), b = f.arg_u32(3);
    const float z = f.arg_word_f(4);
    const uint32_t c = current_camera(f);
    const float e = extent(f, z), k = f.get(ViewTestData::projection_width);
    const float cx = f.get(c, CameraRecord::centre[0]), cy = f.get(c, CameraRecord::centre[1]);
    f.wr<float>(l, cx - e * k);
    f.wr<float>(t, cy - e);
    f.wr<float>(r, cx + e * k);
    f.wr<float>(b, cy + e);
}

// position_copy: position_copy / position_copy_twin(dst, src): copy a vector.
GAME_FUNC(0x800591B4, 0x1C, position_copy) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < 12; i += 4) f.wr<uint32_t>(f.arg_u32(0) + i, f.rd<uint32_t>(f.arg_u32(1) + i));
}
GAME_FUNC(0x800591D0, 0x1C, position_copy_twin) {
    Frame f(rdram, ctx);
    f.call<position_copy>(f.arg_u32(0), f.arg_u32(1));
}

// object_on_screen_by_size(object): the object's screen position and size on screen?
GAME_FUNC(0x80059278, 0x34, object_on_screen_by_size) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<screen_rect_visible>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y),
                                f.get(o, GameObject::width), f.get(o, GameObject::height));
}

// object_on_screen_or_fixed(record): records of the always-drawn class pass at once.
GAME_FUNC(0x800592AC, 0x54, object_on_screen_or_fixed) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    if ((f.get(r, GameObject::id) >> ObjId::kGroupShift) == ObjId::kGroupFixedSlot) return f.ret(1);
    f.call<screen_rect_visible>(f.get(r, GameObject::screen_x), f.get(r, GameObject::screen_y),
                                f.get(r, GameObject::view_half_w), f.get(r, GameObject::view_half_h));
}

// biased_depth_at_most: biased_depth_at_most / biased_depth_at_least(p, q, limit): the biased depth of p + q
// against a limit.
GAME_FUNC(0x80059300, 0x4C, biased_depth_at_most) {
    Frame f(rdram, ctx);
    ret_flag(f, f.arg_word_f(2) >= biased_depth(f));
}
GAME_FUNC(0x8005934C, 0x4C, biased_depth_at_least) {
    Frame f(rdram, ctx);
    ret_flag(f, f.arg_word_f(2) <= biased_depth(f));
}

GAME_FUNC(0x80059398, 0xB0, view_left_edge_past) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kLeftPast));
}
GAME_FUNC(0x80059448, 0xB0, view_wholly_left) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kWhollyLeft));
}
GAME_FUNC(0x800594F8, 0xB0, view_right_edge_past) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kRightPast));
}
GAME_FUNC(0x800595A8, 0xB4, view_wholly_right) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kWhollyRight));
}
GAME_FUNC(0x8005965C, 0xA4, view_top_edge_past) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kAbovePast));
}
GAME_FUNC(0x80059700, 0xA4, view_wholly_above) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kWhollyAbove));
}
GAME_FUNC(0x800597A4, 0xA4, view_bottom_edge_past) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kBelowPast));
}
GAME_FUNC(0x80059848, 0xA8, view_wholly_below) {
    Frame f(rdram, ctx);
    ret_flag(f, edge_test(f, Side::kWhollyBelow));
}
GAME_FUNC(0x800598F0, 0x150, view_inside_horizontally) {
    Frame f(rdram, ctx);
    const Edge e = edge_of(f);
    ret_flag(f, e.x - e.hw >= e.cx - e.e * f.get(ViewTestData::inside_left) &&
                    e.cx + e.e * f.get(ViewTestData::inside_right) >= e.x + e.hw);
}
GAME_FUNC(0x80059A40, 0x138, view_inside_vertically) {
    Frame f(rdram, ctx);
    const Edge e = edge_of(f);
    ret_flag(f, e.y - e.hh >= e.cy - e.e && e.cy + e.e >= e.y + e.hh);
}

// camera_step_below_bound(f32 edge, f32 bound, step): the stepped edge passes below
// the bound's margin.
GAME_FUNC(0x80059B78, 0x38, camera_step_below_bound) {
    Frame f(rdram, ctx);
    ret_flag(f, f.arg_f(1) - f.get(ViewTestData::below_margin) > f.arg_word_f(2) + f.arg_f(0));
}
// camera_step_above_bound(f32 edge, f32 bound, step): ... above it.
GAME_FUNC(0x80059BB0, 0x38, camera_step_above_bound) {
    Frame f(rdram, ctx);
    ret_flag(f, f.get(ViewTestData::above_margin) + f.arg_f(1) < f.arg_word_f(2) + f.arg_f(0));
}

GAME_FUNC(0x80059BE8, 0xBC, camera_step_x_blocked) {
    Frame f(rdram, ctx);
    step_axis(f, {ViewTestData::step_x, CameraRecord::top_left[0], CameraRecord::top_right[0], StageDesc::x_min,
                  StageDesc::x_max});
}
GAME_FUNC(0x80059CA4, 0xBC, camera_step_y_blocked) {
    Frame f(rdram, ctx);
    step_axis(f, {ViewTestData::step_y, CameraRecord::top_left[1], CameraRecord::bottom_left[1], StageDesc::y_min,
                  StageDesc::y_max});
}
GAME_FUNC(0x80059D60, 0x8C, camera_step_z_blocked) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), bits = f.arg_u32(1);
    const float step = f.arg_word_f(1);
    const uint32_t st = f.get(c, CameraRecord::stage_desc);
    bool r = false;
    if (step < f.get(ViewTestData::step_z_low)) {
        r = step_below(f, f.get(c, CameraRecord::top_left[2]), f.get(st, StageDesc::z_min), bits);
    } else if (step > f.get(ViewTestData::step_z_high)) {
        r = step_above(f, f.get(c, CameraRecord::top_left[2]), f.get(st, StageDesc::z_max), bits);
    }
    ret_flag(f, r);
}

// camera_step_tiles_clear(points, dx, dy): can the four points take the step on the
// tile map? Small steps pass without a query.
GAME_FUNC(0x80059DEC, 0xD0, camera_step_tiles_clear) {
    Frame f(rdram, ctx);
    const uint32_t pts = f.arg_u32(0);
    const float dx = f.arg_word_f(1), dy = f.arg_word_f(2);
    const float lo = f.get(ViewTestData::tile_step_low), hi = f.get(ViewTestData::tile_step_high);
    if (dx >= lo && dx <= hi && dy >= lo && dy <= hi) return f.ret(1);
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t p = pts + 12 * i;
        if (f.call<stage_position_on_map>(element(f, p, 0) + dx, element(f, p, 1) + dy) == 0) return f.ret(0);
    }
    f.ret(1);
}
