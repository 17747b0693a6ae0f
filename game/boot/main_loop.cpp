// The main thread's loop: the current state routine each pass (a phased
// game-state transition, play, or the reset routine), then the frame
// handshake with the graphics thread; with it the small per-frame services
// of the same code: deferred calls, the sync ring, the optional image
// buffer, the timed sound and the button combinations read during play.
#include "game/function.h"
#include "game/os.h"
#include "game/records/boot.h"
#include "game/records/game_globals.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/irq_manager.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"

namespace {

using game::FrameBuild;
using game::GameGlobals;
using game::MainLoop;
using game::ObjList;
using game::ObjListSet;
using game::PadState;
using game::ViThread;

// Runs one routine per pass, forever: whichever address state_routine holds, so a change of state
// is a store into that word and takes effect on the next pass. transition_state steps through a
// phase routine: transition_phase_start tears the old state down, the phase list sets the new one
// up over one or more passes, and play_state_frame then takes over. The handshake word works the
// same way for the frame exchange, and while it is 0 the exchange is skipped. State shared between
// the routines sits in the record at G, the object lists inside it and a few MainLoop words.
constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kPlayLists = G + GameGlobals::play_lists.offset;
constexpr uint32_t kStageDescs = G + GameGlobals::stage_descs.offset;

constexpr int32_t kResetStageNumber = 27;

// Sound ids of the game's data.
constexpr uint32_t kSceneNone = 0;
// Keeps last_sound_scene as it is: stage_sounds_start requests scene 0 for this id and does not
// record it.
constexpr uint32_t kSceneKeep = 70;
// For this id stage_sounds_start runs scene_hook before the scene request and leaves out the
// stage's sound event.
constexpr uint32_t kSceneHooked = 36;
constexpr uint32_t kSceneQuit = 69;
constexpr uint32_t kEventTimedStart = 20;
constexpr uint32_t kEventTimedStop = 21;

// Buttons.
constexpr uint16_t kHoldMask = 0x30C0;
constexpr uint16_t kQuitHeld = game::PadButton::kZ;
constexpr uint16_t kQuitPressed = game::PadButton::kStart;
// All four buttons must be down together, as player_combo_check compares the masked value with the
// whole mask.
constexpr uint16_t kPlayerCombo = game::PadButton::kZ | game::PadButton::kL | game::PadButton::kA | game::PadButton::kB;

// Quit targets: the state-0 value depends on the save image's first word.
constexpr uint32_t kQuitValueSaved = 9;
constexpr uint32_t kQuitValueFresh = 41;

// Lines of the fatal stops.
constexpr int32_t kDeferredLine = 424;
constexpr int32_t kImageLine = 376;

template <class T>
T global(const Frame& f, game::Field<T> field) {
    return f.get(G, field);
}
template <class T, class V>
void set_global(const Frame& f, game::Field<T> field, V v) {
    f.set(G, field, v);
}

// The current stage descriptor (0 before the first stage).
uint32_t stage_desc(const Frame& f) { return f.get(kStageDescs, game::StageDescSet::current); }

// Modes in which the quit combination is accepted. transition_phase_continue tests a narrower set,
// 7 and 8 without 5.
bool is_play_code(uint8_t code) { return code == 5 || code == 7 || code == 8; }

// The first controller's rumble off, as the rumble code itself would.
void rumble_off(uint8_t* rdram) {
    game::Rumble::strength.set(rdram, 0, 0);
    game::Rumble::hold.set(rdram, 0, 0);
    game::Rumble::decay.set(rdram, 0, 1);
}

// The copy is taken before the request, so image_copy holds the buffer address as it stood when
// this frame was asked for, even if image_buffer changes afterwards.
void request_frame(const Frame& f) {
    set_global(f, GameGlobals::image_copy, global(f, GameGlobals::image_buffer));
    f.call<gfx_frame_request>();
}

}  // namespace

