// The rippling surface strip (kind 0x4103), its two wakes (0x4104 moving
// left, 0x4105 moving right) and the splash trigger (0x4106). The surface
// rebuilds an 80-column height profile each frame from a travelling sine
// ripple and up to 32 wave records, and publishes a service block through
// which other objects add waves and launch the wakes.
#define GAME_SECTION_ROM 0xB73690u
#define GAME_SECTION_RAM 0x804079D0u
#include <cmath>
#include <vector>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/screen_draw_state.h"
#include "game/records/surface_strip.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::PadState;
using game::ScreenDrawState;
using game::SplashWork;
using game::SurfaceOverlay;
using game::SurfaceService;
using game::SurfaceWave;
using game::SurfaceWork;
using game::Vtx;
using game::WakeWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(SurfaceOverlay::kCodeSize);

namespace {

uint32_t data_word(const game::Frame& f, uint32_t offset) { return f.rd<uint32_t>(overlay_base() + offset); }
uint32_t wave_at(uint32_t waves, int i) { return waves + SurfaceWave::kSize * static_cast<uint32_t>(i); }

// The word through which the surface's service block is found.
uint32_t service_holder(const game::Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state); }

void world_position(const game::Frame& f, uint32_t out, uint32_t o) { f.call<object_world_position>(out, o); }

// The first free wave record, or -1.
int first_free_wave(const game::Frame& f, uint32_t waves) {
    for (int i = 0; i < SurfaceWork::kWaveCount; i++)
        if (f.get(wave_at(waves, i), SurfaceWave::update) == 0) return i;
    return -1;
}

// What every add stores: place, amplitude and speed, and the record's
// spread, decay and routines.
struct WaveShape {
    float decay, step;
    uint32_t spawns, timer;
    int32_t half_width;
    uint32_t update, profile;
};

uint32_t add_wave(const game::Frame& f, uint32_t waves, float x, float velocity, float amplitude, const WaveShape& s) {
    const int i = first_free_wave(f, waves);
    if (i < 0) return 0;
    const uint32_t r = wave_at(waves, i);
    f.set(r, SurfaceWave::x, x);
    f.set(r, SurfaceWave::amplitude, amplitude);
    f.set(r, SurfaceWave::velocity, velocity);
    f.set(r, SurfaceWave::decay, s.decay);
    f.set(r, SurfaceWave::step, s.step);
    f.set(r, SurfaceWave::spawns_left, s.spawns);
    f.set(r, SurfaceWave::spawn_timer, s.timer);
    f.set(r, SurfaceWave::half_width, s.half_width);
    f.set(r, SurfaceWave::update, s.update);
    f.set(r, SurfaceWave::profile, s.profile);
    return r;
}

float profile_at(const game::Frame& f, uint32_t work, int k) {
    return SurfaceWork::profile.get(f.rdram, work, static_cast<uint32_t>(k));
}
void lower_profile(const game::Frame& f, uint32_t work, int k, float v) {
    if (k < 0 || k >= SurfaceWork::kColumns) return;
    if (v < profile_at(f, work, k)) SurfaceWork::profile.set(f.rdram, work, static_cast<uint32_t>(k), v);
}

// A shape of values 8 units apart, read between its points.
float shape_between(const game::Frame& f, uint32_t shape, int count, float u) {
    const int i = static_cast<int>(u / 8.0f);
    const float frac = (u - 8.0f * static_cast<float>(i)) / 8.0f;
    const float a = f.rd<float>(shape + 4u * static_cast<uint32_t>(i));
    const float b = i + 1 < count ? f.rd<float>(shape + 4u * static_cast<uint32_t>(i + 1)) : 0.0f;
    return a + (b - a) * frac;
}

// 1 when the point p lies at or above every edge of the outline (x0, y0)
// + 8 per point, and at most 16 above the base.
bool on_outline(const std::vector<float>& heights, float x0, float base, float px, float py) {
    if (py > base + 16.0f) return false;
    for (size_t i = 0; i + 1 < heights.size(); i++) {
        const float xi = x0 + 8.0f * static_cast<float>(i);
        const float v = heights[i] + (heights[i] - heights[i + 1]) * -0.125f * (px - xi);
        if (py < v) return false;
    }
    return true;
}

// The player pushed by a wake it stands on.
void push_player(const game::Frame& f, uint32_t o) {
    const uint32_t player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t offset = locals.addr(0);
    if (f.call<surface_strip_player_on_wake>(o, player, offset) == 1)
        f.call<shared_state_request_contact>(player, o, offset, 0u);
}

}  // namespace

// Entry: the shared init, whatever the kind.
GAME_FUNC(0x804079D0, 0x10, surface_strip_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<surface_strip_init_by_kind>());
}

// surface_strip_init_by_kind: init by kind code; other codes get none.
GAME_FUNC(0x804079E0, 0x80, surface_strip_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case SurfaceOverlay::kSurfaceKind:
            f.call<surface_strip_init>(o);
            break;
        case SurfaceOverlay::kLeftWakeKind:
            f.call<surface_strip_left_wake_init>(o);
            break;
        case SurfaceOverlay::kRightWakeKind:
            f.call<surface_strip_right_wake_init>(o);
            break;
        case SurfaceOverlay::kSplashKind:
            f.call<surface_strip_splash_init>(o);
            break;
        default:
            break;
    }
}

