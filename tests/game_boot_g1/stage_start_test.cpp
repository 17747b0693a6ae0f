/*
 * Runs the stage start routine, func_8006D1CC, and the request functions against hand-built game
 * memory. The routine finds the current descriptor through a pointer and takes the stage number
 * from it. Stage 0 leaves memory alone, a number different from the last one triggers a reset and
 * loads that stage's defaults, and a repeat just counts up. SetUp fills the source tables with
 * values that reveal their own position, so a copied word shows where it came from.
 */
#include "os_stand_ins.h"

namespace {

using boot_test::BootTest;
using boot_test::G;
using zadove::test::MemoryWatch;

// The constants in this group are absolute addresses, used directly with mem().
constexpr uint32_t kCurrentDesc = 0x800F843C;
constexpr uint32_t kDesc = 0x80300000;
constexpr uint32_t kCamera = 0x80301000;
constexpr uint32_t kPlayIndex = 0x800F828C;
constexpr uint32_t kDescIndex = 0x800F8290;
constexpr uint32_t kDescCodes = 0x800F8438;
constexpr uint32_t kTemplate = 0x800A7770;
constexpr uint32_t kRows = 0x800A77D0;
constexpr uint32_t kCameraWords = 0x800A7838;

// These three are offsets from G, for use with gw, gb and set_gw.
constexpr uint32_t kLastStage = 0x5B4;
constexpr uint32_t kRepeat = 0x630;
constexpr uint32_t kRecords = 0x5CC;

class StageStartTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        mem().write<uint32_t>(kCurrentDesc, kDesc);
        set_gw(game::boot::gg::kCamera, kCamera);
        mem().write<uint32_t>(kPlayIndex, 2);
        // The template is 0x60 bytes, four records of 24 bytes, and each word carries its own
        // offset in the low bits.
        for (uint32_t i = 0; i < 0x60; i += 4) mem().write<uint32_t>(kTemplate + i, 0xA0000000u + i);
        for (uint32_t n = 0; n < 30; n++) {
            // One word per stage in both tables; in kRows its four bytes go to the four records.
            mem().write<uint32_t>(kRows + 4 * n, 0x10203040u + n);
            mem().write<uint32_t>(kCameraWords + 4 * n, 0xCA000000u + n);
        }
    }
    // The stage is a signed halfword at +0x114 of the descriptor that kCurrentDesc points to.
    void start(int16_t stage) {
        mem().write<int16_t>(kDesc + 0x114, stage);
        caller.call(func_8006D1CC);
    }
    // Marks the words a reset clears, so a test can tell whether one ran.
    void dirty_stage_words() {
        // Each value differs from what a reset leaves behind; otherwise reset_ran could report a
        // reset that never happened.
        set_gw(0xE74, 7);
        set_gw(0xAA8, 0);
        set_gw(0xF54, 0xFFFFFFFF);
        set_gw(0x5B8, 3);
        mem().write<uint32_t>(G + 0xB34 + 0x40, 0x12345678);
    }
    // The reset does not simply zero these words: 0xAA8 becomes 5, and 0xF54 loses just the bits
    // 0xE00, turning all ones into 0xFFFFF1FF.
    bool reset_ran() { return gw(0xE74) == 0 && gw(0xAA8) == 5 && gw(0xF54) == 0xFFFFF1FFu; }
};

