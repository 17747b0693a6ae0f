// The swarm's orders and step switches at the link address and elsewhere:
// the sub-state each order goes to, the way it faces the player, the
// velocity it starts with, and the switches of step and sub-state.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
// The sub-states run from 0 to 12 and each shares one list of four 44-byte motion descriptors.
// That list fills 176 bytes from kMotions, well short of kEntries 0x400 further on, so a larger
// kSteps has room to grow before the two overlap.
constexpr uint32_t kSubStates = 13, kSteps = 4;

// The parameter is the address the overlay is loaded at. The constructor lays its own tables and
// velocities over the loaded image, so the numbers the tests expect come from here and not from
// the overlay's data.
class SwarmStatesTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwarmStatesTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Every sub-state has the one motion list (descriptor n marks its
        // target x with n) and the one entry list, whose entry has no start.
        for (uint32_t sub = 0; sub < kSubStates; sub++) {
            // The routine table is indexed by mode first and sub-state second, and just the kMode
            // row is filled here. Sub-state 5 gets 0x807E0014, so the routine address alone tells
            // which sub-state was entered.
            mem().write<uint32_t>(base + Data::kSwarmRoutines + Data::kSwarmRoutineRow * Data::kMode + 4 * sub,
                                  kRoutines + 4 * sub);
            mem().write<uint32_t>(base + Data::kSwarmMotions + 4 * sub, kMotions);
            mem().write<uint32_t>(base + Data::kSwarmEntries + 4 * sub, kEntries);
        }
        // Eleven words make one descriptor. The whole list is cleared before the next line marks
        // it; in the other order the marks would be wiped. Afterwards descriptor 2, for one, holds
        // 102.0 at kMotions + 96 and zeros elsewhere.
        for (uint32_t i = 0; i < 11 * kSteps; i++) mem().write<uint32_t>(kMotions + 4 * i, 0);
        for (uint32_t n = 0; n < kSteps; n++) mem().write<float>(kMotions + 44 * n + 8, 100.0f + n);
        for (uint32_t i = 0; i < 20; i += 4) mem().write<uint32_t>(kEntries + i, 0);
        make<GameObject>(kSwarm)
            .set(GameObject::mode, Data::kMode)
            .set(GameObject::work, kWork)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
        // The player stands 60 to the left of the swarm at the same height, so unless a test moves
        // him, facing him means step 0 and a dive has no height to make up.
        make<GameObject>(kPlayer).set(GameObject::local_pos, {40.0f, 50.0f, 0.0f});
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        // The data's start velocities: a pair an order.
        const uint32_t pairs[] = {Data::kLeaveVelocity, Data::kGoVelocity, Data::kDiveVelocity, Data::kCircleVelocity};
        // Each pair has values of its own, so a velocity shows which pair an order read: entry 0
        // gives 1.0 and -0.25, entry 2 (dive) gives 3.0 and -0.75, entry 3 (circle) gives 4.0 and
        // -1.0.
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + pairs[i], 1.0f + i);
            mem().write<float>(base + pairs[i] + 4, -0.25f * (i + 1));
        }
    }
    uint32_t base = 0;
    FakeFunction* player;

    // Writes the two fields directly, without the overlay's state setter. The state routine and
    // target velocity keep whatever an earlier call left, so a following expect_state also shows
    // that the setter ran and refreshed them.
    void state(uint8_t sub, int32_t step) {
        put(kSwarm, GameObject::sub_state, sub);
        put(kSwarm, GameObject::motion_index, step);
    }
    // Checks the fields a state change must leave in agreement. For sub-state 5 and step 1 the
    // routine has to be 0x807E0014 and the target x 101.0, the mark of descriptor 1, while the
    // mode stays as it was.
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
        {"leave", swarm_order_leave, Data::kSwarmSubLeaving, kToward, 0},
        {"go", swarm_order_go, Data::kSwarmSubGoing, kToward, 1},
        {"circle", swarm_order_circle, Data::kSwarmSubCircling, kToward, 3},
        {"flee", swarm_order_flee, Data::kSwarmSubFleeing, kAway, 3},
        {"gather", swarm_order_gather, Data::kSwarmSubGathering, kToward, -1},
        {"hover", swarm_order_hover, Data::kSwarmSubHovering, kToward, -1}};
    // player (0 none) and its x -> the step facing him
    const std::tuple<uint32_t, float, int32_t> players[] = {
        {kPlayer, 40.0f, 0}, {kPlayer, 100.0f, 1}, {kPlayer, 180.0f, 1}, {0, 0.0f, 1}};
    for (const auto& [name, order, sub, facing, pair] : orders) {
        for (const auto& [who, x, toward] : players) {
            const std::string what = std::string(name) + " " + std::to_string(x) + (who == 0 ? " none" : "");
            // With no player the x written below is 0.0, left of the swarm, yet step 1 is
            // expected. An order therefore has to go by the zero answer and may not read a
            // position for an absent player.
            player->returns(who);
            put(kPlayer, GameObject::local_pos[0], x);
            // Step 3 is the outcome of no case here, since each order ends on step 0 or 1, so an
            // order that failed to set the step would show up.
            state(Data::kSwarmSubAlone, 3);
            // No pair holds 9.0, so it marks a velocity that was left alone, as gather and hover
            // must leave it.
            record<GameObject>(kSwarm).set(GameObject::velocity, {9.0f, 9.0f, 0.0f});
            caller.call(order, kSwarm);
            // Fleeing takes the opposite step. With the player at x 40 the step towards him is 0,
            // so flee ends on step 1, moving right with a velocity of 4.0 and -1.0 from the circle
            // pair.
            const int32_t step = facing == kToward ? toward : 1 - toward;
            expect_state(sub, step, what);
            // The stored x is a speed to the right and step 0 negates it, while y is taken as
            // stored. Leave with the player at x 40 gives -1.0 and -0.25; at x 180 it gives 1.0
            // and -0.25.
            const float vx = pair < 0 ? 9.0f : (step == 0 ? -1.0f : 1.0f) * (1.0f + pair);
            const float vy = pair < 0 ? 9.0f : -0.25f * (pair + 1);
            EXPECT_EQ(get(kSwarm, GameObject::velocity[0]), vx) << what;
            EXPECT_EQ(get(kSwarm, GameObject::velocity[1]), vy) << what;
        }
    }
}

