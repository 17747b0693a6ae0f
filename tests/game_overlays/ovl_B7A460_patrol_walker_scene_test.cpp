// The patrolling walker in a scene on the real object core and frame
// steps, at its link address and elsewhere: it walks off from its home,
// gaining speed, turns just past each end of its patrol, walks back the
// other way, and destroyed, gives its work back.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/patrol_walker.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::StepChain;
using D = game::PatrolWalkerOverlay;
using W = game::PatrolWalkerWork;

constexpr uint32_t kRom = 0xB7A460, kLink = 0x8040E7A0;
constexpr float kHome = 300.0f, kTop = 2.0f, kStep = 0.5f;
constexpr uint32_t kWalk = 1, kTurn = 2;

class PatrolWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PatrolWalkerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // far from its patrol
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Walking: both ways up to 2 in steps of 0.5; turning: still.
        const uint32_t walks = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t m = 0; m < 2; m++) {
            mem().write<float>(walks + MotionDescriptor::kSize * m + 4 * 2, kTop);
            mem().write<float>(walks + MotionDescriptor::kSize * m + 4 * 5, kStep);
        }
        const uint32_t stills = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t sub = 0; sub < D::kSubStates; sub++)
            word(D::kMotionTables + 4 * sub, sub == kWalk ? walks : stills);
        // One pose walking; a turn of two steps, one a frame.
        const uint32_t poses = scene_memory(4);
        const uint32_t walk = chain(1, poses), turn = chain(2, poses);
        for (uint32_t sub = 0; sub < D::kSubStates; sub++) word(D::kEntryTables + 4 * sub, sub == kTurn ? turn : walk);
        word(D::kStateRoutines + D::kStateRow + 4 * kWalk, game::address_of<patrol_walker_state_motion_step>());
        word(D::kStateRoutines + D::kStateRow + 4 * kTurn, game::address_of<patrol_walker_state_contact_step>());
        word(D::kPreStepRoutines, game::address_of<patrol_walker_state_walk_minus>());
        word(D::kPreStepRoutines + 4, game::address_of<patrol_walker_state_walk_plus>());
        word(D::kResultHandlers + D::kResultRow * kTurn, game::address_of<patrol_walker_turn_handler_0>());
        word(D::kResultHandlers + D::kResultRow * kTurn + 4, game::address_of<patrol_walker_turn_handler_1>());
        add_overlay_kind(D::kKind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t chain(uint32_t steps, uint32_t poses) {
        const uint32_t c = scene_memory(game::ObjStateEntry::kSize);
        record<StepChain>(c)
            .set(StepChain::step_count, steps)
            .set(StepChain::ticks_per_step, 1u)
            .set(StepChain::entry_routine, game::function_address<object_steps_start_forward>)
            .set(StepChain::pose_numbers, poses);
        return c;
    }

    uint32_t base = 0;
};

TEST_P(PatrolWalkerScene, WalksToAndFroWithinItsPatrol) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t walker = place(D::kKind, kHome, 144.0f);
    step();
    ASSERT_TRUE(live(walker));
    const uint32_t w = get(walker, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, W::home[0]), kHome);
    EXPECT_EQ(get(walker, GameObject::sub_state), kWalk);

    // Off toward minus x, speeding up to its top.
    step(4);
    EXPECT_EQ(get(walker, GameObject::velocity[0]), -kTop);
    EXPECT_LT(x(walker), kHome);

    float least = kHome, most = kHome;
    int turns_at_minus = 0, turns_at_plus = 0;
    uint32_t last_sub = kWalk;
    for (int frame = 0; frame < 600; frame++) {
        step();
        least = std::min(least, x(walker));
        most = std::max(most, x(walker));
        const uint32_t sub = get(walker, GameObject::sub_state);
        if (sub == kTurn && last_sub != kTurn) (x(walker) < kHome ? turns_at_minus : turns_at_plus)++;
        last_sub = sub;
    }
    EXPECT_GE(turns_at_minus, 2);
    EXPECT_GE(turns_at_plus, 2);
    EXPECT_LT(least, kHome - 100.0f) << "turns only past the end";
    // It keeps the speed it had through the turn and loses it walking on.
    EXPECT_GT(least, kHome - 100.0f - 4 * kTop);
    EXPECT_GT(most, kHome + 100.0f);
    EXPECT_LT(most, kHome + 100.0f + 4 * kTop);
    EXPECT_TRUE(sounds().empty());

    caller.call(object_destroy, walker);
    step(3);
    EXPECT_FALSE(live(walker));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PatrolWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