// ---------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068D8C, 0x8, main_loop_pass_empty) {}

// Never returns. The order inside a pass matters: game logic first, then rumble and sound ticks,
// then the exchange with the graphics side.
GAME_FUNC(0x80068E24, 0xB0, main_loop_run) {
    Frame f(rdram, ctx);
    f.set(MainLoop::loop_started, 1);
    for (;;) {
        // The address is read afresh each pass, so a state routine may replace itself while
        // running and still finishes its own pass.
        f.call_addr(global(f, GameGlobals::state_routine), G);
        f.call<rumble_step>(global(f, GameGlobals::freeze_level) == 2 ? 1 : 0);
        // Counted as unsigned, so the counter wraps round instead of overflowing a signed value.
        set_global(f, GameGlobals::frame_counter, static_cast<uint32_t>(global(f, GameGlobals::frame_counter)) + 1u);
        f.call<main_loop_pass_empty>();
        f.call<sound_request_tick>();
        // Read after the state routine has run, so a handshake installed by transition_phase_start
        // is already used in that same pass. The parity flips only on passes that have a
        // handshake.
        uint32_t handshake = global(f, GameGlobals::handshake);
        if (handshake != 0) {
            f.call_addr(handshake, G);
            f.call<draw_parity_flip>(G);
        }
    }
}

// ---------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068CD4, 0x24, transition_routines_set) {
    Frame f(rdram, ctx);
    // Only the state routine and its three callbacks change here. phase_routine and phase_step are
    // not rewound, because a completed transition leaves both at their starting values.
    set_global(f, GameGlobals::state_routine, game::function_address<transition_state>);
    set_global(f, GameGlobals::teardown, f.arg_u32(0));
    set_global(f, GameGlobals::set_up, f.arg_u32(1));
    set_global(f, GameGlobals::finish, f.arg_u32(2));
}

// Arguments are the teardown, set-up and finish routines, in that order. The play lists also get
// object_pass_run as their pass routine, which transition_routines_set alone does not do.
GAME_FUNC(0x80068CF8, 0x2C, transition_arm) {
    Frame f(rdram, ctx);
    uint32_t teardown = f.arg_u32(0), setup = f.arg_u32(1), finish = f.arg_u32(2);
    f.set(kPlayLists, ObjListSet::pass_routine, game::function_address<object_pass_run>);
    f.call<transition_routines_set>(teardown, setup, finish);
}

// A nonzero result from the phase routine ends the transition. If both list entries finish at
// once, pass 1 runs transition_phase_start with entry 0, pass 2 runs transition_phase_continue
// with entry 1 and the finish callback, and pass 3 is the first play frame.
GAME_FUNC(0x80068C74, 0x60, transition_state) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call_addr(f.get(MainLoop::phase_routine), g) != 0) {
        f.set(MainLoop::phase_routine, game::function_address<transition_phase_start>);
        // Stored after the phase routine returns, so a state routine that the finish callback sets
        // during that call is overwritten here.
        set_global(f, GameGlobals::state_routine, game::function_address<play_state_frame>);
    } else {
        f.set(MainLoop::phase_routine, game::function_address<transition_phase_continue>);
    }
}

GAME_FUNC(0x80068BC0, 0x40, transition_phase_start) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    // The outstanding frame must be finished before the teardown below releases what it may still
    // be drawing from.
    f.call<frame_done_wait>();
    f.call<game_state_start>(g);
    // The wait above has already dealt with the old frame, so the next handshake is the variant
    // that does not wait for one.
    set_global(f, GameGlobals::handshake, game::function_address<frame_handshake_first>);
    f.call<transition_phase_list_step>(g);
    // The list step's result can be dropped: starting from phase_step 0 it cannot report the end,
    // which needs entry 1 to finish too.
    f.ret(0);
}

