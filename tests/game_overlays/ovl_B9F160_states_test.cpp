// The swarm's orders and step switches at the link address and elsewhere:
// the sub-state each order goes to, the way it faces the player, the
// velocity it starts with, and the switches of step and sub-state.
#include <functional>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/swarm.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

constexpr uint32_t kRom = 0xB9F160;
constexpr uint32_t kSwarm = 0x80300000, kPlayer = 0x80300400, kWork = 0x80301000;
constexpr uint32_t kMotions = 0x80304000, kEntries = 0x80304400;
constexpr uint32_t kRoutines = 0x807E0000;  // state routine of sub-state n: kRoutines + 4n
constexpr uint32_t kSubStates = 13, kSteps = 4;

class SwarmStatesTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwarmStatesTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Every sub-state has the one motion list (descriptor n marks its
        // target x with n) and the one entry list, whose entry has no start.
        for (uint32_t sub = 0; sub < kSubStates; sub++) {
            mem().write<uint32_t>(base + Data::kSwarmRoutines + Data::kSwarmRoutineRow * Data::kMode + 4 * sub,
                                  kRoutines + 4 * sub);
            mem().write<uint32_t>(base + Data::kSwarmMotions + 4 * sub, kMotions);
            mem().write<uint32_t>(base + Data::kSwarmEntries + 4 * sub, kEntries);
        }
        for (uint32_t i = 0; i < 11 * kSteps; i++) mem().write<uint32_t>(kMotions + 4 * i, 0);
        for (uint32_t n = 0; n < kSteps; n++) mem().write<float>(kMotions + 44 * n + 8, 100.0f + n);
        for (uint32_t i = 0; i < 20; i += 4) mem().write<uint32_t>(kEntries + i, 0);
        make<GameObject>(kSwarm)
            .set(GameObject::mode, Data::kMode)
            .set(GameObject::work, kWork)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
        make<GameObject>(kPlayer).set(GameObject::local_pos, {40.0f, 50.0f, 0.0f});
        player = &replace<func_8004700C>("player");
        player->returns(kPlayer);
        // The data's start velocities: a pair an order.
        const uint32_t pairs[] = {Data::kLeaveVelocity, Data::kGoVelocity, Data::kDiveVelocity, Data::kCircleVelocity};
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + pairs[i], 1.0f + i);
            mem().write<float>(base + pairs[i] + 4, -0.25f * (i + 1));
        }
    }
    uint32_t base = 0;
    FakeFunction* player;

    void state(uint8_t sub, int32_t step) {
        put(kSwarm, GameObject::sub_state, sub);
        put(kSwarm, GameObject::motion_index, step);
    }
    void expect_state(uint8_t sub, int32_t step, const std::string& what) {
        EXPECT_EQ(get(kSwarm, GameObject::sub_state), sub) << what;
        EXPECT_EQ(get(kSwarm, GameObject::motion_index), step) << what;
        EXPECT_EQ(get(kSwarm, GameObject::mode), Data::kMode) << what;
        EXPECT_EQ(get(kSwarm, GameObject::state_routine), kRoutines + 4u * sub) << what;
        EXPECT_EQ(get(kSwarm, GameObject::target_velocity[0]), 100.0f + static_cast<float>(step)) << what;
    }
};

TEST_P(SwarmStatesTest, OrdersGoToTheirSubStateFacingThePlayerWithTheirVelocity) {
    enum Facing { kToward, kAway };
    // order, sub-state, facing, pair number (-1: velocity left as it was)
    const std::tuple<const char*, void (*)(uint8_t*, zadove_context*), uint8_t, Facing, int> orders[] = {
        {"leave", func_8043F46C, Data::kSwarmSubLeaving, kToward, 0},
        {"go", func_8043F504, Data::kSwarmSubGoing, kToward, 1},
        {"circle", func_8043F6F4, Data::kSwarmSubCircling, kToward, 3},
        {"flee", func_8043F780, Data::kSwarmSubFleeing, kAway, 3},
        {"gather", func_8043F814, Data::kSwarmSubGathering, kToward, -1},
        {"hover", func_8043F86C, Data::kSwarmSubHovering, kToward, -1}};
    // player (0 none) and its x -> the step facing him
    const std::tuple<uint32_t, float, int32_t> players[] = {{kPlayer, 40.0f, 0}, {kPlayer, 100.0f, 1},
                                                            {kPlayer, 180.0f, 1}, {0, 0.0f, 1}};
    for (const auto& [name, order, sub, facing, pair] : orders) {
        for (const auto& [who, x, toward] : players) {
            const std::string what = std::string(name) + " " + std::to_string(x) + (who == 0 ? " none" : "");
            player->returns(who);
            put(kPlayer, GameObject::local_pos[0], x);
            state(Data::kSwarmSubAlone, 3);
            record<GameObject>(kSwarm).set(GameObject::velocity, {9.0f, 9.0f, 0.0f});
            caller.call(order, kSwarm);
            const int32_t step = facing == kToward ? toward : 1 - toward;
            expect_state(sub, step, what);
            const float vx = pair < 0 ? 9.0f : (step == 0 ? -1.0f : 1.0f) * (1.0f + pair);
            const float vy = pair < 0 ? 9.0f : -0.25f * (pair + 1);
            EXPECT_EQ(get(kSwarm, GameObject::velocity[0]), vx) << what;
            EXPECT_EQ(get(kSwarm, GameObject::velocity[1]), vy) << what;
        }
    }
}