TEST_P(SwarmStatesTest, GoingHandsTheSwarmToTheDefaultMotion) {
    // Cleared first, so the routine found after the order can only have come from the order
    // itself.
    put(kSwarm, GameObject::motion_routine, 0u);
    caller.call(swarm_order_go, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::motion_routine), game::address_of<object_motion_default>());
    caller.call(swarm_order_leave, kSwarm);  // the other orders leave the motion alone
    EXPECT_EQ(get(kSwarm, GameObject::motion_routine), game::address_of<object_motion_default>());
}

TEST_P(SwarmStatesTest, DiveClosesOnThePlayersHeightAtMostThreeAFrame) {
    // player's height above the swarm (0 player: none) -> climb added to the
    // pair's y
    const std::tuple<uint32_t, float, float> cases[] = {
        {kPlayer, 0.0f, 0.0f},   {kPlayer, 60.0f, 2.0f},    {kPlayer, -45.0f, -1.5f}, {kPlayer, 90.0f, 3.0f},
        {kPlayer, 300.0f, 3.0f}, {kPlayer, -300.0f, -3.0f}, {0, 300.0f, 0.0f}};
    // The climb is a thirtieth of the height difference, held between -3 and 3. A player 60 above
    // gives 2.0 and, with the pair's -0.75, a final y of 1.25; one 300 above would give 10 and is
    // cut to 3, ending at 2.25.
    for (const auto& [who, dy, climb] : cases) {
        player->returns(who);
        put(kPlayer, GameObject::local_pos[1], 50.0f + dy);
        caller.call(swarm_order_dive, kSwarm);
        EXPECT_EQ(get(kSwarm, GameObject::sub_state), Data::kSwarmSubDiving);
        EXPECT_FLOAT_EQ(get(kSwarm, GameObject::velocity[1]), -0.75f + climb) << dy << " " << who;
        // The player's x stays at 40, so with him present the dive goes left at -3.0. Without him
        // the facing falls back to step 1 and the same speed goes right.
        EXPECT_EQ(get(kSwarm, GameObject::velocity[0]), who == 0 ? 3.0f : -3.0f) << dy;
    }
}

