// Stage start bookkeeping and the game-state requests.
#include "game/records/camera.h"
#include "stage_fixture.h"

namespace game_stage_test {
namespace {

constexpr uint32_t kCurrentDesc = StageDescSet::current.at(GameGlobals::stage_descs.at(G));
constexpr uint32_t kDesc = 0x80300000;
constexpr uint32_t kCamera = 0x80301000;
constexpr uint32_t kPlayIndex = GameGlobals::play_index.at(G);
constexpr uint32_t kDescIndex = GameGlobals::next_play_index.at(G);
constexpr uint32_t kDescCodes = StageDescSet::codes.at(GameGlobals::stage_descs.at(G));
constexpr uint32_t kTemplate = StageData::kRecordTemplate;
constexpr uint32_t kRows = StageData::kStageRows;
constexpr uint32_t kCameraWords = StageData::kCameraWords;

constexpr uint32_t kLastStage = GameGlobals::last_stage_number.offset;
constexpr uint32_t kRepeat = GameGlobals::repeat_count.offset;
constexpr uint32_t kRecords = GameGlobals::per_stage_records.offset;

class StageStartTest : public StageTest {
protected:
    void SetUp() override {
        mem().write<uint32_t>(kCurrentDesc, kDesc);
        set_gw(GameGlobals::camera.offset, kCamera);
        mem().write<uint32_t>(kPlayIndex, 2);
        for (uint32_t i = 0; i < 0x60; i += 4) mem().write<uint32_t>(kTemplate + i, 0xA0000000u + i);
        for (uint32_t n = 0; n < 30; n++) {
            mem().write<uint32_t>(kRows + 4 * n, 0x10203040u + n);
            mem().write<uint32_t>(kCameraWords + 4 * n, 0xCA000000u + n);
        }
    }
    // Words and bytes of GameGlobals by offset.
    uint8_t gb(uint32_t off) { return mem().read<uint8_t>(G + off); }
    uint32_t gw(uint32_t off) { return mem().read<uint32_t>(G + off); }
    void set_gw(uint32_t off, uint32_t v) { mem().write<uint32_t>(G + off, v); }

    void start(int16_t stage) {
        put(kDesc, StageDesc::stage_number, stage);
        caller.call(func_8006D1CC);
    }
    // Marks the words a reset clears, so a test can tell whether one ran.
    void dirty_stage_words() {
        set_gw(GameGlobals::hook_e74.offset, 7);
        set_gw(GameGlobals::last_pickup_category.offset, 0);
        set_gw(GameGlobals::slot_mask.offset, 0xFFFFFFFF);
        set_gw(GameGlobals::stage_words.offset, 3);
        mem().write<uint32_t>(GameGlobals::pickup_history.at(G, 0x40), 0x12345678);
    }
    bool reset_ran() { return gw(GameGlobals::hook_e74.offset) == 0 && gw(GameGlobals::last_pickup_category.offset) == 5 && gw(GameGlobals::slot_mask.offset) == 0xFFFFF1FFu; }
};

TEST_F(StageStartTest, StageZeroChangesNothing) {
    dirty_stage_words();
    set_gw(GameGlobals::current_slot.offset, 0);
    set_gw(GameGlobals::slot_counters.offset, 99);
    MemoryWatch watch;
    start(0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(StageStartTest, ANewStageResetsLoadsItsDefaultsAndBecomesTheLast) {
    dirty_stage_words();
    set_gw(kLastStage, 4);
    set_gw(kRepeat, 6);
    set_gw(GameGlobals::pending_entry.offset, 0x80123450);
    start(9);
    EXPECT_TRUE(reset_ran());
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(gw(GameGlobals::stage_marks.offset + 4 * i), 0xFFFFFFFFu);
    EXPECT_EQ(gw(GameGlobals::pickup_history.offset + 0x40), 0u);
    // The template with byte +4 of each record from the stage's row.
    for (uint32_t k = 0; k < 4; k++) {
        EXPECT_EQ(gw(kRecords + 24 * k), 0xA0000000u + 24 * k);
        EXPECT_EQ(gb(kRecords + 24 * k + 4), mem().read<uint8_t>(kRows + 4 * 9 + k));
    }
    EXPECT_EQ(gw(GameGlobals::stage_words.offset), 0u);
    EXPECT_EQ(gw(GameGlobals::pending_entry.offset), 0u);
    EXPECT_EQ(gw(kRepeat), 0u);
    EXPECT_EQ(mem().read<uint32_t>(CameraRecord::stage_camera_word.at(kCamera)), 0xCA000009u);
    EXPECT_EQ(gw(kLastStage), 9u);
}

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
        EXPECT_EQ(mem().read<uint32_t>(CameraRecord::stage_camera_word.at(kCamera)), 0xCA000000u + static_cast<uint32_t>(c.last));
    }
}

TEST_F(StageStartTest, KeepStateCodeRecordsTheNumberOnly) {
    mem().write<uint8_t>(kDescCodes + 2, 0x4F);
    dirty_stage_words();
    set_gw(kLastStage, 4);
    start(11);
    EXPECT_FALSE(reset_ran());
    EXPECT_EQ(gw(GameGlobals::stage_words.offset), 3u);
    EXPECT_EQ(gw(kLastStage), 11u);
}

TEST_F(StageStartTest, EveryStartClampsTheCurrentLimitAndClearsTheBlock) {
    struct Case {
        uint32_t value, want;
    } cases[] = {{5, 5}, {8, 8}, {9, 8}, {0xFFFFFFFF, 8}};
    for (const auto& c : cases) {
        set_gw(GameGlobals::current_slot.offset, 3);
        set_gw(GameGlobals::slot_counters.offset + 12, c.value);
        set_gw(GameGlobals::boost_timer.offset, 1);
        mem().write<uint32_t>(GameGlobals::input_hook.at(G) + 60, 0xFFFF);
        start(9);
        EXPECT_EQ(gw(GameGlobals::slot_counters.offset + 12), c.want);
        EXPECT_EQ(gw(GameGlobals::boost_timer.offset), 0u);
        EXPECT_EQ(gw(GameGlobals::input_hook.offset + 60), 0u);
    }
}

TEST_F(StageStartTest, HighestSetPerStageWord) {
    struct Case {
        uint32_t w[4];
        int32_t want;
    } cases[] = {{{0, 0, 0, 0}, -1}, {{1, 0, 0, 0}, 0}, {{1, 0, 5, 0}, 2}, {{0, 0, 0, 9}, 3}};
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 4; i++) set_gw(GameGlobals::stage_words[1].offset + 4 * i, c.w[i]);
        EXPECT_EQ(static_cast<int32_t>(caller.call(func_8006D2E0)), c.want);
    }
    caller.call(func_8006D34C, 0x80200000u, 0x1234u);
    EXPECT_EQ(mem().read<uint32_t>(0x80200000), 0x1234u);
}

