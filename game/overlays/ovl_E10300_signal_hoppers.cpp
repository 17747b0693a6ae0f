// Pooled hoppers and their signal. The signal object keeps making hoppers
// beside the view through the overlay's spawner; hoppers hover about their
// home height, turn to the player and hop at it, and wrap round the view.
// Striking one starts the signal's two phases: the first freezes every
// hopper, the second makes them fierce.
#define GAME_SECTION_ROM 0xE10300u
#define GAME_SECTION_RAM 0x806FD460u

#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/signal_hopper.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = SignalHopperOverlay;
using W = SignalHopperWork;

GAME_OVERLAY_SECTION(SignalHopperOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

uint32_t facing(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::motion_index)); }

void enter(const Frame& f, uint32_t o, uint8_t set, uint32_t motion) {
    f.call<hopper_enter>(o, uint32_t{D::kMode}, uint32_t{set}, motion);
}

// The facing toward the player, or the current one without a player.
uint32_t toward_player(const Frame& f, uint32_t o) {
    const uint32_t p = player(f);
    if (p == 0) return facing(f, o);
    return f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]) ? 0u : 1u;
}

// What every hopper does each frame first: its x speed, its pose (true
// when it has run out) and its bob.
bool move(const Frame& f, uint32_t o) {
    f.call<hopper_speed_step>(GameObject::velocity.at(o), 0u);
    const bool ran_out = f.call<hopper_pose_step>(o) != 0;
    f.call<hopper_bob>(o);
    return ran_out;
}

void hop(const Frame& f, uint32_t o, uint8_t set) {
    enter(f, o, set, facing(f, o));
    f.call<hopper_hop>(o);
    f.call<hopper_sound>(o, uint32_t{D::kHopSound});
}

uint32_t signal_flag(const Frame& f, uint16_t bit) {
    const uint32_t signal = U32(f.call<hopper_signal_find>());
    if (signal == 0) return 0;
    return (f.get(work_of(f, signal), W::flags) & bit) != 0 ? 1u : 0u;
}

}  // namespace

// Entry: on the first call after a load, whichever kind it is for (the
// signal spawns with it too), the pool and the spawner in slot 38; r2 = the
// signal's init for its kind, the hopper's for any other.
GAME_FUNC(0x806FD460, 0x9C, hopper_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    const uint32_t ready = data(D::kPoolReady);
    if (f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(data(D::kPool), data(D::kPoolStorage), D::kPoolElements);
        f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), D::kSpawnerSlot,
                                 address_of<hopper_spawn>());
        f.wr<uint32_t>(ready, 1u);
    }
    f.ret(kind == D::kSignalKind ? address_of<hopper_signal_init>() : address_of<hopper_init>());
}

// hopper_sound(object, sound): panned at its place on screen.
GAME_FUNC(0x806FD4FC, 0x38, hopper_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// hopper_spawn (slot 38, three creation words): r2 = a new listed hopper,
// or 0 when no instance number (1023 is none) or pool record is free.
GAME_FUNC(0x806FD534, 0x8C, hopper_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kHopperKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = U32(f.call<pool_object_create>(data(D::kPool), D::kHopperId, f.rd<uint32_t>(at),
                                                      f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::id_low, static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | instance));
    f.call<object_pending_add>(o);
    f.call<probe_header_rebind>(o);
    f.ret(o);
}

// hopper_motion_load(object, n): descriptor n of the set's list.
GAME_FUNC(0x806FD5C0, 0x4C, hopper_motion_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o,
                                      kinds::word_for_sub_state(f, data(D::kMotions), o) + MotionDescriptor::kSize * n);
}

// hopper_speed_step(velocity, component): damped, then pulled by its step
// toward its target (no clamp: the step carries its sign).
GAME_FUNC(0x806FD60C, 0x7C, hopper_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0) + 4 * f.arg_u32(1);
    const float v = f.rd<float>(at) * data_f32(f, D::kDamping);
    const float target = f.rd<float>(at + 24), step = f.rd<float>(at + 36);
    f.wr<float>(at, (target < 0.0f ? v > target : v < target) ? v + step : v);
}

