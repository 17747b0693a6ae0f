// Stage start bookkeeping and the game-state requests.
#include "game/records/camera.h"
#include "stage_fixture.h"

namespace game_stage_test {
namespace {

// kDescs is the description set inside the globals, and kDesc is the record its current word is
// pointed at. The bookkeeping reads the stage number through that pointer, so both must be set up
// before a start.
constexpr uint32_t kDescs = GameGlobals::stage_descs.at(G);
constexpr uint32_t kDesc = 0x80300000;
constexpr uint32_t kCamera = 0x80301000;
constexpr uint32_t kTemplate = StageData::kRecordTemplate;

// Fills the stage data with values that name their own position, then lets each test set the
// previous stage and counters, start a stage and look at what was reset, loaded or kept.
class StageStartTest : public StageTest {
protected:
    void SetUp() override {
        put(kDescs, StageDescSet::current, kDesc);
        put(G, GameGlobals::camera, kCamera);
        put(G, GameGlobals::play_index, 2);
        // Each template word carries its own offset, so a copied word tells where it came from:
        // the word at offset 8 is 0xA0000008.
        for (uint32_t i = 0; i < StageData::kRecordTemplateSize; i += 4)
            mem().write<uint32_t>(kTemplate + i, 0xA0000000u + i);
        // Each stage gets its own row and camera word. Stage 9 has 0x10203049 and 0xCA000009, so
        // data taken from a neighbouring stage would not match.
        for (uint32_t n = 0; n < StageData::kStageCount; n++) {
            mem().write<uint32_t>(StageData::rows.at(n), 0x10203040u + n);
            put(StageData::camera_words[n], 0xCA000000u + n);
        }
    }