GAME_FUNC(0x80068C00, 0x74, transition_phase_continue) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call<transition_phase_list_step>(g) == 0) {
        f.ret(0);
        return;
    }
    uint8_t code = global(f, GameGlobals::game_mode);
    // play_state_frame reads this together with view_hold to decide whether the view and camera
    // stand still.
    set_global(f, GameGlobals::transition_end, (code == 7 || code == 8) ? 1 : 0);
    // Lifts the blanking that game_state_start put on, now that the finish callback has run.
    f.set(ViThread::black, 0);
    f.ret(1);
}

// Runs the list entry at phase_step. A 0 from the entry leaves phase_step alone, so the same entry
// runs again next pass; a nonzero result moves on. Returns 1 only after the last entry and the
// finish callback.
GAME_FUNC(0x80068B2C, 0x94, transition_phase_list_step) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    int32_t step = f.get(MainLoop::phase_step);
    if (f.call_addr(MainLoop::phase_list.get(rdram, static_cast<uint32_t>(step)), g) == 0) {
        f.ret(0);
        return;
    }
    step += 1;
    // The list has two entries, 0 and 1. After entry 1 the step becomes 2, so finish is called and
    // phase_step goes back to 0 for the next transition.
    if (step > 1) {
        f.call_addr(global(f, GameGlobals::finish), g);
        set_global(f, GameGlobals::stage_set_up, 0);
        f.set(MainLoop::phase_step, 0);
        f.ret(1);
        return;
    }
    f.set(MainLoop::phase_step, step);
    f.ret(0);
}

GAME_FUNC(0x800689F0, 0xC0, game_state_start) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    // A set start_flag skips the blanking for one transition and is used up by doing so.
    if (global(f, GameGlobals::start_flag) != 0) {
        set_global(f, GameGlobals::start_flag, 0);
    } else {
        f.set(ViThread::black, 1);
    }
    set_global(f, GameGlobals::transition_end, 0);
    f.call<image_buffer_free>();
    f.call<rumble_reset>();
    // Before the first stage no descriptor is current: there is no stage
    // sound to stop then (the console code read through the null pointer).
    uint32_t desc = stage_desc(f);
    if (desc != 0) {
        const uint32_t row = f.get(desc, game::StageDesc::table_sound_row);
        if (f.call<sound_request_table_busy>(row, 0) == 1) {
            f.call<sound_request_table_stop>(row, 0);
        }
    }
    f.set(FrameBuild::retraces_per_frame, 1);
    // Runs the save start-up on one transition only, since the flag is cleared straight after it.
    if (global(f, GameGlobals::first_start) == 1) {
        f.call<save_data_startup>();
        set_global(f, GameGlobals::first_start, 0);
    }
    // Comes last because the sound row above is read from the current stage descriptor, and a
    // teardown such as transition_teardown releases descriptors.
    f.call_addr(global(f, GameGlobals::teardown), g);
}

// As a phase entry this reports done on its first call, so the list moves on without waiting.
GAME_FUNC(0x800689E8, 0x8, phase_step_always_done) {
    Frame f(rdram, ctx);
    f.ret(1);
}

// Does the whole set-up in one call and reports done whatever the first loading frame returns;
// stage_set_up stays 1 until the list step has run finish.
GAME_FUNC(0x80068AB0, 0x5C, stage_setup_step) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    set_global(f, GameGlobals::stage_set_up, 1);
    // Must precede the set-up callback: transition_setup reads the resource set, view and camera
    // through the pointers that this call redirects.
    f.call<play_slot_select>(global(f, GameGlobals::next_play_index));
    f.call_addr(global(f, GameGlobals::set_up), g);
    set_global(f, GameGlobals::display_changed, 0);
    f.call<stage_sounds_start>(g);
    f.call<stage_loading_frame>(g);
    f.ret(1);
}

// Sets no result of its own: the value stage_loading_frame returns stays in the return register
// and tells the list step whether to repeat. A further call placed after it could overwrite that
// value.
GAME_FUNC(0x80068B0C, 0x20, stage_loading_step) {
    Frame f(rdram, ctx);
    f.call<stage_loading_frame>(f.arg_u32(0));
}

