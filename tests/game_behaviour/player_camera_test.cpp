// The camera handlers, the player camera's update, its follow limits,
// drift, map-edge limits and depth, and the stage ambient sounds.
#include <algorithm>

#include "game/records/object_list_set.h"
#include "game/records/player_camera.h"
#include "game/records/sound_args.h"
#include "game/records/tile_grid.h"
#include "shared_state_fixture.h"

namespace shared_state_test {
namespace {

using game::PlayerCameraData;

// The camera, the view and a player found by a faked search are set up in simulated memory, and
// the tests call either single steps of the player camera or its whole update. In an update the
// target's movement becomes a motion, limits cancel parts of it, the drift is added, the map edges
// pull the rest back and the move is applied. The map itself is a predicate that a test can
// replace, so that any edge can be placed where the numbers are easy.
class CameraTest : public SharedStateTest {
protected:
    CameraTest() {
        player = &replace<player_find>("player").returns(kPlayer);
        // With a half angle whose tangent is 1 the view reaches 160 to each side of its centre in
        // x and 120 in y, which the edge tests count on.
        put(kView, ViewRecord::tan_half_fov, 1.0f);
        put(kCamera, CameraRecord::centre[0], 400.0f);
        put(kCamera, CameraRecord::centre[1], 300.0f);
        // The map: every point inside unless a test says otherwise.
        tile = &replace<tile_map_read_point>("tile").does([this](uint8_t*, zadove_context* ctx) {
            // The two coordinates arrive in floating-point registers 12 and 14, so they are read
            // from there and not as integer arguments.
            const float x = zadove_freg(ctx, 12).fl, y = zadove_freg(ctx, 14).fl;
            game::ret(ctx, outside(x, y) ? game::TileCode::kNone : 0x0101);
        });
        // Every map-edge distance up to 8 counts as in the map.
        for (auto c : {PlayerCameraData::edge_left_high, PlayerCameraData::edge_right_high,
                       PlayerCameraData::edge_bottom_high, PlayerCameraData::edge_top_high}) {
            put(c, 8.0f);
        }
        for (auto c : {PlayerCameraData::edge_left_bottom_low, PlayerCameraData::edge_left_top_low,
                       PlayerCameraData::edge_right_low, PlayerCameraData::edge_bottom_left_low,
                       PlayerCameraData::edge_bottom_right_low, PlayerCameraData::edge_top_low}) {
            put(c, -1.0f);
        }
    }
    // Every camera mode limited and drifted as mode 0; the view's depth
    // setters recorded.
    void mode_zero_routines() {
        for (uint32_t m = 0; m < 6; m++) {
            put(PlayerCameraData::limit_routines[m], game::function_address<player_camera_limits_free>);
            put(PlayerCameraData::drift_routines[m], game::function_address<player_camera_drift_free>);
        }
        // The depth step calls these two setters; replacing them keeps the view's depth out of the
        // tests about x and y.
        replace<view_zoom_start>();
        replace<view_zoom_speed_set>();
    }
    // The motion the mode-2 limit step of an axis leaves for each screen
    // position of the held object on that axis.
    void expect_held_motion(uint32_t held, uint32_t axis, std::initializer_list<std::pair<int32_t, float>> cases,
                            uint32_t k) {
        // The camera's motion is not set here, because the linked steps work it out from the
        // positions of the target and the held object. The caller must therefore place both before
        // the call; only the held object's screen position changes between the cases.
        for (const auto& [position, motion] : cases) {
            put(held, axis == 0 ? GameObject::screen_x : GameObject::screen_y, position);
            caller.call(axis == 0 ? player_camera_x_limit_linked : player_camera_y_limit_linked, kCamera, kPlayer, k);
            EXPECT_EQ(get(kCamera, CameraRecord::speed[axis]), motion) << position;
        }
    }
    // The tile fake looks this up at each call, so assigning a new predicate in the middle of a
    // test takes effect at once. By default no point is outside.
    std::function<bool(float, float)> outside = [](float, float) { return false; };
    FakeFunction *player = nullptr, *tile = nullptr;
};

TEST_F(CameraTest, HoldFreezesOnceAndTheReinstalledCameraLiftsIt) {
    caller.call(player_camera_hold);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1u);
    EXPECT_EQ(get(G, GameGlobals::freeze_flag), 1u);
    EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<removal_routine_empty>);
    // A marker address takes the place of the empty routine, so that a second hold that wrote the
    // handler again would be noticed.
    put(kCamera, CameraRecord::follow, 0x80401500u);
    caller.call(player_camera_hold);
    EXPECT_EQ(get(kCamera, CameraRecord::follow), 0x80401500u) << "the second hold changes nothing";

    // The resume puts back the whole follow setup and not just the handler: target, shake handler,
    // a countdown of 30 and the stick input. It also clears both freeze values.
    caller.call(player_camera_resume);
    EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<player_camera_update>);
    EXPECT_EQ(get(kCamera, CameraRecord::target), kPlayer);
    EXPECT_EQ(get(kCamera, CameraRecord::second), game::function_address<camera_shake_handler>);
    EXPECT_EQ(get(kCamera, CameraRecord::countdown), 30);
    EXPECT_EQ(get(G, GameGlobals::after_input), game::function_address<stick_input_install>);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 0u) << "no scene end needed";
    EXPECT_EQ(get(G, GameGlobals::freeze_flag), 0u);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 0u);

    caller.call(player_camera_fixed_install, kOther);
    EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<player_camera_fixed_step>);
    EXPECT_EQ(get(kCamera, CameraRecord::second), 0u);

    // With no player found the target becomes 0 and the remembered position is left as it was,
    // here 5. The update must then return 0 without following anything.
    player->returns(0);
    put(kCamera, CameraRecord::target_pos[0], 5.0f);
    caller.call(player_camera_install, G);
    EXPECT_EQ(get(kCamera, CameraRecord::target), 0u);
    EXPECT_EQ(get(kCamera, CameraRecord::target_pos[0]), 5.0f);
    EXPECT_EQ(call_s32(player_camera_update, kCamera), 0) << "no target: the camera stays";
}

// The resume ends a freeze by its level byte alone: the scene-end flag has a
// meaning of its own and neither lifts a freeze nor keeps one.
TEST_F(CameraTest, TheResumeLiftsTheFreezeByItsLevelOnly) {
    struct Row {
        uint8_t level, flag, scene_end;
        uint8_t level_after, flag_after;
    };
    // Level 2 drops straight to 0 rather than by one. With level 0 nothing counts as frozen, so
    // the third row keeps its flag of 1.
    for (const Row& r : {Row{1, 1, 0, 0, 0}, Row{2, 1, 1, 0, 0}, Row{0, 1, 1, 0, 1}, Row{0, 0, 0, 0, 0}}) {
        put(G, GameGlobals::freeze_level, r.level);
        put(G, GameGlobals::freeze_flag, r.flag);
        put(G, GameGlobals::transition_end, r.scene_end);
        SCOPED_TRACE(::testing::Message()
                     << "level " << int(r.level) << ", flag " << int(r.flag) << ", scene end " << int(r.scene_end));
        // The handler is cleared in each row, which shows that the camera is installed again
        // whether or not there was a freeze to lift.
        put(kCamera, CameraRecord::follow, 0u);
        caller.call(player_camera_resume);
        EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<player_camera_update>);
        EXPECT_EQ(get(G, GameGlobals::freeze_level), r.level_after);
        EXPECT_EQ(get(G, GameGlobals::freeze_flag), r.flag_after);
        EXPECT_EQ(get(G, GameGlobals::transition_end), r.scene_end);
    }
}

TEST_F(CameraTest, VerticalStateFollowsTheClassAfterItsCountdown) {
    const uint32_t kOffset = 0x80209000;
    // The install sets the countdown to 30, which the number of calls below relies on.
    caller.call(player_camera_install, G);
    put(kWork, ObjWork::sub_state_class, 1);
    // Thirty calls with a class other than the state only use up the countdown; the change is made
    // by the next call, which finds it at 0.
    for (int i = 0; i < 30; i++) caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
    EXPECT_EQ(get(kCamera, CameraRecord::vertical_state), 0);
    caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
    EXPECT_EQ(get(kCamera, CameraRecord::vertical_state), 1) << "on the 31st call";

    caller.call(player_camera_install, G);
    for (int i = 0; i < 20; i++) caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
    // Class 0 equals the current state, so these ten calls neither count nor start the countdown
    // again. The first 20 calls left 10, ten more use them up, and the 11th makes the change. A
    // fresh countdown would need 31 calls here.
    put(kWork, ObjWork::sub_state_class, 0);
    for (int i = 0; i < 10; i++) caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
    put(kWork, ObjWork::sub_state_class, 1);
    for (int i = 0; i < 10; i++) caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
    EXPECT_EQ(get(kCamera, CameraRecord::vertical_state), 0);
    caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
    EXPECT_EQ(get(kCamera, CameraRecord::vertical_state), 1) << "on the 11th call of the second run";

    caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 5);
    EXPECT_EQ(get(kCamera, CameraRecord::vertical_state), 0) << "mode 5 resets it";
}

