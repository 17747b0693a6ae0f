// The switch holder and the touch-taken object at their link address and
// elsewhere: the inits and what they fail without, the hidden child made
// of the stage's kind, its showing and hiding by the switch timer, the
// child search, the player's press on the touch-taken object and the state
// setter's bytes.
#include <bit>

#include "game/records/content_container.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/switch_holder.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SwitchHolderOverlay;
using Work = game::SwitchHolderWork;

// The overlay is real code loaded at the tested base, while the records below sit at fixed
// addresses chosen here, spaced so that they do not overlap.
constexpr uint32_t kRom = 0xE8DFE0, kLink = 0x8078EB00;
constexpr uint32_t kHolder = 0x80300000, kChild = 0x80300400, kChildProbes = 0x80300800, kChildHeader = 0x80300900;
constexpr uint32_t kPlayer = 0x80301000, kPlayerProbes = 0x80301400, kOther = 0x80301800;
constexpr uint32_t kRegistry = 0x80302000, kSlots = 0x80302100, kEffect = 0x807E1000, kHook = 0x807E1100;
constexpr uint32_t kRoutine = 0x807E0000;
// The work block is the holder's own inline work area. The faked allocator hands out this address,
// so checks can read what an init wrote there.
constexpr uint32_t kWork = GameObject::inline_work.at(kHolder);
constexpr uint16_t kChildKind = 0x4123;

// Each test gets a loaded overlay, a holder, a prepared child and a player. The game functions
// that the overlay calls are replaced by recording fakes, so a release or destroy is counted but
// changes nothing, and the same holder can be used again in a loop.
class SwitchHolderTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each table entry gets its own address, kRoutine plus 16 times its index, so a stored
        // state routine tells which entry was picked. The tests compare these addresses and call
        // the state functions directly instead.
        for (uint32_t i = 0; i < 8; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        wr<float>(rdram(), base + Data::kAnnounceDepth, 1.0f);
        wr<float>(rdram(), base + Data::kTouchReach, 12.0f);
        put(GameGlobals::kAddress, GameGlobals::stage_slot, 2);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 1);
        // The kinds are halfwords indexed by stage slot times four plus sub-slot: slot 2 and
        // sub-slot 1 give entry 9, at byte offset 18.
        wr<uint16_t>(rdram(), game::ContentContainerOverlay::kTriggeredKinds + 2 * 9, kChildKind);
        make<GameObject>(kHolder)
            .set(GameObject::kind_code, Data::kHolderKind)
            .set(GameObject::local_pos, {30.0f, 40.0f, 2.0f})
            .set(GameObject::world_pos, {130.0f, 140.0f, 3.0f});
        // The child is ready before any creation because the faked object_create just returns its
        // address. Its low ten id bits are all set and its velocity is nonzero, so the init's
        // changes to both can be seen.
        make<GameObject>(kChild)
            .set(GameObject::kind_code, kChildKind)
            .set(GameObject::id_low, uint16_t{0x2000 | 0x3FF})
            .set(GameObject::probe_set, kChildProbes)
            .set(GameObject::velocity, {1.0f, 2.0f, 3.0f});
        make<game::ObjProbeSet>(kChildProbes).set(game::ObjProbeSet::header, kChildHeader);
        make<ProbeHeader>(kChildHeader).set(ProbeHeader::want_list1, int16_t{1});
        // Mode 1 with sub-state 15 is the player state in which the touch-taken object accepts a
        // press. The contact word set below supplies the other half of that condition.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::mode, 1)
            .set(GameObject::sub_state, 15);
        make<game::ObjProbeSet>(kPlayerProbes).set(game::ObjProbeSet::contact, 0x100u);
        make<GameObject>(kOther).set(GameObject::kind_code, 0x4999);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The announce finds its effect through the registry's slot array, so the fake's address
        // goes into the word for that slot.
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kAnnounceSlot, kEffect);
        // The ten request words are copied during the call, so the checks do not depend on the
        // caller's block keeping its contents afterwards.
        effect = &fake(kEffect, "appear effect").does([this](uint8_t*, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            for (uint32_t i = 0; i < 10; i++) request[i] = rd<uint32_t>(rdram(), r + 4 * i);
        });
        hook = &fake(kHook, "creation hook").returns(1);
        // By default the allocation, the instance number and the creation succeed. Tests of the
        // failure paths override these return values.
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        instance = &replace<kind_free_instance_number>("instance").returns(0x25);
        create = &replace<object_create>("create").returns(kChild);
        attach = &replace<object_child_attach>("attach");
        listed = &replace<object_category_lists_register>("register");
        unlisted = &replace<object_category_lists_unregister>("unregister");
        detach = &replace<carrier_riders_detach>("riders off");
        find_player = &replace<player_find>("player").returns(kPlayer);
        level = &replace<sound_args_level_set>("sound level").returns(0x66);
        sound = &replace<sound_request_effect>("sound");
    }
    // Calls the overlay's entry at its base with the address of a halfword holding the kind, and
    // returns the address of the init that the entry chose.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80303000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80303000u));
    }
    // The init is picked from the holder's current kind code, so a test selects the other init by
    // changing that field first.
    void init() { caller.call_addr(entry(get(kHolder, GameObject::kind_code)), kHolder); }
    // Sets up a holder that already has its work and one child, without running the init. The home
    // position is left for the test to fill in.
    void holding() {
        put(kHolder, GameObject::work, kWork);
        put(kWork, Work::child_kind, kChildKind);
        put(kHolder, GameObject::child_count, int16_t{1});
        GameObject::children.set(rdram(), kHolder, 0, kChild);
    }
    uint32_t base = 0;
    uint32_t request[10] = {};
    FakeFunction *effect, *hook, *alloc, *destroy, *release, *instance, *create, *attach, *listed, *unlisted;
    FakeFunction *detach, *find_player, *level, *sound;
};

