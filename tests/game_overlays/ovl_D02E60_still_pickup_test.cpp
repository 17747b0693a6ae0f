// The still pick-up at its link address and elsewhere: its init and touch
// routine; touches by others change nothing; the player's touch sends the
// effect, leaves one object where it stood, releases it and plays its
// sound; an empty effect slot or no room for the object left does not stop
// the rest.
#include <bit>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "game/records/still_pickup.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::StillPickupOverlay;

// Follows one touch from the contact routine to its results, with the core routines and the effect
// service replaced by fakes that count calls. SetUp builds the pick-up, its probe header and the
// service registry, and runs the init last, so a test starts with a pick-up that is already
// waiting. A touch is sent through the routine address that the init stored in the header, not by
// name. The fake release keeps the object in memory, so the same pick-up can be touched again
// within a test.
constexpr uint32_t kRom = 0xD02E60, kLink = 0x805D1710;
constexpr uint32_t kObject = 0x80300000, kOther = 0x80300400, kLeft = 0x80300800, kProbeSet = 0x80300C00;
constexpr uint32_t kHeader = 0x80300D00, kRegistry = 0x80301000, kSlots = 0x80301100, kEffectService = 0x807E0000;

class StillPickupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The state table has a row for each mode and a four-byte word for each sub-state within
        // it.
        wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                     game::address_of<still_pickup_state_wait>());
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, kEffectService);
        // The pivot, its z part and the scales are all different, so the effect request shows
        // which value went into which field.
        make<GameObject>(kObject)
            .set(GameObject::local_pos, {30.0f, 50.0f, 6.0f})
            .set(GameObject::pivot, {1.0f, -2.0f})
            .set(GameObject::pivot_z, 0.5f)
            .set(GameObject::local_scale, {0.5f, 1.5f, 1.0f})
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::hidden, 1)
            .set(GameObject::motion_routine, 0x80001234u);
        put(kProbeSet, ObjProbeSet::header, kHeader);
        // The toucher is the player unless a test changes its kind code.
        make<GameObject>(kOther).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        // The argument is a pointer to the request, so its fields are copied out during the call.
        // Flags are turned into a float to fit the same vector, and a later request replaces the
        // earlier one.
        effect = &fake(kEffectService, "effect").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t r = static_cast<uint32_t>(ctx->r4);
            request = {static_cast<float>(get(r, EffectArgs::flags)),
                       get(r, EffectArgs::x),
                       get(r, EffectArgs::y),
                       get(r, EffectArgs::z),
                       get(r, EffectArgs::scale_x),
                       get(r, EffectArgs::scale_y),
                       get(r, EffectArgs::vel_x),
                       get(r, EffectArgs::vel_y),
                       get(r, EffectArgs::param1),
                       get(r, EffectArgs::param2)};
        });
        instance = &replace<kind_free_instance_number>("instance").returns(0x207);
        create = &replace<object_create>("create").returns(kLeft);
        listed = &replace<object_pending_add>("list");
        release = &replace<object_tree_release>("release");
        sound = &replace<sound_request_effect>("sound");
        // The init needs the header in place, since it writes the contact routine there.
        caller.call(still_pickup_init, kObject);
    }
    // The pick-up comes first and the object touching it second.
    void touch() { caller.call_addr(get(kHeader, ProbeHeader::contact_routine), kObject, kOther); }

    uint32_t base = 0;
    std::vector<float> request;
    FakeFunction *effect = nullptr, *instance = nullptr, *create = nullptr, *listed = nullptr, *release = nullptr,
                 *sound = nullptr;
};

TEST_P(StillPickupTest, TheInitWaitsWithItsTouchRoutine) {
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<still_pickup_state_wait>());
    EXPECT_EQ(o.get(GameObject::mode), Data::kMode);
    EXPECT_EQ(o.get(GameObject::motion_routine), 0u);
    EXPECT_EQ(o.get(GameObject::hidden), 0);
    EXPECT_EQ(rd<uint32_t>(rdram(), o.get(GameObject::work)), Data::kWorkValue);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<still_pickup_contact>());
}