TEST_F(CameraTest, VerticalStatesOneAndTwoLeaveByScreenHeightAndOffset) {
    const uint32_t kOffset = 0x80209000;
    put(PlayerCameraData::state2_offset_low, -1.0f);
    put(PlayerCameraData::state2_offset_high, 1.0f);
    // State 1 ends only when the target is below screen height 170 and the vertical offset is not
    // 0. State 2 ends from 59 on, for a class other than 0, or for an offset outside -1 to 1,
    // bounds included. In the rows that leave, the new state is the class, as the last one shows
    // by going from 2 to 3.
    const struct {
        int32_t state;
        uint8_t cls;
        int32_t screen_y;
        float dx, dy;
        int32_t after;
    } cases[] = {
        {1, 0, 171, 0.0f, 0.5f, 0}, {1, 0, 170, 0.0f, 0.5f, 1}, {1, 0, 171, 0.0f, 0.0f, 1}, {2, 0, 59, 0.0f, 0.0f, 0},
        {2, 1, 58, 0.0f, 0.0f, 1},  {2, 0, 58, 1.0f, -1.0f, 2}, {2, 0, 58, 1.25f, 0.0f, 0}, {2, 3, 58, 0.0f, -1.5f, 3},
    };
    for (const auto& c : cases) {
        put(kCamera, CameraRecord::vertical_state, c.state);
        put(kCamera, CameraRecord::countdown, 30);
        put(kWork, ObjWork::sub_state_class, c.cls);
        put(kPlayer, GameObject::screen_y, c.screen_y);
        // The offset is a pair of floats in memory, x first and y four bytes later.
        mem().write<float>(kOffset, c.dx);
        mem().write<float>(kOffset + 4, c.dy);
        caller.call(player_camera_vertical_state_step, kCamera, kPlayer, kWork, kOffset, 0);
        EXPECT_EQ(get(kCamera, CameraRecord::vertical_state), c.after)
            << c.state << " " << int(c.cls) << " " << c.screen_y << " " << c.dx << " " << c.dy;
    }
}

TEST_F(CameraTest, CameraModeComesFromTheSupportAndTheHeldObject) {
    put(kOther, GameObject::kind_code, 0x4039);
    // The kind of the support is looked at before the alternate flag: 0x4128 gives mode 3 although
    // the flag is set, while 0x4100 has no mode of its own and falls through to 2. Stages 78 and
    // 163 ignore the flag and stay at 0.
    const struct {
        uint32_t support;
        uint16_t kind;
        uint8_t alternate, stage;
        uint32_t mode;
    } cases[] = {{0, 0, 0, 0, 0},           {0, 0, 1, 0, 2},           {0, 0, 1, 78, 0},
                 {kOther, 0x4039, 0, 0, 5}, {kOther, 0x407B, 0, 0, 4}, {kOther, 0x4640, 0, 0, 4},
                 {kOther, 0x4128, 1, 0, 3}, {kOther, 0x4100, 1, 0, 2}, {0, 0, 1, 163, 0}};
    // The held object is present in all rows, so that the support, the flag and the stage alone
    // decide between them.
    put(kWork, ObjWork::aim_marker, 0x80209000u);
    for (const auto& c : cases) {
        put(kProbes, ObjProbeSet::carrier, c.support);
        put(kOther, GameObject::kind_code, c.kind);
        put(kWork, ObjWork::alternate_flag, c.alternate);
        put(GameGlobals::stage_descs.at(G), game::StageDescSet::codes[0], c.stage);
        EXPECT_EQ(call_u32(player_camera_mode_select, kPlayer, kWork), c.mode) << std::hex << c.kind;
    }
    // The flag and stage 163 remain from the last row, which gave mode 0. The player's own mode, 8
    // or 104, is therefore what brings the result to 1.
    put(kProbes, ObjProbeSet::carrier, 0u);
    put(kPlayer, GameObject::mode, 8);
    EXPECT_EQ(call_u32(player_camera_mode_select, kPlayer, kWork), 1u);
    put(kPlayer, GameObject::mode, 104);
    EXPECT_EQ(call_u32(player_camera_mode_select, kPlayer, kWork), 1u);
}

// On a flat support the height the target moved by is no motion; on any
// other it is.
TEST_F(CameraTest, FlatSupportsHideTheTargetsVerticalMovement) {
    const uint32_t kOffset = 0x80209000;
    put(PlayerCameraData::offset_dead_low_x, -0.5f);
    put(PlayerCameraData::offset_dead_low_y, -0.5f);
    put(PlayerCameraData::offset_dead_high, 0.5f);
    put(kProbes, ObjProbeSet::carrier, kOther);
    // Kinds 0x4038 and 0x4640 are flat by themselves; 0x4100 is flat only with class bits 3, which
    // sit from bit 10 of the id upward, so 3 is stored as 0xC00.
    const struct {
        uint16_t kind;
        uint32_t class_bits;
        float dy;
    } cases[] = {{0x4038, 0, 0.0f}, {0x4640, 0, 0.0f}, {0x4100, 3, 0.0f}, {0x4100, 2, 6.0f}};
    for (const auto& c : cases) {
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::id_low, static_cast<uint16_t>(c.class_bits << 10));
        // The call moves the remembered position on to the target, so it has to go back to 0 for
        // each row to see the same offset of 2 and 6.
        put(kCamera, CameraRecord::target_pos[0], 0.0f);
        put(kCamera, CameraRecord::target_pos[1], 0.0f);
        put(kPlayer, GameObject::world_pos[0], 2.0f);
        put(kPlayer, GameObject::world_pos[1], 6.0f);
        caller.call(player_camera_motion_from_offset, kOffset, kPlayer, kCamera);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 2.0f);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[1]), c.dy) << std::hex << c.kind << " " << c.class_bits;
        // The height is remembered even where it is hidden from the motion. Otherwise the 6 units
        // would be counted later, as soon as the target left the flat support.
        EXPECT_EQ(get(kCamera, CameraRecord::target_pos[1]), 6.0f) << "the target's position kept for the next frame";
    }
}

// A target taken over in sub-state 29 is followed without drift.
TEST_F(CameraTest, TheTakenOverSubState29DoesNotDrift) {
    replace<view_zoom_start>();
    replace<view_zoom_speed_set>();
    FakeFunction& limit = fake(0x80401C00, "limit");
    FakeFunction& drift = fake(0x80401D00, "drift");
    // All modes share the same two fakes, so the counts do not depend on which camera mode the
    // update picks.
    for (uint32_t m = 0; m < 6; m++) {
        put(PlayerCameraData::limit_routines[m], 0x80401C00u);
        put(PlayerCameraData::drift_routines[m], 0x80401D00u);
    }
    caller.call(player_camera_install, G);
    put(kPlayer, GameObject::mode, 10);
    for (const auto& [sub, drifts] : {std::pair{29, 0u}, std::pair{28, 1u}}) {
        put(kPlayer, GameObject::sub_state, static_cast<uint8_t>(sub));
        const size_t before = drift.call_count();
        caller.call(player_camera_update, kCamera);
        // Sub-state 29 and its neighbour 28 run under the same mode 10, so the sub-state alone
        // makes the difference.
        EXPECT_EQ(drift.call_count() - before, drifts) << sub;
    }
    // The limits run in both updates, the one without drift included, and get the work record as
    // their third argument.
    EXPECT_EQ(limit.call_count(), 2u);
    EXPECT_EQ(limit.last_call().arg(2), kWork);
}

TEST_F(CameraTest, AStillTargetKeepsTheCameraStillAndTheMoveIsClamped) {
    mode_zero_routines();
    caller.call(player_camera_install, G);
    put(kPlayer, GameObject::world_pos[0], 50.0f);
    // The remembered position equals the target's, so the offset is 0 and there is no motion to
    // apply.
    put(kCamera, CameraRecord::target_pos[0], 50.0f);
    put(kCamera, CameraRecord::start[0], 100.0f);
    EXPECT_EQ(call_s32(player_camera_update, kCamera), 0);
    EXPECT_EQ(get(kCamera, CameraRecord::start[0]), 100.0f);

    // The step in x is cut from 20 to 15, taking the start from 100 to 115, while -3 in y is small
    // enough to pass whole. The top left corner follows the start in the same call.
    put(kCamera, CameraRecord::speed[0], 20.0f);
    put(kCamera, CameraRecord::speed[1], -3.0f);
    caller.call(player_camera_move_clamped, kCamera);
    EXPECT_EQ(get(kCamera, CameraRecord::start[0]), 115.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::top_left[0]), 115.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::top_left[1]), -3.0f);
}