// Surface init: work record and wakes (or it goes), then mode 1 and its
// draw callback.
GAME_FUNC(0x80407A60, 0xC4, surface_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], 1.0f);
    f.set(o, GameObject::kind_desc,
          static_cast<uint32_t>(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    if (f.call<surface_strip_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<surface_strip_work_init>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + SurfaceOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<surface_strip_set_state>(o, 1, 1, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<surface_strip_draw>());
    f.set(o, GameObject::offscreen_routine, 0u);
    f.call<child_marker_c_create>(o);
}

namespace {

// The wakes' and the splash trigger's init: work (or it goes), set-up,
// default motion, then mode 1, sub-state 1.
template <auto Allocate, auto SetUp, auto SetState>
void init_small_kind(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<Allocate>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<SetUp>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<SetState>(o, 1, 1, 0);
}

void allocate_work(const game::Frame& f, uint32_t size) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

void set_up_wake(const game::Frame& f, float speed, uint32_t shape, uint32_t add) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, WakeWork::speed, speed);
    f.set(w, WakeWork::max_amplitude, 1.0f);
    f.set(w, WakeWork::shape, overlay_base() + shape);
    f.set(w, WakeWork::add_wave, add);
    f.set(w, WakeWork::active, 0u);
    f.set(w, WakeWork::start_x, f.get(o, GameObject::local_pos[0]));
}

}  // namespace

// surface_strip_left_wake_init: init of the left wake.
GAME_FUNC(0x80407B24, 0x68, surface_strip_left_wake_init) {
    Frame f(rdram, ctx);
    init_small_kind<surface_strip_wake_work_alloc, surface_strip_left_wake_set_up, surface_strip_wake_set_state>(f);
}

// surface_strip_right_wake_init: init of the right wake.
GAME_FUNC(0x80407B8C, 0x68, surface_strip_right_wake_init) {
    Frame f(rdram, ctx);
    init_small_kind<surface_strip_wake_work_alloc, surface_strip_right_wake_set_up, surface_strip_wake_set_state>(f);
}

// surface_strip_wake_work_alloc: A wake's work record; r2 = 1 when there is one.
GAME_FUNC(0x80407BF4, 0x38, surface_strip_wake_work_alloc) {
    Frame f(rdram, ctx);
    allocate_work(f, WakeWork::kSize);
}

// Left wake: moves left, its own shape.
GAME_FUNC(0x80407C2C, 0x44, surface_strip_left_wake_set_up) {
    Frame f(rdram, ctx);
    set_up_wake(f, -2.0f, SurfaceOverlay::kLeftWakeShape, game::address_of<surface_strip_add_left_wake>());
}

// Right wake: moves right, its own shape.
GAME_FUNC(0x80407C70, 0x44, surface_strip_right_wake_set_up) {
    Frame f(rdram, ctx);
    set_up_wake(f, 2.0f, SurfaceOverlay::kRightWakeShape, game::address_of<surface_strip_add_right_wake>());
}

// surface_strip_wake_set_motion: the wakes' motion descriptor n of the sub-state's list.
GAME_FUNC(0x80407CB4, 0x5C, surface_strip_wake_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + SurfaceOverlay::kWakeMotions);
}

// surface_strip_player_on_wake: r4 = wake, r5 = player, r6 = 3-float result: the offset wake - player
// always; r2 = 1 when the player stands on the wake's outline.
GAME_FUNC(0x80407D10, 0x1CC, surface_strip_player_on_wake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), out = f.arg_u32(2);
    ZadoveStackFrame locals(f.ctx, 24);
    const uint32_t wp = locals.addr(0), pp = locals.addr(12);
    world_position(f, wp, o);
    world_position(f, pp, player);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(out + 4 * i, f.rd<float>(wp + 4 * i) - f.rd<float>(pp + 4 * i));
    const float wx = f.rd<float>(wp), wy = f.rd<float>(wp + 4), px = f.rd<float>(pp), py = f.rd<float>(pp + 4);
    if (py > wy + 16.0f) return f.ret(0);
    const uint32_t w = work_of(f, o), r = f.get(w, WakeWork::wave), shape = f.get(w, WakeWork::shape);
    const int32_t m = f.get(r, SurfaceWave::half_width);
    const float a = f.get(r, SurfaceWave::amplitude);
    std::vector<float> heights;
    for (int32_t i = 0; i < 2 * m; i++) heights.push_back(f.rd<float>(shape + 4u * static_cast<uint32_t>(i)) * a + wy);
    heights.push_back(wy);
    f.ret(on_outline(heights, wx - 8.0f * static_cast<float>(m), wy, px, py) ? 1 : 0);
}

// Wake idle: once launched, raise its record on the surface at the start
// x; it grows once the surface took it.
GAME_FUNC(0x80407EDC, 0x98, surface_strip_wake_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, WakeWork::active) == 0) return;
    const uint32_t surface = static_cast<uint32_t>(f.call<object_find_by_kind>(SurfaceOverlay::kSurfaceKind));
    if (surface == 0) return;
    f.set(w, WakeWork::surface, surface);
    const float x = f.get(w, WakeWork::start_x);
    f.set(o, GameObject::local_pos[0], x);
    const uint32_t r = static_cast<uint32_t>(f.call_addr(
        f.get(w, WakeWork::add_wave), work_of(f, surface) + SurfaceWork::kWaves, x, f.get(w, WakeWork::speed), 0.0f));
    f.set(w, WakeWork::wave, r);
    if (r != 0) f.call<surface_strip_wake_set_state>(o, 1, 2, 0);
}

