// The group parent in a scene on the real object core, pool, service
// registry and attach, at its link address and elsewhere: the service in
// its slot makes the one parent its pool holds, whose init on its first
// frame takes the four children the children's service makes; with that
// service's slot empty the parent runs without children.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/group_parent.h"
#include "game/records/object_list.h"
#include "overlays/kind_routines.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::GroupParentOverlay;

constexpr uint32_t kRom = 0xE15C80, kLink = 0x80708D20;
constexpr uint16_t kParentKind = 0x460C, kChildKind = 0x460D;

class GroupParentScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GroupParentScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t m = 0; m < 2; m++)
            mem().write<uint32_t>(base + Data::kStateTable + 4 * m, game::address_of<group_parent_state_idle>());
        add_overlay_kind(kParentKind, kRom);
        add_kind_with_init(kChildKind, routine("child's init").addr());
        const uint32_t kind_word = scene_memory(4);
        mem().write<uint16_t>(kind_word, kParentKind);
        caller.call_addr(base, kind_word);  // as the game does on loading the overlay
    }
    uint32_t slot(uint32_t n) const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, game::ObjList::slots) + 4 * n);
    }
    // The children's service of another overlay: a child a call.
    void offer_children() {
        zadove::test::FakeFunction& service = routine("children's service");
        service.does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t i = game::arg_u32(rdram, ctx, 0);
            game::ret(ctx, create(new_id(kChildKind), 10.0f * static_cast<float>(i), 0.0f));
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        caller.call(pointer_list_put, registry, Data::kChildSlot, service.addr());
    }
    uint32_t make_parent() {
        const auto o = static_cast<uint32_t>(caller.call_addr(slot(Data::kServiceSlot)));
        if (o != 0) caller.call(object_pending_add, o);
        return o;
    }
    uint32_t base = 0;
};

TEST_P(GroupParentScene, TheServiceMakesTheOneParentWhichTakesItsFourChildren) {
    offer_children();
    ASSERT_EQ(slot(Data::kServiceSlot), game::address_of<group_parent_make>());
    const uint32_t parent = make_parent();
    ASSERT_NE(parent, 0u);
    EXPECT_EQ(get(parent, GameObject::id), Data::kParentId);
    EXPECT_EQ(make_parent(), 0u) << "a pool of one";
    EXPECT_TRUE(children(parent).empty()) << "its init runs on its first frame";
    step();
    ASSERT_TRUE(live(parent));
    const std::vector<uint32_t> held = children(parent);
    ASSERT_EQ(held.size(), 4u);
    for (const uint32_t c : held) {
        EXPECT_EQ(get(c, GameObject::kind_code), kChildKind);
        EXPECT_EQ(get(c, GameObject::draw_group), Data::kChildDrawGroup);
    }
    step(3);
    EXPECT_EQ(children(parent).size(), 4u);
}

TEST_P(GroupParentScene, WithoutTheChildrensServiceItRunsAlone) {
    ASSERT_EQ(slot(Data::kChildSlot), 0u);
    const uint32_t parent = make_parent();
    ASSERT_NE(parent, 0u);
    step(2);
    ASSERT_TRUE(live(parent));
    EXPECT_TRUE(children(parent).empty());
    EXPECT_EQ(get(parent, GameObject::state_routine), game::address_of<group_parent_state_idle>());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GroupParentScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
