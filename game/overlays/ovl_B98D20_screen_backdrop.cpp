// The screen particle backdrop: a field of particles about the camera's
// centre that moves with the camera, folds back into its window, drifts and
// fades in, drawn each frame into one of two lists while the other is shown.
#define GAME_SECTION_ROM 0xB98D20u
#define GAME_SECTION_RAM 0x80438AC0u
#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/game_globals.h"
#include "game/records/camera.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_backdrop.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::GameObject;
using game::ScreenBackdropWork;
using game::ScreenParticle;
using Data = game::ScreenBackdropOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// (cursor holder, red, green, blue, alpha): a pipe sync, then `opcode` with
// the colour.
void colour(const Frame& f, uint32_t opcode) {
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.pipe_sync();
    l.put(opcode, f.arg_u32(1) << 24 | f.arg_u32(2) << 16 | f.arg_u32(3) << 8 | f.arg_u32(4));
    l.store();
}

uint32_t camera(const Frame& f) { return f.get(game::GameGlobals::kAddress, game::GameGlobals::camera); }

// The field's window about the camera's centre, in screen units from the
// screen's top left: a particle past the far edge comes back by the span,
// so the 320 x 240 screen always has particles to show.
constexpr float kScreenLeft = 160.0f, kScreenTop = 120.0f;
constexpr float kSpanX = 384.0f, kSpanY = 304.0f, kFarX = 352.0f, kFarY = 272.0f;
constexpr int32_t kScreenRight4 = 320 * 4, kScreenBottom4 = 240 * 4;  // 10.2
// A particle's rectangle: one 32 x 32 tile of 16-bit IA texels.
constexpr float kHalfTile = 16.0f;
constexpr int32_t kTile4 = 32 * 4;
constexpr uint32_t kRowBytes = 32 * 32 * 2;

// One fold of a screen coordinate into [far - span, far].
float fold(float at, float far, float span) {
    if (at > far) return at - span;
    if (at < far - span) return at + span;
    return at;
}

// The mirroring of a particle's texture for its rotation: bit 0 mirrors s,
// bit 1 mirrors t.
uint32_t flip_code(uint16_t rotation) {
    switch (rotation) {
        case 1024:
            return 3;
        case 2048:
            return 2;
        case 3072:
            return 1;
        default:
            return 0;
    }
}

// Every particle moved by `share` of the camera's motion, plus its own
// speed when `drifting`.
void follow_camera(const Frame& f, bool drifting) {
    const uint32_t w = work_of(f, f.arg_u32(0)), c = camera(f);
    const float share = f.rd<float>(overlay_base() + Data::kNear) / f.rd<float>(overlay_base() + Data::kFar);
    const float dx = f.get(c, CameraRecord::speed[0]) * share, dy = f.get(c, CameraRecord::speed[1]) * share;
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        const uint32_t p = ScreenBackdropWork::particle(w, i);
        float x = f.get(p, ScreenParticle::x) + dx, y = f.get(p, ScreenParticle::y) + dy;
        if (drifting) {
            x += f.get(p, ScreenParticle::speed_x);
            y += f.get(p, ScreenParticle::speed_y);
        }
        f.set(p, ScreenParticle::x, x);
        f.set(p, ScreenParticle::y, y);
    }
}

// The frame's steps after the particles moved: fold, draw, step block.
void fold_draw_and_step(const Frame& f, uint32_t o) {
    f.call<screen_backdrop_fold_into_window>(o);
    f.call<screen_backdrop_build_list>(o);
    f.call<screen_backdrop_run_step>(o);
}

// A random value below `n`.
int32_t random_below(const Frame& f, int32_t n) { return static_cast<int32_t>(f.call<random_next>()) % n; }

}  // namespace

// Entry: the backdrop's init for its kind, else 0.
GAME_FUNC(0x80438AC0, 0x28, screen_backdrop_entry) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint16_t>(f.arg_u32(0)) == Data::kKind ? game::address_of<screen_backdrop_init>() : 0u);
}

// screen_backdrop_start_entry(backdrop): the state entry, its routine and pose.
GAME_FUNC(0x80438AE8, 0x78, screen_backdrop_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Data::kEntries);
}

// screen_backdrop_set_motion(backdrop, descriptor): the descriptor of the sub-state.
GAME_FUNC(0x80438B60, 0x5C, screen_backdrop_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMotions);
}