// surface_strip_wake_state_grow: wake growing in place up to its maximum, then moving.
GAME_FUNC(0x80407F74, 0xBC, surface_strip_wake_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    push_player(f, o);
    const uint32_t r = f.get(w, WakeWork::wave);
    const float a = f.get(r, SurfaceWave::amplitude) + overlay_f32(f, SurfaceOverlay::kWakeGrowth);
    const float max = f.get(w, WakeWork::max_amplitude);
    if (a > max) {
        f.set(r, SurfaceWave::amplitude, max);
        f.call<surface_strip_wake_set_state>(o, 1, 3, 0);
    } else {
        f.set(r, SurfaceWave::amplitude, a);
    }
}

// surface_strip_wake_state_move: wake moving and fading; below 0 its record is freed and it waits again.
GAME_FUNC(0x80408030, 0xE8, surface_strip_wake_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    push_player(f, o);
    const uint32_t r = f.get(w, WakeWork::wave);
    const float x = f.get(o, GameObject::local_pos[0]) + f.get(w, WakeWork::speed);
    f.set(o, GameObject::local_pos[0], x);
    f.set(r, SurfaceWave::x, x);
    const float a = f.get(r, SurfaceWave::amplitude) - overlay_f32(f, SurfaceOverlay::kWakeFade);
    if (a < 0.0f) {
        f.set(r, SurfaceWave::amplitude, 0.0f);
        f.set(r, SurfaceWave::update, 0u);
        f.set(w, WakeWork::active, 0u);
        f.call<surface_strip_wake_set_state>(o, 1, 1, 0);
    } else {
        f.set(r, SurfaceWave::amplitude, a);
    }
    f.call<surface_strip_end_offscreen>(o);
}

// Wake holding: waits for its record to be freed.
GAME_FUNC(0x80408118, 0x74, surface_strip_wake_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(f.get(w, WakeWork::wave), SurfaceWave::update) == 0) {
        f.set(w, WakeWork::active, 0u);
        f.call<surface_strip_wake_set_state>(o, 1, 1, 0);
    }
    f.call<surface_strip_end_offscreen>(o);
}

// The wakes' state: routine of the 5-wide table, then the motion.
GAME_FUNC(0x8040818C, 0x60, surface_strip_wake_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    const uint32_t motion = f.arg_u32(3);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          data_word(f, SurfaceOverlay::kWakeStates + SurfaceOverlay::kWakeStateRow * mode + 4u * sub));
    f.call<surface_strip_wake_set_motion>(o, motion);
}

// surface_strip_splash_init: init of the splash trigger.
GAME_FUNC(0x804081EC, 0x68, surface_strip_splash_init) {
    Frame f(rdram, ctx);
    init_small_kind<surface_strip_splash_work_alloc, surface_strip_splash_set_up, surface_strip_splash_set_state>(f);
}

// surface_strip_splash_work_alloc: the splash trigger's work record; r2 = 1 when there is one.
GAME_FUNC(0x80408254, 0x38, surface_strip_splash_work_alloc) {
    Frame f(rdram, ctx);
    allocate_work(f, SplashWork::kSize);
}

// Splash set-up: no surface, no record, its maximum from the data.
GAME_FUNC(0x8040828C, 0x24, surface_strip_splash_set_up) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, SplashWork::unused, 0u);
    f.set(w, SplashWork::surface, 0u);
    f.set(w, SplashWork::wave, 0u);
    f.set(w, SplashWork::max_amplitude, overlay_f32(f, SurfaceOverlay::kSplashMax));
}

// surface_strip_player_on_splash: r2 = 1 when the player stands on the splash's outline; changes nothing.
GAME_FUNC(0x804082B0, 0x218, surface_strip_player_on_splash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return f.ret(0);
    ZadoveStackFrame locals(f.ctx, 24);
    const uint32_t wp = locals.addr(0), pp = locals.addr(12);
    world_position(f, wp, o);
    world_position(f, pp, player);
    const float wx = f.rd<float>(wp), wy = f.rd<float>(wp + 4);
    const uint32_t r = f.get(work_of(f, o), SplashWork::wave);
    if (r == 0) return f.ret(0);
    const int32_t m = f.get(r, SurfaceWave::half_width);
    const float a = f.get(r, SurfaceWave::amplitude);
    const uint32_t shape = overlay_base() + SurfaceOverlay::kSplashShape;
    // The outline is the shape mirrored about the centre.
    std::vector<float> heights;
    for (int32_t i = m - 1; i > 0; i--) heights.push_back(f.rd<float>(shape + 4u * static_cast<uint32_t>(i)) * a + wy);
    for (int32_t i = 0; i < m; i++) heights.push_back(f.rd<float>(shape + 4u * static_cast<uint32_t>(i)) * a + wy);
    f.ret(on_outline(heights, wx - 8.0f * static_cast<float>(m - 1), wy, f.rd<float>(pp), f.rd<float>(pp + 4)) ? 1 : 0);
}

// Splash waiting: a newly pressed button raises a splash at its x.
GAME_FUNC(0x804084C8, 0x9C, surface_strip_splash_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, PadState::pressed) & 0x4000) == 0) return;
    const uint32_t surface = static_cast<uint32_t>(f.call<object_find_by_kind>(SurfaceOverlay::kSurfaceKind));
    if (surface == 0) return;
    const uint32_t w = work_of(f, o);
    f.set(w, SplashWork::surface, surface);
    const float x = f.get(o, GameObject::local_pos[0]);
    f.set(w, SplashWork::x, x);
    f.set(w, SplashWork::wave,
          static_cast<uint32_t>(
              f.call<surface_strip_add_splash>(work_of(f, surface) + SurfaceWork::kWaves, x, 0.0f, 0.0f)));
    f.call<surface_strip_splash_set_state>(o, 1, 2);
}

