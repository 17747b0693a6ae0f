// The stompable walker (kinds 0x41A7, 0x41AE): walks to and fro with its
// footsteps playing, turns at walls and now and then of its own accord, and
// turns toward the player when the carrier it rides says so. A player who
// comes down on it bounces off and leaves it stunned; one who grabs it
// takes it; one who walks into it is hurt. Its states, motions and pose
// sequences are tables of the overlay's data.
#define GAME_SECTION_ROM 0xC7B4C0u
#define GAME_SECTION_RAM 0x80534610u

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/stompable_walker.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = StompableWalkerOverlay;
using W = StompableWalkerWork;

GAME_OVERLAY_SECTION(StompableWalkerOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t motion_index(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::motion_index)); }

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub, uint32_t motion) {
    f.call<stompable_walker_set_state>(o, mode, sub, motion);
}

void clear_contact_bits(const Frame& f, uint32_t o, uint16_t bits) {
    const uint32_t w = work_of(f, o);
    f.set(w, W::contact_bits, static_cast<uint16_t>(f.get(w, W::contact_bits) & ~bits));
}

// The carrier it rides asks it to turn toward the player. A carrier without
// a work record has nothing to ask.
bool carrier_turns_it(const Frame& f, uint32_t o) {
    if ((f.get(work_of(f, o), W::frame_bits) & W::kIgnoreParent) != 0) return false;
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return false;
    const uint32_t pw = work_of(f, parent);
    return pw != 0 && (f.get(pw, ObjWork::rider_turn_bits) & (W::kStompable | W::kTakeable)) != 0;
}

// The walking states' frame: the wall turn, the state kept (or turned to
// the player), the motion's own routine, the random turns, the speeds and
// the footsteps.
void walk(const Frame& f, uint32_t o, uint32_t sub, bool asks_carrier) {
    f.call<stompable_walker_wall_turn>(o);
    if (asks_carrier && carrier_turns_it(f, o)) {
        f.call<stompable_walker_face_player>(o, 1u, 1u);
    } else {
        set_state(f, o, 1, sub, motion_index(f, o));
    }
    const uint32_t w = work_of(f, o);
    f.call_addr(f.rd<uint32_t>(data(D::kIndexRoutines) + 4u * motion_index(f, o)), o);
    f.set(w, W::frame_bits, 0);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames >= D::kTurnDrawFrames) {
        f.set(w, W::turn_requests, static_cast<uint16_t>(1 + (f.call<random_next>() & 1)));
        f.set(o, GameObject::kind_word, 0);
    }
    // A request is spent at the end of a pose sequence: the walker turns
    // round there, so two requests look about and walk on.
    if (f.get(w, W::turn_requests) != 0 && f.call<stompable_walker_run_step>(o) == 1) {
        f.set(w, W::turn_requests, static_cast<uint16_t>(f.get(w, W::turn_requests) - 1));
        f.set(o, GameObject::motion_index, static_cast<int32_t>(motion_index(f, o) ^ 1));
    }
    f.call<stompable_walker_ease_speeds>(o);
    f.call<stompable_walker_keep_sound>(o);
}

// A state whose pose sequence runs until the step index passes `last`.
void step_until(const Frame& f, uint32_t o, int32_t last, uint32_t sub, uint32_t motion) {
    f.call<stompable_walker_run_step>(o);
    f.call<stompable_walker_ease_speeds>(o);
    if (f.get(GameObject::step_block.at(o), ObjStepBlock::step) > last) set_state(f, o, 1, sub, motion);
}

void step_then(const Frame& f, uint32_t o, uint32_t sub, uint32_t motion) {
    f.call<stompable_walker_run_step>(o);
    f.call<stompable_walker_ease_speeds>(o);
    set_state(f, o, 1, sub, motion);
}

}  // namespace

// Entry: the init, whatever kind it is asked for.
GAME_FUNC(0x80534610, 0x10, stompable_walker_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<stompable_walker_init>());
}

// stompable_walker_stop_sound(object): the footsteps stopped while they play;
// no column is held after.
GAME_FUNC(0x80534620, 0x58, stompable_walker_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto column = static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    if (static_cast<int32_t>(f.call<sound_request_table_busy>(D::kMoveSoundRow, column)) > 0)
        f.call<sound_request_table_stop>(D::kMoveSoundRow, column);
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// stompable_walker_keep_sound(object): the footsteps started in a free column, or
// their pan followed in the one held.
GAME_FUNC(0x80534678, 0x6C, stompable_walker_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kMoveSoundRow, pan)));
    } else {
        f.call<sound_request_table_update>(D::kMoveSoundRow, static_cast<uint32_t>(static_cast<int32_t>(column)), pan);
    }
}