TEST_P(SwarmStatesTest, StepSwitchesKeepTheModeAndMoveStepOrSubState) {
    // switch, from (sub-state, step), player x -> (sub-state, step)
    const std::tuple<const char*, void (*)(uint8_t*, zadove_context*), uint8_t, int32_t, float, uint8_t, int32_t>
        cases[] = {{"next step", swarm_order_next_step, 4, 0, 40.0f, 4, 1},
                   {"next step", swarm_order_next_step, 9, 2, 40.0f, 9, 3},
                   {"next sub-state", swarm_order_next_sub_state, 4, 1, 40.0f, 5, 1},
                   {"next sub-state", swarm_order_next_sub_state, 0, 0, 40.0f, 1, 0},
                   {"turn", swarm_order_turn_about, 6, 0, 40.0f, 6, 1},
                   {"turn", swarm_order_turn_about, 6, 1, 40.0f, 6, 0},
                   {"face left", swarm_order_face_player, 3, 1, 40.0f, 3, 0},
                   {"face right", swarm_order_face_player, 3, 0, 160.0f, 3, 1}};
    // A step switch must keep the sub-state and a sub-state switch must keep the step: 4 with step
    // 1 becomes 5 with step 1. The player's x decides just the two face cases; the others pass 40
    // because the table needs a value.
    for (const auto& [name, action, sub, step, x, to_sub, to_step] : cases) {
        put(kPlayer, GameObject::local_pos[0], x);
        state(sub, step);
        caller.call(action, kSwarm);
        expect_state(to_sub, to_step, name);
    }
}

TEST_P(SwarmStatesTest, LastSubStateHasNoNextOne) {
    state(12, 1);
    // This address is in no table of the fixture, so finding it unchanged shows that no state was
    // set at all, not even sub-state 12 over again. The move from 11 to 12 below shows that the
    // limit does not stop one too early.
    put(kSwarm, GameObject::state_routine, 0x80401234u);
    caller.call(swarm_order_next_sub_state, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::sub_state), 12);
    EXPECT_EQ(get(kSwarm, GameObject::state_routine), 0x80401234u);
    state(11, 1);
    caller.call(swarm_order_next_sub_state, kSwarm);
    expect_state(12, 1, "to the last");
}

TEST_P(SwarmStatesTest, FacingThePlayerAlreadyLeavesTheStepRunning) {
    state(3, 0);
    // Setting step 0 again would copy 100.0 from descriptor 0 over this value and restart the
    // step. Keeping -7.0 proves that the switch was skipped, which the unchanged step number alone
    // could not show.
    put(kSwarm, GameObject::target_velocity[0], -7.0f);  // not copied again
    caller.call(swarm_order_face_player, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::target_velocity[0]), -7.0f);
    EXPECT_EQ(get(kSwarm, GameObject::motion_index), 0);
}

TEST_P(SwarmStatesTest, SwarmMovesOnToItsNextSubStateUnlessHeldOff) {
    state(2, 1);
    put(kWork, Work::hold_off, 1);
    caller.call(swarm_order_next_unless_held, kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::sub_state), 2);
    // The state is not set up again: the held-off call must have left sub-state 2 and step 1
    // intact for this second call to reach 3 with the step still 1.
    put(kWork, Work::hold_off, 0);
    caller.call(swarm_order_next_unless_held, kSwarm);
    expect_state(3, 1, "not held off");
}

TEST_P(SwarmStatesTest, RightScreenEdgeTurnsTheSwarmToThePlayer) {
    FakeFunction& edge = replace<object_right_edge_test>("right edge");
    // edge reached, player x -> r2, step after (from step 1)
    const std::tuple<int, float, uint32_t, int32_t> cases[] = {
        {0, 40.0f, 0u, 1}, {1, 40.0f, 1u, 0}, {1, 160.0f, 1u, 1}};
    for (const auto& [reached, x, r2, step] : cases) {
        edge.returns(reached);
        put(kPlayer, GameObject::local_pos[0], x);
        state(3, 1);
        // The result repeats the edge test's answer, not whether the swarm turned. With the player
        // at x 160 the swarm already faces him on step 1, so it returns 1 and the step stays.
        EXPECT_EQ(call_u32(swarm_screen_edge_turn, kSwarm), r2) << reached << " " << x;
        EXPECT_EQ(get(kSwarm, GameObject::motion_index), step) << reached << " " << x;
    }
    EXPECT_EQ(edge.last_call().arg(0), kSwarm);
    // The edge test is handed the address of the swarm's velocity, not its value, as well as the
    // object and the limit.
    EXPECT_EQ(edge.last_call().arg(1), GameObject::velocity.at(kSwarm));
    EXPECT_EQ(edge.last_call().arg(2), Data::kScreenRight);
}