// screen_backdrop_run_step(backdrop): the step routine, then the pose it reached.
GAME_FUNC(0x80438BBC, 0x5C, screen_backdrop_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

GAME_FUNC(0x80438C18, 0x64, screen_backdrop_prim_colour) {
    Frame f(rdram, ctx);
    colour(f, gbi::kSetPrimColor);
}

GAME_FUNC(0x80438C7C, 0x64, screen_backdrop_env_colour) {
    Frame f(rdram, ctx);
    colour(f, gbi::kSetEnvColor);
}

// screen_backdrop_fade_in_layers(backdrop): each layer's level fades in by its step, up to
// its ceiling.
GAME_FUNC(0x80438E24, 0x9C, screen_backdrop_fade_in_layers) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    for (uint32_t i = 0; i < ScreenBackdropWork::kLayers; i++) {
        const float level = f.get(w, ScreenBackdropWork::layer_level[i]),
                    ceiling = ScreenBackdropWork::kLayerCeiling[i];
        if (level >= ceiling) continue;
        f.set(w, ScreenBackdropWork::layer_level[i], std::fmin(level + ScreenBackdropWork::kLayerStep[i], ceiling));
    }
}

// screen_backdrop_count_frames(backdrop): the frame counter, 0..49.
GAME_FUNC(0x80438EC0, 0x24, screen_backdrop_count_frames) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const int32_t next = f.get(w, ScreenBackdropWork::counter) + 1;
    f.set(w, ScreenBackdropWork::counter, next == ScreenBackdropWork::kCounterPeriod ? 0 : next);
}

// screen_backdrop_draw(list cursor record, backdrop): the back list, then the
// particle list last completed.
GAME_FUNC(0x80439E24, 0x58, screen_backdrop_draw) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(1), GameObject::work);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0) + game::GfxBuffer::cursor.offset);
    l.call(overlay_base() + Data::kBackList);
    l.call(w + ScreenBackdropWork::kListBuffers +
           ScreenBackdropWork::kListBufferSize * static_cast<uint32_t>(f.get(w, ScreenBackdropWork::shown_list)));
    l.store();
}

// screen_backdrop_set_state(backdrop, mode, sub-state, descriptor): the routine of the
// table, the counter of the state cleared, the descriptor and the entry.
GAME_FUNC(0x8043A27C, 0x104, screen_backdrop_set_state) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::kind_word, 0);
    game::kinds::set_table_state<screen_backdrop_set_motion, screen_backdrop_start_entry>(
        f, overlay_base() + Data::kRoutines, Data::kRoutineRow);
}

// screen_backdrop_load_row_texture(cursor holder, backdrop, row): the texture of a group's row
// of the kind's images loaded and set as the render tile.
GAME_FUNC(0x80438CE0, 0x144, screen_backdrop_load_row_texture) {
    Frame f(rdram, ctx);
    const uint32_t images = f.get(f.get(f.arg_u32(1), GameObject::kind_desc), game::ObjKindDesc::images);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.pipe_sync();
    l.put(0xFD700000u, images + kRowBytes * f.arg_u32(2));
    l.put(0xF5700000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x073FF100u);
    l.pipe_sync();
    l.put(0xF5701000u, 0x00000000u);
    l.put(0xF2000000u, 0x0007C07Cu);
    l.store();
}

// screen_backdrop_push_particle(particle, push, limit x, limit y; f32 as words): a push in
// a random direction, the speed kept within its limits.
GAME_FUNC(0x80438EE4, 0x108, screen_backdrop_push_particle) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const float push = f.arg_word_f(1), limit_x = f.arg_word_f(2), limit_y = f.arg_word_f(3);
    const auto angle = static_cast<float>(random_below(f, 360));
    const float vx = f.get(p, ScreenParticle::speed_x) + f.call_f<angle_cosine>(angle) * push;
    const float vy = f.get(p, ScreenParticle::speed_y) + f.call_f<angle_sine>(angle) * push;
    f.set(p, ScreenParticle::speed_x, std::clamp(vx, -limit_x, limit_x));
    f.set(p, ScreenParticle::speed_y, std::clamp(vy, -limit_y, limit_y));
}

// screen_backdrop_drift_groups(backdrop): every particle drifts by the set of its group
// (the five sets taken round the eight groups).
GAME_FUNC(0x80438FEC, 0xA4, screen_backdrop_drift_groups) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        const uint32_t p = ScreenBackdropWork::particle(w, i);
        const uint32_t set = overlay_base() + Data::kDriftSets +
                             Data::kDriftSetSize * (f.get(p, ScreenParticle::group) % Data::kDriftSetCount);
        f.call<screen_backdrop_push_particle>(p, f.rd<uint32_t>(set), f.rd<uint32_t>(set + 4), f.rd<uint32_t>(set + 8));
    }
}

// screen_backdrop_follow_camera(backdrop): the field follows its share of the camera's motion.
GAME_FUNC(0x80439090, 0x188, screen_backdrop_follow_camera) {
    Frame f(rdram, ctx);
    follow_camera(f, false);
}

