// The small steps of the controller's sub-modes and stage steps: the
// scene ends and entries with their numbers, the leave steps, the timed
// and waiting sub-modes, the menu entries, the countdowns, and the stage
// steps' play, loading and timeline routines.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"
#include "game/records/stage_routines.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr float kResultsHoldFrames = 390.0f;
constexpr uint32_t kResultsLaneStep = 20, kTransitionLaneStep = 10;
constexpr uint32_t kMenuEntryFade = 90;

uint32_t work_of(const Frame& f) { return f.get(f.arg_u32(0), GameObject::work); }

gpr untranslated(const Frame& f, uint32_t link, auto... args) {
    return f.call_addr(overlay_address(link), args...);
}

void set_state(const Frame& f, uint32_t object, uint32_t sub_state) { f.call<func_80457164>(object, 1u, sub_state); }

uint32_t lane_step_word(const Frame& f, uint32_t n) {
    return f.rd<uint32_t>(overlay_base() + StageCtlOverlay::menu_page_steps + 4 * n);
}

// Leave the current lane for `lane`; the stage-starting leaves then run
// their slot hook after sound event 22.
void leave(const Frame& f, uint32_t lane, uint32_t hook = 0) {
    const uint32_t object = f.arg_u32(0);
    untranslated(f, StageRoutines::kLeaveLane, object, lane);
    if (hook == 0) return;
    untranslated(f, StageRoutines::kSlotHookWithSound, hook);
    untranslated(f, StageRoutines::kAfterStageStart);
}

// A stage's loading routine: the lane transition while no lane is
// current, else the stage step and the stage's lane made current; the
// stage frame in both cases.
void load_stage(const Frame& f, int32_t step, uint32_t make_current) {
    const uint32_t object = f.arg_u32(0), work = work_of(f);
    if (f.get(work, StageCtlWork::current_lane) == StageCtlWork::kNoLane) {
        untranslated(f, StageRoutines::kLaneTransition, overlay_base() + StageCtlOverlay::lane_state_table,
                     kTransitionLaneStep, object);
        f.call<func_80446D70>(object);
    } else {
        f.set(work, StageCtlWork::stage_step, step);
        untranslated(f, make_current, object);
    }
    untranslated(f, StageRoutines::kStageFrame, object);
}

// The wait step with the caller's arguments; the scene entry once a lane
// is current.
void wait_then(const Frame& f, uint32_t entry) {
    const uint32_t object = f.arg_u32(0);
    if (untranslated(f, StageRoutines::kWaitStep, object, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)) != 0) {
        untranslated(f, entry, object);
    }
}

void play_frame(const Frame& f, uint32_t n) {
    untranslated(f, StageRoutines::kPlayFrame, f.arg_u32(0), lane_step_word(f, n));
}

}  // namespace

// A menu entry chosen: its code kept, the fade started and the menu
// record told.
GAME_FUNC(0x8044B6D8, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), code = f.arg_u32(1), menu = f.arg_u32(2), work = work_of(f);
    f.set(work, StageCtlWork::fade_counter, static_cast<float>(kMenuEntryFade));
    f.set(work, StageCtlWork::menu_result, code & 0xFF);
    untranslated(f, StageRoutines::kCreateFade, object);
    set_state(f, object, 5);
    f.wr<uint32_t>(menu + 0x68, 1u);
}
GAME_FUNC(0x8044BA24, 0x20) {
    Frame f(rdram, ctx);
    untranslated(f, StageRoutines::kMenuPage, f.arg_u32(0), f.arg_u32(1), 1u);
}
GAME_FUNC(0x8044BA44, 0x20) {
    Frame f(rdram, ctx);
    untranslated(f, StageRoutines::kMenuPage, f.arg_u32(0), f.arg_u32(1), 2u);
}
// Empty routines of the menu's tables.
GAME_FUNC(0x8044BAC4, 0xC) {}
GAME_FUNC(0x8044BAD0, 0xC) {}
GAME_FUNC(0x8044BAE8, 0xC) {}

// Scene ends and entries.
GAME_FUNC(0x804526D8, 0x24) { Frame f(rdram, ctx); untranslated(f, StageRoutines::kSceneEnd, f.arg_u32(0), 16u, 3u); }
GAME_FUNC(0x80452720, 0x24) { Frame f(rdram, ctx); untranslated(f, StageRoutines::kSceneEnd, f.arg_u32(0), 20u, 5u); }
GAME_FUNC(0x804528A0, 0x24) { Frame f(rdram, ctx); untranslated(f, StageRoutines::kSceneEntry, f.arg_u32(0), 19u, 3u); }
GAME_FUNC(0x804528E8, 0x24) { Frame f(rdram, ctx); untranslated(f, StageRoutines::kSceneEntry, f.arg_u32(0), 23u, 5u); }