// A target running right past the middle of the screen, frame by frame
// through the whole update and the real derivation of the view: the camera
// waits for the drift, then follows the target's own movement plus a drift
// that grows by its step to 2.25, and stands where the view's right edge
// meets the end of the map.
TEST_F(CameraTest, ARunningTargetIsFollowedWithAGrowingDriftUpToTheMapEdge) {
    mode_zero_routines();
    put(PlayerCameraData::x_far_left[0], 40);
    put(PlayerCameraData::x_centre[0], 160);
    put(PlayerCameraData::x_near_right[0], 200);
    put(PlayerCameraData::x_right_middle[0], 260);
    put(PlayerCameraData::y_high[0], -100);
    put(PlayerCameraData::y_high_reset[0], 100);
    put(PlayerCameraData::drift_far_right, 0.3f);
    for (auto c : {PlayerCameraData::offset_dead_low_x, PlayerCameraData::offset_dead_low_y,
                   PlayerCameraData::limit_a_low, PlayerCameraData::limit_a_goal_low}) {
        put(c, -0.5f);
    }
    put(PlayerCameraData::offset_dead_high, 0.5f);
    put(PlayerCameraData::limit_a_high, 0.5f);
    put(PlayerCameraData::edge_right_high, 0.5f);
    // The map ends at 400. The view's last column lies 319 right of its left edge, so the camera
    // must come to rest at 81.
    outside = [](float x, float) { return x >= 400.0f; };
    put(kCamera, CameraRecord::screen_width, 320.0f);
    put(kCamera, CameraRecord::screen_height, 240.0f);
    // The centre has to be derived once before the first update, because the edge limits measure
    // from it.
    caller.call(camera_derive, kCamera);
    ASSERT_EQ(get(kCamera, CameraRecord::centre[0]), 160.0f);

    put(kPlayer, GameObject::world_pos[0], 1000.0f);
    put(kPlayer, GameObject::velocity[0], 4.0f);  // the x drift at its plain scale
    // The screen position is never updated by the frames below, so the target stays in the far
    // right zone and the drift keeps its goal throughout.
    put(kPlayer, GameObject::screen_x, 300);      // far right of the middle
    caller.call(player_camera_install, G);
    // The target moves first, then the camera updates, then the view is derived from the new
    // start. Without the last step the next update would measure the map edges from an old centre.
    const auto frame = [&] {
        put(kPlayer, GameObject::world_pos[0], get(kPlayer, GameObject::world_pos[0]) + 4.0f);
        const int32_t moving = call_s32(player_camera_update, kCamera);
        caller.call(camera_derive, kCamera);
        return moving;
    };

    // The first step is cancelled: no drift goal yet; the drift starts.
    EXPECT_EQ(frame(), 1);
    // Only the drift's first step of 0.3 is left, since the target's 4 units were cancelled before
    // the drift goal was set.
    EXPECT_NEAR(get(kCamera, CameraRecord::top_left[0]), 0.3f, 1e-3);
    float x = 0.3f;
    for (int n = 2; n <= 8; n++) {
        EXPECT_EQ(frame(), 1);
        // Frame 2 adds 4 + 0.6 and frame 7 adds 4 + 2.1. Frame 8 would reach 2.4 and is held at
        // 2.25, so the sum after it is 38.65.
        x += 4.0f + std::min(0.3f * static_cast<float>(n), 2.25f);
        EXPECT_NEAR(get(kCamera, CameraRecord::top_left[0]), x, 1e-2) << "frame " << n;
    }
    EXPECT_EQ(get(kCamera, CameraRecord::drift[0]), 2.25f);
    EXPECT_NEAR(get(kCamera, CameraRecord::centre[0]), 160.0f + 38.65f, 1e-2);

    // From here 6.25 a frame until the right edge (x + 319) reaches 400.
    for (int n = 9; n <= 30; n++) frame();
    // From 38.65 there are 42.35 units left, which is seven frames at 6.25 with the last one cut
    // short. The loop runs well beyond that, so this also shows that the camera does not creep on.
    EXPECT_NEAR(get(kCamera, CameraRecord::top_left[0]), 81.0f, 1e-2);
    EXPECT_EQ(frame(), 0) << "standing at the edge";
    EXPECT_NEAR(get(kCamera, CameraRecord::top_left[0]), 81.0f, 1e-2);
    EXPECT_EQ(get(kCamera, CameraRecord::top_left[1]), 0.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::drift[0]), 2.25f) << "the drift is kept, only the motion pulled back";
}

TEST_F(CameraTest, DriftSnapsAtTheFarLeftAndStopsAgainstANewGoal) {
    put(PlayerCameraData::x_centre[0], 160);
    put(PlayerCameraData::x_far_left[0], 40);
    put(PlayerCameraData::x_near_right[0], 200);
    put(PlayerCameraData::x_right_middle[0], 260);
    put(PlayerCameraData::drift_far_left, 0.1f);
    put(PlayerCameraData::drift_far_right, 0.2f);
    const uint32_t steps = ObjWork::drift_step.at(kWork), goals = ObjWork::drift_goal.at(kWork);
    put(kPlayer, GameObject::screen_x, 20);
    // A target left of 40 gets the full -2.25 at once instead of growing toward it step by step.
    caller.call(player_camera_x_zones_free, kCamera, steps, goals, kPlayer, 0);
    EXPECT_EQ(get(kCamera, CameraRecord::drift[0]), -2.25f);
    EXPECT_EQ(get(kWork, ObjWork::drift_goal[0]), -2.25f);

    put(kCamera, CameraRecord::drift[0], -1.0f);
    put(kPlayer, GameObject::screen_x, 300);
    // The goal changes sides while the drift is still -1. The drift is stopped at 0 first and can
    // grow toward 2.25 only in later approaches.
    caller.call(player_camera_x_zones_free, kCamera, steps, goals, kPlayer, 0);
    EXPECT_EQ(get(kCamera, CameraRecord::drift[0]), 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::drift_goal[0]), 2.25f);
    EXPECT_EQ(get(kWork, ObjWork::drift_step[0]), 0.2f);

    // The approach: target 2.25 x 0.5, step 0.3 x 0.5.
    put(kWork, ObjWork::drift_step[0], 0.3f);
    // The target runs against the drift's direction, which gives the least factor, 0.5. The drift
    // thus grows by 0.15 instead of 0.3, and the motion goes from 1 to 1.15.
    put(kPlayer, GameObject::velocity[0], -4.0f);
    put(kCamera, CameraRecord::speed[0], 1.0f);
    put(kWork, ObjWork::drift_goal[1], 3.0f);
    put(kWork, ObjWork::drift_step[1], 0.5f);
    caller.call(player_camera_drift_apply, kCamera, kPlayer, kWork);
    EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::drift[0]), 0.15f);
    EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::speed[0]), 1.15f);
    EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::drift[1]), 0.5f) << "y at the plain scale";
    EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::speed[1]), 0.5f);

    // Mode 2 neither drifts nor adds the drift.
    caller.call(player_camera_drift_linked, kCamera, kPlayer, kWork);
    EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::speed[0]), 1.15f);
}

