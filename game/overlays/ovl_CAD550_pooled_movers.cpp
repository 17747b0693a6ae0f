// Movers that carry the player: lines of three sizes that wait to be
// ridden, move to and fro, fall, pulse or rise, trampolines that launch the
// player, and platforms hidden until the stage's switch or the player's
// approach shows them. Eight of the kinds are made by the emitters through
// the pooled-kind service, from eight pools of this overlay; a receiver
// that catches one shrinks it away.
#define GAME_SECTION_ROM 0xCAD550u
#define GAME_SECTION_RAM 0x805675B0u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/object_pool.h"
#include "game/records/particle_request.h"
#include "game/records/pooled_movers.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::ColourParticleRequest;
using game::GameGlobals;
using game::GameObject;
using game::MoverWork;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjWork;
using game::ParticleRequest;
using game::PoolSpawnRecord;
using game::ProbeHeader;
using D = game::PooledMoverOverlay;
using W = MoverWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kPooledKinds[8] = {0x4159, 0x4165, 0x4171, 0x415A, 0x4166, 0x4172, 0x417C, 0x417D};

// The pool of a pooled kind; any other code takes pool 0.
uint32_t pool_index(uint16_t kind) {
    for (uint32_t i = 0; i < 8; i++)
        if (kPooledKinds[i] == kind) return i;
    return 0;
}
bool pooled(uint16_t kind) { return pool_index(kind) != 0 || kind == kPooledKinds[0]; }

uint32_t work(const Frame& f, uint32_t o) { return game::work_of(f, o); }
float scale(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_scale[0]); }
void set_scale(const Frame& f, uint32_t o, float s) { f.set(o, GameObject::local_scale[0], s); }
float size(const Frame& f, uint32_t o) { return f.get(work(f, o), W::size); }
bool switch_on(const Frame& f) { return f.get(G, GameGlobals::timed_countdown) != 0; }
void set_mode(const Frame& f, uint32_t o, uint8_t mode) { f.call<mover_set_mode>(o, mode); }
void step_axis(const Frame& f, uint32_t o, uint32_t axis) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), axis);
}
void run_step(const Frame& f, uint32_t o) { f.call<mover_run_step>(o); }
void size_update(const Frame& f, uint32_t o) { f.call<mover_size_update>(o); }
void ride_step(const Frame& f, uint32_t o) { f.call<mover_ride_step>(o); }
bool caught(const Frame& f, uint32_t o) { return f.get(work(f, o), W::caught) == 1; }
int32_t slot_count(const Frame& f) {
    return f.get(G, GameGlobals::slot_counters[static_cast<uint32_t>(f.get(G, GameGlobals::current_slot))]);
}
uint32_t contact_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact); }

// Speed, target and step of an axis.
void set_motion(const Frame& f, uint32_t o, uint32_t axis, float speed, float target, float step) {
    f.set(o, GameObject::velocity[axis], speed);
    f.set(o, GameObject::target_velocity[axis], target);
    f.set(o, GameObject::velocity_step[axis], step);
}

// Sound 593 at level 8, panned at the object or not.
void appear_sound(const Frame& f, uint32_t o, bool panned) {
    if (panned) f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y));
    f.call<sound_request_effect>(D::kAppearSound, f.call<sound_args_level_set>(D::kAppearLevel));
}

// Shown again: drawn, in its category lists, with a puff.
void show(const Frame& f, uint32_t o) {
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<object_category_lists_register>(o);
    f.call<mover_puff>(o);
}

// Hidden and untouchable, as the hidden kinds start.
void hide(const Frame& f, uint32_t o) {
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<object_category_lists_unregister>(o);
}

// The size value of a line's kind: the first of the three sizes 1.5, the
// second the line's value, the third 1.0.
float line_scale(const Frame& f, uint32_t line, uint32_t size_index) {
    if (size_index == 0) return D::kLargeScale;
    if (size_index == 1) return overlay_f32(f, D::kMiddleScales + 4 * line);
    return 1.0f;
}

// The shared part of a waiting platform's ride start: r = the axis.
void start_ride(const Frame& f, uint32_t o, uint32_t axis, uint32_t step, float target, uint8_t mode) {
    const uint32_t w = work(f, o);
    set_motion(f, o, axis, 0.0f, target, overlay_f32(f, step));
    f.set(w, W::countdown, D::kFallCountdown);
    step_axis(f, o, axis);
    set_mode(f, o, mode);
}