// screen_backdrop_follow_and_drift(backdrop): the same, each particle also at its drift speed.
GAME_FUNC(0x80439218, 0x1C4, screen_backdrop_follow_and_drift) {
    Frame f(rdram, ctx);
    follow_camera(f, true);
}

// screen_backdrop_fold_into_window(backdrop): particles past the window's edges come back on
// the other side.
GAME_FUNC(0x804393DC, 0xBC, screen_backdrop_fold_into_window) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0)), c = camera(f);
    const float left = f.get(c, CameraRecord::centre[0]) - kScreenLeft,
                top = f.get(c, CameraRecord::centre[1]) - kScreenTop;
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        const uint32_t p = ScreenBackdropWork::particle(w, i);
        f.set(p, ScreenParticle::x, left + fold(f.get(p, ScreenParticle::x) - left, kFarX, kSpanX));
        f.set(p, ScreenParticle::y, top + fold(f.get(p, ScreenParticle::y) - top, kFarY, kSpanY));
    }
}

// screen_backdrop_group_colours(cursor holder, group): the group's primitive colour and the
// shared environment colour.
GAME_FUNC(0x80439498, 0x138, screen_backdrop_group_colours) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const auto colour = [&](uint32_t at) {
        return std::tuple(f.rd<uint8_t>(at), f.rd<uint8_t>(at + 1), f.rd<uint8_t>(at + 2), f.rd<uint8_t>(at + 3));
    };
    const auto [r, g, b, a] = colour(overlay_base() + Data::kGroupColours + 4 * f.arg_u32(1));
    f.call<screen_backdrop_prim_colour>(holder, r, g, b, a);
    const auto [er, eg, eb, ea] = colour(overlay_base() + Data::kEnvColour);
    f.call<screen_backdrop_env_colour>(holder, er, eg, eb, ea);
}

// screen_backdrop_particle_rectangle(cursor holder, particle): its texture rectangle, clipped to
// the screen, mirrored as its rotation says; nothing for a particle off
// screen.
GAME_FUNC(0x804395D0, 0x5DC, screen_backdrop_particle_rectangle) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(1), c = camera(f);
    const float sx = f.get(p, ScreenParticle::x) - (f.get(c, CameraRecord::centre[0]) - kScreenLeft) - kHalfTile;
    const float sy = f.get(p, ScreenParticle::y) - (f.get(c, CameraRecord::centre[1]) - kScreenTop) - kHalfTile;
    const auto ulx = static_cast<int32_t>(sx * 4.0f), uly = static_cast<int32_t>(sy * 4.0f);
    const int32_t x0 = std::max(ulx, 0), x1 = std::min(ulx + kTile4, kScreenRight4);
    const int32_t y0 = std::max(uly, 0), y1 = std::min(uly + kTile4, kScreenBottom4);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t flip = flip_code(f.get(p, ScreenParticle::rotation));
    // Texels in 10.5 from the clipped edge; a mirrored axis starts at the
    // tile's far texel and steps back.
    const auto start = [](int32_t skipped4, bool mirrored) {
        const int32_t texel = skipped4 * 8;
        return static_cast<uint32_t>(mirrored ? 31 * 32 - texel : texel);
    };
    const auto step = [](bool mirrored) { return mirrored ? 0xFC00u : 0x0400u; };
    const bool ms = (flip & 1) != 0, mt = (flip & 2) != 0;
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.tex_rect(static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1),
               static_cast<uint32_t>(y1), 0, start(x0 - ulx, ms), start(y0 - uly, mt), step(ms), step(mt));
    l.store();
}

// screen_backdrop_build_list(backdrop): the hidden list built, group by group, and then
// shown.
GAME_FUNC(0x80439BAC, 0x154, screen_backdrop_build_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t hidden = 1 - f.get(w, ScreenBackdropWork::shown_list);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, ScreenBackdropWork::list_buffer(w, static_cast<uint32_t>(hidden)));
    for (uint32_t g = 0; g < ScreenBackdropWork::kGroups; g++) {
        f.call<screen_backdrop_group_colours>(holder, g);
        f.call<screen_backdrop_load_row_texture>(holder, o, g);
        for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
            const uint32_t p = ScreenBackdropWork::particle(w, i);
            if (f.get(p, ScreenParticle::group) == g) f.call<screen_backdrop_particle_rectangle>(holder, p);
        }
    }
    f.call<screen_backdrop_end_list>(holder);
    f.set(w, ScreenBackdropWork::shown_list, hidden);
}

// screen_backdrop_state_move(backdrop): the moving field, until the boost timer runs.
GAME_FUNC(0x80439D00, 0x60, screen_backdrop_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<screen_backdrop_follow_camera>(o);
    fold_draw_and_step(f, o);
    if (f.get(game::GameGlobals::kAddress, game::GameGlobals::boost_timer) != 0)
        f.call<screen_backdrop_set_state>(o, Data::kMode, Data::kFieldDrifting, 0);
}