// play_slot_select: (play index b): the records of index b become the current ones; those
// read back through the play index afterwards follow what the category
// repoint left there.
GAME_FUNC(0x8006863C, 0xF0, play_slot_select) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    set_global(f, GameGlobals::play_index, b);
    set_global(f, GameGlobals::view, GameGlobals::view_records.at(G, b));
    set_global(f, GameGlobals::camera, GameGlobals::camera_records.at(G, b));
    set_global(f, GameGlobals::resource_set, GameGlobals::resource_sets.at(G, b));
    // The lists lie one after another, so index 1 means one ObjList::kSize past the first. b must
    // be a valid slot number, as it is used here unchecked.
    f.set(kPlayLists, ObjListSet::current, ObjListSet::current_lists.at(kPlayLists) + ObjList::kSize * b);
    f.call<category_heads_select>();
    const auto i = static_cast<uint32_t>(global(f, GameGlobals::play_index));
    f.set(kPlayLists, ObjListSet::pools, ObjListSet::pool_registries.at(kPlayLists) + ObjList::kSize * i);
    set_global(f, GameGlobals::stage_room_set, GameGlobals::stage_room_sets.at(G, i));
    set_global(f, GameGlobals::service_registry, GameGlobals::service_lists.at(G, i));
    set_global(f, GameGlobals::screen_draw_state, GameGlobals::screen_draw_states.at(G, i));
}

GAME_FUNC(0x800688CC, 0xD0, stage_sounds_start) {
    Frame f(rdram, ctx);
    // Needs a current descriptor, so the stage must have been selected before this runs; unlike
    // game_state_start, it does not test for 0.
    uint32_t s = stage_desc(f);
    const uint32_t id = f.get(s, game::StageDesc::sound_scene);
    f.call<stage_area_sounds_stop>();
    bool suppressed = false;
    // A scene that repeats the remembered one is not requested again. With stages asking for 5, 5,
    // 70, 5 after some other scene, the first requests 5 and the other three request 0, as 70
    // leaves 5 remembered.
    if (id == kSceneKeep || id == f.get(MainLoop::last_sound_scene)) {
        f.call<sound_request_scene>(kSceneNone);
    } else {
        if (id == kSceneHooked) {
            f.call_addr(global(f, GameGlobals::scene_hook));
            suppressed = true;
        }
        f.call<sound_request_scene>(id);
        f.set(MainLoop::last_sound_scene, id);
    }
    const uint32_t event = f.get(s, game::StageDesc::sound_event);
    if (event != 0 && !suppressed) f.call<sound_request_event>(event);
    const uint32_t row = f.get(s, game::StageDesc::table_sound_row);
    if (row != 0) f.call<sound_request_table_start>(row, 0, 0);
}

// Stops sound and play first, then empties the lists, and only then purges resources and releases
// descriptors. Calls given global(...) receive the pointer held in the field; those given .at(G)
// receive the address of the field itself.
GAME_FUNC(0x8006872C, 0x8C, transition_teardown) {
    Frame f(rdram, ctx);
    f.call<timed_sound_stop>();
    f.call<play_state_teardown>(G + GameGlobals::kPlayState);
    f.call<camera_attach>(global(f, GameGlobals::camera), 0, 0);
    f.call<category_lists_reset>();
    f.call<pointer_list_slots_clear>(GameGlobals::service_registry.at(G));
    f.call<object_lists_teardown>(kPlayLists, 0);
    f.call<stage_rooms_empty_others>(GameGlobals::stage_room_set.at(G));
    f.call<pools_unused_drop>();
    f.call<resource_set_purge>(global(f, GameGlobals::resource_set));
    // The clear starts at the camera field, so the pointer itself is wiped. camera_attach above
    // has to come first, and play_slot_select stores a new pointer later.
    f.call<memory_fill_halves>(GameGlobals::camera.at(G), MainLoop::kCameraClearSize, 0);
    f.call<stage_desc_release_unkept>(kStageDescs);
}

