// A rolling ground object, heading for the player's side, that keeps to
// the ground by a height profile of its turning angle; and a hidden spawner
// that makes one every 121 frames.
#define GAME_SECTION_ROM 0xC2E770u
#define GAME_SECTION_RAM 0x804D8330u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rolling_object.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::RollingObjectOverlay;
using game::RollingObjectWork;

GAME_OVERLAY_SECTION(RollingObjectOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }

int32_t profile_entry(const game::Frame& f, int32_t pose, int32_t column) {
    return f.rd<int16_t>(at(RollingObjectOverlay::kProfiles) +
                         static_cast<uint32_t>(pose) * RollingObjectOverlay::kProfileRow +
                         2u * static_cast<uint32_t>(column));
}

}  // namespace

// rolling_object_entry: entry (address of the kind code): the spawner's init for its code, the
// rolling object's for every other.
GAME_FUNC(0x804D8330, 0x44, rolling_object_entry) {
    Frame f(rdram, ctx);
    const bool spawner = f.rd<uint16_t>(f.arg_u32(0)) == RollingObjectOverlay::kSpawnerKind;
    f.ret(spawner ? game::address_of<rolling_object_spawner_init>() : game::address_of<rolling_object_init>());
}

GAME_FUNC(0x804D8374, 0x20, rolling_object_reload_motion_1) {
    Frame f(rdram, ctx);
    f.call<rolling_object_set_motion>(f.arg_u32(0), 1);
}

GAME_FUNC(0x804D8394, 0x20, rolling_object_reload_motion_0) {
    Frame f(rdram, ctx);
    f.call<rolling_object_set_motion>(f.arg_u32(0), 0);
}

// Spawner: past 120 frames a rolling object at its place, when an instance
// number is free; the count starts again once one was asked for.
GAME_FUNC(0x804D83B4, 0xA0, rolling_object_spawner_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count <= RollingObjectOverlay::kSpawnAfter) return;
    const auto instance =
        static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{RollingObjectOverlay::kRollingKind}));
    if (instance == game::ObjId::kNoInstance) return;
    const auto made = static_cast<uint32_t>(f.call<object_create>(
        static_cast<uint32_t>(RollingObjectOverlay::kRollingKind) << 16 | instance,
        f.rd<uint32_t>(GameObject::local_pos.at(o, 0)), f.rd<uint32_t>(GameObject::local_pos.at(o, 1)),
        f.rd<uint32_t>(GameObject::local_pos.at(o, 2))));
    if (made != 0) {
        f.set(made, GameObject::id_low,
              static_cast<uint16_t>((f.get(made, GameObject::id_low) & game::ObjId::kClassMask) |
                                    (instance & game::ObjId::kInstanceMask)));
        f.set(made, GameObject::attach_mode, game::GameObject::kAttachFree);
        f.call<object_pending_add>(made);
        f.call<object_category_lists_register>(made);
    }
    f.set(o, GameObject::kind_word, 0);
}

// Sub-kind 0: once there is a player, roll off toward its side.
GAME_FUNC(0x804D8454, 0x64, rolling_object_state_choose_side) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return;
    const bool left = GameObject::world_pos.get(rdram, player, 0) < GameObject::local_pos.get(rdram, o, 0);
    f.call<rolling_object_set_state>(o, 1, RollingObjectOverlay::kRolling, left ? 0 : 1);
}

