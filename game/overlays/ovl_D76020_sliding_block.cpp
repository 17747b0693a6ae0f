// A block of eight kinds, one per direction 45 degrees apart, in one of the
// four colour states of the main segment's toggle. At rest it slides back
// and forth along its direction, pausing at each end; on screen while the
// camera's trigger is up it is launched the other way, bounces once, turns
// upright, lands and, after a pause, runs away from the player. Waiting or
// running, the colour toggle may turn it, which makes it hop.
#define GAME_SECTION_ROM 0xD76020u
#define GAME_SECTION_RAM 0x8064DCD0u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/sliding_block.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::work_of;
using Data = game::SlidingBlockOverlay;
using Work = game::SlidingBlockWork;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

constexpr float kSlideEnd = 16.0f, kSlideSpeed = 2.0f;
constexpr int32_t kSlidePause = 120, kLandingPause = 40;
constexpr float kLaunchSpeed = -2.0f, kFallSpeed = 4.0f, kBounce = -0.5f;
constexpr float kTurnStep = 10.0f, kRunSpeed = 2.0f, kHopSpeed = -3.0f;
constexpr uint32_t kRestDelay = 3;
constexpr uint32_t kCycleLength = 8;
constexpr uint32_t kContactProbe = 1;

uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }

void go_to(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<sliding_block_set_mode>(o, uint32_t{Data::kMode}, uint32_t{sub});
}

void sound_at(const Frame& f, uint32_t o, uint32_t id) {
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Contact under it: the push-out of its probe 1 (a kind without that probe
// never touches down).
bool touching(const Frame& f, uint32_t o) {
    const uint32_t h = header_of(f, o);
    if (f.get(h, ProbeHeader::count) <= kContactProbe) return false;
    return f.get(f.get(h, ProbeHeader::entries) + ProbeEntry::kSize * kContactProbe, ProbeEntry::valid) != 0;
}

void step_speeds(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// A pause of the work timer: true once it has run out.
bool paused(const Frame& f, uint32_t w) {
    const int32_t left = f.get(w, Work::timer);
    if (left == 0) return false;
    f.set(w, Work::timer, left - 1);
    return true;
}

// A slide step that moves the offset by the speed towards `end`, where it
// holds for the pause and the next step follows.
void slide_to(const Frame& f, float end, int32_t next) {
    const uint32_t w = f.arg_u32(0);
    const float offset = f.get(w, Work::offset) + f.get(w, Work::speed);
    if (end > 0.0f ? offset < end : offset > end) {
        f.set(w, Work::offset, offset);
        return;
    }
    f.set(w, Work::offset, end);
    f.set(w, Work::timer, kSlidePause);
    f.set(w, Work::step, next);
}

void start_slide(const Frame& f, float target) {
    const uint32_t w = f.arg_u32(0);
    f.set(w, Work::speed, 0.0f);
    f.set(w, Work::target, target);
    f.set(w, Work::step, f.get(w, Work::step) + 1);
}

}  // namespace

// Entry: one set-up for every kind.
GAME_FUNC(0x8064DCD0, 0x10, sliding_block_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<sliding_block_set_up>());
}

// Set-up: the colour state placed in bits 4-5 of its x, then the kind's
// direction. A code outside the eight would be left without a state routine,
// which ends the program on its first frame: it goes instead.
GAME_FUNC(0x8064DCE0, 0x1DC, sliding_block_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = game::kinds::orientation_of_x(f, o);
    f.set(o, GameObject::variant, game::kinds::orientation_toggle_state(v));
    game::kinds::set_orientation(f, o, v, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind < Data::kFirstKind || kind > Data::kLastKind) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<sliding_block_angle_set_up>(o, std::bit_cast<uint32_t>(45.0f * static_cast<float>(kind - Data::kFirstKind)));
}

// sliding_block_leave_lists_unlaunched: untouchable until its first launch.
GAME_FUNC(0x8064DEBC, 0x40, sliding_block_leave_lists_unlaunched) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), Work::launches) != 0) return;
    f.call<object_leave_contact_lists>(o);
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{0});
}

