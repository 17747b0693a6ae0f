// What the behaviour files share: the way from an object to its work
// record and probe entries, the contact bits of the object step, and the
// sound and feedback requests nearly every behaviour makes.
#pragma once

#include <climits>
#include <cstdint>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "objects/object_core.h"

namespace game::behaviour {

inline uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }
// The player object, or 0 while there is none.
inline uint32_t player(const Frame& f) { return static_cast<uint32_t>(f.call<player_find>()); }
inline uint32_t probes_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::probe_set); }
inline uint32_t entry_of(const Frame& f, uint32_t set, uint32_t i) { return collision::entry_of_set(f.rdram, set, i); }
inline uint16_t tile_of(const Frame& f, uint32_t set, uint32_t i) {
    return f.get(entry_of(f, set, i), ProbeEntry::code);
}
inline bool probe_valid(const Frame& f, uint32_t set, uint32_t i) {
    return f.get(entry_of(f, set, i), ProbeEntry::valid) != 0;
}
inline uint32_t support_of(const Frame& f, uint32_t set) { return f.get(set, ObjProbeSet::carrier); }
inline uint32_t probe_header_of(const Frame& f, uint32_t o) { return f.get(probes_of(f, o), ObjProbeSet::header); }
// The category lists the kind belongs in by default, from its box record
// (lists 0 and 1, and 3 when asked). A kind without a box has no defaults:
// its wishes stay as they are.
inline void default_list_wishes(const Frame& f, uint32_t o, bool with_list3) {
    const uint32_t header = probe_header_of(f, o), box = f.get(header, ProbeHeader::box_record);
    if (box == 0) return;
    f.set(header, ProbeHeader::want_list0, f.get(box, ProbeBoxRecord::want_list0));
    f.set(header, ProbeHeader::want_list1, f.get(box, ProbeBoxRecord::want_list1));
    if (with_list3) f.set(header, ProbeHeader::want_list3, f.get(box, ProbeBoxRecord::want_list3));
}
inline uint32_t facing_of(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::pose)); }

// Ground contact: a surface kind in bits 8-10 of a contact word.
inline bool standing(uint32_t contacts) { return (contacts & ObjWork::kStanding) != 0; }
inline bool bumped(uint32_t contacts) { return (contacts & ObjWork::kVerticalProbes) != 0; }
inline uint32_t contact_kind(uint32_t contacts) { return (contacts >> 8) & 7; }

// The behaviour code calls GameObject +0x138 the facing side (0 or not 0)
// and +0x50 the turn angle.
inline constexpr auto kFacing = GameObject::pose;
inline constexpr auto kTurnAngle = GameObject::local_rot[2];

// The object this one stands on, 0 for none.
inline uint32_t object_support(const Frame& f, uint32_t o) { return support_of(f, probes_of(f, o)); }

// Bits 10-13 of the low half of an object's id.
inline uint32_t class_of(const Frame& f, uint32_t o) {
    return (f.get(o, GameObject::id_low) >> ObjId::kClassShift) & 0xF;
}

inline uint32_t camera_record(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

// The stage byte of the current play index.
inline uint8_t stage_code(const Frame& f) {
    const uint32_t descs = GameGlobals::stage_descs.at(GameGlobals::kAddress);
    return f.get(descs,
                 StageDescSet::codes[static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::play_index))]);
}

// The counter of the current slot.
inline Field<int32_t> slot_counter(const Frame& f) {
    return GameGlobals::slot_counters[static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot))];
}

// A frame in which the object came down on something.
inline bool landing_frame(const Frame& f, uint32_t w) {
    return standing(f.get(w, ObjWork::contact_all)) && !standing(f.get(w, ObjWork::contact_all_prev));
}

// Ground contact of this frame in the work record.
inline bool work_standing(const Frame& f, uint32_t w) { return standing(f.get(w, ObjWork::contact_all)); }

inline uint32_t current_slot_sound(const Frame& f) { return U32(f.call<slot_sound_parameter>()); }

// The shared sound block filled with the current slot's value and the
// object's screen position as the pan.
inline uint32_t panned_sound_args(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan_class>(current_slot_sound(f), f.get(o, GameObject::screen_x),
                                            f.get(o, GameObject::screen_y)));
}

// A sound effect with the current slot's parameter, panned to the object.
inline void object_sound(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t args = panned_sound_args(f, o);
    f.call<sound_request_effect>(effect, args);
}

// The level form: the slot value and the surface class, panned from x
// alone.
inline void level_sound(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t w = work_of(f, o);
    const uint32_t value = current_slot_sound(f);
    const uint32_t args = U32(f.call<sound_args_pan_x_class_variant>(value, f.get(w, ObjWork::surface_class),
                                                                     f.get(o, GameObject::screen_x)));
    f.call<sound_request_effect>(effect, args);
}

