// The round results at their link address and elsewhere: the set-up with
// its companions and their failures, the numbers written and rolled, the
// highlight, the rank, the end of a number's tally, a whole tally frame by
// frame, the wait for a button, and the end with its progress record.
#include <map>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/pad.h"
#include "game/records/round_results.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SaveArea;
using zadove::test::FakeFunction;
using D = game::RoundResultsOverlay;
using W = game::RoundResultsWork;

constexpr uint32_t kRom = 0xE18480, kLink = 0x8070F3F0;
constexpr uint32_t G = GameGlobals::kAddress;
// Fixed guest addresses spaced so that the records do not overlap. The tally's gfx record lies at
// +0x300, as gfx_of() places it for the other objects.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kWork = 0x80300400, kBufA = 0x80300800, kBufB = 0x80300C00;
constexpr uint32_t kRows = 0x80301000, kTotal = 0x80301400, kBest = 0x80301800, kFade = 0x80301C00,
                   kSupplied = 0x80302000;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kPad = 0x8030B000, kService = 0x80456000;

uint32_t gfx_of(uint32_t o) { return o + 0x300; }
uint32_t text_work_of(uint32_t o) { return o + 0x380; }

// Calls the overlay's routines directly, with the functions they call outside the overlay replaced
// by recorders. Tests either run init() and then frame(), or set up the work by hand and call one
// routine.
class RoundResultsTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Indexed by mode, with no routine for mode 0. The set-up and round_results_set_mode
        // depend on this order to install the right state routine.
        const uint32_t states[] = {
            0,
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
            game::address_of<round_results_state_fade_out>(),
        };
        for (uint32_t m = 0; m < 13; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        // Distinct from each other and from 1.0, so the halfwords written tell which was used:
        // they come out as the value times 1024, 0.5 giving 512 and 2.0 giving 2048.
        mem().write<float>(base + D::kHighlight, 0.5f);
        mem().write<float>(base + D::kHighlightSet, 2.0f);
        for (uint32_t i = 0; i < 4; i++) {
            // The high digit names the table and the low digit the entry, so a colour byte read
            // back shows where it came from: 0x12 is entry 2 of the total's table, 0x22 entry 2 of
            // the best's.
            mem().write<uint8_t>(base + D::kTotalBlink + i, static_cast<uint8_t>(0x10 + i));
            mem().write<uint8_t>(base + D::kBestBlink + i, static_cast<uint8_t>(0x20 + i));
        }
        mem().write<float>(base + D::kServiceDepth, -3.0f);
        // Three consecutive words, one for each text window in the order rows, total, best. Their
        // different values show that each window gets its own.
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + D::kRowsWord + 4 * i, 0x1100 + i);

        make<GameObject>(kObj).set(GameObject::gfx, kGfx);
        put(kGfx, ObjGfx::buffers[0], kBufA);
        put(kGfx, ObjGfx::buffers[1], kBufB);
        for (const uint32_t o : {kRows, kTotal, kBest, kFade, kSupplied})
            make<GameObject>(o).set(GameObject::gfx, gfx_of(o)).set(GameObject::work, text_work_of(o));
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // The slot the tally looks up is number 43, which a capacity of 50 covers.
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        put(G, GameGlobals::pad_state, kPad);

        // Like the allocation it replaces, it stores the work in the object as well as returning
        // it. With work_given false it returns 0 and leaves the object's field alone, which is the
        // failure the set-up has to handle.
        work = &replace<object_work_alloc>("work").does([this](uint8_t* rdram, zadove_context* ctx) {
            if (work_given) GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, work_given ? kWork : 0u);
        });
        destroy = &replace<object_destroy>("destroy");
        attach = &replace<object_child_attach>("attach");
        // Maps the window kind to a fixed object, so tests can name the display they look at. The
        // kind in no_display gets 0, a window that could not be made.
        windows = &replace<text_window_create>("text window").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t kind = game::arg_u32(rdram, ctx, 0);
            uint32_t d = kind == D::kRowsKind ? kRows : kind == D::kTotalKind ? kTotal : kBest;
            if (kind == no_display) d = 0;
            game::ret(ctx, d);
        });
        create = &replace<object_create>("create").returns(kFade);
        // Keeps the last character painted at each position of each display, like a screen. The
        // first word of the display's text work is sampled at the same time, because the hold is
        // over again once the number writer returns and could not be seen afterwards.
        glyphs = &replace<text_window_glyph_paint>("glyph").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t d = game::arg_u32(rdram, ctx, 0);
            holds_seen.push_back(rd<uint32_t>(rdram, text_work_of(d)));
            screen[{d, game::arg_s32(rdram, ctx, 2), game::arg_s32(rdram, ctx, 3)}] = game::arg_u32(rdram, ctx, 1);
        });
        effect = &replace<sound_request_effect>("effect");
        table_start = &replace<sound_request_table_start>("table start");
        table_stop = &replace<sound_request_table_stop>("table stop");
        state_change = &replace<game_state_change_request>("state change");
        save = &replace<save_data_write>("save");
    }
    // Clears the work pointer first, so that a test can set up the same object repeatedly and a
    // work address found later comes from this run.
    void init() {
        put(kObj, GameObject::work, 0u);
        caller.call(round_results_init, kObj);
    }
    // One frame of the tally's own routine.
    void frame(int n = 1) {
        // The routine address is read again for each frame, so a mode change made in one frame
        // takes effect in the next.
        for (int i = 0; i < n; i++) caller.call_addr(get(kObj, GameObject::state_routine), kObj);
    }
    void set_slot(uint32_t routine) { mem().write<uint32_t>(kSlots + 4 * D::kServiceSlot, routine); }
    // Takes six slot values. The score is the one just made in this round and goes to best_score;
    // the running total in GameGlobals::score is left alone and has to be set separately where it
    // matters.
    void set_rounds(std::vector<int32_t> slots, uint8_t round, int32_t score) {
        for (uint32_t k = 0; k < 6; k++) put(G, GameGlobals::stage_counts[k], static_cast<uint32_t>(slots[k]));
        put(G, GameGlobals::stage_slot, round);
        put(G, GameGlobals::best_score, score);
    }
    void set_best(std::vector<uint16_t> best) {
        for (uint32_t k = 0; k < 5; k++) put(SaveArea::kAddress, SaveArea::ranking_scores[k], best[k]);
    }
    // The characters of a display's row y from x, 8 apart; -1 where none.
    std::vector<int> line(uint32_t d, int32_t x, int32_t y, int n) const {
        // A -1 means nothing was painted there, while 0 is a blank that was written. Keeping them
        // apart lets the tests tell a place left alone from one that was cleared.
        std::vector<int> out;
        for (int i = 0; i < n; i++) {
            auto it = screen.find({d, x + 8 * i, y});
            out.push_back(it == screen.end() ? -1 : static_cast<int>(it->second));
        }
        return out;
    }
    uint8_t mode() const { return get(kObj, GameObject::mode); }
    size_t sounds(uint32_t id) const {
        size_t n = 0;
        for (const auto& c : effect->calls()) n += c.arg(0) == id;
        return n;
    }

    uint32_t base = 0;
    bool work_given = true;
    // 0 stands for no kind, so by default all three windows are made.
    uint32_t no_display = 0;
    std::map<std::tuple<uint32_t, int32_t, int32_t>, uint32_t> screen;
    std::vector<uint32_t> holds_seen;
    FakeFunction *work = nullptr, *destroy = nullptr, *attach = nullptr, *windows = nullptr, *create = nullptr;
    FakeFunction *glyphs = nullptr, *effect = nullptr, *table_start = nullptr, *table_stop = nullptr;
    FakeFunction *state_change = nullptr, *save = nullptr;
};