// hopper_pose_start(object): the set's pose +0x134.
GAME_FUNC(0x806FD688, 0x78, hopper_pose_start) {
    Frame f(rdram, ctx);
    kinds::start_table_entry_and_pose(f, data(D::kPoses));
}

// hopper_signal_find: r2 = the signal object, registered for the screen
// draw under its kind, or 0.
GAME_FUNC(0x806FD700, 0x20, hopper_signal_find) {
    Frame f(rdram, ctx);
    f.ret(f.call<screen_slot_find>(uint32_t{D::kSignalKind}));
}

// hopper_signal_second_phase: r2 = 1 while it runs.
GAME_FUNC(0x806FD720, 0x48, hopper_signal_second_phase) {
    Frame f(rdram, ctx);
    f.ret(signal_flag(f, W::kSecondPhase));
}

// hopper_signal_first_phase: r2 = 1 while it runs.
GAME_FUNC(0x806FD768, 0x48, hopper_signal_first_phase) {
    Frame f(rdram, ctx);
    f.ret(signal_flag(f, W::kFirstPhase));
}

// hopper_signal_start: the first phase, and a pause in the spawning.
GAME_FUNC(0x806FD7B0, 0x48, hopper_signal_start) {
    Frame f(rdram, ctx);
    const uint32_t signal = U32(f.call<hopper_signal_find>());
    if (signal == 0) return;
    const uint32_t w = work_of(f, signal);
    f.set(w, W::flags, static_cast<uint16_t>(f.get(w, W::flags) | W::kFirstPhase));
    f.set(signal, GameObject::kind_timer, D::kPhaseFrames);
    f.set(signal, GameObject::kind_word, D::kSignalPause);
}

// hopper_pose_step(object): r2 = 1 when the pose has run out.
GAME_FUNC(0x806FD7F8, 0x5C, hopper_pose_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// hopper_bob(object): its y speed eased back toward home height.
GAME_FUNC(0x806FD854, 0x88, hopper_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (f.get(o, GameObject::world_pos[1]) < f.get(work_of(f, o), W::home_y)) {
        if (vy < data_f32(f, D::kBobUpLimit)) f.set(o, GameObject::velocity[1], vy + data_f32(f, D::kBobUpGain));
    } else if (vy > data_f32(f, D::kBobDownLimit)) {
        f.set(o, GameObject::velocity[1], vy - data_f32(f, D::kBobDownLoss));
    }
}

// hopper_faces_player(object): r2 = 1 when the player is on the side it
// faces.
GAME_FUNC(0x806FD8DC, 0x80, hopper_faces_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return f.ret(0);
    const bool lower = f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
    f.ret(lower == (facing(f, o) == 0) ? 1 : 0);
}

// hopper_player_near(object): r2 = 1 within 80 of the player in x.
GAME_FUNC(0x806FD95C, 0x68, hopper_player_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return f.ret(0);
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    f.ret(std::fabs(dx) <= D::kReach ? 1 : 0);
}

// hopper_hop(object): down toward a player below and back up, over 60
// frames for a near one or twice the distance for a far one.
GAME_FUNC(0x806FD9C4, 0x98, hopper_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    const uint32_t p = player(f);
    if (p == 0) return;
    const float d = f.get(p, GameObject::world_pos[1]) - D::kHopAbove - f.get(o, GameObject::world_pos[1]);
    if (d < 0.0f) return;
    const float t = d < D::kHopShort ? D::kShortHopFrames : 2.0f * d;
    f.set(o, GameObject::velocity[1], D::kHopSpeed);
    f.set(o, GameObject::velocity_step[1], -D::kHopRise / t);
}

// hopper_wrap(object): more than 240 from the view's centre it comes back
// 200 on the other side.
GAME_FUNC(0x806FDA5C, 0x8C, hopper_wrap) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float centre = (f.get(camera, CameraRecord::top_left[0]) + f.get(camera, CameraRecord::top_right[0])) / 2.0f;
    const float dx = f.get(o, GameObject::world_pos[0]) - centre;
    if (dx < -D::kWrapDistance)
        f.set(o, GameObject::local_pos[0], centre + D::kWrapPlace);
    else if (dx > D::kWrapDistance)
        f.set(o, GameObject::local_pos[0], centre - D::kWrapPlace);
}

