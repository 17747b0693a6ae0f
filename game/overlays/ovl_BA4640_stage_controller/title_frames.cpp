// The fade-in after a start-up, the title view, the intro, the opening
// flight and the wait of a stretch change: each rebuilds the scenery list
// in the spare bank, sets a view and moves the controller on by its own
// rule. Beside them the intro's end, the stretch change of the opening
// scenes, the skip check, the scene end, the stick latch and a two-word
// reset.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr float kFadeInLength = 30.0f;
constexpr float kTitleWait = 240.0f;
constexpr float kIntroLaneStart = 2.0f, kIntroEnd = 140.0f;
constexpr int32_t kIntroFrameLimit = 178, kIntroFrameAtEnd = 141;
// The opening flight: 107 frames along the first camera path, held at its
// frame 141, then the menu's frame.
constexpr float kFlightEnd = 107.0f;
constexpr int32_t kFlightLastPathFrame = 141, kFlightFrameAtEnd = 179;
constexpr int32_t kChangeLaneStep = 10, kLaneStep = 20;
constexpr float kSkipFadeLength = 10.0f;
constexpr int8_t kStickRest = 5;
constexpr uint16_t kFigureKind = 0x4024;
constexpr uint32_t kIntroFigureCode = 2;

// The frame value, the list in the spare bank and the rest view: the
// common frame of the fade-in and the title view.
void rest_frame(const Frame& f, uint32_t object, uint32_t work) {
    const uint32_t bank = spare_bank(f, work);
    f.call<stage_controller_update_frame_value>(object);
    write_scenery(f, object, work, bank);
    f.call<stage_controller_rest_track_view>(object);
}

}  // namespace

// stage_controller_fade_in_frame: Fade-in after a start-up: the level falls from the counter's value to 0.
GAME_FUNC(0x804505B0, 0x120, stage_controller_fade_in_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    rest_frame(f, object, work);
    const float counter = f.get(work, StageCtlWork::fade_counter) - 1.0f;
    f.set(work, StageCtlWork::fade_counter, counter);
    if (0.0f >= counter) {
        f.call<stage_controller_remove_fade>(object);
        set_state(f, object, 1, 3);
    } else {
        fade_level(f, counter, kFadeInLength);
    }
}

// Title view: START or A starts the stretch to lane 0; after 241 frames
// without one the stretch to lane 7 starts on its own.
GAME_FUNC(0x80450928, 0x14C, stage_controller_title_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    rest_frame(f, object, work);
    if (confirm_pressed(f)) {
        f.call<stage_controller_sound_title_confirm>(object);
        f.call<stage_controller_rumble_title_confirm>(object);
        f.call<stage_controller_remove_marker>(object);
        f.call<stage_controller_start_stretch_to_lane_0>(object);
        return;
    }
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (timer > kTitleWait) {
        f.call<stage_controller_remove_marker>(object);
        f.call<stage_controller_start_stretch_to_lane_7>(object);
    }
}

// Intro: lanes move from its second frame on; at frame 140 it ends.
GAME_FUNC(0x80450D80, 0x1A0, stage_controller_intro_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const uint32_t bank = spare_bank(f, work);
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (f.get(work, StageCtlWork::camera_step) <= kIntroFrameLimit) {
        f.set(work, StageCtlWork::camera_step, f.get(work, StageCtlWork::camera_step) + 1);
    }
    if (timer >= kIntroLaneStart) {
        if (timer < kIntroEnd) {
            f.call<stage_controller_update_frame_value>(object);
            f.call<stage_controller_run_slot_routines>(lane_state_table(), kChangeLaneStep, object);
            if (f.get(work, StageCtlWork::intro_sound_played) == 0) {
                f.call<stage_controller_sound_event_22>(object);
                f.set(work, StageCtlWork::intro_sound_played, 1);
            }
        } else {
            f.set(work, StageCtlWork::camera_step, kIntroFrameAtEnd);
            f.call<stage_controller_intro_end>(object);
        }
    }
    f.call<stage_controller_set_background_colours>(object);
    write_scenery(f, object, work, bank);
    f.call<stage_controller_intro_track_view>(object, f.get(work, StageCtlWork::camera_step));
    f.call<stage_controller_schedule_release>(object);
    f.call<stage_controller_delayed_release>(object);
    f.call<stage_controller_skip_check>(object);
}

