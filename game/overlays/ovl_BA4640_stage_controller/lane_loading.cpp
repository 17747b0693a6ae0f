// Only the lanes in play keep their stage-data overlays: the load step
// brings in what a slot needs, a release is scheduled for a lane that has
// left the slots and happens after a delay of five frames. Also the slot
// routines of a stretch change and the stretch starts from the title.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include <initializer_list>
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kReleaseDelay = 5;
constexpr int32_t kCompanionLane = -1;  // the picture companion of descriptor 17

bool is_lane(int32_t lane) { return lane >= 0 && lane < StageCtlWork::kLanes; }

uint32_t lane_word(const Frame& f, uint32_t table, int32_t lane) {
    return f.rd<uint32_t>(overlay_base() + table + 4 * static_cast<uint32_t>(lane));
}

// The base word of the companion that a pending release of -1 or 12 names.
Field<uint32_t> companion_base(int32_t pending) {
    return StageCtlWork::overlay_bases[pending == kCompanionLane ? StageCtlWork::kCompanionBase17
                                                                 : StageCtlWork::kCompanionBase16];
}

void schedule(const Frame& f, uint32_t work, int32_t lane) {
    f.set(work, StageCtlWork::release_lane, lane);
    f.set(work, StageCtlWork::release_delay, kReleaseDelay);
}

// State (1, 2) after the slots of a stretch start to `next`.
void start_stretch(const Frame& f, int32_t next, int32_t sub_mode) {
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    f.set(work, StageCtlWork::previous_lane, f.get(work, StageCtlWork::current_lane));
    f.set(work, StageCtlWork::next_lane, next);
    f.set(work, StageCtlWork::current_lane, StageCtlWork::kNoLane);
    f.set(work, StageCtlWork::slot_direction[0], 2);
    f.set(work, StageCtlWork::slot_direction[1], 3);
    f.call<stage_controller_load_step>(object);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.set(work, StageCtlWork::sub_mode, sub_mode);
    f.call<stage_controller_set_state>(object, 1u, 2u);
}

}  // namespace

// stage_controller_run_slot_routines: slot routines of a stretch change: the next lane's before the previous
// lane's when the next slot comes from direction 3, after it otherwise; a
// routine that answers 0 ends the frame's slot work.
GAME_FUNC(0x8044EDC4, 0x134, stage_controller_run_slot_routines) {
    Frame f(rdram, ctx);
    const uint32_t table = f.arg_u32(0), steps = f.arg_u32(1), object = f.arg_u32(2);
    const uint32_t work = f.get(object, GameObject::work);
    const int32_t next = f.get(work, StageCtlWork::next_lane), previous = f.get(work, StageCtlWork::previous_lane);
    const bool next_first = f.get(work, StageCtlWork::slot_direction[0]) == 3;
    // The table has entries for lanes -1 to 12 only: a slot outside them
    // (none, -100) has no routine.
    auto run = [&](int32_t lane, uint32_t a, uint32_t b) {
        if (lane < -1 || lane > StageCtlWork::kFinalLane) return true;
        const uint32_t routine = f.rd<uint32_t>(table + 4 * static_cast<uint32_t>(lane + 1));
        if (routine == 0) return true;
        return static_cast<int32_t>(f.call_addr(routine, a, b, steps, object)) != 0;
    };
    if (next_first && !run(next, 0, 1)) return;
    if (!run(previous, 1, 0)) return;
    if (!next_first) run(next, 0, 1);
}

// stage_controller_load_lane: A lane's loader, then its set-up dispatcher.
GAME_FUNC(0x8044EF50, 0x50, stage_controller_load_lane) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const int32_t lane = f.arg_s32(1);
    if (const uint32_t loader = lane_word(f, StageCtlOverlay::lane_loaders, lane); loader != 0)
        f.call_addr(loader, object);
    if (const uint32_t set_up = lane_word(f, StageCtlOverlay::lane_set_ups, lane); set_up != 0)
        f.call_addr(set_up, object);
}

