// The trigger zones at their link address and elsewhere: the entry's kinds
// and default, what each init sets, and which request each contact sends
// for the player by the side he touched, and none for anyone else, at the
// margins, or without a marked scenery layer in the first slot.
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/trigger_zones.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjList;
using game::ProbeHeader;
using game::SceneryLayer;
using D = game::TriggerZoneOverlay;

constexpr uint32_t kRom = 0xEA7290, kLink = 0x807AF5F0;
// The chain a contact follows runs from the list set to the current list, its first slot, the
// layer and the layer's work.
constexpr uint32_t kZone = 0x80300000, kToucher = 0x80300400, kLayer = 0x80300800, kLayerWork = 0x80300C00;
constexpr uint32_t kProbes = 0x80301000, kHeader = 0x80301040, kList = 0x80301100, kSlots = 0x80301200;
constexpr uint32_t kOffset = 0x80301300;
// Differs from both requests, 2 and 3, so that a contact which writes nothing can be told from one
// that asks for something.
constexpr int32_t kUntouched = 9;

// Calls each routine by address on hand-made records, at the link address and at another one, so
// table lookups must go through the load address.
class TriggerZoneTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each table word gets a value of its own, so a stored routine reveals which word it was
        // read from.
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x807E0000u + 16 * i);
        make<GameObject>(kZone)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::fullness, 255)
            .set(GameObject::motion_routine, 0x80001234u);
        // The contact routine is stored in the header behind the zone's probe set, not in the zone
        // itself; both records must exist before an init runs.
        put(kProbes, game::ObjProbeSet::header, kHeader);
        make<GameObject>(kToucher).set(GameObject::kind_code, D::kPlayerKind);
        make<GameObject>(kLayer).set(GameObject::work, kLayerWork);
        put(kLayerWork, SceneryLayer::marker, SceneryLayer::kWorkMarker);
        put(kLayerWork, SceneryLayer::state, kUntouched);
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, ObjList::slots, kSlots);
        wr<uint32_t>(rdram(), kSlots, kLayer);
    }
    int32_t touch(uint32_t routine, float along) {
        // The state is reset before each call, so one case's request can't be mistaken for the
        // next one's.
        put(kLayerWork, SceneryLayer::state, kUntouched);
        // The routine gets the offset by address, so the value has to be in game memory before the
        // call.
        wr<float>(rdram(), kOffset, along);
        caller.call_addr(routine, kZone, kToucher, kOffset, 0u);
        return get(kLayerWork, SceneryLayer::state);
    }
    uint32_t base = 0;
};

TEST_P(TriggerZoneTest, EntryGivesEachKindItsInitAndOthersTheFirst) {
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    // The last kind, 0x4000, is none of the four and falls back to the first init.
    for (const Case c : {Case{0x44CE, game::address_of<trigger_zone_first_init>()},
                         Case{0x44CF, game::address_of<trigger_zone_second_init>()},
                         Case{0x4519, game::address_of<trigger_zone_left_first_init>()},
                         Case{0x451A, game::address_of<trigger_zone_right_first_init>()},
                         Case{0x4000, game::address_of<trigger_zone_first_init>()}}) {
        wr<uint16_t>(rdram(), 0x80305000, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), c.init) << c.kind;
    }
}

