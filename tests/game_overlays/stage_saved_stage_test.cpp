// The saved stage: the progress word restored, the saved stage's start
// hook, and the set-ups of the menu and of the mode-3 stages.
#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/save_data.h"
#include "stage_sections_fixture.h"

namespace stage_test {
namespace {

// Fixture for tests that replace controller routines with logged fakes and compare the order of
// calls, so a routine is checked apart from the ones it calls.
class SavedStageTest : public StageStepsTest {
protected:
    void slot(uint8_t s) { put(GameGlobals::kAddress, GameGlobals::stage_slot, s); }
};

TEST_P(SavedStageTest, TheProgressWordIsUnpackedOnlyWhenItNamesAStage) {
    // 9 is a marker that a restore would overwrite, so finding it afterwards shows that nothing
    // was written.
    put(GameGlobals::kAddress, GameGlobals::open_menu_entries, 9);
    put(SaveArea::kAddress, SaveArea::first_flags, 0x20u);
    // Result bytes 1, 2, 3, 0, 1 and stage 5 (bits 16-18).
    const uint32_t w = 1u << 27 | 2u << 25 | 3u << 23 | 0u << 21 | 1u << 19 | 5u << 16;
    // Only the stage field is cleared; the result bits stay set. The restore must therefore go by
    // bits 16 to 18 alone and not by the word being nonzero.
    put(SaveArea::kAddress, SaveArea::second_flags, w & ~(7u << 16));
    caller.call(stage_controller_restore_progress);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::open_menu_entries), 9) << "no stage saved: nothing restored";
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_results[0]), 0);

    put(SaveArea::kAddress, SaveArea::second_flags, w);
    caller.call(stage_controller_restore_progress);
    // Result i takes two bits from bit 27 - 2 * i: result 1 is bits 25 and 26 with value 2, and
    // result 4 is bits 19 and 20 with value 1.
    const uint8_t results[5] = {1, 2, 3, 0, 1};
    for (uint32_t i = 0; i < 5; i++)
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_results[i]), results[i]) << i;
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_slot), 5);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::open_menu_entries), 2);
}

TEST_P(SavedStageTest, TheSavedStagesHookIsClampedToStagesOneToFive) {
    // The hook routine itself is replaced, so the index is seen before any table lookup. It is the
    // slot clamped to 1 to 5, plus 1: slot 0 gives 2, slot 4 gives 5 and slot 255 gives 6.
    auto& hook = logged(game::function_address<stage_controller_run_slot_hook>, "hook");
    for (auto [s, index] :
         std::vector<std::pair<uint8_t, uint32_t>>{{0, 2}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 6}, {255, 6}}) {
        slot(s);
        caller.call(stage_controller_start_saved_stage, kObject);
        EXPECT_EQ(hook.last_call().arg(0), index) << int(s);
    }
}

TEST_P(SavedStageTest, TheModeThreeSwitchRunsStageFiveItselfAndStageZeroForUnknownSlots) {
    const char* stages[5] = {"stage 0", "stage 1", "stage 2", "stage 3", "stage 4"};
    const uint32_t links[5] = {game::function_address<stage_controller_mode_3_stage_0>,
                               game::function_address<stage_controller_mode_3_stage_1>,
                               game::function_address<stage_controller_mode_3_stage_2>,
                               game::function_address<stage_controller_mode_3_stage_3>,
                               game::function_address<stage_controller_mode_3_stage_4>};
    // Stages 0 to 4 are replaced as a whole, so each logs a single name. Stage 5 stays real and is
    // judged by the routines it calls, which are logged below.
    for (int i = 0; i < 5; i++) logged(links[i], stages[i]);
    logged(game::function_address<stage_controller_load_step>, "load lanes");
    logged(game::function_address<stage_controller_mode_3_finish>, "tail");
    auto& hook = logged(game::function_address<stage_controller_run_slot_hook>, "hook");
    // Entry 16 is stage 5's mode-3 step, 3 * 5 + 1.
    table_routine(StageCtlOverlay::step_table + 4 * 16, "step 16");
    for (auto [s, expected] :
         std::vector<std::pair<uint8_t, std::vector<std::string>>>{{0, {"stage 0"}},
                                                                   {3, {"stage 3"}},
                                                                   {6, {"stage 0"}},
                                                                   {255, {"stage 0"}},
                                                                   {5, {"load lanes", "step 16", "tail", "hook"}}}) {
        log.clear();
        slot(s);
        caller.call(stage_controller_mode_3_dispatch, kObject);
        EXPECT_EQ(log, expected) << int(s);
    }
    // These checks rely on slot 5 being the last case. The replaced stages set no lane or step, so
    // lane 6, step 16 and hook 5 + 2 = 7 come from stage 5's own code.
    EXPECT_EQ(get(kWork, StageCtlWork::current_lane), 6);
    EXPECT_EQ(get(kWork, StageCtlWork::stage_step), 16);
    EXPECT_EQ(hook.last_call().arg(0), 7u);
    // An empty step entry is skipped; the rest of stage 5's set-up runs.
    mem().write<uint32_t>(at(StageCtlOverlay::step_table + 4 * 16), 0u);
    log.clear();
    // Called directly, without the switch. The loading, the finish and the hook must keep their
    // order when the step between them is left out.
    caller.call(stage_controller_mode_3_stage_5, kObject);
    EXPECT_EQ(log, (std::vector<std::string>{"load lanes", "tail", "hook"}));
}

TEST_P(SavedStageTest, TheMenuSetUpPutsLaneZeroCurrentAtItsResetAndReadsTheViewBack) {
    for (auto [link, name] : std::vector<std::pair<uint32_t, std::string>>{
             {game::function_address<stage_controller_load_step>, "load lanes"},
             {game::function_address<stage_controller_spawn_fade>, "fade"},
         }) {
        logged(link, name);
    }
    log_into(replace<stage_controller_set_fade_level>("fade level"), "fade level");
    log_into(replace<stage_controller_set_background_colours>("colours"), "colours");
    log_into(replace<stage_controller_lane_view>("lane view"), "lane view");
    log_into(replace<view_look_get>("view read-back"), "view read-back");
    // Starting from -1 makes sure that the 0 found later was written by the set-up and was not
    // there before.
    put(kWork, StageCtlWork::current_lane, -1);
    caller.call(stage_controller_menu_setup, kObject);
    // The order matters: the lanes are loaded first, and the view is read back before the lane
    // view is set.
    EXPECT_EQ(log,
              (std::vector<std::string>{"load lanes", "fade", "fade level", "colours", "view read-back", "lane view"}));
    EXPECT_EQ(get(kWork, StageCtlWork::current_lane), 0);
    EXPECT_EQ(get(kWork, StageCtlWork::fade_counter), 10.0f);
    EXPECT_EQ(get(kWork, StageCtlWork::lane_state[0]), StageCtlWork::kLaneReset);
    // 7920 is 0x1EF0, the top value that lane 0's preset writes, so the set-up has applied that
    // preset's value as well.
    EXPECT_EQ(get(kWork, StageCtlWork::lane_top[0]), 7920);
}

// Repeats the suite for the load addresses in kLoadAddresses, so routine and table addresses must
// be worked out for each run and not stored as constants.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SavedStageTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
