// The hand-over item in a scene on the real object core, lists, holders and
// sound requests, at its link address and elsewhere: it stays while an
// awaited object is listed or about to be, and once the last is gone it
// plays its sound, asks for its effect and its successor at its place,
// hands its holder over and goes.
#include <algorithm>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hand_over_item.h"
#include "game/records/item_blocks.h"
#include "game/records/object_list.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::StageDesc;
using zadove::test::FakeFunction;
using D = game::HandOverItemOverlay;

constexpr uint32_t kRom = 0xEB9C70, kLink = 0x807C2F00;
constexpr uint16_t kItemKind = 0x46F5, kSuccessor = D::kSuccessorKind;

class HandOverItemScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HandOverItemScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 8 * D::kMode + 4 * D::kSubState,
                              game::address_of<hand_over_item_wait>());
        mem().write<float>(base + D::kEffectDepth, 1.0f);
        add_overlay_kind(kItemKind, kRom);
        for (uint16_t kind : {D::kAwaitedKinds[0], D::kAwaitedKinds[1], kSuccessor})
            add_kind_with_init(kind, routine("stand-in kind").addr());
        // The stage's services, not built here: the effect is noted, the
        // object request makes its kind at the requested place.
        effects = &routine("effect service");
        FakeFunction& objects = routine("object service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            const uint16_t kind = game::ItemRequest::kind.get(rdram, r);
            made = place(kind, game::ItemRequest::x.get(rdram, r), game::ItemRequest::y.get(rdram, r));
            game::ret(ctx, made);
        });
        const uint32_t slots = get(get(GameGlobals::kAddress, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * D::kEffectSlot, effects->addr());
        mem().write<uint32_t>(slots + 4 * D::kObjectSlot, objects.addr());
        // The stage's placement list, linked as a cleared descriptor links it.
        const uint32_t s = stage();
        put(s, StageDesc::lists, StageDesc::list_header.at(s));
        put(s, StageDesc::list_header, StageDesc::header.at(s));
        put(StageDesc::header.at(s), game::StagePlacementList::placements, StageDesc::placements.at(s));
    }
    uint32_t placement(uint32_t i) const { return StageDesc::placements.at(stage(), i); }
    uint32_t base = 0, made = 0;
    FakeFunction* effects = nullptr;
};

TEST_P(HandOverItemScene, HandsOverOnceTheLastAwaitedObjectIsGone) {
    const uint32_t item = place(kItemKind, 160.0f, 90.0f);
    const uint32_t awaited = place(D::kAwaitedKinds[0], 40.0f, 40.0f);
    const uint32_t holder = scene_memory(4);
    mem().write<uint32_t>(holder, 0x1234u);
    caller.call(object_holder_set_value, item, holder, 0x99u);
    // A placement of the second kind not yet made, behind one of another kind.
    put(StageDesc::header.at(stage()), game::StagePlacementList::count, int16_t{2});
    put(placement(0), game::StagePlacement::id, 0x40010000u);
    put(placement(1), game::StagePlacement::id, uint32_t{D::kAwaitedKinds[1]} << 16);
    step(5);
    ASSERT_TRUE(live(item));
    EXPECT_EQ(get(item, GameObject::mode), D::kMode);
    caller.call(object_tree_release, awaited);
    step(5);
    EXPECT_TRUE(live(item)) << "the placement is still to come";
    put(placement(1), game::StagePlacement::id, 0xFFFFFFFFu);
    const uint32_t later = place(D::kAwaitedKinds[1], 50.0f, 40.0f);
    step(3);
    EXPECT_TRUE(live(item)) << "the second kind is listed";
    EXPECT_EQ(effects->call_count(), 0u);
    caller.call(object_tree_release, later);
    for (int i = 0; i < 40 && live(item); i++) step();
    EXPECT_FALSE(live(item));
    EXPECT_EQ(effects->call_count(), 1u);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(get(made, GameObject::kind_code), kSuccessor);
    EXPECT_EQ(x(made), 160.0f);
    EXPECT_EQ(y(made), 90.0f);
    EXPECT_EQ(get(made, GameObject::holder), holder);
    EXPECT_EQ(get(made, GameObject::holder_value), 0x99u);
    const std::vector<int32_t> sounds = one_shots();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), static_cast<int32_t>(D::kSound)), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HandOverItemScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
