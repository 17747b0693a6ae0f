// The ground dispatch of a standing player in a scene on the real object
// core, tile floor and move choosers: each frame its ground state's step
// runs the full object step, the interrupt checks and the dispatch, which
// picks a move of the move table (each a switch to a sub-state of its own
// here) from the stick, the side it points to, the speed and the aim
// marker, or hands the rest to the state's move group. A light touch of the
// stick counts only from its second frame.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MoveTables;
using game::ObjWork;
using game::StickInput;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kStartSubState = 5;
constexpr uint32_t kGroup = 8;

class GroundDispatchScene : public player_state_scene::PlayerStateScene {
protected:
    GroundDispatchScene() {
        start_player_scene(152.0f);
        place_object_step_data();
        // Every move is a switch to a sub-state of its own.
        place_move_tables();
        put(game::MoveThresholds::ground_high, 1.5f);
        put(game::MoveThresholds::ground_low, -1.5f);
        // The state's move group: a routine for code 0 only.
        group_move = &routine("group move").does([this](uint8_t* rdram, zadove_context* ctx) {
            group_calls.push_back({game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2)});
            game::ret(ctx, 1);
        });
        const uint32_t table = scene_memory(4 * 16);
        mem().write<uint32_t>(table, group_move->addr());
        mem().write<uint32_t>(MoveTables::kGroupTables + 4 * kGroup, table);
        put(w, ObjWork::depth_setting, 1);  // a player that keeps moving
        player_frame = [this](uint32_t p) { results.push_back(call_u32(state_step_ground_group_8, p)); };
    }
    // Standing in the ground state facing +x, the stick at (x, y) pointing
    // to `side`, moving at `speed`.
    void stand(int16_t x, int16_t y, uint8_t side, float speed) {
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kStartSubState), 1u);
        put(w, ObjWork::facing_factor, 1.0f);  // the side factor of facing +x
        put(player, GameObject::velocity[0], speed);
        put(player, GameObject::target_velocity[0], speed);
        put(GameGlobals::stick.at(G), StickInput::x, x);
        put(GameGlobals::stick.at(G), StickInput::y, y);
        put(GameGlobals::stick.at(G), StickInput::side, side);
        put(GameGlobals::stick_previous.at(G), StickInput::side, side);
        put(w, ObjWork::small_input_count, 0u);
        results.clear();
        group_calls.clear();
    }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
    struct GroupCall {
        uint32_t code, group;
    };
    std::vector<uint32_t> results;
    std::vector<GroupCall> group_calls;
    FakeFunction* group_move = nullptr;
};

TEST_F(GroundDispatchScene, TheStickTheSideAndTheSpeedPickTheMove) {
    step(3);  // on the floor
    const struct {
        const char* what;
        int16_t x, y;
        uint8_t side;
        float speed;
        int32_t turn_in_place;
        uint8_t move;  // the move of the table it ran
    } cases[] = {
        {"toward the facing, full: the third band", 60, 0, 1, 0.0f, 0, 3},
        {"toward the facing, middle band", 30, 0, 1, 0.0f, 0, 2},
        {"toward the facing, held up: the band's upper form", 60, 50, 1, 0.0f, 0, 11},
        {"against the facing at rest: the standing move", -60, 0, 0, 0.0f, 0, 16},
        {"against the facing while moving", -60, 0, 0, 2.0f, 0, 15},
        {"against the facing, turning in place: the band's turn", -60, 0, 0, 0.0f, 1, 14},
    };
    for (const auto& c : cases) {
        stand(c.x, c.y, c.side, c.speed);
        put(w, ObjWork::turn_in_place, c.turn_in_place);
        step();
        EXPECT_EQ(results, (std::vector<uint32_t>{0})) << c.what;
        EXPECT_EQ(sub_state(), kFirstMoveSubState + c.move) << c.what;
        EXPECT_TRUE(group_calls.empty()) << c.what;
    }
    put(w, ObjWork::turn_in_place, 0);
}

TEST_F(GroundDispatchScene, LeftAloneTheSpeedCoastsOrTheGroupTakesTheRest) {
    step(3);
    stand(0, 0, 1, 3.0f);
    step();
    EXPECT_EQ(sub_state(), kFirstMoveSubState + 2) << "sliding on along the facing";
    stand(0, 0, 1, -3.0f);
    step();
    EXPECT_EQ(sub_state(), kFirstMoveSubState + MoveTables::kCoast) << "sliding backwards";

    stand(0, 0, 0, 0.0f);
    step();
    ASSERT_EQ(group_calls.size(), 1u);
    EXPECT_EQ(group_calls[0].code, 0u);
    EXPECT_EQ(group_calls[0].group, kGroup);
    EXPECT_EQ(results, (std::vector<uint32_t>{1})) << "the group's answer: the state goes on";
    EXPECT_EQ(sub_state(), kStartSubState);
    EXPECT_EQ(get(GameGlobals::stick.at(G), StickInput::side), 1) << "the stick side turned to the facing";
}

TEST_F(GroundDispatchScene, ALightTouchCountsFromItsSecondFrame) {
    step(3);
    stand(5, 0, 1, 0.0f);
    step();
    EXPECT_EQ(group_calls.size(), 1u) << "the first frame is the rest's";
    EXPECT_EQ(sub_state(), kStartSubState);
    step();
    EXPECT_EQ(results.back(), 0u);
    EXPECT_EQ(sub_state(), kFirstMoveSubState + 1) << "the light band's move";
}

}  // namespace