bool ridden(const Frame& f, uint32_t o) {
    const uint32_t p = game::player(f);
    return p != 0 && f.get(p, GameObject::parent) == o;
}

// A mover along an axis: turned at the range limit unless it counts to a
// fall; falls when its countdown runs out unless the switch hid it.
void move_along(const Frame& f, uint32_t o, uint32_t axis) {
    const uint32_t w = work(f, o);
    if (f.get(w, W::countdown) == 0) {
        const float distance = std::fabs(f.get(o, GameObject::local_pos[axis]) - f.get(w, W::start[axis]));
        if (distance > D::kRange) {
            if (f.get(w, W::turned) == 0) {
                f.set(o, GameObject::target_velocity[axis], -f.get(o, GameObject::target_velocity[axis]));
                f.set(w, W::turned, 1);
            }
        } else {
            f.set(w, W::turned, 0);
        }
    }
    ride_step(f, o);
    step_axis(f, o, axis);
    run_step(f, o);
    if (f.call<mover_switch_off_test>(o) == 0) {
        int32_t left = f.get(w, W::countdown);
        if (left > 1) f.set(w, W::countdown, --left);
        if (left == 1) {
            set_motion(f, o, 1, 0.0f, -2.0f, overlay_f32(f, D::kFallStep));
            set_mode(f, o, D::kModeFall);
        }
    }
    size_update(f, o);
}

// The part of a hidden platform's init shared by both axes.
void init_hidden(const Frame& f, uint32_t o, uint32_t axis) {
    set_scale(f, o, D::kLargeScale);
    f.call<mover_common_init>(o);
    const uint32_t w = work(f, o);
    if (w == 0) return;
    hide(f, o);
    f.set(o, GameObject::offscreen_routine, 0u);
    set_motion(f, o, axis, 0.0f, 0.0f, 0.0f);
    f.set(w, W::start[axis], f.get(o, GameObject::local_pos[axis]));
    f.set(w, W::size, D::kLargeScale);
    f.set(w, W::cap_size, D::kLargeScale);
    set_scale(f, o, 0.0f);
    set_mode(f, o, D::kModeHiddenWait);
}

// Bits for the player's next hand-over.
void or_contact(const Frame& f, uint32_t p, uint32_t bits) {
    const uint32_t pw = game::work_of(f, p);
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | bits);
}

// A line's init: the size value by the kind's place in the line, the
// common init, then `settings` and the start mode. Lines 0-8 keep the size
// in work and grow from nothing.
template <class Settings>
void line_init(const Frame& f, uint8_t mode, Settings&& settings) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = f.get(o, GameObject::kind_code) - D::kFirstLineKind;
    const uint32_t line = n % D::kLines;
    const float value = line_scale(f, line, n / D::kLines);
    set_scale(f, o, value);
    f.call<mover_common_init>(o);
    const uint32_t w = work(f, o);
    if (w == 0) return;
    f.set(w, W::size, value);
    f.set(w, W::cap_size, value);
    settings(o, w);
    if (line < D::kSizedLines) set_scale(f, o, 0.0f);
    set_mode(f, o, mode);
}

}  // namespace

// Entry: the pool of a pooled kind set up (again at every entry for it);
// every kind's init.
GAME_FUNC(0x805675B0, 0xBC, mover_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (pooled(kind)) f.call<mover_pool_set_up>(pool_index(kind));
    f.ret(game::address_of<mover_init>());
}

