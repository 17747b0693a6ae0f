// The jointed hopper in a scene on the real object core, creation, instance
// numbers, attachment, the mirror flag and the defeat routines, at its link
// address and elsewhere: the body made by its companion takes two segments
// posed by its animation frame after frame; once the companion has left it
// the body is hit away; when its segments cannot be numbered the body does
// not stay and the companion is told.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/jointed_hopper.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using zadove::test::FakeFunction;
using Data = game::JointedHopperOverlay;
using Animation = game::HopperAnimation;
using Pose = game::HopperPose;

constexpr uint32_t kRom = 0xE9D4A0, kLink = 0x8079F660;
constexpr uint16_t kCompanionKind = 0x46DE;

class JointedHopperScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    JointedHopperScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;  // it hangs in the air
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        // Two frames of 3 ticks, pose records 0 and 1.
        const uint32_t tables = scene_memory(16);
        for (uint32_t i = 0; i < 2; i++) {
            mem().write<uint8_t>(tables + i, 3);
            mem().write<int16_t>(tables + 8 + 2 * i, static_cast<int16_t>(i));
        }
        const uint32_t states[7] = {game::address_of<jointed_hopper_start>(), game::address_of<jointed_hopper_ground>(),
                                    game::address_of<jointed_hopper_idle>(),  game::address_of<jointed_hopper_ground>(),
                                    game::address_of<jointed_hopper_idle>(),  game::address_of<jointed_hopper_idle>(),
                                    game::address_of<jointed_hopper_idle>()};
        for (uint32_t s = 0; s < 7; s++) {
            mem().write<uint32_t>(base + Data::kStates + 4 * s, states[s]);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, motions);
            const uint32_t a = base + Data::kAnimations + Animation::kSize * s;
            put(a, Animation::durations, tables);
            put(a, Animation::frames, uint8_t{2});
            put(a, Animation::poses, tables + 8);
        }
        // Record 0: the segments 8 apart; record 1: 12 apart and the second
        // past pose 2, where the companion stands in.
        const int16_t xs[2][2] = {{-4, 4}, {-6, 6}}, poses[2][2] = {{0, 1}, {1, 3}};
        for (uint32_t n = 0; n < 2; n++) {
            for (uint32_t i = 0; i < 2; i++) {
                const uint32_t e = base + Data::kPoses + Pose::kSize * n + Pose::kEntrySize * i;
                put(e, Pose::x, xs[n][i]);
                put(e, Pose::y, int16_t{-18});
                put(e, Pose::scale_x, 1.0f);
                put(e, Pose::scale_y, 1.0f);
                put(e, Pose::pose, poses[n][i]);
            }
        }
        mem().write<float>(base + Data::kDepthBase, 0.25f);
        mem().write<float>(base + Data::kDepthStep, 0.25f);
        add_overlay_kind(Data::kBody, kRom);
        add_overlay_kind(Data::kSegment, kRom);
        add_kind_with_init(kCompanionKind, routine("companion").addr());
    }
    // The companion and the body it makes (holding it on itself unless
    // `held` is false).
    std::pair<uint32_t, uint32_t> make_pair(bool held = true) {
        const uint32_t companion = place(kCompanionKind, 200.0f, 80.0f);
        step();  // in the current list, where it can be adopted from
        const uint32_t body = place(Data::kBody, 200.0f, 80.0f);
        put(body, GameObject::work, companion);
        if (held) caller.call(object_child_adopt, body, companion);
        return {companion, body};
    }
    std::vector<uint32_t> segments(uint32_t body) const {
        std::vector<uint32_t> out;
        for (const uint32_t c : children(body))
            if (get(c, GameObject::kind_code) == Data::kSegment) out.push_back(c);
        return out;
    }
    uint32_t base = 0;
};

TEST_P(JointedHopperScene, TheBodyPosesItsTwoSegmentsFrameAfterFrame) {
    const auto [companion, body] = make_pair();
    step();
    ASSERT_TRUE(live(body));
    const std::vector<uint32_t> parts = segments(body);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kStartAir);
    for (uint32_t i = 0; i < 2; i++) {
        EXPECT_EQ(get(parts[i], GameObject::local_pos[0]), i == 0 ? -4.0f : 4.0f);
        EXPECT_EQ(get(parts[i], GameObject::local_pos[1]), 0.0f) << "-18 + 18";
        EXPECT_EQ(get(parts[i], GameObject::local_pos[2]), 0.25f + 0.25f * i);
        EXPECT_EQ(get(parts[i], GameObject::attach_mode), GameObject::kAttachOffset);
    }
    // Its start (sub-state 0) takes the companion's ground pair, (1, 2);
    // then its animation: record 1 after three ticks.
    caller.call(jointed_hopper_set_state, body, 1u, 0u, 0u);
    step();
    ASSERT_EQ(get(body, GameObject::sub_state), Data::kLowGround);
    step(3);
    EXPECT_EQ(get(parts[0], GameObject::local_pos[0]), -6.0f);
    EXPECT_EQ(get(parts[1], GameObject::hidden), 1);
    EXPECT_EQ(get(companion, GameObject::frame_id), 3 + 16) << "the companion stands in";
    EXPECT_EQ(get(companion, GameObject::local_pos[0]), 6.0f);
    // Round again: a jump.
    step(3);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kLowGround + 1);
    EXPECT_EQ(get(parts[0], GameObject::local_pos[0]), -4.0f) << "the new sub-state starts at its first frame";
    EXPECT_TRUE(live(companion));
}

TEST_P(JointedHopperScene, OnceTheCompanionHasLeftTheBodyIsHitAway) {
    const auto [companion, body] = make_pair();
    step();
    caller.call(jointed_hopper_set_state, body, 1u, uint32_t{Data::kLowGround}, 0u);
    step();
    EXPECT_EQ(get(body, GameObject::offscreen_routine), 0u);
    caller.call(object_unparent, companion);
    step();
    EXPECT_EQ(get(body, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    bool hit = false;
    for (const int32_t s : one_shots()) hit = hit || s == 0x3B;
    EXPECT_TRUE(hit);
}

TEST_P(JointedHopperScene, ABodyWhoseSegmentsCannotBeNumberedGoesAndTellsItsCompanion) {
    uint32_t next = 1;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 0) == Data::kSegment ? 1023 : next++;
    });
    const auto [companion, body] = make_pair(false);
    step(2);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(objects_of_kind(Data::kSegment).empty());
    EXPECT_EQ(get(companion, GameObject::sub_state), Data::kCompanionFailed);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedHopperScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