// Results hold: the scenery steps on for 390 frames, then the scene ends.
GAME_FUNC(0x80452BA0, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f);
    const float t = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, t);
    if (t < kResultsHoldFrames) f.call<func_8045111C>(object, kResultsLaneStep);
    else untranslated(f, StageRoutines::kSceneEnd12, object);
}

// Scene 3 of the results chain: its frames until the demo timeline ends.
GAME_FUNC(0x80452D20, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f);
    const int32_t ended = static_cast<int32_t>(untranslated(f, StageRoutines::kDemoTimeline, object,
                                                            StageCtlWork::frame_timer.at(work),
                                                            StageCtlWork::lane_record(work, 4)));
    if (ended != 0) f.call<func_80452720>(object);
    else untranslated(f, StageRoutines::kSceneFrame, object, 3u);
}

GAME_FUNC(0x80453104, 0x8) {}

// Wait sub-modes 14 and 16: their scene is entered in the frame a lane
// becomes current.
GAME_FUNC(0x8045326C, 0x30) { wait_then(Frame(rdram, ctx), StageRoutines::kSceneEntry15); }
GAME_FUNC(0x8045329C, 0x30) { wait_then(Frame(rdram, ctx), StageRoutines::kSceneEntry17); }

// Leave steps.
GAME_FUNC(0x8045350C, 0x20) { leave(Frame(rdram, ctx), 1); }
GAME_FUNC(0x8045359C, 0x38) { leave(Frame(rdram, ctx), 4, 5); }
GAME_FUNC(0x804535D4, 0x38) { leave(Frame(rdram, ctx), 5, 6); }

GAME_FUNC(0x80453888, 0x20) {
    Frame f(rdram, ctx);
    untranslated(f, StageRoutines::kMakeCurrentWithExtras, f.arg_u32(0), 4u);
}
GAME_FUNC(0x80453A84, 0x20) { Frame f(rdram, ctx); untranslated(f, StageRoutines::kStageEntry, f.arg_u32(0), 6u); }
GAME_FUNC(0x80453AA4, 0x20) { Frame f(rdram, ctx); untranslated(f, StageRoutines::kStageEntry, f.arg_u32(0), 9u); }

GAME_FUNC(0x80453B60, 0x20) {
    Frame f(rdram, ctx);
    untranslated(f, StageRoutines::kContinue, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// Menu entry 1: the fade object in, the cursor out, state (1, 0).
GAME_FUNC(0x80453BDC, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.set(work_of(f), StageCtlWork::fade_counter, 0.0f);
    untranslated(f, StageRoutines::kCreateFade, object);
    f.call<func_80450490>(0.0f, 1.0f);
    untranslated(f, StageRoutines::kRemoveCursor, object);
    set_state(f, object, 0);
}
GAME_FUNC(0x80453C3C, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    untranslated(f, StageRoutines::kRemoveFade, object);
    set_state(f, object, 7);
}

// Stage steps: the dispatcher and the routines of stages 1, 2 and 5.
GAME_FUNC(0x80454D50, 0x24) { play_frame(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80454E00, 0x80) { load_stage(Frame(rdram, ctx), 7, StageRoutines::kMakeLane3Current); }
GAME_FUNC(0x80454E80, 0x24) { play_frame(Frame(rdram, ctx), 2); }
// Stage 2's timeline: at its end stage step 9, the cue object removed and
// the leave to lane 4.
GAME_FUNC(0x80454EA4, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f);
    untranslated(f, StageRoutines::kTimelineFrame, object, lane_step_word(f, 2));
    const uint32_t phases = StageCtlWork::lane_record(work, 3);
    if (untranslated(f, StageRoutines::kStageTimeline, StageCtlWork::frame_timer.at(work), phases, phases + 4, object) == 0) {
        return;
    }
    f.set(work, StageCtlWork::stage_step, 9);
    f.call<func_804457C0>(object);
    f.call<func_8045359C>(object);
}
GAME_FUNC(0x80455190, 0x80) { load_stage(Frame(rdram, ctx), 16, StageRoutines::kMakeLane6Current); }
GAME_FUNC(0x80455210, 0x24) { play_frame(Frame(rdram, ctx), 5); }
// The console called the entry unchecked; a step outside the table or an
// empty entry would jump to no routine, so it runs nothing.
GAME_FUNC(0x80455274, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t step = static_cast<uint32_t>(f.get(work_of(f), StageCtlWork::stage_step));
    if (step >= StageCtlOverlay::kStageSteps) return;
    const uint32_t routine = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::step_frame_table + 4 * step);
    if (routine != 0) f.call_addr(routine, object);
}

// Countdown of the timer, then the continue screen.
GAME_FUNC(0x804554E4, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f);
    const float t = f.get(work, StageCtlWork::frame_timer);
    if (t >= 0.0f) f.set(work, StageCtlWork::frame_timer, t - 1.0f);
    else f.call<func_80453B60>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}
