// Walking creatures that carry an item hanging on them. They walk the floor
// and turn at walls and ledges (then not again for 50 frames); their steps
// sound while they hold the item. Once it has left them (taken, or dropped
// after a hit by the player's reach or on the drop order) they play their
// bewildered turning sequence and walk on without it. The stage's toggle
// makes them hop and go back to what they were doing.
#define GAME_SECTION_ROM 0xCE2980u
#define GAME_SECTION_RAM 0x805AC1F0u

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "game/records/walking_carrier.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = WalkingCarrierOverlay;
using W = WalkingCarrierWork;

GAME_OVERLAY_SECTION(WalkingCarrierOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t probe_entry(const Frame& f, uint32_t o, uint32_t i) {
    return f.get(header(f, o), ProbeHeader::entries) + ProbeEntry::kSize * i;
}

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<walking_carrier_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

void block(const Frame& f, uint32_t o, uint32_t bits) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

void turn_round(const Frame& f, uint32_t o) { f.set(o, GameObject::pose, 1 - f.get(o, GameObject::pose)); }

void step_speed(const Frame& f, uint32_t o, uint32_t component) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), component);
}

// The animation's countdown; true when the next step begins, its frame
// code from `frames` shown and the step index on by one.
bool begin_step(const Frame& f, uint32_t o, uint32_t frames, int32_t ticks, uint16_t& code) {
    const uint32_t w = work_of(f, o);
    int32_t left = f.get(w, W::step_ticks);
    if (left > 0) f.set(w, W::step_ticks, --left);
    if (left != 0) return false;
    const int32_t step = f.get(w, W::step);
    code = f.rd<uint16_t>(data(frames) + 2 * static_cast<uint32_t>(step));
    f.set(o, GameObject::frame_id, code);
    f.set(w, W::step_ticks, ticks);
    f.set(w, W::step, step + 1);
    return true;
}

// A walk: two of its frame codes sound a step; the cycle starts again
// after its last.
void walk(const Frame& f, uint32_t o, uint32_t frames, int32_t ticks, int32_t steps, uint16_t a, uint16_t b,
          uint32_t sound_a, uint32_t sound_b) {
    uint16_t code = 0;
    if (begin_step(f, o, frames, ticks, code)) {
        if (code == a) f.call<walking_carrier_sound>(o, sound_a);
        if (code == b) f.call<walking_carrier_sound>(o, sound_b);
        const uint32_t w = work_of(f, o);
        if (f.get(w, W::step) >= steps) f.set(w, W::step, 0);
    }
    step_speed(f, o, 0);
    step_speed(f, o, 1);
}

// A turn of two steps; after it the facing is reversed and `next` walks on.
bool turn(const Frame& f, uint32_t o, uint32_t frames, uint8_t next) {
    uint16_t code = 0;
    const uint32_t w = work_of(f, o);
    if (!begin_step(f, o, frames, D::kTurnTicks, code) || f.get(w, W::step) < D::kTurnSteps) return false;
    f.set(w, W::step, 0);
    turn_round(f, o);
    set_state(f, o, next);
    return true;
}

// The walks with the item: once it has gone, the lost sequence.
bool item_gone(const Frame& f, uint32_t o) {
    if (f.call<walking_carrier_hold>(o) == 0) return false;
    const uint32_t w = work_of(f, o);
    f.set(w, W::step, 0);
    f.set(w, W::step_ticks, 0);
    set_state(f, o, D::kLost);
    return true;
}

uint16_t item_kind(const Frame& f, uint16_t kind) {
    if (kind >= D::kFirstKind && kind < D::kFirstKind + D::kPlainKinds)
        return static_cast<uint16_t>(D::kFirstItem + (kind - D::kFirstKind));
    if (kind == D::kSpecialKind) return D::kSpecialItem;
    const int32_t w = f.get(GameGlobals::kAddress, GameGlobals::drop_kind);
    const uint32_t i = w >= 0 && w < static_cast<int32_t>(D::kChoices) ? static_cast<uint32_t>(w) : D::kChoices;
    return f.rd<uint16_t>(data(D::kChoiceItems) + 2 * i);
}

}  // namespace

// Entry: the init for any kind.
GAME_FUNC(0x805AC1F0, 0x10, walking_carrier_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<walking_carrier_init>());
}