TEST_P(TriggerZoneTest, EachInitLeavesAStillUnseenZoneWithItsContact) {
    struct Case {
        uint32_t init, contact;
        uint8_t sub;
    };
    for (const Case c :
         {Case{game::address_of<trigger_zone_first_init>(), game::address_of<trigger_zone_first_contact>(), 0},
          Case{game::address_of<trigger_zone_second_init>(), game::address_of<trigger_zone_second_contact>(), 1},
          Case{game::address_of<trigger_zone_left_first_init>(), game::address_of<trigger_zone_left_first_contact>(),
               0},
          Case{game::address_of<trigger_zone_right_first_init>(), game::address_of<trigger_zone_right_first_contact>(),
               0}}) {
        SCOPED_TRACE(c.init);
        // Cleared in each pass, so every init has to raise the flag itself.
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call_addr(c.init, kZone);
        EXPECT_EQ(get(kZone, GameObject::fullness), 0);
        EXPECT_EQ(get(kZone, GameObject::hidden), 1);
        EXPECT_EQ(get(kZone, GameObject::kind_word), 0);
        EXPECT_EQ(get(kZone, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kZone, GameObject::mode), 1);
        EXPECT_EQ(get(kZone, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), c.contact);
    }
    // The last init of the loop, the right one, stores the idle routine directly: the table holds
    // nothing but 0x807E values at this point.
    EXPECT_EQ(get(kZone, GameObject::state_routine), game::address_of<trigger_zone_idle>());
    // The table: two words a state.
    caller.call(trigger_zone_first_init, kZone);
    // The word is 2 * mode + sub-state: mode 1 with sub-state 0 gives word 2, at 0x20. The second
    // init's sub-state 1 gives word 3, at 0x30.
    EXPECT_EQ(get(kZone, GameObject::state_routine), 0x807E0020u);
    caller.call(trigger_zone_second_init, kZone);
    EXPECT_EQ(get(kZone, GameObject::state_routine), 0x807E0030u);
}

TEST_P(TriggerZoneTest, ThePlayersTouchAsksTheRequestOfTheZoneAndItsSide) {
    struct Case {
        uint32_t routine;
        float along;
        int32_t request;
    };
    const uint32_t first = game::address_of<trigger_zone_first_contact>();
    const uint32_t second = game::address_of<trigger_zone_second_contact>();
    const uint32_t left = game::address_of<trigger_zone_left_first_contact>();
    const uint32_t right = game::address_of<trigger_zone_right_first_contact>();
    // The first and second contacts ignore the offset: 100 still gives 2 and -100 still gives 3.
    // The left contact asks 2 below -24 and 3 above 24, and the right one swaps them. The margins
    // are exclusive, so exactly 24 or -24 asks nothing, as does 0.
    for (const Case c : {Case{first, 0.0f, 2}, Case{first, 100.0f, 2}, Case{second, -100.0f, 3}, Case{left, -24.5f, 2},
                         Case{left, 24.5f, 3}, Case{left, -24.0f, kUntouched}, Case{left, 24.0f, kUntouched},
                         Case{left, 0.0f, kUntouched}, Case{right, 24.5f, 2}, Case{right, -24.5f, 3},
                         Case{right, 24.0f, kUntouched}, Case{right, -24.0f, kUntouched}}) {
        SCOPED_TRACE(testing::Message() << c.routine << " " << c.along);
        EXPECT_EQ(touch(c.routine, c.along), c.request);
    }
}

TEST_P(TriggerZoneTest, NoRequestForOthersOrWithoutAMarkedLayerFirst) {
    const uint32_t left = game::address_of<trigger_zone_left_first_contact>();
    const uint32_t first = game::address_of<trigger_zone_first_contact>();
    // Slot and marker are still good here, so the toucher's kind alone holds the request back.
    put(kToucher, GameObject::kind_code, uint16_t{0x4002});
    EXPECT_EQ(touch(first, 0.0f), kUntouched);
    EXPECT_EQ(touch(left, 50.0f), kUntouched);
    put(kToucher, GameObject::kind_code, D::kPlayerKind);
    struct Case {
        uint32_t first_slot, marker;
    };
    // An empty slot, a slot holding 1, which is non-zero yet no object address, and a real layer
    // with another marker. The first two keep the right marker in the layer's work, so the slot
    // alone stops the request; in the last one the marker alone does.
    for (const Case c :
         {Case{0, SceneryLayer::kWorkMarker}, Case{1, SceneryLayer::kWorkMarker}, Case{kLayer, 0xEDCBA986u}}) {
        SCOPED_TRACE(c.first_slot);
        wr<uint32_t>(rdram(), kSlots, c.first_slot);
        put(kLayerWork, SceneryLayer::marker, c.marker);
        EXPECT_EQ(touch(first, 0.0f), kUntouched);
        // At -50 the left contact would ask 2 if the layer were accepted, so the margin isn't what
        // stops it.
        EXPECT_EQ(touch(left, -50.0f), kUntouched);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TriggerZoneTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
