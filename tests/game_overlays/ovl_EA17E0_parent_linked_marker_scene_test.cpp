// The parent-linked marker in a scene on the real object core and
// attachment, at its link address and elsewhere: hung on a listed parent it
// is set up parked in its first frame, and its follow step (the routine of
// its mode, as the game data gives it) shows it in the frame its parent is
// shown, and leaves it as it is while its parent is parked.
#include "game/records/game_object.h"
#include "game/records/parent_linked_marker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::ParentLinkedMarkerOverlay;

constexpr uint32_t kRom = 0xEA17E0, kLink = 0x807A9B40;
constexpr uint16_t kKind = 0x4710, kParentKind = 0x4100;

class ParentLinkedMarkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ParentLinkedMarkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kMode,
                              game::address_of<parent_linked_marker_follow_parent>());
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(kParentKind, routine("the parent's init").addr());
    }
    uint32_t base = 0;
};

TEST_P(ParentLinkedMarkerScene, ShownWithItsParent) {
    const uint32_t parent = place(kParentKind, 100.0f, 50.0f);
    step();
    put(parent, GameObject::hidden, uint8_t{1});
    const uint32_t marker = create(new_id(kKind), 0.0f, -8.0f);
    ASSERT_NE(marker, 0u);
    caller.call(object_child_attach, parent, marker);
    step();
    EXPECT_EQ(get(marker, GameObject::hidden), 1) << "parked by its init, its parent parked";
    step(3);
    EXPECT_EQ(get(marker, GameObject::hidden), 1);
    put(parent, GameObject::hidden, uint8_t{0});
    step();
    EXPECT_EQ(get(marker, GameObject::hidden), 0);
    put(parent, GameObject::hidden, uint8_t{1});
    step(2);
    EXPECT_EQ(get(marker, GameObject::hidden), 0) << "never parked again here";
    EXPECT_TRUE(live(marker));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ParentLinkedMarkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