// stompable_walker_sound(object, id): a one-shot sound panned at the walker.
GAME_FUNC(0x805346E4, 0x38, stompable_walker_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    f.call<sound_request_effect>(
        id, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// stompable_walker_set_motion(object, n): descriptor n of the sub-state's list.
GAME_FUNC(0x8053471C, 0x5C, stompable_walker_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(D::kMotionTables));
}

// stompable_walker_start_entry(object): the sub-state's entry the descriptor names,
// its start routine and its pose.
GAME_FUNC(0x80534778, 0x78, stompable_walker_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, data(D::kEntryTables));
}

// stompable_walker_run_step(object): the entry's step routine and the pose it
// reached; r2 = the routine's result (1 when its sequence came round), 0
// when none is set.
GAME_FUNC(0x805347F0, 0x5C, stompable_walker_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return f.ret(0);
    const auto r = static_cast<uint32_t>(f.call_addr(step, o));
    kinds::show_step_pose(f, o);
    f.ret(r);
}

// stompable_walker_ease_speeds(object): both speeds a step toward the
// motion's targets.
GAME_FUNC(0x8053484C, 0x98, stompable_walker_ease_speeds) {
    Frame f(rdram, ctx);
    const uint32_t v = GameObject::velocity.at(f.arg_u32(0));
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
}

// stompable_walker_state_start(object): the first frame walks.
GAME_FUNC(0x805348E4, 0x3C, stompable_walker_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, 1, 1, 0);
    f.call<stompable_walker_ease_speeds>(o);
}

GAME_FUNC(0x80534920, 0x84, stompable_walker_state_step_to_5_0) {
    Frame f(rdram, ctx);
    step_until(f, f.arg_u32(0), 15, 5, 0);
}
GAME_FUNC(0x805349A4, 0x84, stompable_walker_state_step_to_5_1) {
    Frame f(rdram, ctx);
    step_until(f, f.arg_u32(0), 16, 5, 1);
}
GAME_FUNC(0x80534A28, 0x90, stompable_walker_state_step_to_6_1) {
    Frame f(rdram, ctx);
    step_then(f, f.arg_u32(0), 6, 1);
}
GAME_FUNC(0x80534AB8, 0x90, stompable_walker_state_step_to_6_0) {
    Frame f(rdram, ctx);
    step_then(f, f.arg_u32(0), 6, 0);
}

// stompable_walker_wall_turn(object): a wall met on the side it faces (motion 0
// toward -x, 1 toward +x) turns it round; the state's next descriptor load
// takes the new facing.
GAME_FUNC(0x80534B48, 0x6C, stompable_walker_wall_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set == 0) return;
    const uint32_t facing = motion_index(f, o);
    const uint32_t wall = facing == D::kFacingPlusX ? ObjProbeSet::kPlusXContact : ObjProbeSet::kMinusXContact;
    if ((f.get(set, ObjProbeSet::contact) & wall) != 0)
        f.set(o, GameObject::motion_index, static_cast<int32_t>(facing ^ 1));
}

// stompable_walker_face_player(object, mode, sub-state): the state with the motion
// that faces the player; without a player the facing is kept.
GAME_FUNC(0x80534BB4, 0x80, stompable_walker_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1), sub = f.arg_u32(2);
    const uint32_t p = player(f);
    uint32_t facing = motion_index(f, o);
    if (p != 0)
        facing = f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]) ? D::kFacingMinusX
                                                                                         : D::kFacingPlusX;
    set_state(f, o, mode, sub, facing);
}

// stompable_walker_state_walk_on(object): walking in sub-state 2, deaf to its carrier.
GAME_FUNC(0x80534C34, 0xF0, stompable_walker_state_walk_on) {
    Frame f(rdram, ctx);
    walk(f, f.arg_u32(0), 2, false);
}

// stompable_walker_state_walk(object): walking in sub-state 1.
GAME_FUNC(0x80534D24, 0x110, stompable_walker_state_walk) {
    Frame f(rdram, ctx);
    walk(f, f.arg_u32(0), 1, true);
}

// stompable_walker_state_stunned(object): silent for 60 frames, then walks again.
GAME_FUNC(0x80534E34, 0xA4, stompable_walker_state_stunned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<stompable_walker_stop_sound>(o);
    f.call<stompable_walker_run_step>(o);
    f.call<stompable_walker_ease_speeds>(o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames < D::kStunFrames) return;
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, 1, 1, motion_index(f, o));
}

// stompable_walker_state_riding(object): on a sinking carrier it goes down with it:
// silenced, its fall sound, released with its children.
GAME_FUNC(0x80534ED8, 0x10C, stompable_walker_state_riding) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent != 0 && f.get(parent, GameObject::kind_code) == D::kSinkingParent) {
        f.call<stompable_walker_stop_sound>(o);
        f.call<stompable_walker_sound>(o, D::kFallSound);
        f.call<object_tree_release>(o);
        return;
    }
    f.call<stompable_walker_run_step>(o);
    f.call<stompable_walker_ease_speeds>(o);
}

