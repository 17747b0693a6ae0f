// The stick-steered train: a leader moved by the controller stick that
// records its path in a ring, and four segments, its children, that replay
// the path each further behind. Every member bobs on a small spring; the
// second segment carries one more object that a service makes.
#define GAME_SECTION_ROM 0xDC5F40u
#define GAME_SECTION_RAM 0x806A97C0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_carrier.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/steered_train.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ItemCarrierRequest;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::PadState;
using game::ProbeHeader;
using game::TrainLeaderWork;
using game::TrainSegmentWork;
using game::work_of;
using Data = game::SteeredTrainOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

void set_state(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t side) {
    f.call<train_set_state>(o, Data::kMode, sub, side);
}

uint32_t side_of(const game::Frame& f, uint32_t o) { return U32(f.get(o, GameObject::motion_index)); }

bool random_chance(const game::Frame& f) { return (U32(f.call<random_next>()) & Data::kIdleChanceMask) == 0; }
bool random_bit(const game::Frame& f) { return (U32(f.call<random_next>()) & 1) != 0; }

bool step_ended(const game::Frame& f, uint32_t o) { return f.call<train_run_step>(o) == 1; }

// The look the leader shows now into the newest path entry.
void store_look(const game::Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    const auto look = static_cast<int16_t>(f.get(o, GameObject::pose) * static_cast<int32_t>(Data::kLookSide) +
                                           f.get(o, GameObject::frame_id));
    f.set(w, TrainLeaderWork::path_look[static_cast<uint32_t>(f.get(w, TrainLeaderWork::newest))], look);
}

void set_moving(const game::Frame& f, uint32_t o, bool moving) {
    const uint32_t w = work_of(f, o);
    const uint16_t flags = f.get(w, TrainLeaderWork::flags);
    f.set(w, TrainLeaderWork::flags,
          static_cast<uint16_t>(moving ? flags | TrainLeaderWork::kMoving : flags & ~TrainLeaderWork::kMoving));
}

int16_t quarters(float v) { return static_cast<int16_t>(static_cast<int32_t>(v * Data::kPathScale)); }

// What every member's set-up shares: full, shown, its display table, the
// default motion, and the set of live objects changed.
void show_member(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
}

void stand_still(const game::Frame& f, uint32_t o) {
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
}

void select_palette(const game::Frame& f, uint32_t o) {
    f.call<object_palette_select>(o,
                                  f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + Data::kPaletteStep);
}

// A segment's set-up with its start bob velocity; false (and the segment
// destroyed) when it had no work.
bool set_up_segment(const game::Frame& f, uint32_t o, float bob) {
    show_member(f, o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    const uint32_t w = U32(f.call<object_work_alloc>(o, TrainSegmentWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return false;
    }
    f.set(w, TrainSegmentWork::carried, 0u);
    f.set(w, TrainSegmentWork::bob_velocity, bob);
    f.set(w, TrainSegmentWork::bob_offset, 0.0f);
    stand_still(f, o);
    set_state(f, o, Data::kWait, 0);
    f.call<train_install_contact>(o);
    select_palette(f, o);
    return true;
}

// A carried object that has left its segment is forgotten, and the leader
// no longer holds on to it.
void check_carried(const game::Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o), carried = f.get(w, TrainSegmentWork::carried);
    if (carried == 0 || f.call<object_has_child>(o, carried) != 0) return;
    f.set(w, TrainSegmentWork::carried, 0u);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    f.set(parent, GameObject::offscreen_routine, game::address_of<object_offscreen_release>());
    f.set(parent, GameObject::holder, 0u);
}

}  // namespace

// Entry: the segments' init for their code, the leader's for any other.
GAME_FUNC(0x806A97C0, 0x28, train_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == Data::kSegmentKind ? game::address_of<train_segment_init>() : game::address_of<train_leader_init>());
}

// Motion (member, side): the sub-state's descriptor for the side.
GAME_FUNC(0x806A97E8, 0x4C, train_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(side));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o) +
                                             game::MotionDescriptor::kSize * side);
}

// Step entry: the sub-state's entry for the side the descriptor gave.
GAME_FUNC(0x806A9834, 0x78, train_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kEntries);
}

