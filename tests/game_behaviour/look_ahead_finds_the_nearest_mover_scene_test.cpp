// The look-ahead search of an idle player in a scene on the real object
// core: the objects it finds are the ones the stage put in the current
// list, and what it decides from them shows as the sub-state the game's own
// state switch gives the player, with the sounds it asks for.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/look_ahead.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LookAheadData;
using game::LookAheadRecord;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kKind = 0x4120;
constexpr uint8_t kFarSubState = 39, kResetSubState = 21;
constexpr uint8_t kNearPose = 57, kClosePose = 71;
constexpr int32_t kNearSound = 13, kSpotSound = 202;

class LookAheadScene : public player_state_scene::PlayerStateScene {
protected:
    LookAheadScene() {
        start_player_scene();
        add_kind_with_init(kKind, routine("stand-in kind").addr());
        // The poses of the game's data for an object within 32 and within 8.
        put(LookAheadData::near_pose[0], kNearPose);
        put(LookAheadData::close_pose[0], kClosePose);
        put(w, ObjWork::facing_factor_other, 1.0f);
        record = scene_memory(LookAheadRecord::kSize);
    }
    // An object of the class, `dx` beside the player and `dy` below it,
    // made and listed as the game lists it; moving at `speed`.
    uint32_t add(uint16_t cls, float dx, float dy, float speed) {
        const uint32_t id = static_cast<uint32_t>(kKind) << 16 | static_cast<uint32_t>(cls) << 10 | next++;
        const uint32_t o = create(id, x(player) + dx, y(player) + dy);
        EXPECT_NE(o, 0u);
        // Projected and queued as a stage room's object is when taken out.
        caller.call(object_tree_projection_update, o);
        caller.call(object_pending_add, o);
        speeds.push_back({o, speed});
        return o;
    }
    // One frame, then the speeds the search reads.
    void settle() {
        step();
        for (const auto& [o, v] : speeds) put(o, GameObject::velocity[0], v);
    }
    void search(bool moving) {
        put(w, ObjWork::depth_setting, moving ? 1 : 0);
        caller.call(look_ahead_search, record, player, w);
    }
    uint32_t found() { return get(record, LookAheadRecord::found); }
    int32_t relation() { return get(record, LookAheadRecord::relation); }
    int32_t decision() { return get(record, LookAheadRecord::decision); }
    float distance_to(uint32_t o) { return world_x(o) - world_x(player); }
    uint8_t sub_state() { return get(player, GameObject::sub_state); }

    uint32_t record = 0, next = 1;
    std::vector<std::pair<uint32_t, float>> speeds;
};

TEST_F(LookAheadScene, TheMovingSearchTakesTheNearestMoverInTheRowAndSidesItByTheLook) {
    const uint32_t low = add(0, 30.0f, 60.0f, 1.0f);        // below the window
    const uint32_t standing = add(0, 20.0f, 0.0f, 0.0f);    // not moving
    const uint32_t other = add(6, 10.0f, 0.0f, 0.0f);       // of the class the idle search wants
    const uint32_t runner = add(9, -50.0f, -100.0f, 2.0f);  // high up, inside the window
    const uint32_t far = add(11, 150.0f, 0.0f, 3.0f);
    settle();
    for (uint32_t o : {low, standing, other, runner, far}) ASSERT_TRUE(live(o));
    // The frame's pass gave every object its screen row.
    EXPECT_EQ(get(low, GameObject::screen_y) - get(player, GameObject::screen_y), 60);
    EXPECT_EQ(get(runner, GameObject::screen_y) - get(player, GameObject::screen_y), -100);

    search(true);
    EXPECT_EQ(found(), runner);
    EXPECT_EQ(relation(), LookAheadRecord::kBehind);
    EXPECT_EQ(decision(), LookAheadRecord::kBehind);
    EXPECT_EQ(get(w, ObjWork::best_distance), -distance_to(runner));

    put(w, ObjWork::facing_factor_other, -1.0f);
    search(true);
    EXPECT_EQ(relation(), LookAheadRecord::kAhead) << "looking the other way";

    // The runner gone, the only mover left in the row is past the found range.
    caller.call(object_release, runner);
    step();
    ASSERT_FALSE(live(runner));
    search(true);
    EXPECT_EQ(found(), far);
    EXPECT_EQ(relation(), LookAheadRecord::kNothing);
    EXPECT_EQ(decision(), LookAheadRecord::kNoDecision);

    // The idle search takes the class-6 object; it is near, so no flag.
    put(w, ObjWork::near_object, static_cast<int16_t>(0));
    search(false);
    EXPECT_EQ(found(), other);
    EXPECT_EQ(relation(), LookAheadRecord::kClassSix);
    EXPECT_EQ(decision(), 1);
    EXPECT_EQ(get(w, ObjWork::near_object), 0);
}