GAME_FUNC(0x800687B8, 0xD8, transition_setup) {
    Frame f(rdram, ctx);
    // frame_input_read calls after_input without testing it for 0, so the slot is given a routine
    // that can be called.
    set_global(f, GameGlobals::after_input, game::function_address<removal_routine_empty>);
    set_global(f, GameGlobals::game_mode, global(f, GameGlobals::requested_mode));
    f.call<scene_globals_reset>();
    // Has to run before the calls below that pass stage_desc(f), or they would work from the
    // previous stage's descriptor.
    f.call<stage_desc_select>(kStageDescs);
    f.call<stage_start_bookkeeping>();
    f.call<resource_set_build>(GameGlobals::resource_set.at(G), stage_desc(f), global(f, GameGlobals::stage_room_set));
    f.call<stage_placements_kind_data_resolve>();
    f.call<view_record_stage_load>(GameGlobals::view.at(G), stage_desc(f));
    f.call<camera_stage_setup>(GameGlobals::camera.at(G), stage_desc(f));
    f.call<screen_draw_state_stage_reset>();
    f.call<object_lists_refresh>(kPlayLists);
}

GAME_FUNC(0x80068890, 0x3C, transition_finish_play) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    // The player camera is installed only when a player exists and nothing is frozen; otherwise
    // the camera stays as the set-up left it.
    if (f.call<player_find>() != 0 && global(f, GameGlobals::freeze_level) == 0) {
        f.call<player_camera_install>(g);
    }
}

// ---------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068340, 0x64, frame_input_read) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<input_slot_run>(g);
    // At any freeze level the stick is centred and only the kHoldMask buttons survive. This is
    // done before after_input runs, so that routine sees the reduced input.
    if (global(f, GameGlobals::freeze_level) != 0) {
        uint32_t pad = global(f, GameGlobals::pad_state);
        f.set(pad, PadState::buttons, f.get(pad, PadState::buttons) & kHoldMask);
        f.set(pad, PadState::stick_x, 0);
        f.set(pad, PadState::stick_y, 0);
    }
    f.call_addr(global(f, GameGlobals::after_input), g);
}

GAME_FUNC(0x80068D94, 0x90, play_state_frame) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    // Fetched before the input step, so the whole frame works on one camera even if after_input
    // changes the pointer.
    uint32_t camera = global(f, GameGlobals::camera);
    set_global(f, GameGlobals::display_changed, 0);
    f.call<frame_input_read>(g);
    // View and camera are skipped only when both words are nonzero. The view step comes first
    // because its result is an input to camera_update.
    if (!(global(f, GameGlobals::view_hold) != 0 && global(f, GameGlobals::transition_end) != 0)) {
        uint32_t moved = U32(f.call<view_record_step>(global(f, GameGlobals::view)));
        f.call<camera_update>(camera, moved);
    }
    f.call<camera_moved_watch>(camera);
    f.call<object_lists_frame_run>(kPlayLists);
    f.call<draw_entries_build>(ObjListSet::draw.at(kPlayLists));
    f.call<timed_sound_frame>();
    // Checked last: the frame is already complete when a combination changes the state, and the
    // change shows on the next pass.
    f.call<button_combos_check>(g);
}

// A reduced play frame for loading: input, view and drawing go on, but camera_update, the timed
// sound and the button combinations are left out.
GAME_FUNC(0x8006899C, 0x4C, stage_loading_frame) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    uint32_t camera = global(f, GameGlobals::camera);
    f.call<frame_input_read>(g);
    f.call<view_record_step>(global(f, GameGlobals::view));
    f.call<camera_moved_watch>(camera);
    // Held in a local because draw_entries_build may overwrite the return register; this value
    // decides whether the loading phase is over.
    gpr done = f.call<object_phase_run>(kPlayLists);
    f.call<draw_entries_build>(ObjListSet::draw.at(kPlayLists));
    f.ret(done);
}