TEST_F(StageStartTest, StageZeroChangesNothing) {
    dirty_stage_words();
    set_gw(0xF10, 0);
    // 99 is above the cap of 8 that other starts enforce on this word, so clamping it here would
    // trip the watch.
    set_gw(0xF14, 99);
    MemoryWatch watch;
    start(0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(StageStartTest, ANewStageResetsLoadsItsDefaultsAndBecomesTheLast) {
    dirty_stage_words();
    set_gw(kLastStage, 4);
    set_gw(kRepeat, 6);
    set_gw(game::boot::gg::kPendingEntry, 0x80123450);
    start(9);
    EXPECT_TRUE(reset_ran());
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(gw(0xC7C + 4 * i), 0xFFFFFFFFu);
    EXPECT_EQ(gw(0xB34 + 0x40), 0u);
    // The template with byte +4 of each record from the stage's row.
    for (uint32_t k = 0; k < 4; k++) {
        EXPECT_EQ(gw(kRecords + 24 * k), 0xA0000000u + 24 * k);
        // The row for stage 9 is 0x10203049, so record 0 gets 0x10 and record 3 gets 0x49.
        EXPECT_EQ(gb(kRecords + 24 * k + 4), mem().read<uint8_t>(kRows + 4 * 9 + k));
    }
    EXPECT_EQ(gw(0x5B8), 0u);
    EXPECT_EQ(gw(game::boot::gg::kPendingEntry), 0u);
    EXPECT_EQ(gw(kRepeat), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kCamera + 0xFC), 0xCA000009u);
    EXPECT_EQ(gw(kLastStage), 9u);
}

// The count stops at 255, and a negative one restarts at 0, so -5 gives 0 and not -4. Stage 25 is
// handled as a repeat of whatever stage came last: with 9 stored, the count goes from 3 to 4, and
// the camera still receives the word for 9.
TEST_F(StageStartTest, RepeatingAStageCountsUpToTheCapWithoutReset) {
    struct Case {
        int16_t stage;
        int32_t last, count, want;
    } cases[] = {{9, 9, 0, 1}, {9, 9, 254, 255}, {9, 9, 255, 255}, {9, 9, -5, 0}, {25, 9, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage * 1000 + c.count);
        dirty_stage_words();
        set_gw(kLastStage, static_cast<uint32_t>(c.last));
        set_gw(kRepeat, static_cast<uint32_t>(c.count));
        start(c.stage);
        EXPECT_FALSE(reset_ran());
        EXPECT_EQ(static_cast<int32_t>(gw(kRepeat)), c.want);
        EXPECT_EQ(static_cast<int32_t>(gw(kLastStage)), c.last);  // 25 never becomes the last
        EXPECT_EQ(mem().read<uint32_t>(kCamera + 0xFC), 0xCA000000u + static_cast<uint32_t>(c.last));
    }
}

TEST_F(StageStartTest, KeepStateCodeRecordsTheNumberOnly) {
    // Index 2 matches the kPlayIndex value stored in SetUp. With this code present a new stage
    // number is recorded, but the reset and the loading of defaults are skipped.
    mem().write<uint8_t>(kDescCodes + 2, 0x4F);
    dirty_stage_words();
    set_gw(kLastStage, 4);
    start(11);
    EXPECT_FALSE(reset_ran());
    EXPECT_EQ(gw(0x5B8), 3u);
    EXPECT_EQ(gw(kLastStage), 11u);
}

TEST_F(StageStartTest, EveryStartClampsTheCurrentLimitAndClearsTheBlock) {
    struct Case {
        uint32_t value, want;
    } cases[] = {{5, 5}, {8, 8}, {9, 8}, {0xFFFFFFFF, 8}};
    for (const auto& c : cases) {
        set_gw(0xF10, 3);
        // 0xF10 holds the index of the current limit, so index 3 selects the word at 0xF14 + 4 *
        // 3. The comparison is unsigned, which is why 0xFFFFFFFF ends up as 8. After the first
        // case stage 9 is already the last one, so the later cases cover the repeat path.
        set_gw(0xF14 + 12, c.value);
        set_gw(0xAA4, 1);
        mem().write<uint32_t>(G + 0xAD8 + 60, 0xFFFF);
        start(9);
        EXPECT_EQ(gw(0xF14 + 12), c.want);
        EXPECT_EQ(gw(0xAA4), 0u);
        EXPECT_EQ(gw(0xAD8 + 60), 0u);
    }
}

// Returns the index of the last nonzero word among the four, skipping gaps: {1, 0, 5, 0} gives 2.
// With none set the result is -1.
TEST_F(StageStartTest, HighestSetPerStageWord) {
    struct Case {
        uint32_t w[4];
        int32_t want;
    } cases[] = {{{0, 0, 0, 0}, -1}, {{1, 0, 0, 0}, 0}, {{1, 0, 5, 0}, 2}, {{0, 0, 0, 9}, 3}};
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 4; i++) set_gw(0x5BC + 4 * i, c.w[i]);
        EXPECT_EQ(static_cast<int32_t>(caller.call(func_8006D2E0)), c.want);
    }
    caller.call(func_8006D34C, 0x80200000u, 0x1234u);
    EXPECT_EQ(mem().read<uint32_t>(0x80200000), 0x1234u);
}

TEST_F(StageStartTest, RequestsWriteTheValueByteOfTheirCode) {
    struct Case {
        // Codes 0, 5, 7 and 18 land at 0x800F841D plus the code, but the others do not follow that
        // sum, and 18 and 19 share one byte. The table therefore has to be kept entry by entry.
        uint32_t code, byte;
    } cases[] = {{0, 0x800F841D}, {5, 0x800F8422}, {6, 0x800F8433}, {7, 0x800F8424}, {18, 0x800F842F},
                 {19, 0x800F842F}, {20, 0x800F8430}, {21, 0x800F8432}, {22, 0x800F8431}, {23, 0x800F8434}};
    // Selects which byte of kDescCodes receives the value, here the one at +1.
    mem().write<uint32_t>(kDescIndex, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MemoryWatch watch;
        watch.allow(c.byte, 1).allow(G + 1, 1).allow(kDescCodes + 1, 1).allow(G + 0x1C, 4).allow(G + 0xCC, 12)
            .allow(G + 0x958, 4).allow(0x80700000, 0x100000);
        // High bits of code and value are dropped on the way in.
        EXPECT_EQ(caller.call(func_8006E0FC, 0xDEADu, 0x100u | c.code, 0x200u | (c.code + 0x40)), 1u);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
        EXPECT_EQ(mem().read<uint8_t>(c.byte), c.code + 0x40);
        EXPECT_EQ(gb(1), c.code);
        EXPECT_EQ(mem().read<uint8_t>(kDescCodes + 1), c.code + 0x40);
    }
}

TEST_F(StageStartTest, RequestsArmTheTransitionWithThePlayFinishOnlyForPlayCodes) {
    for (uint32_t code : {0u, 3u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(code);
        // Cleared on each pass so that the routine address must be written anew for each code.
        set_gw(game::boot::gg::kStateRoutine, 0);
        EXPECT_EQ(caller.call(func_8006E06C, code, 1u), 1u);
        EXPECT_EQ(gw(game::boot::gg::kStateRoutine), 0x80068C74u);
        EXPECT_EQ(gw(game::boot::gg::kPlayLists), 0x800448BCu);
        EXPECT_EQ(gw(game::boot::gg::kTeardown), 0x8006872Cu);
        EXPECT_EQ(gw(game::boot::gg::kSetUp), 0x800687B8u);
        // Code 6 sits between the play codes yet takes the other finish routine, so a range test
        // would not do here.
        bool play = code == 5 || code == 7 || code == 8;
        EXPECT_EQ(gw(game::boot::gg::kFinish), play ? 0x80068890u : 0x80065284u);
    }
}

}  // namespace
