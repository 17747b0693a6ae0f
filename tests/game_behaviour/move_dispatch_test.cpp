// The stick move dispatch: which move of the move table or of a group runs
// for a stick, a side, a facing and a speed, and the interrupt checks.
#include "move_fixture.h"

namespace behaviour_test {
namespace {

// Puts a stick, side, facing and speed into memory, calls a move dispatcher or interrupt check,
// and compares what it left behind. Moves started from the move table show up in `runs`, while
// moves handed to the group runner show up in `group_moves()`, so the two logs together tell which
// path was taken. The choosers behind both are fakes with fixed answers, so an expected index such
// as 3 or 15 also tells which chooser was asked. Both logs grow during a test, so `runs` is
// cleared wherever the moves of one call matter.
class MoveDispatchTest : public MoveFixture {};

TEST_F(MoveDispatchTest, DispatcherOfTheSharedStates) {
    struct Case {
        const char* what;
        int16_t x;
        uint8_t side;
        int32_t turn;
        float v;
        int32_t motion_side;
        MoveRun want;
        uint32_t run_up;
        uint8_t side_after;
    } cases[] = {
        {"toward the facing", 30, 1, 0, 0.0f, 1, {3, 103, 1}, 20, 1},
        {"against it, turning in place", -30, 0, 1, 0.0f, 1, {13, 113, 1}, 0, 0},
        {"against it, standing move", -30, 0, 0, 0.0f, 1, {15, 115, 0}, 0, 0},
        {"at rest inside the band", 0, 0, 1, 2.0f, 0, {0, 100, 1}, 0, 0},
        {"coasting the facing's way", 0, 0, 1, 3.0f, 1, {12, 112, 0}, 0, 0},
        {"coasting away, turning", 0, 1, 1, -3.0f, 0, {12, 112, 1}, 0, 0},
        {"coasting away", 0, 0, 0, -3.0f, 0, {15, 115, 0}, 0, 0},
    };
    // The velocity step starts at 9.0 so that a dispatcher that leaves it alone can be told from
    // one that writes the coast step of 0.75. A speed of exactly 2.0 still counts as rest: that
    // row runs move 0 and keeps 9.0, while 3.0 runs move 12 and gets 0.75.
    for (const Case& c : cases) {
        runs.clear();
        facing(1);
        stick(c.x);
        side(c.side);
        speed(c.v);
        put(kObj, GameObject::motion_index, c.motion_side);
        put(kObj, GameObject::velocity_step[0], 9.0f);
        work(ObjWork::turn_in_place, c.turn);
        work(ObjWork::run_up, 0u);
        caller.call(move_dispatch, kObj);
        EXPECT_EQ(runs, std::vector<MoveRun>{c.want}) << c.what;
        EXPECT_EQ(get(kBehaviourWork, ObjWork::run_up), c.run_up) << c.what;
        // The side left in the stick record may differ from the one the move ran with: the row
        // coasting at -3.0 with a turn starts with side 1, runs move 12 with side 1 and leaves 0.
        EXPECT_EQ(side(), c.side_after) << c.what;
        const bool coasting = c.x == 0 && std::fabs(c.v) > 2.0f;
        EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), coasting ? 0.75f : 9.0f) << c.what;
    }
}

TEST_F(MoveDispatchTest, LightTouchCountsFromItsSecondFrame) {
    put(kPrevStick, StickInput::side, 0);
    side(1);
    stick(9);
    // A deflection of 9 is held back on its first frame, which gives 0 and takes the side back
    // from the previous stick; the same 9 on the next call counts in full and keeps side 1.
    EXPECT_EQ(call_u32(stick_counted_magnitude, kObj), 0u);
    EXPECT_EQ(side(), 0) << "the side of the frame before";
    side(1);
    EXPECT_EQ(call_u32(stick_counted_magnitude, kObj), 9u);
    EXPECT_EQ(side(), 1);
    // A deflection of 10 counts at once, without regard to its sign, and leaves the counter of
    // small inputs at 0.
    stick(-10);
    EXPECT_EQ(call_u32(stick_counted_magnitude, kObj), 10u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::small_input_count), 0u);
    stick(0);
    EXPECT_EQ(call_u32(stick_counted_magnitude, kObj), 0u);
    EXPECT_EQ(side(), 0);
}