// The drift zones of every routine, at mode index 1: which goal and step
// each zone sets (every step constant has its own value), which resets the
// axis and which leaves it, and a velocity against a new goal stopped.
TEST_F(CameraTest, DriftZonesSetTheirGoalsAndSteps) {
    using D = PlayerCameraData;
    const std::pair<game::GlobalArray<int32_t, D::kModes>, int32_t> thresholds[] = {
        {D::x_far_left, 40},     {D::x_left_reset, 60},    {D::x_centre, 160},    {D::x_near_right, 200},
        {D::x_right_reset, 230}, {D::x_right_middle, 260}, {D::y_low_reset, -40}, {D::y_low, -20},
        {D::y_high, 20},         {D::y_high_reset, 40}};
    // Only index 1 is filled, and the zone routines are called with index 1. A routine that read
    // index 0 would find other lines and land in other zones.
    for (const auto& [table, value] : thresholds) put(table[1], value);
    const std::pair<game::Global<float>, float> steps_by_zone[] = {
        {D::drift_far_left, 0.11f},      {D::drift_from_left, 0.12f},
        {D::drift_far_right, 0.13f},     {D::drift_far_right_set, 0.14f},
        {D::drift_from_right, 0.15f},    {D::drift_left_other, 0.16f},
        {D::drift_right_other, 0.17f},   {D::drift_up, 0.18f},
        {D::drift_down, 0.19f},          {D::drift_up_other, 0.21f},
        {D::drift_down_other, 0.22f},    {D::drift_down_landing, 0.23f},
        {D::drift_up_landing, 0.24f},    {D::drift_zero_left_low, -0.5f},
        {D::drift_zero_left_high, 0.0f}, {D::drift_zero_right_low, 0.0f},
        {D::drift_zero_right_high, 0.5f}};
    for (const auto& [constant, value] : steps_by_zone) put(constant, value);
    // None of the step constants is 9, so finding it afterwards means that the zone left the step
    // alone.
    constexpr float kKept = 9.0f;  // the step a zone that changes nothing leaves
    // A reset sets goal, step and velocity to 0; a new goal also stops a velocity that points the
    // other way. At x 100 with motion -1 and goal 0 the goal becomes -2.25, the step 0.12, and the
    // velocity of 0.5 stops. Lines are compared strictly: x 50 is left of the reset line at 60 and
    // resets, x 60 does not. Depth setting 1 stops the velocity at the far left instead of
    // snapping it.
    const struct {
        zadove_func_ptr zones;
        int32_t position;  // screen x, or screen y for the y zones
        float goal, motion, velocity;
        int32_t depth_setting;
        float goal_after, step_after, velocity_after;
    } cases[] = {
        // x of mode 0: far left, left middle, near right, right middle, far right.
        {player_camera_x_zones_free, 20, 0.0f, 0.0f, 1.0f, 0, -2.25f, 0.11f, -2.25f},
        {player_camera_x_zones_free, 20, 0.0f, 0.0f, 1.0f, 1, -2.25f, 0.11f, 0.0f},
        {player_camera_x_zones_free, 20, 0.0f, 0.0f, -1.0f, 1, -2.25f, 0.11f, -1.0f},
        {player_camera_x_zones_free, 50, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_x_zones_free, 100, 1.0f, 0.0f, 0.5f, 0, 1.0f, kKept, 0.5f},
        {player_camera_x_zones_free, 60, 1.0f, 0.0f, 0.5f, 0, 1.0f, kKept, 0.5f},
        {player_camera_x_zones_free, 100, 0.0f, -1.0f, 0.5f, 0, -2.25f, 0.12f, 0.0f},
        {player_camera_x_zones_free, 100, 0.0f, 1.0f, 0.5f, 0, 0.0f, kKept, 0.5f},
        {player_camera_x_zones_free, 180, 2.25f, -1.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_x_zones_free, 180, 2.25f, 1.0f, 0.5f, 0, 2.25f, kKept, 0.5f},
        {player_camera_x_zones_free, 180, 2.25f, 0.0f, 0.5f, 0, 2.25f, kKept, 0.5f},
        {player_camera_x_zones_free, 240, -2.25f, 1.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_x_zones_free, 230, -2.25f, 1.0f, 0.5f, 0, -2.25f, kKept, 0.5f},
        {player_camera_x_zones_free, 210, 0.0f, 1.0f, -0.5f, 0, 2.25f, 0.15f, 0.0f},
        {player_camera_x_zones_free, 300, 0.0f, 0.0f, 0.5f, 0, 2.25f, 0.13f, 0.5f},
        {player_camera_x_zones_free, 300, 0.0f, 0.0f, 0.5f, 1, 2.25f, 0.14f, 0.5f},
        // x of the other modes.
        {player_camera_x_zones_other, 180, 1.0f, 0.0f, 0.5f, 0, 1.0f, kKept, 0.5f},
        {player_camera_x_zones_other, 260, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_x_zones_other, 261, 0.0f, 0.0f, -0.5f, 0, 2.25f, 0.17f, 0.0f},
        {player_camera_x_zones_other, 160, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_x_zones_other, 40, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_x_zones_other, 39, 0.0f, 0.0f, 0.5f, 0, -2.25f, 0.16f, 0.0f},
        // y of mode 0, of mode 0 on landing, and of the other modes.
        {player_camera_y_zones_free, 19, 0.0f, 0.0f, 0.5f, 0, -3.0f, 0.19f, 0.0f},
        {player_camera_y_zones_free, 40, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_y_zones_free, 41, 0.0f, 0.0f, -0.5f, 0, 3.0f, 0.18f, 0.0f},
        {player_camera_y_zones_landing, -20, 0.0f, 0.0f, 0.5f, 0, -3.0f, 0.23f, 0.0f},
        {player_camera_y_zones_landing, 40, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_y_zones_landing, 41, 0.0f, 0.0f, -0.5f, 0, 3.0f, 0.24f, 0.0f},
        {player_camera_y_zones_other, 19, 1.0f, 0.0f, 0.5f, 0, 1.0f, kKept, 0.5f},
        {player_camera_y_zones_other, -20, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_y_zones_other, -40, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_y_zones_other, -41, 0.0f, 0.0f, 0.5f, 0, -3.0f, 0.22f, 0.0f},
        {player_camera_y_zones_other, 20, 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 0.0f},
        {player_camera_y_zones_other, 41, 0.0f, 0.0f, -0.5f, 0, 3.0f, 0.21f, 0.0f},
    };
    const uint32_t steps = ObjWork::drift_step.at(kWork), goals = ObjWork::drift_goal.at(kWork);
    for (const auto& c : cases) {
        // The routine decides the axis, so one table can serve both directions.
        const bool y = c.zones == player_camera_y_zones_free || c.zones == player_camera_y_zones_landing ||
                       c.zones == player_camera_y_zones_other;
        const uint32_t axis = y ? 1 : 0;
        put(kPlayer, y ? GameObject::screen_y : GameObject::screen_x, c.position);
        put(kWork, ObjWork::depth_setting, c.depth_setting);
        put(kWork, ObjWork::drift_goal[axis], c.goal);
        put(kWork, ObjWork::drift_step[axis], kKept);
        // The motion is written to x alone; the rows for y all carry 0.
        put(kCamera, CameraRecord::speed[0], c.motion);
        put(kCamera, CameraRecord::drift[axis], c.velocity);
        caller.call(c.zones, kCamera, steps, goals, kPlayer, 1);
        const auto where = [&] {
            return std::string(y ? "y " : "x ") + std::to_string(c.position) + " goal " + std::to_string(c.goal);
        };
        EXPECT_EQ(get(kWork, ObjWork::drift_goal[axis]), c.goal_after) << where();
        EXPECT_EQ(get(kWork, ObjWork::drift_step[axis]), c.step_after) << where();
        EXPECT_EQ(get(kCamera, CameraRecord::drift[axis]), c.velocity_after) << where();
    }
}

