// Collectables touched by the player in a scene on the real object core
// and pools: each one goes back to its pool and a follower from the
// followers' pool takes its place as the player's child, launched with a
// hop, and joins the line; the line keeps the order they came in. Dropped
// when the player is hurt, the line goes back to the followers' pool and
// free objects in the followers' places scatter, the first farthest. A
// press of Z takes the first follower in hand for aiming, and a hold that
// interrupts the aiming puts it back into the line.
#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/follow_ring.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/move_data.h"
#include "game/records/pad.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "follower_line_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;
using K = game::CarriedKinds;

class CollectedFollowersScene : public follower_line_scene::FollowerLineScene {
protected:
    // Three collectables touched, each one's follower joined.
    std::vector<uint32_t> collect_three() {
        std::vector<uint32_t> joined;
        for (int i = 0; i < 3; i++) {
            caller.call(collect_touched_by_kind, collectable(90.0f + 20.0f * static_cast<float>(i)), player);
            joined.push_back(line().back());
        }
        step(3);
        return joined;
    }
};

TEST_F(CollectedFollowersScene, EachCollectableGoesBackToItsPoolAndAFollowerJoinsTheLine) {
    std::vector<uint32_t> joined;
    for (int i = 0; i < 3; i++) {
        const uint32_t c = collectable(90.0f + 20.0f * static_cast<float>(i));
        EXPECT_EQ(in_use(K::kFree), 1);
        caller.call(collect_touched_by_kind, c, player);
        EXPECT_FALSE(live(c)) << i;
        ASSERT_EQ(get(w, ObjWork::follower_count), i + 1);
        const uint32_t f = get(ObjWork::followers.at(w, static_cast<uint32_t>(i)), game::FollowerSlot::object);
        ASSERT_NE(f, 0u);
        EXPECT_EQ(get(f, GameObject::kind_code), K::kRing);
        EXPECT_EQ(get(f, GameObject::parent), player);
        // Where the collectable was, launched upward.
        EXPECT_EQ(x(f), 90.0f + 20.0f * static_cast<float>(i));
        EXPECT_EQ(get(f, GameObject::velocity[1]), -3.0f);
        joined.push_back(f);
        step(2);
        EXPECT_EQ(in_use(K::kFree), 1) << "counting down as a released object";
        step();
        EXPECT_EQ(in_use(K::kFree), 0) << "the collectable is back in its pool";
    }
    EXPECT_EQ(in_use(K::kRing), 3);
    EXPECT_EQ(children(player), joined);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{541, 541, 541}));
    step(20);
    for (uint32_t f : joined) EXPECT_TRUE(live(f));
}

TEST_F(CollectedFollowersScene, DroppingTheLineScattersFreeObjectsInTheFollowersPlaces) {
    const std::vector<uint32_t> joined = collect_three();
    ASSERT_EQ(in_use(K::kRing), 3);
    std::vector<float> at;
    for (uint32_t f : joined) at.push_back(world_x(f));
    caller.call(follower_line_drop_all, player);
    EXPECT_EQ(get(w, ObjWork::follower_count), 0);
    EXPECT_EQ(in_use(K::kFree), 3);
    step();
    const std::vector<uint32_t> loose = objects_of_kind(K::kFree);
    ASSERT_EQ(loose.size(), 3u);
    for (size_t i = 0; i < loose.size(); i++) {
        EXPECT_EQ(get(loose[i], GameObject::parent), 0u) << "on the top level";
        // The first of the line has the most followers behind it.
        EXPECT_EQ(get(loose[i], GameObject::velocity[0]), 3.0f - static_cast<float>(i)) << i;
        EXPECT_EQ(get(loose[i], GameObject::velocity[1]), -4.0f) << i;
    }
    EXPECT_TRUE(children(player).empty());
    step(3);
    // Falling free objects now, each one off from its follower's place by
    // its own speed.
    std::vector<float> moved;
    for (size_t i = 0; i < loose.size(); i++) moved.push_back(world_x(loose[i]) - at[i]);
    EXPECT_GT(moved[0], moved[1]);
    EXPECT_GT(moved[1], moved[2]);
    EXPECT_GT(moved[2], 0.0f);
    EXPECT_EQ(in_use(K::kRing), 0) << "the followers are back in their pool";
    for (uint32_t f : joined) EXPECT_FALSE(live(f));
}

TEST_F(CollectedFollowersScene, ZTakesTheFirstFollowerInHandAndAHoldPutsItBackIntoTheLine) {
    // The aim marker's kind and the game data of aiming: the marker's
    // state, and an aiming chain that starts nothing.
    add_main_kind(K::kMarker, game::function_address<aim_marker_kind_entry>);
    put(game::AimMarkerData::start_modes[0], uint8_t{0});
    put(game::AimMarkerData::start_modes[1], uint8_t{0});
    put(game::AimMarkerData::mode_routines[0], game::function_address<aim_marker_animate>);
    put(game::AimMarkerData::child_scale, 1.0f);
    put(game::AimMarkerData::band_high, 200.0f);
    put(game::HandlerChains::kAim, game::StepChain::step_count, 1u);
    put(game::HandlerChains::kAim, game::StepChain::ticks_per_step, 1u);
    // The held object's state in hand.
    mem().write<uint32_t>(game::CarriedData::kHeldRoutines + 4, game::function_address<carried_state_fade_only>);
    const std::vector<uint32_t> joined = collect_three();

    put(pad(), game::PadState::pressed, uint16_t{0x2000});  // Z
    ASSERT_EQ(call_u32(hold_take_on_press, player), 1u);
    put(pad(), game::PadState::pressed, uint16_t{0});
    const uint32_t held = get(w, ObjWork::held_object);
    ASSERT_NE(held, 0u);
    EXPECT_EQ(get(held, GameObject::kind_code), K::kHeld);
    EXPECT_EQ(get(held, GameObject::parent), player);
    EXPECT_NE(get(w, ObjWork::aim_marker), 0u);
    EXPECT_EQ(get(player, GameObject::mode), 3) << "aiming";
    EXPECT_EQ(get(w, ObjWork::follower_count), 2);
    EXPECT_EQ(line(), (std::vector<uint32_t>{joined[1], joined[2]})) << "the first one left the line";
    step(3);
    EXPECT_FALSE(live(joined[0]));
    EXPECT_EQ(in_use(K::kRing), 2);
    EXPECT_EQ(in_use(K::kHeld), 1);

    // A hold interrupts the aiming: what was in hand goes back into the line.
    ASSERT_EQ(call_u32(shared_state_request_mode_6, player), 1u);
    step();
    EXPECT_EQ(get(player, GameObject::mode), 6);
    EXPECT_EQ(get(w, ObjWork::held_object), 0u);
    EXPECT_EQ(get(w, ObjWork::aim_marker), 0u);
    const std::vector<uint32_t> back = line();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(back.begin(), back.begin() + 2), (std::vector<uint32_t>{joined[1], joined[2]}))
        << "it joins at the end";
    EXPECT_EQ(get(back[2], GameObject::kind_code), K::kRing);
    step(3);
    EXPECT_EQ(in_use(K::kHeld), 0);
    EXPECT_EQ(in_use(K::kRing), 3);
    EXPECT_FALSE(live(held));
}

}  // namespace
