// The move choosers and runners in a scene on the game's object run,
// collision, tile floor, motion and state switch: the band of the stick
// and the band of the player's ground speed as the motion leaves it pick a
// move of the game's tables, which the runners start facing the stick's
// side, unless the stick eases off while the player is slow; and the bit
// rows the game tests are the tile shapes the collision reads.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;

class MoveBandsScene : public player_state_scene::PlayerStateScene {
protected:
    MoveBandsScene() {
        start_player_scene(140.0f);
        place_ground_data();
        put(game::MoveThresholds::slow_speed, 0.5f);
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            caller.call(behaviour_step_full, p);
        };
        step(20);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
        step();
    }
    void stick(int16_t x, int16_t previous_x = 0) {
        put(GameGlobals::stick.at(G), StickInput::x, x);
        put(GameGlobals::stick.at(G), StickInput::side, static_cast<uint8_t>(x > 0 ? 1 : 0));
        put(GameGlobals::stick_previous.at(G), StickInput::x, previous_x);
    }
    // The player running at `speed` along the floor for a few frames.
    void run_at(float speed) {
        put(player, GameObject::target_velocity[0], speed);
        put(player, GameObject::velocity[0], speed);
        put(player, GameObject::velocity_step[0], 0.0f);
        step(3);
    }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
};

TEST_F(MoveBandsScene, TheSticksBandPicksTheMoveAndItsSideTheFacing) {
    struct Case {
        int16_t x;
        uint32_t band;
    };
    const Case cases[] = {{0, 1}, {9, 1}, {-9, 1}, {10, 2}, {-52, 2}, {52, 2}, {53, 3}, {-80, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        stick(c.x);
        const uint32_t band = call_u32(stick_x_band);
        EXPECT_EQ(band, c.band);
        EXPECT_EQ(call_u32(move_run_stick_side, player, band), 0u);
        EXPECT_EQ(sub_state(), kFirstMoveSubState + c.band);
        EXPECT_EQ(get(player, GameObject::pose), c.x > 0 ? 1 : 0) << "facing the stick's side";
    }
}

TEST_F(MoveBandsScene, TheGroundSpeedsBandComesFromTheSpeedTheMotionCarries) {
    struct Case {
        float speed, carry;
        uint8_t sub_state;
        uint32_t band;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 0, 3},  {-2.0f, 0.0f, 0, 3}, {1.5f, 0.0f, 0, 2},  {1.0f, 0.75f, 0, 3},
        {0.75f, 0.0f, 0, 2}, {0.25f, 0.0f, 3, 1}, {0.25f, 0.0f, 8, 1}, {0.25f, 0.0f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(c.sub_state), 1u);
        run_at(c.speed);
        ASSERT_TRUE((get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0) << "on the floor";
        const float from = x(player);
        step();
        EXPECT_FLOAT_EQ(x(player) - from, c.speed) << "the motion carries it at that speed";
        put(player, GameObject::displacement[0], c.carry);
        EXPECT_EQ(call_u32(ground_speed_band, player), c.band);
        EXPECT_FLOAT_EQ(caller.call_f(ground_speed_band, player), std::fabs(c.speed + c.carry));
        put(player, GameObject::displacement[0], 0.0f);
    }
}

TEST_F(MoveBandsScene, AStickEasingOffWhileThePlayerIsSlowStartsNoMove) {
    struct Case {
        int16_t x, previous;
        float speed;
        bool moves;
    };
    const Case cases[] = {
        {20, 40, 1.0f, false},    // easing off, slow
        {-20, -40, 1.5f, false},  // easing off at the slow speed's bound
        {20, 40, 2.0f, true},     // easing off, fast
        {40, 20, 1.0f, true},     // pushed further
        {30, 30, 0.0f, true},     // held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(player, GameObject::velocity[0], c.speed);
        stick(c.x, c.previous);
        const uint32_t r = call_u32(move_run_unless_easing, player, 2u);
        EXPECT_EQ(r, c.moves ? 0u : 1u);
        EXPECT_EQ(sub_state(), c.moves ? kFirstMoveSubState + 2 : 0);
    }
}

TEST_F(MoveBandsScene, TheBitRowsAreTheTileShapesTheCollisionReads) {
    // A slope rising to the right: pixel (c, r) solid where r >= 15 - c.
    constexpr uint8_t kSlope = 2;
    shape(kSlope, [](int c, int r) { return r >= 15 - c; });
    for (uint32_t row = 0; row < 16; row++) {
        for (uint32_t n = 0; n < 16; n++) {
            const bool solid = row >= 15 - n;
            EXPECT_EQ(call_u32(shape_bitmap_row_bit, static_cast<uint32_t>(kSlope), n, row) != 0, solid)
                << "bit " << n << " of row " << row;
        }
    }
    // The floor's full shape: every bit; the id and the row are masked.
    EXPECT_NE(call_u32(shape_bitmap_row_bit, 0x100u | kFullShape, 0u, 0x10u), 0u);
    EXPECT_NE(call_u32(shape_bitmap_row_bit, static_cast<uint32_t>(kFullShape), 15u, 15u), 0u);
}

}  // namespace
