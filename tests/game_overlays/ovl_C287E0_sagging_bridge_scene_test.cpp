// The sagging bridge in a scene on the real object core and heap, at its
// link address and elsewhere: a strip bridge lays its points from the
// game's heap and makes a post at each end as children through the game's
// own creation; a loaded point sinks toward its target with the rest on the
// ramps from the ends, and unloaded they spring back; destroyed, the bridge
// gives its points, vertices, targets and posts back.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/sagging_bridge.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BridgePoint;
using game::GameObject;
using game::ObjStateEntry;
using D = game::SaggingBridgeOverlay;
using W = game::SaggingBridgeWork;

constexpr uint32_t kRom = 0xC287E0, kLink = 0x804CC470;
constexpr uint16_t kStripKind = D::kFirstStrip;  // eight points

class SaggingBridgeScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SaggingBridgeScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kBridgeStates + D::kStateRow + 4 * D::kSubKind,
                              game::address_of<sagging_bridge_sag_points>());
        mem().write<uint32_t>(base + D::kPostStates + D::kStateRow + 4 * D::kSubKind,
                              game::address_of<sagging_bridge_do_nothing>());
        const uint32_t entry = scene_memory(ObjStateEntry::kSize), poses = scene_memory(4);
        put(entry, ObjStateEntry::frame_ids, poses);
        mem().write<uint32_t>(base + D::kStepTables + 4 * D::kSubKind, entry);
        mem().write<float>(base + D::kPostPosition + 8, 2.0f);
        mem().write<float>(base + D::kRiseFactor, 0.5f);
        mem().write<float>(base + D::kFallFactor, 0.5f);
        add_overlay_kind(kStripKind, kRom);
        add_overlay_kind(D::kPostKind, kRom);
    }
    float sag(uint32_t w, int i) const {
        return get(get(w, W::points) + BridgePoint::kSize * static_cast<uint32_t>(i), BridgePoint::sag);
    }
    uint32_t base = 0;
};

TEST_P(SaggingBridgeScene, ALoadedPointSinksWithRampsAndSpringsBackWhenLeft) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t bridge = place(kStripKind, 40.0f, 120.0f);
    step();
    ASSERT_TRUE(live(bridge));
    const std::vector<uint32_t> posts = children(bridge);
    ASSERT_EQ(posts.size(), 2u) << "a post at each end";
    EXPECT_EQ(x(posts[0]), -31.0f);
    EXPECT_EQ(x(posts[1]), D::kSpacing * 8 + 8.0f);
    EXPECT_EQ(get(posts[1], GameObject::frame_id), 1) << "the right-hand post's picture";
    EXPECT_EQ(get(posts[0], GameObject::local_pos[2]), 2.0f) << "at the posts' depth";
    const uint32_t w = get(bridge, GameObject::work);
    ASSERT_NE(w, 0u);
    ASSERT_EQ(get(w, W::count), 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(get(get(w, W::points) + BridgePoint::kSize * static_cast<uint32_t>(i), BridgePoint::x), 24.0f * i);

    // Point 3 loaded, as the rider handler marks it: it sinks 2 a frame to
    // its target of 3 a point from the end, the others on the ramps.
    put(w, W::loaded, 4);
    step(10);
    EXPECT_EQ(sag(w, 3), 9.0f);
    EXPECT_EQ(sag(w, 0), 0.0f) << "the ends held";
    EXPECT_EQ(sag(w, 7), 0.0f);
    EXPECT_EQ(sag(w, 1), 3.0f) << "the left ramp";
    EXPECT_NEAR(sag(w, 5), 9.0f * 2 / 4, 2.0f) << "the right ramp";

    put(w, W::loaded, 0);
    step(20);
    for (int i = 0; i < 8; i++) EXPECT_EQ(sag(w, i), 0.0f) << i << ": springs back";

    caller.call(object_destroy, bridge);
    step(3);
    EXPECT_FALSE(live(bridge));
    EXPECT_FALSE(live(posts[0]));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "points, vertices and targets given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SaggingBridgeScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