// walking_carrier_turn_request: a walk turns; other states go on.
GAME_FUNC(0x805AC200, 0x6C, walking_carrier_turn_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub != D::kWalk && sub != D::kWalkFree) return;
    f.set(w, W::step_ticks, 0);
    f.set(w, W::step, 0);
    set_state(f, o, sub == D::kWalk ? D::kTurn : D::kTurnFree);
}

// walking_carrier_wall: (carrier, probe): pushed out of the wall ahead and
// turned, unless it turned lately.
GAME_FUNC(0x805AC26C, 0xD8, walking_carrier_wall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), w = work_of(f, o);
    if (f.get(w, W::cooldown) != 0) return;
    if (f.get(o, GameObject::pose) == 1) {
        f.call<probe_callback_always>(o, i, address_of<probe_entry_push_left_biased>(), 0u);
        f.call<probe_callback_push_always>(o, i, address_of<probe_cancel_right_push>());
        block(f, o, D::kLeftWall);
    } else {
        f.call<probe_callback_always>(o, i, address_of<probe_entry_push_right_biased>(), 0u);
        f.call<probe_callback_push_always>(o, i, address_of<probe_cancel_left_push>());
        block(f, o, D::kRightWall);
    }
    f.set(w, W::cooldown, D::kTurnCooldown);
    f.call<walking_carrier_turn_request>(o);
}

GAME_FUNC_SAME(0x805AC344, 0xD8, walking_carrier_wall_b, walking_carrier_wall);

// walking_carrier_floor: (carrier, probe): stood on the floor.
GAME_FUNC(0x805AC41C, 0x9C, walking_carrier_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    f.call<probe_solid_callback>(o, i, address_of<probe_entry_push_layered_biased>(),
                                 zadove_float_to_bits(D::kFloorBias));
    if (f.get(probe_entry(f, o, i), ProbeEntry::valid) == 0) return;
    f.call<probe_solid_callback_push>(o, i, address_of<removal_routine_empty>());
    f.set(work_of(f, o), W::grounded, 1);
    block(f, o, D::kFloor);
}

// walking_carrier_slope: (carrier, probe): kept below a slope while it
// rises.
GAME_FUNC(0x805AC4B8, 0x70, walking_carrier_slope) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!(f.get(o, GameObject::velocity[1]) < 0.0f)) return;
    f.call<probe_callback_always>(o, i, address_of<probe_entry_push_up_biased>(), 0u);
    f.call<probe_callback_push_always>(o, i, address_of<probe_cancel_push_y>());
    block(f, o, D::kSlope);
}

// walking_carrier_probes: the probes looked up and their handlers run from
// the last probe to the first; probe 4 finding no floor ahead is a ledge.
// The handler table has the first four probes only: the others are left.
GAME_FUNC(0x805AC528, 0x164, walking_carrier_probes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, W::cooldown) != 0 && f.get(o, GameObject::sub_state) != D::kHop)
        f.set(w, W::cooldown, f.get(w, W::cooldown) - 1);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.set(set, ObjProbeSet::contact, 0u);
    const uint32_t count = f.get(header(f, o), ProbeHeader::count);
    for (uint32_t i = count; i-- > 0;) {
        const uint16_t tile = f.get(probe_entry(f, o, i), ProbeEntry::code);
        const uint16_t cls = (tile >> 8) & D::kClassMask;
        const bool solid = tile != 0 && tile != 0xFFFF && cls != D::kSlopeClass && cls != D::kOpenClass;
        if (i == D::kLedgeProbe) {
            if (!solid && f.get(w, W::cooldown) == 0 && f.get(w, W::grounded) != 0) {
                f.set(w, W::cooldown, D::kTurnCooldown);
                f.call<walking_carrier_turn_request>(o);
            }
        } else if (solid && i < D::kHandledProbes) {
            f.call_addr(f.rd<uint32_t>(data(D::kProbeHandlers) + 4 * i), o, i);
        }
    }
}

// walking_carrier_hold: the item hangs at the walk step's place while it is
// the carrier's child; r2 = 1 once it has gone, the back-reference handed
// on when the carrier still has it.
GAME_FUNC(0x805AC68C, 0xB8, walking_carrier_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t item = f.get(w, W::item);
    if (item != 0 && f.get(item, GameObject::parent) == o) {
        const int32_t step = f.get(w, W::step);
        const uint32_t k = step >= 0 && step < D::kItemSteps ? static_cast<uint32_t>(step) : 0;
        const float x = f.rd<float>(data(D::kItemX) + 4 * k);
        f.set(item, GameObject::local_pos[0], f.get(o, GameObject::pose) != 0 ? -x : x);
        f.set(item, GameObject::local_pos[1], f.rd<float>(data(D::kItemY) + 4 * k));
        return f.ret(0);
    }
    f.set(w, W::item, 0u);
    f.set(o, GameObject::offscreen_routine, address_of<object_offscreen_release>());
    if (item != 0 && f.get(o, GameObject::holder) != 0) f.call<object_holder_take_over>(item, o);
    f.ret(1);
}

