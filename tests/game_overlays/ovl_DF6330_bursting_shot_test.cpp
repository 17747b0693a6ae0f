// The pooled bursting shot at its link address and elsewhere: the pool and
// the service its entry sets up, the scale the service gives or keeps, the
// landing test's two conditions, the burst through the step effect's slot
// (skipped while it is empty), the knock-back of a touching player and the
// release off screen without a burst.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/bursting_shot.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::BurstingShotOverlay;
using game::GameGlobals;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
// Checks the shot's entry, service, init, flight, contact and burst with fakes around them, so
// that each condition can be set by hand. The fixture builds the service list with a fake effect
// maker in it and the probe chain that the landing test reads. A shot ends in one of three ways: a
// landing moves it to the burst state, which bursts on the next frame, a contact bursts it at
// once, and leaving the screen releases it without a burst. Frames go through the state routine in
// the object, so an init must come first.
constexpr uint32_t kRom = 0xDF6330, kLink = 0x806DB4C0;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kKindCode = 0x80333000;
constexpr uint32_t kPosition = 0x80333100, kScale = 0x80333200, kPoses = 0x80334000;
constexpr uint32_t kProbeSet = 0x80335000, kHeader = 0x80335100, kEntries = 0x80335200, kOther = 0x80336000;
constexpr uint32_t kSide = 0x80337000, kEffectMaker = 0x807E0200;

class BurstingShotTest : public TableKindOverlayTest {
protected:
    FakeFunction* start = nullptr;
    FakeFunction* on_screen = nullptr;
    FakeFunction* release = nullptr;
    FakeFunction* pool = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* effect = nullptr;
    std::vector<float> effect_at, effect_scale;

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kEntries, 3);
        // Rows here are twelve bytes, for three sub-states: 12 + 4 is flying, sub-state 1 of mode
        // 1, and 12 + 8 is bursting, sub-state 2.
        mem().write<uint32_t>(base() + Data::kStateTable + 12 + 4, game::address_of<bursting_shot_state_fly>());
        mem().write<uint32_t>(base() + Data::kStateTable + 12 + 8, game::address_of<bursting_shot_state_burst>());
        // Both values are written into the overlay's own data. With the depth at 2, a shot at 30
        // must burst at 28.
        mem().write<float>(base() + Data::kBurstDepth, 2.0f);
        mem().write<float>(base() + Data::kLandingSpeedY, 0.5f);
        // Bursting gets a motion and an entry as well, because a landing looks them up for the new
        // sub-state.
        for (uint32_t sub = 1; sub < 3; sub++) {
            motion(sub, 1, 0, 1);
            put(entry(sub, 0), ObjStateEntry::start_routine, kStartRoutine);
            put(entry(sub, 0), ObjStateEntry::frame_ids, kPoses);
        }
        start = &fake(kStartRoutine, "entry start");
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        release = &replace<object_tree_release>("release");
        pool = &replace<pool_init>("pool set-up");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x80339000);
        // Copies the floats during the call. The fake's record keeps only the two addresses, and
        // what lies there need not outlast the burst. Clearing first leaves the vectors with the
        // latest burst alone.
        effect = &fake(kEffectMaker, "step effect maker").does([this](uint8_t* rdram, zadove_context* ctx) {
            effect_at.clear();
            effect_scale.clear();
            for (uint32_t i = 0; i < 3; i++) {
                effect_at.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i));
                effect_scale.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 1) + 4 * i));
            }
        });
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The burst finds the maker through this slot, so a test can take the effect away by
        // overwriting one word.
        mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, kEffectMaker);
        // The landing test follows this chain from the object to the probe set, its header and its
        // entries. The count of 1 makes the first entry one that may be looked at.
        put(kObject, GameObject::probe_set, kProbeSet);
        put(kProbeSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kHeader, ProbeHeader::count, 1u);
        put(kObject, GameObject::pose, 1);
        // Position 10, 20, 30 and scale 1, 2, 3 keep all components apart. The service test also
        // relies on this scale as the one that a make without a scale must leave in place.
        for (uint32_t i = 0; i < 3; i++) {
            put(kObject, GameObject::local_pos[i], 10.0f * static_cast<float>(i + 1));
            put(kObject, GameObject::local_scale[i], 1.0f + static_cast<float>(i));
        }
    }
    uint32_t enter() { return call_u32(bursting_shot_entry, kKindCode); }
    void init() { caller.call_addr(enter(), kObject); }
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
};

