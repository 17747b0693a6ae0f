// The inert kind in a scene on the real object core, at its link address
// and elsewhere: placed, it enters the list through the game's own kind
// lookup and stays as the object system made it until it is destroyed.
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;

constexpr uint32_t kRom = 0xB96AC0, kLink = 0x80436860;
constexpr uint16_t kKind = 0x40C1;

class InertKindScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    InertKindScene() {
        start_scene();
        load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
    }
};

TEST_P(InertKindScene, StaysWhereItWasPlacedUntilDestroyed) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 120.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(objects_of_kind(kKind), std::vector<uint32_t>{o});
    step(30);
    EXPECT_TRUE(live(o));
    EXPECT_EQ(x(o), 120.0f);
    EXPECT_EQ(y(o), 80.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, InertKindScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