// Each limit step at its bounds: motion toward a side cancelled or kept by
// where the target stands (strict comparisons), the drift goal that lets
// mode 0 follow, and the second set of base lines.
TEST_F(CameraTest, LimitStepsCancelByScreenPosition) {
    using D = PlayerCameraData;
    // The held object's own work record lies 0x400 behind it, clear of the object itself.
    const uint32_t kHeld = 0x8020E000;
    put(kWork, ObjWork::aim_marker, kHeld);
    put(kHeld, GameObject::work, kHeld + 0x400);
    put(D::x_near_right[0], 40);
    put(D::x_centre[0], 160);
    put(D::y_low[0], -20);
    put(D::y_high[0], 20);
    // This entry belongs to the second set of base lines and is added to the upper y line: with
    // the set chosen, the bound moves from 20 to 70.
    put(D::base_lines[3], 50);
    for (auto c : {D::limit_a_low, D::limit_b_low, D::limit_d_low, D::limit_y_low, D::limit_linked_x_low,
                   D::limit_linked_y_low, D::linked_x_low, D::linked_y_low}) {
        put(c, -0.5f);
    }
    for (auto c : {D::limit_a_high, D::limit_b_high, D::limit_d_high, D::limit_y_high, D::limit_linked_x_high,
                   D::limit_linked_y_high}) {
        put(c, 0.5f);
    }
    // The goal has a narrower lower bound than the motion, -0.25 against -0.5. A goal of -0.4
    // therefore counts as a drift under way and lets the motion through, which it would not do
    // under the other bound.
    put(D::limit_a_goal_low, -0.25f);
    // The bound itself still lets the motion pass in the plain steps: at x 160 a motion of 3 is
    // kept, at 161 it is cancelled. The depth support step cancels on the opposite sides, and the
    // lift step keeps at 161 what it cancels at 160.
    const struct {
        zadove_func_ptr step;
        int32_t position;  // screen x for the x steps, screen y for the y steps
        float goal, motion, after;
        int32_t base_set = 0;
    } cases[] = {
        {player_camera_x_limit, 161, 0.0f, 3.0f, 0.0f},
        {player_camera_x_limit, 160, 0.0f, 3.0f, 3.0f},
        {player_camera_x_limit, 161, -0.4f, 3.0f, 3.0f},
        {player_camera_x_limit, 39, 0.0f, -3.0f, 0.0f},
        {player_camera_x_limit, 40, 0.0f, -3.0f, -3.0f},
        {player_camera_x_limit, 39, 1.0f, -3.0f, -3.0f},
        {player_camera_x_limit_depth_support, 39, 0.0f, 3.0f, 0.0f},
        {player_camera_x_limit_depth_support, 40, 0.0f, 3.0f, 3.0f},
        {player_camera_x_limit_depth_support, 161, 0.0f, -3.0f, 0.0f},
        {player_camera_x_limit_depth_support, 160, 0.0f, -3.0f, -3.0f},
        {player_camera_x_limit_lift, 161, 0.0f, 3.0f, 3.0f},
        {player_camera_x_limit_lift, 160, 0.0f, 3.0f, 0.0f},
        {player_camera_y_limit, 19, 0.0f, 3.0f, 0.0f},
        {player_camera_y_limit, 20, 0.0f, 3.0f, 3.0f},
        {player_camera_y_limit, -19, 0.0f, -3.0f, 0.0f},
        {player_camera_y_limit, -20, 0.0f, -3.0f, -3.0f},
        {player_camera_y_limit, 69, 0.0f, 3.0f, 0.0f, 1},
        {player_camera_y_limit, 70, 0.0f, 3.0f, 3.0f, 1},
        // Mode 2 in y: the target's own movement (the motion given is replaced).
        {player_camera_y_limit_linked, -20, 0.0f, 3.0f, 0.0f},
        {player_camera_y_limit_linked, -19, 0.0f, 3.0f, 3.0f},
        {player_camera_y_limit_linked, 20, 0.0f, -3.0f, 0.0f},
        {player_camera_y_limit_linked, 19, 0.0f, -3.0f, -3.0f},
    };
    for (const auto& c : cases) {
        const bool y = c.step == player_camera_y_limit || c.step == player_camera_y_limit_linked;
        const uint32_t axis = y ? 1 : 0;
        put(kPlayer, y ? GameObject::screen_y : GameObject::screen_x, c.position);
        put(kWork, ObjWork::drift_goal[0], c.goal);
        put(kCamera, CameraRecord::stage_camera_word, c.base_set);
        // The linked step replaces whatever motion it finds. Starting it from 7, a value no row
        // expects, shows that the result comes from the target's movement.
        put(kCamera, CameraRecord::speed[axis], c.step == player_camera_y_limit_linked ? 7.0f : c.motion);
        put(kPlayer, GameObject::world_pos[1], c.motion);  // the own movement of mode 2
        caller.call(c.step, kCamera, kPlayer, 0);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[axis]), c.after)
            << (y ? "y " : "x ") << c.position << " motion " << c.motion << " goal " << c.goal;
    }

    // Mode 2 in y with the held object moving: its own when it runs free
    // toward a side it is far from, else the sum.
    put(kPlayer, GameObject::screen_y, 100);
    put(D::y_low[0], -1000);
    // In y the held object's movement is its local position less the rest position in its work
    // record, here 5 - 3 = 2.
    put(kHeld, GameObject::local_pos[1], 5.0f);
    put(kHeld + 0x400, ObjWork::linked_rest_y, 3.0f);  // its movement: 2
    put(kPlayer, GameObject::world_pos[1], 3.0f);
    // The change lies at 208, which is 32 short of the view's height of 240. Up to 207 the
    // target's 3 is taken alone, from 208 on the held object's 2 is added.
    expect_held_motion(kHeld, 1, {{207, 3.0f}, {208, 5.0f}}, 0);
    // With the line at 20 a target at screen height 100 would have its upward motion cancelled,
    // and neither result below could appear.
    put(D::y_high[0], 1000);
    put(kHeld, GameObject::local_pos[1], 1.0f);  // -2
    put(kPlayer, GameObject::world_pos[1], -3.0f);
    // The other side mirrors the first with the same margin: at 33 the object is still far from
    // it, at 32 the two movements add up to -5.
    expect_held_motion(kHeld, 1, {{33, -3.0f}, {32, -5.0f}}, 0);
}

// Each mode's limit routine runs its own steps at its own index: only the
// index of the mode lets the target's position cancel.
TEST_F(CameraTest, EachModesLimitsUseItsStepsAndIndex) {
    using D = PlayerCameraData;
    const uint32_t kHeld = 0x8020E000;
    put(kWork, ObjWork::aim_marker, kHeld);
    put(kHeld, GameObject::work, kHeld + 0x400);
    for (auto c : {D::limit_a_low, D::limit_b_low, D::limit_d_low, D::limit_y_low, D::limit_linked_x_low,
                   D::limit_linked_y_low, D::linked_x_low, D::linked_y_low, D::limit_a_goal_low}) {
        put(c, -0.5f);
    }
    for (auto c : {D::limit_a_high, D::limit_b_high, D::limit_d_high, D::limit_y_high, D::limit_linked_x_high,
                   D::limit_linked_y_high}) {
        put(c, 0.5f);
    }
    put(kWork, ObjWork::camera_flag, static_cast<uint8_t>(1));  // mode 0 limits y too
    put(kPlayer, GameObject::screen_x, 300);
    put(kPlayer, GameObject::screen_y, 0);
    put(kPlayer, GameObject::world_pos[0], 3.0f);  // the own movement of mode 2
    put(kPlayer, GameObject::world_pos[1], 3.0f);
    // The two x results are for a drift goal of 0 and of 1. Modes 0, 1 and 4 cancel the motion
    // only while there is no goal, mode 3 in both cases, and modes 2 and 5 keep it in both. The
    // vertical motion passes in modes 2 and 4.
    const struct {
        zadove_func_ptr limits;
        uint32_t mode;
        float x_still_goal, x_other_goal, y;
    } cases[] = {
        {player_camera_limits_free, 0, 0.0f, 3.0f, 0.0f},
        {player_camera_limits_aim_launch, 1, 0.0f, 3.0f, 0.0f},
        {player_camera_limits_linked, 2, 3.0f, 3.0f, 3.0f},
        {player_camera_limits_depth_support, 3, 0.0f, 0.0f, 0.0f},
        {player_camera_limits_flat_support, 4, 0.0f, 3.0f, 3.0f},
        {player_camera_limits_lift, 5, 3.0f, 3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        for (uint32_t k = 0; k < 6; k++) {
            // Only the mode's own index gets lines that give the expected result. For modes 0, 1,
            // 3 and 4 the own lines cancel in x, while for 2 and 5 they let the motion pass and a
            // foreign index would cancel it: the target at 300 is right of 100 but left of 400.
            const bool own = k == c.mode;
            put(D::x_centre[k], own ? 100 : 400);
            put(D::x_near_right[k], own ? 400 : 100);
            put(D::y_high[k], own ? 10 : -10);
            put(D::y_low[k], own ? -10 : 10);
        }
        // A goal of 1 lies outside the zero range of -0.5 to 0.5, so it counts as a drift under
        // way.
        for (const auto& [goal, x] : {std::pair{0.0f, c.x_still_goal}, std::pair{1.0f, c.x_other_goal}}) {
            put(kWork, ObjWork::drift_goal[0], goal);
            // Mode 2 starts from 7 because it must put the target's own movement of 3 in place of
            // the motion given.
            put(kCamera, CameraRecord::speed[0], c.mode == 2 ? 7.0f : 3.0f);
            put(kCamera, CameraRecord::speed[1], c.mode == 2 ? 7.0f : 3.0f);
            caller.call(c.limits, kCamera, kPlayer, kWork);
            EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), x) << "mode " << c.mode << " goal " << goal;
            EXPECT_EQ(get(kCamera, CameraRecord::speed[1]), c.y) << "mode " << c.mode;
        }
    }
}