TEST_F(MoveDispatchTest, GroundDispatcher) {
    constexpr uint32_t kMarker = 0x80374000;
    facing(1);
    // A marker behind the player turns it: the standing move with the stick side.
    work(ObjWork::aim_marker, kMarker);
    put(kMarker, GameObject::world_pos[0], -5.0f);
    put(kMarker, GameObject::local_pos[0], -5.0f);
    side(0);
    EXPECT_EQ(call_u32(ground_dispatch, kObj, 6u), 0u);
    EXPECT_EQ(runs, (std::vector<MoveRun>{{15, 115, 0}}));
    // A marker ahead leaves the move to the group, with the side turned to the facing.
    runs.clear();
    // Only the local position moves ahead; the world position stays at -5, so the changed outcome
    // comes from the local one.
    put(kMarker, GameObject::local_pos[0], 5.0f);
    // The answer 7 is one that no other fake gives, so getting it back proves that the dispatcher
    // returns the group's own result.
    group->returns(7);
    EXPECT_EQ(call_u32(ground_dispatch, kObj, 6u), 7u);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(group_moves(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 6}}));
    EXPECT_EQ(side(), 1);
    // Without a marker and with the stick at rest the ground speed decides:
    // exactly at a threshold the group still runs.
    work(ObjWork::aim_marker, 0u);
    for (float v : {2.0f, -2.0f}) {
        speed(v);
        EXPECT_EQ(call_u32(ground_dispatch, kObj, 6u), 7u) << v;
    }
    EXPECT_TRUE(runs.empty());
    speed(2.5f);
    EXPECT_EQ(call_u32(ground_dispatch, kObj, 6u), 0u);
    speed(-2.5f);
    EXPECT_EQ(call_u32(ground_dispatch, kObj, 6u), 0u);
    // Both calls past the threshold are logged here in order: 2.5 runs move 2, the answer of the
    // stick band fake, and -2.5 runs move 13.
    EXPECT_EQ(runs, (std::vector<MoveRun>{{2, 102, 1}, {13, 113, 1}}));
}

TEST_F(MoveDispatchTest, GroupNineteenLeavesMovesTowardTheFacingToTheState) {
    facing(1);
    side(1);
    stick(40);
    work(ObjWork::step_result, 1u);
    // Group 19 answers 1 without asking the group runner, whereas group 2 in the same situation
    // asks for move 3.
    EXPECT_EQ(call_u32(grouped_move_free, kObj, 19u, kBehaviourWork), 1u);
    EXPECT_TRUE(group_moves().empty());
    group->returns(0);
    EXPECT_EQ(call_u32(grouped_move_free, kObj, 2u, kBehaviourWork), 0u);
    EXPECT_EQ(group_moves(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 2}}));
    // Coasting away from the facing runs the coast move; toward it the
    // group's move, and its step when that move did not take over.
    stick(0);
    speed(-3.0f);
    EXPECT_EQ(call_u32(grouped_move_free, kObj, 2u, kBehaviourWork), 0u);
    EXPECT_EQ(runs, (std::vector<MoveRun>{{13, 113, 1}}));
    speed(3.0f);
    EXPECT_EQ(call_u32(grouped_move_free, kObj, 19u, kBehaviourWork), 1u);
    EXPECT_EQ(call_u32(grouped_move_free, kObj, 2u, kBehaviourWork), 0u);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), 0.5f);
    // Only the last entry is compared, because the log still holds the request made earlier in
    // this test.
    EXPECT_EQ(group_moves().back(), (std::pair<uint32_t, uint32_t>{2, 2}));
}