// Step: r2 = 1 once the entry's steps have ended.
GAME_FUNC(0x806A98AC, 0x5C, train_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Stick to speed (stick value, top speed as f32 bits): nothing within the
// dead zone, then linear up to the top speed 60 further out; f0.
GAME_FUNC(0x806A9908, 0xAC, train_stick_speed) {
    Frame f(rdram, ctx);
    const int32_t s = f.arg_s32(0);
    const float top = f.arg_word_f(1), per = top / Data::kStickRange;
    float v;
    if (s < 0) {
        v = static_cast<float>(s + Data::kStickDeadZone) * per;
        if (v > 0.0f) v = 0.0f;
        if (v < -top) v = -top;
    } else {
        v = static_cast<float>(s - Data::kStickDeadZone) * per;
        if (v < 0.0f) v = 0.0f;
        if (v > top) v = top;
    }
    f.ret_f(v);
}

// Sound (member, id) panned at the member.
GAME_FUNC(0x806A99B4, 0x38, train_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Bob: one step of the spring, on top of the y speed. The leader's and a
// segment's work begin alike.
GAME_FUNC(0x806A99EC, 0x44, train_bob_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float b = f.get(w, TrainSegmentWork::bob_velocity);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + b);
    const float offset = f.get(w, TrainSegmentWork::bob_offset) + b;
    f.set(w, TrainSegmentWork::bob_offset, offset);
    f.set(w, TrainSegmentWork::bob_velocity, b - offset * overlay_f32(f, Data::kSpring));
}

// Steer: the stick sets the speeds (x the other way round); while it moves
// the leader's place goes into the path ring. r2 = 1 when it recorded.
GAME_FUNC(0x806A9A30, 0x18C, train_leader_steer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    const int32_t stick_x = f.get(pad, PadState::stick_x), stick_y = f.get(pad, PadState::stick_y);
    const float vx = f.call_f<train_stick_speed>(-stick_x, Data::kTopSpeed);
    f.set(o, GameObject::velocity[0], vx);
    const float vy = f.call_f<train_stick_speed>(stick_y, Data::kTopSpeed);
    f.set(o, GameObject::velocity[1], vy);
    if (vy != 0.0f) f.set(w, TrainLeaderWork::last_speed_y, vy);
    if (vx == 0.0f && vy == 0.0f) {
        f.set(w, TrainLeaderWork::last_speed_y, 0.0f);
        if (!(std::fabs(vx) > overlay_f32(f, Data::kStillSpeedX) ||
              std::fabs(vy) > overlay_f32(f, Data::kStillSpeedY))) {
            f.set(o, GameObject::velocity[0], 0.0f);
            f.set(o, GameObject::velocity[1], 0.0f);
            return f.ret(0);
        }
    }
    const int16_t i = f.get(w, TrainLeaderWork::write_index);
    const auto at = static_cast<uint32_t>(i);
    f.set(w, TrainLeaderWork::path_x[at], quarters(f.get(o, GameObject::world_pos[0])));
    f.set(w, TrainLeaderWork::path_y[at],
          quarters(f.get(o, GameObject::world_pos[1]) - f.get(w, TrainLeaderWork::bob_offset)));
    f.set(w, TrainLeaderWork::newest, i);
    f.set(w, TrainLeaderWork::write_index,
          static_cast<int16_t>(i + 1 >= static_cast<int32_t>(TrainLeaderWork::kPath) ? 0 : i + 1));
    f.ret(1);
}

// Replay: the segment goes where the leader was 24 records ago, 16 more for
// each segment in front of it, and while the leader moves it takes the
// leader's look from then; r2 = 1 when it did. Without its leader it stays.
GAME_FUNC(0x806A9BBC, 0x11C, train_segment_replay) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    if (parent == 0) return f.ret(0);
    const uint32_t w = work_of(f, o), leader = work_of(f, parent);
    const int32_t j =
        f.get(leader, TrainLeaderWork::write_index) - Data::kDelayStep * f.get(w, TrainSegmentWork::index);
    const auto path = static_cast<int32_t>(TrainLeaderWork::kPath);
    const auto e = static_cast<uint32_t>(j < Data::kFirstDelay          ? j + path - Data::kFirstDelay
                                         : j < path + Data::kFirstDelay ? j - Data::kFirstDelay
                                                                        : j - path - Data::kFirstDelay);
    f.set(o, GameObject::local_pos[0], f.get(leader, TrainLeaderWork::path_x[e]) * 0.25f);
    f.set(o, GameObject::local_pos[1],
          f.get(leader, TrainLeaderWork::path_y[e]) * 0.25f + f.get(w, TrainSegmentWork::bob_offset));
    if ((f.get(leader, TrainLeaderWork::flags) & TrainLeaderWork::kMoving) == 0) return f.ret(0);
    const int16_t look = f.get(leader, TrainLeaderWork::path_look[e]);
    const bool second_side = look >= static_cast<int16_t>(Data::kLookSide);
    f.call<train_set_motion>(o, second_side ? 1u : 0u);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(second_side ? look - Data::kLookSide : look));
    f.ret(1);
}

// Rest body: the stick starts the leader moving, with its sound; the bob
// goes on either way.
GAME_FUNC(0x806A9CD8, 0x90, train_leader_rest_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<train_leader_steer>(o) != 0) {
        set_state(f, o, Data::kMove, side_of(f, o));
        set_moving(f, o, true);
        store_look(f, o);
        f.call<train_sound>(o, Data::kMoveSound);
    }
    f.call<train_bob_step>(o);
}