TEST_F(LookAheadScene, TheIdleDecisionSwitchesThePlayerByTheDistanceOfTheClassSixObject) {
    const uint32_t o = add(6, 70.0f, 0.0f, 0.0f);
    settle();
    ASSERT_TRUE(live(o));
    struct Case {
        float dx;
        uint8_t sub_state;
        int32_t distance_class;  // -1: not recorded
        std::vector<int32_t> sounds;
    };
    // Far: the far sub-state with the distance class; within 32 the near
    // pose with its sound; within 8 the close pose, quietly.
    const Case cases[] = {{200.0f, kFarSubState, 5, {}},
                          {70.0f, kFarSubState, 3, {}},
                          {32.0f, kFarSubState, 1, {}},
                          {20.0f, kNearPose, -1, {kNearSound}},
                          {5.0f, kClosePose, -1, {}}};
    for (const Case& c : cases) {
        put(o, GameObject::local_pos[0], x(player) + c.dx);
        step();
        ASSERT_EQ(distance_to(o), c.dx);
        const size_t heard = sounds().size();
        put(w, ObjWork::repeat_period, -1);
        put(w, ObjWork::depth_setting, 0);
        EXPECT_EQ(call_u32(grouped_move_look_ahead, player, 1u), 0u);
        EXPECT_EQ(sub_state(), c.sub_state) << c.dx;
        EXPECT_EQ(get(player, GameObject::mode), 1) << c.dx;
        EXPECT_EQ(get(w, ObjWork::repeat_period), c.distance_class) << c.dx;
        std::vector<int32_t> now;
        for (size_t i = heard; i < sounds().size(); i++) now.push_back(sounds()[i].id);
        EXPECT_EQ(now, c.sounds) << c.dx;
    }
}

TEST_F(LookAheadScene, TheGuardResetsAPlayerThatMayNotMoveOn) {
    caller.call(mode_sub_state_set, player, 0u, 7u, 1u);
    // Its motion not done and nothing to keep it going: it may not move on.
    put(w, ObjWork::depth_setting, 0);
    put(w, ObjWork::step_result, 1u);
    EXPECT_EQ(call_u32(grouped_move_guard, player, 1u), 0u);
    EXPECT_EQ(get(player, GameObject::mode), 1);
    EXPECT_EQ(sub_state(), kResetSubState);
}

TEST_F(LookAheadScene, ANearObjectIsAnnouncedOnceWhenItComesWithinReachOfAWalkingPlayer) {
    const uint32_t o = add(6, 200.0f, 0.0f, 0.0f);
    settle();
    ASSERT_TRUE(live(o));
    // The stick held while the motion runs: the free move leaves the player
    // as it is, so only the search touches the flag.
    put(GameGlobals::stick.at(G), game::StickInput::x, static_cast<int16_t>(60));
    put(w, ObjWork::depth_setting, 0);
    put(w, ObjWork::step_result, 0u);
    put(w, ObjWork::near_object, static_cast<int16_t>(0));
    std::vector<int32_t> heard;
    int announced = -1;
    for (int frame = 0; frame < 12; frame++) {
        // It walks toward the player ten units a frame, from 200 to 90.
        put(o, GameObject::local_pos[0], x(player) + 200.0f - 10.0f * static_cast<float>(frame));
        step();
        const size_t before = sounds().size();
        caller.call(free_move_announce_near, player);
        for (size_t i = before; i < sounds().size(); i++) heard.push_back(sounds()[i].id);
        if (sounds().size() != before && announced < 0) announced = frame;
        const bool out_of_reach = distance_to(o) >= LookAheadData::kFar;
        EXPECT_EQ(get(w, ObjWork::near_object), out_of_reach ? 1 : 0) << frame;
    }
    EXPECT_EQ(announced, 8) << "the first frame within 129";
    EXPECT_EQ(heard, (std::vector<int32_t>{kSpotSound, kNearSound}));

    // Let go, at rest, it settles by the look-ahead without a word.
    put(GameGlobals::stick.at(G), game::StickInput::x, static_cast<int16_t>(0));
    const size_t before = sounds().size();
    caller.call(free_move_announce_near, player);
    EXPECT_EQ(sub_state(), kFarSubState);
    EXPECT_EQ(sounds().size(), before);
}

TEST_F(LookAheadScene, IdlePosesComeFromTheDistanceAndFromTheLevelOfTheCurrentSlot) {
    constexpr uint8_t kFarPose = 62;
    put(LookAheadData::far_pose[0], kFarPose);
    const uint32_t o = add(6, 70.0f, 0.0f, 0.0f);
    settle();
    put(w, ObjWork::depth_setting, 0);
    // Far off: the far pose of the game's data, whatever the sub-state.
    caller.call(idle_near_or_far_pose, player, w);
    EXPECT_EQ(sub_state(), kFarPose);
    // From the far pose, an object come within 32 gets the near reaction.
    put(o, GameObject::local_pos[0], x(player) + 20.0f);
    step();
    caller.call(idle_near_or_far_pose, player, w);
    EXPECT_EQ(sub_state(), kNearPose);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kNearSound});

    // The level is the counter of the current slot; below its lower mark the
    // idle player alternates between its two waits.
    constexpr uint32_t kSlot = 2;
    constexpr int32_t kLevel = 3;
    put(G, GameGlobals::current_slot, kSlot);
    put(G, GameGlobals::slot_counters[kSlot], kLevel);
    put(LookAheadData::lower[kLevel], 10);
    put(LookAheadData::upper[kLevel], 20);
    put(w, ObjWork::level, 9);
    std::vector<int> seen;
    for (int i = 0; i < 3; i++) {
        caller.call(idle_sub_state_by_level, player, w);
        seen.push_back(sub_state());
    }
    EXPECT_EQ(seen, (std::vector<int>{48, 51, 48}));
    put(w, ObjWork::level, 20);
    caller.call(idle_sub_state_by_level, player, w);
    EXPECT_EQ(sub_state(), 53) << "at the upper mark";
}

}  // namespace
