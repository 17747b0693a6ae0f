// The player standing on sloped floor tiles in a scene on the game's object
// step, tile lookups, tile angles, surface routines, state switch and turn
// step: the surface routine of standing stores the slope of the tile under
// the foot probe, blended toward the nearer neighbour tile, as the slope
// angle; with the foot probe over a gap it searches a tile lower, or takes
// the tile of the foot that holds the player. A change of facing moves the
// turn angle by twice the slope, so the turn step, which mirrors the slope
// by the facing, finds it turned already. A form switch rescales the player
// and reloads its probes, so it settles on the floor on its new feet, and a
// sub-state's probe shape reloads them again.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/frame_services.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/state_handler_data.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::ProbeData;
using player_state_scene::PlayerForm;
using zadove::test::ProbePoint;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr int kFloorRow = 10;
constexpr float kFloorTop = 16.0f * kFloorRow;
// Full tiles of three shapes, each with its slope value.
constexpr uint16_t kSteep = 0x0302, kGentle = 0x0303, kDown = 0x0304;
constexpr float kSteepAngle = 30.0f, kGentleAngle = 10.0f, kDownAngle = -6.0f;
// The second form's feet are this much nearer its centre; its lift moves
// it down by as much, the first form's back up.
constexpr float kFeetShift = 4.0f;
constexpr uint8_t kSmallShapeSubState = 20;

// The player's probes with its feet `feet` below its centre.
std::vector<ProbePoint> probes_with_feet(int16_t feet) {
    return {{0, 0, 0},  {-3, -8, 0}, {3, -8, 0}, {-4, feet, 0}, {0, feet, 0}, {4, feet, 0},
            {8, -4, 0}, {8, 0, 0},   {8, 4, 0},  {-8, -4, 0},   {-8, 0, 0},   {-8, 4, 0}};
}

class PlayerTiltScene : public player_state_scene::PlayerStateScene {
protected:
    PlayerTiltScene() {
        start_player_scene(kFloorTop - 8.0f);  // its feet on the floor
        place_object_step_data();
        place_player_forms(PlayerForm{1.0f, 1.0f, -kFeetShift}, PlayerForm{0.5f, 0.5f, kFeetShift});
        // The second form's feet are half as far down; the first form's
        // second shape column lifts them by two.
        for (uint32_t column = 0; column < 3; column++) form_shape(1, column, probes_with_feet(4));
        form_shape(0, 1, probes_with_feet(6));
        put(game::SubStateTables::probe_shapes[kSmallShapeSubState], static_cast<uint8_t>(1));
        caller.call(player_form_apply, player, w, 0u, 1u);
        // Columns 0-3 steep, 4 gentle, 5 sloping down, the rest gentle.
        for (uint16_t s : {kSteep, kGentle, kDown})
            shape(static_cast<uint8_t>(s & 0xFF), [](int, int) { return true; });
        put(ProbeData::angles[kSteep & 0x3F], kSteepAngle);
        put(ProbeData::angles[kGentle & 0x3F], kGentleAngle);
        put(ProbeData::angles[kDown & 0x3F], kDownAngle);
        grid().row(kFloorRow, 0, grid().columns() - 1, kGentle);
        grid().row(kFloorRow, 0, 3, kSteep);
        grid().set(5, kFloorRow, kDown);
        // Standing on the tile map, the surface routine stores the slope.
        mem().write<uint32_t>(game::ObjectStepData::kSurfaceRoutines + 16, game::function_address<slope_store>);
        put(game::FacingData::facing_factors[0], -1.0f);
        put(game::FacingData::facing_factors[1], 1.0f);

        // Every move is a switch to a sub-state of its own.
        place_move_tables();
        put(player, GameObject::motion_routine, game::function_address<motion_standard>);
        put(w, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            caller.call(behaviour_step_full, p);
            if (turning) caller.call(turn_angle_approach, p, zadove_float_to_bits(4.0f));
        };
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
    }
    float slope() const { return get(player, GameObject::ground_angle); }
    float turn() const { return get(player, GameObject::local_rot[2]); }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
    // Stood at x on the floor, settled.
    void stand_at(float at) {
        put(player, GameObject::local_pos[0], at);
        step(8);
        ASSERT_TRUE(standing()) << at;
    }
    bool turning = false;
};