// walking_carrier_sound: (carrier, sound): panned at it.
GAME_FUNC(0x805AC744, 0x38, walking_carrier_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

// walking_carrier_drop: the item let go with the carrier's back-reference;
// the carrier goes once it has left the screen.
GAME_FUNC(0x805AC77C, 0x64, walking_carrier_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (w == 0) return;
    const uint32_t item = f.get(w, W::item);
    if (item == 0 || f.get(item, GameObject::parent) != o) return;
    f.call<object_detach>(item);
    f.set(o, GameObject::offscreen_routine, address_of<object_offscreen_release>());
    f.call<object_holder_take_over>(item, o);
}

// walking_carrier_set_contact: the contact routine into the probe header.
GAME_FUNC(0x805AC7E0, 0x18, walking_carrier_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<walking_carrier_contact>());
}

// walking_carrier_contact: (carrier, other): the player's reach grabs it and
// the item falls.
GAME_FUNC(0x805AC7F8, 0x4C, walking_carrier_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != D::kHitterKind) return;
    f.call<reach_grab>(other, o);
    f.call<walking_carrier_drop>(o);
}

// walking_carrier_message: (carrier, code): the drop order, while there is
// a player.
GAME_FUNC(0x805AC844, 0x40, walking_carrier_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1);
    if (player(f) == 0 || (code & 0xFF) != D::kDropMessage) return;
    f.call<walking_carrier_drop>(o);
}

// walking_carrier_toggle: the stage's toggle makes it hop, keeping the state
// to go back to.
GAME_FUNC(0x805AC884, 0x6C, walking_carrier_toggle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rotating_block_turn>(o) == 0) return;
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == D::kHop) return;
    f.set(work_of(f, o), W::resume_sub_state, sub);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], D::kHopSpeed);
    set_state(f, o, D::kHop);
}

// walking_carrier_state_stand: per frame standing.
GAME_FUNC(0x805AC8F0, 0x28, walking_carrier_state_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_carrier_toggle>(o);
    f.call<walking_carrier_probes>(o);
}

// walking_carrier_state_walk: per frame walking with the item.
GAME_FUNC(0x805AC918, 0x10C, walking_carrier_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_carrier_toggle>(o);
    f.call<walking_carrier_probes>(o);
    if (item_gone(f, o)) return;
    walk(f, o, D::kWalkFrames, D::kWalkTicks, D::kWalkSteps, D::kStepFrameA, D::kStepFrameB, D::kStepSoundA,
         D::kStepSoundB);
}

// walking_carrier_state_turn: per frame turning with the item.
GAME_FUNC(0x805ACA24, 0xE8, walking_carrier_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_carrier_toggle>(o);
    f.call<walking_carrier_probes>(o);
    if (item_gone(f, o)) return;
    turn(f, o, D::kTurnFrames, D::kWalk);
    step_speed(f, o, 1);
}

// walking_carrier_state_lost: the seventeen steps without the item, turning
// round where the sequence says so, then the walk without it.
GAME_FUNC(0x805ACB0C, 0x120, walking_carrier_state_lost) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<walking_carrier_toggle>(o);
    f.call<walking_carrier_probes>(o);
    int32_t left = f.get(w, W::step_ticks);
    if (left > 0) f.set(w, W::step_ticks, --left);
    if (left == 0) {
        const int32_t i = f.get(w, W::step);
        if (i >= D::kLostSteps) {
            f.set(w, W::step, 0);
            set_state(f, o, D::kWalkFree);
            return;
        }
        const auto k = static_cast<uint32_t>(i);
        if (f.rd<uint32_t>(data(D::kLostTurns) + 4 * k) != 0) {
            turn_round(f, o);
            f.call<walking_carrier_sound>(o, D::kLostTurnSound);
        }
        f.set(w, W::step_ticks, f.rd<int32_t>(data(D::kLostLengths) + 4 * k));
        f.set(o, GameObject::frame_id, f.rd<uint16_t>(data(D::kLostFrames) + 2 * k));
        f.set(w, W::step, i + 1);
        if (i + 1 == D::kLostCryStep) f.call<walking_carrier_sound>(o, D::kLostCrySound);
    }
    step_speed(f, o, 1);
}