GAME_FUNC(0x800685F0, 0x4C, play_lists_settled) {
    Frame f(rdram, ctx);
    // Settled means that no object waits to be added and none waits to be removed; next_play_index
    // goes back to 0 only then.
    if (f.get(ObjListSet::pending.at(kPlayLists), ObjList::count) == 0 &&
        f.get(ObjListSet::detached.at(kPlayLists), ObjList::count) == 0) {
        set_global(f, GameGlobals::next_play_index, 0);
        f.ret(1);
    } else {
        f.ret(0);
    }
}

// ---------------------------------------------------------------------------
// Timed sound
// ---------------------------------------------------------------------------

GAME_FUNC(0x8006823C, 0x98, timed_sound_update) {
    Frame f(rdram, ctx);
    // Freeze level 2 suspends the countdown, which resumes from the same value; other levels let
    // it run.
    if (global(f, GameGlobals::freeze_level) == 2) return;
    const int32_t countdown = global(f, GameGlobals::timed_countdown);
    const int32_t active = global(f, GameGlobals::timed_active);
    // With a countdown of 2 and the sound inactive, frame 1 sends the level and the start event,
    // frame 2 sends the level, and frame 3 finds 0 and sends the stop event. timed_active makes
    // each event go out once per run.
    if (countdown != 0) {
        set_global(f, GameGlobals::timed_countdown, countdown - 1);
        f.call<sound_request_level_loop>(0, static_cast<int32_t>(global(f, GameGlobals::timed_level)));
        if (active == 0) {
            f.call<sound_request_event>(kEventTimedStart);
            set_global(f, GameGlobals::timed_active, 1);
        }
    } else if (active != 0) {
        f.call<sound_request_event>(kEventTimedStop);
        set_global(f, GameGlobals::timed_active, 0);
    }
}

GAME_FUNC(0x80068320, 0x20, timed_sound_frame) {
    Frame f(rdram, ctx);
    f.call<timed_sound_update>();
}

GAME_FUNC(0x800682D4, 0x4C, timed_sound_stop) {
    Frame f(rdram, ctx);
    // Without a started sound no stop event is sent.
    if (global(f, GameGlobals::timed_active) == 0) return;
    f.call<sound_request_event>(kEventTimedStop);
    f.call<sound_request_level_loop>(0, 0);
    set_global(f, GameGlobals::timed_active, 0);
    set_global(f, GameGlobals::timed_countdown, 0);
}

// ---------------------------------------------------------------------------
// Reset, quit and the player combination
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068D24, 0x68, stage_progress_reset) {
    Frame f(rdram, ctx);
    set_global(f, GameGlobals::last_stage_number, kResetStageNumber);
    set_global(f, GameGlobals::pending_entry, 0u);
    f.call<stage_desc_keep_all_set>(0);
    // Live and saved tallies are cleared in step so that they agree; saved_tallies must have at
    // least tallies.count entries.
    for (uint32_t i = 0; i < GameGlobals::tallies.count; i++) {
        GameGlobals::tallies.set(rdram, G, i, 0);
        GameGlobals::saved_tallies.set(rdram, G, i, 0);
    }
    set_global(f, GameGlobals::stage_counter, 0);
    set_global(f, GameGlobals::saved_stage_counter, 0);
}