// Init by kind: the three kinds of a line share their line's init; codes of
// no line are left as they are.
GAME_FUNC(0x8056766C, 0x188, mover_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind >= D::kFirstLineKind && kind < D::kFirstLineKind + D::kLineKinds) {
        switch ((kind - D::kFirstLineKind) % D::kLines) {
            case D::kRightLine:
                f.call<mover_init_right>(o);
                break;
            case D::kLeftLine:
                f.call<mover_init_left>(o);
                break;
            case D::kUpLine:
                f.call<mover_init_up>(o);
                break;
            case D::kDownLine:
                f.call<mover_init_down>(o);
                break;
            case D::kWaitXOnLine:
                f.call<mover_init_wait_x_on>(o);
                break;
            case D::kWaitXLine:
                f.call<mover_init_wait_x>(o);
                break;
            case D::kWaitYOnLine:
                f.call<mover_init_wait_y_on>(o);
                break;
            case D::kWaitYLine:
                f.call<mover_init_wait_y>(o);
                break;
            case D::kRestLine:
                f.call<mover_init_rest>(o);
                break;
            case D::kRisingLine:
                f.call<mover_init_rising>(o);
                break;
            case D::kSinkingLine:
                f.call<mover_init_sinking>(o);
                break;
            default:
                f.call<mover_init_still>(o);
                break;
        }
        return;
    }
    switch (kind) {
        case D::kTrampolineUp:
            f.call<mover_init_trampoline_up>(o);
            break;
        case D::kTrampolineDown:
            f.call<mover_init_trampoline_down>(o);
            break;
        case D::kHiddenY:
            f.call<mover_init_hidden_y>(o);
            break;
        case D::kHiddenX:
            f.call<mover_init_hidden_x>(o);
            break;
        case D::kHiddenNear:
            f.call<mover_init_hidden_near>(o);
            break;
        default:
            break;
    }
}

// Frame sequence: the step routine, when there is one, and its pose.
GAME_FUNC(0x805677F4, 0x54, mover_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Contact routine of the trampolines (trampoline, other, offset, half
// size): the player is pushed out of the sides it runs into, bounced off
// the top and bottom it hits fast, and launched when it stands on or
// hangs from it.
GAME_FUNC(0x80567848, 0x264, mover_trampoline_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(p, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const float ox = f.rd<float>(offset), oy = f.rd<float>(offset + 4);
    const float hx = f.rd<float>(half), hy = f.rd<float>(half + 4);
    const uint32_t side = U32(f.call<box_nearest_side>(offset, half));
    const float vx = f.get(p, GameObject::velocity[0]), vy = f.get(p, GameObject::velocity[1]);
    const bool launched = f.get(p, GameObject::mode) == D::kPlayerLaunchedMode;
    switch (side) {
        case 1:
            if (vx > overlay_f32(f, D::kRightPushSpeed))
                f.set(p, GameObject::local_pos[0], f.get(p, GameObject::local_pos[0]) - (hx - ox - 1.0f));
            or_contact(f, p, D::kRightSideBits);
            break;
        case 2:
            if (vx < overlay_f32(f, D::kLeftPushSpeed))
                f.set(p, GameObject::local_pos[0], f.get(p, GameObject::local_pos[0]) + (ox + hx - 1.0f));
            or_contact(f, p, D::kLeftSideBits);
            break;
        case 3:
            if (launched) break;
            if ((contact_of(f, p) & D::kCeilingContact) != 0) {
                f.set(work(f, o), W::launch, 1);
            } else if (vy > overlay_f32(f, D::kAboveBounceSpeed)) {
                f.set(p, GameObject::local_pos[1], f.get(p, GameObject::local_pos[1]) - (hy - oy - 1.0f));
                f.set(p, GameObject::velocity[1], overlay_f32(f, D::kAboveBounceFactor) * vy);
                or_contact(f, p, static_cast<uint32_t>(D::kBelowBits) << 16);
            }
            break;
        case 4:
            if (launched) break;
            if ((contact_of(f, p) & D::kFloorContact) != 0) {
                f.set(work(f, o), W::launch, 1);
            } else if (vy < overlay_f32(f, D::kBelowBounceSpeed)) {
                f.set(p, GameObject::local_pos[1], f.get(p, GameObject::local_pos[1]) + (oy + hy + 1.0f));
                f.set(p, GameObject::velocity[1], overlay_f32(f, D::kBelowBounceFactor) * vy);
                or_contact(f, p, static_cast<uint32_t>(D::kAboveBits) << 16);
            }
            break;
        default:
            break;
    }
}

// The trampolines' contact routine into their probe header.
GAME_FUNC(0x80567AAC, 0x18, mover_contact_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          game::address_of<mover_trampoline_contact>());
}

// Puff of the stage's effect service at the object, as wide as it is.
GAME_FUNC(0x80567AC4, 0x90, mover_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0), m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, 0);
    f.set(m, ParticleRequest::position[0], f.get(o, GameObject::world_pos[0]));
    f.set(m, ParticleRequest::position[1], f.get(o, GameObject::world_pos[1]));
    f.set(m, ParticleRequest::position[2], f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kPuffDepth));
    f.set(m, ParticleRequest::scale[0], scale(f, o) * overlay_f32(f, D::kPuffScale));
    f.set(m, ParticleRequest::scale[1], 4.0f);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, ParticleRequest::speed[i], 0.0f);
        f.set(m, ParticleRequest::steps[i], 0.0f);
    }
    game::kinds::call_service(f, D::kEffectSlot, r);
}

