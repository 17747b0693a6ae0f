// What the files of the object core share: the fatal stops of their checks,
// the test for a pointer a list may hold, the screen scale of a depth, the
// display record's field pair and the stage's service routines.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/fault.h"
#include "game/records/game_globals.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/view.h"

namespace game::objects {

// A check's fatal stop (the checks' own are in game/records/object_stops.h).
using Stop = FatalStop;

[[noreturn]] inline void stop(const Frame& f, Stop s) { f.hung_up(s.file, s.line); }

// A ROM range read into memory the caller owns, through the game's ROM
// read routine.
inline void rom_read(const Frame& f, uint32_t dst, uint32_t ref, uint32_t size) {
    f.call<routine_call_three>(dst, ref, size, function_address<rom_read_segmented>);
}

// A console pointer usable as an item: cached segment, bits 24-27 clear.
inline bool is_segment_clean(uint32_t p) { return (p & 0x0F000000u) == 0; }

// Screen scale of a depth: the eye's back-step 120 / tan(fov / 2) over the
// distance from the eye to the floored depth plus that back-step.
inline float depth_scale(const Frame& f, float z) {
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float d = 120.0f / f.get(view, ViewRecord::tan_half_fov);
    return d / (f.call_f<Math_FFloorF>(z) - f.get(view, ViewRecord::eye[2]) + d);
}

// Sets the high 4-bit field of the display record's field pair to 1, then
// the low one: 0x11 whatever it held.
inline void set_gfx_fields(const Frame& f, uint32_t gfx) {
    f.set(gfx, ObjGfx::field_pair, (f.get(gfx, ObjGfx::field_pair) & 0x0F) | 0x10);
    f.set(gfx, ObjGfx::field_pair, (f.get(gfx, ObjGfx::field_pair) & 0xF0) | 0x01);
}

// A routine the current stage installed in the service registry, 0 when
// the slot is empty or no registry is set up.
inline uint32_t service_routine(const Frame& f, uint32_t slot) {
    const uint32_t list = f.get(GameGlobals::kAddress, GameGlobals::service_registry);
    if (list == 0) return 0;
    const uint32_t slots = f.get(list, ObjList::slots);
    return slots == 0 ? 0 : f.rd<uint32_t>(slots + 4 * slot);
}

}  // namespace game::objects