TEST_P(BurstingShotTest, EveryEntrySetsThePoolUpAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    // First an empty slot, then a held one. The pool is set up on both passes, the put happens on
    // the first alone.
    for (const uint32_t held : {0u, 0x807F0000u}) {
        mem().write<uint32_t>(kSlots + 4 * 32, held);
        EXPECT_EQ(enter(), game::address_of<bursting_shot_init>());
        // The pool record is at 0x760 from the load address, with twenty elements starting 16
        // bytes after it.
        EXPECT_EQ(std::tuple(pool->last_call().arg(0), pool->last_call().arg(1), pool->last_call().arg(2)),
                  std::tuple(base() + 0x760, base() + 0x770, 20u));
    }
    EXPECT_EQ(pool->call_count(), 2u);
    ASSERT_EQ(put_slot.call_count(), 1u) << "a slot already held keeps its routine";
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(32u, game::address_of<bursting_shot_service_make>()));
}

TEST_P(BurstingShotTest, ServiceGivesTheScaleAskedOrKeepsTheInitsAndFailsWithoutAnElement) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x207);
    FakeFunction& listed = replace<object_pending_add>("listed");
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kScale + 4 * i, 0.25f * static_cast<float>(i + 1));
    // A null scale is allowed and means that the scale already in the new object stays.
    EXPECT_EQ(call_u32(bursting_shot_service_make, kPosition, 0u), kObject);
    // Kind 0x40B3 in the upper half and instance number 0x207 in the lower.
    EXPECT_EQ(create.last_call().arg(1), 0x40B30207u);
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(call_u32(bursting_shot_service_make, kPosition, kScale), kObject);
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(listed.call_count(), 2u);
    // 1023 is the answer for no free number. Neither this failure nor the empty pool after it may
    // add to the pending list, so its count stays at the two successful makes.
    instance.returns(1023);
    EXPECT_EQ(call_u32(bursting_shot_service_make, kPosition, kScale), 0u);
    instance.returns(0x207);
    create.returns(0);
    EXPECT_EQ(call_u32(bursting_shot_service_make, kPosition, kScale), 0u);
    EXPECT_EQ(listed.call_count(), 2u);
}

TEST_P(BurstingShotTest, InitFliesWithTheMakersFacingAndInstallsTheContact) {
    dirty_init_fields();
    init();
    expect_init(base() + Data::kGraphics, 1, 1, game::address_of<bursting_shot_state_fly>(), 1, 0, 1, *start);
    // The init writes this to the shared probe header rather than to the object. It is how a touch
    // comes to call the contact routine.
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bursting_shot_contact>());
}

TEST_P(BurstingShotTest, ItLandsOnlyFallingFasterThanTheThresholdOntoAPushOut) {
    // These fakes change nothing, so the speed and the valid mark that a case writes reach the
    // landing test as they are.
    FakeFunction& probes = replace<probe_set_step>("probe step");
    FakeFunction& push = replace<probe_solid_callback>("floor probe");
    FakeFunction& fall = replace<velocity_component_approach>("fall");
    struct Case {
        float speed_y;
        uint8_t valid;
        uint32_t probe_count;
        bool lands;
    };
    // With the threshold at 0.5, a speed of exactly 0.5 does not land and 0.6 does, so the
    // comparison is strict, and a rising shot at -3 does not land either. At speed 2, an entry
    // that is not valid or a count of 0 prevents it. The landing case must stay last, because the
    // frame after the loop carries on from the burst state it leaves.
    const Case cases[] = {
        {0.5f, 1, 1, false}, {-3.0f, 1, 1, false}, {2.0f, 0, 1, false}, {2.0f, 1, 0, false}, {0.6f, 1, 1, true}};
    for (const Case& c : cases) {
        // Puts the shot back into flight for every case. The case's values follow it, so that the
        // frame sees them and not something the init left.
        init();
        put(kObject, GameObject::velocity[1], c.speed_y);
        put(kEntries, ProbeEntry::valid, c.valid);
        put(kHeader, ProbeHeader::count, c.probe_count);
        frame();
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.lands ? 2u : 1u) << c.speed_y << int{c.valid};
        EXPECT_EQ(get(kObject, GameObject::state_routine), c.lands ? game::address_of<bursting_shot_state_burst>()
                                                                   : game::address_of<bursting_shot_state_fly>());
    }
    EXPECT_EQ(std::tuple(fall.last_call().arg(0), fall.last_call().arg(1)), std::tuple(kObject + 0xC4, 1u));
    EXPECT_EQ(std::tuple(probes.last_call().arg(0), probes.last_call().arg(1)), std::tuple(kObject, kProbeSet));
    EXPECT_EQ(std::tuple(push.last_call().arg(1), push.last_call().arg(2), push.last_call().arg(3)),
              std::tuple(0u, game::address_of<probe_entry_push_layered_biased>(), std::bit_cast<uint32_t>(1.0f)));
    // Landing only changes the state. The burst and the release wait for the next frame, so both
    // counts are still 0 here.
    EXPECT_EQ(release->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 0u);
    // The landed shot's burst state bursts and goes in its frame.
    frame();
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(effect->call_count(), 1u);
}

