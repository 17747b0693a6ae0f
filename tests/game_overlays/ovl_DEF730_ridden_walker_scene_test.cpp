// The walker of five segments in a scene on the real object core,
// creation, attach, lists, shared states and sounds, at its link address
// and elsewhere: handed a rider by its maker it makes and poses its
// segments, walks toward the player with the rider standing in for a
// segment, is stunned for 21 frames when its rider asks, and when the
// player touches it the rider jumps off into the world and the body is
// knocked away.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/ridden_walker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::RiddenWalkerAnimation;
using game::RiddenWalkerSegmentPose;
using game::RiddenWalkerWork;
using Data = game::RiddenWalkerOverlay;

constexpr uint32_t kRom = 0xDEF730, kLink = 0x806D2FB0;
constexpr uint16_t kRiderKind = 0x45B1;

class RiddenWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RiddenWalkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(Data::kBodyKind, kRom);
        add_overlay_kind(Data::kSegmentKind, kRom);
        add_kind_with_init(kRiderKind, routine("rider").addr());
        const uint32_t states[6] = {game::address_of<ridden_walker_state_start>(),
                                    game::address_of<ridden_walker_state_walk>(),
                                    game::address_of<ridden_walker_state_turn>(),
                                    0,
                                    0,
                                    game::address_of<ridden_walker_segment_state>()};
        for (uint32_t s = 0; s < 6; s++) mem().write<uint32_t>(base + Data::kStates + 4 * s, states[s]);
        // The first variant walks at 1 a frame, a quarter a frame to reach it;
        // its set-up gives it the first step (a walk from a standstill
        // would be over at once).
        const uint32_t motions = scene_memory(16 * 2 * MotionDescriptor::kSize);
        for (uint32_t a = 0; a < 16; a++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * a, motions + 2 * MotionDescriptor::kSize * a);
            for (uint32_t n = 0; n < 2 && a <= Data::kWalk; n++) {
                const uint32_t d = motions + 2 * MotionDescriptor::kSize * a + MotionDescriptor::kSize * n;
                put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(n == 0 ? 1.0f : -1.0f));
                put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(n == 0 ? 0.25f : -0.25f));
            }
        }
        // Two frames of four ticks: pose set 0, then set 1 where the rider
        // stands in for the middle segment.
        const uint32_t times = scene_memory(8), sets = scene_memory(8);
        for (uint32_t k = 0; k < 2; k++) {
            mem().write<uint8_t>(times + k, uint8_t{4});
            mem().write<int16_t>(sets + 2 * k, static_cast<int16_t>(k));
        }
        for (uint32_t s = 0; s < 5; s++) {
            const uint32_t a = base + Data::kAnimations + RiddenWalkerAnimation::kSize * s;
            put(a, RiddenWalkerAnimation::durations, times);
            put(a, RiddenWalkerAnimation::frame_count, uint8_t{2});
            put(a, RiddenWalkerAnimation::pose_sets, sets);
        }
        for (uint32_t set = 0; set < 2; set++)
            for (uint32_t i = 0; i < 5; i++) {
                const uint32_t e = base + Data::kPoseSets + 100 * set + RiddenWalkerSegmentPose::kSize * i;
                put(e, RiddenWalkerSegmentPose::x, static_cast<int16_t>(8 * static_cast<int32_t>(i) - 16));
                put(e, RiddenWalkerSegmentPose::y, int16_t{-4});
                put(e, RiddenWalkerSegmentPose::scale_x, 1.0f);
                put(e, RiddenWalkerSegmentPose::scale_y, 1.0f);
                put(e, RiddenWalkerSegmentPose::pose, static_cast<int16_t>(set == 1 && i == 2 ? 2 : 0));
            }
        mem().write<float>(base + Data::kStunStepY, 0.25f);
        mem().write<float>(base + Data::kSegmentDepth, -0.5f);
        mem().write<float>(base + Data::kSegmentDepthStep, 0.125f);
    }

    // A body placed as its maker places it: the rider attached to it and
    // handed over in its work word before its set-up runs.
    void make_walker(float x) {
        body = place(Data::kBodyKind, x, 100.0f);
        rider = create(new_id(kRiderKind), 0.0f, 0.0f);
        ASSERT_NE(body, 0u);
        ASSERT_NE(rider, 0u);
        caller.call(object_child_attach, body, rider);
        put(body, GameObject::work, rider);
        step();
        ASSERT_TRUE(live(body));
    }
    uint32_t base = 0, body = 0, rider = 0;
};