// Sub-kind 1: eased speeds, the height profile of the angle (a rise slows
// it), the ground under it by the first probe that finds it, the turn.
GAME_FUNC(0x804D84B8, 0x2F0, rolling_object_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);

    const auto a = static_cast<int32_t>(GameObject::local_rot.get(rdram, o, 2));
    const int32_t q = a / RollingObjectOverlay::kDegreesPerColumn, r = a % RollingObjectOverlay::kDegreesPerColumn;
    const int32_t n = q + 1 > RollingObjectOverlay::kLastColumn ? q - RollingObjectOverlay::kLastColumn : q + 1;
    const int32_t pose = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    const int32_t mixed =
        r * profile_entry(f, pose, n) + (RollingObjectOverlay::kDegreesPerColumn - r) * profile_entry(f, pose, q);
    const float value = static_cast<float>(mixed) * f.rd<float>(at(RollingObjectOverlay::kProfileScale));
    f.set(w, RollingObjectWork::profile, value);
    const float previous = f.get(w, RollingObjectWork::previous);
    if (previous < value) {
        GameObject::velocity.set(rdram, o, 0,
                                 GameObject::velocity.get(rdram, o, 0) *
                                     (1.0f - (value - previous) * f.rd<float>(at(RollingObjectOverlay::kRiseLoss))));
    }
    f.set(w, RollingObjectWork::previous, value);

    const uint32_t probes = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, probes);
    const uint32_t entries = f.get(f.get(probes, ObjProbeSet::header), ProbeHeader::entries);
    for (uint32_t i = 0; i < RollingObjectOverlay::kProbes; i++) {
        const float offset =
            (RollingObjectOverlay::kProbeReach - RollingObjectOverlay::kProbeStep * static_cast<float>(i)) -
            f.get(w, RollingObjectWork::profile);
        f.call<probe_solid_callback>(o, i, game::address_of<probe_entry_push_layered_biased>(), offset);
        if (f.get(entries + ProbeEntry::kSize * i, ProbeEntry::valid) != 0) {
            f.call<probe_solid_callback_push>(o, i, game::address_of<removal_routine_empty>());
            break;
        }
    }

    const float speed = GameObject::velocity.get(rdram, o, 0);
    float angle = GameObject::local_rot.get(rdram, o, 2);
    angle += f.get(o, GameObject::motion_index) == RollingObjectOverlay::kTurnUp ? speed : -speed;
    // A speed against the turn's direction, or of a turn or more, would leave
    // the angle outside the profile's row: it is kept in [0, 360).
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    if (angle >= 360.0f) angle = 0.0f;
    GameObject::local_rot.set(rdram, o, 2, angle);
}

// Contact handler: nothing touches it.
GAME_FUNC(0x804D87A8, 0x14, rolling_object_contact) {}

GAME_FUNC(0x804D87BC, 0x18, rolling_object_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<rolling_object_contact>());
}

// rolling_object_init: init of the rolling object: choosing its side first, a random profile row.
GAME_FUNC(0x804D87D4, 0xA4, rolling_object_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(RollingObjectOverlay::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.call<rolling_object_set_state>(o, 1, RollingObjectOverlay::kChoosing, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<rolling_object_set_contact>(o);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.call<random_next>() & 3));
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, RollingObjectOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    f.set(w, RollingObjectWork::profile, RollingObjectOverlay::kStartProfile);
    f.set(w, RollingObjectWork::previous, RollingObjectOverlay::kStartProfile);
}

// rolling_object_set_state: set mode (object, mode, sub-kind, descriptor).
GAME_FUNC(0x804D8878, 0x6C, rolling_object_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(at(RollingObjectOverlay::kStateTable) + RollingObjectOverlay::kStateRow * mode + 4u * sub));
    f.call<rolling_object_set_motion>(o, f.arg_u32(3));
    f.call<rolling_object_start_entry>(o);
}

// rolling_object_set_motion: (object, n): descriptor n of the sub-kind, its x speed scaled with the
// object.
GAME_FUNC(0x804D88E4, 0x78, rolling_object_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, at(RollingObjectOverlay::kMotionLists), o) +
                                             game::MotionDescriptor::kSize * n);
    const float scale = GameObject::local_scale.get(rdram, o, 0);
    GameObject::target_velocity.set(rdram, o, 0, GameObject::target_velocity.get(rdram, o, 0) * scale);
    GameObject::velocity_step.set(rdram, o, 0, scale * GameObject::velocity_step.get(rdram, o, 0));
}

GAME_FUNC(0x804D895C, 0x70, rolling_object_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_from_pose(
        f, o,
        at(RollingObjectOverlay::kStepEntries) + 20u * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// rolling_object_spawner_init: init of the spawner: hidden, spawning; its count starts where the record
// has it.
GAME_FUNC(0x804D89CC, 0x54, rolling_object_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, 1);
    f.call<rolling_object_set_state>(o, 1, RollingObjectOverlay::kSpawning, 1);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
}