// surface_strip_splash_state_grow: splash growing up to its maximum at its x. A full wave table left it
// without a record: then there is nothing to grow.
GAME_FUNC(0x80408564, 0x80, surface_strip_splash_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t r = f.get(w, SplashWork::wave);
    if (r != 0) {
        f.call<surface_strip_player_on_splash>(o);
        const float a = f.get(r, SurfaceWave::amplitude) + overlay_f32(f, SurfaceOverlay::kSplashGrowth);
        const float max = f.get(w, SplashWork::max_amplitude);
        f.set(r, SurfaceWave::amplitude, a > max ? max : a);
        f.set(r, SurfaceWave::x, f.get(w, SplashWork::x));
    }
    f.call<surface_strip_end_offscreen>(o);
}

// surface_strip_splash_set_state: the splash trigger's state: routine of the 3-wide table.
GAME_FUNC(0x804085E4, 0x44, surface_strip_splash_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          data_word(f, SurfaceOverlay::kSplashStates + SurfaceOverlay::kSplashStateRow * mode + 4u * sub));
}

// surface_strip_set_motion: the surface's motion descriptor n of the sub-state's list.
GAME_FUNC(0x80408628, 0x5C, surface_strip_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + SurfaceOverlay::kSurfaceMotions);
}

// surface_strip_start_entry: the surface's step entry and its start routine.
GAME_FUNC(0x80408684, 0x78, surface_strip_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + SurfaceOverlay::kSurfaceEntries);
}

// Work release: the service block goes with the work record.
GAME_FUNC(0x804086FC, 0x14, surface_strip_work_release) {
    Frame f(rdram, ctx);
    f.set(service_holder(f), ScreenDrawState::surface_service, 0u);
}

// Draw callback: r4 = the list record, r5 = the surface. Texture frame,
// render states, then the strip in segments of 16 vertices that share
// their first two with the segment before.
GAME_FUNC(0x80408710, 0x3CC, surface_strip_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t g = f.get(o, GameObject::gfx), w = work_of(f, o);
    const uint32_t width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0)) & 0xFF;
    const uint32_t height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1)) & 0xFF;
    const uint32_t frame = f.get(o, GameObject::frame_id) & 0xFF;  // low byte of the pose number: the texture frame
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::images) + frame * width * height;
    game::gfx::DisplayList l(f.rdram, record + 8);
    l.pipe_sync();
    l.put(0xBA000018u, 0x00082CF0u);
    l.put(0xB9000003u, 0x0F0A4000u);
    l.put(0xB900031Du, 0x0F0A4000u);
    l.put(gbi::set_prim_color(gbi::rgba(f.get(g, ObjGfx::prim_colour[0]), f.get(g, ObjGfx::prim_colour[1]),
                                        f.get(g, ObjGfx::prim_colour[2]), 0xFF)));
    l.put(gbi::set_env_color(gbi::rgba(f.get(g, ObjGfx::base_colour[0]), f.get(g, ObjGfx::base_colour[1]),
                                       f.get(g, ObjGfx::base_colour[2]), 0xC8)));
    l.put(0xFCFFB9FFu, 0xFF725B2Du);
    l.put(0xB7000000u, 0x00000204u);
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.put(0xFD700000u, texture);
    l.put(0xF5700000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x077FF100u);
    l.pipe_sync();
    l.put(0xF5681000u, 0x00000000u);
    l.put(0xF2000000u, 0x000FC0FCu);
    l.hand_over([&] { f.call<surface_strip_build_vertices>(w, ObjGfx::prim_colour.at(g)); });
    constexpr uint32_t kSegment = 16, kAdvance = 14;
    uint32_t first = 0;
    for (; first + kSegment <= SurfaceWork::kVertexCount; first += kAdvance) {
        l.put(gbi::vtx(kSegment, 0, w + SurfaceWork::kVertices + Vtx::kSize * first));
        l.call(overlay_base() + SurfaceOverlay::kStripList);
    }
    l.put(gbi::vtx(SurfaceWork::kVertexCount - first, 0, w + SurfaceWork::kVertices + Vtx::kSize * first));
    l.call(overlay_base() + SurfaceOverlay::kStripTailList);
    l.store();
}

// surface_strip_dip_profile: profile routine of travelling and standing waves: a cosine dip of 2M
// columns about the wave's x; where dips overlap the lowest stands.
GAME_FUNC(0x80408ADC, 0x1E0, surface_strip_dip_profile) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), w = f.arg_u32(1);
    const float left = f.arg_word_f(2);
    if (f.get(r, SurfaceWave::update) == 0) return;
    const int32_t d = static_cast<int32_t>(f.get(r, SurfaceWave::x) - left);
    const int32_t e = d & 7;
    const int32_t g = d >= 0 ? d >> 3 : (d + 7) >> 3;
    float h;
    const float step0 = f.get(r, SurfaceWave::step);
    if (d >= 0)
        h = -static_cast<float>(7 - e) * step0 / 8.0f;
    else
        h = e != 0 ? static_cast<float>(e - 8) * step0 / 8.0f : 0.0f;
    int32_t right = g, left_col = g - 1;
    float ar = h, al = h + step0;
    const int32_t m = f.get(r, SurfaceWave::half_width);
    for (int32_t i = 0; i < m; i++) {
        const float amp = f.get(r, SurfaceWave::amplitude);
        if (right >= 0 && right < SurfaceWork::kColumns) lower_profile(f, w, right, -f.call_f<angle_cosine>(ar) * amp);
        if (left_col >= 0 && left_col < SurfaceWork::kColumns)
            lower_profile(f, w, left_col, -f.call_f<angle_cosine>(al) * amp);
        const float step = f.get(r, SurfaceWave::step);
        al += step;
        ar -= step;
        right++;
        left_col--;
    }
}

