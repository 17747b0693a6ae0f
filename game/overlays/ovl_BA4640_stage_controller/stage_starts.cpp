// The start-ups of StageMode 1 and 3 begin a run of six stages in the
// middle of it, at the stage StageSlot names: each records the stage's
// lane, sets the stage step and runs the step's routine from the
// overlay's StageStepTable. Beside them the default set-up of the other
// start-ups, the lane-record clear and the slot-hook call.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint16_t kCueKind = 0x4024;
constexpr int32_t kSlotHooks = 14;
constexpr float kHoldLevel = 147.0f;
constexpr float kDefaultFade = 30.0f, kDefaultLevel = 10.0f;

// StageStepTable[k] with r4 = the object (a zero word: no routine).
void run_step(const Frame& f, uint32_t object, int32_t k) {
    const uint32_t routine =
        f.rd<uint32_t>(overlay_base() + StageCtlOverlay::step_table + 4 * static_cast<uint32_t>(k));
    if (routine != 0) f.call_addr(routine, object);
}

// Mode-1 stage g (0..4): the stage at its later step, with its cue object
// picked by StageSubSlot and the option field. Stage 0 clears its lane
// record once, the others twice.
void mode1_stage(const Frame& f, int32_t g) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::current_lane, g + 1);
    f.call<stage_controller_load_step>(object);
    f.call<stage_controller_spawn_fade>(object);
    fade_level(f, 1.0f, 1.0f);
    f.set(work, StageCtlWork::stage_step, 3 * g + 2);
    run_step(f, object, 3 * g + 2);
    for (int i = 0; i < (g == 0 ? 1 : 2); i++) {
        f.set(work, StageCtlWork::frame_timer, 0.0f);
        f.call<stage_controller_clear_lane_record>(object, g + 1);
    }
    const uint32_t v = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
    if (v > 3) return;
    // Stage g's block of twelve floats.
    const uint32_t block = overlay_base() + StageCtlOverlay::stage_routine_floats +
                           StageCtlOverlay::kStageRoutineFloatsSize * static_cast<uint32_t>(g);
    const auto t = [&](uint32_t i) { return f.rd<uint32_t>(block + 4 * i); };
    const uint32_t code = static_cast<uint32_t>(4 * g + 3) + v;
    if (option_field(f) == 0) {
        f.call<stage_controller_spawn_cue>(object, kCueKind, code, f32_bits(-135.0f), f32_bits(4.0f), t(2 * v + 1),
                                           t(2 * v));
    } else {
        f.call<stage_controller_spawn_cue>(object, kCueKind, code, f32_bits(-107.0f), f32_bits(2.0f), t(8 + v),
                                           t(8 + v));
    }
}

// Mode-3 stage g (0..5): the stage with its lane taken into use.
void mode3_stage(const Frame& f, int32_t g) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::current_lane, g + 1);
    f.call<stage_controller_load_step>(object);
    f.set(work, StageCtlWork::stage_step, 3 * g + 1);
    run_step(f, object, 3 * g + 1);
    f.call<stage_controller_mode_3_finish>(object);
    f.call<stage_controller_run_slot_hook>(static_cast<uint32_t>(f.call<stage_controller_hook_index_of_lane>(g + 1)));
}

}  // namespace

// stage_controller_mode_1_dispatch: Mode-1 stage dispatcher by StageSlot; other values run nothing.
GAME_FUNC(0x80456CE0, 0xB8, stage_controller_mode_1_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    switch (f.get(GameGlobals::kAddress, GameGlobals::stage_slot)) {
        case 0:
            f.call<stage_controller_mode_1_stage_0>(object);
            break;
        case 1:
            f.call<stage_controller_mode_1_stage_1>(object);
            break;
        case 2:
            f.call<stage_controller_mode_1_stage_2>(object);
            break;
        case 3:
            f.call<stage_controller_mode_1_stage_3>(object);
            break;
        case 4:
            f.call<stage_controller_mode_1_stage_4>(object);
            break;
        case 5:
            f.call<stage_controller_mode_1_stage_5>(object);
            break;
        default:
            break;
    }
}

