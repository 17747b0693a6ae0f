// The player's frame counters and small state checks in a scene on the
// game's object run and its own state switch: the stick-away count runs up
// to 60 while the stick points away and restarts the frame it points the
// facing way; the held button sets the hold flag for 30 frames of its
// timer; the checks at the end of a pose, on the stick's direction and at
// the swing's start and on a parent that let it go switch the player into
// their sub-states with the game's own switch, and leave it alone
// otherwise.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjStepBlock;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kStart = 5;

class CountersAndChecksScene : public player_state_scene::PlayerStateScene {
protected:
    CountersAndChecksScene() {
        start_player_scene();
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kStart), 1u);  // facing side 1
    }
    void stick(int16_t x, int16_t y, float magnitude, uint8_t side) {
        put(GameGlobals::stick.at(G), StickInput::x, x);
        put(GameGlobals::stick.at(G), StickInput::y, y);
        put(GameGlobals::stick.at(G), StickInput::magnitude, magnitude);
        put(GameGlobals::stick.at(G), StickInput::side, side);
    }
    void button(bool held) { put(G, GameGlobals::button_flags[0], static_cast<uint8_t>(held ? 1 : 0)); }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
    uint8_t facing() const { return static_cast<uint8_t>(get(player, GameObject::pose)); }
};

TEST_F(CountersAndChecksScene, TheStickAwayCountStopsAtSixtyAndRestartsWhenTheStickPointsTheFacingWay) {
    player_frame = [this](uint32_t p) { caller.call(motion_count_stick_away, p); };
    stick(-60, 0, 1.0f, static_cast<uint8_t>(facing() ^ 1));
    std::vector<int32_t> counts;
    for (int frame = 0; frame < 70; frame++) {
        step();
        counts.push_back(get(w, ObjWork::wait_time));
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[58], 59);
    EXPECT_EQ(counts[59], 60);
    EXPECT_EQ(counts[69], 60) << "held at 60";
    stick(60, 0, 1.0f, facing());
    step();
    EXPECT_EQ(get(w, ObjWork::wait_time), 0);
}

TEST_F(CountersAndChecksScene, TheHeldButtonSetsTheHoldFlagForThirtyFramesOfItsTimer) {
    // With the stick at rest and the player still, the tilt's own turn
    // keeps it upright.
    stick(0, 0, 0.0f, facing());
    player_frame = [this](uint32_t p) { caller.call(motion_tilt_hold_timer, p); };
    button(true);
    step();
    EXPECT_EQ(get(w, ObjWork::speed_class), 1);
    EXPECT_EQ(get(w, ObjWork::hold_timer), 30);
    button(false);
    int cleared = -1;
    for (int frame = 1; frame <= 40 && cleared < 0; frame++) {
        step();
        if (get(w, ObjWork::speed_class) == 0) cleared = frame;
    }
    EXPECT_EQ(cleared, 31) << "30 frames of the timer, then the flag ends";
    EXPECT_EQ(get(w, ObjWork::hold_timer), 0);
    // Held again after it ended: a new hold.
    button(true);
    step();
    EXPECT_EQ(get(w, ObjWork::speed_class), 1);
    EXPECT_EQ(get(w, ObjWork::hold_timer), 30);
}

TEST_F(CountersAndChecksScene, ThePoseAndStickChecksSwitchThroughTheGamesStateSwitch) {
    struct Case {
        uint32_t done;  // the pose sequence finished
        int16_t x, y;
        int32_t side_flag;
        uint32_t result;
        uint8_t sub_state;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, kStart, "pose going on: nothing"},
        {1, 0, 0, 0, 0, 28, "stick at rest"},
        {1, 0, 50, 0, 0, 31, "down, the side flag says up"},
        {1, 0, -50, 1, 0, 31, "up, the side flag says down"},
        {1, 0, 50, 1, 1, kStart, "down as the flag says"},
        {1, 40, 0, 0, 1, kStart, "sideways: not down, as the flag says"},
    };
    for (const Case& c : cases) {
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kStart), 1u);
        put(w, ObjWork::step_result, c.done);
        put(w, ObjWork::start_index, c.side_flag);
        stick(c.x, c.y, 1.0f, facing());
        EXPECT_EQ(call_u32(state_check_stick_direction, player), c.result) << c.what;
        EXPECT_EQ(sub_state(), c.sub_state) << c.what;
    }
    // The end of a pose: sub-state 78, its turn target upright.
    caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kStart), 1u);
    put(w, ObjWork::step_result, 0u);
    EXPECT_EQ(call_u32(state_check_pose_end, player), 1u);
    EXPECT_EQ(sub_state(), kStart);
    put(w, ObjWork::step_result, 1u);
    put(w, ObjWork::turn_offset, 30.0f);
    EXPECT_EQ(call_u32(state_check_pose_end, player), 0u);
    EXPECT_EQ(sub_state(), 78);
    EXPECT_EQ(get(w, ObjWork::turn_offset), 0.0f);
    EXPECT_EQ(facing(), 1) << "the facing kept";
}

TEST_F(CountersAndChecksScene, CarriedByAParentItGoesOnAndLeftByItItStands) {
    const uint32_t parent = scene_memory(4);
    put(player, GameObject::parent, parent);
    EXPECT_EQ(call_u32(state_check_parent_kept, player), 1u);
    EXPECT_EQ(sub_state(), kStart);
    put(player, GameObject::parent, 0u);
    EXPECT_EQ(call_u32(state_check_parent_kept, player), 0u);
    EXPECT_EQ(sub_state(), 14) << "standing";
}

TEST_F(CountersAndChecksScene, TheSwingStartsPastTheSixthStepWhenTheStickMoves) {
    struct Case {
        int32_t step;
        float magnitude;
        uint32_t result;
    };
    const Case cases[] = {{6, 1.0f, 1}, {7, 0.0f, 1}, {7, 0.75f, 0}};
    for (const Case& c : cases) {
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kStart), 1u);
        put(GameObject::step_block.at(player), ObjStepBlock::step, c.step);
        put(w, ObjWork::swing_peak, 0.0f);
        stick(0, 0, c.magnitude, facing());
        EXPECT_EQ(call_u32(state_check_swing_start, player), c.result) << c.step << " " << c.magnitude;
        if (c.result == 0) {
            EXPECT_EQ(sub_state(), 77) << "the swing";
            EXPECT_EQ(get(w, ObjWork::swing_peak), c.magnitude);
        } else {
            EXPECT_EQ(sub_state(), kStart);
            EXPECT_EQ(get(w, ObjWork::swing_peak), 0.0f);
        }
    }
}

}  // namespace
