// The results tally in a scene on the real object core, heap, text
// windows, sound requests and game-state request, at its link address and
// elsewhere, with stand-ins for the text the windows read from the ROM,
// the windows' image set-up (display code) and the kinds of the title and
// the closing child: placed, it makes its displays, counts its lines to
// the total with the counting sound, waits for a button and fades into
// the next game state; the service slot's provider is not loaded, and a
// lines display the spawner refuses is left out.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_kind_desc.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/results_tally.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/text_windows.h"
#include "zadove_test/scene_fixture.h"
#include "zadove_test/window_text.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::SaveArea;
using Data = game::ResultsTallyOverlay;
using Work = game::ResultsTallyWork;

// Runs the whole results tally in a scene, from placing it to the request for the next game state.
// The fixture supplies the state table, display kinds, window text, pad record and six result
// lines; the tests then step the scene and watch the tally's mode, children, sounds and globals.
// One test follows normal play with the bonus, the other record mode with a refused lines display.
// Globals and flags must be set before place(), since the first step already reads them.
constexpr uint32_t kRom = 0xD97070, kLink = 0x80670B30;
constexpr uint32_t kG = GameGlobals::kAddress;
// The closing child's id carries its kind in the upper 16 bits.
constexpr uint16_t kTallyKind = 0x4036, kClosingKind = Data::kClosingId >> 16;
constexpr uint32_t kWindowDrawType = 1;

// Holds the placed tally in a member so that the helpers can read its mode and work record; a test
// must assign it before using them.
class ResultsTallyScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ResultsTallyScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The position in this list is the mode number, so the order must match the overlay's mode
        // constants. Mode 0 has no routine.
        const uint32_t states[] = {0,
                                   game::address_of<results_tally_state_compute>(),
                                   game::address_of<results_tally_state_show>(),
                                   game::address_of<results_tally_state_start_sound>(),
                                   game::address_of<results_tally_state_pause_1>(),
                                   game::address_of<results_tally_state_reveal_1>(),
                                   game::address_of<results_tally_state_pause_2>(),
                                   game::address_of<results_tally_state_reveal_2>(),
                                   game::address_of<results_tally_state_pause_3>(),
                                   game::address_of<results_tally_state_reveal_3>(),
                                   game::address_of<results_tally_state_pause_4>(),
                                   game::address_of<results_tally_state_reveal_4>(),
                                   game::address_of<results_tally_state_pause_5>(),
                                   game::address_of<results_tally_state_reveal_5>(),
                                   game::address_of<results_tally_state_pause_6>(),
                                   game::address_of<results_tally_state_reveal_6>(),
                                   game::address_of<results_tally_state_pause_total>(),
                                   game::address_of<results_tally_state_reveal_total>(),
                                   game::address_of<results_tally_state_new_record>(),
                                   game::address_of<results_tally_state_record_blink>(),
                                   game::address_of<results_tally_state_wait>(),
                                   game::address_of<results_tally_state_fade>()};
        for (uint32_t m = 0; m < 22; m++) mem().write<uint32_t>(base + Data::kStateTable + 4 * m, states[m]);
        for (const uint32_t offset : {Data::kTitleScaleX, Data::kTitleScaleY, Data::kLinesScale, Data::kTotalScale,
                                      Data::kBestScaleX, Data::kBestScaleY})
            mem().write<float>(base + offset, 1.0f);
        // The labels: an empty line.
        for (const uint32_t offset : {Data::kLabelsLayout1, Data::kLabelsOther})
            mem().write<uint16_t>(base + offset, game::TextWindows::kTextEnd);
        add_overlay_kind(kTallyKind, kRom);
        // The windows' text: a header, then blank codes.
        replace<rom_read_segmented>("ROM read").does(zadove::test::blank_window_text(128, 160));
        // The displays become real child objects that can be listed by kind, but their own set-up
        // is a fake routine.
        for (const uint16_t kind : {Data::kTitleKind, Data::kLinesKind, Data::kTotalKind, Data::kBestKind})
            add_kind_with_init(kind, routine("window kind").addr());
        const uint32_t window_frame = routine("window frame").addr();
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(game::TextWindows::kFixedStates + 4 * m, window_frame);
        mem().write<uint32_t>(game::KindTables::kDrawSetUps + 4u * kWindowDrawType,
                              routine("window image set-up").returns(1).addr());
        add_kind_with_init(kClosingKind, routine("closing").addr());
        // The tally reads its buttons from this record, so a test presses a button by writing
        // here.
        pad_record = scene_memory(game::PadState::kSize);
        put(kG, GameGlobals::pad_state, pad_record);
        // World 1 and stage 2 choose the saved scores by 4 * 1 + 2, the same index the record test
        // writes its best list to.
        put(kG, GameGlobals::stage_slot, uint8_t{1});      // world
        put(kG, GameGlobals::stage_sub_slot, uint8_t{2});  // stage
        // The first three lines count as they are, the last three by the hundred: 250 + 31 + 0 +
        // 200 + 100 is 581. The last line starts at 0 and becomes 1 when the bonus is given, which
        // makes 681.
        const int32_t lines[] = {250, 31, 0, 2, 1, 0};
        for (uint32_t k = 0; k < 6; k++) put(game::CompanionData::results[k], lines[k]);
    }
    uint32_t work() const { return get(tally, GameObject::work); }
    uint8_t mode() const { return get(tally, GameObject::mode); }
    // Takes no step if the mode is already m. The limit keeps a tally that is stuck from looping
    // for ever, and the result tells whether the mode was reached.
    bool step_to(uint8_t m, int limit) {
        for (int i = 0; i < limit && mode() != m; i++) step();
        return mode() == m;
    }
    // Turns the requested play index into its state code through the stage table, so tests can
    // compare codes and not positions.
    uint32_t state_code() const {
        const uint32_t set = GameGlobals::stage_descs.at(kG);
        return get(set, game::StageDescSet::codes[get(kG, GameGlobals::next_play_index)]);
    }
    // The value stays in the record until it is written again, so tests press 0 after one step to
    // make it a single press.
    void press(uint16_t buttons) { put(pad_record, game::PadState::pressed, buttons); }
    int count_of(int32_t id) const {
        const auto s = one_shots();
        return static_cast<int>(std::count(s.begin(), s.end(), id));
    }

    uint32_t base = 0, tally = 0, pad_record = 0;
};