TEST_F(StageStartTest, RequestsWriteTheValueByteOfTheirCode) {
    struct Case {
        uint32_t code, byte;
    } cases[] = {{0, 0x800F841D}, {5, 0x800F8422}, {6, 0x800F8433}, {7, 0x800F8424}, {18, 0x800F842F},
                 {19, 0x800F842F}, {20, 0x800F8430}, {21, 0x800F8432}, {22, 0x800F8431}, {23, 0x800F8434}};
    mem().write<uint32_t>(kDescIndex, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MemoryWatch watch;
        watch.allow(c.byte, 1).allow(GameGlobals::requested_mode.at(G), 1).allow(kDescCodes + 1, 1)
            .allow(GameGlobals::state_routine.at(G), 4).allow(GameGlobals::teardown.at(G), 12)
            .allow(GameGlobals::play_lists.at(G), 4).allow(0x80700000, 0x100000);
        // High bits of code and value are dropped on the way in.
        EXPECT_EQ(caller.call(func_8006E0FC, 0xDEADu, 0x100u | c.code, 0x200u | (c.code + 0x40)), 1u);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
        EXPECT_EQ(mem().read<uint8_t>(c.byte), c.code + 0x40);
        EXPECT_EQ(get(G, GameGlobals::requested_mode), c.code);
        EXPECT_EQ(mem().read<uint8_t>(kDescCodes + 1), c.code + 0x40);
    }
}

TEST_F(StageStartTest, RequestsArmTheTransitionWithThePlayFinishOnlyForPlayCodes) {
    for (uint32_t code : {0u, 3u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(code);
        set_gw(GameGlobals::state_routine.offset, 0);
        EXPECT_EQ(caller.call(func_8006E06C, code, 1u), 1u);
        EXPECT_EQ(gw(GameGlobals::state_routine.offset), 0x80068C74u);
        EXPECT_EQ(gw(GameGlobals::play_lists.offset), 0x800448BCu);
        EXPECT_EQ(gw(GameGlobals::teardown.offset), 0x8006872Cu);
        EXPECT_EQ(gw(GameGlobals::set_up.offset), 0x800687B8u);
        bool play = code == 5 || code == 7 || code == 8;
        EXPECT_EQ(gw(GameGlobals::finish.offset), play ? 0x80068890u : 0x80065284u);
    }
}

}  // namespace
}  // namespace game_stage_test
