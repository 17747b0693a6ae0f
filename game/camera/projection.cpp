// World to screen: camera-relative positions, projection at a depth, the
// view rectangle at a depth, on-screen, edge and depth tests, and the tests
// of a camera step against the stage's scroll bounds and the tile map.
#include "game/function.h"
#include "boot/math_library.h"
#include "camera/camera_view.h"
#include "game/sections.h"

using namespace game::coll_camera;

namespace {

// Game constants: the width factors of the edge tests and the thresholds of
// the step tests, in the game's data.
constexpr uint32_t kProjWidth = 0x800B0B94;
constexpr uint32_t kLeftPast = 0x800B0B98, kWhollyLeft = 0x800B0B9C;
constexpr uint32_t kRightPast = 0x800B0BA0, kWhollyRight = 0x800B0BA4;
constexpr uint32_t kInsideLeft = 0x800B0BA8, kInsideRight = 0x800B0BAC;
constexpr uint32_t kBelowMargin = 0x800B0BB0, kAboveMargin = 0x800B0BB4;
constexpr uint32_t kStepX[3] = {0x800B0BB8, 0x800B0BBC, 0x800B0BC0};
constexpr uint32_t kStepY[3] = {0x800B0BC4, 0x800B0BC8, 0x800B0BCC};
constexpr uint32_t kStepZLow = 0x800B0BD0, kStepZHigh = 0x800B0BD4;
constexpr uint32_t kTileStepLow = 0x800B0BD8, kTileStepHigh = 0x800B0BDC;

constexpr uint32_t kTileQuery = 0x8006B284;  // (f32 x, f32 y): 1 on the map

constexpr float kHalfScreenW = 160.0f, kHalfScreenH = 120.0f, kDepthBias = 500.0f;

// GameObject and draw record fields of the on-screen tests.
constexpr uint32_t kScreenX = 0x34, kScreenY = 0x38;
constexpr uint32_t kObjHalfW = 0x13C, kObjHalfH = 0x13E;
constexpr uint32_t kRecId = 0x0C, kRecHalfW = 0xC0, kRecHalfH = 0xC2;

float f(uint8_t* rdram, uint32_t addr) { return rd<float>(rdram, addr); }
uint32_t camera(uint8_t* rdram) { return rd<uint32_t>(rdram, kCameraPtr); }
uint32_t view_rec(uint8_t* rdram) { return rd<uint32_t>(rdram, kViewPtr); }

float floor_of(uint8_t* rdram, zadove_context* ctx, float z) { return game::call_f<Math_FFloorF>(rdram, ctx, z); }

// E(z): the half height of the view at depth z.
float extent(uint8_t* rdram, zadove_context* ctx, float z) {
    uint32_t v = view_rec(rdram);
    float s = f(rdram, v + view::kScale);
    float floored = floor_of(rdram, ctx, z);
    return (120.0f / s + (floored - f(rdram, v + view::kOrigin))) * s;
}

// k(z): how much a length at depth z shrinks on screen.
float depth_factor(uint8_t* rdram, zadove_context* ctx, float z) {
    uint32_t v = view_rec(rdram);
    float k = 120.0f / f(rdram, v + view::kScale);
    float d = floor_of(rdram, ctx, z) - f(rdram, v + view::kOrigin);
    return k / (d + k);
}

float margin_x(uint8_t* rdram, zadove_context* ctx, float z) { return game::call_f<func_80058D94>(rdram, ctx, z); }
float margin_y(uint8_t* rdram, zadove_context* ctx, float z) { return game::call_f<func_80058E08>(rdram, ctx, z); }

float half(uint8_t* rdram, uint32_t size_pair, uint32_t off) {
    return static_cast<float>(rd<int16_t>(rdram, size_pair + off) >> 1);
}

void set_flag(zadove_context* ctx, bool b) { game::ret(ctx, b ? 1 : 0); }

// The projection of (x, y) at depth z into two s32 words; f0 keeps the y
// value before truncation.
void project_into(uint8_t* rdram, zadove_context* ctx) {
    uint32_t out_x = U32(ctx->r4), out_y = U32(ctx->r5);
    float x = zadove_bits_to_float(U32(ctx->r6)), y = zadove_bits_to_float(U32(ctx->r7));
    float z = zadove_arg_f(rdram, ctx, 4);
    uint32_t c = camera(rdram);
    float px = (x - f(rdram, c + cam::kX) + margin_x(rdram, ctx, z)) * depth_factor(rdram, ctx, z);
    wr<int32_t>(rdram, out_x, static_cast<int32_t>(px));
    float py = (y - f(rdram, c + cam::kY) + margin_y(rdram, ctx, z)) * depth_factor(rdram, ctx, z);
    wr<int32_t>(rdram, out_y, static_cast<int32_t>(py));
    ctx->f0.fl = py;
}

// An edge test: the position (a0) with the size pair (a1) against the view
// at the position's depth.
struct Edge {
    float x, y, hw, hh, cx, cy, e;
};
Edge edge_of(uint8_t* rdram, zadove_context* ctx) {
    uint32_t p = U32(ctx->r4), size = U32(ctx->r5), c = camera(rdram);
    Edge r;
    r.x = f(rdram, p + 0);
    r.y = f(rdram, p + 4);
    r.hw = half(rdram, size, 0);
    r.hh = half(rdram, size, 2);
    r.cx = f(rdram, c + cam::kCentre);
    r.cy = f(rdram, c + cam::kCentre + 4);
    r.e = extent(rdram, ctx, f(rdram, p + 8));
    return r;
}

bool step_below(uint8_t* rdram, zadove_context* ctx, float edge, float bound, uint32_t step) {
    return game::call<func_80059B78>(rdram, ctx, edge, bound, step) != 0;
}
bool step_above(uint8_t* rdram, zadove_context* ctx, float edge, float bound, uint32_t step) {
    return game::call<func_80059BB0>(rdram, ctx, edge, bound, step) != 0;
}

// The x and y step tests share one shape: a step towards the low bound is
// tested against it, a large step the other way against the high bound.
void step_axis(uint8_t* rdram, zadove_context* ctx, const uint32_t (&k)[3], uint32_t low_edge, uint32_t high_edge,
               uint32_t min_off, uint32_t max_off) {
    uint32_t c = U32(ctx->r4), bits = U32(ctx->r5);
    float step = zadove_bits_to_float(bits);
    uint32_t st = rd<uint32_t>(rdram, c + cam::kStage);
    bool r;
    if (step > f(rdram, k[0])) {
        r = step < f(rdram, k[2]) ? step_below(rdram, ctx, f(rdram, c + low_edge), f(rdram, st + min_off), bits)
                                  : step_above(rdram, ctx, f(rdram, c + high_edge), f(rdram, st + max_off), bits);
    } else if (step < f(rdram, k[1]) && step < f(rdram, k[2])) {
        r = step_below(rdram, ctx, f(rdram, c + low_edge), f(rdram, st + min_off), bits);
    } else {
        r = false;
    }
    set_flag(ctx, r);
}

}  // namespace