// Hidden platforms: shown when the switch is on, moving off from their
// start.
GAME_FUNC(0x80567B54, 0xF8, mover_state_hidden_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!switch_on(f)) return;
    show(f, o);
    appear_sound(f, o, true);
    const uint32_t w = work(f, o);
    if (f.get(o, GameObject::kind_code) == D::kHiddenY) {
        set_motion(f, o, 1, 0.0f, -1.0f, overlay_f32(f, D::kAppearStepY));
        f.set(o, GameObject::local_pos[1], f.get(w, W::start[1]));
        set_mode(f, o, D::kModeMoveY);
    } else {
        set_motion(f, o, 0, 0.0f, -1.0f, overlay_f32(f, D::kAppearStepX));
        f.set(o, GameObject::local_pos[0], f.get(w, W::start[0]));
        set_mode(f, o, D::kModeMoveX);
    }
}

// Switch-off test: a hidden platform hides again, still, letting its
// riders go; r2 = 1 when it did.
GAME_FUNC(0x80567C4C, 0xB8, mover_switch_off_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (switch_on(f) || (kind != D::kHiddenY && kind != D::kHiddenX)) return f.ret(0);
    set_mode(f, o, D::kModeHiddenWait);
    if (ridden(f, o)) f.call<carrier_riders_detach>(o);
    hide(f, o);
    f.call<mover_puff>(o);
    for (uint32_t axis = 0; axis < 2; axis++) set_motion(f, o, axis, 0.0f, 0.0f, 0.0f);
    f.ret(1);
}

// The platform hidden until the player comes near in its special state.
GAME_FUNC(0x80567D04, 0xD0, mover_state_near_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0 || f.get(p, GameObject::mode) != D::kApproachMode ||
        f.get(p, GameObject::sub_state) != D::kApproachSubState)
        return;
    if (std::fabs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) >=
            overlay_f32(f, D::kAppearDistance) ||
        (contact_of(f, p) & D::kFloorContact) == 0)
        return;
    show(f, o);
    set_mode(f, o, D::kModeRest);
    f.set(o, GameObject::id_class_byte,
          static_cast<uint8_t>((f.get(o, GameObject::id_class_byte) & 3) | D::kShownClass << 2));
    appear_sound(f, o, false);
}

// Ride step: the player standing on something keeps the riders carried for
// 20 frames; after that they are set on the platform.
GAME_FUNC(0x80567DD4, 0x8C, mover_ride_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const uint32_t probes = f.get(o, GameObject::probe_set);
    int32_t left = f.get(probes, ObjProbeSet::attach_cooldown);
    if (left != 0) f.set(probes, ObjProbeSet::attach_cooldown, --left);
    const uint32_t player_probes = f.get(p, GameObject::probe_set);
    if ((f.get(player_probes, ObjProbeSet::contact) & D::kCeilingContact) != 0 &&
        f.get(player_probes, ObjProbeSet::carrier) != 0) {
        f.set(probes, ObjProbeSet::attach_cooldown, D::kRideFrames);
        f.call<carrier_riders_detach_keep_angle>(o);
    } else if (left == 0) {
        f.call<carrier_riders_place_note_angle>(o, zadove_float_to_bits(D::kRideOffset));
    }
}

// Size update: grows while the current slot counts more than 7, else back
// toward the size value; never below it, at most 1.5 (2.0 for the large
// size).
GAME_FUNC(0x80567E60, 0xCC, mover_size_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const float value = f.get(w, W::size);
    float s = scale(f, o);
    if (slot_count(f) > D::kBigSlotCount)
        s += overlay_f32(f, D::kGrowStep);
    else if (s > value)
        s -= overlay_f32(f, D::kShrinkStep);
    const float cap = f.get(w, W::cap_size) == D::kLargeScale ? D::kLargeCap : D::kLargeScale;
    set_scale(f, o, std::max(std::min(s, cap), value));
}

// Waiting platforms: off along their axis once the player rides them.
GAME_FUNC(0x80567F2C, 0xAC, mover_state_wait_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (ridden(f, o))
        start_ride(f, o, 0, D::kWaitStepX, f.get(work(f, o), W::direction) == 1 ? 1.0f : -1.0f, D::kModeMoveX);
    size_update(f, o);
}

