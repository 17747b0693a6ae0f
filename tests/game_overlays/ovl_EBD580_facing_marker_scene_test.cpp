// The facing markers in a scene on the real object core, creation and
// hierarchy, at their link address and elsewhere: placed markers of the
// four kinds take their facings and sit 8 higher, and the hook hangs a
// marker on a parent, which it then follows.
#include <vector>

#include "game/records/facing_marker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::FacingMarkerOverlay;

constexpr uint32_t kRom = 0xEBD580, kLink = 0x807C6810;
constexpr uint16_t kParentKind = 0x4500;

class FacingMarkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FacingMarkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 8 * D::kMode + 4 * D::kSubState,
                              game::address_of<facing_marker_idle>());
        for (uint16_t k = 0; k < 4; k++) add_overlay_kind(D::kFirstKind + k, kRom);
        add_kind_with_init(kParentKind, routine("parent").addr());
    }
    uint32_t base = 0;
};

TEST_P(FacingMarkerScene, MarkersFaceTheirWayAndOneHangsOnAParent) {
    std::vector<uint32_t> markers;
    for (uint16_t k = 0; k < 4; k++) markers.push_back(place(D::kFirstKind + k, 100.0f + 40 * k, 80.0f));
    const uint32_t parent = place(kParentKind, 300.0f, 60.0f);
    step();
    const int32_t facings[4] = {2, 0, 3, 1};
    for (uint32_t k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(live(markers[k]));
        EXPECT_EQ(get(markers[k], GameObject::pose), facings[k]);
        EXPECT_EQ(y(markers[k]), 72.0f);
        EXPECT_EQ(get(markers[k], GameObject::state_routine), game::address_of<facing_marker_idle>());
    }
    step(5);
    EXPECT_EQ(y(markers[0]), 72.0f) << "still";

    const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::gate_hook);
    const auto child = static_cast<uint32_t>(caller.call_addr(hook, parent, uint32_t{D::kFirstKind + 3}));
    ASSERT_NE(child, 0u);
    EXPECT_EQ(children(parent), (std::vector<uint32_t>{child}));
    EXPECT_EQ(get(child, GameObject::id_low) & 0xFC00, D::kChildIdClass);
    step(2);
    EXPECT_EQ(get(child, GameObject::pose), 1);
    EXPECT_EQ(y(child), -8.0f) << "raised from its parent's place";
    EXPECT_EQ(world_x(child), 300.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FacingMarkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
