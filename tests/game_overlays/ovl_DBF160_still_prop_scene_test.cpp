// The still prop in a scene on the real object core, at its link address and
// elsewhere: placed, it stays shown where it stands, its state the table's
// empty routine, holding no memory; destroyed, its record goes back.
#include "game/records/game_object.h"
#include "game/records/still_prop.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::StillPropOverlay;

constexpr uint32_t kRom = 0xDBF160, kLink = 0x806993B0;
constexpr uint16_t kKind = 0x4590;

class StillPropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StillPropScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                              game::address_of<still_prop_state_idle>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(StillPropScene, StaysAsPlacedAndGivesItsRecordBack) {
    const int16_t records_before = records_in_use();
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kKind, 120.0f, 80.0f);
    step(30);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<still_prop_state_idle>());
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::work), 0u);
    EXPECT_EQ(x(o), 120.0f);
    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillPropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