GAME_FUNC(0x80455DE0, 0x2B0, stage_controller_mode_1_stage_0) { mode1_stage(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80456090, 0x2F4, stage_controller_mode_1_stage_1) { mode1_stage(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80456384, 0x2F4, stage_controller_mode_1_stage_2) { mode1_stage(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80456678, 0x2F4, stage_controller_mode_1_stage_3) { mode1_stage(Frame(rdram, ctx), 3); }
GAME_FUNC(0x8045696C, 0x2F4, stage_controller_mode_1_stage_4) { mode1_stage(Frame(rdram, ctx), 4); }

// Mode-1 stage 5: the last stage's later step on whatever lane is
// current; it has no cue object of its own.
GAME_FUNC(0x80456C60, 0x80, stage_controller_mode_1_stage_5) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<stage_controller_spawn_fade>(object);
    fade_level(f, 1.0f, 1.0f);
    f.set(work, StageCtlWork::stage_step, 17);
    run_step(f, object, 17);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.call<stage_controller_clear_lane_record>(object, 6);
}

// stage_controller_mode_3_dispatch: Mode-3 stage dispatcher by StageSlot; values outside 0..5 run stage 0.
GAME_FUNC(0x80455CC0, 0xC8, stage_controller_mode_3_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    switch (f.get(GameGlobals::kAddress, GameGlobals::stage_slot)) {
        case 1:
            f.call<stage_controller_mode_3_stage_1>(object);
            break;
        case 2:
            f.call<stage_controller_mode_3_stage_2>(object);
            break;
        case 3:
            f.call<stage_controller_mode_3_stage_3>(object);
            break;
        case 4:
            f.call<stage_controller_mode_3_stage_4>(object);
            break;
        case 5:
            f.call<stage_controller_mode_3_stage_5>(object);
            break;
        default:
            f.call<stage_controller_mode_3_stage_0>(object);
            break;
    }
}

GAME_FUNC(0x804559F0, 0x78, stage_controller_mode_3_stage_0) { mode3_stage(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80455A68, 0x78, stage_controller_mode_3_stage_1) { mode3_stage(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80455AE0, 0x78, stage_controller_mode_3_stage_2) { mode3_stage(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80455B58, 0x78, stage_controller_mode_3_stage_3) { mode3_stage(Frame(rdram, ctx), 3); }
GAME_FUNC(0x80455BD0, 0x78, stage_controller_mode_3_stage_4) { mode3_stage(Frame(rdram, ctx), 4); }
GAME_FUNC(0x80455C48, 0x78, stage_controller_mode_3_stage_5) { mode3_stage(Frame(rdram, ctx), 5); }

// stage_controller_start_saved_stage: start routine of the saved stage: slot hook 2 to 6 by StageSlot, 0 and
// 1 taken as 1, above 5 as 5.
GAME_FUNC(0x80445D30, 0xC0, stage_controller_start_saved_stage) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.get(GameGlobals::kAddress, GameGlobals::stage_slot);
    f.call<stage_controller_run_slot_hook>((slot < 1 ? 1 : slot > 5 ? 5 : slot) + 1);
}

// stage_controller_mode_3_finish: common tail of the mode-3 stage routines: the fade object, a clear
// screen and the hold level of the lane's child.
GAME_FUNC(0x804559B4, 0x3C, stage_controller_mode_3_finish) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_spawn_fade>(object);
    fade_level(f, 1.0f, 1.0f);
    f.call<stage_controller_set_panel_level>(object, f32_bits(kHoldLevel));
}

// stage_controller_default_setup: default set-up of the other-mode and no-controller start-ups.
GAME_FUNC(0x80455864, 0x58, stage_controller_default_setup) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<stage_controller_load_step>(object);
    f.set(work, StageCtlWork::fade_counter, kDefaultFade);
    f.call<stage_controller_spawn_fade>(object);
    fade_level(f, kDefaultLevel, kDefaultLevel);
}

// stage_controller_clear_lane_record: clears lane record r5 (ten words).
GAME_FUNC(0x80455D88, 0x58, stage_controller_clear_lane_record) {
    Frame f(rdram, ctx);
    const uint32_t record = StageCtlWork::lane_record(work_of(f, f.arg_u32(0)), f.arg_s32(1));
    for (uint32_t i = 0; i < StageCtlWork::kLaneRecordSize; i += 4) f.wr<uint32_t>(record + i, 0u);
}

GAME_FUNC(0x80445CBC, 0x8, stage_controller_hook_index_of_lane) {
    Frame f(rdram, ctx);
    f.ret(f.arg_s32(0) + 1);
}

// stage_controller_run_slot_hook: StageSlotHookTable[i] with r4 = i, when i is 0..13 and the entry is set.
GAME_FUNC(0x80445CC4, 0x44, stage_controller_run_slot_hook) {
    Frame f(rdram, ctx);
    const int32_t i = f.arg_s32(0);
    if (i < 0 || i >= kSlotHooks) return;
    const uint32_t routine =
        f.rd<uint32_t>(overlay_base() + StageCtlOverlay::slot_hook_table + 4 * static_cast<uint32_t>(i));
    if (routine != 0) f.call_addr(routine, i);
}

// stage_controller_slot_hook_with_sound: game sound event 22, then the hook call.
GAME_FUNC(0x80445D08, 0x28, stage_controller_slot_hook_with_sound) {
    Frame f(rdram, ctx);
    const int32_t i = f.arg_s32(0);
    f.call<stage_controller_sound_event_22>(0u);
    f.call<stage_controller_run_slot_hook>(i);
}