GAME_FUNC(0x80567FD8, 0xAC, mover_state_wait_y) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (ridden(f, o))
        start_ride(f, o, 1, D::kWaitStepY, f.get(work(f, o), W::direction) == 1 ? -1.0f : 1.0f, D::kModeMoveY);
    size_update(f, o);
}

// Movers along x and along y.
GAME_FUNC(0x80568084, 0x12C, mover_state_move_x) {
    Frame f(rdram, ctx);
    move_along(f, f.arg_u32(0), 0);
}

GAME_FUNC(0x805681B0, 0x11C, mover_state_move_y) {
    Frame f(rdram, ctx);
    move_along(f, f.arg_u32(0), 1);
}

// Free mover: both axes ease to their targets.
GAME_FUNC(0x805682CC, 0x50, mover_state_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ride_step(f, o);
    step_axis(f, o, 0);
    step_axis(f, o, 1);
    run_step(f, o);
    size_update(f, o);
}

GAME_FUNC(0x8056831C, 0x30, mover_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ride_step(f, o);
    run_step(f, o);
    size_update(f, o);
}

// Pulse, growing: up to (1 + pulse) times the size value, carrying its
// riders only once it is half grown.
GAME_FUNC(0x8056834C, 0xDC, mover_state_pulse_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const float value = f.get(w, W::size);
    if (scale(f, o) < (1.0f + f.get(w, W::pulse)) * value)
        set_scale(f, o, scale(f, o) + overlay_f32(f, D::kPulseGrow));
    else
        set_mode(f, o, D::kModePulseShrink);
    if (scale(f, o) >= value * 0.5f) {
        ride_step(f, o);
        step_axis(f, o, 1);
    }
    if (caught(f, o)) set_mode(f, o, D::kModeVanish);
    run_step(f, o);
}

// Pulse, shrinking: down to (1 - pulse) times the size value.
GAME_FUNC(0x80568428, 0xBC, mover_state_pulse_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const float value = f.get(w, W::size);
    if (scale(f, o) > (1.0f - f.get(w, W::pulse)) * value)
        set_scale(f, o, scale(f, o) - value * overlay_f32(f, D::kPulseShrink));
    else
        set_mode(f, o, D::kModePulseGrow);
    ride_step(f, o);
    step_axis(f, o, 1);
    if (caught(f, o)) set_mode(f, o, D::kModeVanish);
    run_step(f, o);
}

// Rising or sinking pooled platform: its pulse counted out first, then it
// grows to its size value while it moves.
GAME_FUNC(0x805684E4, 0xD8, mover_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const float value = f.get(w, W::size);
    if (f.get(w, W::pulse) > 0.0f) {
        f.set(w, W::pulse, f.get(w, W::pulse) - overlay_f32(f, D::kRiseCountdown));
        set_mode(f, o, D::kModeRise);
    } else if (scale(f, o) < value) {
        set_scale(f, o, std::min(scale(f, o) + value * overlay_f32(f, D::kRiseGrow), value));
    }
    ride_step(f, o);
    step_axis(f, o, 1);
    if (caught(f, o)) set_mode(f, o, D::kModeVanish);
    size_update(f, o);
    run_step(f, o);
}

// Vanish: shrinks away (twice as fast for the large size while the slot
// counts more than 8), then lets its riders go and goes.
GAME_FUNC(0x805685BC, 0xAC, mover_state_vanish) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    run_step(f, o);
    const float value = size(f, o);
    if (scale(f, o) > overlay_f32(f, D::kVanishScale)) {
        const float fast = value == D::kLargeScale && slot_count(f) > D::kVanishFastSlotCount ? 2.0f : 1.0f;
        set_scale(f, o, scale(f, o) - overlay_f32(f, D::kVanishStep) * value * fast);
        return;
    }
    f.call<carrier_riders_detach_keep_angle>(o);
    f.call<object_release>(o);
}

// Trampolines: move with the player about; a launch hands the player to
// the squash state, a catch takes the trampoline away.
GAME_FUNC(0x80568668, 0x98, mover_state_trampoline) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    ride_step(f, o);
    step_axis(f, o, 1);
    run_step(f, o);
    if (f.get(w, W::launch) != 0) {
        f.call<shared_state_request_squash>(p);
        set_mode(f, o, D::kModeLaunched);
    }
    if (f.get(w, W::caught) != 0) {
        f.call<carrier_riders_detach_keep_angle>(o);
        f.call<object_release>(o);
    }
}

