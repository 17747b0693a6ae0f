// The display prop in a scene on the real object core, at the overlay's
// link address and elsewhere: placed, it runs its init on its first frame
// and then stands, doing nothing, until it is released.
#include "game/records/display_prop.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::DisplayPropOverlay;

constexpr uint32_t kRom = 0xDFAB30, kLink = 0x806E5BE0;
constexpr uint16_t kKind = 0x45C0;

class DisplayPropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DisplayPropScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<display_prop_state_idle>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(DisplayPropScene, ItStandsWhereItWasPlacedUntilReleased) {
    const int16_t records_before = records_in_use();
    const uint32_t prop = place(kKind, 100.0f, 40.0f);
    put(prop, GameObject::velocity[1], 3.0f);
    step();
    EXPECT_EQ(get(prop, GameObject::state_routine), game::address_of<display_prop_state_idle>());
    step(30);
    EXPECT_TRUE(live(prop));
    EXPECT_EQ(x(prop), 100.0f);
    EXPECT_EQ(y(prop), 40.0f) << "no motion moves it, whatever its speed";
    caller.call(object_tree_release, prop);
    step(3);
    EXPECT_FALSE(live(prop));
    EXPECT_EQ(records_in_use(), records_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DisplayPropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