// surface_strip_splash_profile: profile routine of splash records: the splash shape mirrored about the
// record's x, scaled by its amplitude.
GAME_FUNC(0x80408CBC, 0x284, surface_strip_splash_profile) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), w = f.arg_u32(1);
    const float left = f.arg_word_f(2);
    if (f.get(r, SurfaceWave::update) == 0) return;
    const int32_t m = f.get(r, SurfaceWave::half_width);
    if (m < 2) return;
    const uint32_t shape = overlay_base() + SurfaceOverlay::kSplashShape;
    const float x = f.get(r, SurfaceWave::x), a = f.get(r, SurfaceWave::amplitude);
    const float reach = 8.0f * static_cast<float>(m - 1);
    for (int k = 0; k < SurfaceWork::kColumns; k++) {
        const float u = std::fabs(left + 8.0f * static_cast<float>(k) - x);
        if (u >= reach) continue;
        lower_profile(f, w, k, shape_between(f, shape, m, u) * a);
    }
}

// surface_strip_shape_profile: r4 = record, r5 = surface work, r6 = strip left x, r7 = a shape of 2M
// values from the left end of the record's span: the shape times the
// amplitude, read per column, ending at 0 on the right.
GAME_FUNC(0x80408F40, 0x178, surface_strip_shape_profile) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), w = f.arg_u32(1), shape = f.arg_u32(3);
    const float left = f.arg_word_f(2);
    if (f.get(r, SurfaceWave::update) == 0) return;
    const int32_t m = f.get(r, SurfaceWave::half_width);
    if (m <= 0) return;
    const float x0 = f.get(r, SurfaceWave::x) - 8.0f * static_cast<float>(m), a = f.get(r, SurfaceWave::amplitude);
    const float span = 16.0f * static_cast<float>(m);
    for (int k = 0; k < SurfaceWork::kColumns; k++) {
        const float u = left + 8.0f * static_cast<float>(k) - x0;
        if (u < 0.0f || u >= span) continue;
        lower_profile(f, w, k, shape_between(f, shape, 2 * m, u) * a);
    }
}

// surface_strip_left_wake_profile: profile routine of the left wake's records.
GAME_FUNC(0x804090B8, 0x2C, surface_strip_left_wake_profile) {
    Frame f(rdram, ctx);
    f.call<surface_strip_shape_profile>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2),
                                        overlay_base() + SurfaceOverlay::kLeftWakeShape);
}

// surface_strip_right_wake_profile: profile routine of the right wake's records.
GAME_FUNC(0x804090E4, 0x2C, surface_strip_right_wake_profile) {
    Frame f(rdram, ctx);
    f.call<surface_strip_shape_profile>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2),
                                        overlay_base() + SurfaceOverlay::kRightWakeShape);
}

// surface_strip_apply_profiles: every wave's profile routine, in order.
GAME_FUNC(0x80409110, 0x78, surface_strip_apply_profiles) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), left = f.arg_u32(1);
    for (int i = 0; i < SurfaceWork::kWaveCount; i++) {
        const uint32_t r = wave_at(w + SurfaceWork::kWaves, i);
        const uint32_t profile = f.get(r, SurfaceWave::profile);
        if (profile != 0) f.call_addr(profile, r, w, left);
    }
}

// surface_strip_profile_flatten: the profile flat.
GAME_FUNC(0x80409188, 0x34, surface_strip_profile_flatten) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (uint32_t k = 0; k < SurfaceWork::kColumns; k++) SurfaceWork::profile.set(rdram, w, k, 0.0f);
}

// Profile rebuild: the waves' dips, then the ripple over them, which
// travels 7 degrees a frame.
GAME_FUNC(0x804091BC, 0x148, surface_strip_profile_rebuild) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), left_bits = f.arg_u32(1);
    const float left = f.arg_word_f(1);
    float p = f.get(w, SurfaceWork::phase);
    const float s = f.get(w, SurfaceWork::phase_step), amp = f.get(w, SurfaceWork::amplitude);
    f.call<surface_strip_profile_flatten>(w);
    f.call<surface_strip_apply_profiles>(w, left_bits);
    const int32_t c0 = static_cast<int32_t>(left) / 8;
    float a = static_cast<float>(c0) * s + p;
    a -= 360.0f * static_cast<float>(static_cast<int32_t>(a / 360.0f));
    for (uint32_t k = 0; k < SurfaceWork::kColumns; k++) {
        SurfaceWork::profile.set(rdram, w, k, SurfaceWork::profile.get(rdram, w, k) + f.call_f<angle_sine>(a) * amp);
        a += s;
        if (a > 360.0f) a -= 360.0f;
    }
    p += 7.0f;
    if (p > 360.0f) p -= 360.0f;
    f.set(w, SurfaceWork::phase, p);
}

// surface_strip_ripple_rise: the ripple's amplitude rising to 3.0, then falling.
GAME_FUNC(0x80409304, 0x54, surface_strip_ripple_rise) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float a = f.get(w, SurfaceWork::amplitude);
    if (!(a < 3.0f)) return;
    const float sum = a + overlay_f32(f, SurfaceOverlay::kSwingRise);
    if (sum > 3.0f) {
        f.set(w, SurfaceWork::amplitude, 3.0f);
        f.set(w, SurfaceWork::falling, 1u);
    } else {
        f.set(w, SurfaceWork::amplitude, sum);
    }
}

