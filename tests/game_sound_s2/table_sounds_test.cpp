/*
 * Runs the table sound start, func_80015E74, and the update, func_8001759C, row by row and reads
 * the results straight from console memory. The word at a row and column is a slot address; a slot
 * field offset plus kTarget then leads to the value the row rule has chosen. Position and
 * parameter go in through the record at kArgs, which must be filled before the call. The entry
 * stop and the sound event are fakes without any effect, so tests clear table words themselves and
 * count calls.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace s2_test {
namespace {

namespace T = game::sound::s2::table;
constexpr uint32_t kArgs = 0x80260000;

class TableSoundsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Replaces the 4 channels of the base fixture, so this write has to come after its set-up.
        mem().write<int16_t>(kChannelCount, 16);
        playing_ = std::make_unique<FakeFunction>(T::kPlaying, "table playing");
        playing_->does([this](uint8_t* rdram, zadove_context* ctx) {
            // The comparison leaves 1 or 0 in r2. It tests the table word alone, not the state of
            // the slot behind it.
            ctx->r2 = rd<uint32_t>(rdram, T::entry(static_cast<int>(ctx->r4), static_cast<int>(ctx->r5))) != 0;
        });
        stop_entry_ = std::make_unique<FakeFunction>(T::kStopEntry, "stop entry");
        event_ = std::make_unique<FakeFunction>(T::kSoundEvent, "sound event");
        set_args(64, 64, 0);
    }
    void set_args(int16_t x, int16_t y, int32_t p14) {
        mem().write<int16_t>(kArgs + args::kX, x);
        mem().write<int16_t>(kArgs + args::kY, y);
        mem().write<int32_t>(kArgs + args::kP14, p14);
    }
    void start(int row, int column = 0) { caller.call(func_80015E74, row, column, kArgs); }
    void update(int row, int column = 0) { caller.call(func_8001759C, row, column, kArgs); }
    uint32_t entry(int row, int column = 0) { return mem().read<uint32_t>(T::entry(row, column)); }

    std::unique_ptr<FakeFunction> playing_, stop_entry_, event_;
};

TEST_F(TableSoundsTest, StartStopsTheEntrysEffectFirst) {
    start(1);
    uint32_t first = entry(1);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(mem().read<int32_t>(first + E::kKind), E::kHeld);
    EXPECT_EQ(mem().read<int16_t>(first + E::kNumber), 58);
    EXPECT_EQ(mem().read<int16_t>(first + E::kGroup), 4);
    start(1);
    // Getting the same address back depends on the order inside start: stop the old effect, then
    // search for a free slot.
    uint32_t second = entry(1);
    EXPECT_EQ(second, first);  // the stopped slot is the first free one again
    EXPECT_EQ(drop().call_count(), 1u);
    // A row without an effect stops the old one and keeps the entry.
    start(2, 3);
    uint32_t held = entry(2, 3);
    mem().write<uint32_t>(T::entry(0, 3), held);
    // Row 0 has no effect of its own. It frees the slot borrowed from row 2, yet its table word
    // goes on naming that freed slot.
    start(0, 3);
    EXPECT_EQ(mem().read<int32_t>(held + E::kState), E::kFree);
    EXPECT_EQ(entry(0, 3), held);
    // Out-of-range requests change nothing.
    caller.call(func_80015E74, 119, 0, kArgs);
    caller.call(func_80015E74, 1, 10, kArgs);
    caller.call(func_8001759C, -1, 0, kArgs);
}

TEST_F(TableSoundsTest, LevelActionOfRowFifty) {
    // Each step builds on the level stored by the one before. Going from 0 to 70 starts row 28, 70
    // to 80 changes nothing, 80 to 30 stops it and 30 to 90 starts it again; stops counts from the
    // beginning of the test.
    struct Step {
        int level;
        size_t stops;
        bool started;
    } steps[] = {{0, 1, false}, {70, 1, true}, {80, 1, false}, {30, 2, false}, {90, 2, true}};
    for (const auto& s : steps) {
        // Without this reset, the word left by the step at level 70 would make row 28 look started
        // at level 80 as well.
        mem().write<uint32_t>(T::entry(28, 0), 0);
        set_args(64, 64, s.level);
        start(50);
        EXPECT_EQ(stop_entry_->call_count(), s.stops) << s.level;
        EXPECT_EQ(entry(28) != 0, s.started) << s.level;
        EXPECT_EQ(mem().read<int16_t>(entry(50) + E::kNumber), 592);
    }
    // The start path stored the last level, 90, in a word of its own, and the word of the update
    // path was not touched.
    EXPECT_EQ(mem().read<int16_t>(T::kLevel50Start), 90);
    EXPECT_EQ(mem().read<int16_t>(T::kLevel50Update), 0);
}

TEST_F(TableSoundsTest, LevelActionOfRowFiftyFive) {
    set_args(64, 64, 59);
    start(55);
    ASSERT_EQ(event_->call_count(), 1u);
    // The first argument is the event number: level 59 must raise event 24.
    EXPECT_EQ(event_->last_call().arg(0), 24u);
    set_args(64, 64, 119);
    start(55);
    set_args(64, 64, 0);
    start(55);
    EXPECT_EQ(event_->call_count(), 2u);
    // From 119 to 120 the outcome changes: at 120 the row requests one-shot effect 342, which the
    // loop below looks for.
    set_args(64, 64, 120);
    start(55);
    bool requested = false;
    for (int i = 0; i < E::kCount; i++)
        if (mem().read<int32_t>(E::at(i) + E::kKind) == E::kOneShot &&
            mem().read<int32_t>(E::at(i) + E::kState) != E::kFree && mem().read<int16_t>(E::at(i) + E::kNumber) == 342)
            requested = true;
    EXPECT_TRUE(requested);
}

TEST_F(TableSoundsTest, RowOneEighteenPlacesByItsOwnRule) {
    set_args(187, 500, 0);
    start(118);
    uint32_t s = entry(118);
    EXPECT_EQ(f(s + E::kPan + E::kTarget), 100.0f);
    EXPECT_EQ(f(s + E::kVolume + E::kTarget), 0.5f);
    // An x of -30 gives the same pan as its magnitude, 30, and the earlier x of 187 ends at 100.
    set_args(-30, 0, 0);
    start(118);
    EXPECT_EQ(f(entry(118) + E::kPan + E::kTarget), 30.0f);
    EXPECT_EQ(f(entry(118) + E::kVolume + E::kTarget), static_cast<float>(1.0 / 1.5));
}

TEST_F(TableSoundsTest, UpdateChangesPlayingSoundsUnlessPaused) {
    set_args(64, 64, 64);
    start(74);  // volume p14 / 128, placed
    uint32_t s = entry(74);
    EXPECT_EQ(f(s + E::kVolume + E::kTarget), 0.5f);
    // The new arguments are in place before the pause flag is set, so an update that ignored the
    // flag would have something to change.
    set_args(-40, 64, 128);
    mem().write<uint8_t>(T::kPaused, 1);
    update(74);
    EXPECT_EQ(f(s + E::kVolume + E::kTarget), 0.5f);
    mem().write<uint8_t>(T::kPaused, 0);
    update(74);
    // Here the pan tells whether the update ran. The volume cannot: 64 / 128 gave 0.5 before, and
    // 128 / 128 halved gives 0.5 now.
    EXPECT_EQ(f(s + E::kPan + E::kTarget), 0.0f);
    EXPECT_EQ(f(s + E::kVolume + E::kTarget), 0.5f);  // 1.0 halved by the distance
    update(75);  // empty entry
    // Starts and updates set targets in the slot; neither makes a command record.
    EXPECT_EQ(make_record().call_count(), 0u);
}

TEST_F(TableSoundsTest, HeightPitchAndFrequencyRules) {
    set_args(64, 144, 0);
    start(6);
    // Compared with a small tolerance, since 0.9 has no exact binary form.
    EXPECT_FLOAT_EQ(f(entry(6) + E::kFreq + E::kTarget), 0.9f);
    set_args(64, 64, 128);
    start(7);
    EXPECT_FLOAT_EQ(f(entry(7) + E::kFreq + E::kTarget), 1.25f);
    mem().write<uint8_t>(glob::kSilencer, 1);
    start(38);
    EXPECT_EQ(f(entry(38) + E::kFreq + E::kTarget), 0.0f);
}

TEST_F(TableSoundsTest, PendingValueOfRowOneSeventeen) {
    // after is what the pending word must hold once row 117 has run: the larger of pending and x,
    // except that an x of 384 is not accepted and leaves -256 in place.
    struct Case {
        int16_t pending, x, after;
    } cases[] = {{static_cast<int16_t>(0xFF00), 383, 383}, {static_cast<int16_t>(0xFF00), 384, -256},
                 {10, 40, 40},  {10, 5, 10}, {64, 64, 64}, {70, 64, 70}};
    for (const auto& c : cases) {
        mem().write<int16_t>(T::kPending118, c.pending);
        set_args(c.x, 0, 0);
        start(117);
        EXPECT_EQ(mem().read<int16_t>(T::kPending118), c.after) << c.pending << "/" << c.x;
    }
    EXPECT_EQ(entry(117), 0u);
}

}  // namespace
}  // namespace s2_test