// sliding_block_angle_set_up(object, angle): its work (or it goes), a random
// facing, at rest where it was placed.
GAME_FUNC(0x8064DEFC, 0x94, sliding_block_angle_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float angle = f.arg_word_f(1);
    if (f.call<sliding_block_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::local_rot[2], angle);
    f.set(o, GameObject::pose, static_cast<int32_t>(U32(f.call<random_next>()) & 1));
    f.call<sliding_block_clear_work>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    go_to(f, o, Data::kRest);
    f.call<sliding_block_leave_lists_unlaunched>(o);
}

// sliding_block_make_work: r2 = 1 with its work record, 0 without memory.
GAME_FUNC(0x8064DF90, 0x38, sliding_block_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(game::kinds::make_work(f, o, Work::kSize) != 0 ? 1 : 0);
}

// sliding_block_clear_work: zeroed, its slide based where it was placed.
GAME_FUNC(0x8064DFC8, 0x4C, sliding_block_clear_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    for (uint32_t i = 0; i < 2; i++) f.set(w, Work::base[i], f.get(o, GameObject::local_pos[i]));
}

// sliding_block_colour_toggle: turned by the toggle, it stops and hops; r2 = 1
// when it was turned.
GAME_FUNC(0x8064E014, 0x68, sliding_block_colour_toggle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rotating_block_turn>(o) == 0) return f.ret(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], kHopSpeed);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kToggleStepY));
    go_to(f, o, Data::kTurn);
    f.ret(1);
}

// The slide steps (work): out, a pause, back, a pause.
GAME_FUNC(0x8064E07C, 0x24, sliding_block_step_start_out) { start_slide(Frame(rdram, ctx), kSlideSpeed); }
GAME_FUNC(0x8064E0A0, 0x58, sliding_block_step_slide_out) { slide_to(Frame(rdram, ctx), kSlideEnd, 3); }
GAME_FUNC(0x8064E0F8, 0x24, sliding_block_step_start_back) { start_slide(Frame(rdram, ctx), -kSlideSpeed); }
GAME_FUNC(0x8064E11C, 0x50, sliding_block_step_slide_back) { slide_to(Frame(rdram, ctx), 0.0f, 0); }
// sliding_block_step_wait: the pause, then the next step.
GAME_FUNC(0x8064E16C, 0x28, sliding_block_step_wait) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (!paused(f, w)) f.set(w, Work::step, f.get(w, Work::step) + 1);
}

// sliding_block_cycle_display(object, delay): each frame of the cycle shown
// for delay + 1 frames.
GAME_FUNC(0x8064E194, 0x54, sliding_block_cycle_display) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), delay = f.arg_u32(1);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left != 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return;
    }
    f.set(o, GameObject::kind_word, static_cast<int32_t>(delay));
    const uint32_t w = work_of(f, o);
    const uint32_t index = (U32(f.get(w, Work::cycle)) + 1) % kCycleLength;
    f.set(w, Work::cycle, static_cast<int32_t>(index));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + Data::kCycleFrames + 2 * index));
}

// sliding_block_place_on_slide(object, work): its offset along its angle.
GAME_FUNC(0x8064E1E8, 0x70, sliding_block_place_on_slide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float angle = f.get(o, GameObject::local_rot[2]), offset = f.get(w, Work::offset);
    f.set(o, GameObject::local_pos[0], f.get(w, Work::base[0]) + offset * f.call_f<angle_sine>(angle));
    f.set(o, GameObject::local_pos[1], f.get(w, Work::base[1]) + offset * f.call_f<angle_cosine>(angle));
}