// screen_backdrop_state_shake(backdrop): the moving field while the camera shakes.
GAME_FUNC(0x80439D60, 0x6C, screen_backdrop_state_shake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t shaking = f.get(camera(f), CameraRecord::shake_left);
    f.call<screen_backdrop_follow_camera>(o);
    fold_draw_and_step(f, o);
    if (shaking == 0) f.call<screen_backdrop_set_state>(o, Data::kMode, Data::kFieldDrifting, 0);
}

// screen_backdrop_state_drift(backdrop): the drifting field, its layers fading in.
GAME_FUNC(0x80439DCC, 0x58, screen_backdrop_state_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<screen_backdrop_count_frames>(o);
    f.call<screen_backdrop_fade_in_layers>(o);
    f.call<screen_backdrop_drift_groups>(o);
    f.call<screen_backdrop_follow_and_drift>(o);
    fold_draw_and_step(f, o);
}

// screen_backdrop_end_list(cursor holder): the end of a list.
GAME_FUNC(0x80439E7C, 0x30, screen_backdrop_end_list) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.end_list();
    l.store();
}

// screen_backdrop_set_up_lists(backdrop): both lists empty, the second shown, and the
// display callback that links it.
GAME_FUNC(0x80439EAC, 0x5C, screen_backdrop_set_up_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    for (uint32_t i = 0; i < 2; i++) {
        f.wr<uint32_t>(holder, ScreenBackdropWork::list_buffer(w, i));
        f.call<screen_backdrop_end_list>(holder);
    }
    f.set(w, ScreenBackdropWork::shown_list, 1);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, game::address_of<screen_backdrop_draw>());
}

// screen_backdrop_scatter(backdrop): the particles scattered over the window about
// the backdrop, each in a random group, still; the layers dark.
GAME_FUNC(0x80439F08, 0x290, screen_backdrop_scatter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float ox = f.get(o, GameObject::local_pos[0]), oy = f.get(o, GameObject::local_pos[1]);
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        const uint32_t p = ScreenBackdropWork::particle(w, i);
        const float x = fold(static_cast<float>(random_below(f, static_cast<int32_t>(kSpanX))), kFarX, kSpanX);
        const float y = fold(static_cast<float>(random_below(f, static_cast<int32_t>(kSpanY))), kFarY, kSpanY);
        f.set(p, ScreenParticle::x, x - kScreenLeft + ox);
        f.set(p, ScreenParticle::y, y - kScreenTop + oy);
        f.set(p, ScreenParticle::speed_x, 0.0f);
        f.set(p, ScreenParticle::speed_y, 0.0f);
        f.set(p, ScreenParticle::group,
              static_cast<uint8_t>(f.call<random_next>() & (ScreenBackdropWork::kGroups - 1)));
        f.set(p, ScreenParticle::rotation, uint16_t{0});
    }
    for (uint32_t i = 0; i < ScreenBackdropWork::runs.count; i++) ScreenBackdropWork::runs.set(f.rdram, w, i, 0.0f);
    for (uint32_t i = 0; i < ScreenBackdropWork::kLayers; i++) f.set(w, ScreenBackdropWork::layer_level[i], 0.0f);
    f.set(w, ScreenBackdropWork::counter, 0);
    f.set(w, ScreenBackdropWork::phase, 2);
    for (uint32_t i = 0; i < ScreenBackdropWork::kEntries; i++) {
        ScreenBackdropWork::entry_key.set(f.rdram, w, i, int16_t{-1});
        ScreenBackdropWork::entry_in_use.set(f.rdram, w, i,
                                             static_cast<uint8_t>(i < ScreenBackdropWork::kEntriesInUse ? 1 : 0));
    }
}

// screen_backdrop_work_alloc(backdrop): its work, laid out; 0 in the work word when none
// could be had.
GAME_FUNC(0x8043A198, 0x40, screen_backdrop_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, ScreenBackdropWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return;
    f.call<screen_backdrop_scatter>(o);
    f.call<screen_backdrop_set_up_lists>(o);
}

// screen_backdrop_init(backdrop): init at the camera's centre; without its work
// the backdrop is destroyed.
GAME_FUNC(0x8043A1D8, 0xA4, screen_backdrop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = camera(f);
    f.set(o, GameObject::local_pos[0], f.get(c, CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(c, CameraRecord::centre[1]));
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(Data::kKind)));
    f.call<screen_backdrop_work_alloc>(o);
    if (work_of(f, o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kDisplayItem);
    f.set(o, GameObject::kind_word, 0);
    f.call<screen_backdrop_set_state>(o, Data::kMode, Data::kFieldMoving, 0);
    f.set(game::ObjectRun::change_flag, 1);
}
