// The small steps of the controller's sub-modes and stage steps: the
// scene ends and entries with their numbers, the leave steps, the timed
// and waiting sub-modes, the menu entries, the countdowns, and the stage
// steps' play, loading and timeline routines.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"
#include "overlays/object_helpers.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint32_t kMenuEntryFade = 90;
constexpr float kOpeningCountdown = 30.0f;  // what the stage set-ups leave in the fade counter

void set_state(const Frame& f, uint32_t object, uint32_t sub_state) {
    f.call<stage_controller_set_state>(object, 1u, sub_state);
}

}  // namespace

// stage_controller_page_entry_chosen: A menu entry chosen: its code kept, the fade started and the menu
// record told.
GAME_FUNC(0x8044B6D8, 0x68, stage_controller_page_entry_chosen) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), code = f.arg_u32(1), menu = f.arg_u32(2), work = work_of(f, f.arg_u32(0));
    f.set(work, StageCtlWork::fade_counter, static_cast<float>(kMenuEntryFade));
    f.set(work, StageCtlWork::menu_result, code & 0xFF);
    f.call<stage_controller_spawn_fade>(object);
    set_state(f, object, 5);
    f.set(menu, StageMenuRecord::chosen, 1);
}
GAME_FUNC(0x8044BA24, 0x20, stage_controller_menu_page_1) {
    Frame f(rdram, ctx);
    f.call<stage_controller_menu_page>(f.arg_u32(0), f.arg_u32(1), 1u);
}
GAME_FUNC(0x8044BA44, 0x20, stage_controller_menu_page_2) {
    Frame f(rdram, ctx);
    f.call<stage_controller_menu_page>(f.arg_u32(0), f.arg_u32(1), 2u);
}
// stage_controller_menu_no_op_1: empty routines of the menu's tables.
GAME_FUNC(0x8044BAC4, 0xC, stage_controller_menu_no_op_1) {}
GAME_FUNC(0x8044BAD0, 0xC, stage_controller_menu_no_op_2) {}
GAME_FUNC(0x8044BAE8, 0xC, stage_controller_menu_no_op_4) {}

GAME_FUNC(0x80453104, 0x8, stage_controller_scene_no_op) {}

// stage_controller_stage_step_dispatch: the console called the entry unchecked; a step outside the table or an
// empty entry would jump to no routine, so it runs nothing.
GAME_FUNC(0x80455274, 0x40, stage_controller_stage_step_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t step = static_cast<uint32_t>(f.get(work_of(f, f.arg_u32(0)), StageCtlWork::stage_step));
    if (step >= StageCtlOverlay::kStageSteps) return;
    const uint32_t routine = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::step_frame_table + 4 * step);
    if (routine != 0) f.call_addr(routine, object);
}

// stage_controller_opening_countdown: the state after the stage set-ups: while the fade counter has not run
// below 0 the level follows it out of 30 and the stage step's frame routine runs; then state (1, 1).
GAME_FUNC(0x80455450, 0x94, stage_controller_opening_countdown) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float counter = f.get(work, StageCtlWork::fade_counter);
    if (counter < 0.0f) {
        set_state(f, object, 1);
        return;
    }
    f.call<stage_controller_set_fade_level>(counter, kOpeningCountdown);
    f.set(work, StageCtlWork::fade_counter, counter - 1.0f);
    f.call<stage_controller_stage_step_dispatch>(object);
}