TEST_F(PlayerTiltScene, TheSlopeIsTheFootTilesValueBlendedTowardTheNearerNeighbour) {
    struct Case {
        float x, slope;
    };
    const Case cases[] = {
        {72.0f, -kGentleAngle},                                         // the gentle tile's centre
        {64.0f, -(0.5f * kSteepAngle + 0.5f * kGentleAngle)},           // its left border: half the steep one
        {68.0f, -(0.25f * kSteepAngle + 0.75f * kGentleAngle)},         // a quarter of the way in
        {79.0f, -(7.0f / 16 * kDownAngle + 9.0f / 16 * kGentleAngle)},  // its right border
        {40.0f, -kSteepAngle},                                          // steep on both sides
        {88.0f, -kDownAngle},                                           // the downward tile's centre
    };
    for (const Case& c : cases) {
        stand_at(c.x);
        EXPECT_FLOAT_EQ(slope(), c.slope) << "x " << c.x;
        EXPECT_FLOAT_EQ(x(player), c.x) << "a flat-footed stand: no drift";
    }
}

TEST_F(PlayerTiltScene, OnOneFootOverAGapTheSlopeIsSearchedATileLower) {
    // A gap in the floor at column 6; standing at its left edge, only the
    // left foot is on the floor, on the downward tile of column 5.
    grid().set(6, kFloorRow, 0);
    stand_at(72.0f);
    put(player, GameObject::local_pos[0], 98.0f);
    step(4);
    ASSERT_TRUE(standing());
    ASSERT_EQ(get(w, ObjWork::contact_probe) & 0x200, 0u) << "the foot probe is over the gap";
    ASSERT_EQ(get(w, ObjWork::ground_probe), 3) << "the left foot holds it";
    // No tile below the gap either: the slope of the probe that holds it.
    EXPECT_FLOAT_EQ(slope(), -kDownAngle);
    // A steep tile a row lower under the gap: its value, blended toward its
    // left neighbour column (2 into the tile: 6/16 of the neighbour), whose
    // tile above slopes the left column's way and is taken.
    grid().set(6, kFloorRow + 1, kSteep);
    step();
    EXPECT_FLOAT_EQ(slope(), -(6.0f / 16 * kDownAngle + 10.0f / 16 * kSteepAngle));
}

TEST_F(PlayerTiltScene, TheStoreRoutinesOfTheSurfaceTable) {
    // Each in the standing slot of the surface routines in turn, on the
    // gentle tile's centre; the limited one also presses the player down.
    // (A tile steep enough for the limit to refuse is no floor to stand
    // on, so the standing slot never sees one.)
    struct Case {
        const char* what;
        uint32_t routine;
        float tile_angle;
        float slope;
        bool pressed;
    };
    const Case cases[] = {
        {"plain", game::function_address<slope_store>, kGentleAngle, -kGentleAngle, false},
        {"cleared", game::function_address<slope_clear>, kGentleAngle, 0.0f, false},
        {"limited", game::function_address<slope_store_limited>, kGentleAngle, -kGentleAngle, true},
    };
    stand_at(72.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mem().write<uint32_t>(game::ObjectStepData::kSurfaceRoutines + 16, c.routine);
        put(ProbeData::angles[kGentle & 0x3F], c.tile_angle);
        put(player, GameObject::ground_angle, 3.0f);
        put(player, GameObject::velocity[1], 0.0f);
        step();
        EXPECT_FLOAT_EQ(slope(), c.slope);
        // Otherwise the speed its fall approaches.
        EXPECT_EQ(get(player, GameObject::velocity[1]), c.pressed ? 4.0f : 2.0f);
        EXPECT_TRUE(standing());
    }
}

