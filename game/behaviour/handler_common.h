// What the handlers of the shared states and their per-frame routines
// share: the work record, the probe header, the standing test, sounds at
// the object's screen position, the rumble trio and the facing turn.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/behaviour_routines.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"

namespace game::behaviour {

// The hooks of the sub-state's block that the shared states' frames call:
// the second (its result lets the rest of the frame run) and the fourth.
inline constexpr auto kSecondHook = ObjWork::sub_state_block[1];
inline constexpr auto kFourthHook = ObjWork::sub_state_block[4];

// The sub-state setter in mode 1.
inline void set_sub_state(const Frame& f, uint32_t o, uint32_t sub, uint32_t facing) {
    f.call<func_8002B9E4>(o, 1u, sub, facing);
}

inline uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }

inline uint32_t facing_of(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::pose)); }

inline uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// Ground contact this frame: a surface kind in the standing bits.
inline bool standing(const Frame& f, uint32_t w) { return (f.get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }

inline uint32_t current_slot_value(const Frame& f) { return U32(f.call<func_8001D770>()); }

// The sound arguments of the object: the current slot value and its screen
// position as the pan.
inline uint32_t sound_args_at(const Frame& f, uint32_t o) {
    return U32(f.call<func_80067BF8>(current_slot_value(f), f.get(o, GameObject::screen_x),
                                     f.get(o, GameObject::screen_y)));
}

inline void sound_at(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t args = sound_args_at(f, o);
    f.call<func_80067818>(effect, args);
}

// The level form: the slot value and the surface class, panned from x
// alone.
inline void level_sound_at(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t w = work_of(f, o);
    const uint32_t value = current_slot_value(f);
    const uint32_t args =
        U32(f.call<func_80067ED8>(value, f.get(w, ObjWork::surface_class), f.get(o, GameObject::screen_x)));
    f.call<func_80067818>(effect, args);
}

inline void table_sound_at(const Frame& f, uint32_t o, uint32_t row) {
    const uint32_t args = sound_args_at(f, o);
    f.call<func_80067838>(row, 0u, args);
}

// Rumble of the first controller: strength, hold and decay.
inline void rumble(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

// Turns the object toward its turn target by 1.5 x its horizontal speed.
inline void facing_turn(const Frame& f, uint32_t o) {
    const float speed = f.call_f<func_80065954>(f.get(o, GameObject::velocity[0]));
    f.call_addr(BehaviourRoutines::kTurnToward, o, 1.5f * speed);
}

// Calls visit(child) for each child of the object: the slots from the
// first on, empty ones not counted, until the child count is used up.
template <class Visit>
void each_child(const Frame& f, uint32_t o, Visit&& visit) {
    const int32_t n = f.get(o, GameObject::child_count);
    int32_t seen = 0;
    for (uint32_t i = 0; seen < n && i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == 0) continue;
        seen++;
        visit(child);
    }
}

// A routine the current stage registered in the service registry, 0 when
// the slot is empty.
inline uint32_t service(const Frame& f, uint32_t slot) {
    const uint32_t list = f.get(GameGlobals::kAddress, GameGlobals::service_registry);
    return f.rd<uint32_t>(f.get(list, ObjList::slots) + 4 * slot);
}

}  // namespace game::behaviour
