// The attached flicker in a scene on the real object core, creation and
// hierarchy, at the overlay's link address and elsewhere: the service makes
// the child of a parent in the scene, which sits beside it by its scale,
// cycles its poses and goes with the parent.
#include <vector>

#include "game/records/attached_flicker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using D = game::AttachedFlickerOverlay;

constexpr uint32_t kRom = 0xDF6A90, kLink = 0x806DEE30;
constexpr uint16_t kParentKind = 0x4250;

class AttachedFlickerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AttachedFlickerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + D::kDepth, -1.0f);
        add_overlay_kind(D::kKind, kRom);
        // The parent only stands: its init leaves it a routine that does nothing.
        zadove::test::FakeFunction& stand = routine("the parent's frame");
        add_kind_with_init(kParentKind, routine("the parent's init")
                                            .does([&stand](uint8_t* rdram, zadove_context* ctx) {
                                                wr<uint32_t>(rdram,
                                                             GameObject::state_routine.at(game::arg_u32(rdram, ctx, 0)),
                                                             stand.addr());
                                            })
                                            .addr());
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t base = 0;
};

TEST_P(AttachedFlickerScene, TheFlickerSitsBesideItsParentCyclesAndGoesWithIt) {
    ASSERT_EQ(service(), game::address_of<attached_flicker_service_make>());
    const uint32_t parent = place(kParentKind, 100.0f, 100.0f);
    step();
    for (uint32_t i = 0; i < 3; i++) put(parent, GameObject::local_scale[i], 2.0f);
    const uint32_t flicker = static_cast<uint32_t>(caller.call_addr(service(), parent));
    ASSERT_NE(flicker, 0u);
    EXPECT_EQ(children(parent), (std::vector<uint32_t>{flicker}));
    std::vector<int> poses;
    for (int i = 0; i < 7; i++) {
        step();
        poses.push_back(get(flicker, GameObject::frame_id));
    }
    EXPECT_EQ(poses, (std::vector<int>{0, 0, 0, 1, 1, 1, 2})) << "its init ran on the first frame";
    EXPECT_EQ(world_x(flicker), 108.0f);
    EXPECT_EQ(world_y(flicker), 52.0f);
    caller.call(object_tree_release, parent);
    step(3);
    EXPECT_FALSE(live(flicker));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AttachedFlickerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
