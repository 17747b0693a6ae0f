// The round results in a scene on the real object core, heap, text
// windows, sound requests, game-state request and save, at its link
// address and elsewhere, with stand-ins for the text the windows read from
// the ROM, the windows' image set-up (display code) and the fade's kind;
// the provider of slot 43 is not loaded. Placed after a round that beat its
// slot, it tallies the round and the total, ranks the total, waits for a
// button, fades out and asks for the next round with the results stored.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pad.h"
#include "game/records/round_results.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/text_windows.h"
#include "zadove_test/scene_fixture.h"
#include "zadove_test/window_text.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::SaveArea;
using D = game::RoundResultsOverlay;
using W = game::RoundResultsWork;

constexpr uint32_t kRom = 0xE18480, kLink = 0x8070F3F0;
constexpr uint32_t kG = GameGlobals::kAddress;
// The upper half of an object id is its kind code, so the fade's kind comes from kFadeId and can
// be compared with the kind_code of the tally's children.
constexpr uint16_t kTallyKind = 0x4038, kFadeKind = D::kFadeId >> 16;
constexpr uint32_t kWindowDrawType = 1;

// Runs the tally as a live object in a scene. The constructor lays down the data the overlay
// reads, then the test places the tally and drives it with step(). The parameter is the address
// the overlay is loaded at, so table and constant addresses have to be taken from base and not
// from kLink.
class RoundResultsScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RoundResultsScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The index is the mode number, so the order matters: show is 1, roll_row 4, done 11,
        // fade_out 12. Entry 0 has no routine; the set-up leaves the tally in mode 1.
        const uint32_t states[] = {0,
                                   game::address_of<round_results_state_show>(),
                                   game::address_of<round_results_state_fade_in>(),
                                   game::address_of<round_results_state_wait>(),
                                   game::address_of<round_results_state_roll_row>(),
                                   game::address_of<round_results_state_roll_row_from>(),
                                   game::address_of<round_results_state_settle_row>(),
                                   game::address_of<round_results_state_roll_total>(),
                                   game::address_of<round_results_state_roll_total_from>(),
                                   game::address_of<round_results_state_settle_total>(),
                                   game::address_of<round_results_state_ranked>(),
                                   game::address_of<round_results_state_done>(),
                                   game::address_of<round_results_state_fade_out>()};
        for (uint32_t m = 0; m < 13; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        mem().write<float>(base + D::kHighlight, 0.5f);
        mem().write<float>(base + D::kHighlightSet, 1.0f);
        add_overlay_kind(kTallyKind, kRom);
        // The windows' text: a header, then blank codes.
        replace<rom_read_segmented>("ROM read").does(zadove::test::blank_window_text(128, 160));
        for (const uint16_t kind : {D::kRowsKind, D::kTotalKind, D::kBestKind})
            add_kind_with_init(kind, routine("window kind").addr());
        const uint32_t window_frame = routine("window frame").addr();
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(game::TextWindows::kFixedStates + 4 * m, window_frame);
        mem().write<uint32_t>(game::KindTables::kDrawSetUps + 4u * kWindowDrawType,
                              routine("window image set-up").returns(1).addr());
        add_kind_with_init(kFadeKind, routine("fade").addr());
        // The save's table of what it gathers (game data): the saved area in chunks of
        // kChunk bytes; its write to the EEPROM (hardware) stands in,
        // keeping what it was given.
        uint32_t from = SaveArea::kAddress;
        // Pieces lie end to end from the start of the save area: the first at +0, the second at
        // +200, and so on. Since they leave no gap, the gathered payload can later be compared
        // with one straight run of memory, gathered bytes long.
        for (uint32_t e = game::SaveTables::kPieceTable; e < game::SaveTables::kPieceTableEnd;
             e += game::SavePieceEntry::kSize, from += kChunk) {
            put(e, game::SavePieceEntry::address, from);
            put(e, game::SavePieceEntry::size, kChunk);
            gathered += kChunk;
        }
        // Copies the payload at the moment of the call, so later changes to guest memory do not
        // reach saved. The 0 is the result handed back to the saving code.
        replace<save_data_copies_write>("EEPROM write").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t payload = game::arg_u32(rdram, ctx, 0);
            saved = rdram_bytes(payload, gathered);
            game::ret(ctx, 0);
        });
        pad_record = scene_memory(game::PadState::kSize);
        put(kG, GameGlobals::pad_state, pad_record);
    }
    uint32_t work() const { return get(tally, GameObject::work); }
    uint8_t mode() const { return get(tally, GameObject::mode); }
    // Tests the mode before each step, so it takes no step when the tally is already there. The
    // check after the loop also catches a mode reached on the last permitted step; false means the
    // limit ran out.
    bool step_to(uint8_t m, int limit) {
        for (int i = 0; i < limit && mode() != m; i++) step();
        return mode() == m;
    }
    // The state request is the real one here, so its effect is read from the data it changes: the
    // code held in the current description set for the play index that comes next.
    uint32_t state_code() const {
        const uint32_t set = GameGlobals::stage_descs.at(kG);
        return get(set, game::StageDescSet::codes[get(kG, GameGlobals::next_play_index)]);
    }
    int count_of(int32_t id) const {
        const auto s = one_shots();
        return static_cast<int>(std::count(s.begin(), s.end(), id));
    }

    std::vector<uint8_t> rdram_bytes(uint32_t addr, uint32_t n) const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < n; i++) out.push_back(rd<uint8_t>(rdram(), addr + i));
        return out;
    }

    uint32_t base = 0, tally = 0, pad_record = 0;
    static constexpr uint32_t kChunk = 200;
    uint32_t gathered = 0;
    std::vector<uint8_t> saved;
};