// func_80058CC0(out, in): screen-centred coordinates with y up and the depth
// biased by 500.
GAME_FUNC(0x80058CC0, 0x6C) {
    uint32_t out = U32(ctx->r4), in = U32(ctx->r5), c = camera(rdram);
    wr<float>(rdram, out + 0, (f(rdram, in + 0) - f(rdram, c + cam::kX)) - kHalfScreenW);
    wr<float>(rdram, out + 4, kHalfScreenH - (f(rdram, in + 4) - f(rdram, c + cam::kY)));
    wr<float>(rdram, out + 8, (f(rdram, in + 8) - f(rdram, c + cam::kCentre + 8)) + kDepthBias);
}

// func_80058D2C(out, in): x and y relative to the camera corner.
GAME_FUNC(0x80058D2C, 0x34) {
    uint32_t out = U32(ctx->r4), in = U32(ctx->r5), c = camera(rdram);
    wr<float>(rdram, out + 0, f(rdram, in + 0) - f(rdram, c + cam::kX));
    wr<float>(rdram, out + 4, f(rdram, in + 4) - f(rdram, c + cam::kY));
}

// func_80058D60(out, p, q): out = p - q.
GAME_FUNC(0x80058D60, 0x34) {
    uint32_t out = U32(ctx->r4), p = U32(ctx->r5), q = U32(ctx->r6);
    for (uint32_t i = 0; i < 12; i += 4) wr<float>(rdram, out + i, f(rdram, p + i) - f(rdram, q + i));
}

