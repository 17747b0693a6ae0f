// A game's six stages on lanes 1 to 6: the stage entries, the loading
// routines that make a stage's lane current, the play and timeline frames,
// the stage timeline with its cues and notes, the steps that leave a lane
// and ask for the next one, and the results entry that grades the score.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

// The step handed to the slot routines while a stage waits for a lane to become current; it takes
// the place of the stage's own lane step.
constexpr int32_t kWaitLaneStep = 10;
// Negative, so it can never be taken for one of the lanes, which count from 0.
constexpr int32_t kNeutralLane = -1;
constexpr float kHoldLevel = 147.0f;
constexpr uint32_t kStageResults = 6;

// The steps are a table of 4-byte words in the overlay, indexed by stage and not by lane: stage 2
// reads the word at offset 8. A stage's play and timeline frames both use this value, so they run
// the same lane step.
uint32_t lane_step_of(const Frame& f, int32_t g) {
    return f.rd<uint32_t>(overlay_base() + StageCtlOverlay::menu_page_steps + 4 * static_cast<uint32_t>(g));
}

// The current stage's result byte into the per-stage array. StageSlot is
// kept elsewhere in the game; one past the six stages would overwrite the
// grade and the bytes after it, so such a slot records nothing.
void record_stage_result(const Frame& f) {
    const uint32_t slot = f.get(GameGlobals::kAddress, GameGlobals::stage_slot);
    // Slots 0 to 5 pass. The comparison is unsigned, so a negative value would turn into a huge
    // one and be turned away as well.
    if (slot >= kStageResults) return;
    // The result is whatever stage_sub_slot holds at this moment, so the call has to come while
    // both slot globals still describe the stage being left.
    f.set(GameGlobals::kAddress, GameGlobals::stage_results[slot],
          f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot));
}

// Leave the lane asking for lane m, then start routine m + 1.
void leave_and_start(const Frame& f, int32_t m) {
    // The lane is left before the next routine is started, so the hook runs with the request for
    // lane m already made. The hook's index is looked up from the lane rather than computed here.
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_leave_lane>(object, m);
    f.call<stage_controller_slot_hook_with_sound>(
        static_cast<uint32_t>(f.call<stage_controller_hook_index_of_lane>(m)));
    // This routine has an empty body in this overlay, so the call changes nothing.
    f.call<static_98_804444FC>();
}

// Make lane n current, plain (extras = false) or with the fixed view, the
// figure, the hold level and sound scene 41.
void make_current(const Frame& f, int32_t n, bool extras) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::delay_counter, 0.0f);
    // stage_controller_load_step receives the object but not n, so the lane must be in the work
    // record before it is called.
    f.set(work, StageCtlWork::current_lane, n);
    f.call<stage_controller_load_step>(object);
    // With extras the title view is set before stage_controller_save_view runs; the results entry
    // calls the same two in the opposite order, so the sequence should not be unified without
    // care.
    if (extras) f.call<stage_controller_title_view>(object);
    f.call<stage_controller_save_view>(object);
    f.call<stage_controller_spawn_panel>(object);
    if (extras) f.call<stage_controller_ensure_guide>(object);
    // The panel does not get the lane number itself but the companion index looked up for it.
    const uint32_t code = static_cast<uint32_t>(f.call<stage_controller_companion_lane_index>(n));
    f.call<stage_controller_set_panel_number>(object, 1u, code);
    if (extras) {
        // The level is passed as the raw bit pattern of the float, since it travels in an integer
        // argument; a plain cast would pass the integer 147 instead.
        f.call<stage_controller_set_panel_level>(object, f32_bits(kHoldLevel));
        f.call<stage_controller_sound_scene_41>(object);
    }
}