// hopper_signal_react(object): frozen in the signal's first phase, fierce
// in its second.
GAME_FUNC(0x806FDAE8, 0x68, hopper_signal_react) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<hopper_signal_first_phase>() != 0) {
        f.set(o, GameObject::motion_routine, 0u);
        enter(f, o, D::kFrozen, facing(f, o));
    } else if (f.call<hopper_signal_second_phase>() != 0) {
        enter(f, o, D::kFierce, facing(f, o));
    }
}

// hopper_state_hover: 60 frames about home before it decides.
GAME_FUNC(0x806FDB50, 0x88, hopper_state_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count >= D::kHoverFrames) {
        f.set(o, GameObject::kind_word, 0);
        enter(f, o, D::kDeciding, facing(f, o));
    }
    f.call<hopper_signal_react>(o);
    f.call<hopper_wrap>(o);
}

// hopper_state_decide: at the end of its pose, one time in sixteen it hops
// when it faces the player; otherwise it turns.
GAME_FUNC(0x806FDBD8, 0xC8, hopper_state_decide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (move(f, o)) {
        if ((f.call<random_next>() & 0xF) == 0 && f.call<hopper_faces_player>(o) != 0)
            hop(f, o, D::kHopping);
        else
            enter(f, o, D::kTurning, facing(f, o));
    }
    f.call<hopper_signal_react>(o);
    f.call<hopper_wrap>(o);
}

// hopper_state_frozen: still until its pose has run out, then fierce.
GAME_FUNC(0x806FDCA0, 0x6C, hopper_state_frozen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (move(f, o)) {
        enter(f, o, D::kFierce, facing(f, o));
        f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    }
    f.call<hopper_wrap>(o);
}

// hopper_state_fierce: in the second phase it hops at a player it faces
// within reach, one of its two hops at random; after it, it hovers again.
GAME_FUNC(0x806FDD0C, 0xDC, hopper_state_fierce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (f.call<hopper_signal_second_phase>() == 0) {
        enter(f, o, D::kHovering, facing(f, o));
    } else if (f.call<hopper_faces_player>(o) != 0 && f.call<hopper_player_near>(o) != 0) {
        hop(f, o, static_cast<uint8_t>(D::kHopping + (f.call<random_next>() & 1)));
    }
    f.call<hopper_wrap>(o);
}

// hopper_state_hop: down toward the player until it turns back up.
GAME_FUNC(0x806FDDE8, 0x88, hopper_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (f.get(o, GameObject::velocity[1]) < 0.0f) enter(f, o, D::kLanding, facing(f, o));
    f.call<hopper_wrap>(o);
}

// hopper_state_land: back up; at the end of its pose it hovers facing the
// player.
GAME_FUNC(0x806FDE70, 0xB0, hopper_state_land) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (move(f, o)) enter(f, o, D::kHovering, toward_player(f, o));
    f.call<hopper_signal_react>(o);
    f.call<hopper_wrap>(o);
}

// hopper_state_turn: at the end of its turn it hovers facing the player.
GAME_FUNC(0x806FDF20, 0x80, hopper_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (move(f, o)) enter(f, o, D::kHovering, toward_player(f, o));
    f.call<hopper_signal_react>(o);
    f.call<hopper_wrap>(o);
}

// hopper_signal_state_phases(signal): on the view's centre, the first
// phase's 360 frames and then the second's.
GAME_FUNC(0x806FDFA0, 0xA4, hopper_signal_state_phases) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_centre_on_view>(o);
    const uint32_t w = work_of(f, o);
    uint16_t flags = f.get(w, W::flags);
    if ((flags & W::kFirstPhase) != 0) {
        const int32_t left = f.get(o, GameObject::kind_timer) - 1;
        f.set(o, GameObject::kind_timer, left);
        if (left <= 0) {
            flags = static_cast<uint16_t>((flags & ~W::kFirstPhase) | W::kSecondPhase);
            f.set(o, GameObject::kind_timer, D::kPhaseFrames);
        }
    } else if ((flags & W::kSecondPhase) != 0) {
        const int32_t left = f.get(o, GameObject::kind_timer) - 1;
        f.set(o, GameObject::kind_timer, left);
        if (left <= 0) flags = static_cast<uint16_t>(flags & ~W::kSecondPhase);
    }
    f.set(w, W::flags, flags);
}