// The drift routines of modes 1, 3, 4 and 5 read the thresholds at their
// own index and end with the approach.
TEST_F(CameraTest, EachModesDriftUsesItsIndex) {
    using D = PlayerCameraData;
    put(D::drift_right_other, 0.25f);
    put(kPlayer, GameObject::screen_x, 300);
    put(kPlayer, GameObject::screen_y, 0);
    const std::pair<zadove_func_ptr, uint32_t> routines[] = {{player_camera_drift_aim_launch, 1},
                                                             {player_camera_drift_depth_support, 3},
                                                             {player_camera_drift_flat_support, 4},
                                                             {player_camera_drift_lift, 5}};
    for (const auto& [drift, mode] : routines) {
        for (uint32_t k = 0; k < 6; k++) {
            const bool own = k == mode;
            // With the centre at 160 a target at 300 is in the right half and past 260, so it
            // draws a drift to the right. At a foreign index the centre of 400 would put it in the
            // left half.
            put(D::x_centre[k], own ? 160 : 400);
            put(D::x_near_right[k], 200);
            put(D::x_right_middle[k], 260);
        }
        // Starting from a goal of 1 shows that the routine set 2.25 itself. Drift and motion start
        // at 0, so the motion afterwards is exactly the drift's first step, 0.25 x 0.5.
        put(kWork, ObjWork::drift_goal[0], 1.0f);
        put(kCamera, CameraRecord::drift[0], 0.0f);
        put(kCamera, CameraRecord::speed[0], 0.0f);
        caller.call(drift, kCamera, kPlayer, kWork);
        EXPECT_EQ(get(kWork, ObjWork::drift_goal[0]), 2.25f) << "mode " << mode;
        EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 0.125f) << "one step at the least factor 0.5, mode " << mode;
    }
}

TEST_F(CameraTest, FollowLimitsOfModeFiveNeverFollowTowardNegativeX) {
    put(PlayerCameraData::x_centre[5], 160);
    put(PlayerCameraData::limit_d_low, -0.5f);
    put(PlayerCameraData::limit_d_high, 0.5f);
    put(kPlayer, GameObject::screen_x, 300);
    // At 300 the target stands right of the centre, where a motion to the right would be let
    // through; the one to the left is cancelled all the same.
    put(kCamera, CameraRecord::speed[0], -3.0f);
    put(kCamera, CameraRecord::speed[1], 4.0f);
    caller.call(player_camera_limits_lift, kCamera, kPlayer, kWork);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 0.0f);
    put(kCamera, CameraRecord::speed[0], 3.0f);
    caller.call(player_camera_limits_flat_support, kCamera, kPlayer, kWork);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[1]), 4.0f) << "mode 4 leaves the vertical motion";
}

TEST_F(CameraTest, ModeTwoFollowsTheHeldObjectUnlessItRunsFreeTowardAFarSide) {
    const uint32_t kHeld = 0x8020E000;
    put(kWork, ObjWork::aim_marker, kHeld);
    put(PlayerCameraData::x_centre[2], 100);
    put(PlayerCameraData::linked_x_low, -1.0f);
    put(PlayerCameraData::limit_linked_x_high, 1.0f);
    put(PlayerCameraData::limit_linked_x_low, -0.5f);
    put(kPlayer, GameObject::screen_x, 200);
    put(kPlayer, GameObject::world_pos[0], 3.0f);  // its own movement: 3
    put(kHeld, GameObject::world_pos[0], 2.0f);    // the held object's: 2
    // The far side begins 38 short of the view's width of 320, at 282. Up to 281 the target's 3 is
    // taken alone, from 282 on the held object's 2 is added.
    expect_held_motion(kHeld, 0, {{281, 3.0f}, {282, 5.0f}}, 2);
    // The held object still stands at 282 from the case before, where movement the same way would
    // be added. Because it now moves against the target, its -2 is left out.
    put(kHeld, GameObject::world_pos[0], -2.0f);
    caller.call(player_camera_x_limit_linked, kCamera, kPlayer, 2);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 3.0f) << "moving apart: the target's own movement";

    // Toward the left the held object runs free only right of screen x 38.
    put(PlayerCameraData::x_near_right[2], 300);
    put(kPlayer, GameObject::world_pos[0], -3.0f);
    expect_held_motion(kHeld, 0, {{39, -3.0f}, {38, -5.0f}}, 2);
}

TEST_F(CameraTest, ModeZeroLimitsTheVerticalMotionOnlyOnLandingOrWithTheCameraFlag) {
    put(PlayerCameraData::limit_a_low, -0.5f);
    put(PlayerCameraData::limit_a_high, 0.5f);
    put(PlayerCameraData::limit_y_low, -0.5f);
    put(PlayerCameraData::limit_y_high, 0.5f);
    put(PlayerCameraData::y_high[0], 500);  // upward motion is always cancelled when it applies
    // Landing means contact now and none in the frame before. The first row has contact in both
    // and is no landing, so the motion of 4 stays; the camera flag limits it even without contact.
    const struct {
        uint32_t contact, contact_prev;
        uint8_t flag;
        float after;
    } cases[] = {{0x100, 0x100, 0, 4.0f}, {0x100, 0, 0, 0.0f}, {0, 0, 1, 0.0f}, {0, 0, 0, 4.0f}};
    for (const auto& c : cases) {
        put(kCamera, CameraRecord::speed[1], 4.0f);
        put(kWork, ObjWork::contact_all, c.contact);
        put(kWork, ObjWork::contact_all_prev, c.contact_prev);
        put(kWork, ObjWork::camera_flag, c.flag);
        caller.call(player_camera_limits_free, kCamera, kPlayer, kWork);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[1]), c.after) << std::hex << c.contact << " " << int(c.flag);
    }
}

// Every dead zone and range of the limits, the drift and the map edges
// includes its bounds.
TEST_F(CameraTest, DeadZonesAndRangesIncludeTheirBounds) {
    put(PlayerCameraData::x_centre[0], 160);
    put(PlayerCameraData::x_far_left[0], 40);
    put(PlayerCameraData::y_high[0], -1000);  // no cancel by position
    put(PlayerCameraData::limit_a_low, -0.5f);
    put(PlayerCameraData::limit_a_high, 0.5f);
    put(PlayerCameraData::limit_y_low, -0.5f);
    put(PlayerCameraData::limit_y_high, 0.5f);
    put(kPlayer, GameObject::screen_x, 100);
    // The bounds 0.5 and the value 0.625 are exact in binary, so the comparisons really happen at
    // the bound and not a rounding error beside it.
    const struct {
        zadove_func_ptr step;
        uint32_t axis;
        float motion, after;
    } zones[] = {{player_camera_x_limit, 0, 0.5f, 0.0f},     {player_camera_x_limit, 0, -0.5f, 0.0f},
                 {player_camera_x_limit, 0, 0.625f, 0.625f}, {player_camera_y_limit, 1, 0.5f, 0.0f},
                 {player_camera_y_limit, 1, -0.5f, 0.0f},    {player_camera_y_limit, 1, 0.625f, 0.625f}};
    for (const auto& z : zones) {
        put(kCamera, CameraRecord::speed[z.axis], z.motion);
        caller.call(z.step, kCamera, kPlayer, 0);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[z.axis]), z.after) << z.axis << " " << z.motion;
    }

    // The held object moving by exactly the range's bound counts as still:
    // the sum, although it is near no screen side.
    const uint32_t kHeld = 0x8020E000;
    put(kWork, ObjWork::aim_marker, kHeld);
    put(PlayerCameraData::linked_x_low, -1.0f);
    put(PlayerCameraData::limit_linked_x_high, 1.0f);
    put(PlayerCameraData::x_centre[2], 0);
    put(kHeld, GameObject::screen_x, 100);
    put(kPlayer, GameObject::world_pos[0], 3.0f);
    // A movement of exactly 1 still counts as standing, so it is added: 3 + 1 = 4. Were it taken
    // as moving, an object at screen x 100, far from the right side, would leave just the target's
    // 3.
    put(kHeld, GameObject::world_pos[0], 1.0f);
    caller.call(player_camera_x_limit_linked, kCamera, kPlayer, 2);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 4.0f);

    // A goal at the bound of the left-middle range counts as zero: the
    // drift starts.
    put(PlayerCameraData::drift_zero_left_low, -0.5f);
    put(PlayerCameraData::drift_zero_left_high, 0.0f);
    const uint32_t steps = ObjWork::drift_step.at(kWork), goals = ObjWork::drift_goal.at(kWork);
    // At -0.5 the goal still counts as zero and the leftward motion starts a drift; at -0.625 a
    // drift is already under way, so its goal stays.
    for (const auto& [goal, after] : {std::pair{-0.5f, -2.25f}, std::pair{-0.625f, -0.625f}}) {
        put(kCamera, CameraRecord::speed[0], -1.0f);
        put(kWork, ObjWork::drift_goal[0], goal);
        caller.call(player_camera_x_zones_free, kCamera, steps, goals, kPlayer, 0);
        EXPECT_EQ(get(kWork, ObjWork::drift_goal[0]), after) << goal;
    }

    // The middle of the screen counts to the left half, and a goal of 0 is
    // not above 0.
    put(kWork, ObjWork::drift_goal[0], 0.0f);
    put(kCamera, CameraRecord::speed[0], -1.0f);
    // At exactly the centre line the zones of the left half apply, so a motion to the left starts
    // a drift to the left.
    put(kPlayer, GameObject::screen_x, 160);
    caller.call(player_camera_x_zones_free, kCamera, steps, goals, kPlayer, 0);
    EXPECT_EQ(get(kWork, ObjWork::drift_goal[0]), -2.25f);
    // On landing, a height exactly at the low line still drifts down.
    put(PlayerCameraData::y_low[0], 10);
    put(PlayerCameraData::y_high[0], 20);
    put(PlayerCameraData::y_high_reset[0], 30);
    // The low line at 10 belongs to the zone below it, so 10 sets the goal -3. One more, 11, is
    // between the lines and resets the goal from 1 to 0.
    for (const auto& [screen_y, goal] : {std::pair{10, -3.0f}, std::pair{11, 0.0f}}) {
        put(kWork, ObjWork::drift_goal[1], 1.0f);
        put(kPlayer, GameObject::screen_y, screen_y);
        caller.call(player_camera_y_zones_landing, kCamera, steps, goals, kPlayer, 0);
        EXPECT_EQ(get(kWork, ObjWork::drift_goal[1]), goal) << screen_y;
    }

    // The left edge at -5.5: 5.5 to the next tile boundary, in the map when
    // that is the range's upper bound.
    put(kCamera, CameraRecord::centre[0], 164.5f);
    outside = [](float x, float) { return x < 11.0f; };
    // The edge is judged after the motion: 164.5 - 10 - 160 = -5.5. With an upper bound of 5.5 the
    // motion stays whole. With 5.25 the distance is too long, and the motion is pulled back by 5.5
    // less one unit: -10 + 4.5 = -5.5.
    for (const auto& [high, after] : {std::pair{5.5f, -10.0f}, std::pair{5.25f, -5.5f}}) {
        put(PlayerCameraData::edge_left_high, high);
        put(kCamera, CameraRecord::speed[0], -10.0f);
        caller.call(player_camera_limit_x, kCamera);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), after) << high;
    }
}

