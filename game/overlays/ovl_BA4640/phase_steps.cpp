// The small steps of the controller's sub-modes and stage steps: the
// scene ends and entries with their numbers, the leave steps, the timed
// and waiting sub-modes, the menu entries, the countdowns, and the stage
// steps' play, loading and timeline routines.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint32_t kMenuEntryFade = 90;

uint32_t work_of(const Frame& f) { return f.get(f.arg_u32(0), GameObject::work); }

void set_state(const Frame& f, uint32_t object, uint32_t sub_state) { f.call<func_80457164>(object, 1u, sub_state); }

}  // namespace

// A menu entry chosen: its code kept, the fade started and the menu
// record told.
GAME_FUNC(0x8044B6D8, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), code = f.arg_u32(1), menu = f.arg_u32(2), work = work_of(f);
    f.set(work, StageCtlWork::fade_counter, static_cast<float>(kMenuEntryFade));
    f.set(work, StageCtlWork::menu_result, code & 0xFF);
    f.call<func_804449C0>(object);
    set_state(f, object, 5);
    f.wr<uint32_t>(menu + 0x68, 1u);
}
GAME_FUNC(0x8044BA24, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8044B740>(f.arg_u32(0), f.arg_u32(1), 1u);
}
GAME_FUNC(0x8044BA44, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8044B740>(f.arg_u32(0), f.arg_u32(1), 2u);
}
// Empty routines of the menu's tables.
GAME_FUNC(0x8044BAC4, 0xC) {}
GAME_FUNC(0x8044BAD0, 0xC) {}
GAME_FUNC(0x8044BAE8, 0xC) {}

GAME_FUNC(0x80453104, 0x8) {}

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

