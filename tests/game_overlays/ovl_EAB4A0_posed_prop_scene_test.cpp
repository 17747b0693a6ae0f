// Posed props in a scene on the real object core, at their link address and
// elsewhere: props of several kinds placed as a stage places them are posed
// in their first frame and then stay as they are, frame after frame.
#include "game/records/game_object.h"
#include "game/records/posed_prop.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::PosedPropOverlay;

constexpr uint32_t kRom = 0xEAB4A0, kLink = 0x807B3800;

class PosedPropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PosedPropScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kMode, game::address_of<posed_prop_idle>());
        for (uint16_t kind : {uint16_t{0x46FB}, uint16_t{0x46FD}, uint16_t{0x4702}}) add_overlay_kind(kind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(PosedPropScene, PosedOnceAndStill) {
    const uint32_t lowered = place(0x46FB, 100.0f, 60.0f);
    const uint32_t plain = place(0x46FD, 140.0f, 60.0f);
    const uint32_t turned = place(0x4702, 180.0f, 60.0f);
    step();
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(get(lowered, GameObject::local_pos[1]), 52.0f);
        EXPECT_EQ(get(plain, GameObject::local_pos[1]), 60.0f);
        EXPECT_EQ(get(turned, GameObject::pose), 1);
        EXPECT_EQ(get(turned, GameObject::local_rot[2]), 270.0f);
        EXPECT_EQ(get(turned, GameObject::local_pos[0]), 180.0f);
        EXPECT_EQ(get(turned, GameObject::state_routine), game::address_of<posed_prop_idle>());
        step(10);
    }
    EXPECT_TRUE(live(lowered) && live(plain) && live(turned));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PosedPropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
