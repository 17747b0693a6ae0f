// The bending strip in a scene on the real object core and heap, at its link
// address and elsewhere: made, it holds its vertex, column and angle blocks
// from the game's heap and lies flat; left alone, its bend phase runs up to
// full and the columns curl along it, each leaning one bend step more than
// the one before; removed, its work release gives the blocks back.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/riding_strip.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BendColumn;
using game::BendStripWork;
using game::GameObject;
using Data = game::BendStripOverlay;

constexpr uint32_t kRom = 0xBBBAF0, kLink = 0x8045B890;
constexpr uint16_t kKind = 0x4108;  // the short strip, 18 columns
constexpr float kBend = 5.0f;

class RidingStripScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RidingStripScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow * Data::kMode + 4 * Data::kSub,
                              game::address_of<riding_strip_frame>());
        // A target phase speed of 1/20 a frame, reached in two frames.
        mem().write<float>(base + Data::kTuning, 0.05f);
        mem().write<float>(base + Data::kTuning + 4, 0.025f);
        mem().write<float>(base + Data::kTuning + 8, kBend);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t column(uint32_t w, uint32_t i) { return get(w, BendStripWork::columns) + BendColumn::kSize * i; }
    uint32_t base = 0;
};

TEST_P(RidingStripScene, CurlsUpToFullBendAndGivesItsBlocksBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t strip = place(kKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(strip));
    const uint32_t w = get(strip, GameObject::work);
    ASSERT_NE(w, 0u);
    for (const auto block : {BendStripWork::vertices, BendStripWork::columns, BendStripWork::angles})
        EXPECT_NE(get(w, block), 0u);
    EXPECT_EQ(get(w, BendStripWork::column_count), 18);
    EXPECT_EQ(get(column(w, 17), BendColumn::pos[0]), -64.0f + 8.0f * 17) << "flat from its anchor";

    step(60);
    EXPECT_EQ(get(w, BendStripWork::phase), 1.0f) << "stopped at full";
    // Column i at i bend steps: the curl of a full phase (the game's table
    // sine is a little off the exact one, and the error adds up along it).
    float ax = -64.0f, ay = 0.0f;
    for (uint32_t i = 1; i < 18; i++) {
        const float a = kBend * static_cast<float>(i) * 3.14159265f / 180.0f;
        ax += 8.0f * std::cos(a);
        ay += 8.0f * std::sin(a);
        EXPECT_NEAR(get(column(w, i), BendColumn::pos[0]), ax, 0.25f) << i;
        EXPECT_NEAR(get(column(w, i), BendColumn::pos[1]), ay, 0.25f) << i;
    }
    EXPECT_EQ(get(column(w, 0), BendColumn::pos[1]), 0.0f) << "anchored";

    caller.call(object_destroy, strip);
    step(3);
    EXPECT_FALSE(live(strip));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RidingStripScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