GAME_FUNC(0x80568700, 0x8, mover_state_idle) {}
GAME_FUNC_SAME(0x80568708, 0x8, mover_state_idle_again, mover_state_idle);

// Common init: 40 bytes of work (a pooled object keeps the one it had), or
// the object goes; shown, the default motion, the work's flags cleared.
GAME_FUNC(0x80568710, 0x94, mover_common_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (work(f, o) == 0) {
        const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
        f.set(o, GameObject::work, w);
        if (w == 0) return (void)f.call<object_destroy>(o);
    }
    const uint32_t w = work(f, o);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    for (auto field : {W::countdown, W::turned, W::direction, W::caught, W::launch}) f.set(w, field, 0);
}

// Line 0 and 1: eased off to the right or the left at once.
GAME_FUNC(0x805687A4, 0xE8, mover_init_right) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeMoveX, [&](uint32_t o, uint32_t) {
        set_motion(f, o, 0, 0.0f, 1.0f, overlay_f32(f, D::kLineStepX0));
        step_axis(f, o, 0);
    });
}

GAME_FUNC(0x8056888C, 0xE8, mover_init_left) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeMoveX, [&](uint32_t o, uint32_t) {
        set_motion(f, o, 0, 0.0f, -1.0f, overlay_f32(f, D::kLineStepX1));
        step_axis(f, o, 0);
    });
}

// The hidden platform along x.
GAME_FUNC(0x80568974, 0x78, mover_init_hidden_x) {
    Frame f(rdram, ctx);
    init_hidden(f, f.arg_u32(0), 0);
}

// Lines 2 and 3: up or down at once.
GAME_FUNC(0x805689EC, 0xE8, mover_init_up) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeMoveY, [&](uint32_t o, uint32_t) {
        set_motion(f, o, 1, 0.0f, -1.0f, overlay_f32(f, D::kLineStepY2));
        step_axis(f, o, 1);
    });
}

// The hidden platform along y.
GAME_FUNC(0x80568AD4, 0x78, mover_init_hidden_y) {
    Frame f(rdram, ctx);
    init_hidden(f, f.arg_u32(0), 1);
}

GAME_FUNC(0x80568B4C, 0xE8, mover_init_down) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeMoveY, [&](uint32_t o, uint32_t) {
        set_motion(f, o, 1, 0.0f, 1.0f, overlay_f32(f, D::kLineStepY3));
        step_axis(f, o, 1);
    });
}

// Lines 4-7: wait to be ridden, then off along x (4, 5) or y (6, 7); the
// first of each pair moves right or up.
GAME_FUNC(0x80568C34, 0xA4, mover_init_wait_x_on) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeWaitX, [&](uint32_t, uint32_t w) { f.set(w, W::direction, 1); });
}

GAME_FUNC(0x80568CD8, 0x9C, mover_init_wait_x) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeWaitX, [](uint32_t, uint32_t) {});
}

GAME_FUNC(0x80568D74, 0xA4, mover_init_wait_y_on) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeWaitY, [&](uint32_t, uint32_t w) { f.set(w, W::direction, 1); });
}

GAME_FUNC(0x80568E18, 0x9C, mover_init_wait_y) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeWaitY, [](uint32_t, uint32_t) {});
}

// Line 8: rests.
GAME_FUNC(0x80568EB4, 0x9C, mover_init_rest) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeRest, [](uint32_t, uint32_t) {});
}

// The platform hidden until the player comes near.
GAME_FUNC(0x80568F50, 0x70, mover_init_hidden_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_scale(f, o, D::kLargeScale);
    f.call<mover_common_init>(o);
    if (work(f, o) == 0) return;
    hide(f, o);
    set_mode(f, o, D::kModeNearWait);
}

// Lines 9 and 10, the emitted platforms: thrown up or down, easing to a
// drift, after a pulse of the overlay's length.
GAME_FUNC(0x80568FC0, 0xCC, mover_init_rising) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeRise, [&](uint32_t o, uint32_t w) {
        set_motion(f, o, 1, -2.0f, -1.0f, overlay_f32(f, D::kRisingStep));
        f.set(w, W::cap_size, overlay_f32(f, D::kRisingCap));
        f.set(w, W::pulse, overlay_f32(f, D::kRisePulse));
    });
}