// Follows the set-up from the object supplied by slot 43 through the windows to the fade, and
// checks the arguments passed, the order of attaching and the state the tally is left in.
TEST_P(RoundResultsTest, SetUpMakesItsCompanions) {
    // The slot holds a routine, not an object: it is called with the tally and what it returns is
    // moved to the overlay's depth and attached.
    FakeFunction& service = fake(kService, "slot 43").returns(kSupplied);
    set_slot(kService);
    set_rounds({100, 200, 300, 400, 500, 600}, 2, 0);
    init();
    EXPECT_EQ(service.last_call().arg(0), kObj);
    EXPECT_FLOAT_EQ(get(kSupplied, GameObject::local_pos[2]), -3.0f);
    struct Shown {
        uint32_t display, key;
        float x, y;
        uint32_t word;
    };
    const Shown shown[] = {
        {kRows, 73, 22.0f, 0.0f, 0x1100}, {kTotal, 75, 78.0f, 57.0f, 0x1101}, {kBest, 75, 78.0f, 73.0f, 0x1102}};
    ASSERT_EQ(windows->call_count(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        const auto& c = windows->calls()[i];
        EXPECT_EQ(c.arg(1), shown[i].key);
        EXPECT_EQ(c.arg(2), zadove_float_to_bits(shown[i].x));
        EXPECT_EQ(c.arg(3), zadove_float_to_bits(shown[i].y));
        EXPECT_EQ(c.arg(4), shown[i].word);
        EXPECT_EQ(c.arg(5), 1u);
        // The hold is off once a window is made, ready for the first numbers.
        EXPECT_EQ(get(text_work_of(shown[i].display), game::TextWindowWork::three_layer), 0u);
    }
    EXPECT_EQ(get(kWork, W::rows), kRows);
    EXPECT_EQ(get(kWork, W::best_display), kBest);
    const auto& c = create->last_call();
    EXPECT_EQ(c.arg(0), D::kFadeId);
    EXPECT_EQ(c.arg(1), zadove_float_to_bits(160.0f));
    // Bit pattern of the largest finite float, compared as bits because arguments are recorded as
    // raw words.
    EXPECT_EQ(c.arg(3), 0x7F7FFFFFu);
    EXPECT_EQ(get(kWork, W::fade), kFade);
    EXPECT_EQ(get(kFade, GameObject::attach_mode), GameObject::kAttachFree);
    // The fade starts fully opaque, so the first numbers are written behind it before mode 2 lifts
    // it.
    EXPECT_EQ(get(gfx_of(kFade), ObjGfx::prim_colour[3]), 255);
    std::vector<uint32_t> children;
    for (const auto& a : attach->calls()) children.push_back(a.arg(1));
    // The order of attaching is part of what is checked, with the supplied object first and the
    // fade last.
    EXPECT_EQ(children, (std::vector<uint32_t>{kSupplied, kRows, kTotal, kBest, kFade}));
    // The scores are copied into the work here, so the last slot shows that all six were reached.
    EXPECT_EQ(get(kWork, W::scores[5]), 600);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(mode(), D::kModeShow);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
}

// With the slot empty and two creations failing, only the rows and the best window remain. The
// later steps have to cope with the null pointers this leaves in the work.
TEST_P(RoundResultsTest, EmptySlot43AndMissingCompanionsAreLeftOut) {
    set_slot(0u);
    no_display = D::kTotalKind;
    create->returns(0);
    init();
    std::vector<uint32_t> children;
    for (const auto& a : attach->calls()) children.push_back(a.arg(1));
    EXPECT_EQ(children, (std::vector<uint32_t>{kRows, kBest})) << "nothing attached that was not made";
    EXPECT_EQ(get(kWork, W::total_display), 0u);
    // The screen still runs: no fade to lift, and no total to roll.
    set_rounds({0, 0, 0, 0, 0, 0}, 0, 50);
    // The first frame writes the scores; the second finds no fade to lift and goes on at once. It
    // ends in the wait mode and not in done because 50 beats the stored 0.
    frame(2);
    EXPECT_EQ(mode(), D::kModeWait);
}

// The companions are stored in the work, so the set-up has to stop before making them. No state
// routine is installed either, so the tally has nothing to run with a null work pointer.
TEST_P(RoundResultsTest, WithoutWorkTheTallyIsDestroyed) {
    work_given = false;
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
    EXPECT_EQ(windows->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
}

// Digit d is character 16 + d and a leading place is the blank 0, so 305 in five places reads 0,
// 0, 19, 16, 21.
TEST_P(RoundResultsTest, NumbersAreWrittenHighestFirstWithLeadingBlanks) {
    struct Case {
        int32_t x, value;
        std::vector<int> chars;  // from the first place on
    };
    // At x 0 a number has five places. At x 56 it has four, starting at 65, so 12345 loses its
    // leading 1 and shows 2345. A value of 0 there paints nothing, which leaves the earlier
    // characters as they were.
    const Case cases[] = {
        {0, 305, {0, 0, 19, 16, 21}},  {0, 90000, {25, 16, 16, 16, 16}},
        {56, 12345, {18, 19, 20, 21}},                             // four low digits from x + 9
        {56, 7, {0, 0, 0, 23}},        {56, 0, {-1, -1, -1, -1}},  // a 0 writes nothing
    };
    const uint32_t digits = 0x80303000;
    for (const Case& c : cases) {
        screen.clear();
        holds_seen.clear();
        caller.call(round_results_write_number, kRows, digits, c.x, 16, c.value);
        const int32_t first = c.x == 0 ? 0 : c.x + 9;
        EXPECT_EQ(line(kRows, first, 16, static_cast<int>(c.chars.size())), c.chars) << c.value;
        // Each glyph has to be painted with the hold set, and the line after checks that the
        // writer lets it go again.
        for (const uint32_t h : holds_seen) EXPECT_EQ(h, 1u) << "held while written";
        EXPECT_EQ(get(text_work_of(kRows), game::TextWindowWork::three_layer), 0u);
    }
    // The units come first: 98765 gives 5, 6, 7, 8, 9. The settling and the end test both count
    // places in this order.
    caller.call(round_results_split_digits, digits, 98765);
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(mem().read<int32_t>(digits + 4 * i), static_cast<int32_t>(5 + i));
}

// The timer in kind_word counts 0 to 19 and wraps, which gives each of the ten digits two frames.
// The roller advances it first and then shows 16 + timer / 2.
TEST_P(RoundResultsTest, RollersTurnEveryTwoFramesFromTheirFirstPlace) {
    struct Case {
        int32_t timer_before, timer_after;
        uint32_t key;
    };
    // From 4 the timer goes to 5, and 5 / 2 = 2 shows character 18. From 19 it wraps to 0 and
    // shows 16; with the old value it would have shown 25.
    const Case cases[] = {{0, 1, 16}, {4, 5, 18}, {18, 19, 25}, {19, 0, 16}};
    for (const Case& c : cases) {
        screen.clear();
        put(kRows, GameObject::kind_word, c.timer_before);
        // Place 3 is the thousands, the leftmost of the four at x 65. Lower places have already
        // settled and must not be painted over, hence the three -1 entries.
        caller.call(round_results_roll_four, kRows, 3u, 48);
        EXPECT_EQ(get(kRows, GameObject::kind_word), c.timer_after);
        EXPECT_EQ(line(kRows, 65, 48, 4), (std::vector<int>{static_cast<int>(c.key), -1, -1, -1}));
    }
    screen.clear();
    caller.call(round_results_roll_four, kRows, 4u, 48);
    EXPECT_TRUE(screen.empty()) << "no place from 4 on";
    // Places run from right to left, so starting at place 2 leaves the units at x 32 and the tens
    // at x 24 alone.
    caller.call(round_results_roll_five, kTotal, 2u, 0);
    EXPECT_EQ(line(kTotal, 0, 0, 5), (std::vector<int>{16, 16, 16, -1, -1})) << "x 16, 8, 0 for places 2-4";
}

// The halfwords at +0x1A and +0x22 of a row's block carry the highlight. The blinking writes one
// block, while switching off goes through the gfx record to the same row of both buffers, so that
// neither is left lit.
TEST_P(RoundResultsTest, HighlightBlinksWithBit3AndGoesOffInBothBuffers) {
    const uint32_t block = kBufA + 2 * D::kRowSize;
    // Bit 3 is clear in 7, set in 8 and clear again in 16, so the level changes every eight
    // counts.
    for (const auto& [counter, value] : {std::pair{7u, 2048}, std::pair{8u, 512}, std::pair{16u, 2048}}) {
        caller.call(round_results_highlight_row, block, counter);
        EXPECT_EQ(mem().read<uint16_t>(block + 0x1A), value) << counter;
        EXPECT_EQ(mem().read<uint16_t>(block + 0x22), value) << counter;
    }
    caller.call(round_results_highlight_off, kGfx, 2u);
    for (const uint32_t b : {kBufA, kBufB}) {
        // 1024 is 1.0 on the same scale, the neutral value between the two blink levels.
        EXPECT_EQ(mem().read<uint16_t>(b + 2 * D::kRowSize + 0x1A), 1024);
        EXPECT_EQ(mem().read<uint16_t>(b + 2 * D::kRowSize + 0x22), 1024);
    }
}

// Rank 1 is the top and 0 means not placed. A total has to exceed an entry to take its place: 4001
// goes in second, but 4000 ties with the second entry and ranks third, and 1000 ties with the last
// and is not placed.
TEST_P(RoundResultsTest, RankPassesTiesAndClampsLargeTotals) {
    set_best({5000, 4000, 3000, 2000, 1000});
    struct Case {
        int32_t total;
        uint32_t rank;
    };
    // 70000 would rank by its low half (4464) as second: it tops the table.
    const Case cases[] = {{6000, 1}, {4000, 3}, {4001, 2}, {1000, 0}, {0, 0}, {70000, 1}, {65536, 1}};
    for (const Case& c : cases) {
        put(kWork, W::total, c.total);
        EXPECT_EQ(call_u32(round_results_rank, kWork), c.rank) << c.total;
    }
    // Table entries are 16 bits wide, so 70000 counts as 65535. That ties with the first entry,
    // does not exceed it, and ranks second.
    set_best({0xFFFF, 0, 0, 0, 0});
    put(kWork, W::total, 70000);
    EXPECT_EQ(call_u32(round_results_rank, kWork), 2u) << "a tie with the largest held passes it";
}

// The counter in kind_timer is the number of digits settled so far, from the units up. The number
// is finished when all places from the counter on are zero, or when the five places are used up.
TEST_P(RoundResultsTest, EndTestCompletesOnceTheRestAreZeros) {
    init();
    struct Case {
        int32_t counter;
        std::vector<int32_t> digits;
        uint32_t result;
    };
    // For 5, 0, 3, 0, 0, the value 305, a counter of 2 still has the 3 ahead and goes on; at 3
    // only zeros remain and it ends. The 0 in the tens does not end it early, because the places
    // above are looked at too. A value of 0 ends at once.
    const Case cases[] = {
        {2, {5, 0, 3, 0, 0}, 0}, {3, {5, 0, 3, 0, 0}, 1}, {5, {1, 2, 3, 4, 5}, 1}, {0, {0, 0, 0, 0, 0}, 1}};
    for (const Case& c : cases) {
        screen.clear();
        set_rounds({0, 0, 0, 0, 0, 0}, 1, 0);
        for (uint32_t i = 0; i < 5; i++) put(kWork, W::digits[i], c.digits[i]);
        // Put back for each case, because a finished number moves the tally to the next mode and
        // clears the counter.
        put(kObj, GameObject::mode, D::kModeSettleRow);
        put(kObj, GameObject::kind_timer, c.counter);
        EXPECT_EQ(call_u32(round_results_end_test, kObj, kRows, D::kRowEndBase, 32, 1u), c.result) << c.counter;
        // An unfinished number must paint nothing and leave the mode to the settling routine.
        if (c.result == 0) {
            EXPECT_TRUE(screen.empty());
            continue;
        }
        // The places from the counter on up to the rows' four are blanked.
        for (int32_t p = 0; p < 4; p++)
            EXPECT_EQ(screen.count({kRows, 89 - 8 * p, 32}), p >= c.counter ? 1u : 0u) << c.counter << " " << p;
        EXPECT_EQ(mode(), D::kModeRollTotal);
        EXPECT_EQ(get(kObj, GameObject::kind_timer), 0);
    }
}

// Runs the whole tally. The total changes by the gain over the old slot value: 1100 - 100 + 305 =
// 1305, which falls between 9999 and 500 for second place.
TEST_P(RoundResultsTest, ABetterRoundIsTalliedIntoItsSlotAndTheTotalRanked) {
    set_slot(0u);
    set_best({9999, 500, 400, 300, 200});
    // Round 1 scores 305 over a stored 100; the total becomes 1305.
    set_rounds({1000, 100, 0, 0, 0, 0}, 1, 305);
    put(G, GameGlobals::score, 1100);
    init();
    frame();  // mode 1: the scores written
    // Slot 0 is written at y 16 and slot 1 at y 32, each in four places from x 65.
    EXPECT_EQ(line(kRows, 65, 16, 4), (std::vector<int>{17, 16, 16, 16}));
    EXPECT_EQ(line(kRows, 65, 32, 4), (std::vector<int>{0, 17, 16, 16}));
    EXPECT_EQ(line(kBest, 0, 0, 5), (std::vector<int>{0, 25, 25, 25, 25})) << "the better of total and best";
    EXPECT_EQ(mode(), D::kModeFadeIn);
    int frames = 0;
    // The limit turns a tally that gets stuck into a failed check instead of an endless loop.
    while (mode() != D::kModeDone && frames < 2000) {
        frame();
        frames++;
    }
    ASSERT_EQ(mode(), D::kModeDone) << "the tally never ended";
    EXPECT_EQ(get(G, GameGlobals::stage_counts[1]), 305u);
    EXPECT_EQ(get(G, GameGlobals::score), 1305);
    EXPECT_EQ(get(kWork, W::total), 1305);
    EXPECT_EQ(get(G, GameGlobals::new_rank), 2u);
    EXPECT_EQ(line(kRows, 65, 32, 4), (std::vector<int>{0, 19, 16, 21})) << "the row settled as 305";
    EXPECT_EQ(line(kTotal, 0, 0, 5), (std::vector<int>{0, 17, 19, 16, 21})) << "the total as 1305";
    // 305 settles in three digits and 1305 in four, the zeros inside them included.
    EXPECT_EQ(sounds(D::kDigitSound), 3u + 4u) << "one click a settled digit";
    EXPECT_EQ(sounds(D::kNumberSound), 2u);
    EXPECT_EQ(sounds(D::kBestSound), 0u) << "second place leaves the best";
    ASSERT_EQ(table_start->call_count(), 1u);
    EXPECT_EQ(table_start->last_call().arg(0), D::kTallyRow);
    ASSERT_EQ(table_stop->call_count(), 1u);
    EXPECT_EQ(get(text_work_of(kTotal), game::TextWindowWork::three_layer), 1u) << "held for the wait";
    // Buttons other than the three leave it waiting.
    put(kPad, game::PadState::pressed, uint16_t{0x0020});
    // Three frames with a button that is not accepted have to leave the mode alone; the accepted
    // one then takes effect within a single frame.
    frame(3);
    EXPECT_EQ(mode(), D::kModeDone);
    put(kPad, game::PadState::pressed, uint16_t{0x1000});
    frame();
    EXPECT_EQ(mode(), D::kModeFadeOut);
}

// The score equals the stored 400, so the comparison is strict: a tie changes nothing, starts no
// sound and gives no rank.
TEST_P(RoundResultsTest, ARoundThatDoesNotBeatItsSlotGoesStraightToTheWait) {
    set_rounds({0, 0, 400, 0, 0, 0}, 2, 400);
    init();
    // The fade goes from 255 to 0 in steps of 12: after 21 frames 3 is left, and the 22nd has to
    // stop at 0 and not wrap around.
    frame(1 + 22);  // the scores, then the fade lifted in 12s
    EXPECT_EQ(mode(), D::kModeDone);
    EXPECT_EQ(get(gfx_of(kFade), ObjGfx::prim_colour[3]), 0);
    EXPECT_EQ(table_start->call_count(), 0u);
    EXPECT_EQ(get(G, GameGlobals::new_rank), 0u);
}

// Enters the ranked mode directly with the total and rank already set, which skips the rolling.
// The best display takes over the total on the 60th frame, not before.
TEST_P(RoundResultsTest, FirstPlaceBecomesTheBestShown) {
    set_best({500, 400, 300, 200, 100});
    init();
    put(kWork, W::total, 1234);
    put(G, GameGlobals::new_rank, 1u);
    caller.call(round_results_set_mode, kObj, uint32_t{D::kModeRanked});
    frame(59);
    EXPECT_EQ(sounds(D::kBestSound), 0u);
    // Both values are accepted, entries 0 and 2 of the total's table, because the blink may be in
    // either phase at this frame.
    const uint32_t blue = get(gfx_of(kTotal), ObjGfx::prim_colour[2]);
    EXPECT_TRUE(blue == 0x10 || blue == 0x12) << blue;
    frame();
    EXPECT_EQ(sounds(D::kBestSound), 1u);
    EXPECT_EQ(line(kBest, 0, 0, 5), (std::vector<int>{0, 17, 18, 19, 20}));
    EXPECT_EQ(mode(), D::kModeDone);
    // Blinking by bit 4 of the counter: both displays for a first place.
    put(kWork, W::blink_frames, 15);
    // 15 is the count just below the one where bit 4 turns on. Both displays then take their blue
    // from entry 2 of their own tables, 0x12 and 0x22.
    frame();
    EXPECT_EQ(get(gfx_of(kTotal), ObjGfx::prim_colour[2]), 0x12);
    EXPECT_EQ(get(gfx_of(kBest), ObjGfx::prim_colour[2]), 0x22);
}

// After rounds 0 and 2 the run goes on and the counts are kept. After round 5, the last, it ends
// and the stored counts are cleared instead.
TEST_P(RoundResultsTest, TheEndStoresTheRoundAndAsksForTheNextState) {
    struct Case {
        uint8_t round, value;
        uint32_t state;
        uint32_t cleared_bit;
    };
    // The bit is 4 times the round plus the value: 4 * 2 + 1 = 9, 4 * 5 + 3 = 23, and 0 for round
    // 0 with value 0.
    const Case cases[] = {{2, 1, D::kStateNextRound, 9}, {5, 3, D::kStateRunEnd, 23}, {0, 0, D::kStateNextRound, 0}};
    for (const Case& c : cases) {
        init();
        set_rounds({0x12345, 2, 3, 4, 5, 6}, c.round, 0);
        put(G, GameGlobals::stage_sub_slot, c.value);
        // Sets bits 0-7 and 14-16, the flag bits the packer takes.
        put(G, GameGlobals::stage_flags, 0x1C0FFu);
        put(SaveArea::kAddress, SaveArea::progress_flags, 0u);
        put(G, GameGlobals::stage_mode, 0);
        // The recorders keep counting from one case to the next, so the checks compare with the
        // counts taken here.
        const size_t saves = save->call_count(), changes = state_change->call_count();
        caller.call(round_results_set_mode, kObj, uint32_t{D::kModeFadeOut});
        // Starting near the end saves frames: 240 goes to 248, then to 255, since 256 would wrap
        // to 0 in a byte.
        put(gfx_of(kFade), ObjGfx::prim_colour[3], uint8_t{240});
        frame();
        EXPECT_EQ(state_change->call_count(), changes) << "248 is not yet full";
        frame();
        EXPECT_EQ(get(gfx_of(kFade), ObjGfx::prim_colour[3]), 255);
        ASSERT_EQ(state_change->call_count(), changes + 1);
        EXPECT_EQ(state_change->last_call().arg(2), c.state);
        EXPECT_EQ(save->call_count(), saves + 1);
        EXPECT_EQ(get(SaveArea::kAddress, SaveArea::progress_flags), 1u << c.cleared_bit);
        EXPECT_EQ(get(G, GameGlobals::stage_mode), c.state == D::kStateNextRound ? 1 : 0);
        // The stored counts are 16 bits wide, so 0x12345 keeps 0x2345.
        const uint16_t first = get(SaveArea::kAddress, SaveArea::stage_param_counts[0]);
        EXPECT_EQ(first, c.state == D::kStateNextRound ? 0x2345 : 0) << "the low half, or cleared";
        // The request is repeated each frame while the tally still runs with a full fade.
        frame();
        EXPECT_EQ(state_change->call_count(), changes + 2) << "again until the state changes";
    }
}

// The low three bits of byte 3 hold the round plus one. Rounds 0 to 4 also have a two-bit field
// for the sub slot value, and the fields run downwards from bit 4 of byte 2.
TEST_P(RoundResultsTest, PackerPutsEachRoundsValueInItsField) {
    const uint32_t bytes = SaveArea::progress_bytes.at(SaveArea::kAddress);
    struct Case {
        uint32_t round;
        uint8_t b2, b3;  // expected bytes 2 and 3 of the packed four (value 3, flags 0)
    };
    // With value 3, round 0 fills bits 3-4 of byte 2 (0x18) and byte 3 is 1. Round 2 straddles the
    // bytes: bit 0 of byte 2 and bit 7 of byte 3, which with the 3 below gives 0x83. Round 4 gives
    // 0x18 + 5 = 0x1D. Round 5 has no field, so just the 6 appears.
    const Case cases[] = {{0, 0x18, 0x01}, {1, 0x06, 0x02}, {2, 0x01, 0x83},
                          {3, 0x00, 0x64}, {4, 0x00, 0x1D}, {5, 0x00, 0x06}};
    for (const Case& c : cases) {
        // Cleared for each case, because fields of other rounds are kept and would otherwise carry
        // over.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint8_t>(bytes + i, 0);
        put(G, GameGlobals::stage_flags, 0u);
        put(G, GameGlobals::stage_sub_slot, uint8_t{3});
        caller.call(round_results_pack_progress, c.round);
        EXPECT_EQ(mem().read<uint8_t>(bytes + 2), c.b2) << c.round;
        EXPECT_EQ(mem().read<uint8_t>(bytes + 3), c.b3) << c.round;
    }
    // The flag word's bits 0-7 reordered, 14-16 into byte 2's top, and the
    // two 2-bit values into byte 1 (its low half kept).
    mem().write<uint8_t>(bytes + 1, 0x0F);
    put(G, GameGlobals::stage_flags, 0x0000C009u);
    put(G, GameGlobals::drop_kind, 2);
    // Only two bits fit, so 5 is stored as 1 and gives 0x10 in byte 1. The drop kind 2 sits above
    // it as 0x80.
    put(G, GameGlobals::packed_choice, 5);
    caller.call(round_results_pack_progress, 5u);
    EXPECT_EQ(mem().read<uint8_t>(bytes + 0), 0x04 | 0x02);
    EXPECT_EQ(mem().read<uint8_t>(bytes + 1), 0x80 | 0x10 | 0x0F);
    // Bits 14 and 15 are set and bit 16 is clear, which reads as 3 in the top three bits.
    EXPECT_EQ(mem().read<uint8_t>(bytes + 2) >> 5, 3);
    // The reset clears every field the packer fills.
    mem().write<uint8_t>(bytes + 3, 0xFF);
    caller.call(round_results_reset_progress);
    EXPECT_EQ(mem().read<uint8_t>(bytes + 0), 0x3F);
    EXPECT_EQ(mem().read<uint8_t>(bytes + 1), 0x0F);
    EXPECT_EQ(mem().read<uint8_t>(bytes + 2), 0);
    EXPECT_EQ(mem().read<uint8_t>(bytes + 3), 0x80);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RoundResultsTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