TEST_F(PlayerTiltScene, TurningOnTheSlopeMovesTheTurnAngleByTwiceTheSlope) {
    stand_at(72.0f);
    turning = true;
    step(10);
    // Facing +x, the turn step leans it by the slope.
    ASSERT_EQ(get(player, GameObject::pose), 1);
    ASSERT_FLOAT_EQ(turn(), -kGentleAngle);
    caller.call(facing_switch_turned, player, 0u);
    EXPECT_EQ(get(player, GameObject::pose), 0);
    EXPECT_EQ(get(w, ObjWork::facing_factor), -1.0f);
    EXPECT_EQ(get(w, ObjWork::facing_factor_other), 1.0f);
    EXPECT_FLOAT_EQ(turn(), kGentleAngle) << "mirrored at once";
    // The turn step finds it where it leans facing -x, and leaves it.
    step(5);
    EXPECT_FLOAT_EQ(turn(), kGentleAngle);
    // A switch to the side it has already moves nothing.
    caller.call(facing_switch_turned, player, 0u);
    EXPECT_FLOAT_EQ(turn(), kGentleAngle);
}

TEST_F(PlayerTiltScene, TheSecondFormHalvesThePlayerAndLiftsItOntoItsNewFeet) {
    stand_at(72.0f);
    const float first_y = y(player);
    EXPECT_EQ(get(player, GameObject::width), 32);
    caller.call(player_form_apply, player, w, 1u, 0u);
    EXPECT_EQ(get(G, GameGlobals::form_variant), 1);
    EXPECT_EQ(y(player), first_y + kFeetShift) << "moved to keep its footing";
    EXPECT_EQ(get(player, GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(player, GameObject::base_scale[1]), 0.5f);
    EXPECT_EQ(get(w, ObjWork::scale_copy[2]), 0.5f);
    EXPECT_EQ(get(player, GameObject::width), 16);
    EXPECT_EQ(get(w, ObjWork::form_factor), 0.5f);
    // The foot offset noted is still the shape that was in force.
    EXPECT_EQ(get(w, ObjWork::foot_probe_offset), 8.0f);
    step(8);
    EXPECT_TRUE(standing());
    EXPECT_NEAR(y(player), first_y + kFeetShift, 1.0f) << "on its new feet";
    EXPECT_FLOAT_EQ(slope(), -kGentleAngle) << "the new foot probe finds the same tile";
    const float second_y = y(player);
    // Applied again, the new shape's foot offset is noted; nothing moves.
    caller.call(player_form_apply, player, w, 1u, 0u);
    EXPECT_EQ(get(w, ObjWork::foot_probe_offset), 4.0f);
    EXPECT_EQ(get(player, GameObject::pivot[1]), 4.0f);
    EXPECT_EQ(y(player), second_y);
    step(4);
    EXPECT_EQ(y(player), second_y);
    // Back to the first form: lifted back, on the first feet again.
    caller.call(player_form_apply, player, w, 0u, 0u);
    EXPECT_EQ(y(player), second_y - kFeetShift);
    step(8);
    EXPECT_TRUE(standing());
    EXPECT_EQ(y(player), first_y);
    EXPECT_EQ(get(player, GameObject::width), 32);
}

TEST_F(PlayerTiltScene, ASubStateOfAnotherProbeShapeReloadsTheProbesOnce) {
    // Under the pull the game's presets give (4.5), the feet lifted by two
    // still reach into the floor on the next frame. (Under a pull of two
    // they would come to rest just where the ground push gives nothing, and
    // the ground would be lost for a frame.)
    put(player, GameObject::target_velocity[1], 4.5f);
    put(player, GameObject::velocity_step[1], 4.5f);
    stand_at(72.0f);
    const float first_y = y(player);
    caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kSmallShapeSubState), 1u);
    EXPECT_EQ(get(w, ObjWork::probe_shape), 1);
    put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
    step(8);
    EXPECT_TRUE(standing());
    EXPECT_EQ(y(player), first_y + 2.0f);
    // The same column again reloads nothing: a list placed over it now is
    // not read.
    form_shape(0, 1, probes_with_feet(0));
    caller.call(player_probe_column_set, player, w, 1u);
    step(8);
    EXPECT_EQ(y(player), first_y + 2.0f);
}

}  // namespace