TEST_P(ResultsTallyScene, CountsToTheTotalWaitsForAButtonAndAsksForTheNextState) {
    // This flag is gone after the first step, when 0x40 and 0x1000 are set in its place.
    put(kG, GameGlobals::stage_flags, 0x400u);
    tally = place(kTallyKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(tally));
    ASSERT_NE(work(), 0u);
    std::vector<uint16_t> kinds;
    // The order of the list matters in the comparison: title, lines, total. No best display is
    // made outside record mode.
    for (const uint32_t c : children(tally)) kinds.push_back(get(c, GameObject::kind_code));
    EXPECT_EQ(kinds, (std::vector<uint16_t>{Data::kTitleKind, Data::kLinesKind, Data::kTotalKind}))
        << "no child from the empty slot";
    EXPECT_EQ(get(kG, GameGlobals::stage_flags), 0x40u | 0x1000u);
    EXPECT_EQ(get(game::CompanionData::results[5]), 1) << "the bonus counted";

    // The counting sound must already be playing at the first pause, before any line is revealed.
    ASSERT_TRUE(step_to(Data::kModeFirstPause, 5));
    for (const uint32_t c : children(tally)) EXPECT_EQ(get(c, GameObject::hidden), 0);
    EXPECT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{31, 0}}));
    ASSERT_TRUE(step_to(Data::kModeWait, 400));
    EXPECT_EQ(get(work(), Work::total), 250 + 31 + 200 + 100 + 100);
    // Sound 190 plays six times, as many as there are lines, and 191 once.
    EXPECT_EQ(count_of(190), 6);
    EXPECT_EQ(count_of(191), 1);
    EXPECT_TRUE(table_sounds_playing().empty()) << "the counting sound stopped";
    // Thirty more steps without a button show that the wait does not run out by itself in that
    // time.
    step(30);
    EXPECT_EQ(mode(), Data::kModeWait) << "waiting for a button";

    press(0x8000);
    step();
    press(0);
    EXPECT_EQ(mode(), Data::kModeFade);
    const uint32_t closing = get(work(), Work::closing);
    ASSERT_NE(closing, 0u);
    EXPECT_EQ(get(closing, GameObject::parent), tally);
    // After these steps the closing child is fully opaque and the next state has been requested.
    step(22);
    EXPECT_EQ(get(get(closing, GameObject::gfx), game::ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(state_code(), Data::kStateNext);
    EXPECT_EQ(get(kG, GameGlobals::best_score), 681) << "the total left as the best shown";
    EXPECT_TRUE(live(tally)) << "the state change ends the scene, not the tally";
}

TEST_P(ResultsTallyScene, ARefusedLinesDisplayIsLeftOutAndARecordRanks) {
    put(kG, GameGlobals::record_mode, 1u);  // record mode
    // With a unique window already marked open, the spawner refuses the lines display. The tally
    // must then carry on with a null lines pointer through all its reveal states.
    put(game::TextWindows::unique_open, uint8_t{1});
    // Highest first, as the ranking expects. 581 falls between 700 and 500, so it takes rank 3,
    // counted from 1.
    const uint16_t best[] = {900, 700, 500, 300, 100};
    for (uint32_t r = 0; r < 5; r++)
        mem().write<uint16_t>(SaveArea::kAddress + SaveArea::stage_best_score(4 * 1 + 2, r), best[r]);
    tally = place(kTallyKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(tally));
    std::vector<uint16_t> kinds;
    for (const uint32_t c : children(tally)) kinds.push_back(get(c, GameObject::kind_code));
    EXPECT_EQ(kinds, (std::vector<uint16_t>{Data::kTotalKind, Data::kBestKind}));
    EXPECT_EQ(get(work(), Work::lines), 0u);
    ASSERT_TRUE(step_to(Data::kModeWait, 400));
    // A new record needs to beat the first place, so this stays 0 although the total still earns a
    // rank.
    EXPECT_EQ(get(work(), Work::new_record), 0) << "581 (no bonus in record mode) is below the best of 900";
    // A different button from the other test's 0x8000; either one ends the wait.
    press(0x1000);
    step();
    press(0);
    step(22);
    EXPECT_EQ(get(kG, GameGlobals::new_rank), 3u);
    EXPECT_EQ(get(kG, GameGlobals::best_score), 581);
    // A total that earned a rank leads to a different next state from the one normal play asks
    // for.
    EXPECT_EQ(state_code(), Data::kStateRanked);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ResultsTallyScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