// hopper_signal_state_spawn(signal) (1, 7): hoppers beside the view, each
// side in turn at a random height; its phases take over while the camera
// has landed hard during a boost.
GAME_FUNC(0x806FE044, 0x20C, hopper_signal_state_spawn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    if (f.get(camera, CameraRecord::landed) != 0 && f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0) {
        f.call<hopper_signal_state_phases>(o);
        return;
    }
    f.call<object_centre_on_view>(o);
    const uint32_t w = work_of(f, o);
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count < f.get(w, W::spawn_interval)) return;
    f.set(o, GameObject::kind_word, 0);
    const uint32_t made = U32(f.call<hopper_spawn>(GameObject::local_pos.at(o)));
    f.set(w, W::spawn_interval, made != 0 ? D::kSpawnInterval : D::kSpawnPause);
    if (made == 0) return;
    const uint16_t flags = static_cast<uint16_t>(f.get(w, W::flags) ^ W::kSpawnRight);
    f.set(w, W::flags, flags);
    const auto r = static_cast<float>(f.call<random_next>() & 0xF);
    f.set(made, GameObject::local_pos[1], D::kSpawnSpread * r - D::kSpawnRaise + f.get(o, GameObject::local_pos[1]));
    const float side = (flags & W::kSpawnRight) != 0 ? D::kSpawnSide : -D::kSpawnSide;
    f.set(made, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + side);
}

// hopper_contact(hopper, other): struck by the player it bursts (kind
// 0x400E through slot 6) and starts the signal.
GAME_FUNC(0x806FE250, 0x90, hopper_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    kinds::call_service(f, D::kBurstSlot, GameObject::local_pos.at(o), GameObject::local_scale.at(o), D::kBurstKind);
    f.call<object_tree_release>(o);
    f.call<hopper_sound>(o, uint32_t{D::kStruckSound});
    f.call<hopper_signal_start>();
}

// hopper_contact_install(object).
GAME_FUNC(0x806FE2E0, 0x18, hopper_contact_install) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;
    f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, address_of<hopper_contact>());
}

// hopper_work_release(work): the heap block it names freed.
GAME_FUNC(0x806FE2F8, 0x20, hopper_work_release) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_held>(f.arg_u32(0));
}

// hopper_set_up(object): r2 = its work record (kept when it has one),
// home where it is; 0 without one.
GAME_FUNC(0x806FE318, 0xA0, hopper_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    uint32_t w = work_of(f, o);
    if (w == 0) {
        w = U32(f.call<object_work_alloc>(o, W::kSize));
        f.set(o, GameObject::work, w);
    }
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, address_of<hopper_work_release>());
    f.set(w, W::flags, uint16_t{0});
    f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, W::home_y, f.get(o, GameObject::local_pos[1]));
    f.ret(w);
}

// hopper_init: hovering; destroyed without a work record.
GAME_FUNC(0x806FE3B8, 0x4C, hopper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    if (f.call<hopper_set_up>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    enter(f, o, D::kHovering, 0u);
    f.call<hopper_contact_install>(o);
}

// hopper_signal_init: still, spawning, found by the hoppers through its
// screen-draw slot; released when no slot is free.
GAME_FUNC(0x806FE404, 0x64, hopper_signal_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<hopper_set_up>(o));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    enter(f, o, D::kSignalling, 0u);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(w, W::spawn_interval, D::kSpawnInterval);
    if (f.call<screen_slot_register>(o) == 0) f.call<object_tree_release>(o);
}

// hopper_enter(object, mode, set, motion n): the state's routine, its
// motion and its pose.
GAME_FUNC(0x806FE468, 0x58, hopper_enter) {
    Frame f(rdram, ctx);
    kinds::set_table_state<hopper_motion_load, hopper_pose_start>(f, data(D::kStates), D::kStateRow);
}