// The spare bank's list after `before`, made current, then `after`.
template <class Before, class After>
void stage_frame(const Frame& f, uint32_t object, Before before, After after) {
    const uint32_t work = work_of(f, object);
    // The bank is picked before the callback runs and that same value goes to write_scenery, so
    // nothing done in `before` can change which bank this frame fills.
    const uint32_t bank = spare_bank(f, work);
    before();
    // The scenery is written after `before`, so the lane state, view and colours set there already
    // apply to this frame's list.
    write_scenery(f, object, work, bank);
    f.call<stage_controller_schedule_release>(object);
    f.call<stage_controller_delayed_release>(object);
    after();
}

// Loading routine of stage g: the lanes move until one is current, then
// lane g + 1 is made current (routine `make`).
template <class Make>
void loading(const Frame& f, int32_t g, Make make) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    // While no lane is current, each frame runs the slot routines and stays on the loading step.
    // The check comes first, so when those routines do make a lane current, the switch to the
    // stage's own lane waits for the next frame.
    if (f.get(work, StageCtlWork::current_lane) == StageCtlWork::kNoLane) {
        f.call<stage_controller_run_slot_routines>(lane_state_table(), kWaitLaneStep, object);
        f.call<stage_controller_update_frame_value>(object);
    } else {
        // Each stage owns three step numbers starting at 3g: stage 2 is entered at 6, and once its
        // lane is ready it moves on to 7. The step changes at once, but the loading frame below
        // still finishes this frame.
        f.set(work, StageCtlWork::stage_step, 3 * g + 1);
        make(object);
    }
    f.call<stage_controller_loading_frame>(object);
}

// Timeline routine of stage g: the timeline frame, the timeline; at its
// end the next step, the cue object removed and the lane left (`leave`).
template <class Leave>
void timeline(const Frame& f, int32_t g, Leave leave) {
    // The frame is built before the timeline advances, so the last frame of a stage is still
    // complete when the lane is then left.
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<stage_controller_timeline_frame>(object, lane_step_of(f, g));
    // Lane g + 1 belongs to stage g, and the first two words of its record hold the timeline's
    // progress: the cue phase, then the note phase 4 bytes on.
    const uint32_t phases = StageCtlWork::lane_record(work, g + 1);
    // The timer is passed by address because the timeline advances it in place. Any result other
    // than 1 means it is still running.
    if (f.call<stage_controller_stage_timeline>(StageCtlWork::frame_timer.at(work), phases, phases + 4, object) != 1)
        return;
    // This is the first step of the following stage: stage 2 stores 9, the number stage 3 is
    // entered with.
    f.set(work, StageCtlWork::stage_step, 3 * g + 3);
    f.call<stage_controller_remove_cue>(object);
    leave(object);
}

void enter_stage(const Frame& f, uint32_t k) { f.call<stage_controller_stage_entry>(f.arg_u32(0), k); }
void play_stage(const Frame& f, int32_t g) { f.call<stage_controller_play_frame>(f.arg_u32(0), lane_step_of(f, g)); }

}  // namespace

