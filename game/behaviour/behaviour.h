// What the behaviour files share: the way from an object to its work
// record and probe entries, the contact bits of the object step, and the
// sound and feedback requests nearly every behaviour makes.
#pragma once

#include <cstdint>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/behaviour_routines.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"

namespace game::behaviour {

inline uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }
inline uint32_t probes_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::probe_set); }
inline uint32_t entry_of(const Frame& f, uint32_t set, uint32_t i) {
    return collision::entry_of_set(f.rdram, set, i);
}
inline uint16_t tile_of(const Frame& f, uint32_t set, uint32_t i) { return f.get(entry_of(f, set, i), ProbeEntry::code); }
inline bool probe_valid(const Frame& f, uint32_t set, uint32_t i) {
    return f.get(entry_of(f, set, i), ProbeEntry::valid) != 0;
}
inline uint32_t support_of(const Frame& f, uint32_t set) { return f.get(set, ObjProbeSet::carrier); }

// Ground contact: a surface kind in bits 8-10 of a contact word.
inline bool standing(uint32_t contacts) { return (contacts & ObjWork::kStanding) != 0; }
inline bool bumped(uint32_t contacts) { return (contacts & ObjWork::kVerticalProbes) != 0; }
inline uint32_t contact_kind(uint32_t contacts) { return (contacts >> 8) & 7; }

inline uint32_t current_slot_sound(const Frame& f) { return U32(f.call<func_8001D770>()); }

// A sound effect with the current slot's parameter, panned to the object.
inline void object_sound(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t args = U32(f.call<func_80067BF8>(current_slot_sound(f), f.get(o, GameObject::screen_x),
                                                    f.get(o, GameObject::screen_y)));
    f.call<func_80067818>(effect, args);
}

// The request triple that impacts write together.
inline void impact_feedback(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.wr<uint8_t>(Rumble::strength.addr, strength);
    f.wr<uint8_t>(Rumble::hold.addr, hold);
    f.wr<uint8_t>(Rumble::decay.addr, decay);
}

// A routine word of game data or of a record, called only when it holds
// one: an empty word would end the program through the lookup of address 0.
template <class... Args>
inline void call_if_set(const Frame& f, uint32_t routine, Args... args) {
    if (routine != 0) f.call_addr(routine, args...);
}

// The slope reaction that the ground decisions and the bounce phases open
// with: the tile of the probe the contact kind selects, unless the object
// stands on another.
void slope_reaction_of(const Frame& f, uint32_t o, uint32_t set);

}  // namespace game::behaviour
