/*
 * Calls the table sound start and update for single rows and checks what they leave in the effect
 * slots. A test fills the argument record at kArgs with set_args, calls start or update, then
 * follows the slot address in the table entry to the slot's number and its pan, volume and
 * frequency targets. The playing query is answered from the table words themselves, while the
 * entry stop and the sound event just record their calls. Rows 50 and 55 are tested through a run
 * of levels, so the order of the steps matters there.
 */
#include <gtest/gtest.h>

#include "sound_engine_fixture.h"

namespace game_sound_test {
namespace {

constexpr uint32_t kArgs = 0x80260000;

class TableSoundsTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        put(game::EffectEngine::channel_count, 16);
        // The table's query, the entry stop and the sound event stand in for
        // the entry points', which the row rules are checked against.
        playing_ = &replace<held_sound_in_use>("table playing");
        // Row and column arrive in r4 and r5. An entry counts as playing as soon as its table word
        // is non-zero, so the word has to be cleared by hand to make a row look silent.
        playing_->does([](uint8_t* rdram, zadove_context* ctx) {
            const auto row = static_cast<uint32_t>(ctx->r4), column = static_cast<uint32_t>(ctx->r5);
            game::ret(ctx, game::SfxTable::entry(row, column).get(rdram) != 0 ? 1 : 0);
        });
        stop_entry_ = &replace<held_sound_stop>("stop entry");
        event_ = &replace<sound_event_raise>("sound event");
        set_args(64, 64, 0);
    }
    void set_args(int16_t x, int16_t y, int32_t p14) {
        put(kArgs, game::SoundPanPair::x, x);
        put(kArgs, game::SoundPanPair::y, y);
        put(kArgs, game::SoundArgs::param, p14);
    }
    void start(int row, int column = 0) { caller.call(table_sound_start, row, column, kArgs); }
    void update(int row, int column = 0) { caller.call(table_sound_update, row, column, kArgs); }
    uint32_t entry(uint32_t row, uint32_t column = 0) { return get(game::SfxTable::entry(row, column)); }
    void set_entry(uint32_t row, uint32_t column, uint32_t slot) { put(game::SfxTable::entry(row, column), slot); }

    FakeFunction *playing_ = nullptr, *stop_entry_ = nullptr, *event_ = nullptr;
};

TEST_F(TableSoundsTest, StartStopsTheEntrysEffectFirst) {
    start(1);
    uint32_t first = entry(1);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(get(first, E::kind), E::kHeld);
    EXPECT_EQ(get(first, E::number), 58);
    EXPECT_EQ(get(first, E::group), 4);
    // The old slot must be freed before a new one is looked for; otherwise the search would return
    // a different slot and the drop count would stay at 0.
    start(1);
    uint32_t second = entry(1);
    EXPECT_EQ(second, first);  // the stopped slot is the first free one again
    EXPECT_EQ(drop().call_count(), 1u);
    // A row without an effect stops the old one and keeps the entry.
    start(2, 3);
    uint32_t held = entry(2, 3);
    // Points the entry of row 0 at the slot that row 2 has just started, so that row 0 has
    // something to stop.
    set_entry(0, 3, held);
    start(0, 3);
    EXPECT_EQ(get(held, E::state), E::kFree);
    EXPECT_EQ(entry(0, 3), held);
    // Out-of-range requests change nothing.
    caller.call(table_sound_start, 119, 0, kArgs);
    caller.call(table_sound_start, 1, 10, kArgs);
    caller.call(table_sound_update, -1, 0, kArgs);
}

TEST_F(TableSoundsTest, LevelActionOfRowFifty) {
    // stops is the running total, not the count of one step. Level 0 stops once, 70 starts row 28,
    // 80 does neither because the level before it was already high, 30 stops again and 90 starts
    // again.
    struct Step {
        int level;
        size_t stops;
        bool started;
    } steps[] = {{0, 1, false}, {70, 1, true}, {80, 1, false}, {30, 2, false}, {90, 2, true}};
    for (const auto& s : steps) {
        // Emptied before the step, so a non-zero word afterwards proves that this step started row
        // 28. The fake stop would not clear it.
        set_entry(28, 0, 0);
        set_args(64, 64, s.level);
        start(50);
        EXPECT_EQ(stop_entry_->call_count(), s.stops) << s.level;
        EXPECT_EQ(entry(28) != 0, s.started) << s.level;
        EXPECT_EQ(get(entry(50), E::number), 592);
    }
    // Start and update remember their levels apart: the last start leaves 90, and the level of
    // update is still 0 because no update ran.
    EXPECT_EQ(get(game::SoundLayer::level50_start), 90);
    EXPECT_EQ(get(game::SoundLayer::level50_update), 0);
}