TEST_F(MoveDispatchTest, StopMoveClearsTheSpeedButForTheRunAhead) {
    facing(1);
    struct Case {
        int16_t x;
        uint8_t side;
        uint32_t contacts;
        uint32_t result;
        float speed_after;
    } cases[] = {{20, 1, 0, 0, 4.0f}, {20, 1, 0x10000000, 1, 4.0f}, {-20, 0, 0, 0, 0.0f}, {0, 0, 0, 0, 0.0f}};
    // With the stick toward the facing the speed of 4.0 survives, whether the contact bit turns
    // the result to 1 or not. With the stick at -20 or at rest the result is 0 as well, so only
    // the speed tells these cases apart.
    for (const Case& c : cases) {
        stick(c.x);
        side(c.side);
        speed(4.0f);
        work(ObjWork::contact_all, c.contacts);
        EXPECT_EQ(call_u32(move_stop_unless_run, kObj), c.result) << c.x;
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.speed_after) << c.x;
    }
}

TEST_F(MoveDispatchTest, NoMovesWithoutPermission) {
    stick(30);
    work(ObjWork::step_result, 0u);
    EXPECT_EQ(call_u32(group_run_moves, kObj, 12u), 1u);
    EXPECT_EQ(call_u32(group_slope_moves, kObj, 15u), 1u);
    EXPECT_TRUE(group_moves().empty());
    // At rest the run check still moves: the coast beyond the band.
    stick(0);
    speed(3.0f);
    // The result is not checked here; the request for move 13 in group 12 is the evidence that a
    // cleared step result holds back stick moves but not this coast.
    call_u32(group_run_moves, kObj, 12u);
    EXPECT_EQ(group_moves(), (std::vector<std::pair<uint32_t, uint32_t>>{{13, 12}}));
}

TEST_F(MoveDispatchTest, SlopeMovesAtRest) {
    facing(1);
    stick(0);
    work(ObjWork::step_result, 1u);
    struct Case {
        float v;
        uint8_t ground;
        std::vector<MoveRun> want;
        uint32_t result;
    } cases[] = {
        {3.0f, 0, {{2, 102, 1}}, 0}, {3.0f, 2, {{1, 101, 1}}, 0}, {-3.0f, 0, {{13, 113, 1}}, 0}, {-3.0f, 2, {}, 0}};
    // The result is 0 in all four rows, so the moves run are what separates them. Ground 2 changes
    // move 2 into move 1 at 3.0, and at -3.0 it drops move 13 altogether.
    for (const Case& c : cases) {
        runs.clear();
        speed(c.v);
        work(ObjWork::probe_shape, c.ground);
        EXPECT_EQ(call_u32(group_slope_moves, kObj, 15u), c.result) << c.v;
        EXPECT_EQ(runs, c.want) << c.v << " ground " << int(c.ground);
    }
}

TEST_F(MoveDispatchTest, InterruptChecksStopAtTheFirstTransition) {
    std::vector<std::string> order;
    auto check = [&](FakeFunction& fn, const char* name, gpr result) {
        // The name and result are captured by value because they end with the call to `check`,
        // while the fake is run later. The order is captured by reference and has to outlive the
        // calls.
        fn.does([&order, name, result](uint8_t*, zadove_context* ctx) {
            order.push_back(name);
            ctx->r2 = result;
        });
    };
    check(replace<interrupt_check_empty>(), "empty", 0);
    check(replace<carry_follow_up_check>(), "follow-up", 0);
    check(replace<ground_drop_through_test>(), "tile", 1);
    check(replace<carry_release_test>(), "linked", 0);
    check(replace<hold_check>(), "hold", 0);
    // The tile check answers 1, so the linked and hold checks must not appear in the log. The list
    // without the tile check gets only zeros and therefore runs to its end.
    EXPECT_EQ(call_u32(interrupt_check_list, kObj), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"empty", "follow-up", "tile"}));
    order.clear();
    EXPECT_EQ(call_u32(interrupt_check_list_no_tile, kObj), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"empty", "follow-up", "linked", "hold"}));
    order.clear();
    EXPECT_EQ(call_u32(interrupt_check_linked, kObj), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"follow-up", "linked"}));
}

}  // namespace
}  // namespace behaviour_test