// Load step: every lane in a slot has its overlay, and the picture
// companions are there for lanes -1 and 12.
GAME_FUNC(0x8044EFA0, 0x1D8, stage_controller_load_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    const int32_t next = f.get(work, StageCtlWork::next_lane), previous = f.get(work, StageCtlWork::previous_lane),
                  current = f.get(work, StageCtlWork::current_lane);
    for (const int32_t lane : {next, previous, current}) {
        if (!is_lane(lane) || f.get(work, StageCtlWork::overlay_bases[static_cast<uint32_t>(lane)]) != 0) continue;
        f.call<stage_controller_load_lane>(object, static_cast<uint32_t>(lane));
        if (const uint32_t hook = lane_word(f, StageCtlOverlay::lane_post_load, lane); hook != 0) {
            f.call_addr(hook, object, static_cast<uint32_t>(lane));
        }
    }
    if ((previous == kCompanionLane || current == kCompanionLane) &&
        f.get(work, StageCtlWork::overlay_bases[StageCtlWork::kCompanionBase17]) == 0) {
        f.call<stage_controller_slot_15_load>(object);
    }
    if ((next == StageCtlWork::kFinalLane || current == StageCtlWork::kFinalLane) &&
        f.get(work, StageCtlWork::overlay_bases[StageCtlWork::kCompanionBase16]) == 0) {
        f.call<stage_controller_slot_14_load>(object);
    }
}

// Release scheduling: the first held lane overlay that is not the current
// lane, else a picture companion the current lane no longer uses.
GAME_FUNC(0x8044F178, 0x114, stage_controller_schedule_release) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    const int32_t current = f.get(work, StageCtlWork::current_lane);
    if (current == StageCtlWork::kNoLane || f.get(work, StageCtlWork::release_lane) != StageCtlWork::kNoLane) return;
    for (int32_t lane = 0; lane < StageCtlWork::kLanes; lane++) {
        if (f.get(work, StageCtlWork::overlay_bases[static_cast<uint32_t>(lane)]) == 0 || lane == current) continue;
        schedule(f, work, lane);
        if (const uint32_t hook = lane_word(f, StageCtlOverlay::lane_release_hooks, lane); hook != 0)
            f.call_addr(hook, object);
        return;
    }
    if (f.get(work, companion_base(kCompanionLane)) != 0 && current != kCompanionLane) {
        schedule(f, work, kCompanionLane);
    } else if (f.get(work, companion_base(StageCtlWork::kFinalLane)) != 0 && current != StageCtlWork::kFinalLane) {
        schedule(f, work, StageCtlWork::kFinalLane);
    }
}

// Release step: the pending lane's overlay given back now. A pending
// companion that is no longer held counts as released, so that a later
// release can be scheduled (else the pending word would never clear).
GAME_FUNC(0x8044F28C, 0xF8, stage_controller_release_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    const int32_t pending = f.get(work, StageCtlWork::release_lane);
    if (is_lane(pending)) {
        if (const uint32_t release = lane_word(f, StageCtlOverlay::lane_releases, pending); release != 0) {
            f.call_addr(release, object, work);
        }
        f.set(work, StageCtlWork::release_lane, StageCtlWork::kNoLane);
    } else if (pending == kCompanionLane || pending == StageCtlWork::kFinalLane) {
        if (const uint32_t base = f.get(work, companion_base(pending)); base != 0) {
            f.call<load_registry_address_release>(base);
            f.set(work, companion_base(pending), 0u);
        }
        f.set(work, StageCtlWork::release_lane, StageCtlWork::kNoLane);
    }
}

// stage_controller_delayed_release: delayed release, once a frame: the release happens in the sixth frame
// after it was scheduled.
GAME_FUNC(0x8044F384, 0xA0, stage_controller_delayed_release) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    if (f.get(work, StageCtlWork::release_lane) != StageCtlWork::kNoLane) f.set(work, StageCtlWork::release_armed, 1);
    if (f.get(work, StageCtlWork::release_armed) == 1 &&
        f.get(work, StageCtlWork::release_lane) != StageCtlWork::kNoLane &&
        f.get(work, StageCtlWork::release_delay) == 0) {
        f.call<stage_controller_release_step>(object);
        f.set(work, StageCtlWork::release_armed, 0);
    }
    if (const int32_t delay = f.get(work, StageCtlWork::release_delay); delay > 0)
        f.set(work, StageCtlWork::release_delay, delay - 1);
}

// stage_controller_lane_leave_hook: A lane's leave hook, with the caller's arguments.
GAME_FUNC(0x804503F8, 0x44, stage_controller_lane_leave_hook) {
    Frame f(rdram, ctx);
    const uint32_t argument = f.arg_u32(0);
    const int32_t lane = f.arg_s32(1);
    if (!is_lane(lane)) return;
    if (const uint32_t hook = lane_word(f, StageCtlOverlay::lane_leave_hooks, lane); hook != 0) {
        f.call_addr(hook, argument, static_cast<uint32_t>(lane));
    }
}

GAME_FUNC(0x80450818, 0x84, stage_controller_start_stretch_to_lane_0) { start_stretch(Frame(rdram, ctx), 0, 0); }
GAME_FUNC(0x8045089C, 0x8C, stage_controller_start_stretch_to_lane_7) { start_stretch(Frame(rdram, ctx), 7, 1); }