// walking_carrier_state_walk_free: per frame walking without the item.
GAME_FUNC(0x805ACC2C, 0xE0, walking_carrier_state_walk_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_carrier_toggle>(o);
    f.call<walking_carrier_probes>(o);
    walk(f, o, D::kFreeWalkFrames, D::kTurnTicks, D::kFreeWalkSteps, D::kFreeStepFrameA, D::kFreeStepFrameB,
         D::kFreeStepSound, D::kFreeStepSound);
}

// walking_carrier_state_turn_free: per frame turning without the item.
GAME_FUNC(0x805ACD0C, 0xCC, walking_carrier_state_turn_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_carrier_toggle>(o);
    f.call<walking_carrier_probes>(o);
    turn(f, o, D::kFreeTurnFrames, D::kWalkFree);
    step_speed(f, o, 0);
    step_speed(f, o, 1);
}

// walking_carrier_state_hop: the toggle's hop, back to the state it left
// once its speed has come round.
GAME_FUNC(0x805ACDD8, 0x60, walking_carrier_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::velocity[1]) == f.get(o, GameObject::target_velocity[1]))
        set_state(f, o, f.get(work_of(f, o), W::resume_sub_state));
    step_speed(f, o, 1);
    f.call<walking_carrier_probes>(o);
}

// Init: the work, display and routines, the orientation, the item (made, or
// asked of the pick-up service), the marker child and the walk. Without
// work or an item the carrier is destroyed.
GAME_FUNC(0x805ACE38, 0x3E0, walking_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = kinds::orientation_of_x(f, o);
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGfx));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::message_routine, address_of<walking_carrier_message>());
    f.call<walking_carrier_set_contact>(o);
    f.set(w, W::step, 0);
    f.set(w, W::step_ticks, 0);
    f.set(w, W::grounded, 0);
    f.set(w, W::cooldown, 0);
    f.set(w, W::scale_b, 1.0f);
    f.set(w, W::scale_a, 1.0f);
    kinds::set_orientation(f, o, v, base);
    f.set(o, GameObject::variant, kinds::orientation_toggle_state(v));
    const uint16_t kind = item_kind(f, f.get(o, GameObject::kind_code));
    uint32_t item = 0;
    if (kind == D::kSpecialItem) {
        const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
        item = U32(f.call<object_create>(uint32_t{kind} << 16 | instance, zadove_float_to_bits(0.0f),
                                         zadove_float_to_bits(0.0f), zadove_float_to_bits(D::kSpecialItemZ)));
        if (item != 0) {
            f.set(w, W::item, item);
            f.call<object_child_attach>(o, item);
            f.call<object_category_lists_register>(item);
        }
    } else {
        ZadoveStackFrame locals(f.ctx, PickupSpawnRequest::kSize);
        const uint32_t r = locals.addr(0);
        f.set(r, PickupSpawnRequest::parent, o);
        f.set(r, PickupSpawnRequest::kind, kind);
        PickupSpawnRequest::position.set(rdram, r, 0, 0.0f);
        PickupSpawnRequest::position.set(rdram, r, 1, D::kRequestY);
        PickupSpawnRequest::position.set(rdram, r, 2, f.rd<float>(data(D::kRequestZ)));
        PickupSpawnRequest::speed.set(rdram, r, 0, 0.0f);
        PickupSpawnRequest::speed.set(rdram, r, 1, 0.0f);
        f.set(r, PickupSpawnRequest::placement, D::kRequestPlacement);
        item = kinds::call_service(f, D::kItemService, r);
    }
    f.set(w, W::item, item);
    if (item == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(item, GameObject::attach_mode, D::kItemAttach);
    f.call<above_child_create>(o);
    set_state(f, o, D::kWalk);
}

// walking_carrier_set_motion: (carrier, facing): the sub-state's motion
// descriptor for the facing.
GAME_FUNC(0x805AD218, 0x5C, walking_carrier_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(D::kMotions));
}

// walking_carrier_set_state: (carrier, mode, sub-state): its routine and
// the motion for its facing.
GAME_FUNC(0x805AD274, 0x6C, walking_carrier_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::set_table_mode(f, data(D::kStateTable), D::kStateRow);
    f.set(o, GameObject::entry_variant, static_cast<int32_t>(f.get(o, GameObject::sub_state)));
    f.call<walking_carrier_set_motion>(o, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}
