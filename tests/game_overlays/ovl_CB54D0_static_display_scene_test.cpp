// The static display kind in a scene on the real object creation and run,
// at its link address and elsewhere: placed by the stage, it stands where
// it was put, in mode 1, frame after frame, until the stage goes.
#include "game/records/game_object.h"
#include "game/records/static_display.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::StaticDisplayOverlay;

constexpr uint32_t kRom = 0xCB54D0, kLink = 0x8057ED40;
constexpr uint16_t kKind = 0x4190;

class StaticDisplayScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StaticDisplayScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<static_display_state_stand>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(StaticDisplayScene, StandsWhereItWasPut) {
    const uint32_t heap = heap_free();
    const uint32_t o = place(kKind, 120.0f, 80.0f, 2.0f);
    step(30);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::mode), 1);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(x(o), 120.0f);
    EXPECT_EQ(y(o), 80.0f);
    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap) << "nothing of its own to give back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StaticDisplayScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