TEST_F(CameraTest, MapEdgesPullTheMotionBackWhenOneSideLeavesTheMap) {
    // R = 1: the view spans 160 to each side of x, 120 of y.
    put(kCamera, CameraRecord::centre[0], 174.7f);
    // The motion is larger than a tile, so the limit also searches the tiles ahead. The result is
    // 0.3, which puts the left edge at 15, one unit before the boundary at 16.
    put(kCamera, CameraRecord::speed[0], -20.0f);
    outside = [](float x, float) { return x < 11.0f; };
    EXPECT_EQ(call_s32(player_camera_limit_x, kCamera), 1);
    // Left edge at -5.3: one outside tile ahead (16) and the way to the next
    // boundary (5.3); less the extra unit.
    EXPECT_NEAR(get(kCamera, CameraRecord::speed[0]), -20.0f + 21.3f - 1.0f, 1e-3);

    // The search stops after its count of tiles, also where the outside
    // goes on.
    put(kCamera, CameraRecord::speed[0], -20.0f);
    // The outside now reaches far past the tiles searched, yet the correction is the same 21.3,
    // because the search may count just one tile here.
    outside = [](float x, float) { return x < 100.0f; };
    EXPECT_EQ(call_s32(player_camera_limit_x, kCamera), 1);
    EXPECT_NEAR(get(kCamera, CameraRecord::speed[0]), -20.0f + 21.3f - 1.0f, 1e-3);

    put(kCamera, CameraRecord::speed[0], -20.0f);
    // Pulling back from one side would push the view further out on the other, so with both sides
    // outside the motion is left as it was and the result is 0.
    outside = [](float x, float) { return x < 11.0f || x > 300.0f; };
    EXPECT_EQ(call_s32(player_camera_limit_x, kCamera), 0) << "both sides out";
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), -20.0f);

    put(kCamera, CameraRecord::speed[0], -10.0f);
    outside = [](float x, float) { return x < 11.0f; };
    put(kCamera, CameraRecord::centre[0], 164.7f);
    // The distance of 5.3 would pass as inside the map under the usual bound of 8. Lowering the
    // bound to 5 makes it count as outside, which is needed to see a correction without the
    // search.
    put(PlayerCameraData::edge_left_high, 5.0f);
    EXPECT_EQ(call_s32(player_camera_limit_x, kCamera), 1);
    EXPECT_NEAR(get(kCamera, CameraRecord::speed[0]), -10.0f + 5.3f - 1.0f, 1e-3) << "no search below 16";

    put(kCamera, CameraRecord::centre[1], 134.7f);
    // The top edge comes to 134.7 - 20 - 120 = -5.3, the same distance as in the first x case, so
    // the two results differ by the extra unit alone.
    put(kCamera, CameraRecord::speed[1], -20.0f);
    outside = [](float, float y) { return y < 11.0f; };
    EXPECT_EQ(call_s32(player_camera_limit_y, kCamera), 1);
    EXPECT_NEAR(get(kCamera, CameraRecord::speed[1]), -20.0f + 21.3f, 1e-3) << "no extra unit in y";
}

// With a map view the scale is taken at the map plane; without one the
// value given stays.
TEST_F(CameraTest, ViewScaleIsTakenAtTheMapPlane) {
    const uint32_t kOut = 0x80209100, kList = 0x80209200, kListSlots = 0x80209300, kMap = 0x8020A000;
    // The 5 marks an output that was not written; both early exits, no list and a list without a
    // map, must leave it.
    mem().write<float>(kOut, 5.0f);
    caller.call(player_camera_map_view_scale, kOut);
    EXPECT_EQ(mem().read<float>(kOut), 5.0f);
    put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
    put(kList, game::ObjList::slots, kListSlots);
    caller.call(player_camera_map_view_scale, kOut);
    EXPECT_EQ(mem().read<float>(kOut), 5.0f) << "a list without a map";
    // The slots are words of four bytes, so the map's entry is found at four times its index.
    mem().write<uint32_t>(kListSlots + 4 * game::ObjListSet::kMapSlot, kMap);
    put(kMap, GameObject::world_pos[2], 120.7f);  // 120 after the floor
    put(kView, ViewRecord::eye[2], 0.0f);
    caller.call(player_camera_map_view_scale, kOut);
    EXPECT_EQ(mem().read<float>(kOut), 2.0f) << "(120 - 0 + 120) / 120";
}

TEST_F(CameraTest, FallOutBelowTheMapEdgeSkipsATakenOverTarget) {
    FakeFunction& below = replace<object_bottom_edge_test>("below").returns(1);
    FakeFunction& fall = replace<shared_state_request_fly_off>("fall");
    put(kCamera, CameraRecord::centre[1], 134.7f);
    outside = [](float, float y) { return y < 11.0f; };
    put(kPlayer, GameObject::view_half_h, 12);
    // A fall is left out only in sub-state 12 under mode 5 or 10. Mode 9 with the same sub-state
    // falls, and so does mode 10 in sub-state 3, so both values have to match.
    const struct {
        uint8_t mode, sub;
        size_t falls;
    } cases[] = {{1, 12, 1}, {10, 12, 0}, {5, 12, 0}, {9, 12, 1}, {10, 3, 1}};
    size_t expected = 0;
    for (const auto& c : cases) {
        // The limit pulls the motion back in each call, so it must be set again for the next row
        // to reach the lower edge.
        put(kCamera, CameraRecord::speed[1], -20.0f);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayer, GameObject::sub_state, c.sub);
        caller.call(player_camera_limit_y_fall_out, kCamera, kPlayer);
        expected += c.falls;
        EXPECT_EQ(fall.call_count(), expected) << int(c.mode) << " " << int(c.sub);
    }
    // The line handed to the test is the view's height of 240 plus the target's half height of 12.
    EXPECT_EQ(below.last_call().arg(2), 252u);
    EXPECT_EQ(below.last_call().arg(1), GameObject::velocity.at(kPlayer));
    EXPECT_EQ(sound<sound_request_event>().last_call().arg(0), 2u);
    // In a medium the margin is half the height.
    put(kProbes, ObjProbeSet::in_medium, static_cast<uint8_t>(1));
    put(kPlayer, GameObject::height, static_cast<int16_t>(-7));
    put(kCamera, CameraRecord::speed[1], -20.0f);
    caller.call(player_camera_limit_y_fall_out, kCamera, kPlayer);
    // The shift rounds down and not toward 0, so -7 gives -4 and the line lies at 240 - 4. A
    // division by 2 would give 237.
    EXPECT_EQ(below.last_call().arg(2), 236u) << "-7 >> 1 is -4";
    // The probe columns lie 10 inside the view's sides.
    std::vector<float> columns;
    // The view spans 240 to 560 around its centre at 400, so the columns to find are 250 and 550.
    for (const auto& call : tile->calls()) columns.push_back(call.f12);
    for (float x : {250.0f, 550.0f}) EXPECT_NE(std::find(columns.begin(), columns.end(), x), columns.end()) << x;
}