// func_80058E70(f32 x, f32 z): the screen x of x at depth z.
GAME_FUNC(0x80058E70, 0x7C) {
    float x = ctx->f12.fl, z = ctx->f14.fl;
    float m = margin_x(rdram, ctx, z);
    ctx->f0.fl = (x - f(rdram, camera(rdram) + cam::kX) + m) * depth_factor(rdram, ctx, z);
}

// func_80058EEC(f32 y, f32 z): the screen y of y at depth z.
GAME_FUNC(0x80058EEC, 0x7C) {
    float y = ctx->f12.fl, z = ctx->f14.fl;
    float m = margin_y(rdram, ctx, z);
    ctx->f0.fl = (y - f(rdram, camera(rdram) + cam::kY) + m) * depth_factor(rdram, ctx, z);
}

// func_80058F68(s32* x, s32* y, x, y, z): the projected position in pixels.
GAME_FUNC(0x80058F68, 0xD8) { project_into(rdram, ctx); }

// func_80059040: the same, as seen from the camera's own depth.
GAME_FUNC(0x80059040, 0x64) {
    uint32_t origin = view_rec(rdram) + view::kOrigin;
    float saved = f(rdram, origin);
    wr<float>(rdram, origin, f(rdram, camera(rdram) + cam::kCentre + 8));
    project_into(rdram, ctx);
    wr<float>(rdram, origin, saved);
}

// func_800590A4(left*, top*, right*, bottom*, z): the view rectangle at z.
GAME_FUNC(0x800590A4, 0x110) {
    uint32_t l = U32(ctx->r4), t = U32(ctx->r5), r = U32(ctx->r6), b = U32(ctx->r7);
    float z = zadove_arg_f(rdram, ctx, 4);
    uint32_t c = camera(rdram);
    float e = extent(rdram, ctx, z), k = f(rdram, kProjWidth);
    float cx = f(rdram, c + cam::kCentre), cy = f(rdram, c + cam::kCentre + 4);
    wr<float>(rdram, l, cx - e * k);
    wr<float>(rdram, t, cy - e);
    wr<float>(rdram, r, cx + e * k);
    wr<float>(rdram, b, cy + e);
}

// func_800591B4 / func_800591D0(dst, src): copy a vector.
GAME_FUNC(0x800591B4, 0x1C) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < 12; i += 4) wr<uint32_t>(rdram, f.arg_u32(0) + i, rd<uint32_t>(rdram, f.arg_u32(1) + i));
}
GAME_FUNC(0x800591D0, 0x1C) { func_800591B4(rdram, ctx); }

// func_80059278(object): the object's screen position and size on screen?
GAME_FUNC(0x80059278, 0x34) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    f.call<func_800591EC>(rd<uint32_t>(rdram, o + kScreenX), rd<uint32_t>(rdram, o + kScreenY),
                rd<int16_t>(rdram, o + kObjHalfW), rd<int16_t>(rdram, o + kObjHalfH));
}

// func_800592AC(record): records of the always-drawn class pass at once.
GAME_FUNC(0x800592AC, 0x54) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    if ((rd<uint32_t>(rdram, r + kRecId) >> 30) == 2) {
        f.ret(1);
        return;
    }
    f.call<func_800591EC>(rd<uint32_t>(rdram, r + kScreenX), rd<uint32_t>(rdram, r + kScreenY),
                rd<int16_t>(rdram, r + kRecHalfW), rd<int16_t>(rdram, r + kRecHalfH));
}

// func_80059300 / func_8005934C(p, q, limit): the biased depth of p + q
// against a limit.
static float biased_depth(uint8_t* rdram, zadove_context* ctx) {
    return (f(rdram, U32(ctx->r4) + 8) + f(rdram, U32(ctx->r5) + 8) - f(rdram, camera(rdram) + cam::kCentre + 8)) +
           kDepthBias;
}
GAME_FUNC(0x80059300, 0x4C) {
    Frame f(rdram, ctx);
    set_flag(ctx, zadove_bits_to_float(f.arg_u32(2)) >= biased_depth(rdram, ctx));
}
GAME_FUNC(0x8005934C, 0x4C) {
    Frame f(rdram, ctx);
    set_flag(ctx, zadove_bits_to_float(f.arg_u32(2)) <= biased_depth(rdram, ctx));
}

