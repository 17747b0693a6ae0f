// The start-up stage routines at two load addresses: the stage of
// StageSlot begun at its step, its cue object by StageSubSlot, and the
// slot hooks.
#include <cstring>
#include <tuple>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/save_data.h"
#include "scenery_model_builder.h"

namespace stage_test {
namespace {

// Every entry of the step table is a fake that notes its index, so steps tells which stage step
// was begun and how often.
class StageStartsTest : public SceneryTest {
protected:
    StageStartsTest() {
        // All 18 table words are overwritten, so a wrongly chosen step shows up as a wrong number
        // in steps. Each fake captures its own k by value.
        for (uint32_t k = 0; k < 18; k++) {
            auto& r = routine("step " + std::to_string(k));
            r.does([this, k](uint8_t*, zadove_context*) { steps.push_back(k); });
            mem().write<uint32_t>(at(StageCtlOverlay::step_table) + 4 * k, r.addr());
        }
        fade_level = &replace<stage_controller_set_fade_level>("fade level");
        replace<stage_controller_spawn_fade>("fade object");
        cue = &replace<stage_controller_spawn_cue>("cue object");
        panel = &replace<stage_controller_set_panel_level>("panel value");
    }
    std::vector<uint32_t> steps;
    zadove::test::FakeFunction *cue, *panel, *fade_level;
};

TEST_P(StageStartsTest, ModeOneBeginsTheChosenStageAtItsLaterStepWithTheEntrysCue) {
    // Fills row 2 of the table, twelve floats or 0x30 bytes per row, with 1 to 12, so a value
    // names its index: 4.0 can only be T[3].
    for (uint32_t k = 0; k < 12; k++)
        mem().write<float>(at(StageCtlOverlay::stage_routine_floats) + 0x30 * 2 + 4 * k, 1.0f + k);
    put(GameGlobals::kAddress, GameGlobals::stage_slot, 2);
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 1);
    const uint32_t record = StageCtlWork::lane_record(kWork, 3);
    // Filled with a non-zero value first, so that the zeros expected below prove the dispatch
    // cleared the ten words.
    for (uint32_t i = 0; i < 10; i++) mem().write<uint32_t>(record + 4 * i, 9);
    put(SaveArea::kAddress, SaveArea::option_word, 0u);
    mem().write<uint32_t>(at(StageCtlOverlay::lane_loaders) + 4 * 3, game::address_of<stage_controller_lane_3_load>());
    caller.call(stage_controller_mode_1_dispatch, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::current_lane), 3);
    EXPECT_EQ(get(kWork, StageCtlWork::stage_step), 8);
    // Stage slot 2 leads to lane 3 and step 8, and the step is begun exactly once.
    EXPECT_EQ(steps, (std::vector<uint32_t>{8}));
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(mem().read<uint32_t>(record + 4 * i), 0u);
    EXPECT_EQ(loaded, (std::vector<uint32_t>{3})) << "the stage's lane loaded";
    ASSERT_EQ(cue->call_count(), 1u);
    const auto& c = cue->last_call();
    EXPECT_EQ(c.arg(1), 0x4024u);
    // With stage slot 2 and sub-slot 1 this is 12.
    EXPECT_EQ(c.arg(2), 4u * 2 + 3 + 1);
    auto as_float = [](uint32_t bits) {
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    };
    EXPECT_EQ(as_float(c.arg(3)), -135.0f);
    EXPECT_EQ(as_float(c.arg(4)), 4.0f);
    // The sub-slot v is 1, so the pair is T[3] = 4 and T[2] = 3, the higher index being passed
    // first.
    EXPECT_EQ(as_float(c.arg(5)), 4.0f) << "T[2v + 1]";
    EXPECT_EQ(as_float(c.arg(6)), 3.0f) << "T[2v]";
    // Another option field takes the single float twice; an entry past 3
    // makes no cue; a stage past 5 runs nothing.
    put(SaveArea::kAddress, SaveArea::option_word, 2u << 26);
    caller.call(stage_controller_mode_1_dispatch, kObject);
    // 10.0 is T[9], which is T[8 + v] with v = 1, given for both arguments.
    EXPECT_EQ(as_float(cue->last_call().arg(5)), 10.0f);
    EXPECT_EQ(as_float(cue->last_call().arg(6)), 10.0f);
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 4);
    caller.call(stage_controller_mode_1_dispatch, kObject);
    // Still the two cues of the earlier dispatches, so sub-slot 4 added none.
    EXPECT_EQ(cue->call_count(), 2u);
    // The earlier dispatches have left entries here, which would hide whether stage 6 begins a
    // step.
    steps.clear();
    put(GameGlobals::kAddress, GameGlobals::stage_slot, 6);
    caller.call(stage_controller_mode_1_dispatch, kObject);
    EXPECT_TRUE(steps.empty());
}

