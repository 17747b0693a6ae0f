// The menu pages and the controller's menu: the cursor moves by stick
// among the open entries, START or A takes the choice; then the short
// fades that lead out of the controller's screens and the continue
// dispatch of a saved game.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr float kPageDelay = 65.0f;
constexpr int8_t kStickPush = 6;
constexpr int32_t kMenuLaneStep = 20;
constexpr float kShortFade = 10.0f, kOpeningFade = 30.0f;
constexpr float kContinueWait = 39.0f;

// The menu page of page number c (r6).
void menu_page(const Frame& f, uint32_t object, uint32_t menu, uint32_t page) {
    const uint32_t work = work_of(f, object);
    const int32_t highest = static_cast<int32_t>(f.call<stage_controller_highest_open_entry>());
    const float delay = f.get(work, StageCtlWork::menu_delay);
    if (delay < kPageDelay) {
        f.set(work, StageCtlWork::menu_delay, delay + 1.0f);
    } else {
        const int8_t stick = f.get(pad(f), PadState::stick_y);
        const int32_t cursor = f.get(menu, StageMenuRecord::cursor);
        const bool latched = f.get(work, StageCtlWork::stick_latch) != 0;
        if (stick >= kStickPush && latched) {
            f.set(menu, StageMenuRecord::cursor, cursor >= highest ? 0 : cursor + 1);
            f.set(work, StageCtlWork::stick_latch, 0);
            f.call<stage_controller_page_cursor_moved>();
        } else if (stick <= -kStickPush && latched) {
            f.set(menu, StageMenuRecord::cursor, cursor <= 0 ? highest : cursor - 1);
            f.set(work, StageCtlWork::stick_latch, 0);
            f.call<stage_controller_page_cursor_moved>();
        } else if (confirm_pressed(f)) {
            const uint32_t codes = overlay_base() + StageCtlOverlay::menu_page_codes + 8 * page;
            const int16_t code = f.rd<int16_t>(codes + 2 * static_cast<uint32_t>(cursor));
            if (code >= 0) {
                f.call<stage_controller_sound_page_choose>();
                f.call<stage_controller_rumble_page_choose>();
                f.set(GameGlobals::kAddress, GameGlobals::stage_slot, page);
                f.set(GameGlobals::kAddress, GameGlobals::stage_sub_slot, cursor);
                f.call<stage_controller_page_entry_chosen>(object, static_cast<uint32_t>(code) & 0xFF, menu);
                f.set(work, StageCtlWork::exit_lane_step,
                      f.rd<int32_t>(overlay_base() + StageCtlOverlay::menu_page_steps + 4 * page));
                f.set(work, StageCtlWork::menu_delay, 0.0f);
            }
        }
    }
    const uint32_t positions = overlay_base() + StageCtlOverlay::menu_page_positions + 48 * page;
    for (uint32_t i = 0; i < StageMenuRecord::kEntries; i++) {
        f.call<vector_copy_3>(StageMenuRecord::entry_positions.at(menu, 3 * i), positions + 12 * i);
    }
    for (int32_t i = 0; i < StageMenuRecord::kEntries; i++) {
        f.set(menu, StageMenuRecord::entry_closed[static_cast<uint32_t>(i)], i <= highest ? 0 : 1);
    }
}

// A page's own routine: the menu page with its page number.
void page_routine(const Frame& f, uint32_t page) {
    f.call<stage_controller_menu_page>(f.arg_u32(0), f.arg_u32(1), page);
}

// The list in the spare bank after `before` ran with the cursor placed,
// then the bank made current.
template <class Before>
void scenery_frame(const Frame& f, uint32_t object, Before before) {
    const uint32_t work = work_of(f, object);
    const uint32_t bank = spare_bank(f, work);
    before();
    write_scenery(f, object, work, bank);
}

