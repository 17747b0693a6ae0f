// The drop generator at its link address and elsewhere: the entry and its
// one pool, the generator's set-up (or its end without work), its round
// every 496 frames filling the free slots, the pooled drop's set-up, its
// release from the generator, the touch that lets it fall, its fall and
// bounces, and the vanish test of every drop state (an empty service slot
// or an unpublished record skipped).
#include <bit>
#include <vector>

#include "game/records/drop_generator.h"
#include "game/records/flexible_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::DropGeneratorOverlay;
using Work = game::DropGeneratorWork;

// The same tests run at kLink and at a second base, so overlay data is addressed as base plus an
// offset, not by a fixed address.
constexpr uint32_t kRom = 0xE9A9C0, kLink = 0x8079B770;
// Hand-placed records in emulated memory; each needs its own range, because a helper that writes
// into a neighbour would spoil a later check. Tests also use bare addresses from 0x80304000 up for
// extra drops and for arguments.
constexpr uint32_t kGen = 0x80300000, kGenWork = 0x80300400, kDrop = 0x80301000, kGfx = 0x80301400;
constexpr uint32_t kSet = 0x80301500, kHeader = 0x80301600, kEntries = 0x80301700, kOther = 0x80302000;
constexpr uint32_t kRecord = 0x80303000, kVanish = 0x80303100, kMotions = 0x80303200;
constexpr uint32_t kRegistry = 0x80306000, kSlots = 0x80306100;
// kEffect and kSpawner get fakes that can be called. kRoutine is only a marker value for the state
// table and has nothing behind it, so tests call the drop's state functions directly and not
// through state_routine.
constexpr uint32_t kEffect = 0x807E0000, kSpawner = 0x807E0100, kRoutine = 0x807E1000;