TEST_P(StageStartsTest, ModeThreeTakesTheStagesDataIntoUseAndRunsItsHook) {
    auto& hook = routine("slot hook");
    mem().write<uint32_t>(at(StageCtlOverlay::slot_hook_table) + 4 * 5, hook.addr());
    // Slot 3 has to give lane 4 and step 10. Slot 255, the byte form of -1, has to give lane 1 and
    // step 1.
    for (auto [slot, lane, step] : std::vector<std::tuple<uint8_t, int32_t, uint32_t>>{{3, 4, 10}, {255, 1, 1}}) {
        steps.clear();
        put(GameGlobals::kAddress, GameGlobals::stage_slot, slot);
        caller.call(stage_controller_mode_3_dispatch, kObject);
        EXPECT_EQ(get(kWork, StageCtlWork::current_lane), lane) << int(slot);
        EXPECT_EQ(steps, (std::vector<uint32_t>{step}));
    }
    // Both dispatches have run by now, so a count of one also shows that slot 255 did not reach
    // this hook.
    ASSERT_EQ(hook.call_count(), 1u) << "stage 3's hook is entry 5";
    EXPECT_EQ(hook.last_call().arg(0), 5u);
    EXPECT_EQ(panel->call_count(), 2u);
    // Indices on either side of the table, 14 and -1 (0xFFFFFFFF as an unsigned argument), must
    // leave the hook's count unchanged.
    for (uint32_t i : {14u, static_cast<uint32_t>(-1)}) caller.call(stage_controller_run_slot_hook, i);
    EXPECT_EQ(hook.call_count(), 1u);
}

TEST_P(StageStartsTest, TheOpeningCountdownRunsTheStageStepWhileTheLevelFallsOutOf30ThenState1_1) {
    auto& frame = routine("stage step frame");
    mem().write<uint32_t>(at(StageCtlOverlay::step_frame_table) + 4 * 16, frame.addr());
    put(kWork, StageCtlWork::stage_step, 16);
    put(kWork, StageCtlWork::fade_counter, 30.0f);
    std::vector<float> levels;
    // f12 carries the current level and f14 the full length, which stays 30 while the level falls.
    fade_level->does([&](uint8_t*, zadove_context* ctx) {
        EXPECT_EQ(ctx->f14.fl, 30.0f);
        levels.push_back(ctx->f12.fl);
    });
    // The level is passed on before the counter drops, so 31 calls give 30, 29 and so on down to 0
    // and leave the counter at -1.
    for (int i = 0; i < 31; i++) caller.call(stage_controller_opening_countdown, kObject);
    EXPECT_EQ(frame.call_count(), 31u);
    EXPECT_EQ(frame.last_call().arg(0), kObject);
    ASSERT_EQ(levels.size(), 31u);
    EXPECT_EQ(levels.front(), 30.0f);
    EXPECT_EQ(levels.back(), 0.0f) << "a counter of exactly 0 still counts";
    EXPECT_EQ(get(kWork, StageCtlWork::fade_counter), -1.0f);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
    // The 32nd call finds the counter below zero: it runs neither the step frame nor the fade
    // level and only changes the state.
    caller.call(stage_controller_opening_countdown, kObject);
    EXPECT_EQ(frame.call_count(), 31u);
    EXPECT_EQ(levels.size(), 31u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageStartsTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
