// The flexible strips in a scene on the real object core, heap, angle math
// and sound requests, at their link address and elsewhere: two strips take
// the two slots and a third does not stay; slot 0 fades both in, their bumps
// run and start over with the bump sound once in play, and the fade-out
// releases both, their work memory given back and their slots freed.
#include "game/records/flexible_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using D = game::FlexibleStripOverlay;
using W = game::FlexibleStripWork;
using S = game::FlexibleStripShared;

constexpr uint32_t kRom = 0xE85F90, kLink = 0x80786A40;

class FlexibleStripScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlexibleStripScene() {
        start_scene();
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
        base = load_overlay(kRom, GetParam());
        for (uint32_t i = 2; i < 4; i++)
            mem().write<uint32_t>(base + D::kStateTable + 4 * i, game::address_of<flexible_strip_state_run>());
        // One route from (40, 60) to (40, 240) laid along y at a scale of
        // 1/180 (a segment a unit), every variant alike.
        const int16_t points[] = {40, 60, 40, 240};
        for (uint32_t i = 0; i < 4; i++) mem().write<int16_t>(base + D::kPoints + 2 * i, points[i]);
        for (uint32_t v = 0; v < 18; v++) mem().write<uint8_t>(base + D::kVariantEnds + 2 * v + 1, 1);
        mem().write<float>(base + D::kTypeConstants, -1.0f / 180.0f);
        mem().write<float>(base + D::kTypeConstants + 4, 4.0f);
        mem().write<float>(base + D::kBumpStride, 1.0f);
        mem().write<float>(base + D::kBumpHeight, 2.0f);
        mem().write<float>(base + D::kCentreSpring, 0.5f);
        mem().write<float>(base + D::kInitialSpacing, 1.0f);
        add_overlay_kind(D::kStripKind, kRom);
    }
    uint32_t shared() { return get(game::GameGlobals::kAddress, game::GameGlobals::strip_record); }
    uint8_t alpha(uint32_t o) { return mem().read<uint8_t>(ObjGfx::prim_colour.at(get(o, GameObject::gfx), 3)); }
    uint32_t base = 0;
};

TEST_P(FlexibleStripScene, TwoStripsFadeInRunTheirBumpsAndFadeOut) {
    put(game::GameGlobals::kAddress, game::GameGlobals::stage_sub_slot, 0);
    const uint32_t free_before = heap_free();
    const uint32_t strips[3] = {place(D::kStripKind, 0.0f, 0.0f), place(D::kStripKind, 0.0f, 0.0f),
                                place(D::kStripKind, 0.0f, 0.0f)};
    step(2);
    ASSERT_EQ(shared(), base + D::kShared);
    for (uint32_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(live(strips[i]));
        EXPECT_EQ(S::strips.get(mem().rdram(), shared(), i), strips[i]);
        EXPECT_EQ(get(get(strips[i], GameObject::work), W::slot), static_cast<int16_t>(i));
        EXPECT_EQ(get(strips[i], GameObject::hidden), 1);
        EXPECT_EQ(alpha(strips[i]), 0);
    }
    EXPECT_FALSE(live(strips[2])) << "no slot left for a third";
    // The rest line: the route's x, 40, with one sine period over it.
    const uint32_t w = get(strips[0], GameObject::work);
    EXPECT_FLOAT_EQ(W::rest.get(mem().rdram(), w, 0), 40.0f);
    EXPECT_NEAR(W::rest.get(mem().rdram(), w, 45), 36.0f, 1e-3f);

    put(shared(), S::fade_in, 1);
    step(62);
    EXPECT_EQ(alpha(strips[1]), 248);
    step();
    for (uint32_t o : {strips[0], strips[1]}) {
        EXPECT_EQ(alpha(o), 255);
        EXPECT_EQ(get(o, GameObject::hidden), 0);
    }
    EXPECT_EQ(get(shared(), S::fade_in), 0);
    EXPECT_TRUE(one_shots().empty());
    // Slot 1's leading bump comes on the strip, then slot 0's starts over
    // at 271 and comes on again; each sounds.
    step(300);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{99, 99}));
    EXPECT_EQ(get(w, W::lead_bump), 1);

    put(shared(), S::fade_out, 1);
    step(66);
    EXPECT_FALSE(live(strips[0]));
    EXPECT_FALSE(live(strips[1]));
    EXPECT_TRUE(objects_of_kind(D::kStripKind).empty());
    EXPECT_EQ(S::strips.get(mem().rdram(), shared(), 0), 0u);
    EXPECT_EQ(S::strips.get(mem().rdram(), shared(), 1), 0u);
    EXPECT_EQ(heap_free(), free_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlexibleStripScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