// Rest: now and then one of the two idle steps.
GAME_FUNC(0x806A9D68, 0x7C, train_leader_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (random_chance(f)) set_state(f, o, random_bit(f) ? Data::kRestStepA : Data::kRestStepB, side_of(f, o));
    f.call<train_leader_rest_body>(o);
}

// Idle step, back to rest at its end.
GAME_FUNC(0x806A9DE4, 0x44, train_leader_state_step_to_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step_ended(f, o)) set_state(f, o, Data::kRest, side_of(f, o));
    f.call<train_leader_rest_body>(o);
}

// Idle step, on to the first idle step at its end.
GAME_FUNC(0x806A9E28, 0x44, train_leader_state_step_to_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step_ended(f, o)) set_state(f, o, Data::kRestStepA, side_of(f, o));
    f.call<train_leader_rest_body>(o);
}

// Moving: recording its look; the stick against its side turns it, and a
// stick let go brings it to rest.
GAME_FUNC(0x806A9E6C, 0xF0, train_leader_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<train_leader_steer>(o) != 0) {
        store_look(f, o);
        const float vx = f.get(o, GameObject::velocity[0]);
        const uint32_t side = side_of(f, o);
        if (side != 0 && vx < 0.0f) {
            set_state(f, o, Data::kTurn, 0);
        } else if (side == 0 && vx > 0.0f) {
            set_state(f, o, Data::kTurn, 1);
        }
    } else {
        set_state(f, o, Data::kRest, side_of(f, o));
        set_moving(f, o, false);
    }
    f.call<train_bob_step>(o);
}

namespace {

// The turning states: steering and recording all the while.
void leader_turning(const game::Frame& f, uint32_t sub_after) {
    const uint32_t o = f.arg_u32(0);
    if (step_ended(f, o)) set_state(f, o, sub_after, side_of(f, o));
    if (f.call<train_leader_steer>(o) != 0) store_look(f, o);
    f.call<train_bob_step>(o);
}

}  // namespace

// Turn: back to moving once its steps end.
GAME_FUNC(0x806A9F5C, 0x88, train_leader_state_turn_to_move) {
    Frame f(rdram, ctx);
    leader_turning(f, Data::kMove);
}

// Turn of the other kind: on to sub-state 4 once its steps end.
GAME_FUNC(0x806A9FE4, 0x88, train_leader_state_turn_to_after_turn) {
    Frame f(rdram, ctx);
    leader_turning(f, Data::kAfterTurn);
}

// Segment body: following while the leader moves, bobbing, and watching
// what it carries.
GAME_FUNC(0x806AA06C, 0x90, train_segment_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<train_segment_replay>(o) != 0) set_state(f, o, Data::kFollow, side_of(f, o));
    f.call<train_bob_step>(o);
    check_carried(f, o);
}

// Waiting: now and then one of the two idle steps.
GAME_FUNC(0x806AA0FC, 0x7C, train_segment_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (random_chance(f)) set_state(f, o, random_bit(f) ? Data::kWaitStepA : Data::kWaitStepB, side_of(f, o));
    f.call<train_segment_body>(o);
}

// Idle step, back to waiting at its end.
GAME_FUNC(0x806AA178, 0x44, train_segment_state_step_to_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step_ended(f, o)) set_state(f, o, Data::kWait, side_of(f, o));
    f.call<train_segment_body>(o);
}

// Idle step, on to the first idle step at its end.
GAME_FUNC(0x806AA1BC, 0x44, train_segment_state_step_to_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step_ended(f, o)) set_state(f, o, Data::kWaitStepA, side_of(f, o));
    f.call<train_segment_body>(o);
}

// Following: back to waiting once the leader stops.
GAME_FUNC(0x806AA200, 0x90, train_segment_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<train_segment_replay>(o) == 0) set_state(f, o, Data::kWait, side_of(f, o));
    f.call<train_bob_step>(o);
    check_carried(f, o);
}

// Contact: the train takes no part in what touches it.
GAME_FUNC(0x806AA290, 0x14, train_contact) {}

GAME_FUNC(0x806AA2A4, 0x18, train_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          game::address_of<train_contact>());
}