// surface_strip_ripple_fall: the ripple's amplitude falling to 2.0, then rising.
GAME_FUNC(0x80409358, 0x50, surface_strip_ripple_fall) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float a = f.get(w, SurfaceWork::amplitude);
    if (!(a > 2.0f)) return;
    const float rest = a - overlay_f32(f, SurfaceOverlay::kSwingFall);
    if (rest < 2.0f) {
        f.set(w, SurfaceWork::amplitude, 2.0f);
        f.set(w, SurfaceWork::falling, 0u);
    } else {
        f.set(w, SurfaceWork::amplitude, rest);
    }
}

// surface_strip_build_vertices: r4 = work, r5 = 8 colour bytes (top, bottom): the strip's vertices, one
// top and one bottom vertex per column.
GAME_FUNC(0x804093A8, 0x270, surface_strip_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), colours = f.arg_u32(1);
    for (int k = 0; k < SurfaceWork::kColumns; k++) {
        const auto x = static_cast<int16_t>(8 * k);
        const auto s = static_cast<int16_t>(k == 0 ? 0 : 64 * (8 * k - 1));
        const uint32_t top = w + SurfaceWork::kVertices + Vtx::kSize * static_cast<uint32_t>(2 * k),
                       bottom = top + Vtx::kSize;
        const float height = profile_at(f, w, k);
        f.set(top, Vtx::x, x);
        f.set(top, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(height)));
        f.set(bottom, Vtx::x, x);
        f.set(bottom, Vtx::y, int16_t{64});
        for (uint32_t v : {top, bottom}) {
            f.set(v, Vtx::z, int16_t{0});
            f.set(v, Vtx::flag, uint16_t{0});
            f.set(v, Vtx::s, s);
        }
        f.set(top, Vtx::t, int16_t{0});
        f.set(bottom, Vtx::t, int16_t{1984});
        for (uint32_t i = 0; i < 4; i++) {
            f.set(top, Vtx::colour[i], f.rd<uint8_t>(colours + i));
            f.set(bottom, Vtx::colour[i], f.rd<uint8_t>(colours + 4 + i));
        }
    }
}

// Camera follow: the strip jumps under the view once it is 48 units off.
GAME_FUNC(0x80409618, 0xA8, surface_strip_follow_camera) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t pos = locals.addr(0);
    world_position(f, pos, o);
    const float centre = f.get(camera, CameraRecord::centre[0]);
    const int32_t d = static_cast<int32_t>(std::fabs(centre - f.rd<float>(pos))) - 320;
    if (d < -47 || d >= 48) f.set(o, GameObject::local_pos[0], centre - 320.0f);
}

// surface_strip_wave_watch_player: r4 = surface, r5 = a travelling wave: looks at the player against the
// wave and keeps nothing of it.
GAME_FUNC(0x804096C0, 0xD8, surface_strip_wave_watch_player) {
    Frame f(rdram, ctx);
    f.call<player_find>();
}

// surface_strip_update_waves: every wave's update routine, in order.
GAME_FUNC(0x80409798, 0x78, surface_strip_update_waves) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), waves = f.arg_u32(1);
    for (int i = 0; i < SurfaceWork::kWaveCount; i++) {
        const uint32_t r = wave_at(waves, i);
        const uint32_t update = f.get(r, SurfaceWave::update);
        if (update != 0) f.call_addr(update, o, r, waves);
    }
}

// surface_strip_wave_step: one step of a wave: fades and moves; at 0 its record is free.
GAME_FUNC(0x80409810, 0x48, surface_strip_wave_step) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const float a = f.get(r, SurfaceWave::amplitude) - f.get(r, SurfaceWave::decay);
    f.set(r, SurfaceWave::amplitude, a);
    f.set(r, SurfaceWave::x, f.get(r, SurfaceWave::x) + f.get(r, SurfaceWave::velocity));
    if (a <= 0.0f) {
        f.set(r, SurfaceWave::profile, 0u);
        f.set(r, SurfaceWave::update, 0u);
    }
}

// surface_strip_travelling_update: update of travelling waves: every 16 frames, while it has spawns left, a
// standing wave where it is now; then its step.
GAME_FUNC(0x80409858, 0x88, surface_strip_travelling_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = f.arg_u32(1), waves = f.arg_u32(2);
    f.call<surface_strip_wave_watch_player>(o, r);
    const uint32_t timer = f.get(r, SurfaceWave::spawn_timer);
    if (timer != 0) {
        f.set(r, SurfaceWave::spawn_timer, timer - 1);
    } else if (f.get(r, SurfaceWave::spawns_left) != 0) {
        f.set(r, SurfaceWave::spawns_left, f.get(r, SurfaceWave::spawns_left) - 1);
        f.set(r, SurfaceWave::spawn_timer, 15u);
        f.call<surface_strip_add_standing>(
            waves, f.get(r, SurfaceWave::x), 0.0f,
            f.get(r, SurfaceWave::amplitude) * overlay_f32(f, SurfaceOverlay::kStandingFactor));
    }
    f.call<surface_strip_wave_step>(r);
}

// surface_strip_standing_update: update of standing waves.
GAME_FUNC(0x804098E0, 0x28, surface_strip_standing_update) {
    Frame f(rdram, ctx);
    f.call<surface_strip_wave_step>(f.arg_u32(1));
}