// Runs the overlay's own routines on hand-laid records, while the pool, list, attachment, sound
// and probe helpers are replaced by fakes. Attaching, unparenting and destroying therefore change
// no record here: a test that needs a parent or a filled slot writes it itself. Call counts add up
// through a whole test, which is why the loops compare against a count taken just before the call.
class DropGeneratorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each sub-state gets its own routine address, 0x10 apart, so state_routine shows which
        // entry was picked: falling is entry 1 and gives kRoutine + 0x10, hanging is entry 3 and
        // gives kRoutine + 0x30. All four share one motion table.
        for (uint32_t s = 0; s < 4; s++) {
            mem().write<uint32_t>(base + Data::kDropStates + 4 * s, kRoutine + 0x10 * s);
            mem().write<uint32_t>(base + Data::kDropMotions + 4 * s, kMotions);
        }
        mem().write<int32_t>(kMotions + game::MotionDescriptor::kSize, 7);  // descriptor 1's entry index
        // Without gravity, the speed a test writes is the speed the landing code sees, and the
        // limit of 8 lies above every downward speed used in these tests.
        mem().write<float>(kMotions + 12, 8.0f);                            // a fall limit, no gravity
        // These three values drive the bounce numbers below: the first landing sends the drop up
        // at 5, each later one keeps half of its speed, and a result under 1 ends the bouncing.
        mem().write<float>(base + Data::kBounceSpeed, 5.0f);
        mem().write<float>(base + Data::kBounceKeep, 0.5f);
        mem().write<float>(base + Data::kBounceLeast, 1.0f);
        make<GameObject>(kGen)
            .set(GameObject::kind_code, Data::kGenerator)
            .set(GameObject::work, kGenWork)
            .set(GameObject::world_pos, {300.0f, 40.0f, 1.0f});
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kGenWork + i, 0);
        make_drop();
        make<GameObject>(kOther);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // All 50 slots are marked empty first, which leaves the vanish effect written next as the
        // registry's one entry.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kVanishSlot, kEffect);
        effect = &fake(kEffect, "vanish effect");
        put(GameGlobals::kAddress, GameGlobals::bonus_spawn, kRecord);
        put(kRecord, game::BonusSpawnRecord::routine, kSpawner);
        spawner = &fake(kSpawner, "spawner");
        put(GameGlobals::kAddress, GameGlobals::strip_record, kVanish);
        // The record is published but its flag is down, so drop states run their normal course
        // unless a test raises it.
        put(kVanish, game::FlexibleStripShared::fade_out, uint8_t(0));

        pool = &replace<pool_init>("pool");
        instance = &replace<kind_free_instance_number>("instance").returns(0x33);
        // The pool hands out the record that make_drop() has already filled, so whatever a newly
        // made drop gets can be read at kDrop.
        create = &replace<pool_object_create>("pool create").returns(kDrop);
        rebind = &replace<probe_header_rebind>("rebind");
        lists = &replace<object_category_lists_register>("register");
        unlist = &replace<object_category_lists_unregister>("unregister");
        release = &replace<object_tree_release>("release");
        attach = &replace<object_child_attach>("attach");
        unparent = &replace<object_unparent>("unparent");
        enter = &replace<object_current_enter>("enter");
        destroy = &replace<object_destroy>("destroy");
        work = &replace<object_work_alloc>("work").returns(kGenWork);
        random = &replace<random_next>("random").returns(0x25);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x1234);
        refill = &replace<object_probe_tables_refill>("refill");
        replace<probe_set_step>("probe step");
        // Stands in for the floor test by copying the ground member into the first probe entry. It
        // reads the member at call time, so a test can switch between air and floor halfway by
        // setting ground.
        solid = &replace<probe_solid_callback>("solid").does(
            [this](uint8_t*, zadove_context*) { mem().write<uint8_t>(kEntries + 0x14, ground); });
        push_out = &replace<probe_solid_callback_push>("push out");
    }
    void make_drop() {
        make<GameObject>(kDrop)
            .set(GameObject::kind_code, Data::kDrop)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::parent, kGen)
            .set(GameObject::world_pos, {310.0f, 50.0f, 1.0f})
            .set(GameObject::base_scale, {1.5f, 2.0f, 1.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        // The header starts from zero so that a list flag or contact routine found there later was
        // put there by the code under test.
        for (uint32_t i = 0; i < ProbeHeader::kSize; i += 4) mem().write<uint32_t>(kHeader + i, 0);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kHeader, ProbeHeader::count, 4u);
    }
    // Enters a sub-state with mode 1 and motion descriptor 0. A test that wants another descriptor
    // calls the routine itself and passes the index last.
    void set_state(uint8_t sub) { caller.call(drop_generator_drop_set_state, kDrop, 1u, uint32_t{sub}, 0u); }
    uint32_t base = 0;
    uint8_t ground = 0;
    FakeFunction *effect = nullptr, *spawner = nullptr, *pool = nullptr, *instance = nullptr, *create = nullptr,
                 *rebind = nullptr, *lists = nullptr, *unlist = nullptr, *release = nullptr, *attach = nullptr,
                 *unparent = nullptr, *enter = nullptr, *destroy = nullptr, *work = nullptr, *random = nullptr,
                 *sound = nullptr, *refill = nullptr, *solid = nullptr, *push_out = nullptr;
};

TEST_P(DropGeneratorTest, TheEntrySetsUpTheDropsPoolOnceAndGivesEachKindItsInit) {
    const uint32_t drop = game::address_of<drop_generator_drop_init>();
    // pools is the running total of pool set-ups, not the number for one case, so the order of the
    // cases matters: kind 0x4001 gets the drop's init without a pool, the first kDrop sets the
    // pool up, and the second leaves the total at 1.
    struct Case {
        uint16_t kind;
        uint32_t init;
        size_t pools;
    };
    for (const Case c : {Case{Data::kGenerator, game::address_of<drop_generator_init>(), 0}, Case{0x4001, drop, 0},
                         Case{Data::kDrop, drop, 1}, Case{Data::kDrop, drop, 1}, Case{0x46B0, drop, 1}}) {
        SCOPED_TRACE(c.kind);
        mem().write<uint16_t>(0x80310000, c.kind);
        EXPECT_EQ(call_u32(drop_generator_entry, 0x80310000u), c.init);
        EXPECT_EQ(pool->call_count(), c.pools);
    }
    EXPECT_EQ(pool->last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool->last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool->last_call().arg(2), 8u);
    EXPECT_EQ(mem().read<uint32_t>(base + Data::kPoolReady), 1u);
}