// stage_controller_leave_lane: leave the current lane and ask for lane r5.
GAME_FUNC(0x8045341C, 0xF0, stage_controller_leave_lane) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    // The current lane is read before the hook and the request, so both are told which lane is
    // being left even if one of them changes the field.
    const int32_t next = f.arg_s32(1), left = f.get(work, StageCtlWork::current_lane);
    f.call<stage_controller_lane_leave_hook>(object, left);
    ask_for_lane(f, object, work, left, next);
    f.call<stage_controller_save_view>(object);
    f.call<stage_controller_set_panel_sub_state>(object, 2u);
    f.call<stage_controller_rumble_leave_lane>();
    // The result is recorded for the stage that is ending, on each way out through this routine;
    // the results entry records separately because it does not pass through here.
    record_stage_result(f);
}
GAME_FUNC(0x8045352C, 0x38, stage_controller_leave_for_lane_2) { leave_and_start(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80453564, 0x38, stage_controller_leave_for_lane_3) { leave_and_start(Frame(rdram, ctx), 3); }
GAME_FUNC(0x8045360C, 0x38, stage_controller_leave_for_lane_6) { leave_and_start(Frame(rdram, ctx), 6); }
// Unlike its neighbours, the request for lane 1 leaves the lane without starting a hook routine or
// its sound.
GAME_FUNC(0x8045350C, 0x20, stage_controller_leave_for_lane_1) {
    Frame f(rdram, ctx);
    f.call<stage_controller_leave_lane>(f.arg_u32(0), 1);
}
GAME_FUNC(0x8045359C, 0x38, stage_controller_leave_for_lane_4) { leave_and_start(Frame(rdram, ctx), 4); }
GAME_FUNC(0x804535D4, 0x38, stage_controller_leave_for_lane_5) { leave_and_start(Frame(rdram, ctx), 5); }

GAME_FUNC(0x80453644, 0x80, stage_controller_make_lane_current) {
    // The lane comes from the caller's second argument and is read as signed, matching the lane
    // field, which can also hold a negative value.
    make_current(Frame(rdram, ctx), game::arg_s32(rdram, ctx, 1), false);
}
// These wrappers fix the lane number, so the loading routines need to pass the object alone.
GAME_FUNC(0x804536C4, 0x20, stage_controller_make_lane_1_current) { make_current(Frame(rdram, ctx), 1, false); }
GAME_FUNC(0x804536E4, 0x20, stage_controller_make_lane_2_current) { make_current(Frame(rdram, ctx), 2, false); }
GAME_FUNC(0x80453704, 0x20, stage_controller_make_lane_3_current) { make_current(Frame(rdram, ctx), 3, false); }
GAME_FUNC(0x80453724, 0x20, stage_controller_make_lane_4_current) { make_current(Frame(rdram, ctx), 4, false); }
GAME_FUNC(0x80453744, 0x20, stage_controller_make_lane_5_current) { make_current(Frame(rdram, ctx), 5, false); }
GAME_FUNC(0x80453764, 0x20, stage_controller_make_lane_6_current) { make_current(Frame(rdram, ctx), 6, false); }
GAME_FUNC(0x80453784, 0xA4, stage_controller_show_lane) {
    make_current(Frame(rdram, ctx), game::arg_s32(rdram, ctx, 1), true);
}
GAME_FUNC(0x80453828, 0x20, stage_controller_show_lane_1) { make_current(Frame(rdram, ctx), 1, true); }
GAME_FUNC(0x80453848, 0x20, stage_controller_show_lane_2) { make_current(Frame(rdram, ctx), 2, true); }
GAME_FUNC(0x80453868, 0x20, stage_controller_show_lane_3) { make_current(Frame(rdram, ctx), 3, true); }
GAME_FUNC(0x80453888, 0x20, stage_controller_show_lane_4) { make_current(Frame(rdram, ctx), 4, true); }
GAME_FUNC(0x804538A8, 0x20, stage_controller_show_lane_5) { make_current(Frame(rdram, ctx), 5, true); }

// Results entry: the lane neutral, the result recorded, the score graded
// and the scene chain begun (sub-mode 11).
GAME_FUNC(0x804538C8, 0x128, stage_controller_results_entry) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    // The neutral value is stored before the load step, which then runs with no stage lane
    // current.
    f.set(work, StageCtlWork::current_lane, kNeutralLane);
    f.call<stage_controller_load_step>(object);
    f.call<stage_controller_save_view>(object);
    f.call<stage_controller_title_view>(object);
    // The timer restarts with the sub-mode, so the scene chain counts from zero and not from where
    // the last stage's timeline stopped.
    f.set(work, StageCtlWork::sub_mode, 11);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    // The guide has to exist before its sub-state can be set on the next line.
    f.call<stage_controller_ensure_guide>(object);
    f.call<stage_controller_set_guide_sub_state>(object, 4u);
    f.call<stage_controller_sound_scene_49>(object);
    f.set(work, StageCtlWork::results_entered, 1);
    record_stage_result(f);
    const int32_t score = f.get(GameGlobals::kAddress, GameGlobals::score);
    // The limits are inclusive: 9999 gives grade 0, 10000 and 14999 give 1, 15000 and 29999 give
    // 2, and 30000 gives 3. A negative score would also give 0.
    const uint8_t grade = score <= 9999 ? 0 : score <= 14999 ? 1 : score <= 29999 ? 2 : 3;
    f.set(GameGlobals::kAddress, GameGlobals::results_grade, grade);
    // The layer runs against the grade: grade 0 selects layer 4 and grade 3 selects layer 1.
    f.call<stage_controller_set_sound_layer>(static_cast<uint32_t>(4 - grade));
}

