// Frame corners in a scene on the real pools, creation, attachment and
// service registry, at their link address and elsewhere: service 42 makes
// the four pieces and then none, a second load keeps the pool and its
// pieces, and hung on a parent the pieces follow its scale.
#include <vector>

#include "game/records/frame_corner.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using D = game::FrameCornerOverlay;

constexpr uint32_t kRom = 0xEAB730, kLink = 0x807B3A90;
constexpr uint16_t kParentKind = 0x4100;

class FrameCornerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FrameCornerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Pieces 0 and 1 share y = -8 and pieces 2 and 3 share y = 8; even indices are at x = -10
        // and odd ones at x = 10. The checks below rely on this order.
        const float x[4] = {-10.0f, 10.0f, -10.0f, 10.0f}, y[4] = {-8.0f, -8.0f, 8.0f, 8.0f};
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + D::kOffsetsX + 4 * i, x[i]);
            mem().write<float>(base + D::kOffsetsY + 4 * i, y[i]);
            mem().write<float>(base + D::kSizes + 4 * i, 1.0f);
        }
        mem().write<uint32_t>(base + D::kModeTable + 4 * D::kMode, game::address_of<frame_corner_follow_parent>());
        add_overlay_kind(D::kKind, kRom);
        add_kind_with_init(kParentKind, routine("the parent's init").addr());
    }
    void enter() {
        // The overlay's entry is at its load address and takes a pointer to the kind code, so the
        // code has to be in emulated memory first.
        const uint32_t code = scene_memory(4);
        mem().write<uint16_t>(code, D::kKind);
        caller.call_addr(base, code);
    }
    uint32_t spawn(uint32_t i) {
        // The routine is looked up through the registry on each call, so enter() has to come
        // before the first spawn(). The result is the new piece's address, or 0 when none is left.
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return static_cast<uint32_t>(
            caller.call_addr(mem().read<uint32_t>(get(registry, ObjList::slots) + 4 * D::kServiceSlot), i));
    }
    uint32_t base = 0;
};

TEST_P(FrameCornerScene, FourPiecesFollowTheirParentsScale) {
    const uint32_t parent = place(kParentKind, 160.0f, 120.0f);
    step();
    // Scale 1 on all axes makes the first positions equal the plain offsets.
    for (uint32_t i = 0; i < 3; i++) put(parent, GameObject::local_scale[i], 1.0f);
    enter();
    std::vector<uint32_t> pieces;
    for (uint32_t i = 0; i < 4; i++) {
        pieces.push_back(spawn(i));
        ASSERT_NE(pieces.back(), 0u) << i;
        caller.call(object_child_attach, parent, pieces.back());
    }
    EXPECT_EQ(spawn(0), 0u) << "four in the pool";
    enter();
    EXPECT_EQ(spawn(0), 0u) << "a second load keeps the pool and its pieces";
    step();
    // Piece 3 is at its table offset times the parent's scale: 10 * 1 and 8 * 1.
    EXPECT_EQ(get(pieces[3], GameObject::local_pos[0]), 10.0f);
    EXPECT_EQ(get(pieces[3], GameObject::local_pos[1]), 8.0f);

    // Only the y scale changes, so the checks can tell which axis each value comes from.
    put(parent, GameObject::local_scale[1], 2.0f);
    step();
    for (uint32_t i = 0; i < 4; i++) {
        // The y offsets double from -8 and 8 to -16 and 16.
        EXPECT_EQ(get(pieces[i], GameObject::local_pos[1]), i < 2 ? -16.0f : 16.0f) << i;
        // The parent's x scale is still 1, so the 2 in the x scale of pieces 2 and 3 comes from
        // its y scale; pieces 0 and 1 stay at 1.
        EXPECT_EQ(get(pieces[i], GameObject::local_scale[0]), i < 2 ? 1.0f : 2.0f) << i;
        EXPECT_EQ(get(pieces[i], GameObject::local_scale[1]), 2.0f) << i;
        EXPECT_TRUE(live(pieces[i]));
    }
}

// The second address differs from the link address, so a table or routine address that did not
// move with the overlay would show up.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FrameCornerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
