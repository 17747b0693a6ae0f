// The pop-in spawner in a scene on the real object core, heap, hierarchy
// and category lists, at its link address and elsewhere: a child every 30
// frames, slot 1 first, each growing from its start scale to the target
// by the end of its 60 frames; a child taken off the spawner frees its
// slot, and in sub-area 3 no more than eight are ever made.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_blocks.h"
#include "game/records/object_list.h"
#include "game/records/pop_in_spawner.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::PopInSpawnerOverlay;
using W = game::PopInSpawnerWork;

constexpr uint32_t kRom = 0xEAEC40, kLink = 0x807B7C40;
constexpr uint16_t kSpawnerKind = 0x4708, kChildKind = 0x4510;

class PopInSpawnerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PopInSpawnerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<pop_in_spawner_run>());
        for (uint32_t i = 0; i < D::kSlots; i++) {
            mem().write<uint16_t>(base + D::kChildCodes + 2 * i, kChildKind);
            mem().write<float>(base + D::kFactorsX + 4 * i, 10.0f * i);
            mem().write<float>(base + D::kFactorsY + 4 * i, 0.0f);
        }
        const std::pair<uint32_t, float> floats[] = {{D::kRequestZ, 0.0f},
                                                     {D::kStartScale, 0.2f},
                                                     {D::kDamping, 0.8f},
                                                     {D::kStiffness, 0.3f},
                                                     {D::kTargetScale, 1.0f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        add_overlay_kind(kSpawnerKind, kRom);
        add_kind_with_init(kChildKind, routine("child").addr());
        // The stage's object service, not built here: the kind hung on the
        // requester at the requested offset.
        FakeFunction& service = routine("object service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            const uint32_t child = create(new_id(game::ItemRequest::kind.get(rdram, r)),
                                          game::ItemRequest::x.get(rdram, r), game::ItemRequest::y.get(rdram, r));
            if (child != 0)
                game::call<object_child_attach>(rdram, ctx, game::ItemRequest::requester.get(rdram, r), child);
            made.push_back(child);
            game::ret(ctx, child);
        });
        const uint32_t slots = get(get(GameGlobals::kAddress, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * D::kObjectSlot, service.addr());
    }
    uint32_t base = 0;
    std::vector<uint32_t> made;
};

TEST_P(PopInSpawnerScene, ChildrenPopInGrowAndAreReplacedWithinTheBudget) {
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, uint8_t{3});
    const uint32_t spawner = place(kSpawnerKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(spawner));
    const uint32_t w = get(spawner, GameObject::work);
    ASSERT_NE(w, 0u);
    step(29);
    EXPECT_TRUE(made.empty());
    step();
    ASSERT_EQ(made.size(), 1u);
    const uint32_t first = made[0];
    EXPECT_EQ(get(w, W::children[1]), first);
    EXPECT_EQ(children(spawner), (std::vector<uint32_t>{first}));
    EXPECT_EQ(x(first), 10.0f) << "slot 1's offset";
    std::vector<float> sizes;
    for (int i = 0; i < 60; i++) {
        step();
        sizes.push_back(get(first, GameObject::local_scale[0]));
    }
    EXPECT_GT(sizes[5], 0.2f);
    EXPECT_EQ(sizes[58], 1.0f) << "the target on its timer's last frame";
    EXPECT_EQ(get(first, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(made.size(), 3u);

    // Taken off the spawner, its slot is refilled when the cursor comes round.
    caller.call(object_detach, first);
    for (int i = 0; i < 30 * 12; i++) step();
    EXPECT_EQ(made.size(), 7u) << "one for each slot, and slot 1 once more";
    EXPECT_NE(get(w, W::children[1]), first);
    EXPECT_EQ(children(spawner).size(), 6u);
    // Budgets spent but slot 0's: of the two taken off, only slot 0 is refilled.
    caller.call(object_detach, get(w, W::children[0]));
    caller.call(object_detach, get(w, W::children[1]));
    for (int i = 0; i < 30 * 12; i++) step();
    EXPECT_EQ(made.size(), 8u) << "eight over its life in sub-area 3";
    EXPECT_EQ(children(spawner).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PopInSpawnerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