GAME_FUNC(0x8006806C, 0x124, reset_and_quit_check) {
    Frame f(rdram, ctx);
    // A reset request is honoured in any mode and before the quit test. Returning 1 keeps
    // button_combos_check from trying the player combination.
    if (f.get(game::IrqGlobals::reset_state) != 0) {
        set_global(f, GameGlobals::state_routine, game::function_address<reset_state_routine>);
        f.ret(1);
        return;
    }
    // quit_block is set as soon as a quit is accepted, so the request is not made again on later
    // frames.
    if (is_play_code(global(f, GameGlobals::game_mode)) && global(f, GameGlobals::quit_block) == 0) {
        uint32_t pad = global(f, GameGlobals::pad_state);
        if ((f.get(pad, PadState::buttons) & kQuitHeld) != 0 && (f.get(pad, PadState::pressed) & kQuitPressed) != 0) {
            set_global(f, GameGlobals::quit_block, 1);
            rumble_off(rdram);
            f.call<sound_request_stop_all>();
            f.call<sound_request_scene>(kSceneQuit);
            f.call<stage_progress_reset>();
            set_global(f, GameGlobals::next_play_index, 0);
            const uint32_t option = f.get(game::SaveArea::kAddress, game::SaveArea::option_word);
            // Tests bits 26 and 27 of the option word: 0x04000000 gives 1 and so value 9, while 0
            // or 0x08000000 gives 41.
            const uint32_t value = ((option >> 26) & 3) == 1 ? kQuitValueSaved : kQuitValueFresh;
            f.call<game_state_change_request>(0, 0, value);
            f.ret(1);
            return;
        }
    }
    f.ret(0);
}

GAME_FUNC(0x80068190, 0x7C, player_combo_check) {
    Frame f(rdram, ctx);
    uint32_t pad = global(f, GameGlobals::pad_state);
    if ((f.get(pad, PadState::buttons) & kPlayerCombo) == kPlayerCombo) {
        uint32_t player = U32(f.call<player_get>());
        // With no player the combination counts as not used and 0 is returned.
        if (player != 0) {
            f.call<shared_state_request_fall>(player);
            f.ret(1);
            return;
        }
    }
    f.ret(0);
}

GAME_FUNC(0x8006820C, 0x30, button_combos_check) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call<reset_and_quit_check>(g) == 0) f.call<player_combo_check>(g);
}

// reset_state_routine: entered on a reset request and never left: the screen stays blank and
// the sound silent.
GAME_FUNC(0x80067FF4, 0x78, reset_state_routine) {
    Frame f(rdram, ctx);
    // Nothing here replaces state_routine, so the main loop repeats all these calls on every pass.
    f.call<Idle_InitVideo>();
    f.call<osViBlack_zadove>(1);
    rumble_off(rdram);
    f.call<sound_request_stop_all>();
    f.call<sound_request_scene>(kSceneNone);
    // Read again each pass, so reset_state may still change to 2 after this routine has taken
    // over.
    if (f.get(game::IrqGlobals::reset_state) == 2) {
        f.call<audio_gate_close>();
        f.call<audio_gate_close>();
    }
}

// ---------------------------------------------------------------------------
// Frame handshake, deferred calls, sync ring
// ---------------------------------------------------------------------------

GAME_FUNC(0x800685AC, 0x44, frame_handshake_first) {
    Frame f(rdram, ctx);
    // Deferred calls and the sync ring are not served here, so calls queued during the
    // transition's first pass wait for the next handshake.
    request_frame(f);
    // Replaces itself, so it runs once per transition.
    set_global(f, GameGlobals::handshake, game::function_address<frame_handshake>);
    f.call<gfx_frame_wait>();
}

// frame_handshake: every later frame first waits for the scheduler to finish the previous
// one, so the next pass's logic overlaps the frame just built.
GAME_FUNC(0x80068560, 0x4C, frame_handshake) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<frame_done_wait>();
    // Runs after the wait, so deferred routines act once the previous frame no longer needs its
    // data, and before the new frame is requested.
    f.call<deferred_calls_run>(g);
    f.call<sync_ring_advance>(g);
    request_frame(f);
    f.call<gfx_frame_wait>();
}

