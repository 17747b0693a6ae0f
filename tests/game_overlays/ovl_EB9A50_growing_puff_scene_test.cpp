// The growing puff in a scene on the real object core, creation, lists and
// the default motion, at its link address and elsewhere: made through the
// hook its entry fills, it drifts at its start speed, takes the stage's
// colour, swells for 72 frames and is gone after them.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/growing_puff.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::GrowingPuffOverlay;

constexpr uint32_t kRom = 0xEB9A50, kLink = 0x807C2CE0;

class GrowingPuffScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GrowingPuffScene() {
        start_scene(zadove::test::SceneSetup{.player = false});
        base = load_overlay(kRom, GetParam());
        // Three tables of four bytes, one each for red, green and blue; byte i holds 0x40 + i, so
        // a colour read back names its position.
        for (uint32_t i = 0; i < 12; i++) mem().write<uint8_t>(base + D::kColourTables + i, uint8_t(0x40 + i));
        mem().write<float>(base + D::kGrowth, 0.25f);
        mem().write<float>(base + D::kStartSpeedX, 2.0f);
        mem().write<float>(base + D::kStartSpeedY, -1.0f);
        add_overlay_kind(D::kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(GrowingPuffScene, DriftsSwellsAndGoesAfterItsLifetime) {
    const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::position_hook);
    ASSERT_EQ(hook, game::address_of<growing_puff_create>());
    // The top two bits select entry 2 of each table, bytes 2, 6 and 10, which gives red 0x42 and
    // blue 0x4A.
    put(stage(), game::StageDesc::flags, 2u << 30);
    const uint32_t words = scene_memory(12);
    mem().write<float>(words, 200.0f);
    mem().write<float>(words + 4, 100.0f);
    // Taken before the hook runs, so that the count at the end shows whether the puff's record
    // came back.
    const int16_t in_use = records_in_use();
    caller.call_addr(hook, words);
    step();
    const std::vector<uint32_t> puffs = objects_of_kind(D::kKind);
    ASSERT_EQ(puffs.size(), 1u);
    const uint32_t puff = puffs[0];
    step();
    ASSERT_EQ(get(puff, GameObject::mode), D::kMode);
    EXPECT_EQ(get(get(puff, GameObject::gfx), game::ObjGfx::env_colour[0]), 0x42);
    EXPECT_EQ(get(get(puff, GameObject::gfx), game::ObjGfx::env_colour[2]), 0x4A);
    step(10);
    // The bounds ask for 8 frames' worth after 10 steps, so the test does not depend on the exact
    // step at which the puff starts moving.
    EXPECT_GT(x(puff), 200.0f + 2.0f * 8);
    EXPECT_LT(y(puff), 100.0f - 8);
    EXPECT_GT(get(puff, GameObject::local_scale[0]), 1.0f + 0.25f * 8);
    EXPECT_EQ(get(puff, GameObject::local_scale[1]), get(puff, GameObject::local_scale[0]));
    while (live(puff) && get(puff, GameObject::kind_word) > 0) step();
    // One growth for each counted frame and no more: 1 + 72 * 0.25 = 19, exact in a float. At this
    // point the count is 0 but the puff has not been released yet.
    EXPECT_EQ(get(puff, GameObject::local_scale[0]), 1.0f + 0.25f * D::kLifetime);
    step(3);
    EXPECT_FALSE(live(puff));
    EXPECT_TRUE(objects_of_kind(D::kKind).empty());
    // Leaving the lists and giving back the record are checked apart, with further steps between
    // them.
    step(30);
    EXPECT_EQ(records_in_use(), in_use) << "its record given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingPuffScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