// The state routines with every routine they call stood in for at its
// place in the loaded image: each stand-in logs its name and answers what
// the test sets.
class SwarmStateRoutinesTest : public SwarmStatesTest {
protected:
    SwarmStateRoutinesTest() {
        const std::pair<uint32_t, const char*> stand_ins[] = {
            {0x8043F33C, "first out"}, {0x8043F150, "gate"},        {0x8043FDF0, "let out"},
            {0x8043FEAC, "move"},      {0x8043F360, "point"},       {0x8043EF80, "hum"},
            {0x804406D0, "near"},      {0x80440950, "at point"},    {0x80440E3C, "close"},
            {0x804410DC, "at holder"}, {0x80441330, "gone"},        {0x804413E0, "strayed"},
            {0x8043F46C, "leave"},     {0x8043F504, "go"},          {0x8043F5E4, "dive"},
            {0x8043F6F4, "circle"},    {0x8043F780, "flee"},        {0x8043F814, "gather"},
            {0x8043F86C, "hover"},     {0x8043F6CC, "next step"},   {0x8043F8C4, "next sub-state"},
            {0x8043F914, "turn"},      {0x8043F9A0, "unless held"}, {0x8043FA00, "edge"},
            {0x8043FBA8, "speed"},     {0x8043FB94, "fall"},        {0x8043FBDC, "scatter"},
            {0x804411A0, "control"}};
        for (const auto& [link, name] : stand_ins) {
            const std::string n = name;
            // The listed addresses are for the link address, so each is moved to where the image
            // really lies. The "first out" routine is 0x43C into the image and is replaced at
            // 0x8060043C when the overlay is loaded at 0x80600000.
            fakes[n] = &replace(base + link - 0x8043EF00u, n);
            // The name is captured by value because the action runs long after this pass of the
            // loop. The log and the answers are reached through the fixture instead, so a test can
            // change an answer between runs; a name with no answer returns 0.
            fakes[n]->does([this, n](uint8_t*, zadove_context* ctx) {
                log.push_back(n);
                ctx->r2 = answers.count(n) ? answers[n] : 0;
            });
        }
        // Seventeen volumes from 10.0 to 26.0, one for each state routine. The two tests below use
        // each value once, so a routine that read its neighbour's volume would be noticed.
        for (uint32_t i = 0; i < 17; i++) mem().write<float>(base + Data::kStateVolumes + 4 * i, 10.0f + i);
    }
    std::map<std::string, FakeFunction*> fakes;
    std::map<std::string, gpr> answers;
    std::vector<std::string> log;

    // Starts from an empty log, but the answers persist from one run to the next until a test
    // assigns them again.
    std::vector<std::string> run(void (*routine)(uint8_t*, zadove_context*)) {
        log.clear();
        caller.call(routine, kSwarm);
        return log;
    }
};

using Log = std::vector<std::string>;

TEST_P(SwarmStateRoutinesTest, StatesStepTheEntriesTakeTheirOrderWhenTheTestIsMetAndHum) {
    // routine, its volume, its test, its order, its own steps
    const std::tuple<void (*)(uint8_t*, zadove_context*), float, const char*, const char*, Log> states[] = {
        {swarm_state_carried, 10.0f, "near", "leave", {}},
        {swarm_state_going, 11.0f, "close", "dive", {"speed", "edge"}},
        {swarm_state_diving, 12.0f, "at point", "circle", {}},
        {swarm_state_stray_check, 15.0f, "strayed", "gather", {}},
        {swarm_state_alone, 16.0f, "near", "go", {}},
        {swarm_state_gathering, 17.0f, "at holder", "hover", {}},
        {swarm_state_flee_check, 18.0f, "close", "flee", {}},
        {swarm_state_fleeing, 21.0f, "gone", "hover", {"edge"}},
        {swarm_state_rising, 22.0f, "at point", "turn", {"speed"}},
        {swarm_state_leaving, 23.0f, "near", "dive", {"speed"}},
        {swarm_state_falling, 24.0f, "strayed", "gather", {"fall"}},
        {swarm_state_until_player_gone, 25.0f, "gone", "next sub-state", {}},
        {swarm_state_kept_on_screen, 26.0f, "close", "next step", {"edge"}}};
    // Each state runs four times, with its test met or not and the gate open or shut. Going with
    // both set must log first out, gate, let out, move, point, speed, edge, close, dive, hum. The
    // hum comes last even after an order has changed the sub-state.
    for (const auto& [routine, volume, test, order, own] : states) {
        for (const gpr met : {0, 1}) {
            for (const gpr open : {0, 1}) {
                // Assigning the whole map drops the previous state's answers, so a test left at 1
                // by one state cannot trigger the next.
                answers = {{test, met}, {"gate", open}};
                Log expected = {"first out", "gate"};
                if (open) expected.insert(expected.end(), {"let out", "move"});
                expected.push_back("point");
                expected.insert(expected.end(), own.begin(), own.end());
                expected.push_back(test);
                if (met) expected.push_back(order);
                expected.push_back("hum");
                EXPECT_EQ(run(routine), expected) << test << " " << order << " met " << met << " open " << open;
                const auto& hum = fakes["hum"]->last_call();
                EXPECT_EQ(hum.arg(0), kSwarm);
                // Float arguments travel in general registers here, so the volume is compared by
                // its bit pattern. The same volume is passed twice.
                EXPECT_EQ(hum.arg(1), zadove_float_to_bits(volume)) << order;
                EXPECT_EQ(hum.arg(2), zadove_float_to_bits(volume)) << order;
            }
        }
    }
}