GAME_FUNC(0x80068470, 0x78, deferred_call_add) {
    Frame f(rdram, ctx);
    uint32_t routine = f.arg_u32(0), arg = f.arg_u32(1);
    if (routine == 0) f.hung_up(MainLoop::kDeferredFile, kDeferredLine);
    const int16_t n = global(f, GameGlobals::deferred_count);
    // A full queue refuses the call with 0 and stores nothing, so the caller must check the
    // result. A routine address of 0 is a fatal stop instead.
    if (n >= static_cast<int16_t>(GameGlobals::kMaxDeferred)) {
        f.ret(0);
        return;
    }
    const uint32_t entry = GameGlobals::deferred.at(G, static_cast<uint32_t>(n));
    f.set(entry, game::DeferredCall::argument, arg);
    f.set(entry, game::DeferredCall::routine, routine);
    set_global(f, GameGlobals::deferred_count, n + 1);
    f.ret(1);
}

GAME_FUNC(0x800684E8, 0x78, deferred_calls_run) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    // The count is read again on each turn, so a routine that defers another call has it run in
    // this same loop. With 2 entries, if the first adds one, three calls run before the count is
    // cleared.
    for (int16_t i = 0;
         i < f.get(g, GameGlobals::deferred_count) && i < static_cast<int16_t>(GameGlobals::kMaxDeferred); i++) {
        const uint32_t entry = GameGlobals::deferred.at(g, static_cast<uint32_t>(i));
        f.call_addr(f.get(entry, game::DeferredCall::routine), f.get(entry, game::DeferredCall::argument));
    }
    f.set(g, GameGlobals::deferred_count, 0);
}

GAME_FUNC(0x800675F0, 0x8C, sync_ring_advance) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    uint32_t index = f.get(g, GameGlobals::sync_index) + 1u;
    // Wraps from the last slot to 0, so a slot comes round again after kSyncSlots calls.
    if (index >= GameGlobals::kSyncSlots) index = 0;
    f.set(g, GameGlobals::sync_index, index);
    const uint32_t queue = GameGlobals::sync_queues.at(g, index);
    // Blocks until as many messages have arrived as the slot's count says; their contents are
    // discarded. The count is then zeroed so that the slot can be filled again.
    for (uint8_t k = GameGlobals::sync_counts.get(rdram, g, index); k > 0; k--) {
        f.call<osRecvMesg_zadove>(queue, 0, static_cast<uint32_t>(game::OSMesgQueue::kBlock));
    }
    GameGlobals::sync_counts.set(rdram, g, index, 0);
}

// ---------------------------------------------------------------------------
// Optional image buffer
// ---------------------------------------------------------------------------

GAME_FUNC(0x800683A4, 0x74, image_buffer_alloc) {
    Frame f(rdram, ctx);
    // A second call keeps the existing block instead of allocating another.
    if (f.get(MainLoop::image_block) != 0) return;
    const uint32_t block = U32(f.call<heap_alloc>(MainLoop::kImageAlloc));
    if (block == 0) f.hung_up(MainLoop::kImageFile, kImageLine);
    f.set(MainLoop::image_block, block);
    // Rounds up to a multiple of 64: 0x80200010 becomes 0x80200040. The unrounded address stays in
    // image_block, because that is the one heap_release needs.
    set_global(f, GameGlobals::image_buffer, (block + 63) & ~63u);
}

// Only drops the addresses and releases nothing; for an owned block use image_buffer_free.
GAME_FUNC(0x80068418, 0x20, image_buffer_forget) {
    Frame f(rdram, ctx);
    f.set(MainLoop::image_block, 0u);
    set_global(f, GameGlobals::image_buffer, 0);
    set_global(f, GameGlobals::image_copy, 0);
}

GAME_FUNC(0x80068438, 0x38, image_buffer_free) {
    Frame f(rdram, ctx);
    const uint32_t block = f.get(MainLoop::image_block);
    if (block != 0) f.call<heap_release>(block);
    f.call<image_buffer_forget>();
}