TEST_P(StillPickupTest, WithoutWorkMemoryItIsDestroyed) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The init has already run once in SetUp, so the work pointer from that run is cleared before
    // it runs again with an allocator that returns 0.
    replace<object_work_alloc>("work").returns(0);
    put(kObject, GameObject::work, 0u);
    caller.call(still_pickup_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
}

TEST_P(StillPickupTest, OnlyThePlayersTouchTakesIt) {
    // The partner is refused like any other kind, and so is the very kind of object that the
    // pick-up leaves behind.
    for (const uint16_t kind : {game::ObjId::kPartnerKind, Data::kLeftKind, uint16_t{0x4100}}) {
        put(kOther, GameObject::kind_code, kind);
        touch();
    }
    // The counts cannot be negative, so a sum of zero means that none of the four was called.
    EXPECT_EQ(effect->call_count() + create->call_count() + release->call_count() + sound->call_count(), 0u);
}

TEST_P(StillPickupTest, ThePlayersTouchSendsTheEffectLeavesAnObjectAndIsGone) {
    touch();
    ASSERT_EQ(effect->call_count(), 1u);
    // The place is position plus pivot: 30 + 1 = 31, 50 - 2 = 48, 6 + 0.5 = 6.5. The scales are
    // eight times the object's own: 0.5 gives 4 and 1.5 gives 12. Flags, speeds and both
    // parameters are zero.
    EXPECT_EQ(request, (std::vector<float>{0.0f, 31.0f, 48.0f, 6.5f, 4.0f, 12.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(instance->last_call().arg(0), Data::kLeftKind);
    // The id has the kind 0x452E in its upper half; the lower half is the instance number 0x207
    // with the class bits 0x2000 added.
    EXPECT_EQ(create->last_call().arg(0), 0x452E2207u);
    // Unlike the effect, the object left is made at the bare position, 30 and not 31, without the
    // pivot.
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(30.0f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(6.0f));
    ASSERT_EQ(listed->call_count(), 1u);
    EXPECT_EQ(listed->last_call().arg(0), kLeft);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObject);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kTakenSound);
    EXPECT_EQ(sound->last_call().arg(1), game::SoundArgs::kAddress);
}

TEST_P(StillPickupTest, AnEmptyEffectSlotOrNoRoomForTheObjectLeftDoesNotStopTheRest) {
    struct Case {
        uint32_t slot_word;
        uint16_t instance;
        uint32_t made;
        size_t effects, creates, listed;
    };
    // First an empty slot: no effect, but the object is made and listed. Then 1023, no free
    // instance number: the effect is sent and creation is not tried. Last, creation returns 0: it
    // was tried once, and nothing is listed.
    const Case cases[] = {
        {0u, 0x207, kLeft, 0, 1, 1}, {kEffectService, 1023, kLeft, 1, 0, 0}, {kEffectService, 0x207, 0u, 1, 1, 0}};
    for (const Case& c : cases) {
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, c.slot_word);
        instance->returns(c.instance);
        create->returns(c.made);
        // The fakes go on counting through the loop, so each case is judged by the difference from
        // the counts taken just before its touch.
        const size_t e = effect->call_count(), m = create->call_count(), l = listed->call_count();
        const size_t r = release->call_count(), s = sound->call_count();
        touch();
        EXPECT_EQ(effect->call_count() - e, c.effects);
        EXPECT_EQ(create->call_count() - m, c.creates);
        EXPECT_EQ(listed->call_count() - l, c.listed);
        // The pick-up is released and its sound played once in each case, whatever failed before.
        EXPECT_EQ(release->call_count() - r, 1u);
        EXPECT_EQ(sound->call_count() - s, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillPickupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
