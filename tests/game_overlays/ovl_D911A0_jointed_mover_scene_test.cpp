// The jointed mover in a scene on the real object core, creation, attach
// and sounds, at its link address and elsewhere: the patrolling kind makes
// and attaches its six parts and extra child, poses them, patrols about
// its start with a turn at each end, sounds its step each cycle, and goes
// with its parts.
#include <set>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/jointed_mover.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::JointedAnimation;
using game::JointedMoverWork;
using game::JointedPose;
using Data = game::JointedMoverOverlay;

constexpr uint32_t kRom = 0xD911A0, kLink = 0x8066AC60;

class JointedMoverScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    JointedMoverScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(Data::kPatrolKind, kRom);
        // The parts' kinds are set up by the body; the game's kind table
        // gives them a set-up of their own that does nothing.
        for (const uint16_t kind : {Data::kPartKind, Data::kExtraKind})
            add_kind_with_init(kind, routine("part kind").addr());
        const uint32_t states[10] = {
            game::address_of<jointed_mover_state_down>(),           game::address_of<jointed_mover_state_up>(),
            game::address_of<jointed_mover_state_walk>(),           game::address_of<jointed_mover_state_turn>(),
            game::address_of<jointed_mover_state_turn_end>(),       game::address_of<jointed_mover_state_bob_up>(),
            game::address_of<jointed_mover_state_bob_down>(),       game::address_of<jointed_mover_state_patrol_back>(),
            game::address_of<jointed_mover_state_patrol_forward>(), game::address_of<jointed_mover_state_part>()};
        // x target and step by sub-state: back to the left, forward to the
        // right, coasting through the turn.
        const float x_target[10] = {0, 0, 0, 0, 0, 0, 0, -1.0f, 1.0f, 0};
        const float x_step[10] = {0, 0, 0, 0, 0, 0, 0, -0.125f, 0.125f, 0};
        const uint32_t motions = scene_memory(10 * 2 * game::MotionDescriptor::kSize);
        const uint32_t durations = scene_memory(16), poses = scene_memory(32);
        for (uint32_t i = 0; i < 10; i++) mem().write<uint8_t>(durations + i, uint8_t{2});
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, states[s]);
            const uint32_t list = motions + 2 * game::MotionDescriptor::kSize * s;
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, list);
            for (uint32_t n = 0; n < 2; n++) {
                mem().write<float>(list + game::MotionDescriptor::kSize * n + 8, x_target[s]);
                mem().write<float>(list + game::MotionDescriptor::kSize * n + 20, x_step[s]);
            }
            const uint32_t a = base + Data::kAnimations + JointedAnimation::kSize * s;
            mem().write<uint32_t>(a, durations);
            mem().write<uint8_t>(a + 4, uint8_t{10});
            mem().write<uint32_t>(a + 8, poses);
        }
        for (uint32_t i = 0; i < 6; i++) {
            const uint32_t e = base + Data::kPoses + JointedPose::kSize * i;
            mem().write<int16_t>(e, static_cast<int16_t>(4 * i));
            mem().write<int16_t>(e + 2, int16_t{-6});
            mem().write<float>(e + 4, 1.0f);
            mem().write<float>(e + 8, 1.0f);
        }
        mem().write<float>(base + Data::kPartDepth, 0.01f);
        mem().write<float>(base + Data::kPartDepthStep, 0.001f);
    }
    uint32_t base = 0;
};

TEST_P(JointedMoverScene, ThePatrolTurnsAtEachEndWithItsParts) {
    const uint32_t o = place(Data::kPatrolKind, 200.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    const std::vector<uint32_t> kids = children(o);
    ASSERT_EQ(kids.size(), 7u) << "six parts and the extra child";
    const uint32_t w = get(o, GameObject::work);
    std::set<uint32_t> instances;
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t p = get(w, JointedMoverWork::parts[i]);
        ASSERT_NE(p, 0u);
        EXPECT_EQ(get(p, GameObject::parent), o);
        EXPECT_EQ(get(p, GameObject::kind_code), Data::kPartKind);
        instances.insert(get(p, GameObject::id_low) & 0x3FFu);
        EXPECT_NEAR(get(p, GameObject::local_pos[2]), 0.01f + 0.001f * static_cast<float>(i), 1e-6);
        EXPECT_EQ(get(p, GameObject::local_pos[1]), -6.0f);
    }
    EXPECT_EQ(instances.size(), 6u) << "each part has its own instance number";
    EXPECT_EQ(get(get(w, JointedMoverWork::parts[3]), GameObject::local_pos[0]), 12.0f);

    std::vector<int> seen{get(o, GameObject::sub_state)};
    for (int i = 0; i < 400; i++) {
        step();
        const int sub = get(o, GameObject::sub_state);
        if (sub != seen.back()) seen.push_back(sub);
    }
    ASSERT_GE(seen.size(), 7u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 7), (std::vector<int>{7, 3, 4, 8, 3, 4, 7}));
    int steps = 0;
    for (const int32_t id : one_shots()) steps += id == static_cast<int32_t>(Data::kStepSound) ? 1 : 0;
    EXPECT_GE(steps, 4) << "one step sound each animation cycle";

    caller.call(object_tree_release, o);
    step(3);
    EXPECT_FALSE(live(o));
    for (const uint32_t p : kids) EXPECT_FALSE(live(p));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedMoverScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