// surface_strip_wake_record_update: update of wake records: their wake moves them.
GAME_FUNC(0x80409908, 0x10, surface_strip_wake_record_update) {}

// surface_strip_splash_record_update: update of splash records: their trigger grows them.
GAME_FUNC(0x80409918, 0x10, surface_strip_splash_record_update) {}

// surface_strip_add_travelling: r4 = waves, r5 = x, r6 = velocity, r7 = amplitude: a travelling wave;
// r2 = 1, or 0 with all 32 in use.
GAME_FUNC(0x80409928, 0x1F4, surface_strip_add_travelling) {
    Frame f(rdram, ctx);
    const float x = f.arg_word_f(1);
    const uint32_t r = add_wave(f, f.arg_u32(0), x, f.arg_word_f(2), f.arg_word_f(3),
                                {0.25f, 30.0f, 3, 15, 3, game::address_of<surface_strip_travelling_update>(),
                                 game::address_of<surface_strip_dip_profile>()});
    if (r == 0) return f.ret(0);
    f.set(r, SurfaceWave::start_x, x);
    f.set(r, SurfaceWave::travelling, 1u);
    f.ret(1);
}

// surface_strip_add_standing: the same for a standing wave.
GAME_FUNC(0x80409B1C, 0x1B4, surface_strip_add_standing) {
    Frame f(rdram, ctx);
    const uint32_t r = add_wave(f, f.arg_u32(0), f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3),
                                {0.25f, 30.0f, 0, 0, 3, game::address_of<surface_strip_standing_update>(),
                                 game::address_of<surface_strip_dip_profile>()});
    f.ret(r != 0 ? 1 : 0);
}

// surface_strip_add_wake_record: r4 = waves, r5 = x, r6 = velocity, r7 = amplitude, stack +0x10 = profile
// routine: a wake record, its decay by its place in its group of four;
// r2 = the record or 0.
GAME_FUNC(0x80409CD0, 0x1D4, surface_strip_add_wake_record) {
    Frame f(rdram, ctx);
    const uint32_t waves = f.arg_u32(0);
    const int i = first_free_wave(f, waves);
    if (i < 0) return f.ret(0);
    const float decay = overlay_f32(f, SurfaceOverlay::kWakeDecays + 4u * static_cast<uint32_t>(i % 4));
    f.ret(add_wave(f, waves, f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3),
                   {decay, 15.0f, 3, 15, 6, game::address_of<surface_strip_wake_record_update>(), f.arg_u32(4)}));
}

// surface_strip_add_left_wake: record adder of the left wake.
GAME_FUNC(0x80409EA4, 0x3C, surface_strip_add_left_wake) {
    Frame f(rdram, ctx);
    f.ret(static_cast<uint32_t>(f.call<surface_strip_add_wake_record>(
        f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), game::address_of<surface_strip_left_wake_profile>())));
}

// surface_strip_add_right_wake: record adder of the right wake.
GAME_FUNC(0x80409EE0, 0x3C, surface_strip_add_right_wake) {
    Frame f(rdram, ctx);
    f.ret(static_cast<uint32_t>(f.call<surface_strip_add_wake_record>(
        f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), game::address_of<surface_strip_right_wake_profile>())));
}

// surface_strip_add_splash: r4 = waves, r5 = x, r6 = velocity, r7 = amplitude: a splash record;
// r2 = the record or 0.
GAME_FUNC(0x80409F1C, 0x1D4, surface_strip_add_splash) {
    Frame f(rdram, ctx);
    f.ret(add_wave(f, f.arg_u32(0), f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3),
                   {0.25f, 9.0f, 3, 15, 10, game::address_of<surface_strip_splash_record_update>(),
                    game::address_of<surface_strip_splash_profile>()}));
}

// surface_strip_add_wave_pair: service +0x10: two travelling waves from x, one each way; r2 = 1. When
// the second finds no room the first is taken back, so that 0 means no
// wave was added.
GAME_FUNC(0x8040A0F0, 0x4C, surface_strip_add_wave_pair) {
    Frame f(rdram, ctx);
    const uint32_t waves = f.arg_u32(0), x = f.arg_u32(1), amplitude = f.arg_u32(3);
    const float velocity = f.arg_word_f(2);
    const int first = first_free_wave(f, waves);
    if (f.call<surface_strip_add_travelling>(waves, x, zadove_float_to_bits(velocity), amplitude) == 0) return f.ret(0);
    if (f.call<surface_strip_add_travelling>(waves, x, zadove_float_to_bits(-velocity), amplitude) != 0)
        return f.ret(1);
    const uint32_t r = wave_at(waves, first);
    f.set(r, SurfaceWave::update, 0u);
    f.set(r, SurfaceWave::profile, 0u);
    f.ret(0);
}

// surface_strip_launch_wakes: service +0x14: r4 = service, r5 = x, r6 = speed: both wakes launched
// from x in opposite directions, unless either still runs.
GAME_FUNC(0x8040A13C, 0x64, surface_strip_launch_wakes) {
    Frame f(rdram, ctx);
    const uint32_t service = f.arg_u32(0);
    const float x = f.arg_word_f(1), speed = f.arg_word_f(2);
    const uint32_t left = f.get(service, SurfaceService::left_wake), right = f.get(service, SurfaceService::right_wake);
    const uint32_t lw = work_of(f, left), rw = work_of(f, right);
    if (f.get(lw, WakeWork::active) != 0 || f.get(rw, WakeWork::active) != 0) return;
    for (const uint32_t o : {left, right}) {
        f.set(o, GameObject::local_pos[0], x);
        f.set(work_of(f, o), WakeWork::start_x, x);
        f.set(work_of(f, o), WakeWork::active, 1u);
    }
    f.set(rw, WakeWork::speed, speed);
    f.set(lw, WakeWork::speed, -speed);
}