// A 10-frame fade-out: the counter counts up and the level follows it
// after `step`; at 10 `done` hands over.
template <class Step, class Done>
void fade_out(const Frame& f, Step step, Done done) {
    const uint32_t work = work_of(f, f.arg_u32(0));
    const float counter = f.get(work, StageCtlWork::fade_counter) + 1.0f;
    f.set(work, StageCtlWork::fade_counter, counter);
    if (counter < kShortFade) {
        step();
        fade_level(f, counter, kShortFade);
    } else {
        done();
    }
}

// Entries 1, 2 and 3: a clear screen, then the entry's state.
void fade_entry(const Frame& f, uint32_t sub_state) {
    const uint32_t object = f.arg_u32(0);
    f.set(work_of(f, object), StageCtlWork::fade_counter, 0.0f);
    f.call<stage_controller_spawn_fade>(object);
    fade_level(f, 0.0f, 1.0f);
    f.call<stage_controller_remove_cursor>(object);
    set_state(f, object, 1, sub_state);
}

}  // namespace

// stage_controller_highest_open_entry: highest open menu entry: the game's byte, at most 3.
GAME_FUNC(0x8044B6B4, 0x24, stage_controller_highest_open_entry) {
    Frame f(rdram, ctx);
    const uint8_t open = f.get(GameGlobals::kAddress, GameGlobals::open_menu_entries);
    f.ret(open > 3 ? 3 : open);
}

GAME_FUNC(0x8044B740, 0x2C4, stage_controller_menu_page) {
    Frame f(rdram, ctx);
    menu_page(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2));
}
GAME_FUNC(0x8044BA04, 0x20, stage_controller_menu_page_0) { page_routine(Frame(rdram, ctx), 0); }
GAME_FUNC(0x8044BA64, 0x20, stage_controller_menu_page_3) { page_routine(Frame(rdram, ctx), 3); }
GAME_FUNC(0x8044BA84, 0x20, stage_controller_menu_page_4) { page_routine(Frame(rdram, ctx), 4); }
GAME_FUNC(0x8044BAA4, 0x20, stage_controller_menu_page_5) { page_routine(Frame(rdram, ctx), 5); }

// Menu frame: the scenery with the cursor moved by the stick, then the
// cursor object placed and the input taken.
GAME_FUNC(0x80453FF0, 0xD8, stage_controller_menu_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    scenery_frame(f, object, [&] {
        f.call<stage_controller_update_frame_value>(object);
        f.call<stage_controller_run_lane_state>(lane_state_table(), kMenuLaneStep, object);
        f.call<stage_controller_menu_stick>(object);
    });
    f.call<stage_controller_place_cursor>(object);
    f.call<stage_controller_menu_input>(object);
}

// stage_controller_menu_stick: menu cursor by the stick: up moves to the entry before, down to the one
// after, each wrapping round the four entries; one move a push, until the
// stick latch is set again near the centre.
GAME_FUNC(0x80453DC4, 0xEC, stage_controller_menu_stick) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int8_t stick = f.get(pad(f), PadState::stick_y);
    const bool latched = f.get(work, StageCtlWork::stick_latch) != 0;
    const int32_t cursor = f.get(work, StageCtlWork::menu_entry), last = StageMenuRecord::kEntries - 1;
    if (stick >= kStickPush && latched) {
        f.set(work, StageCtlWork::menu_entry, cursor - 1 < 0 ? last : cursor - 1);
    } else if (stick <= -kStickPush && latched) {
        f.set(work, StageCtlWork::menu_entry, cursor + 1 > last ? 0 : cursor + 1);
    } else {
        f.call<stage_controller_relatch_stick>(object);
        return;
    }
    f.set(work, StageCtlWork::stick_latch, 0);
    f.call<stage_controller_menu_cursor_moved>();
    f.call<stage_controller_sound_menu_move>();
}