// The rumble request of the first controller that impacts write together:
// strength, hold and decay.
inline void impact_feedback(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

// A routine word of game data or of a record, called only when it holds
// one: an empty word would end the program through the lookup of address 0.
template <class... Args>
inline void call_if_set(const Frame& f, uint32_t routine, Args... args) {
    if (routine != 0) f.call_addr(routine, args...);
}

inline uint32_t step_block_of(uint32_t o) { return GameObject::step_block.at(o); }
inline uint32_t chain_of(const Frame& f, uint32_t block) { return f.get(block, ObjStepBlock::chain); }

// The ground speed the default motion applies: speed x x its factor x the
// cosine of the slope, and with the carry of the ground when asked.
inline float ground_speed(const Frame& f, uint32_t o, bool with_carry) {
    const float v = f.get(o, GameObject::velocity[0]) * f.get(o, GameObject::velocity_factor[0]) *
                    f.call_f<angle_cosine>(f.get(o, GameObject::ground_angle));
    return with_carry ? v + f.get(o, GameObject::displacement[0]) : v;
}

// An entry routine of a chain: step 0 and the step routine installed.
inline void install_step(const Frame& f, uint32_t o, uint32_t routine) {
    const uint32_t block = step_block_of(o);
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::routine, routine);
}

// A stage of a staged step sequence: the fields it stores in a step block.
// Unset fields are left as they are.
struct Stage {
    static constexpr int64_t kKeep = INT64_MIN;
    int64_t step = kKeep, tick = kKeep, counter = kKeep;
    uint32_t routine = 0;
};
inline void set_stage(const Frame& f, uint32_t block, const Stage& s) {
    if (s.step != Stage::kKeep) f.set(block, ObjStepBlock::step, static_cast<int32_t>(s.step));
    if (s.tick != Stage::kKeep) f.set(block, ObjStepBlock::tick, static_cast<uint32_t>(s.tick));
    if (s.counter != Stage::kKeep) f.set(block, ObjStepBlock::counter, static_cast<uint8_t>(s.counter));
    if (s.routine != 0) f.set(block, ObjStepBlock::routine, s.routine);
}

// The plain counted run of the object's block (no sound, no cue).
inline uint32_t counted_run(const Frame& f, uint32_t o) { return U32(f.call<step_counted_run>(o)); }

// The period of the chain the block plays; the chain record is shared, so
// the write changes it for every object that plays it.
inline void set_period(const Frame& f, uint32_t block, uint32_t period) {
    f.set(chain_of(f, block), StepChain::ticks_per_step, period);
}
// Both chains of the object's pair.
inline void set_both_periods(const Frame& f, uint32_t w, uint32_t period) {
    f.set(f.get(w, ObjWork::normal_chain), StepChain::ticks_per_step, period);
    f.set(f.get(w, ObjWork::alternate_chain), StepChain::ticks_per_step, period);
}
// The alternate chain's period, and the normal chain given the same.
inline void set_alternate_period(const Frame& f, uint32_t w, uint32_t period) {
    const uint32_t alternate = f.get(w, ObjWork::alternate_chain);
    f.set(alternate, StepChain::ticks_per_step, period);
    f.set(f.get(w, ObjWork::normal_chain), StepChain::ticks_per_step, f.get(alternate, StepChain::ticks_per_step));
}

inline void table_sound(const Frame& f, uint32_t o, uint32_t row, uint32_t column) {
    const uint32_t args = panned_sound_args(f, o);
    f.call<sound_request_table_start>(row, column, args);
}

template <auto Routine>
inline void entry(uint8_t* rdram, zadove_context* ctx) {
    const Frame f(rdram, ctx);
    install_step(f, f.arg_u32(0), function_address<Routine>);
}

// The hooks of the sub-state's block that the shared states' frames call:
// the second (its result lets the rest of the frame run) and the fourth.
inline constexpr auto kSecondHook = ObjWork::sub_state_block[1];
inline constexpr auto kFourthHook = ObjWork::sub_state_block[4];

// The sub-state setter in mode 1.
inline void set_sub_state(const Frame& f, uint32_t o, uint32_t sub, uint32_t facing) {
    f.call<mode_sub_state_set>(o, 1u, sub, facing);
}

// Turns the object toward its turn target by 1.5 x its horizontal speed.
inline void facing_turn(const Frame& f, uint32_t o) {
    const float speed = f.call_f<float_absolute>(f.get(o, GameObject::velocity[0]));
    f.call<turn_angle_approach>(o, 1.5f * speed);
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

// A tile under the feet that counts for the move choice and the aim stick:
// a tile of the map, no slope, bit 0 of its kind set, and of the layer the
// object's probe set walks (layer 0 any; 1 all but kind class 0x28; 2 only
// that class).
bool footing_tile(const Frame& f, uint32_t o, uint16_t tile);

// The slope reaction that the ground decisions and the bounce phases open
// with: the tile of the probe the contact kind selects, unless the object
// stands on another.
void slope_reaction_of(const Frame& f, uint32_t o, uint32_t set);

}  // namespace game::behaviour
