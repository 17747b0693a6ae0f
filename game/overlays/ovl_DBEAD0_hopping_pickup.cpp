// The hopping pick-up family: one init for three kinds. The hopping one
// falls, then hops toward where the player was at its first landing; the
// resting one waits registered for contacts (a breakable cluster carries
// it); the held one waits for its parent to let go and then falls and hops.
// The player's touch takes any of them.
#define GAME_SECTION_ROM 0xDBEAD0u
#define GAME_SECTION_RAM 0x80698D20u
#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/hopping_pickup.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ProbeHeader;
using Data = game::HoppingPickupOverlay;
using Work = game::HoppingPickupWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
bool landed(const Frame& f, uint32_t o) {
    return f.get(game::collision::entry_of(f.rdram, o, Data::kLandingProbe), game::ProbeEntry::valid) != 0;
}
void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<hopping_pickup_set_state>(o, Data::kMode, sub, f.get(o, GameObject::pose));
}
// Both speeds eased toward their targets, and the next pose of the cycle.
void step_speeds_and_pose(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<hopping_pickup_pose_cycle>(o, game::work_of(f, o));
}
void play_at(const Frame& f, uint32_t o, uint32_t sound) {
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

}  // namespace

// Entry: the one init of all three kinds, whatever the kind code.
GAME_FUNC(0x80698D20, 0x10, hopping_pickup_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<hopping_pickup_init>());
}

GAME_FUNC(0x80698D30, 0x18, hopping_pickup_install_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<hopping_pickup_contact>());
}

GAME_FUNC(0x80698D48, 0x38, hopping_pickup_register_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_join_contact_lists>(o);
    f.set(header_of(f, o), ProbeHeader::contact_routine, game::address_of<hopping_pickup_contact>());
}

// Init: the work (or the tree given up when there is none), shown, the
// default motion, then the kind's start.
GAME_FUNC(0x80698D80, 0x13C, hopping_pickup_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<hopping_pickup_work_alloc>(o) == 0) {
        const uint32_t parent = f.get(o, GameObject::parent);
        f.call<object_destroy>(parent != 0 ? parent : o);
        return;
    }
    f.call<hopping_pickup_work_clear>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kHopping:
            set_state(f, o, Data::kFalling);
            f.set(o, GameObject::velocity[1], 0.0f);
            f.set(o, GameObject::target_velocity[1], Data::kFallSpeed);
            f.set(o, GameObject::velocity_step[1], f.rd<float>(overlay_base() + Data::kFallStep));
            f.call<hopping_pickup_install_contact>(o);
            break;
        case Data::kResting:
            f.set(o, GameObject::frame_id, static_cast<uint16_t>(Data::kRestingPose));
            set_state(f, o, Data::kRestingWait);
            f.call<hopping_pickup_register_contact>(o);
            break;
        case Data::kHeld:
            f.set(o, GameObject::frame_id, static_cast<uint16_t>(Data::kHeldPose));
            set_state(f, o, Data::kHeldWait);
            break;
        default:
            break;
    }
}

// r2 = 1 when the object has its work record.
GAME_FUNC(0x80698EBC, 0x38, hopping_pickup_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1u : 0u);
}

GAME_FUNC(0x80698EF4, 0x38, hopping_pickup_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.set(w, Work::pose_countdown, 1);
}

// (object, work): each pose of the cycle shows for two frames.
GAME_FUNC(0x80698F2C, 0x54, hopping_pickup_pose_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int32_t countdown = f.get(w, Work::pose_countdown);
    if (countdown != 0) {
        f.set(w, Work::pose_countdown, countdown - 1);
    } else {
        f.set(w, Work::pose_countdown, 1);
        const int32_t next = f.get(w, Work::pose_index) + 1;
        f.set(w, Work::pose_index, next >= static_cast<int32_t>(Data::kPoses) ? 0 : next);
    }
    const int32_t index = f.get(w, Work::pose_index);
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(overlay_base() + Data::kPoseCycle + 2 * static_cast<uint32_t>(index)));
}

// (pick-up, other): the player's touch, unless the player is in its layered
// mode: the player bounces, the effect appears where the pick-up was, the
// pick-up goes, the points are awarded and the pick-up sound plays.
GAME_FUNC(0x80698F80, 0xA8, hopping_pickup_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    if (f.get(other, GameObject::mode) == Data::kPlayerModeIgnored) return;
    f.call<shared_state_request_knock_up>(other);
    game::kinds::call_service(f, Data::kEffectSlot, GameObject::world_pos.at(o), 0u, Data::kEffectKind);
    f.call<object_tree_release>(o);
    f.call<defeat_score>(other, o);
    play_at(f, o, Data::kTakenSound);
}

// Falling: at the landing it faces the player (when there is one) and hops.
GAME_FUNC(0x80699028, 0xB4, hopping_pickup_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_speeds_and_pose(f, o);
    if (!landed(f, o)) return;
    const uint32_t p = game::player(f);
    if (p != 0)
        f.set(o, GameObject::pose, f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]) ? 1 : 0);
    set_state(f, o, Data::kHopState);
}

// Hopping: every landing starts the next hop.
GAME_FUNC(0x806990DC, 0xA8, hopping_pickup_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_speeds_and_pose(f, o);
    if (!landed(f, o)) return;
    const auto facing = static_cast<uint32_t>(f.get(o, GameObject::pose));
    f.set(o, GameObject::velocity[0], f.rd<float>(overlay_base() + Data::kHopSpeeds + 4 * facing));
    f.set(o, GameObject::velocity[1], Data::kHopUpSpeed);
    play_at(f, o, Data::kHopSound);
}

// Held: once the parent has let go, it takes part in contacts again and
// falls with its own y step.
GAME_FUNC(0x80699184, 0xC4, hopping_pickup_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) != 0) return;
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::contact_flags, Data::kContactFlags);
    f.set(header, ProbeHeader::flags, Data::kFlags);
    f.set(header, ProbeHeader::edge_a, Data::kEdgeA);
    f.set(header, ProbeHeader::edge_b, Data::kEdgeB);
    f.set(header, ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
    set_state(f, o, Data::kFalling);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], Data::kFallSpeed);
    const auto index = static_cast<uint32_t>(f.get(game::work_of(f, o), Work::pose_index));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + Data::kPoseCycle + 2 * index));
    f.set(o, GameObject::velocity_step[1], f.rd<float>(overlay_base() + Data::kReleaseStep));
}

GAME_FUNC(0x80699248, 0x8, hopping_pickup_state_idle) {}

// (object, mode, sub-state, facing unused): the state table's routine.
GAME_FUNC(0x80699250, 0x50, hopping_pickup_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