GAME_FUNC(0x80059398, 0xB0) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.x - e.hw < e.cx - e.e * f(rdram, kLeftPast));
}
GAME_FUNC(0x80059448, 0xB0) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.x + e.hw < e.cx - e.e * f(rdram, kWhollyLeft));
}
GAME_FUNC(0x800594F8, 0xB0) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.x + e.hw > e.cx + e.e * f(rdram, kRightPast));
}
GAME_FUNC(0x800595A8, 0xB4) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.x - e.hw > e.cx + e.e * f(rdram, kWhollyRight));
}
GAME_FUNC(0x8005965C, 0xA4) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.y - e.hh < e.cy - e.e);
}
GAME_FUNC(0x80059700, 0xA4) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.y + e.hh < e.cy - e.e);
}
GAME_FUNC(0x800597A4, 0xA4) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.y + e.hh > e.cy + e.e);
}
GAME_FUNC(0x80059848, 0xA8) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.y - e.hh > e.cy + e.e);
}
GAME_FUNC(0x800598F0, 0x150) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.x - e.hw >= e.cx - e.e * f(rdram, kInsideLeft) && e.cx + e.e * f(rdram, kInsideRight) >= e.x + e.hw);
}
GAME_FUNC(0x80059A40, 0x138) {
    Edge e = edge_of(rdram, ctx);
    set_flag(ctx, e.y - e.hh >= e.cy - e.e && e.cy + e.e >= e.y + e.hh);
}

// func_80059B78(f32 edge, f32 bound, step): the stepped edge passes below
// the bound's margin.
GAME_FUNC(0x80059B78, 0x38) {
    float step = zadove_bits_to_float(U32(ctx->r6));
    set_flag(ctx, ctx->f14.fl - f(rdram, kBelowMargin) > step + ctx->f12.fl);
}
// func_80059BB0(f32 edge, f32 bound, step): ... above it.
GAME_FUNC(0x80059BB0, 0x38) {
    float step = zadove_bits_to_float(U32(ctx->r6));
    set_flag(ctx, f(rdram, kAboveMargin) + ctx->f14.fl < step + ctx->f12.fl);
}

GAME_FUNC(0x80059BE8, 0xBC) {
    step_axis(rdram, ctx, kStepX, cam::kX, cam::kTopRight, stage::kXMin, stage::kXMax);
}
GAME_FUNC(0x80059CA4, 0xBC) {
    step_axis(rdram, ctx, kStepY, cam::kY, cam::kBottomLeft + 4, stage::kYMin, stage::kYMax);
}
GAME_FUNC(0x80059D60, 0x8C) {
    uint32_t c = U32(ctx->r4), bits = U32(ctx->r5);
    float step = zadove_bits_to_float(bits);
    uint32_t st = rd<uint32_t>(rdram, c + cam::kStage);
    bool r = false;
    if (step < f(rdram, kStepZLow)) {
        r = step_below(rdram, ctx, f(rdram, c + cam::kZ), f(rdram, st + stage::kZMin), bits);
    } else if (step > f(rdram, kStepZHigh)) {
        r = step_above(rdram, ctx, f(rdram, c + cam::kZ), f(rdram, st + stage::kZMax), bits);
    }
    set_flag(ctx, r);
}

// func_80059DEC(points, dx, dy): can the four points take the step on the
// tile map? Small steps pass without a query.
GAME_FUNC(0x80059DEC, 0xD0) {
    uint32_t pts = U32(ctx->r4);
    float dx = zadove_bits_to_float(U32(ctx->r5)), dy = zadove_bits_to_float(U32(ctx->r6));
    float lo = f(rdram, kTileStepLow), hi = f(rdram, kTileStepHigh);
    if (dx >= lo && dx <= hi && dy >= lo && dy <= hi) {
        game::ret(ctx, 1);
        return;
    }
    for (uint32_t i = 0; i < 4; i++) {
        uint32_t p = pts + 12 * i;
        if (game::call<func_8006B284>(rdram, ctx, f(rdram, p) + dx, f(rdram, p + 4) + dy) == 0) {
            game::ret(ctx, 0);
            return;
        }
    }
    game::ret(ctx, 1);
}