TEST_P(BurstingShotTest, OffScreenItGoesWithoutABurst) {
    replace<probe_set_step>("probe step");
    FakeFunction& push = replace<probe_solid_callback>("floor probe");
    replace<velocity_component_approach>("fall");
    init();
    on_screen->returns(0);
    frame();
    EXPECT_EQ(release->call_count(), 1u);
    // The screen test comes first and ends the frame, so a shot that has been released is not
    // probed or moved to the burst state afterwards.
    EXPECT_EQ(push.call_count(), 0u) << "no landing test for a released shot";
    EXPECT_EQ(effect->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 0u);
}

TEST_P(BurstingShotTest, AContactBurstsItAndKnocksOnlyAPlayerAwayFromTheSide) {
    FakeFunction& knock = replace<shared_state_request_knock_away>("knock away");
    struct Case {
        uint16_t kind;
        float side;
        float knock_x;  // 0: no knock
    };
    // The knock goes against the sign of the side value: -1 gives 8 and 1 gives -8. A side of 0
    // counts with the positive ones and gives -8. The last case has another kind of object on a
    // side that would knock a player, so the kind alone makes the difference.
    const Case cases[] = {{0x4001, -1.0f, 8.0f}, {0x4001, 1.0f, -8.0f}, {0x4001, 0.0f, -8.0f}, {0x4002, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        const size_t knocks = knock.call_count(), releases = release->call_count();
        put(kOther, GameObject::kind_code, c.kind);
        mem().write<float>(kSide, c.side);
        // Called directly and without an init: the contact needs only the object's fields and the
        // service slot. It bursts and releases the shot in this one call, with no burst state
        // between.
        caller.call(bursting_shot_contact, kObject, kOther, kSide);
        ASSERT_EQ(knock.call_count() - knocks, c.knock_x == 0.0f ? 0u : 1u) << c.kind << " " << c.side;
        if (c.knock_x != 0.0f) {
            EXPECT_EQ(std::tuple(knock.last_call().arg(0), knock.last_call().arg(1), knock.last_call().arg(2),
                                 knock.last_call().arg(3)),
                      std::tuple(kOther, std::bit_cast<uint32_t>(c.knock_x), std::bit_cast<uint32_t>(4.0f), 0u));
        }
        // The release happens whether or not there was a knock, since a touch by either kind uses
        // the shot up.
        EXPECT_EQ(release->call_count() - releases, 1u);
        EXPECT_EQ(release->last_call().arg(0), kObject);
    }
    // From 10, 20, 30 with a depth of 2 the burst is at 10, 20, 28: only the last component moves.
    EXPECT_EQ(effect_at, (std::vector<float>{10.0f, 20.0f, 28.0f})) << "nearer by the overlay's depth";
    // The shot's scale is 1, 2, 3. The effect takes the 1 twice, and the 2 is dropped.
    EXPECT_EQ(effect_scale, (std::vector<float>{1.0f, 1.0f, 3.0f})) << "its width for both of the first two";
    EXPECT_EQ(std::tuple(sound->last_call().arg(0), sound->last_call().arg(1)), std::tuple(150u, 0x80339000u));
}

TEST_P(BurstingShotTest, ABurstWithTheEffectsSlotEmptyOrVacatedStillSounds) {
    // 0 stands for an empty slot and 1 for a vacated one. Neither is a routine's address, so the
    // burst has to rule out both before it calls the slot. The sound does not depend on the
    // effect.
    for (const uint32_t held : {0u, 1u}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, held);
        const size_t sounds = sound->call_count();
        caller.call(bursting_shot_burst, kObject);
        EXPECT_EQ(sound->call_count() - sounds, 1u) << held;
    }
    EXPECT_EQ(effect->call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BurstingShotTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
