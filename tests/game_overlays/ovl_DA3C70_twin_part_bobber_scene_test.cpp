// The two-part bobber in a scene on the real object core, creation, attach
// and sounds, at its link address and elsewhere: the swinging kind makes
// and attaches its two parts, poses them, swings about its start with a
// pause and the turn sound at each crossing, bobs about its start height,
// and goes with its parts; the moving kind without probes keeps going.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/twin_part_bobber.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::TwinPartAnimation;
using game::TwinPartBobberWork;
using game::TwinPartPose;
using Data = game::TwinPartBobberOverlay;

constexpr uint32_t kRom = 0xDA3C70, kLink = 0x8067DEC0;

class TwinPartBobberScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TwinPartBobberScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(Data::kSwingingKind, kRom);
        add_overlay_kind(Data::kMovingKind, kRom);
        // The parts' kinds are set up by the object; the game's kind table
        // gives them a set-up of their own that does nothing.
        for (const uint16_t kind : {Data::kFirstPartKind, Data::kSecondPartKind})
            add_kind_with_init(kind, routine("part kind").addr());
        const uint32_t states[6] = {
            game::address_of<twin_bobber_state_move>(),          game::address_of<twin_bobber_state_wait>(),
            game::address_of<twin_bobber_state_wait>(),          game::address_of<twin_bobber_state_swing_back>(),
            game::address_of<twin_bobber_state_swing_forward>(), game::address_of<twin_bobber_state_still>()};
        // x target and step by sub-state: back to the left, forward to the
        // right, coasting through the pauses.
        const float x_target[6] = {-1.0f, 0, 0, -1.0f, 1.0f, 0};
        const float x_step[6] = {0.125f, 0, 0, -0.125f, 0.125f, 0};
        const uint32_t motions = scene_memory(6 * 2 * game::MotionDescriptor::kSize);
        const uint32_t durations = scene_memory(8), first = scene_memory(8), second = scene_memory(8);
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<uint8_t>(durations + i, uint8_t{2});
            mem().write<uint16_t>(first + 2 * i, static_cast<uint16_t>(i % 2));
            mem().write<uint16_t>(second + 2 * i, static_cast<uint16_t>(i % 2));
        }
        for (uint32_t s = 0; s < 6; s++) {
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, states[s]);
            const uint32_t list = motions + 2 * game::MotionDescriptor::kSize * s;
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, list);
            for (uint32_t n = 0; n < 2; n++) {
                mem().write<float>(list + game::MotionDescriptor::kSize * n + 8, x_target[s]);
                mem().write<float>(list + game::MotionDescriptor::kSize * n + 20, x_step[s]);
            }
            const uint32_t a = base + Data::kAnimations + TwinPartAnimation::kSize * s;
            put(a, TwinPartAnimation::durations, durations);
            put(a, TwinPartAnimation::frame_count, uint8_t{4});
            put(a, TwinPartAnimation::first_poses, first);
            put(a, TwinPartAnimation::second_poses, second);
        }
        for (const uint32_t table : {Data::kFirstPoses, Data::kSecondPoses})
            for (uint32_t p = 0; p < 2; p++) {
                const uint32_t e = base + table + TwinPartPose::kSize * p;
                put(e, TwinPartPose::x, static_cast<int16_t>(4 + p));
                put(e, TwinPartPose::y, int16_t{-6});
                put(e, TwinPartPose::scale_x, 1.0f);
                put(e, TwinPartPose::scale_y, 1.0f);
                put(e, TwinPartPose::display_frame, static_cast<int16_t>(p == 1 ? 8 : 3));
            }
        mem().write<float>(base + Data::kFirstPartDepth, 0.01f);
        mem().write<float>(base + Data::kDepthEven, 0.5f);
    }
    uint32_t base = 0;
};

TEST_P(TwinPartBobberScene, TheSwingPausesAndTurnsAtItsStartWithItsParts) {
    const uint32_t o = place(Data::kSwingingKind, 200.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    const std::vector<uint32_t> kids = children(o);
    ASSERT_EQ(kids.size(), 2u);
    const uint32_t w = get(o, GameObject::work);
    const uint32_t first = get(w, TwinPartBobberWork::first_part), second = get(w, TwinPartBobberWork::second_part);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(get(first, GameObject::kind_code), Data::kFirstPartKind);
    EXPECT_EQ(get(second, GameObject::kind_code), Data::kSecondPartKind);
    EXPECT_EQ(get(first, GameObject::parent), o);
    EXPECT_EQ(get(second, GameObject::parent), o);
    EXPECT_NE(get(first, GameObject::id_low) & 0x3FFu, 0u);
    EXPECT_EQ(get(first, GameObject::local_pos[2]), 0.01f);
    EXPECT_EQ(get(o, GameObject::local_pos[2]), 0.5f);
    EXPECT_EQ(get(first, GameObject::local_pos[1]), -6.0f);
    EXPECT_EQ(get(second, GameObject::local_pos[1]), 6.0f);
    EXPECT_EQ(get(second, GameObject::state_routine), game::address_of<twin_bobber_part_idle>());

    std::vector<int> seen{get(o, GameObject::sub_state)};
    float low = 1e9f, high = -1e9f;
    bool hidden_on_eight = true;
    for (int i = 0; i < 400; i++) {
        step();
        const int sub = get(o, GameObject::sub_state);
        if (sub != seen.back()) seen.push_back(sub);
        low = std::min(low, get(o, GameObject::world_pos[1]));
        high = std::max(high, get(o, GameObject::world_pos[1]));
        hidden_on_eight &= (get(second, GameObject::hidden) == 1) == (get(second, GameObject::frame_id) == 8);
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{3, 2, 4, 2, 3}));
    EXPECT_TRUE(hidden_on_eight) << "the second part is hidden exactly on display frame 8";
    EXPECT_LT(low, 80.0f);
    EXPECT_GT(high, 80.0f);
    EXPECT_LT(high - low, 80.0f) << "it bobs about its start height";
    int turns = 0;
    for (const int32_t id : one_shots()) turns += id == static_cast<int32_t>(Data::kTurnSound) ? 1 : 0;
    EXPECT_GE(turns, 4) << "the turn sound at each crossing";

    caller.call(object_tree_release, o);
    step(3);
    EXPECT_FALSE(live(o));
    for (const uint32_t p : kids) EXPECT_FALSE(live(p));
}

// A kind whose resource data gives it no probes never meets anything: it
// keeps moving left at its set-up speed, bobbing, its parts in tow.
TEST_P(TwinPartBobberScene, WithoutProbesTheMoverKeepsGoing) {
    const uint32_t o = place(Data::kMovingKind, 200.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(children(o).size(), 2u);
    EXPECT_EQ(get(o, GameObject::sub_state), 0);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    step(60);
    EXPECT_EQ(get(o, GameObject::sub_state), 0);
    EXPECT_EQ(get(o, GameObject::velocity[0]), -1.5f) << "already past its target, the approach leaves it";
    EXPECT_LT(get(o, GameObject::world_pos[0]), 200.0f - 80.0f);
    EXPECT_TRUE(one_shots().empty()) << "no contact, no sound";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TwinPartBobberScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