TEST_F(TableSoundsTest, LevelsCountByTheirMagnitude) {
    for (auto [x, magnitude] : std::vector<std::pair<float, float>>{
             {-70.0f, 70.0f}, {70.0f, 70.0f}, {-0.5f, 0.5f}, {0.0f, 0.0f}, {-1.0e30f, 1.0e30f}}) {
        EXPECT_EQ(caller.call_f(sound_float_abs, x), magnitude) << x;
    }
    // Row 50: a level of -70 is as loud as 70 and starts row 28; -30 stops it.
    set_args(64, 64, -70);
    start(50);
    EXPECT_NE(entry(28), 0u);
    // No stop so far shows that -70 was not taken for a low level.
    EXPECT_EQ(stop_entry_->call_count(), 0u);
    set_args(64, 64, -30);
    start(50);
    EXPECT_EQ(stop_entry_->call_count(), 1u);
}

TEST_F(TableSoundsTest, LevelActionOfRowFiftyFive) {
    set_args(64, 64, 59);
    start(55);
    ASSERT_EQ(event_->call_count(), 1u);
    EXPECT_EQ(event_->last_call().arg(0), 24u);
    set_args(64, 64, 119);
    start(55);
    set_args(64, 64, 0);
    start(55);
    // The levels 119 and 0 add one event between them, for a total of two.
    EXPECT_EQ(event_->call_count(), 2u);
    set_args(64, 64, 120);
    start(55);
    bool requested = false;
    // The test gets no handle for this sound, so it searches the whole slot array. The state check
    // keeps a freed slot with leftover fields from counting.
    for (uint32_t i = 0; i < game::EffectEngine::slots.count; i++)
        if (get(game::EffectEngine::slots.at(i), E::kind) == E::kOneShot &&
            get(game::EffectEngine::slots.at(i), E::state) != E::kFree &&
            get(game::EffectEngine::slots.at(i), E::number) == 342)
            requested = true;
    EXPECT_TRUE(requested);
}

TEST_F(TableSoundsTest, RowOneEighteenPlacesByItsOwnRule) {
    set_args(187, 500, 0);
    start(118);
    uint32_t s = entry(118);
    EXPECT_EQ(target(s, E::pan), 100.0f);
    EXPECT_EQ(target(s, E::volume), 0.5f);
    set_args(-30, 0, 0);
    start(118);
    EXPECT_EQ(target(entry(118), E::pan), 30.0f);
    // Narrowed to float because the comparison is exact, and the double nearest to two thirds
    // differs from the float.
    EXPECT_EQ(target(entry(118), E::volume), static_cast<float>(1.0 / 1.5));
}

TEST_F(TableSoundsTest, UpdateChangesPlayingSoundsUnlessPaused) {
    set_args(64, 64, 64);
    start(74);  // volume p14 / 128, placed
    uint32_t s = entry(74);
    EXPECT_EQ(target(s, E::volume), 0.5f);
    set_args(-40, 64, 128);
    put(game::SoundLayer::paused, 1);
    update(74);
    EXPECT_EQ(target(s, E::volume), 0.5f);
    put(game::SoundLayer::paused, 0);
    update(74);
    // The volume is 0.5 before and after this update, so the pan is what proves that the update
    // took effect.
    EXPECT_EQ(target(s, E::pan), 0.0f);
    EXPECT_EQ(target(s, E::volume), 0.5f);  // 1.0 halved by the distance
    update(75);                             // empty entry
    EXPECT_EQ(make_record().call_count(), 0u);
}

TEST_F(TableSoundsTest, HeightPitchAndFrequencyRules) {
    set_args(64, 144, 0);
    start(6);
    EXPECT_FLOAT_EQ(target(entry(6), E::frequency), 0.9f);
    set_args(64, 64, 128);
    start(7);
    EXPECT_FLOAT_EQ(target(entry(7), E::frequency), 1.25f);
    // With this flag set, row 38 must get a frequency target of 0.
    put(game::SoundLayer::loops_suppressed, 1);
    start(38);
    EXPECT_EQ(target(entry(38), E::frequency), 0.0f);
}

TEST_F(TableSoundsTest, PendingValueOfRowOneSeventeen) {
    // The cases fit one rule: x replaces the pending value when it is larger, but an x of 384 is
    // refused. 0xFF00 is -256 as a signed 16-bit number, so 383 replaces it and 384 leaves it.
    struct Case {
        int16_t pending, x, after;
    } cases[] = {{static_cast<int16_t>(0xFF00), 383, 383},
                 {static_cast<int16_t>(0xFF00), 384, -256},
                 {10, 40, 40},
                 {10, 5, 10},
                 {64, 64, 64},
                 {70, 64, 70}};
    for (const auto& c : cases) {
        put(game::SoundLayer::row118_pending, c.pending);
        set_args(c.x, 0, 0);
        start(117);
        EXPECT_EQ(get(game::SoundLayer::row118_pending), c.after) << c.pending << "/" << c.x;
    }
    // Row 117 just hands over a value, so its own table entry stays empty.
    EXPECT_EQ(entry(117), 0u);
}

}  // namespace
}  // namespace game_sound_test