TEST_F(CameraTest, DepthGoalIsCappedAndTheVelocityKeptWithinBounds) {
    FakeFunction& goal = replace<view_zoom_start>("goal");
    FakeFunction& speed = replace<view_zoom_speed_set>("speed");
    put(PlayerCameraData::depth_goals[0], 450.0f);
    put(PlayerCameraData::depth_goals[1], 100.0f);
    put(PlayerCameraData::depth_speeds[0], 3.0f);
    put(PlayerCameraData::depth_accels[0], 0.5f);
    put(PlayerCameraData::depth_rise_factor, 1.0f);
    // The caps fall from 1000 at entry 0 to 400 at entry 6, the last one. An index beyond it is
    // held at 6, and the goal of 450 comes down to 400.
    for (uint32_t i = 0; i < 7; i++) put(PlayerCameraData::depth_caps[i], 1000.0f - 100.0f * i);
    put(kWork, ObjWork::depth_cap_index, 9);
    put(kView, ViewRecord::eye[2], 200.0f);
    put(kCamera, CameraRecord::depth_speed, 2.0f);
    // The view does not have its zooming flag, so it counts as settled: the old speed of 2 is
    // dropped before the acceleration of 0.5 is added.
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(goal.last_call().f12, 400.0f) << "index 9 caps with entry 6";
    EXPECT_EQ(get(kCamera, CameraRecord::depth_speed), 0.5f) << "stopped by the settled view, then one acceleration";
    EXPECT_EQ(get(kWork, ObjWork::view_settled), 1);

    put(kWork, ObjWork::depth_cap_index, 0);
    put(kProbes, ObjProbeSet::carrier, kOther);
    put(kOther, GameObject::kind_code, 0x4128);
    // While the view is zooming the speed carries over, so 1 + 0.5 = 1.5 is passed on to the view.
    put(kView, ViewRecord::flags, ViewRecord::kZooming);
    put(kCamera, CameraRecord::depth_speed, 1.0f);
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(goal.last_call().f12, 450.0f) << "not above 500";
    EXPECT_EQ(speed.last_call().f12, 1.5f);

    // Depth setting 1: above its goal a positive velocity stops at once.
    put(kWork, ObjWork::depth_setting, 1);
    put(PlayerCameraData::depth_goals[0], 600.0f);
    put(PlayerCameraData::depth_goals[1], 450.0f);
    put(PlayerCameraData::depth_speeds[1], 3.0f);
    put(PlayerCameraData::depth_accels[1], 0.5f);
    put(kView, ViewRecord::eye[2], 460.0f);
    // One deceleration would leave 0.1 and let the depth go on rising above its goal, from 460
    // away from 450. The speed is therefore cut to 0 at once.
    put(kCamera, CameraRecord::depth_speed, 0.6f);
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(get(kCamera, CameraRecord::depth_speed), 0.0f);
    // The depth must fall, so -2.9 - 0.5 would give -3.4, which is held at -3.
    put(kCamera, CameraRecord::depth_speed, -2.9f);
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(get(kCamera, CameraRecord::depth_speed), -3.0f) << "no faster than the largest speed";

    // On kind 0x4128 a goal above 500 comes down to 500, and a settled view
    // stops the velocity first.
    put(kWork, ObjWork::depth_setting, 0);
    put(kView, ViewRecord::flags, static_cast<uint16_t>(0));
    // Setting 0 now has a goal of 600, which the cap of 1000 allows but the support of kind 0x4128
    // lowers to 500.
    put(kView, ViewRecord::eye[2], 300.0f);
    put(kCamera, CameraRecord::depth_speed, 2.0f);
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(goal.last_call().f12, 500.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::depth_speed), 0.5f);

    // Rising, the acceleration and the largest speed both scale.
    put(PlayerCameraData::depth_rise_factor, 2.0f);
    // Without the support the goal is 600 again, well above the depth of 300, so the view is
    // rising and the factor applies.
    put(kProbes, ObjProbeSet::carrier, 0u);
    put(kView, ViewRecord::flags, ViewRecord::kZooming);
    put(kCamera, CameraRecord::depth_speed, 4.5f);
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(get(kCamera, CameraRecord::depth_speed), 5.5f) << "4.5 + 0.5 x 2, below 3 x 2";
    // 5.8 + 1 would be 6.8, so this is held at the scaled limit of 3 x 2.
    put(kCamera, CameraRecord::depth_speed, 5.8f);
    caller.call(player_camera_depth_step_follow, kCamera, kPlayer);
    EXPECT_EQ(get(kCamera, CameraRecord::depth_speed), 6.0f);
}

TEST_F(CameraTest, FixedCameraStaysStillInsideTheMap) {
    replace<view_zoom_start>();
    replace<view_zoom_speed_set>();
    // The replaced derivation counts its calls and leaves the camera's values as the step wrote
    // them.
    FakeFunction& derive = replace<camera_derive>("derive");
    put(kCamera, CameraRecord::target, kPlayer);
    put(kCamera, CameraRecord::speed[0], 5.0f);
    put(kCamera, CameraRecord::start[0], 100.0f);
    // A motion of 5 left over from before must be cleared and not applied, so the start stays at
    // 100. The step still returns 1 and derives the view once.
    EXPECT_EQ(call_s32(player_camera_fixed_step, kCamera), 1);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 0.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::start[0]), 100.0f);
    EXPECT_EQ(derive.call_count(), 1u);
}

TEST_F(CameraTest, AmbientVolumeFallsWithTheTargetsHeight) {
    const uint32_t descs = GameGlobals::stage_descs.at(G);
    put(descs, game::StageDescSet::codes[0], 52);
    FakeFunction& start = sound<sound_request_table_start>();
    FakeFunction& update = sound<sound_request_table_update>();
    FakeFunction& busy = sound<sound_request_table_busy>();
    // The volume is (1928 - y) x 127 / 1928 with the fraction dropped: halfway down, at 964, it is
    // 63.5 and becomes 63. Outside the range it is held, at 0 below 1928 and at 127 above the top.
    const std::pair<float, int32_t> cases[] = {{0.0f, 127}, {964.0f, 63}, {1928.0f, 0}, {2500.0f, 0}, {-100.0f, 127}};
    for (const auto& [y, volume] : cases) {
        put(kPlayer, GameObject::world_pos[1], y);
        caller.call(ambient_height_sound, kPlayer);
        EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), volume) << y;
    }
    put(descs, game::StageDescSet::codes[0], 158);
    put(kPlayer, GameObject::world_pos[1], 844.0f);
    caller.call(ambient_height_sound, kPlayer);
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), 63) << "stage 158's level is 1688";
    EXPECT_EQ(start.last_call().arg(0), 64u);
    // Once the sound reports itself as playing, it is updated instead of started. Hence the six
    // starts: five from the table and one for stage 158.
    busy.returns(1);
    caller.call(ambient_height_sound, kPlayer);
    EXPECT_EQ(update.call_count(), 1u);
    EXPECT_EQ(start.call_count(), 6u);

    put(descs, game::StageDescSet::codes[0], 27);
    FakeFunction& event = sound<sound_request_event>();
    // Stage 27 requests one of two events instead of a volume. The change comes at exactly 1056,
    // which already belongs to the lower part: 1055.9 gives 40 and 1056 gives 39.
    put(kPlayer, GameObject::world_pos[1], 1055.9f);
    caller.call(ambient_height_sound, kPlayer);
    EXPECT_EQ(event.last_call().arg(0), 40u);
    put(kPlayer, GameObject::world_pos[1], 1056.0f);
    caller.call(ambient_height_sound, kPlayer);
    EXPECT_EQ(event.last_call().arg(0), 39u);
}

}  // namespace
}  // namespace shared_state_test