// At rest: launched when on screen as the trigger comes; else sliding.
GAME_FUNC(0x8064E258, 0x110, sliding_block_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t camera = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
    if (f.call<object_on_screen_by_size>(o) != 0 && f.get(camera, game::CameraRecord::shake_left) != 0) {
        f.call<sliding_block_launch>(o);
        return;
    }
    f.call<sliding_block_place_on_slide>(o, w);
    const float speed = f.get(w, Work::speed), target = f.get(w, Work::target);
    if (speed < target)
        f.set(w, Work::speed, std::fmin(speed + overlay_f32(f, Data::kSlideRise), target));
    else if (speed > target)
        f.set(w, Work::speed, std::fmax(speed - overlay_f32(f, Data::kSlideFall), target));
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kSlideSteps + 4 * U32(f.get(w, Work::step))), w);
    f.call<sliding_block_cycle_display>(o, kRestDelay);
}

// sliding_block_launch: touchable, thrown back against its angle, falling.
GAME_FUNC(0x8064E368, 0xE8, sliding_block_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::local_pos[2], overlay_f32(f, Data::kLaunchZ));
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
    f.set(w, Work::launches, f.get(w, Work::launches) + 1);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    const float angle = f.get(o, GameObject::local_rot[2]);
    f.set(o, GameObject::velocity[0], kLaunchSpeed * f.call_f<angle_sine>(angle));
    f.set(o, GameObject::velocity[1], kLaunchSpeed * f.call_f<angle_cosine>(angle));
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], kFallSpeed);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kLaunchStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kLaunchStepY));
    go_to(f, o, Data::kFly);
    sound_at(f, o, Data::kLaunchSound);
}

// Flying: the first touch-down bounces it.
GAME_FUNC(0x8064E450, 0x88, sliding_block_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_speeds(f, o);
    if (!touching(f, o)) return;
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * kBounce);
    go_to(f, o, Data::kTurn);
}

// Turning upright the short way round; landed once down and upright.
GAME_FUNC(0x8064E4D8, 0x110, sliding_block_state_turn_upright) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_speeds(f, o);
    float angle = f.get(o, GameObject::local_rot[2]);
    if (angle > 180.0f) {
        angle += kTurnStep;
        if (angle >= 360.0f) angle = 0.0f;
    } else {
        angle -= kTurnStep;
        if (angle < 0.0f) angle = 0.0f;
    }
    f.set(o, GameObject::local_rot[2], angle);
    if (!touching(f, o) || angle != 0.0f) return;
    f.set(work_of(f, o), Work::timer, kLandingPause);
    go_to(f, o, Data::kLanded);
}

// Landed: a pause, then away from the player (either way at random
// without one).
GAME_FUNC(0x8064E5E8, 0x124, sliding_block_state_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_speeds(f, o);
    if (f.call<sliding_block_colour_toggle>(o) != 0) return;
    if (paused(f, work_of(f, o))) return;
    const uint32_t p = game::player(f);
    const bool left = p != 0 ? f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0])
                             : (U32(f.call<random_next>()) & 1) != 0;
    f.set(o, GameObject::pose, left ? 0 : 1);
    f.set(o, GameObject::target_velocity[0], left ? -kRunSpeed : kRunSpeed);
    go_to(f, o, Data::kRun);
    sound_at(f, o, Data::kRunSound);
}

// Running: its display cycling with its speed, its sound every frame. A
// speed beyond the table (pushed by another object) takes its last delay.
GAME_FUNC(0x8064E70C, 0xB4, sliding_block_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_speeds(f, o);
    if (f.call<sliding_block_colour_toggle>(o) != 0) return;
    if (paused(f, work_of(f, o))) return;
    const float pace = std::fabs(std::trunc(2.0f * f.get(o, GameObject::velocity[0])));
    const uint32_t index =
        pace < static_cast<float>(Data::kRunDelayCount - 1) ? static_cast<uint32_t>(pace) : Data::kRunDelayCount - 1;
    f.call<sliding_block_cycle_display>(o, f.rd<uint32_t>(overlay_base() + Data::kRunDelays + 4 * index));
    sound_at(f, o, Data::kRunSound);
}

// sliding_block_set_mode(object, mode, sub-state): the state routine of its
// table.
GAME_FUNC(0x8064E7C0, 0x30, sliding_block_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
}
