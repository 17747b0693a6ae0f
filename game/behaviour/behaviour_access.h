// What the mode setter, the shared states, the tally and the player camera
// share: the work record and the links of an object, the class of an id,
// and the routines the stage installs in the service registry.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/behaviour_routines.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage.h"

namespace game::behaviour {

// The behaviour code calls GameObject +0x138 the facing side (0 or not 0)
// and +0x50 the turn angle.
inline constexpr auto kFacing = GameObject::pose;
inline constexpr auto kTurnAngle = GameObject::local_rot[2];

inline uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }

inline uint32_t probe_header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// The object this one stands on, 0 for none.
inline uint32_t support_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::carrier);
}

// Bits 10-13 of the low half of an object's id.
inline uint32_t class_of(const Frame& f, uint32_t o) {
    return (f.get(o, GameObject::id_low) >> ObjId::kClassShift) & 0xF;
}

inline uint32_t camera_record(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

// The routine in service slot n of the current stage, 0 when the slot is
// empty (or no registry is set up).
inline uint32_t service_slot(const Frame& f, uint32_t slot) {
    const uint32_t list = f.get(GameGlobals::kAddress, GameGlobals::service_registry);
    if (list == 0) return 0;
    const uint32_t slots = f.get(list, ObjList::slots);
    return slots == 0 ? 0 : f.rd<uint32_t>(slots + 4 * slot);
}

// The stage byte of the current play index.
inline uint8_t stage_code(const Frame& f) {
    const uint32_t descs = GameGlobals::stage_descs.at(GameGlobals::kAddress);
    return f.get(descs, StageDescSet::codes[static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::play_index))]);
}

// The counter of the current slot.
inline Field<int32_t> slot_counter(const Frame& f) {
    return GameGlobals::slot_counters[static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot))];
}

// A frame in which the object came down on something.
inline bool landing_frame(const Frame& f, uint32_t w) {
    return (f.get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0 &&
           (f.get(w, ObjWork::contact_all_prev) & ObjWork::kStanding) == 0;
}

// The shared sound block filled with the current slot's value and the
// object's screen position.
inline uint32_t panned_sound_args(const Frame& f, uint32_t o) {
    const uint32_t value = U32(f.call<func_8001D770>());
    return U32(f.call<func_80067BF8>(value, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

}  // namespace game::behaviour