TEST_P(SwitchHolderTest, TheHolderMakesTheStagesKindHiddenAtItsPlace) {
    // A kind that the entry does not recognise gets the holder's init.
    EXPECT_EQ(entry(0x1234), game::address_of<switch_holder_init>());
    init();
    EXPECT_EQ(alloc->last_call().arg(1), Work::kSize);
    EXPECT_EQ(get(kWork, Work::home_x), 30.0f);
    EXPECT_EQ(get(kWork, Work::home_y), 40.0f);
    EXPECT_EQ(get(kWork, Work::child_kind), kChildKind) << "slot 2, sub-slot 1";
    EXPECT_EQ(get(kHolder, GameObject::mode), 1);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 0);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine + 0x30);
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(instance->last_call().arg(0), kChildKind);
    // The id joins the kind in the upper half with class and instance in the lower: 0x4123 and
    // 0x2025, where 0x2025 is class bits 0x2000 plus instance 0x25.
    EXPECT_EQ(create->last_call().arg(0), 0x41232025u);
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(130.0f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(3.0f));
    // The faked creation leaves the child's id alone, so this value was written by the init:
    // 0x23FF keeps 0x2000 and its low ten bits become 0x25.
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x2025) << "its instance number, its class kept";
    EXPECT_EQ(attach->last_call().arg(1), kChild);
    EXPECT_EQ(get(kChild, GameObject::attach_mode), GameObject::kAttachFree);
    // Hiding has three parts: the child leaves the category lists, its probe header stops asking
    // for list 1, and its hidden flag is set. Showing has to undo each of them.
    EXPECT_EQ(unlisted->last_call().arg(0), kChild);
    EXPECT_EQ(get(kChildHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kChild, GameObject::hidden), 1);
    EXPECT_EQ(get(kChild, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kChild, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(SwitchHolderTest, WithoutWorkOrChildTheHolderIsDestroyed) {
    struct Case {
        uint32_t work, instance, child;
        size_t creations;
    };
    // The three cases fail one step later each time: no work memory, no free instance number
    // (1023, all ten bits set), and a creation that returns zero. Only the last gets as far as
    // calling object_create.
    for (const Case c : {Case{0, 0x25, kChild, 0}, Case{kWork, 1023, kChild, 0}, Case{kWork, 0x25, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.work << " " << c.instance << " " << c.child);
        alloc->returns(c.work);
        instance->returns(c.instance);
        create->returns(c.child);
        // The fakes keep counting across the cases, so each case compares against the counts taken
        // before it.
        const size_t created = create->call_count(), destroyed = destroy->call_count();
        init();
        EXPECT_EQ(create->call_count() - created, c.creations);
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kHolder);
    }
    EXPECT_EQ(attach->call_count(), 0u);
}

TEST_P(SwitchHolderTest, TheTouchTakenObjectTakesItsClassAndWaits) {
    put(kHolder, GameObject::kind_code, Data::kTouchKind);
    put(kHolder, GameObject::id_low, uint16_t{0x2000 | 0x305});
    init();
    // The class sits above the ten instance bits, so class 6 is 6 times 1024, or 0x1800. The old
    // class bits 0x2000 are replaced and instance 0x305 stays.
    EXPECT_EQ(get(kHolder, GameObject::id_low), 0x1800 | 0x305) << "class 6";
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 2);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine + 0x50);
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(SwitchHolderTest, TheChildIsShownWhileTheSwitchTimerRuns) {
    holding();
    // The home position differs from the child's own, so the later check proves that showing moves
    // the child to the stored home.
    put(kWork, Work::home_x, 70.0f);
    put(kWork, Work::home_y, 80.0f);
    record<GameObject>(kChild).set(GameObject::local_pos, {1.0f, 2.0f, 4.0f});
    // The child starts out visible with the timer at rest, which shows that the hidden state sets
    // the flag again itself and does not rely on the init having done so.
    put(kChild, GameObject::hidden, 0);
    caller.call(switch_holder_state_hidden, kHolder);
    EXPECT_EQ(get(kChild, GameObject::hidden), 1);
    EXPECT_EQ(listed->call_count(), 0u);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    caller.call(switch_holder_state_hidden, kHolder);
    ASSERT_EQ(listed->call_count(), 1u);
    EXPECT_EQ(listed->last_call().arg(0), kChild);
    EXPECT_EQ(get(kChildHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(kChild, GameObject::hidden), 0);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 1);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine + 0x40);
    EXPECT_EQ(get(kChild, GameObject::local_pos[0]), 70.0f);
    EXPECT_EQ(get(kChild, GameObject::local_pos[1]), 80.0f);
    EXPECT_EQ(get(kChild, GameObject::motion_routine), game::address_of<object_motion_default>());
    // Words 1 to 3 are the position: the restored home, 70 and 80, then the child's depth of 4
    // less the announce depth of 1. Home must therefore be applied before the announce.
    const uint32_t shown[10] = {0,
                                std::bit_cast<uint32_t>(70.0f),
                                std::bit_cast<uint32_t>(80.0f),
                                std::bit_cast<uint32_t>(3.0f),
                                std::bit_cast<uint32_t>(5.0f),
                                std::bit_cast<uint32_t>(5.0f),
                                0,
                                0,
                                0,
                                0};
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(request[i], shown[i]) << "word " << i;
    EXPECT_EQ(level->last_call().arg(0), 9u);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 0x251u);
    // The second sound argument is whatever sound_args_level_set returned, here 0x66.
    EXPECT_EQ(sound->last_call().arg(1), 0x66u);

    caller.call(switch_holder_state_shown, kHolder);
    EXPECT_EQ(unlisted->call_count(), 0u) << "not while the timer runs";
    // Moved while shown; the player rides it as the timer rests.
    record<GameObject>(kChild).set(GameObject::local_pos, {90.0f, 95.0f});
    put(kPlayer, GameObject::parent, kChild);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    caller.call(switch_holder_state_shown, kHolder);
    ASSERT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(detach->last_call().arg(0), kChild);
    ASSERT_EQ(unlisted->call_count(), 1u);
    EXPECT_EQ(get(kChildHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kChild, GameObject::hidden), 1);
    EXPECT_EQ(get(kChild, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 0);
    // Hiding saves the child's present place as the new home, so a child moved to 90, 95 while
    // shown would reappear there and not at 70, 80.
    EXPECT_EQ(get(kWork, Work::home_x), 90.0f);
    EXPECT_EQ(get(kWork, Work::home_y), 95.0f);
    // The effect plays on both changes, once on showing and once on hiding, while the sound
    // belongs to showing alone.
    EXPECT_EQ(effect->call_count(), 2u);
    EXPECT_EQ(sound->call_count(), 1u) << "no sound as it hides";
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(SwitchHolderTest, TheHolderGoesOnceItsChildIsGone) {
    holding();
    for (zadove_func_ptr state : {switch_holder_state_hidden, switch_holder_state_shown}) {
        // An empty slot and an object of another kind both count as the child being gone, in
        // either state.
        for (uint32_t slot : {0u, kOther}) {
            GameObject::children.set(rdram(), kHolder, 0, slot);
            // The right child lies in slot 1 while the count is 1, so the search must stop at the
            // count and not find it.
            GameObject::children.set(rdram(), kHolder, 1, kChild);  // past the count
            const size_t before = release->call_count();
            caller.call(state, kHolder);
            ASSERT_EQ(release->call_count(), before + 1);
            EXPECT_EQ(release->last_call().arg(0), kHolder);
        }
    }
    // With the count raised to 2 the search passes over the object of another kind left in slot 0
    // and finds the child.
    put(kHolder, GameObject::child_count, int16_t{2});
    EXPECT_EQ(call_u32(switch_holder_find_child, kHolder), kChild);
}

TEST_P(SwitchHolderTest, ThePlayerPressingOnTheTouchTakenObjectHandsItToTheHook) {
    const uint32_t o = kHolder;
    put(o, GameObject::work, kWork);
    put(kWork, Work::child_kind, uint16_t{0x4500});
    put(o, GameObject::world_pos[0], 100.0f);
    put(GameGlobals::kAddress, GameGlobals::kind_create_hook, kHook);
    struct Case {
        uint8_t mode, sub;
        float x;
        uint32_t contact, hook_word, accepted;
        size_t offered, taken;
    };
    // The reach of 12 is exclusive and works on both sides: from x 100, players at 111 and 89 are
    // accepted and 112 is not. The rest vary one condition each: sub-state, mode, contact bits
    // (0x10F0 has none that count), a hook that refuses, and no hook installed.
    for (const Case c : {Case{1, 15, 111.0f, 0x100, kHook, 1, 1, 1}, Case{1, 15, 89.0f, 0x800, kHook, 1, 1, 1},
                         Case{1, 15, 112.0f, 0x100, kHook, 1, 0, 0}, Case{1, 14, 100.0f, 0x100, kHook, 1, 0, 0},
                         Case{2, 15, 100.0f, 0x100, kHook, 1, 0, 0}, Case{1, 15, 100.0f, 0x10F0, kHook, 1, 0, 0},
                         Case{1, 15, 100.0f, 0x100, kHook, 0, 1, 0}, Case{1, 15, 100.0f, 0x100, 0, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " " << int{c.sub} << " " << c.x << " " << c.contact);
        record<GameObject>(kPlayer).set(GameObject::mode, c.mode).set(GameObject::sub_state, c.sub);
        put(kPlayer, GameObject::world_pos[0], c.x);
        put(kPlayerProbes, game::ObjProbeSet::contact, c.contact);
        put(GameGlobals::kAddress, GameGlobals::kind_create_hook, c.hook_word);
        hook->returns(c.accepted);
        const size_t offered = hook->call_count(), taken = release->call_count(), sounds = sound->call_count();
        caller.call(touch_taken_state, o);
        ASSERT_EQ(hook->call_count() - offered, c.offered);
        // The hook receives the kind kept in the work and the address of the object's world
        // position, not a copy of the coordinates.
        if (c.offered != 0) {
            EXPECT_EQ(hook->last_call().arg(0), 0x4500u);
            EXPECT_EQ(hook->last_call().arg(1), GameObject::world_pos.at(o));
        }
        // The release and the sound depend on the hook's answer: when it returns 0 the object was
        // offered but stays in place, silent.
        EXPECT_EQ(release->call_count() - taken, c.taken);
        EXPECT_EQ(sound->call_count() - sounds, c.taken);
    }
    // With no player found the state must simply return; reaching the end of the test is the
    // check.
    find_player->returns(0);
    caller.call(touch_taken_state, o);
}

TEST_P(SwitchHolderTest, AnAnnounceWithNoEffectServiceIsSkipped) {
    // A slot word of 1 stands for an absent service, so the announce must test for it before
    // calling the word as an address.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kAnnounceSlot, 1);
    caller.call(switch_holder_announce, kChild);
    EXPECT_EQ(effect->call_count(), 0u);
}

TEST_P(SwitchHolderTest, TheStateSetterTakesBytes) {
    struct Case {
        uint32_t mode, sub, routine;
    };
    // The table index is mode times three plus sub-state, taken after both are cut to bytes: 0x101
    // and 0x302 become 1 and 2, giving entry 5 and routine offset 0x50.
    for (const Case c :
         {Case{1, 1, kRoutine + 0x40}, Case{0x101, 0x302, kRoutine + 0x50}, Case{0, 2, kRoutine + 0x20}}) {
        caller.call(switch_holder_set_state, kHolder, c.mode, c.sub);
        EXPECT_EQ(get(kHolder, GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(get(kHolder, GameObject::sub_state), static_cast<uint8_t>(c.sub));
        EXPECT_EQ(get(kHolder, GameObject::state_routine), c.routine);
    }
}

// Running each test at a second base catches table or data reads that still use the link address,
// because SetUp fills the tables relative to the base in use.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwitchHolderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