GAME_FUNC(0x8056908C, 0xCC, mover_init_sinking) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeRise, [&](uint32_t o, uint32_t w) {
        set_motion(f, o, 1, 2.0f, 1.0f, overlay_f32(f, D::kSinkingStep));
        f.set(w, W::cap_size, overlay_f32(f, D::kSinkingCap));
        f.set(w, W::pulse, overlay_f32(f, D::kRisePulse));
    });
}

// Line 11: still.
GAME_FUNC(0x80569158, 0x9C, mover_init_still) {
    Frame f(rdram, ctx);
    line_init(f, D::kModeStill, [](uint32_t, uint32_t) {});
}

// Trampolines: up-moving with the overlay's speed, or down-moving and
// facing the other way.
GAME_FUNC(0x805691F4, 0x58, mover_init_trampoline_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mover_common_init>(o);
    if (work(f, o) == 0) return;
    f.call<mover_contact_install>(o);
    set_motion(f, o, 1, overlay_f32(f, D::kTrampolineSpeedY), -1.0f, overlay_f32(f, D::kTrampolineStepY));
    set_mode(f, o, D::kModeTrampoline);
}

GAME_FUNC(0x8056924C, 0x58, mover_init_trampoline_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mover_common_init>(o);
    if (work(f, o) == 0) return;
    f.call<mover_contact_install>(o);
    f.set(o, GameObject::pose, 1);
    f.set(o, GameObject::target_velocity[1], 1.0f);
    set_mode(f, o, D::kModeTrampoline);
}

// The kinds' one step entry started, with its pose.
GAME_FUNC(0x805692A4, 0x6C, mover_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(
        f, o,
        overlay_base() + D::kEntries +
            ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// Set the mode (object, mode): its routine, the entry started again.
GAME_FUNC(0x80569310, 0x3C, mover_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_mode_routine(f, o, f.arg_u32(1), overlay_base() + D::kStateTable);
    f.call<mover_start_entry>(o);
}

// Pooled-kind spawn service (request): one of the emitted kinds from its
// pool, its init run before the request's scale and motion go in (those
// are the request's, not the init's), then listed. Nothing while the
// current list is full, no number is free or the pool is used up. r2 = the
// object or 0.
GAME_FUNC(0x8056934C, 0x1A4, mover_spawn_service) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    if (game::kinds::current_list_full(f)) return f.ret(0);
    const uint16_t kind = f.get(r, PoolSpawnRecord::kind);
    const uint32_t index = pool_index(kind);
    const uint16_t numbered = index < 6 && pooled(kind) ? D::kSharedNumberKind : kind;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(numbered));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = U32(f.call<pool_object_create>(
        overlay_base() + D::kPools + D::kPoolSize * index,
        static_cast<uint32_t>(kind) << 16 | D::kIdLow | (instance & ObjId::kInstanceMask),
        f.rd<uint32_t>(PoolSpawnRecord::position.at(r, 0)), f.rd<uint32_t>(PoolSpawnRecord::position.at(r, 1)),
        f.rd<uint32_t>(PoolSpawnRecord::position.at(r, 2))));
    if (o == 0) return f.ret(0);
    f.call<mover_init>(o);
    // An init without work memory destroyed it; a code no init takes leaves
    // it as it is, and it is listed like the others so that its element
    // goes back to the pool when it is released.
    if (game::destroyed(f, o)) return f.ret(0);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::local_scale[i], f.get(r, PoolSpawnRecord::scale[i]));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::velocity[i], f.get(r, PoolSpawnRecord::speed[i]));
        f.set(o, GameObject::velocity_step[i], f.get(r, PoolSpawnRecord::steps[i]));
    }
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    f.call<object_pending_add>(o);
    f.ret(o);
}

// Pool set-up (pool index): the pool's eight elements, and the service
// unless slot 11 holds one.
GAME_FUNC(0x805694F0, 0x80, mover_pool_set_up) {
    Frame f(rdram, ctx);
    const uint32_t pool = overlay_base() + D::kPools + D::kPoolSize * f.arg_u32(0);
    f.call<pool_init>(pool, pool + game::ObjPool::kSize, D::kPoolElements);
    game::kinds::offer_service(f, D::kServiceSlot, game::address_of<mover_spawn_service>());
}