TEST_P(SwarmStatesTest, GoingHandsTheSwarmToTheDefaultMotion) {
    put(kSwarm, GameObject::motion_routine, 0u);
    caller.call(func_8043F504, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::motion_routine), game::address_of<func_800483B8>());
    caller.call(func_8043F46C, kSwarm);  // the other orders leave the motion alone
    EXPECT_EQ(get(kSwarm, GameObject::motion_routine), game::address_of<func_800483B8>());
}

TEST_P(SwarmStatesTest, DiveClosesOnThePlayersHeightAtMostThreeAFrame) {
    // player's height above the swarm (0 player: none) -> climb added to the
    // pair's y
    const std::tuple<uint32_t, float, float> cases[] = {
        {kPlayer, 0.0f, 0.0f},   {kPlayer, 60.0f, 2.0f},  {kPlayer, -45.0f, -1.5f},
        {kPlayer, 90.0f, 3.0f},  {kPlayer, 300.0f, 3.0f}, {kPlayer, -300.0f, -3.0f}, {0, 300.0f, 0.0f}};
    for (const auto& [who, dy, climb] : cases) {
        player->returns(who);
        put(kPlayer, GameObject::local_pos[1], 50.0f + dy);
        caller.call(func_8043F5E4, kSwarm);
        EXPECT_EQ(get(kSwarm, GameObject::sub_state), Data::kSwarmSubDiving);
        EXPECT_FLOAT_EQ(get(kSwarm, GameObject::velocity[1]), -0.75f + climb) << dy << " " << who;
        EXPECT_EQ(get(kSwarm, GameObject::velocity[0]), who == 0 ? 3.0f : -3.0f) << dy;
    }
}

TEST_P(SwarmStatesTest, StepSwitchesKeepTheModeAndMoveStepOrSubState) {
    // switch, from (sub-state, step), player x -> (sub-state, step)
    const std::tuple<const char*, void (*)(uint8_t*, zadove_context*), uint8_t, int32_t, float, uint8_t, int32_t>
        cases[] = {{"next step", func_8043F6CC, 4, 0, 40.0f, 4, 1},
                   {"next step", func_8043F6CC, 9, 2, 40.0f, 9, 3},
                   {"next sub-state", func_8043F8C4, 4, 1, 40.0f, 5, 1},
                   {"next sub-state", func_8043F8C4, 0, 0, 40.0f, 1, 0},
                   {"turn", func_8043F914, 6, 0, 40.0f, 6, 1},
                   {"turn", func_8043F914, 6, 1, 40.0f, 6, 0},
                   {"face left", func_8043F93C, 3, 1, 40.0f, 3, 0},
                   {"face right", func_8043F93C, 3, 0, 160.0f, 3, 1}};
    for (const auto& [name, action, sub, step, x, to_sub, to_step] : cases) {
        put(kPlayer, GameObject::local_pos[0], x);
        state(sub, step);
        caller.call(action, kSwarm);
        expect_state(to_sub, to_step, name);
    }
}

TEST_P(SwarmStatesTest, FacingThePlayerAlreadyLeavesTheStepRunning) {
    state(3, 0);
    put(kSwarm, GameObject::target_velocity[0], -7.0f);  // not copied again
    caller.call(func_8043F93C, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::target_velocity[0]), -7.0f);
    EXPECT_EQ(get(kSwarm, GameObject::motion_index), 0);
}

TEST_P(SwarmStatesTest, SwarmMovesOnToItsNextSubStateUnlessHeldOff) {
    state(2, 1);
    put(kWork, Work::hold_off, 1);
    caller.call(func_8043F9A0, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::sub_state), 2);
    put(kWork, Work::hold_off, 0);
    caller.call(func_8043F9A0, kSwarm);
    expect_state(3, 1, "not held off");
}

TEST_P(SwarmStatesTest, RightScreenEdgeTurnsTheSwarmToThePlayer) {
    FakeFunction& edge = replace<func_80047534>("right edge");
    // edge reached, player x -> r2, step after (from step 1)
    const std::tuple<int, float, uint32_t, int32_t> cases[] = {
        {0, 40.0f, 0u, 1}, {1, 40.0f, 1u, 0}, {1, 160.0f, 1u, 1}};
    for (const auto& [reached, x, r2, step] : cases) {
        edge.returns(reached);
        put(kPlayer, GameObject::local_pos[0], x);
        state(3, 1);
        EXPECT_EQ(call_u32(func_8043FA00, kSwarm), r2) << reached << " " << x;
        EXPECT_EQ(get(kSwarm, GameObject::motion_index), step) << reached << " " << x;
    }
    EXPECT_EQ(edge.last_call().arg(0), kSwarm);
    EXPECT_EQ(edge.last_call().arg(1), GameObject::velocity.at(kSwarm));
    EXPECT_EQ(edge.last_call().arg(2), Data::kScreenRight);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmStatesTest, ::testing::Values(0x8043EF00u, 0x80600000u));

}  // namespace