TEST_P(SwarmStateRoutinesTest, StatesOfTheirOwnShape) {
    // The gate has no answer in this test and so returns 0, which is why "let out" and "move" are
    // absent from the common frame.
    const Log frame = {"first out", "gate", "point"};
    auto with = [&](Log middle) {
        Log l = frame;
        l.insert(l.end(), middle.begin(), middle.end());
        l.push_back("hum");
        return l;
    };
    // Hovering scatters its entries before it flees.
    answers = {{"close", 0}};
    EXPECT_EQ(run(swarm_state_hovering), with({"close"}));
    answers = {{"close", 1}};
    EXPECT_EQ(run(swarm_state_hovering), with({"close", "scatter", "flee"}));
    EXPECT_EQ(fakes["hum"]->last_call().arg(1), zadove_float_to_bits(13.0f));
    EXPECT_EQ(run(swarm_state_circling), with({"control"}));
    EXPECT_EQ(fakes["hum"]->last_call().arg(1), zadove_float_to_bits(14.0f));
    EXPECT_EQ(run(swarm_state_resting), with({}));
    EXPECT_EQ(fakes["hum"]->last_call().arg(1), zadove_float_to_bits(19.0f));
    EXPECT_EQ(run(swarm_state_waiting), with({"unless held"}));
    EXPECT_EQ(fakes["hum"]->last_call().arg(1), zadove_float_to_bits(20.0f));
}

TEST_P(SwarmStateRoutinesTest, ControlStepSteersToThePlayerAndCirclesAgainAtHolderOrPoint) {
    record<GameObject>(kSwarm).set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
    // player's offset (x, y), velocity before -> after; no player: unsteered
    const std::tuple<uint32_t, float, float, float, float, float, float> cases[] = {
        {kPlayer, 30.0f, -30.0f, 0.0f, 0.0f, 0.5f, -0.5f},
        {kPlayer, 30.0f, 30.0f, 1.75f, -2.0f, 2.0f, -1.5f},
        {kPlayer, -30.0f, 0.0f, -1.8f, 0.25f, -2.0f, 0.25f},
        {kPlayer, -30.0f, 0.0f, 3.0f, 0.0f, 2.0f, 0.0f},
        {0, 30.0f, 30.0f, 1.0f, -1.0f, 1.0f, -1.0f}};
    for (const auto& [who, dx, dy, vx, vy, to_vx, to_vy] : cases) {
        player->returns(who);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {100.0f + dx, 50.0f + dy, 0.0f});
        record<GameObject>(kSwarm).set(GameObject::velocity, {vx, vy, 0.0f});
        // With no answers both end tests report 0, so this part sees steering alone and the result
        // must be 0.
        answers = {};
        EXPECT_EQ(call_u32(swarm_steer_to_player, kSwarm), 0u);
        // An offset of 30 changes that axis by 0.5 towards the player, and the result is held
        // between -2 and 2: 1.75 becomes 2.25 and is cut to 2.0, and 3.0 is brought down to 2.0 as
        // well. An axis with no offset keeps its speed.
        EXPECT_EQ(get(kSwarm, GameObject::velocity[0]), to_vx) << dx << " " << vx;
        EXPECT_EQ(get(kSwarm, GameObject::velocity[1]), to_vy) << dy << " " << vy;
    }
    // at holder, at point -> circles again
    const std::tuple<gpr, gpr, bool> ends[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& [holder, point, again] : ends) {
        answers = {{"at holder", holder}, {"at point", point}};
        log.clear();
        EXPECT_EQ(call_u32(swarm_steer_to_player, kSwarm), again ? 1u : 0u);
        EXPECT_EQ(std::count(log.begin(), log.end(), "circle"), again ? 1 : 0) << holder << " " << point;
    }
}

// The derived suite needs its own instantiation, because the base suite's parameters do not carry
// over to it. The second address makes an absolute address that was not moved with the image show
// itself.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmStateRoutinesTest, ::testing::Values(0x8043EF00u, 0x80600000u));

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmStatesTest, ::testing::Values(0x8043EF00u, 0x80600000u));

}  // namespace
