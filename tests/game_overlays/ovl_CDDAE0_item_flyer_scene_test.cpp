// The item flyer in a scene on the real object core, heap, lists, motion
// and sound requests, at its link address and elsewhere; the pick-up
// service (another overlay's) stands in, making the item as its attached
// child. A patrol flyer carries its item to and fro with its wing sound,
// turns after its time, flees once the item is taken, and goes silent when
// removed. A delivery flyer far from the view stays hidden beyond its edge.
#include <algorithm>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_flyer.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/pickup_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::PickupSpawnRequest;
using zadove::test::FakeFunction;
using D = game::ItemFlyerOverlay;
using W = game::ItemFlyerWork;

constexpr uint32_t kRom = 0xCDDAE0, kLink = 0x805A7350;
constexpr uint16_t kPatrolKind = 0x4183, kDeliveryKind = 0x4188;

class ItemFlyerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ItemFlyerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[6] = {
            game::address_of<item_flyer_state_wait>(),   game::address_of<item_flyer_state_arc>(),
            game::address_of<item_flyer_state_hover>(),  game::address_of<item_flyer_state_away>(),
            game::address_of<item_flyer_state_patrol>(), game::address_of<item_flyer_state_flee>()};
        // Every sub-state: 1.0 a frame along, eased by 0.25; a bob of 0.5
        // eased by 0.125; facing 1 goes the other way.
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t facing = 0; facing < 2; facing++) {
            const uint32_t d = motions + MotionDescriptor::kSize * facing;
            put(d, MotionDescriptor::pose, static_cast<int32_t>(facing));
            put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(facing == 0 ? 1.0f : -1.0f));
            put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(0.5f));
            put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(0.25f));
            put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.125f));
        }
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4 * i, routines[i]);
            mem().write<uint32_t>(base + D::kMotions + 4 * i, motions);
        }
        mem().write<float>(base + D::kItemX, -3.0f);
        mem().write<float>(base + D::kItemX + 4, 3.0f);
        mem().write<float>(base + D::kPatrolScale, 1.0f);
        mem().write<float>(base + D::kDeliveryScale, 1.0f);
        add_overlay_kind(kPatrolKind, kRom);
        add_overlay_kind(kDeliveryKind, kRom);
        // The items: kinds that only stand there.
        FakeFunction& rest = routine("item at rest");
        FakeFunction& item_init = routine("item init").does([&rest](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, GameObject::state_routine.at(static_cast<uint32_t>(ctx->r4)), rest.addr());
        });
        for (uint16_t kind : {uint16_t{0x4030}, uint16_t{0x4031}}) add_kind_with_init(kind, item_init.addr());
        // The pick-up service: the item made and attached to the asker, as
        // placement 2 asks.
        FakeFunction& service = routine("pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            const uint32_t parent = PickupSpawnRequest::parent.get(rdram, r);
            const uint32_t item = create(new_id(PickupSpawnRequest::kind.get(rdram, r)), 0.0f, 0.0f);
            if (item != 0) caller.call(object_child_attach, parent, item);
            ctx->r2 = static_cast<int32_t>(item);
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * D::kItemService, service.addr());
    }
    bool wings() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& s) { return s.first == static_cast<int32_t>(D::kWingRow); });
    }
    uint32_t base = 0;
};

TEST_P(ItemFlyerScene, ThePatrolCarriesItsItemTurnsAndFleesOnceItIsTaken) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kPatrolKind, 200.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t item = get(w, W::item);
    ASSERT_NE(item, 0u);
    EXPECT_EQ(get(item, GameObject::kind_code), 0x4031u);
    EXPECT_EQ(children(o), std::vector<uint32_t>{item});
    EXPECT_EQ(get(o, GameObject::sub_state), D::kPatrol);
    step(10);
    EXPECT_TRUE(wings());
    EXPECT_EQ(get(item, GameObject::local_pos[0]), -3.0f);
    EXPECT_EQ(get(item, GameObject::local_pos[1]), 21.0f);
    EXPECT_GT(x(o), 205.0f) << "flying on";

    for (int i = 0; i < 400 && get(o, GameObject::pose) == 0; i++) step();
    EXPECT_EQ(get(o, GameObject::target_velocity[0]), -1.0f) << "turned round";
    step(10);
    EXPECT_EQ(get(item, GameObject::local_pos[0]), 3.0f);
    const float turned_x = x(o);
    step(10);
    EXPECT_LT(x(o), turned_x);

    // Taken away: the flyer flees and leaves the item.
    caller.call(object_detach, item);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), D::kFlee);
    EXPECT_EQ(get(w, W::item), 0u);
    EXPECT_EQ(get(o, GameObject::parent), 0u);
    EXPECT_TRUE(children(o).empty());

    caller.call(object_destroy, o);
    caller.call(object_destroy, item);
    step(3);
    EXPECT_FALSE(wings()) << "silent once removed";
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(ItemFlyerScene, ADeliveryFarFromTheViewStaysHiddenBeyondItsEdge) {
    const uint32_t o = place(kDeliveryKind, 900.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    step(20);
    EXPECT_EQ(get(o, GameObject::sub_state), D::kWait);
    EXPECT_EQ(get(o, GameObject::hidden), 1u);
    const uint32_t cam = camera();
    EXPECT_EQ(x(o), get(cam, game::CameraRecord::top_right[0]) + 20.0f) << "beyond the edge away from the player";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
