// The still pick-up in a scene on the real object core, lists, creation,
// probe sets and sound requests, at its link address and elsewhere (the
// effect service of slot 4 stands in: its provider lies elsewhere): placed
// by the stage it waits; the touch routine its probe header holds ignores
// another kind, and the player's touch leaves an object of kind 0x452E
// where it stood, plays sound 593 and takes it away.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/still_pickup.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::StillPickupOverlay;

constexpr uint32_t kRom = 0xD02E60, kLink = 0x805D1710;
constexpr uint16_t kKind = 0x4530, kOtherKind = 0x4100;

class StillPickupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StillPickupScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                              game::address_of<still_pickup_state_wait>());
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(Data::kLeftKind, routine("left object").addr());
        add_kind_with_init(kOtherKind, routine("other").addr());
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, ObjList::slots) + 4 * Data::kEffectSlot, effect.addr());
    }
    void touch(uint32_t pickup, uint32_t by) {
        const uint32_t header = get(get(pickup, GameObject::probe_set), ObjProbeSet::header);
        caller.call_addr(get(header, ProbeHeader::contact_routine), pickup, by);
    }
    zadove::test::FakeFunction& effect = routine("effect service");
    uint32_t base = 0;
};

TEST_P(StillPickupScene, ThePlayersTouchLeavesAnObjectWhereItStood) {
    const uint32_t pickup = place(kKind, 150.0f, 90.0f);
    const uint32_t other = place(kOtherKind, 150.0f, 90.0f);
    step(3);
    ASSERT_TRUE(live(pickup));
    EXPECT_EQ(get(pickup, GameObject::state_routine), game::address_of<still_pickup_state_wait>());
    touch(pickup, other);
    step();
    EXPECT_TRUE(live(pickup)) << "another kind's touch";
    EXPECT_TRUE(objects_of_kind(Data::kLeftKind).empty());

    ASSERT_NE(player, 0u);
    touch(pickup, player);
    EXPECT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kTakenSound)}));
    step(2);
    EXPECT_FALSE(live(pickup));
    const auto left = objects_of_kind(Data::kLeftKind);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(x(left[0]), 150.0f);
    EXPECT_EQ(y(left[0]), 90.0f);
    EXPECT_TRUE(live(other));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillPickupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