// Surface per-frame: colours by the frame counter, follow the camera,
// rebuild the profile, swing the ripple and step the waves.
GAME_FUNC(0x8040A1A0, 0xC0, surface_strip_state_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), g = f.get(o, GameObject::gfx);
    const uint32_t shade = (static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::frame_counter)) >> 4) & 0xF;
    f.set(g, ObjGfx::prim_colour[0], f.rd<uint8_t>(overlay_base() + SurfaceOverlay::kTopColours + shade));
    f.set(g, ObjGfx::env_colour[1], f.rd<uint8_t>(overlay_base() + SurfaceOverlay::kBottomColours + shade));
    f.call<surface_strip_follow_camera>(o);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t pos = locals.addr(0);
    world_position(f, pos, o);
    f.call<surface_strip_profile_rebuild>(w, f.rd<uint32_t>(pos));
    f.call_addr(data_word(f, SurfaceOverlay::kSwingRoutines + 4u * f.get(w, SurfaceWork::falling)), w);
    f.call<surface_strip_update_waves>(o, w + SurfaceWork::kWaves);
}

// surface_strip_work_alloc: the surface's work record and its two wakes; r2 = 1 when all are there.
GAME_FUNC(0x8040A260, 0x94, surface_strip_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, SurfaceWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, game::address_of<surface_strip_work_release>());
    const uint32_t service = w + SurfaceWork::kService;
    const uint32_t left = static_cast<uint32_t>(f.call<surface_strip_attach_child>(o, SurfaceOverlay::kLeftWakeKind));
    f.set(service, SurfaceService::left_wake, left);
    if (left == 0) return f.ret(0);
    const uint32_t right = static_cast<uint32_t>(f.call<surface_strip_attach_child>(o, SurfaceOverlay::kRightWakeKind));
    f.set(service, SurfaceService::right_wake, right);
    if (right == 0) return f.ret(0);
    f.ret(1);
}

// Work set-up: flat profile, still ripple, free waves, and the service
// block published.
GAME_FUNC(0x8040A2F4, 0x118, surface_strip_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<surface_strip_profile_flatten>(w);
    f.set(w, SurfaceWork::falling, 0u);
    f.set(w, SurfaceWork::phase, 0.0f);
    f.set(w, SurfaceWork::amplitude, 0.0f);
    f.set(w, SurfaceWork::phase_step, 60.0f);
    for (int i = 0; i < SurfaceWork::kWaveCount; i++) {
        const uint32_t r = wave_at(w + SurfaceWork::kWaves, i);
        f.set(r, SurfaceWave::x, 0.0f);
        f.set(r, SurfaceWave::amplitude, 0.0f);
        f.set(r, SurfaceWave::velocity, 0.0f);
        f.set(r, SurfaceWave::spawns_left, 0u);
        f.set(r, SurfaceWave::spawn_timer, 0u);
        f.set(r, SurfaceWave::update, 0u);
        f.set(r, SurfaceWave::profile, 0u);
    }
    const uint32_t service = w + SurfaceWork::kService;
    f.set(service, SurfaceService::waves, w + SurfaceWork::kWaves);
    f.set(service, SurfaceService::add_pair, game::address_of<surface_strip_add_wave_pair>());
    f.set(service, SurfaceService::launch_wakes, game::address_of<surface_strip_launch_wakes>());
    f.set(service, SurfaceService::surface, o);
    f.set(service_holder(f), ScreenDrawState::surface_service, service);
}

// The surface's state: routine of the 2-wide table, motion and entry.
GAME_FUNC(0x8040A40C, 0x64, surface_strip_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<surface_strip_set_motion, surface_strip_start_entry>(
        f, overlay_base() + SurfaceOverlay::kSurfaceStates, SurfaceOverlay::kSurfaceStateRow);
}

// surface_strip_end_offscreen: off screen a wake's (or the splash's) record ends at once and it waits
// again. The splash may have no record when the table was full.
GAME_FUNC(0x8040A470, 0x60, surface_strip_end_offscreen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_on_screen_by_size>(o) != 0) return;
    const uint32_t w = work_of(f, o), r = f.get(w, WakeWork::wave);
    if (r != 0) {
        f.set(r, SurfaceWave::update, 0u);
        f.set(r, SurfaceWave::amplitude, 0.0f);
    }
    f.set(w, WakeWork::active, 0u);
    f.call<surface_strip_wake_set_state>(o, 1, 1, 0);
}

// surface_strip_attach_child: r4 = parent, r5 = kind: a child attached where the parent is, free to
// move; r2 = it or 0.
GAME_FUNC(0x8040A4D0, 0x90, surface_strip_attach_child) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF;
    const uint32_t instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(kind)) & 0xFFFF;
    if (instance == 1023) return f.ret(0);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t pos = locals.addr(0);
    world_position(f, pos, parent);
    const uint32_t child = static_cast<uint32_t>(f.call<object_create>(
        kind << 16 | instance, f.rd<uint32_t>(pos), f.rd<uint32_t>(pos + 4), f.rd<uint32_t>(pos + 8)));
    if (child != 0) {
        f.call<object_child_attach>(parent, child);
        f.set(child, GameObject::attach_mode, uint8_t{1});
    }
    f.ret(child);
}
