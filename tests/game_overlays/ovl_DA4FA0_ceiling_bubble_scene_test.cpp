// The bubble spawner in a scene on the real object core, creation, lists,
// category lists and table sounds, at its link address and elsewhere: with
// the player in reach it makes a bubble at once and the next 300 frames
// later; a bubble carries its looping sound, fades in to full colour and
// stops its sound when it is released. Out of reach nothing is made.
#include <vector>

#include "game/records/ceiling_bubble.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BubbleWork;
using game::GameObject;
using zadove::test::SceneTest;
using Data = game::CeilingBubbleOverlay;

constexpr uint32_t kRom = 0xDA4FA0, kLink = 0x8067F1F0;
constexpr uint16_t kSpawnerKind = 0x4719;

class CeilingBubbleScene : public SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CeilingBubbleScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const uint16_t kind : {kSpawnerKind, Data::kBubbleKind}) add_overlay_kind(kind, kRom);
        set_probe_points(Data::kBubbleKind, {{0, 0, 0}, {0, -8, 0}, {8, 0, 0}, {-8, 0, 0}});
        const uint32_t states[6] = {
            game::address_of<bubble_state_fade_in>(), game::address_of<bubble_state_rise>(),
            game::address_of<bubble_state_turn>(),    game::address_of<bubble_state_roll_start>(),
            game::address_of<bubble_state_roll>(),    game::address_of<bubble_state_spawn>()};
        for (uint32_t i = 0; i < 6; i++)
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * i, states[i]);
        mem().write<float>(base + Data::kGrowStep, 0.05f);
        mem().write<float>(base + Data::kRiseStep, 0.1f);
        mem().write<float>(base + Data::kStartScale, 0.1f);
    }
    std::vector<uint32_t> bubbles() const { return objects_of_kind(Data::kBubbleKind); }
    bool row_playing() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(Data::kSoundRow)) return true;
        return false;
    }

    uint32_t base = 0;
};

TEST_P(CeilingBubbleScene, ABubbleEvery300FramesInReachEachWithItsSound) {
    const uint32_t spawner = place(kSpawnerKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(spawner));
    EXPECT_EQ(get(spawner, GameObject::hidden), 1u);
    EXPECT_EQ(x(spawner), 192.0f) << "set 8 to the left of its place";
    step();
    auto made = bubbles();
    ASSERT_EQ(made.size(), 1u);
    const uint32_t bubble = made[0];
    EXPECT_EQ(x(bubble), 192.0f);
    EXPECT_EQ(get(bubble, GameObject::state_routine), game::address_of<bubble_state_fade_in>());
    EXPECT_TRUE(row_playing());
    step(90);
    ASSERT_TRUE(live(bubble)) << "listed and run";
    const uint32_t w = get(bubble, GameObject::work);
    EXPECT_EQ(get(w, BubbleWork::colour[2]), 255u);
    EXPECT_EQ(get(bubble, GameObject::local_scale[0]), 1.0f);
    EXPECT_NE(get(bubble, GameObject::sub_state), Data::kFadeIn);
    EXPECT_EQ(bubbles().size(), 1u);

    step(300 - 90);
    EXPECT_EQ(bubbles().size(), 2u) << "the next after 300 frames";

    for (const uint32_t o : bubbles()) caller.call(object_tree_release, o);
    step(4);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_FALSE(row_playing()) << "each bubble's removal stopped its sound";
}

TEST_P(CeilingBubbleScene, NothingIsMadeOutOfReach) {
    const uint32_t spawner = place(kSpawnerKind, 64.0f + 400.0f, 100.0f);
    step(20);
    ASSERT_TRUE(live(spawner));
    EXPECT_TRUE(bubbles().empty());
    EXPECT_EQ(get(get(spawner, GameObject::work), BubbleWork::countdown), 0) << "it looks again every frame";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CeilingBubbleScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