// Menu input: START or A runs the entry under the cursor and remembers it.
GAME_FUNC(0x80453F10, 0xE0, stage_controller_menu_input) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const int32_t entry = f.get(work_of(f, object), StageCtlWork::menu_entry);
    if (!confirm_pressed(f)) return;
    switch (entry) {
        case 0:
            f.call<stage_controller_derive_stage_flags>();
            f.call<stage_controller_menu_continue>(object);
            break;
        case 1:
            f.call<stage_controller_clear_option_flags>();
            f.call<stage_controller_menu_entry_1>(object);
            break;
        case 3:
            f.call<stage_controller_clear_stage_flags>();
            f.call<stage_controller_menu_entry_3>(object);
            break;
        default:
            f.call<stage_controller_menu_entry_2>(object);
            break;
    }
    f.set(GameGlobals::kAddress, GameGlobals::last_menu_entry, static_cast<uint32_t>(entry) & 0xFF);
    f.call<stage_controller_sound_menu_choose>();
    f.call<stage_controller_rumble_menu_choose>();
}

// Entry 0: continue the saved game after a 39-frame wait.
GAME_FUNC(0x80453CFC, 0x68, stage_controller_menu_continue) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_remove_cursor>(object);
    f.set(work_of(f, object), StageCtlWork::frame_timer, kContinueWait);
    f.call<stage_controller_restore_progress>();
    f.call<stage_controller_sound_event_23>();
    f.call<stage_controller_start_saved_stage>(object);
    set_state(f, object, 1, 9);
}
GAME_FUNC(0x80453D64, 0x60, stage_controller_menu_entry_2) { fade_entry(Frame(rdram, ctx), 13); }
GAME_FUNC(0x80453EB0, 0x60, stage_controller_menu_entry_3) { fade_entry(Frame(rdram, ctx), 10); }
GAME_FUNC(0x80453BDC, 0x60, stage_controller_menu_entry_1) { fade_entry(Frame(rdram, ctx), 0); }

// stage_controller_fade_out_end: end of the fade-out with scenery: the fade object removed, state (1, 7).
GAME_FUNC(0x80453C3C, 0x30, stage_controller_fade_out_end) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_remove_fade>(object);
    set_state(f, object, 1, 7);
}

// stage_controller_continue_countdown: countdown before a saved game continues: the timer runs down below 0.0,
// then the continue dispatch.
GAME_FUNC(0x804554E4, 0x60, stage_controller_continue_countdown) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float timer = f.get(work, StageCtlWork::frame_timer);
    if (timer >= 0.0f) {
        f.set(work, StageCtlWork::frame_timer, timer - 1.0f);
    } else {
        f.call<stage_controller_continue_run>(object);
    }
}
GAME_FUNC(0x80453B60, 0x20, stage_controller_continue_run) {
    Frame f(rdram, ctx);
    f.call<stage_controller_continue_dispatch>(f.arg_u32(0));
}

// stage_controller_continue_dispatch: continue dispatch by the saved stage (bits 16-18 of the progress word);
// a stage field outside 1..5 continues through entry 0.
GAME_FUNC(0x80453B04, 0x5C, stage_controller_continue_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t stage = f.get(SaveArea::kAddress, SaveArea::second_flags_high) & 7;
    const uint32_t index = stage >= 1 && stage <= 5 ? stage : 0;
    const uint32_t routine = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::continue_table + 4 * index);
    if (routine != 0) f.call_addr(routine, f.arg_u32(0));
}

GAME_FUNC(0x80453B80, 0x5C, stage_controller_request_by_option) {
    Frame f(rdram, ctx);
    f.call<game_state_change_request>(0u, 0u, option_field(f) == 1 ? 9u : 41u);
}

// stage_controller_fade_out_by_option: Fade-out to the next game state over 10 frames with the scenery.
GAME_FUNC(0x804540C8, 0x130, stage_controller_fade_out_by_option) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    fade_out(
        f,
        [&] {
            scenery_frame(f, object, [&] {
                f.call<stage_controller_update_frame_value>(object);
                f.call<stage_controller_run_lane_state>(lane_state_table(), kMenuLaneStep, object);
            });
        },
        [&] {
            f.call<stage_controller_allow_quit>();
            f.call<stage_controller_request_by_option>(object);
        });
}