TEST_P(RiddenWalkerScene, WalksWithItsRiderAndThePlayerKnocksItAway) {
    make_walker(200.0f);
    const uint32_t w = get(body, GameObject::work);
    ASSERT_EQ(w, GameObject::inline_work.at(body));
    EXPECT_EQ(get(w, RiddenWalkerWork::rider), rider);
    const std::vector<uint32_t> kids = children(body);
    ASSERT_EQ(kids.size(), 6u) << "the rider and five segments";
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t s = get(w, RiddenWalkerWork::segments[i]);
        EXPECT_EQ(get(s, GameObject::kind_code), Data::kSegmentKind);
        EXPECT_EQ(get(s, GameObject::parent), body);
        EXPECT_NE(get(s, GameObject::id_low) & game::ObjId::kInstanceMask, 0u);
        EXPECT_EQ(get(s, GameObject::local_pos[2]), -0.5f + 0.125f * static_cast<float>(i));
    }
    step();
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kWalk);
    EXPECT_EQ(get(body, GameObject::motion_index), 1) << "the player is to the left";
    const uint32_t middle = get(w, RiddenWalkerWork::segments[2]);
    bool stood_in = false;
    for (int i = 0; i < 40; i++) {
        step();
        if (get(middle, GameObject::hidden) == 1) {
            stood_in = true;
            EXPECT_EQ(get(rider, GameObject::frame_id), 2 + 8);
            EXPECT_EQ(get(rider, GameObject::local_pos[0]), get(middle, GameObject::local_pos[0]));
        }
    }
    EXPECT_TRUE(stood_in);
    EXPECT_EQ(get(body, GameObject::velocity[0]), -1.0f);
    EXPECT_LT(x(body), 200.0f - 30.0f);
    const std::vector<int32_t> steps = one_shots();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), static_cast<int32_t>(Data::kWalkSound)), 5)
        << "once every two frames of the walk";

    caller.call(ridden_walker_contact, body, player);
    EXPECT_EQ(get(rider, GameObject::parent), 0u);
    EXPECT_EQ(get(rider, GameObject::mode), Data::kRiderFreeMode);
    EXPECT_EQ(get(rider, GameObject::velocity[1]), 2.0f);
    const std::vector<uint32_t> top = listed();
    EXPECT_NE(std::find(top.begin(), top.end(), rider), top.end()) << "in the world on its own";
    EXPECT_EQ(children(body).size(), 5u);
    EXPECT_NE(get(body, GameObject::mode), 1) << "in the knocked-away sequence";
    const std::vector<int32_t> shots = one_shots();
    EXPECT_NE(std::find(shots.begin(), shots.end(), static_cast<int32_t>(Data::kJumpOffSound)), shots.end());
    step(5);
    EXPECT_TRUE(live(rider));
}

TEST_P(RiddenWalkerScene, ItsRiderStunsItFor21Frames) {
    make_walker(300.0f);
    step(10);
    ASSERT_EQ(get(body, GameObject::sub_state), Data::kWalk);
    const float speed = get(body, GameObject::velocity[0]);
    put(rider, GameObject::kind_word, 1);
    step();
    put(rider, GameObject::kind_word, 0);
    EXPECT_EQ(get(body, GameObject::state_routine), game::address_of<ridden_walker_state_stunned>());
    EXPECT_EQ(get(body, GameObject::velocity[0]), 0.0f);
    const float held = x(body);
    bool still = true;
    int frames = 0;
    while (get(body, GameObject::state_routine) == game::address_of<ridden_walker_state_stunned>() && frames < 40) {
        still = still && x(body) == held;
        step();
        frames++;
    }
    EXPECT_EQ(frames, 21) << "its stun routine's frames";
    EXPECT_TRUE(still) << "still while stunned";
    EXPECT_EQ(get(body, GameObject::state_routine), game::address_of<ridden_walker_state_walk>());
    EXPECT_EQ(get(body, GameObject::velocity[0]), speed);
    step(5);
    EXPECT_LT(x(body), held) << "walking on";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RiddenWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
