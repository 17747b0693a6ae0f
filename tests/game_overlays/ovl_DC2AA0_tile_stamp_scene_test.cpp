// The tile stamp in a scene on the real object core and the stage's tile
// map, at its link address and elsewhere: placed, it stamps its pattern into
// the map's tiles about it at its first frame and pulses; the switched one
// follows the switch word; removed with the map still there, it erases its
// pattern down to the tiles' class bits.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/tile_stamp.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::TileStampPattern;
using Data = game::TileStampOverlay;

constexpr uint32_t kRom = 0xDC2AA0, kLink = 0x8069CCF0;

class TileStampScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TileStampScene() {
        start_scene();  // the floor along row 10
        base = load_overlay(kRom, GetParam());
        // Pattern C: the 2 x 1 cells from 16 left of the stamp, 8 below it:
        // both set to 0x155.
        const uint32_t p = base + Data::kPatternC;
        put(p, TileStampPattern::width, uint16_t{2});
        put(p, TileStampPattern::height, uint16_t{1});
        put(p, TileStampPattern::x_offset, uint16_t{16});
        put(p, TileStampPattern::y_offset, static_cast<uint16_t>(-8));
        put(p, TileStampPattern::halves, uint16_t{4});
        const uint16_t entries[] = {0x0000, 0x0155, 0x1001, 0x0155};
        for (uint32_t i = 0; i < 4; i++) mem().write<uint16_t>(p + TileStampPattern::kEntries + 2 * i, entries[i]);
        mem().write<float>(base + Data::kAmplitudeC, 0.5f);
        add_overlay_kind(Data::kOnceC, kRom);
        add_overlay_kind(Data::kSwitchedC, kRom);
        place_math_constants();
    }
    uint32_t base = 0;
};

TEST_P(TileStampScene, StampsItsFloorTilesAndErasesThemWhenRemoved) {
    const uint16_t floor = grid().at(4, 10);
    ASSERT_NE(floor, 0);
    // At (80, 152): the region's corner (64, 160), cells (4, 10) and (5, 10).
    const uint32_t o = place(Data::kOnceC, 80.0f, 152.0f);
    step(2);
    ASSERT_TRUE(live(o));
    const uint16_t stamped = static_cast<uint16_t>((floor & Data::kClassBits) | 0x155);
    EXPECT_EQ(grid().at(4, 10), stamped);
    EXPECT_EQ(grid().at(5, 10), stamped);
    EXPECT_EQ(grid().at(6, 10), floor) << "outside its pattern";
    step(10);
    EXPECT_NE(get(o, GameObject::local_scale[0]), 1.0f) << "pulsing";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(grid().at(4, 10), floor & Data::kClassBits);
    EXPECT_EQ(grid().at(5, 10), floor & Data::kClassBits);
}

TEST_P(TileStampScene, TheSwitchedOneFollowsTheSwitchWord) {
    const uint16_t floor = grid().at(4, 10);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    const uint32_t o = place(Data::kSwitchedC, 80.0f, 152.0f);
    step(5);
    EXPECT_EQ(grid().at(4, 10), floor);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1);
    step();
    EXPECT_EQ(grid().at(4, 10), static_cast<uint16_t>((floor & Data::kClassBits) | 0x155));
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    step();
    EXPECT_EQ(grid().at(4, 10), floor & Data::kClassBits);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TileStampScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