// stage_controller_fade_out_hand_over: Fade-out with the scenery over 10 frames, then the hand-over.
GAME_FUNC(0x804541F8, 0x120, stage_controller_fade_out_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    scenery_frame(f, object, [&] {
        f.call<stage_controller_run_lane_state>(lane_state_table(), kMenuLaneStep, object);
        f.call<stage_controller_update_frame_value>(object);
    });
    const float counter = f.get(work, StageCtlWork::fade_counter) - 1.0f;
    f.set(work, StageCtlWork::fade_counter, counter);
    if (counter > 0.0f) {
        fade_level(f, counter, kShortFade);
    } else {
        f.call<stage_controller_fade_out_end>(object);
    }
}

// stage_controller_fade_out_plain: Fade-out without scenery, then game state 5/25.
GAME_FUNC(0x80454318, 0x84, stage_controller_fade_out_plain) {
    Frame f(rdram, ctx);
    fade_out(
        f, [] {},
        [&] {
            f.call<stage_controller_block_quit_on_fade>();
            f.call<game_state_change_request>(0u, 5u, 25u);
        });
}

// stage_controller_fade_out_with_scenery: Fade-out with scenery, then game state 0/10 (without a frame).
GAME_FUNC(0x8045439C, 0x12C, stage_controller_fade_out_with_scenery) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    fade_out(
        f, [&] { f.call<stage_controller_frame_step>(object, kMenuLaneStep); },
        [&] { f.call<game_state_change_request>(0u, 0u, 10u); });
}

// Exit fade: the screen stays clear until the counter is down to 10, fades
// to full over the last 11 frames, then the game state the exit route asks.
GAME_FUNC(0x804552B4, 0x19C, stage_controller_exit_fade) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    scenery_frame(f, object, [&] {
        f.call<stage_controller_run_lane_state>(lane_state_table(), f.get(work, StageCtlWork::exit_lane_step), object);
    });
    f.call<stage_controller_schedule_release>(object);
    f.call<stage_controller_delayed_release>(object);
    const float counter = f.get(work, StageCtlWork::fade_counter);
    if (counter < 0.0f) {
        f.set(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::request_values[7],
              f.get(work, StageCtlWork::menu_result));
        if (f.get(GameGlobals::kAddress, GameGlobals::stage_flags_ready) == 0) {
            f.call<game_state_change_request>(0u, 0u, 5u);
        } else {
            f.call<game_state_change_request>(0u, 6u, 2u);
        }
        f.call<stage_controller_clear_companion_word>(object);
        f.call<stage_controller_block_quit_on_exit>();
        f.call<stage_controller_clear_tallies>();
        return;
    }
    if (counter <= kShortFade) fade_level(f, kShortFade - counter, kShortFade);
    f.set(work, StageCtlWork::fade_counter, counter - 1.0f);
}

// stage_controller_opening_fade: opening fade over the stage-path frame; state (1, 11) once it has run out.
GAME_FUNC(0x804555F4, 0x94, stage_controller_opening_fade) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float counter = f.get(work, StageCtlWork::fade_counter);
    if (counter < 0.0f) {
        set_state(f, object, 1, 11);
        return;
    }
    fade_level(f, counter, kOpeningFade);
    f.set(work, StageCtlWork::fade_counter, counter - 1.0f);
    f.call<stage_controller_stage_path_frame>(object);
}

// stage_controller_stage_path_frame: frame on the stage path: the camera at its first step in place of the
// scenery routine.
GAME_FUNC(0x80455544, 0xB0, stage_controller_stage_path_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    scenery_frame(f, object, [&] {
        f.call<stage_controller_update_frame_value>(object);
        f.call<stage_controller_rest_track_view>(object);
    });
}