// stompable_walker_state_motion_step(object): the motion's own routine, then the step.
GAME_FUNC(0x80534FE4, 0x48, stompable_walker_state_motion_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call_addr(f.rd<uint32_t>(data(D::kIndexRoutines) + 4u * motion_index(f, o)), o);
    f.call<stompable_walker_run_step>(o);
}

// stompable_walker_state_motion_step_back(object): the same; at the end of the
// sequence it walks again.
GAME_FUNC(0x8053502C, 0x74, stompable_walker_state_motion_step_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call_addr(f.rd<uint32_t>(data(D::kIndexRoutines) + 4u * motion_index(f, o)), o);
    if (f.call<stompable_walker_run_step>(o) == 1) set_state(f, o, 1, 1, motion_index(f, o));
}

// stompable_walker_set_state(object, mode, sub-state, motion index): every state
// change. The walking states set theirs again every frame; only a new state
// starts the frame counter again, so the stun and the turn draws count
// their own frames.
GAME_FUNC(0x805350A0, 0x6C, stompable_walker_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::mode) != static_cast<uint8_t>(f.arg_u32(1)) ||
        f.get(o, GameObject::sub_state) != static_cast<uint8_t>(f.arg_u32(2)))
        f.set(o, GameObject::kind_word, 0);
    kinds::set_table_state<stompable_walker_set_motion, stompable_walker_start_entry>(f, data(D::kStateRoutines),
                                                                                      D::kStateRow);
}

// stompable_walker_ride_contact(object, other): standing on another object makes
// it the walker's carrier, keeping where the walker is in the world.
GAME_FUNC(0x8053510C, 0x9C, stompable_walker_ride_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (f.get(o, GameObject::parent) != 0 || set == 0 || f.get(set, ObjProbeSet::carrier) != other) return;
    for (uint32_t i = 0; i < 3; i++)
        f.set(o, GameObject::local_pos[i], f.get(o, GameObject::world_pos[i]) - f.get(other, GameObject::world_pos[i]));
    f.call<object_child_adopt>(other, o);
}

// stompable_walker_taken(object, player, vector, half size): the player takes it
// over.
GAME_FUNC(0x805351A8, 0x20, stompable_walker_taken) {
    Frame f(rdram, ctx);
    f.call<shared_state_request_takeover>(f.arg_u32(1), f.arg_u32(0), 0u, 0u);
}

// stompable_walker_contact(object, other, vector, half size): only the player
// counts: from above it bounces off (or, grabbing, takes the walker); from
// the side it is hurt.
GAME_FUNC(0x805351C8, 0x15C, stompable_walker_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2), half = f.arg_u32(3);
    const auto side = static_cast<uint32_t>(f.call<box_nearest_side>(vector, half));
    if (f.get(other, GameObject::kind_code) != KindCode::kPlayer) return;
    if (f.get(o, GameObject::sub_state) == 4) {
        f.call<stompable_walker_taken>(o, other, vector, half);
        clear_contact_bits(f, o, W::kTakeable);
        return;
    }
    if (side != 3) {
        f.call<shared_state_request_contact>(other, o, vector, 0u);
        return;
    }
    if (f.get(other, GameObject::sub_state) == D::kPlayerGrabbing) {
        set_state(f, o, 1, 4, motion_index(f, o));
        f.call<stompable_walker_taken>(o, other, vector, half);
        clear_contact_bits(f, o, W::kStompable | W::kTakeable);
        return;
    }
    set_state(f, o, 1, 3, motion_index(f, o));
    f.call<shared_state_request_knock_up>(other);
    clear_contact_bits(f, o, W::kStompable);
    f.set(o, GameObject::velocity[1], 1.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.call<stompable_walker_sound>(o, D::kStompSound);
}

// stompable_walker_install_contacts(object): the carrier and contact routines in
// the probe header.
GAME_FUNC(0x80535324, 0x2C, stompable_walker_install_contacts) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine_a, address_of<stompable_walker_ride_contact>());
    f.set(header, ProbeHeader::contact_routine, address_of<stompable_walker_contact>());
}

// stompable_walker_remove(object): the footsteps stopped, then the default release.
GAME_FUNC(0x80535350, 0x28, stompable_walker_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<stompable_walker_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// stompable_walker_init(object): init.
GAME_FUNC(0x80535378, 0x1AC, stompable_walker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0xFF);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    set_state(f, o, 1, 0, 0);
    // The record is the inline area, which is always there; the check keeps
    // the kind from writing through 0 should that change.
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, W::tuning[0], 20.0f);
    f.set(w, W::tuning[1], f.rd<float>(data(D::kTuning)));
    f.set(w, W::tuning[2], 160.0f);
    f.set(w, W::contact_bits, 0);
    f.set(w, W::frame_bits, 0);
    f.set(w, W::turn_requests, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<stompable_walker_install_contacts>(o);
    f.set(o, GameObject::removal_routine, address_of<stompable_walker_remove>());
}
