// The pulsing head in a scene on the real object core, heap, creation,
// instance numbers, attachment and contact lists, at its link address and
// elsewhere: it stands with its five segments hung on it, pulsing and
// blending their shapes; when the segments' kind runs out of instance
// numbers at the fourth, the head and the three made go, their memory
// given back.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/morphing_chain.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::MorphingChainOverlay;
using HW = game::MorphingChainHeadWork;
using SW = game::MorphingChainSegmentWork;

constexpr uint32_t kRom = 0xE8A690, kLink = 0x8078B190;

class MorphingChainScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MorphingChainScene() {
        start_scene();
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kHeadStateTable + 12, game::address_of<morphing_chain_head_state>());
        mem().write<uint32_t>(base + D::kSegmentStateTable + 12, routine("segment at rest").addr());
        shapes = scene_memory(4 * 64);
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<uint32_t>(base + D::kShapes + 4 * i, shapes + 64 * i);
            for (uint32_t j = 0; j < 16; j++) mem().write<float>(shapes + 64 * i + 4 * j, static_cast<float>(i));
        }
        for (uint32_t i = 0; i < 5; i++) mem().write<float>(base + D::kSegmentX + 4 * i, 8.0f * static_cast<float>(i));
        mem().write<float>(base + D::kBlendStep, 0.125f);
        add_overlay_kind(D::kHeadKind, kRom);
        add_overlay_kind(D::kSegmentKind, kRom);
    }
    uint32_t base = 0, shapes = 0;
};

TEST_P(MorphingChainScene, TheHeadPulsesWithItsFiveSegments) {
    const uint32_t head = place(D::kHeadKind, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(head));
    const std::vector<uint32_t> segments = children(head);
    ASSERT_EQ(segments.size(), 5u);
    const uint32_t w = get(head, GameObject::work);
    for (uint32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HW::segments.get(mem().rdram(), w, i), segments[i]);
        EXPECT_EQ(get(segments[i], GameObject::kind_code), D::kSegmentKind);
        EXPECT_FLOAT_EQ(x(segments[i]), 8.0f * static_cast<float>(i));
        const uint32_t sw = get(segments[i], GameObject::work);
        EXPECT_NE(get(sw, SW::from), get(sw, SW::to));
    }
    step(45);
    EXPECT_FLOAT_EQ(get(w, HW::phase), 90.0f);
    EXPECT_NEAR(get(head, GameObject::local_scale[1]), 1.25f, 1e-3f);
    EXPECT_NEAR(get(head, GameObject::local_scale[0]), 0.75f, 1e-3f);
    EXPECT_NEAR(x(segments[4]), 32.0f * 0.75f, 1e-2f) << "placed with the pulse";
    const uint32_t sw = get(segments[0], GameObject::work);
    EXPECT_GT(get(sw, SW::blend), 0.0f);
}

TEST_P(MorphingChainScene, WithoutInstanceNumbersForTheFourthSegmentTheHeadGoes) {
    uint32_t next = 1, segments_numbered = 0;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        const bool segment = game::arg_u32(rdram, ctx, 0) == D::kSegmentKind;
        ctx->r2 = segment && segments_numbered++ >= 3 ? 1023 : next++;
    });
    const uint32_t before = heap_free();
    const uint32_t head = place(D::kHeadKind, 100.0f, 60.0f);
    step(12);
    EXPECT_FALSE(live(head));
    EXPECT_TRUE(objects_of_kind(D::kSegmentKind).empty());
    EXPECT_EQ(heap_free(), before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MorphingChainScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