    // The number goes into the current description because the bookkeeping takes no argument.
    void start(int16_t stage) {
        put(kDesc, StageDesc::stage_number, stage);
        caller.call(stage_start_bookkeeping);
    }
    uint32_t camera_word() { return static_cast<uint32_t>(get(kCamera, CameraRecord::stage_camera_word)); }
    // Marks the words a reset clears, so a test can tell whether one ran.
    void dirty_stage_words() {
        // The marks differ from what a reset leaves: the hook goes from 7 to 0, the category from
        // 0 to 5, and the all-ones flags lose bits 9 to 11, giving 0xFFFFF1FF.
        put(G, GameGlobals::platform_spawn_hook, 7);
        put(G, GameGlobals::last_pickup_category, 0);
        put(G, GameGlobals::stage_flags, 0xFFFFFFFFu);
        put(G, GameGlobals::stage_words[0], 3);
        mem().write<uint32_t>(GameGlobals::pickup_history.at(G, 0x40), 0x12345678);
    }
    // Meaningful only after dirty_stage_words, since values left by an earlier reset would look
    // the same as a new one. All three words must match, so a partial reset counts as none.
    bool reset_ran() {
        return get(G, GameGlobals::platform_spawn_hook) == 0 && get(G, GameGlobals::last_pickup_category) == 5 &&
               get(G, GameGlobals::stage_flags) == 0xFFFFF1FFu;
    }
};

TEST_F(StageStartTest, StageZeroChangesNothing) {
    dirty_stage_words();
    put(G, GameGlobals::current_slot, 0);
    // A counter of 99 is far above the limit of 8 that other starts enforce, so the clamp would
    // show here if it ran.
    put(G, GameGlobals::slot_counters[0], 99);
    // No range is allowed, so any changed byte fails. The stage number that start writes goes
    // unnoticed because the field already holds 0.
    MemoryWatch watch;
    start(0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

// Going from stage 4 to stage 9 takes the full path: reset, defaults for the new stage, repeat
// count back to 0, and 9 stored as the last stage.
TEST_F(StageStartTest, ANewStageResetsLoadsItsDefaultsAndBecomesTheLast) {
    dirty_stage_words();
    put(G, GameGlobals::last_stage_number, 4);
    put(G, GameGlobals::repeat_count, 6);
    put(G, GameGlobals::pending_entry, 0x80123450u);
    start(9);
    EXPECT_TRUE(reset_ran());
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(get(G, GameGlobals::stage_marks[i]), -1);
    EXPECT_EQ(mem().read<uint32_t>(GameGlobals::pickup_history.at(G, 0x40)), 0u);
    // The template with byte +4 of each record from the stage's row.
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t rec = GameGlobals::per_stage_records.at(G, k);
        // Record k begins with the template word at offset kStageRecordSize * k, which shows that
        // the records were copied in order and at the right spacing.
        EXPECT_EQ(mem().read<uint32_t>(rec), 0xA0000000u + StageStart::kStageRecordSize * k);
        EXPECT_EQ(mem().read<uint8_t>(rec + StageStart::kStageRecordByte),
                  record<StageRow>(StageData::rows.at(9)).get(StageRow::record_bytes, k));
    }
    EXPECT_EQ(get(G, GameGlobals::stage_words[0]), 0);
    EXPECT_EQ(get(G, GameGlobals::pending_entry), 0u);
    EXPECT_EQ(get(G, GameGlobals::repeat_count), 0);
    EXPECT_EQ(camera_word(), 0xCA000009u);
    EXPECT_EQ(get(G, GameGlobals::last_stage_number), 9);
}

TEST_F(StageStartTest, RepeatingAStageCountsUpToTheCapWithoutReset) {
    // A repeat adds one and stays within 0 to 255: 254 becomes 255, 255 stays, and -5 ends at 0
    // rather than -4. Stage 25 counts as a repeat even though the last stage is 9, so its count
    // goes from 3 to 4.
    struct Case {
        int16_t stage;
        int32_t last, count, want;
    } cases[] = {{9, 9, 0, 1}, {9, 9, 254, 255}, {9, 9, 255, 255}, {9, 9, -5, 0}, {25, 9, 3, 4}};
    for (const auto& c : cases) {
        // Labels a failure with stage and count together, so stage 9 with count 254 reads 9254.
        SCOPED_TRACE(c.stage * 1000 + c.count);
        dirty_stage_words();
        put(G, GameGlobals::last_stage_number, c.last);
        put(G, GameGlobals::repeat_count, c.count);
        start(c.stage);
        EXPECT_FALSE(reset_ran());
        EXPECT_EQ(get(G, GameGlobals::repeat_count), c.want);
        EXPECT_EQ(get(G, GameGlobals::last_stage_number), c.last);  // 25 never becomes the last
        // The camera word follows the last stage, not the one being started: stage 25 still gets
        // stage 9's 0xCA000009.
        EXPECT_EQ(camera_word(), 0xCA000000u + static_cast<uint32_t>(c.last));
    }
}

// Stage 11 differs from the last stage 4 and would normally reset. With 0x4F in codes[2] the
// dirtied words survive, yet 11 still becomes the last stage.
TEST_F(StageStartTest, KeepStateCodeRecordsTheNumberOnly) {
    put(kDescs, StageDescSet::codes[2], 0x4F);
    dirty_stage_words();
    put(G, GameGlobals::last_stage_number, 4);
    start(11);
    EXPECT_FALSE(reset_ran());
    EXPECT_EQ(get(G, GameGlobals::stage_words[0]), 3);
    EXPECT_EQ(get(G, GameGlobals::last_stage_number), 11);
}

// The limit is compared as unsigned: 0xFFFFFFFF becomes 8, where a signed comparison would see -1
// and leave it. After the first pass stage 9 is already the last stage, so the later passes check
// repeats as well.
TEST_F(StageStartTest, EveryStartClampsTheCurrentLimitAndClearsTheBlock) {
    struct Case {
        uint32_t value, want;
    } cases[] = {{5, 5}, {8, 8}, {9, 8}, {0xFFFFFFFF, 8}};
    // The last word of the input block, chosen because a clear that stopped short would miss it
    // first.
    const uint32_t last_input_word = GameGlobals::input_hook.at(G) + GameGlobals::kInputBlockSize - 4;
    for (const auto& c : cases) {
        put(G, GameGlobals::current_slot, 3);
        put(G, GameGlobals::slot_counters[3], c.value);
        put(G, GameGlobals::boost_timer, 1);
        mem().write<uint32_t>(last_input_word, 0xFFFF);
        start(9);
        EXPECT_EQ(static_cast<uint32_t>(get(G, GameGlobals::slot_counters[3])), c.want);
        EXPECT_EQ(get(G, GameGlobals::boost_timer), 0);
        EXPECT_EQ(mem().read<uint32_t>(last_input_word), 0u);
    }
}

// The search covers stage_words[1] to [4] and returns an index from 0 to 3, or -1 if all are zero.
// In {1, 0, 5, 0} both 0 and 2 are set, and the higher index wins whatever the sizes of the
// values.
TEST_F(StageStartTest, HighestSetPerStageWord) {
    struct Case {
        uint32_t w[4];
        int32_t want;
    } cases[] = {{{0, 0, 0, 0}, -1}, {{1, 0, 0, 0}, 0}, {{1, 0, 5, 0}, 2}, {{0, 0, 0, 9}, 3}};
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 4; i++) put(G, GameGlobals::stage_words[1 + i], c.w[i]);
        EXPECT_EQ(call_s32(stage_words_highest_set), c.want);
    }
    caller.call(word_store, 0x80200000u, 0x1234u);
    EXPECT_EQ(mem().read<uint32_t>(0x80200000), 0x1234u);
    caller.call(word_mark_used, 0x80200000u);
    EXPECT_EQ(mem().read<uint32_t>(0x80200000), 0xFFFFFFFFu) << "marked as used";
}

TEST_F(StageStartTest, RequestsWriteTheValueByteOfTheirCode) {
    // Codes 6 and 19-22 write another code's byte; 23 runs past the bytes
    // into the table word behind them.
    struct Case {
        // The mapping is not a swap: 6 writes byte 22, while 22 writes byte 20. Codes 18 and 19
        // share byte 18.
        uint32_t code, byte;
    } cases[] = {{0, 0}, {5, 5}, {6, 22}, {7, 7}, {18, 18}, {19, 18}, {20, 19}, {21, 21}, {22, 20}, {23, 23}};
    put(G, GameGlobals::next_play_index, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const uint32_t byte = StageDescSet::request_values.at(kDescs, c.byte);
        MemoryWatch watch;
        // Only the mapped byte is allowed among the value bytes, so code 6 changing byte 6 instead
        // of 22 would fail the watch.
        watch.allow(byte, 1)
            .allow(GameGlobals::requested_mode.at(G), 1)
            .allow(StageDescSet::codes.at(kDescs, 1), 1)
            .allow(GameGlobals::state_routine.at(G), 4)
            .allow(GameGlobals::teardown.at(G), 12)
            .allow(GameGlobals::play_lists.at(G), 4)
            .allow(0x80700000, 0x100000);
        // High bits of code and value are dropped on the way in.
        EXPECT_EQ(caller.call(game_state_change_request, 0xDEADu, 0x100u | c.code, 0x200u | (c.code + 0x40)), 1u);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
        // For code 6 the value arrives as 0x246 and is stored as 0x46, in byte 22.
        EXPECT_EQ(mem().read<uint8_t>(byte), c.code + 0x40);
        // The mapping affects just the value byte: the requested mode keeps the code as given, and
        // codes[1] receives the value, where return_point_record later picks it up.
        EXPECT_EQ(get(G, GameGlobals::requested_mode), c.code);
        EXPECT_EQ(get(kDescs, StageDescSet::codes[1]), c.code + 0x40);
    }
}

// The transition, pass, teardown and set-up routines are the same for all these codes; the finish
// routine alone depends on the code.
TEST_F(StageStartTest, RequestsArmTheTransitionWithThePlayFinishOnlyForPlayCodes) {
    for (uint32_t code : {0u, 3u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(code);
        // Cleared before each request so that the routine left by the previous code cannot satisfy
        // the check.
        put(G, GameGlobals::state_routine, 0);
        EXPECT_EQ(caller.call(game_state_request, code, 1u), 1u);
        EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80068C74u);
        EXPECT_EQ(get(GameGlobals::play_lists.at(G), ObjListSet::pass_routine), 0x800448BCu);
        EXPECT_EQ(get(G, GameGlobals::teardown), 0x8006872Cu);
        EXPECT_EQ(get(G, GameGlobals::set_up), 0x800687B8u);
        // Code 6 lies between play codes but is not one itself, so a simple range test from 5 to 8
        // would give it the wrong finish routine.
        bool play = code == 5 || code == 7 || code == 8;
        EXPECT_EQ(get(G, GameGlobals::finish), play ? 0x80068890u : 0x80065284u);
    }
}

}  // namespace
}  // namespace game_stage_test
