// The growing, swaying object in a scene on the real object core and the
// game's category lists, at its link address and elsewhere: placed small,
// it grows a step a frame from its base up, joins the contact targets once
// half its size, and at its full size sways through its keyframes for ever,
// its base kept where it stands.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/growing_sway.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ProbeHeader;
using game::SwayKeyframe;
using game::SwayPose;
using Data = game::GrowingSwayOverlay;

constexpr uint32_t kRom = 0xC69710, kLink = 0x805216C0;
constexpr uint16_t kLongKind = 0x41DB;

class GrowingSwayScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GrowingSwayScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kGrowing,
                              game::address_of<growing_sway_state_grow>());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kSwaying,
                              game::address_of<growing_sway_state_sway>());
        mem().write<float>(base + Data::kStartScale, 0.25f);
        mem().write<float>(base + Data::kGrowth, 0.125f);
        // Two poses; the keyframes alternate them, two frames each, the
        // last one three.
        const float poses[2][3] = {{1.0f, 1.0f, 0.0f}, {0.75f, 1.25f, 10.0f}};
        for (uint32_t p = 0; p < 2; p++) {
            const uint32_t at = base + Data::kPoses + SwayPose::kSize * p;
            put(at, SwayPose::scale_x, poses[p][0]);
            put(at, SwayPose::scale_y, poses[p][1]);
            put(at, SwayPose::angle, poses[p][2]);
        }
        for (uint32_t k = 0; k < Data::kLongCount; k++) {
            const uint32_t at = base + Data::kLongList + SwayKeyframe::kSize * k;
            put(at, SwayKeyframe::pose, static_cast<int32_t>(k % 2));
            put(at, SwayKeyframe::frames, k + 1 == Data::kLongCount ? 3u : 2u);
        }
        set_box(kLongKind, 8, 16);
        add_overlay_kind(kLongKind, kRom);
    }
    float scale(uint32_t o) const { return get(o, GameObject::local_scale[0]); }
    bool a_target(uint32_t o) const {
        return get(get(get(o, GameObject::probe_set), game::ObjProbeSet::header), ProbeHeader::in_list[1]) != 0;
    }
    uint32_t base = 0;
};

TEST_P(GrowingSwayScene, GrowsJoinsTheTargetsAtHalfSizeThenSways) {
    // Its target scale is set outside the kind, as a stage's placement gives it.
    const uint32_t o = place(kLongKind, 100.0f, 0.0f);
    put(o, GameObject::base_scale[0], 1.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(scale(o), 0.25f);
    step();
    EXPECT_EQ(scale(o), 0.375f);
    EXPECT_EQ(y(o), -13.75f) << "grown from its base";
    EXPECT_FALSE(a_target(o));
    step();
    EXPECT_EQ(scale(o), 0.5f);
    EXPECT_TRUE(a_target(o)) << "half its size";
    step(4);
    EXPECT_EQ(scale(o), 1.0f);
    EXPECT_EQ(get(o, GameObject::mode), Data::kSwaying);

    std::vector<float> angles, heights;
    for (int i = 0; i < 6; i++) {
        step();
        angles.push_back(get(o, GameObject::local_rot[2]));
        heights.push_back(y(o));
    }
    EXPECT_EQ(angles, (std::vector<float>{0, 0, 10, 10, 0, 0}));
    EXPECT_EQ(heights, (std::vector<float>{-20, -20, -25, -25, -20, -20})) << "the base kept";
    EXPECT_EQ(get(o, GameObject::local_scale[0]), 1.0f);
    // Round the list: keyframe 19 holds three frames, then keyframe 0.
    step(2 * (Data::kLongCount - 1) - 6 + 1);
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 10.0f);
    step(2);
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 10.0f) << "held its three frames";
    step(1);
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 0.0f) << "the first keyframe again";
    EXPECT_TRUE(a_target(o));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingSwayScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