TEST_P(DropGeneratorTest, TheGeneratorStartsWithEmptySlotsOrGoesWithoutWork) {
    // Garbage in the slots proves that init clears them itself and does not rely on the allocator
    // for zeroed work.
    for (uint32_t i = 0; i < Work::kSlots; i++) mem().write<uint32_t>(kGenWork + 4 * i, 0xEEEEEEEE);
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(drop_generator_init, kGen);
    EXPECT_EQ(work->last_call().arg(1), Work::kSize);
    EXPECT_EQ(record<Work>(kGenWork).get_all(Work::drops), std::vector<uint32_t>(8, 0u));
    EXPECT_EQ(get(kGen, GameObject::sub_state), 1);
    EXPECT_EQ(get(kGen, GameObject::state_routine), game::address_of<drop_generator_run>());
    EXPECT_EQ(get(kGen, GameObject::hidden), 1);
    EXPECT_EQ(get(kGen, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(destroy->call_count(), 0u);

    // With no work memory the generator must be destroyed. The record is made anew first,
    // otherwise the routine and work address left by the successful init above would hide whether
    // this one stops early.
    work->returns(0);
    make<GameObject>(kGen);
    caller.call(drop_generator_init, kGen);
    EXPECT_EQ(destroy->last_call().arg(0), kGen);
    EXPECT_EQ(get(kGen, GameObject::work), 0u);
    EXPECT_EQ(get(kGen, GameObject::state_routine), 0u);
}

TEST_P(DropGeneratorTest, EachRoundReleasesAnObjectAndFillsTheFreeSlots) {
    const uint32_t held = 0x80304000;
    // Slot 2 is taken before the round, which leaves seven free. The round must pass over it and
    // keep its drop.
    Work::drops.set(rdram(), kGenWork, 2, held);
    // The pool gives three drops, then none.
    std::vector<uint32_t> drops = {kDrop, 0x80305000, 0x80305400, 0, 0, 0, 0};
    // make_drop's code writes through the probe set and graphics pointers, so the extra drops need
    // valid ones. Sharing kDrop's is enough, as this test looks only at the slots and attachments.
    for (uint32_t i = 1; i < 3; i++)
        make<GameObject>(drops[i]).set(GameObject::probe_set, kSet).set(GameObject::gfx, kGfx);
    size_t n = 0;
    // Returns the next address from the list at each call. The list has seven entries, one for
    // each free slot; an eighth call would read past its end.
    create->does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(drops[n++]); });
    // kind_word counts the frames. The first 496 calls only count, and the 497th runs the round
    // and sets the counter back to 0.
    for (int frame = 0; frame < Data::kPeriod; frame++) caller.call(drop_generator_run, kGen);
    EXPECT_EQ(spawner->call_count(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    caller.call(drop_generator_run, kGen);
    EXPECT_EQ(get(kGen, GameObject::kind_word), 0);
    ASSERT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(get(kRecord, game::BonusSpawnRecord::kind), Data::kReleased);
    const uint32_t at = spawner->last_call().arg(0);
    // 0x25 & 15 is 5, so the released object appears at 300 - 224 + 150 = 226.
    EXPECT_EQ(mem().read<float>(at), 300.0f - 224.0f + 30.0f * 5) << "random 0x25 & 15";
    EXPECT_EQ(mem().read<float>(at + 4), 104.0f);
    EXPECT_EQ(mem().read<float>(at + 8), 1.0f);
    // An empty pool does not end the loop: the fourth try fails, and the remaining free slots are
    // still tried.
    EXPECT_EQ(create->call_count(), 7u) << "one try for each free slot";
    EXPECT_EQ(create->calls()[0].arg(1), 0x41A72033u);
    EXPECT_EQ(create->calls()[0].arg(2), std::bit_cast<uint32_t>(300.0f));
    // Drops go in slot order around the held one: slots 0, 1 and 3 are filled, and the failed
    // tries leave 4 to 7 at 0.
    EXPECT_EQ(record<Work>(kGenWork).get_all(Work::drops),
              (std::vector<uint32_t>{kDrop, drops[1], held, drops[2], 0, 0, 0, 0}));
    EXPECT_EQ(attach->call_count(), 3u);
    EXPECT_EQ(attach->last_call().arg(0), kGen);
    EXPECT_EQ(get(kDrop, GameObject::attach_mode), GameObject::kAttachFree);

    // Without a spawn record, or with no instance number, the round goes on quietly.
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, 0u);
    // 1023 is the answer for no free number. The drop is then given up before the pool is asked,
    // so the create count stays at 7.
    instance->returns(1023);
    // Setting the counter to its limit makes the next call a round without another 496 frames.
    put(kGen, GameObject::kind_word, Data::kPeriod);
    caller.call(drop_generator_run, kGen);
    EXPECT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(create->call_count(), 7u);
}

TEST_P(DropGeneratorTest, ANewDropIsListedBoundAndHangs) {
    // A leftover falling speed, as a reused pool element could carry; a new drop has to start
    // hanging with it cleared.
    put(kDrop, GameObject::velocity[1], 3.0f);
    put(game::ObjectRun::change_flag, uint8_t{0});
    mem().write<float>(0x80310000, 300.0f);
    EXPECT_EQ(call_u32(drop_generator_make_drop, 0x80310000u), kDrop);
    EXPECT_EQ(create->last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(rebind->last_call().arg(0), kDrop);
    EXPECT_EQ(lists->last_call().arg(0), kDrop);
    EXPECT_EQ(get(kDrop, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDropGraphics);
    EXPECT_EQ(get(kDrop, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<drop_generator_drop_touched>());
    EXPECT_EQ(get(kDrop, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kDrop, GameObject::mode), 1);
    EXPECT_EQ(get(kDrop, GameObject::sub_state), Data::kHanging);
    EXPECT_EQ(get(kDrop, GameObject::state_routine), kRoutine + 0x30);
    // A nonzero frame shows that entering a state restarts the animation. The last argument, 1,
    // picks the second motion descriptor, whose entry index 7 must arrive in entry_variant.
    put(kDrop, GameObject::frame_id, uint16_t{5});
    caller.call(drop_generator_drop_set_state, kDrop, 1u, uint32_t{Data::kFalling}, 1u);
    EXPECT_EQ(get(kDrop, GameObject::state_routine), kRoutine + 0x10);
    EXPECT_EQ(get(kDrop, GameObject::motion_index), 1);
    EXPECT_EQ(get(kDrop, GameObject::entry_variant), 7);
    EXPECT_EQ(get(kDrop, GameObject::frame_id), 0);

    // Both failures return 0 but at different points: here the pool is asked and has nothing,
    // while below a missing instance number stops the call before the pool.
    create->returns(0);
    EXPECT_EQ(call_u32(drop_generator_make_drop, 0x80310000u), 0u);
    instance->returns(1023);
    const size_t tries = create->call_count();
    EXPECT_EQ(call_u32(drop_generator_make_drop, 0x80310000u), 0u);
    EXPECT_EQ(create->call_count(), tries);
}

TEST_P(DropGeneratorTest, AFreedDropLeavesOnlyItsOwnSlot) {
    struct Case {
        uint32_t parent;
        std::vector<uint32_t> slots, after;
        size_t detached;
    };
    const uint32_t a = 0x80304000;
    // The slots are reached through the parent, and unparenting depends on finding the drop there.
    // In the first case slot 2 is cleared and the drop detached; in the second the parent does not
    // list it, so nothing changes; in the third there is no parent, so even a slot naming the drop
    // is left alone.
    for (const Case& c : {Case{kGen, {a, 0, kDrop, a}, {a, 0, 0, a}, 1}, Case{kGen, {a, a, 0, 0}, {a, a, 0, 0}, 0},
                          Case{0, {kDrop, 0, 0, 0}, {kDrop, 0, 0, 0}, 0}}) {
        SCOPED_TRACE(c.detached);
        put(kDrop, GameObject::parent, c.parent);
        for (uint32_t i = 0; i < 4; i++) Work::drops.set(rdram(), kGenWork, i, c.slots[i]);
        const size_t u0 = unparent->call_count(), e0 = enter->call_count();
        caller.call(drop_generator_drop_free, kDrop);
        for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(Work::drops.get(rdram(), kGenWork, i), c.after[i]) << i;
        EXPECT_EQ(unparent->call_count() - u0, c.detached);
        EXPECT_EQ(enter->call_count() - e0, c.detached);
    }
}

TEST_P(DropGeneratorTest, OnlyALayeredToucherLetsALooseDropFall) {
    struct Case {
        uint8_t mode, sub;
        uint32_t parent;
        bool falls;
    };
    // The first two cases meet all the conditions: toucher mode 104, a parent, and a sub-state
    // other than hanging. Each later case breaks just one of them.
    for (const Case c : {Case{104, Data::kResting, kGen, true}, Case{104, Data::kBouncing, kGen, true},
                         Case{104, Data::kHanging, kGen, false}, Case{104, Data::kResting, 0, false},
                         Case{103, Data::kResting, kGen, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " " << int{c.sub} << " " << c.parent);
        set_state(c.sub);
        put(kDrop, GameObject::parent, c.parent);
        put(kDrop, GameObject::kind_word, 0);
        put(kOther, GameObject::mode, c.mode);
        const size_t s0 = sound->call_count();
        caller.call(drop_generator_drop_touched, kDrop, kOther);
        EXPECT_EQ(get(kDrop, GameObject::sub_state), c.falls ? Data::kFalling : c.sub);
        // The touch does not free the slot itself. It leaves 1 in kind_word, and the fall state
        // acts on that mark in its next run.
        EXPECT_EQ(get(kDrop, GameObject::kind_word), c.falls ? 1 : 0);
        EXPECT_EQ(sound->call_count() - s0, c.falls ? 1u : 0u);
    }
    EXPECT_EQ(sound->last_call().arg(0), Data::kTouchSound);
    EXPECT_EQ(sound->last_call().arg(1), 0x1234u);
}

TEST_P(DropGeneratorTest, AFallingDropLetsGoOfItsGeneratorAndBouncesToRest) {
    // The slot and the mark are set by hand, as a touch would leave them. The first fall step must
    // clear both, and the second must not unparent again, even though the faked unparent leaves
    // the parent field set.
    Work::drops.set(rdram(), kGenWork, 4, kDrop);
    set_state(Data::kFalling);
    put(kDrop, GameObject::kind_word, 1);
    put(kDrop, GameObject::velocity[1], 2.0f);
    caller.call(drop_generator_drop_fall, kDrop);
    EXPECT_EQ(Work::drops.get(rdram(), kGenWork, 4), 0u);
    EXPECT_EQ(unparent->call_count(), 1u);
    EXPECT_EQ(get(kDrop, GameObject::kind_word), 0);
    EXPECT_EQ(get(kDrop, GameObject::sub_state), Data::kFalling) << "not on the ground yet";
    ground = 1;
    caller.call(drop_generator_drop_fall, kDrop);
    EXPECT_EQ(unparent->call_count(), 1u);
    ASSERT_EQ(get(kDrop, GameObject::sub_state), Data::kBouncing);
    // The first bounce takes the fixed speed of 5, whatever the landing speed was (2 here).
    // Negative is upward.
    EXPECT_EQ(get(kDrop, GameObject::velocity[1]), -5.0f);
    EXPECT_EQ(push_out->call_count(), 1u);
    EXPECT_EQ(std::bit_cast<float>(solid->last_call().arg(3)), 2.0f);

    // Rising, no landing; each landing keeps half, below 1 it rests.
    caller.call(drop_generator_drop_bounce, kDrop);
    // ground is still 1 here, so it is the upward speed alone that keeps this step from counting
    // as a landing.
    EXPECT_EQ(get(kDrop, GameObject::velocity[1]), -5.0f);
    // 4 × 0.5 = 2 and 2.5 × 0.5 = 1.25 both stay at 1 or more, so the drop goes on bouncing.
    for (const auto& [down, after] : {std::pair{4.0f, -2.0f}, std::pair{2.5f, -1.25f}}) {
        put(kDrop, GameObject::velocity[1], down);
        caller.call(drop_generator_drop_bounce, kDrop);
        EXPECT_EQ(get(kDrop, GameObject::velocity[1]), after);
        EXPECT_EQ(get(kDrop, GameObject::sub_state), Data::kBouncing);
    }
    // 1.5 × 0.5 = 0.75 is under 1, so the drop rests. The limit applies to the halved speed, since
    // 1.5 itself would pass. The sideways speed is there to show that resting clears it too.
    record<GameObject>(kDrop).set(GameObject::velocity, {1.0f, 1.5f, 0.0f});
    caller.call(drop_generator_drop_bounce, kDrop);
    EXPECT_EQ(get(kDrop, GameObject::sub_state), Data::kResting);
    EXPECT_EQ(get(kDrop, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kDrop, GameObject::velocity[1]), 0.0f);
}

TEST_P(DropGeneratorTest, EveryDropStateVanishesWhileTheFlagIsUp) {
    const zadove_func_ptr states[] = {drop_generator_drop_rest, drop_generator_drop_fall, drop_generator_drop_bounce,
                                      drop_generator_drop_hang};
    struct Case {
        uint32_t record;
        uint8_t flag;
        uint32_t slot;
        bool vanishes;
        size_t effects;
    };
    // The second case raises the flag in a record that is not published, so it must not count. In
    // the last, the effect's slot is vacated: the effect is skipped, but the drop is still
    // released.
    for (const Case c : {Case{kVanish, 0, kEffect, false, 0}, Case{0, 1, kEffect, false, 0},
                         Case{kVanish, 1, kEffect, true, 1}, Case{kVanish, 1, ObjList::kVacated, true, 0}}) {
        for (const zadove_func_ptr state : states) {
            SCOPED_TRACE(testing::Message() << c.record << " " << int{c.flag} << " " << c.slot);
            put(GameGlobals::kAddress, GameGlobals::strip_record, c.record);
            put(kVanish, game::FlexibleStripShared::fade_out, uint8_t(c.flag));
            mem().write<uint32_t>(kSlots + 4 * Data::kVanishSlot, c.slot);
            // Clears any speed left by the state run before, so that each state starts alike.
            put(kDrop, GameObject::velocity[1], 0.0f);
            const size_t r0 = release->call_count(), e0 = effect->call_count(), p0 = refill->call_count();
            caller.call(state, kDrop);
            EXPECT_EQ(release->call_count() - r0, c.vanishes ? 1u : 0u);
            EXPECT_EQ(effect->call_count() - e0, c.effects);
            if (c.vanishes) {
                EXPECT_EQ(refill->call_count(), p0) << "a vanished drop does no more";
                EXPECT_EQ(unlist->last_call().arg(0), kDrop);
            }
        }
    }
    // This call comes from the third case, since the fourth reaches no effect. The effect gets the
    // address of the drop's own position.
    const auto& call = effect->last_call();
    EXPECT_EQ(call.arg(0), GameObject::world_pos.at(kDrop));
    // One scale of 3 goes to all three axes, although the drop's base_scale differs on each.
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(mem().read<float>(call.arg(1) + 4 * i), 3.0f) << i;
    EXPECT_EQ(call.arg(2), Data::kVanishEffect);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DropGeneratorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