// stage_controller_stage_entry: stage entry (r5 = step k): the step's routine, then state (1, 1).
GAME_FUNC(0x804539F0, 0x54, stage_controller_stage_entry) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), k = f.arg_u32(1);
    // The step is stored before its routine runs, so a routine that writes the field itself has
    // the last word.
    f.set(work_of(f, object), StageCtlWork::stage_step, k);
    const uint32_t routine = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::step_table + 4 * k);
    // A zero entry means the step has no routine of its own; the state is still set below. The
    // table is read without a range check, so k must be one of its entries.
    if (routine != 0) f.call_addr(routine, object);
    // Setting the state last means that (1, 1) replaces any state the step's routine may have set.
    set_state(f, object, 1, 1);
}
// The entries pass the first step of each stage, three apart: stage 0 starts at 0, stage 3 at 9
// and stage 5 at 15.
GAME_FUNC(0x80453A44, 0x20, stage_controller_stage_0_entry) { enter_stage(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80453A64, 0x20, stage_controller_stage_1_entry) { enter_stage(Frame(rdram, ctx), 3); }
GAME_FUNC(0x80453A84, 0x20, stage_controller_stage_2_entry) { enter_stage(Frame(rdram, ctx), 6); }
GAME_FUNC(0x80453AA4, 0x20, stage_controller_stage_3_entry) { enter_stage(Frame(rdram, ctx), 9); }
GAME_FUNC(0x80453AC4, 0x20, stage_controller_stage_4_entry) { enter_stage(Frame(rdram, ctx), 12); }
GAME_FUNC(0x80453AE4, 0x20, stage_controller_stage_5_entry) { enter_stage(Frame(rdram, ctx), 15); }

GAME_FUNC(0x80454740, 0x80, stage_controller_stage_0_loading) {
    Frame f(rdram, ctx);
    // Stage numbers count from 0 and lanes from 1 here, so the number given to `loading` and the
    // lane in the wrapper's name must differ by one; a mismatch would load one lane and advance
    // another stage's step.
    loading(f, 0, [&](uint32_t object) { f.call<stage_controller_make_lane_1_current>(object); });
}
GAME_FUNC(0x80454CD0, 0x80, stage_controller_stage_1_loading) {
    Frame f(rdram, ctx);
    loading(f, 1, [&](uint32_t object) { f.call<stage_controller_make_lane_2_current>(object); });
}
GAME_FUNC(0x80454E00, 0x80, stage_controller_stage_2_loading) {
    Frame f(rdram, ctx);
    loading(f, 2, [&](uint32_t object) { f.call<stage_controller_make_lane_3_current>(object); });
}
GAME_FUNC(0x80454F30, 0x80, stage_controller_stage_3_loading) {
    Frame f(rdram, ctx);
    loading(f, 3, [&](uint32_t object) { f.call<stage_controller_make_lane_4_current>(object); });
}
GAME_FUNC(0x80455060, 0x80, stage_controller_stage_4_loading) {
    Frame f(rdram, ctx);
    loading(f, 4, [&](uint32_t object) { f.call<stage_controller_make_lane_5_current>(object); });
}
GAME_FUNC(0x80455190, 0x80, stage_controller_stage_5_loading) {
    Frame f(rdram, ctx);
    loading(f, 5, [&](uint32_t object) { f.call<stage_controller_make_lane_6_current>(object); });
}

// stage_controller_loading_frame: stage frame without a scenery routine (while a stage's lane loads).
GAME_FUNC(0x80454664, 0xDC, stage_controller_loading_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    stage_frame(
        f, object,
        [&] {
            // No lane state is run here, because `loading` has already driven the slot routines in
            // this frame when a lane was still awaited.
            f.call<stage_controller_lane_view>(object);
            f.call<stage_controller_set_background_colours>(object);
            f.call<stage_controller_companion_lane_step>(object);
        },
        [&] {
            f.call<stage_controller_clear_display_flags>(object);
            f.call<stage_controller_relatch_stick>(object);
        });
}

// stage_controller_play_frame: play frame (r5 = lane step).
GAME_FUNC(0x804547C0, 0x100, stage_controller_play_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), step = f.arg_u32(1);
    stage_frame(
        f, object,
        [&] {
            // The lane state runs first, so the view and colour calls after it work from this
            // frame's values.
            f.call<stage_controller_run_lane_state>(lane_state_table(), step, object);
            f.call<stage_controller_update_frame_value>(object);
            f.call<stage_controller_save_view>(object);
            f.call<stage_controller_free_camera>(object);
            f.call<stage_controller_set_background_colours>(object);
            f.call<stage_controller_companion_lane_step>(object);
        },
        [&] {
            // The three kinds of stage frame differ in this call, a delay step or the clearing of
            // display flags, and all of them end by relatching the stick.
            f.call<stage_controller_play_delay_step>(object);
            f.call<stage_controller_relatch_stick>(object);
        });
}
GAME_FUNC(0x804548C0, 0x24, stage_controller_stage_0_play) { play_stage(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80454D50, 0x24, stage_controller_stage_1_play) { play_stage(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80454E80, 0x24, stage_controller_stage_2_play) { play_stage(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80454FB0, 0x24, stage_controller_stage_3_play) { play_stage(Frame(rdram, ctx), 3); }
GAME_FUNC(0x804550E0, 0x24, stage_controller_stage_4_play) { play_stage(Frame(rdram, ctx), 4); }
GAME_FUNC(0x80455210, 0x24, stage_controller_stage_5_play) { play_stage(Frame(rdram, ctx), 5); }

// stage_controller_timeline_frame: frame of the timeline routines (r5 = lane step).
GAME_FUNC(0x804548E4, 0xF0, stage_controller_timeline_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), step = f.arg_u32(1);
    stage_frame(
        f, object,
        [&] {
            f.call<stage_controller_run_lane_state>(lane_state_table(), step, object);
            f.call<stage_controller_update_frame_value>(object);
            // The timeline holds the title view where the play frame saves the view and runs the
            // free camera, and it leaves out the companion lane step.
            f.call<stage_controller_title_view>(object);
            f.call<stage_controller_set_background_colours>(object);
        },
        [&] {
            f.call<stage_controller_scene_delay_step>(object);
            f.call<stage_controller_relatch_stick>(object);
        });
}

// stage_controller_stage_timeline: stage timeline (r4 = timer, r5 = cue phase word, r6 = note phase word,
// r7 = controller): r2 = 1 once it has ended.
GAME_FUNC(0x804549D4, 0x270, stage_controller_stage_timeline) {
    Frame f(rdram, ctx);
    const uint32_t timer = f.arg_u32(0), cue_phase = f.arg_u32(1), note_phase = f.arg_u32(2), object = f.arg_u32(3);
    // The timer gains 1 per call and is stored before any comparison, so the first call after a
    // reset to 0 is judged at 1.
    const float t = f.rd<float>(timer) + 1.0f;
    f.wr<float>(timer, t);
    // The marks are tested from latest to earliest and the first one passed wins, so they must
    // fall from mark 0 down to mark 4, which must lie above 180; an out-of-order mark would hide
    // the branches below it.
    const auto mark = [&](uint32_t i) { return f.rd<float>(overlay_base() + StageCtlOverlay::run_marks + 4 * i); };
    // The phase word is a latch: a branch is taken on many frames, but the sub-state is sent only
    // when the phase differs from the stored one. The result tells whether it was sent.
    const auto cue = [&](int32_t phase, uint32_t number) {
        if (f.rd<int32_t>(cue_phase) == phase) return false;
        f.wr<int32_t>(cue_phase, phase);
        f.call<stage_controller_set_cue_sub_state>(object, number);
        return true;
    };
    // Here one number serves as both the phase and the guide's sub-state, unlike the cue, where
    // several phases can share a sub-state.
    const auto note = [&](int32_t n) {
        if (f.rd<int32_t>(note_phase) == n) return false;
        f.wr<int32_t>(note_phase, n);
        f.call<stage_controller_set_guide_sub_state>(object, static_cast<uint32_t>(n));
        return true;
    };
    // The comparison is strict, so the timeline is still running on the frame where the timer
    // equals mark 0. Ending returns before any cue or note is touched.
    if (t > mark(0)) return f.ret(1);
    if (t > mark(1)) {
        // Phase 0 counts as a change because the earlier cue branches left 2 to 5 in the word. If
        // it were already 0, neither the cue nor note 5 would be sent.
        if (cue(0, 2)) {  // the note follows the cue's change, whatever it held
            f.wr<int32_t>(note_phase, 5);
            f.call<stage_controller_set_guide_sub_state>(object, 5u);
        }
    } else if (t > mark(2)) {
        // Phases 5, 4 and 3 all send sub-state 3; their different phase numbers are what let it be
        // sent afresh at each of the three marks.
        cue(5, 3);
    } else if (t > mark(3)) {
        cue(4, 3);
    } else if (t > mark(4)) {
        cue(3, 3);
    } else if (t > 180.0f) {
        // The cue's first change comes at 181, with phase 2 and sub-state 1. From here on the note
        // stays at its last value until the closing branch.
        cue(2, 1);
    } else if (t > 111.0f) {
        note(3);
    } else if (t > 93.0f) {
        // The rumble hangs on the note's change, so it is requested once, when the timer reaches
        // 94, and not on each frame up to 111.
        if (note(2)) f.call<stage_controller_rumble_timeline>();
    } else if (t > 36.0f) {
        // Note 1 first goes out at 37. At 36 or below no branch applies and the call merely
        // advances the timer.
        note(1);
    }
    f.ret(0);
}

// Stage g runs on lane g + 1, so its timeline leaves for lane g + 2: stage 0 asks for lane 2.
GAME_FUNC(0x80454C44, 0x8C, stage_controller_stage_0_timeline) {
    Frame f(rdram, ctx);
    timeline(f, 0, [&](uint32_t object) { f.call<stage_controller_leave_for_lane_2>(object); });
}
GAME_FUNC(0x80454D74, 0x8C, stage_controller_stage_1_timeline) {
    Frame f(rdram, ctx);
    timeline(f, 1, [&](uint32_t object) { f.call<stage_controller_leave_for_lane_3>(object); });
}
GAME_FUNC(0x80454EA4, 0x8C, stage_controller_stage_2_timeline) {
    Frame f(rdram, ctx);
    timeline(f, 2, [&](uint32_t object) { f.call<stage_controller_leave_for_lane_4>(object); });
}
GAME_FUNC(0x80454FD4, 0x8C, stage_controller_stage_3_timeline) {
    Frame f(rdram, ctx);
    timeline(f, 3, [&](uint32_t object) { f.call<stage_controller_leave_for_lane_5>(object); });
}
// The last of the timelines that leads to another stage: it stores step 15, the first step of
// stage 5, and asks for lane 6, which stage 5's loading routine makes current.
GAME_FUNC(0x80455104, 0x8C, stage_controller_stage_4_timeline) {
    Frame f(rdram, ctx);
    timeline(f, 4, [&](uint32_t object) { f.call<stage_controller_leave_for_lane_6>(object); });
}
