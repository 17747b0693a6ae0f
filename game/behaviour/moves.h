// What the move code of the player and of the objects that share its move
// set reads together: the processed stick, the move tables and the level
// of the current slot.
#pragma once

#include <cmath>

#include "behaviour/behaviour.h"
#include "game/records/look_ahead.h"
#include "game/records/move_data.h"

namespace game::behaviour {

inline uint32_t stick_record() { return GameGlobals::stick.at(GameGlobals::kAddress); }
inline uint32_t previous_stick_record() { return GameGlobals::stick_previous.at(GameGlobals::kAddress); }
inline int32_t stick_x(const Frame& f) { return f.get(stick_record(), StickInput::x); }
inline int32_t stick_y(const Frame& f) { return f.get(stick_record(), StickInput::y); }
inline uint32_t stick_side(const Frame& f) { return f.get(stick_record(), StickInput::side); }
inline void set_stick_side(const Frame& f, uint32_t side) { f.set(stick_record(), StickInput::side, side & 0xFF); }
inline float stick_magnitude(const Frame& f) { return f.get(stick_record(), StickInput::magnitude); }
inline float stick_angle(const Frame& f) { return f.get(stick_record(), StickInput::angle); }
inline bool button_held(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::button_flags[0]) != 0; }
inline bool facing_stick(const Frame& f, uint32_t o) { return stick_side(f) == facing_of(f, o); }

// Move i of the move table, with its argument byte and a side.
inline gpr run_move(const Frame& f, uint32_t o, uint32_t i, uint32_t side) {
    return f.call_addr(f.get(MoveTables::routines[i]), o, U32(f.get(MoveTables::arguments[i])), side);
}
inline gpr run_move_facing(const Frame& f, uint32_t o, uint32_t i) { return run_move(f, o, i, facing_of(f, o)); }

// The move choosers and the group runner.
inline uint32_t band_move(const Frame& f, uint32_t o) { return U32(f.call<move_band_by_stick>(o)); }
inline uint32_t stick_band(const Frame& f, uint32_t o) { return U32(f.call<stick_x_band>(o)); }
inline uint32_t ground_band(const Frame& f, uint32_t o) { return U32(f.call<ground_speed_band>(o)); }
inline uint32_t standing_move(const Frame& f, uint32_t o) { return U32(f.call<move_code_standing>(o)); }
inline uint32_t modified_move(const Frame& f, uint32_t o, uint32_t base) {
    return U32(f.call<move_code_modified>(o, base));
}
inline gpr group_move(const Frame& f, uint32_t o, uint32_t i, uint32_t group) {
    return f.call<move_group_run>(o, i, group);
}

// The total speed: the own horizontal speed and the carried one.
inline float total_speed(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::displacement[0]) + f.get(o, GameObject::velocity[0]);
}
inline bool outside(float v, Global<float> high, Global<float> low, const Frame& f) {
    return v > f.get(high) || v < f.get(low);
}

// The counter of the current slot: the level the thresholds are indexed by.
inline uint32_t level_of(const Frame& f) { return U32(f.get(GameGlobals::kAddress, slot_counter(f))); }

// Mode 1, sub-state `sub`, the current facing, with the resets of a re-pose.
inline void repose(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<sub_state_switch_reset>(o, sub & 0xFF, facing_of(f, o));
}

inline bool stays(const Frame& f, uint32_t w) { return f.get(w, ObjWork::depth_setting) != 0; }
inline bool may_move(const Frame& f, uint32_t w) { return f.get(w, ObjWork::step_result) != 0; }
// A ground class with a vertical-probe contact keeps the object on its own.
inline bool held_by_ground(const Frame& f, uint32_t w) {
    return f.get(w, ObjWork::probe_shape) != 0 && (f.get(w, ObjWork::contact_all) & ObjWork::kVerticalProbes) != 0;
}

inline uint32_t random_u32(const Frame& f) { return U32(f.call<random_next>()); }

// A routine's scratch on the console stack: a look-ahead record and the
// sub-state byte the decisions write.
class DecisionScratch {
public:
    explicit DecisionScratch(const Frame& f) : frame_(f.ctx, LookAheadRecord::kSize + 8) {}
    uint32_t record() const { return frame_.addr(); }
    uint32_t pose() const { return frame_.addr(LookAheadRecord::kSize); }

private:
    ZadoveStackFrame frame_;
};

}  // namespace game::behaviour
