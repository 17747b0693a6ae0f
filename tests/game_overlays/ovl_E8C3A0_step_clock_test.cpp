// The shared step clock at its link address and elsewhere: the entry
// publishes and restarts the counter, the init takes step 0's duration,
// the steps last their durations (0 one frame), 27 wraps to 0, and nothing
// counts without a player.
#include <utility>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/step_clock.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::StepClockOverlay;
using Work = game::StepClockWork;

constexpr uint32_t kRom = 0xE8C3A0, kLink = 0x8078CEA0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kPlayer = 0x80300800, kRoutine = 0x807E0000;
// The work block is the object's inline one. The allocation fake returns it unless a test sets
// work_given to 0.
constexpr uint32_t kWork = GameObject::inline_work.at(kObject);

class StepClockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Step 0 lasts 3 frames, step 1 none (one frame), the others one.
        for (uint32_t s = 0; s < 28; s++)
            wr<int32_t>(rdram(), base + Data::kDurations + 4 * s, s == 0 ? 3 : s == 1 ? 0 : 1);
        // Gives each state a distinct address, so the stored routine shows which entry was taken:
        // mode 1 must yield kRoutine + 0x10.
        for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // A leftover count from before the start. Only a counter that is really reset reads 0
        // afterwards.
        wr<int32_t>(rdram(), base + Data::kCounter, 5);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        // As the real one: the block (or 0) as the object's work too.
        alloc = &replace<object_work_alloc>("work memory").does([this](uint8_t* rdram, zadove_context* ctx) {
            // Writes the result into the object even when it is 0, so a failed allocation also
            // leaves the object without a work pointer.
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), work_given);
            ctx->r2 = work_given;
        });
        destroy = &replace<object_destroy>("destroy");
        player = &replace<player_find>("player").returns(kPlayer);
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // Calls the overlay's entry and then the init it returns. The order matters because the
    // counter is published and reset on this path before any state runs.
    void start() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject); }
    int32_t counter() const { return rd<int32_t>(rdram(), base + Data::kCounter); }
    uint32_t work_given = kWork;
    uint32_t base = 0;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *player = nullptr;
};

TEST_P(StepClockTest, TheEntryPublishesTheCounterAtStepZeroAndTheInitTakesStepZerosFrames) {
    start();
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::step_clock), base + Data::kCounter);
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(alloc->last_call().arg(1), Work::kSize);
    EXPECT_EQ(get(kWork, Work::frames_left), 3);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::state_routine), kRoutine + 0x10);
}

TEST_P(StepClockTest, WithoutWorkTheObjectGoesAndSetsNoState) {
    work_given = 0;
    start();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::work), 0u);
    // The init must stop after the failed allocation: had it gone on to set a state, one of the
    // table's addresses would be here instead of 0.
    EXPECT_EQ(object().get(GameObject::state_routine), 0u);
}

TEST_P(StepClockTest, EachStepLastsItsDurationAndTwentySevenWrapsToZero) {
    start();
    // Step 0 takes frames 1 to 3, and step 1, with duration 0, still takes frame 4. From there
    // each frame is a step, so frame 29 shows 27 and frame 30 wraps to 0. Step 0 then lasts its 3
    // frames again, giving 1 at frame 33.
    const std::pair<int, int32_t> expected[] = {{1, 0},   {2, 0},  {3, 1},  {4, 2},  {5, 3}, {28, 26},
                                                {29, 27}, {30, 0}, {32, 0}, {33, 1}, {34, 2}};
    int frame = 0;
    for (const auto& [at, step] : expected) {
        while (frame < at) {
            caller.call(step_clock_state_count, kObject);
            frame++;
        }
        EXPECT_EQ(counter(), step) << "after frame " << at;
    }
}

TEST_P(StepClockTest, WithoutAPlayerNothingCounts) {
    start();
    caller.call(step_clock_state_count, kObject);
    // One of step 0's three frames is used up by now. The five calls without a player must leave
    // the remaining 2 alone, so that exactly two more calls with the player back reach step 1.
    player->returns(0);
    for (int i = 0; i < 5; i++) caller.call(step_clock_state_count, kObject);
    EXPECT_EQ(get(kWork, Work::frames_left), 2);
    EXPECT_EQ(counter(), 0);
    player->returns(kPlayer);
    caller.call(step_clock_state_count, kObject);
    caller.call(step_clock_state_count, kObject);
    EXPECT_EQ(counter(), 1);
}

// The second address shows that the published counter pointer and the tables follow the place
// where the overlay is loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StepClockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
