// The start-up stage routines: the mode-1 and mode-3 start-ups begin the
// run of six stages at the stage of StageSlot (the stage's lane current,
// its stage step and the step's routine), the default set-up of the other
// start-ups, the lane-record clear and the slot hooks.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"
#include "game/records/stage_routines.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint32_t kFigureKind = 0x4024;
constexpr int kStages = 6;

uint32_t work_of(const Frame& f, uint32_t object) { return f.get(object, GameObject::work); }

// The stage step k and its routine of StageStepTable.
void enter_step(const Frame& f, uint32_t object, int32_t step) {
    f.set(work_of(f, object), StageCtlWork::stage_step, step);
    const uint32_t routine = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::step_table + 4 * static_cast<uint32_t>(step));
    if (routine != 0) f.call_addr(routine, object);
}

void fade_in(const Frame& f, uint32_t object, float level) {
    f.call<func_804449C0>(object);
    f.call<func_80450490>(level, level);
}

// Mode 1, stage g: the stage's later step, its lane record cleared and the
// cue object of the chosen entry.
void mode1_stage(const Frame& f, int g) {
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = work_of(f, object);
    const uint32_t lane = static_cast<uint32_t>(g + 1);
    if (g < kStages - 1) {
        f.set(work, StageCtlWork::current_lane, static_cast<int32_t>(lane));
        f.call<func_8044EFA0>(object);
    }
    fade_in(f, object, 1.0f);
    enter_step(f, object, 3 * g + 2);
    // Stages 1 to 4 clear their lane record twice, as the game does.
    for (int i = 0; i < (g >= 1 && g <= 4 ? 2 : 1); i++) {
        f.set(work, StageCtlWork::frame_timer, 0.0f);
        f.call<func_80455D88>(object, lane);
    }
    if (g == kStages - 1) return;
    const uint32_t v = f.get(GameGlobals::kAddress, GameGlobals::trigger_bit_index);
    if (v > 3) return;
    const uint32_t floats = overlay_base() + StageCtlOverlay::stage_routine_floats + StageCtlOverlay::kStageRoutineFloatsSize * g;
    const uint32_t code = 4 * static_cast<uint32_t>(g) + 3 + v;
    if ((f.get(SaveArea::kAddress, SaveArea::option_word) >> 26 & 3) == 0) {
        f.call<func_80444B28>(object, kFigureKind, code, -135.0f, 4.0f, f.rd<float>(floats + 4 * (2 * v + 1)),
                              f.rd<float>(floats + 4 * (2 * v)));
    } else {
        const float s = f.rd<float>(floats + 4 * (8 + v));
        f.call<func_80444B28>(object, kFigureKind, code, -107.0f, 2.0f, s, s);
    }
}

// Mode 3, stage g: the step that takes the stage's data into use, then
// the stage's slot hook.
void mode3_stage(const Frame& f, int g) {
    const uint32_t object = f.arg_u32(0);
    f.set(work_of(f, object), StageCtlWork::current_lane, g + 1);
    f.call<func_8044EFA0>(object);
    enter_step(f, object, 3 * g + 1);
    f.call<func_804559B4>(object);
    f.call<func_80445CC4>(static_cast<uint32_t>(f.call<func_80445CBC>(static_cast<uint32_t>(g + 1))));
}

}  // namespace

GAME_FUNC(0x80445CBC, 0x8) {
    Frame f(rdram, ctx);
    f.ret(f.arg_s32(0) + 1);
}
// Slot hook i of StageSlotHookTable, when there is one.
GAME_FUNC(0x80445CC4, 0x44) {
    Frame f(rdram, ctx);
    const int32_t i = f.arg_s32(0);
    if (i < 0 || i >= 14) return;
    const uint32_t hook = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::slot_hook_table + 4 * static_cast<uint32_t>(i));
    if (hook != 0) f.call_addr(hook, static_cast<uint32_t>(i));
}
GAME_FUNC(0x80445D08, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t i = f.arg_u32(0);
    f.call<func_80445A34>();
    f.call<func_80445CC4>(i);
}

// Default set-up of the other start-ups.
GAME_FUNC(0x80455864, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<func_8044EFA0>(object);
    f.set(work_of(f, object), StageCtlWork::fade_counter, 30.0f);
    fade_in(f, object, 10.0f);
}

// The common tail of the mode-3 stage routines.
GAME_FUNC(0x804559B4, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    fade_in(f, object, 1.0f);
    f.call<func_8044FEF4>(object, 147.0f);
}

GAME_FUNC(0x804559F0, 0x78) { mode3_stage(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80455A68, 0x78) { mode3_stage(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80455AE0, 0x78) { mode3_stage(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80455B58, 0x78) { mode3_stage(Frame(rdram, ctx), 3); }
GAME_FUNC(0x80455BD0, 0x78) { mode3_stage(Frame(rdram, ctx), 4); }
GAME_FUNC(0x80455C48, 0x78) { mode3_stage(Frame(rdram, ctx), 5); }

// Mode-3 stage by StageSlot; a value outside the six stages is stage 0.
GAME_FUNC(0x80455CC0, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    switch (f.get(GameGlobals::kAddress, GameGlobals::trigger_pause)) {
    case 1: f.call<func_80455A68>(object); break;
    case 2: f.call<func_80455AE0>(object); break;
    case 3: f.call<func_80455B58>(object); break;
    case 4: f.call<func_80455BD0>(object); break;
    case 5: f.call<func_80455C48>(object); break;
    default: f.call<func_804559F0>(object); break;
    }
}

// The ten words of lane record i.
GAME_FUNC(0x80455D88, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t record = StageCtlWork::lane_record(work_of(f, f.arg_u32(0)), f.arg_s32(1));
    for (uint32_t i = 0; i < StageCtlWork::kLaneRecordSize; i += 4) f.wr<uint32_t>(record + i, 0u);
}

GAME_FUNC(0x80455DE0, 0x2B0) { mode1_stage(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80456090, 0x2F4) { mode1_stage(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80456384, 0x2F4) { mode1_stage(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80456678, 0x2F4) { mode1_stage(Frame(rdram, ctx), 3); }
GAME_FUNC(0x8045696C, 0x2F4) { mode1_stage(Frame(rdram, ctx), 4); }
GAME_FUNC(0x80456C60, 0x80) { mode1_stage(Frame(rdram, ctx), 5); }

// Mode-1 stage by StageSlot; any other value starts no stage.
GAME_FUNC(0x80456CE0, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    switch (f.get(GameGlobals::kAddress, GameGlobals::trigger_pause)) {
    case 0: f.call<func_80455DE0>(object); break;
    case 1: f.call<func_80456090>(object); break;
    case 2: f.call<func_80456384>(object); break;
    case 3: f.call<func_80456678>(object); break;
    case 4: f.call<func_8045696C>(object); break;
    case 5: f.call<func_80456C60>(object); break;
    default: break;
    }
}