// Opening flight: the camera flies the first path while the lanes move
// from the flight's second frame on; at frame 107 the menu cursor starts.
GAME_FUNC(0x80450C18, 0x168, stage_controller_opening_flight) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const uint32_t bank = spare_bank(f, work);
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (f.get(work, StageCtlWork::camera_step) < kFlightLastPathFrame) {
        f.set(work, StageCtlWork::camera_step, f.get(work, StageCtlWork::camera_step) + 1);
    }
    if (timer >= kIntroLaneStart) {
        if (timer < kFlightEnd) {
            f.call<stage_controller_update_frame_value>(object);
            f.call<stage_controller_run_slot_routines>(lane_state_table(), kChangeLaneStep, object);
        } else {
            f.set(work, StageCtlWork::camera_step, kFlightFrameAtEnd);
            f.call<stage_controller_menu_cursor_start>(object);
        }
    }
    f.call<stage_controller_set_background_colours>(object);
    write_scenery(f, object, work, bank);
    f.call<stage_controller_play_first_path>(object, f.get(work, StageCtlWork::camera_step));
    f.call<stage_controller_schedule_release>(object);
}

// Intro end: sub-mode 2 with its figure at the camera, state (1, 2).
GAME_FUNC(0x80450B48, 0xD0, stage_controller_intro_end) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.set(work, StageCtlWork::sub_mode, 2);
    const auto value = [&](uint32_t i) {
        return f.rd<float>(overlay_base() + StageCtlOverlay::intro_figure_floats + 4 * i);
    };
    if (option_field(f) != 0) {
        f.call<stage_controller_spawn_cue>(object, kFigureKind, kIntroFigureCode, -107.0f, 2.0f, value(2), value(2));
    } else {
        f.call<stage_controller_spawn_cue>(object, kFigureKind, kIntroFigureCode, -135.0f, 4.0f, value(1), value(0));
    }
    set_state(f, object, 1, 2);
}

// stage_controller_ask_for_next_lane: leave the current lane c and ask for lane c + 1.
GAME_FUNC(0x80450F20, 0x74, stage_controller_ask_for_next_lane) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int32_t left = f.get(work, StageCtlWork::current_lane);
    ask_for_lane(f, object, work, left, left + 1);
}

// stage_controller_stretch_change_wait: wait of a stretch change (r5 = the sub-mode to take once a lane is
// current again).
GAME_FUNC(0x80450F94, 0x140, stage_controller_stretch_change_wait) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int32_t next_sub_mode = f.arg_s32(1);
    const uint32_t bank = spare_bank(f, work);
    if (f.get(work, StageCtlWork::current_lane) == StageCtlWork::kNoLane) {
        f.call<stage_controller_run_slot_routines>(lane_state_table(), kChangeLaneStep, object);
        f.call<stage_controller_schedule_release>(object);
        f.call<stage_controller_save_view>(object);
        f.call<stage_controller_lane_view>(object);
    } else {
        f.call<stage_controller_run_lane_state>(lane_state_table(), kLaneStep, object);
        f.set(work, StageCtlWork::sub_mode, next_sub_mode);
        f.set(work, StageCtlWork::frame_timer, 0.0f);
    }
    f.call<stage_controller_set_background_colours>(object);
    f.call<stage_controller_update_frame_value>(object);
    write_scenery(f, object, work, bank);
    f.call<stage_controller_delayed_release>(object);
}

// Skip check: START, A or B starts the exit fade (sub-mode 9, 10 frames).
GAME_FUNC(0x804507C4, 0x54, stage_controller_skip_check) {
    Frame f(rdram, ctx);
    if ((pressed(f) & (PadButton::kStart | PadButton::kA | PadButton::kB)) != 0) {
        f.call<stage_controller_start_skip_fade>(f.arg_u32(0), f32_bits(kSkipFadeLength));
    }
}

// Scene end: the game-state change, and StageMode back to 0.
GAME_FUNC(0x804506D0, 0x2C, stage_controller_opening_finish) {
    Frame f(rdram, ctx);
    f.call<game_state_change_request>(0u, 0u, 4u);
    f.set(GameGlobals::kAddress, GameGlobals::stage_mode, 0);
}

// Stick latch: set again once both stick axes are back near the centre.
GAME_FUNC(0x8045043C, 0x54, stage_controller_relatch_stick) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0)), state = pad(f);
    const int8_t x = f.get(state, PadState::stick_x), y = f.get(state, PadState::stick_y);
    if (x >= -kStickRest && x <= kStickRest && y >= -kStickRest && y <= kStickRest) {
        f.set(work, StageCtlWork::stick_latch, 1);
    }
}

GAME_FUNC(0x80450200, 0x20, stage_controller_clear_display_flags) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    f.set(work, StageCtlWork::display_flag_a, 0);
    f.set(work, StageCtlWork::display_flag_b, 0);
}
