// The soft blob in a scene on the real object core, heap, work memory,
// curve weights, probes and the player, at its link address and elsewhere:
// two blobs share one weights table, which outlives the first and goes
// with the last; a blob's rest shape morphs from one outline to the other
// and back; the player standing in a blob is in contact with it, and its
// centre gives way from him.
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/mesh_panel.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/soft_blob.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::SoftBlobOverlay;
using W = game::SoftBlobWork;

constexpr uint32_t kRom = 0xEA77F0, kLink = 0x807AFB50;
constexpr uint16_t kKind = 0x4700;

class SoftBlobScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SoftBlobScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        for (uint32_t i = 0; i < 16; i++) {
            const float a = 22.5f * static_cast<float>(i) * 3.14159265f / 180.0f;
            for (uint32_t c = 0; c < 2; c++) {
                const float v = c == 0 ? std::cos(a) : std::sin(a);
                mem().write<int16_t>(base + D::kShapeA + 6 * i + 2 * c, static_cast<int16_t>(20.0f * v));
                mem().write<int16_t>(base + D::kShapeB + 6 * i + 2 * c, static_cast<int16_t>(30.0f * v));
            }
        }
        const std::pair<uint32_t, float> values[] = {{D::kBlendDown, 0.25f},   {D::kBlendUp, 0.25f},
                                                     {D::kRimEase, 0.5f},      {D::kCentreEase, 0.5f},
                                                     {D::kRadius, 30.0f},      {D::kContactAngleFactor, 57.29578f},
                                                     {D::kBounceHigh, 100.0f}, {D::kBounceLow, -100.0f},
                                                     {D::kNearLow, -1.0f},     {D::kNearHigh, -1.0f}};
        for (const auto& [offset, v] : values) mem().write<float>(base + offset, v);
        mem().write<uint32_t>(base + D::kPhaseRoutines, game::address_of<soft_blob_blend_down>());
        mem().write<uint32_t>(base + D::kPhaseRoutines + 4, game::address_of<soft_blob_blend_up>());
        for (uint32_t s = 0; s < D::kStages; s++)
            mem().write<uint32_t>(base + D::kPointRoutines + 4 * s, game::address_of<soft_blob_point_rise>());
        // Mode 1: the free blob's frame for both variants; motions and one entry.
        mem().write<uint32_t>(base + D::kStateTable + 16, game::address_of<soft_blob_free_frame>());
        mem().write<uint32_t>(base + D::kStateTable + 20, game::address_of<soft_blob_free_frame>());
        const uint32_t motions = scene_memory(44), entry = scene_memory(20), frames = scene_memory(4);
        mem().write<uint32_t>(entry + 0xC, frames);
        for (uint32_t v = 0; v < 3; v++) {
            mem().write<uint32_t>(base + D::kMotions + 4 * v, motions);
            mem().write<uint32_t>(base + D::kEntries + 4 * v, entry);
        }
        add_overlay_kind(kKind, kRom);
        set_probe_points(kKind, std::vector<zadove::test::ProbePoint>(16, {0, 0, 0}));
    }
    uint32_t users() { return mem().read<uint32_t>(base + D::kUsers); }
    uint32_t weights() { return mem().read<uint32_t>(base + D::kWeightsSlot); }
    uint32_t base = 0;
};

TEST_P(SoftBlobScene, TwoBlobsShareTheWeightsUntilTheLastGoes) {
    const uint32_t a = place(kKind, 300.0f, 60.0f), b = place(kKind, 400.0f, 60.0f);
    step(2);
    ASSERT_TRUE(live(a));
    ASSERT_TRUE(live(b));
    EXPECT_EQ(users(), 2u);
    const uint32_t table = weights();
    ASSERT_NE(table, 0u);
    caller.call(object_tree_release, a);
    step(3);
    EXPECT_EQ(users(), 1u);
    EXPECT_EQ(weights(), table);
    caller.call(object_tree_release, b);
    step(3);
    EXPECT_EQ(users(), 0u);
    EXPECT_EQ(weights(), 0u);
}

TEST_P(SoftBlobScene, TheRestShapeMorphsBetweenTheOutlinesAndBack) {
    const uint32_t blob = place(kKind, 300.0f, 60.0f);
    step(2);
    ASSERT_TRUE(live(blob));
    const uint32_t w = get(blob, GameObject::work);
    std::vector<int16_t> x0;
    for (int i = 0; i < 10; i++) {
        x0.push_back(mem().read<int16_t>(W::rest(w, 0)));
        step();
    }
    // From outline B (30) down to A (20) in four steps of a quarter, then up again.
    EXPECT_EQ(x0, (std::vector<int16_t>{30, 27, 25, 22, 20, 20, 22, 25, 27, 30}));
}

TEST_P(SoftBlobScene, ThePlayerInTheBlobIsInContactAndItsCentreGivesWay) {
    const uint32_t player = get(game::ObjListSet::kAddress, game::ObjListSet::player);
    // The scene's player has no box height; his circle is given one here.
    const uint32_t header = get(get(player, GameObject::probe_set), game::ObjProbeSet::header);
    put(header, game::ProbeHeader::box_half[1], int16_t{12});
    if (get(header, game::ProbeHeader::scale) == 0)
        put(header, game::ProbeHeader::scale, GameObject::local_scale.at(player));
    put(player, GameObject::local_scale[1], 1.0f);
    const uint32_t blob = place(kKind, x(player) + 10.0f, y(player));
    step(2);
    ASSERT_TRUE(live(blob));
    const uint32_t w = get(blob, GameObject::work);
    EXPECT_EQ(get(w, W::contact), 1u);
    EXPECT_FLOAT_EQ(get(w, W::to_player[0]), -10.0f);
    // Away from him by 32 times his radius over his distance: 12 / 10.
    EXPECT_NEAR(get(w, W::centre[0]), 38.4f, 0.05f);
    EXPECT_NE(get(get(w, W::mesh), game::MeshPanelBlock::last_filled), 0u);
    step();
    EXPECT_EQ(get(w, W::contact), 0u) << "the centre gave way out of his reach";
    EXPECT_NEAR(get(w, W::centre[0]), 19.2f, 0.05f) << "and eases back home";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SoftBlobScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