// Out of play: hidden.
GAME_FUNC(0x806AA2BC, 0xC, train_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Leader set-up: its work with the whole path ring at its place, looking
// ahead; r2 = 0 when there was no work for it and it was destroyed.
GAME_FUNC(0x806AA2C8, 0x134, train_leader_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    show_member(f, o);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    stand_still(f, o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, TrainLeaderWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    const int16_t x = quarters(f.get(o, GameObject::local_pos[0])), y = quarters(f.get(o, GameObject::local_pos[1]));
    for (uint32_t i = 0; i < TrainLeaderWork::kPath; i++) {
        f.set(w, TrainLeaderWork::path_x[i], x);
        f.set(w, TrainLeaderWork::path_y[i], y);
        f.set(w, TrainLeaderWork::path_look[i], Data::kStartLook);
    }
    f.set(w, TrainLeaderWork::newest, int16_t{0});
    f.set(w, TrainLeaderWork::write_index, int16_t{0});
    f.set(w, TrainLeaderWork::bob_offset, 0.0f);
    f.set(w, TrainLeaderWork::last_speed_y, 0.0f);
    f.set(w, TrainLeaderWork::bob_velocity, overlay_f32(f, Data::kLeaderBob));
    f.set(w, TrainLeaderWork::flags, uint16_t{0});
    f.call<train_install_contact>(o);
    f.ret(1);
}

// Attached child (parent, kind code): made a little behind the parent and
// attached free; r2 = it, 0 when it could not be made.
GAME_FUNC(0x806AA3FC, 0x94, train_child_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const float z = f.get(parent, GameObject::local_pos[2]) + overlay_f32(f, Data::kSegmentDepth);
    const uint32_t child =
        U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | Data::kChildIdLow,
                                  f.get(parent, GameObject::local_pos[0]), f.get(parent, GameObject::local_pos[1]), z));
    if (child == 0) return f.ret(0);
    f.set(child, GameObject::id_low,
          static_cast<uint16_t>((f.get(child, GameObject::id_low) & game::ObjId::kClassMask) |
                                (instance & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(parent, child);
    f.set(child, GameObject::attach_mode, uint8_t{1});
    f.ret(child);
}

// Leader init: the set-up, then its four segments, their bobs set apart;
// a segment that could not be made ends the train there.
GAME_FUNC(0x806AA490, 0x100, train_leader_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<train_leader_set_up>(o) == 0) return;
    set_state(f, o, Data::kRest, 0);
    for (uint32_t k = 0; k < Data::kSegments; k++) {
        const uint32_t child = U32(f.call<train_child_create>(o, uint32_t{Data::kSegmentKind}));
        if (child == 0) break;
        if (k == Data::kCarryingSegment) {
            f.call<train_second_segment_init>(child);
        } else {
            f.call<object_category_lists_register>(child);
            f.call<train_segment_init>(child);
        }
        const uint32_t w = work_of(f, child);
        if (w == 0) break;
        f.set(w, TrainSegmentWork::index, static_cast<int16_t>(k));
        for (uint32_t i = 0; i < Data::kBobSpread * k; i++) f.call<train_bob_step>(child);
    }
    select_palette(f, o);
}

// Segment init.
GAME_FUNC(0x806AA590, 0xBC, train_segment_init) {
    Frame f(rdram, ctx);
    set_up_segment(f, f.arg_u32(0), overlay_f32(f, Data::kSegmentBob));
}

// Carried object (segment, kind code): asked of the object service, held
// by the segment when made.
GAME_FUNC(0x806AA64C, 0x90, train_request_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto kind = static_cast<int16_t>(f.arg_u32(1));
    ZadoveStackFrame locals(f.ctx, ItemCarrierRequest::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, ItemCarrierRequest::carrier, o);
    f.set(r, ItemCarrierRequest::kind, kind);
    f.set(r, ItemCarrierRequest::offset[0], 0.0f);
    f.set(r, ItemCarrierRequest::offset[1], 0.0f);
    f.set(r, ItemCarrierRequest::scale, overlay_f32(f, Data::kCarriedScale));
    f.set(r, ItemCarrierRequest::speed[0], 0.0f);
    f.set(r, ItemCarrierRequest::speed[1], 0.0f);
    f.set(r, ItemCarrierRequest::flags, Data::kRequestFlags);
    const uint32_t carried = game::kinds::call_service(f, Data::kRequestSlot, r);
    if (carried == 0) return;
    f.set(carried, GameObject::attach_mode, uint8_t{0});
    f.call<object_category_lists_register>(carried);
    f.set(work_of(f, o), TrainSegmentWork::carried, carried);
}

// The segment that carries: set up as the others with a bob of its own,
// hidden, and with its carried object.
GAME_FUNC(0x806AA6DC, 0xA8, train_second_segment_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!set_up_segment(f, o, overlay_f32(f, Data::kSecondSegmentBob))) return;
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    set_state(f, o, Data::kWait, 0);
    f.call<train_hide>(o);
    f.call<train_request_carried>(o, uint32_t{Data::kCarriedKind});
}

// Set state (member, mode, sub-state, side): the table's routine, the
// side's descriptor and step entry.
GAME_FUNC(0x806AA784, 0x6C, train_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<train_set_motion, train_start_entry>(f, overlay_base() + Data::kStateTable,
                                                                      Data::kStateRow);
}
