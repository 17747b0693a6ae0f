// What the controller's scene, menu and stage-run routines share: the pad,
// the option field, the overlay's data by link address, the stretch change
// to another lane, and the scenery list written into the spare bank.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/stage_controller.h"
#include "overlays/object_helpers.h"

namespace game::stage_scenes {

inline uint32_t ctl_address(uint32_t link) {
    return relocated<SectionSite{StageCtlOverlay::kRom, StageCtlOverlay::kLink}>(link);
}
// The lane state-routine table of the overlay's data (by lane + 1).
inline uint32_t lane_state_table() { return ctl_address(StageCtlOverlay::kLink) + StageCtlOverlay::lane_state_table; }

inline uint32_t pad(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::pad_state); }
inline uint16_t pressed(const Frame& f) { return f.get(pad(f), PadState::pressed); }
inline bool confirm_pressed(const Frame& f) { return (pressed(f) & (PadButton::kStart | PadButton::kA)) != 0; }
// The two-bit option field (bits 26-27 of the save area's first word):
// 0 picks the first timeline or ladder, any other value the second.
inline uint32_t option_field(const Frame& f) { return (f.get(SaveArea::kAddress, SaveArea::option_word) >> 26) & 3; }
inline uint32_t f32_bits(float value) {
    uint32_t bits;
    __builtin_memcpy(&bits, &value, 4);
    return bits;
}
// An f32 of the overlay's read-only data, by link address.
inline float ctl_float(const Frame& f, uint32_t link) { return f.rd<float>(ctl_address(link)); }

// state (mode, sub-state) through the controller's state setter.
inline void set_state(const Frame& f, uint32_t object, uint32_t mode, uint32_t sub_state) {
    f.call<stage_controller_set_state>(object, mode, sub_state);
}
inline void fade_level(const Frame& f, float level, float length) {
    f.call<stage_controller_set_fade_level>(level, length);
}

inline uint32_t spare_bank(const Frame& f, uint32_t work) { return (f.get(work, StageCtlWork::list_bank) & 1) ^ 1; }

// The scenery list written into `bank`, which then becomes current.
inline void write_scenery(const Frame& f, uint32_t object, uint32_t work, uint32_t bank) {
    const ZadoveStackFrame cursor(f.ctx, 4);  // the list pointer the writer advances
    f.wr<uint32_t>(cursor.addr(), StageCtlWork::list_bank_address(work, bank));
    f.call<stage_controller_scenery_list>(cursor.addr(), StageCtlWork::matrix_bank_address(work, bank), object);
    f.set(work, StageCtlWork::list_bank, bank);
}

// A stretch change: the current lane `left` becomes the previous one, lane
// `next` is asked for and loads, and the left lane's leave routine runs.
inline void ask_for_lane(const Frame& f, uint32_t object, uint32_t work, int32_t left, int32_t next) {
    f.set(work, StageCtlWork::next_lane, next);
    f.set(work, StageCtlWork::previous_lane, left);
    f.set(work, StageCtlWork::current_lane, StageCtlWork::kNoLane);
    f.set(work, StageCtlWork::slot_direction[0], 2);
    f.set(work, StageCtlWork::slot_direction[1], 3);
    f.call<stage_controller_load_step>(object);
    f.call<stage_controller_run_lane_routine>(left, 1u, object);
}

// A cue row of a scene timeline: the cue goes to the cue object only when
// the phase word changes.
inline void apply_cue(const Frame& f, uint32_t object, uint32_t phase_word, int32_t phase, uint32_t cue) {
    if (f.rd<int32_t>(phase_word) == phase) return;
    f.call<stage_controller_set_cue_sub_state>(object, cue);
    f.wr<int32_t>(phase_word, phase);
}

}  // namespace game::stage_scenes