// Round 1 holds 40 and the new score is 120, so the slot is beaten. The total goes from 340 to 340
// - 40 + 120 = 420, which falls between the ranked 1000 and 350 and so takes second place.
TEST_P(RoundResultsScene, TalliesTheRoundRanksTheTotalAndAsksForTheNextRound) {
    // The six slots add up to 340, the score set below, so the total is consistent before the
    // tally changes it.
    const uint32_t rounds[] = {300, 40, 0, 0, 0, 0};
    for (uint32_t k = 0; k < 6; k++) put(kG, GameGlobals::stage_counts[k], rounds[k]);
    put(kG, GameGlobals::score, 340);
    put(kG, GameGlobals::stage_slot, uint8_t{1});
    put(kG, GameGlobals::stage_sub_slot, uint8_t{2});
    put(kG, GameGlobals::best_score, 120);
    const uint16_t best[] = {1000, 350, 200, 100, 50};
    for (uint32_t k = 0; k < 5; k++) put(SaveArea::kAddress, SaveArea::ranking_scores[k], best[k]);

    // The globals and the ranking have to be in place before this, because the set-up, run within
    // the first step, copies the round scores into the tally's work.
    tally = place(kTallyKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(tally));
    ASSERT_NE(work(), 0u);
    std::vector<uint16_t> kinds;
    for (const uint32_t c : children(tally)) kinds.push_back(get(c, GameObject::kind_code));
    EXPECT_EQ(kinds, (std::vector<uint16_t>{D::kRowsKind, D::kTotalKind, D::kBestKind, kFadeKind}))
        << "nothing from the empty slot 43";

    // The table sound is running once the row rolls. It is checked here so that the empty list at
    // the end shows it was stopped and not that it never started.
    ASSERT_TRUE(step_to(D::kModeRollRow, 100));
    EXPECT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{31, 0}}));
    ASSERT_TRUE(step_to(D::kModeDone, 600));
    EXPECT_EQ(get(kG, GameGlobals::stage_counts[1]), 120u);
    EXPECT_EQ(get(kG, GameGlobals::score), 420);
    EXPECT_EQ(get(kG, GameGlobals::new_rank), 2u);
    // Digits settle from the units up and stop at the highest one that is not zero: 120 and 420
    // take three clicks each. The 0 in the units place counts as a digit, the leading blanks do
    // not.
    EXPECT_EQ(count_of(D::kDigitSound), 6) << "three digits of the round, three of the total";
    EXPECT_EQ(count_of(D::kNumberSound), 2);
    EXPECT_TRUE(table_sounds_playing().empty()) << "the tally's sound stopped";
    step(30);
    EXPECT_EQ(mode(), D::kModeDone) << "waiting for a button";

    // The bit is set for a single step and then cleared, as a fresh press would be, so the
    // fade-out does not run with the button still reported.
    put(pad_record, game::PadState::pressed, uint16_t{0x4000});
    step();
    put(pad_record, game::PadState::pressed, uint16_t{0});
    EXPECT_EQ(mode(), D::kModeFadeOut);
    const uint32_t fade = get(work(), W::fade);
    // The fade gains 8 a frame, so from 0 it is full after 32 frames. Forty leave room for the
    // state request that follows.
    step(40);
    EXPECT_EQ(get(get(fade, GameObject::gfx), game::ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(state_code(), D::kStateNextRound);
    EXPECT_EQ(get(kG, GameGlobals::stage_mode), 1);
    // The cleared bit is 4 times the round plus the sub slot: round 1 with value 2 gives bit 6.
    EXPECT_EQ(get(SaveArea::kAddress, SaveArea::progress_flags) & (1u << (4 * 1 + 2)), 1u << 6);
    EXPECT_EQ(get(SaveArea::kAddress, SaveArea::stage_param_counts[1]), 120);
    // The low three bits hold the round just played plus one, here 1 + 1 = 2.
    EXPECT_EQ(get(SaveArea::kAddress, SaveArea::progress_bytes[3]) & 7, 2) << "the round to go on at";
    // The save took the area as the end left it, the round marked cleared.
    ASSERT_EQ(saved.size(), gathered);
    // Equality needs the cleared bit, the counts and the packed progress to be stored before the
    // write. A change made to the area after it would show up as a difference.
    EXPECT_EQ(saved, rdram_bytes(SaveArea::kAddress, gathered));
    EXPECT_TRUE(live(tally)) << "the state change ends the screen, not the tally";
}

// The second address differs from the link address, so an absolute address left unrelocated in the
// overlay would show up there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RoundResultsScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
