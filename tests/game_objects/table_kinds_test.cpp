// The table-driven built-in kinds.
#include "kinds_fixture.h"

#include "game/records/object_kind_desc.h"

namespace kinds_test {
namespace {

// Every sub-state in these tables shares one motion and one entry, but each has its own routine
// address. An object's routine field therefore shows which table set and which sub-state it was
// last put in. The effect and place services, the sound request and the pan helpers are fakes, so
// the tests drive the state routines directly and read the outcome from object fields and call
// counts.
class TableKindsTest : public KindsTest {
protected:
    static constexpr uint32_t kEntries = 0x80141000, kFrames = 0x80142000, kMotions = 0x80140000;
    static constexpr uint32_t kRegistry = 0x80150000, kSlots = 0x80150100;
    static constexpr uint32_t kEffect = 0x80404000, kPlace = 0x80404100;

    void SetUp() override {
        // Every sub-state of both sets: one motion (entry 0) and one entry
        // without routines; the routine tables name a routine per state.
        for (uint32_t sub = 0; sub < 7; sub++) {
            put(StateTables::motions_a[sub], kMotions);
            put(StateTables::entries_a[sub], kEntries);
            // The sub-state is the low digit of the address: sub-state 2 of set A gives 0x80405002
            // and sub-state 6 gives 0x80405006. Set B counts from 0x80406000 in the same way.
            mem().write<uint32_t>(StateTables::kRoutinesA + StateTables::kRoutineRowA + 4 * sub, 0x80405000 + sub);
        }
        for (uint32_t sub = 0; sub < 4; sub++) {
            put(StateTables::motions_b[sub], kMotions);
            put(StateTables::entries_b[sub], kEntries);
            mem().write<uint32_t>(StateTables::kRoutinesB + StateTables::kRoutineRowB + 4 * sub, 0x80406000 + sub);
        }
        // The services are reached through a chain: the global holds the registry, the registry
        // holds its slot array, and a slot holds a routine's address. Each link has to be in place
        // for a call to arrive at the fakes made below.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        mem().write<uint32_t>(kSlots + 4 * ServiceRegistry::kEffectSlot, kEffect);
        mem().write<uint32_t>(kSlots + 4 * ServiceRegistry::kPlaceSlot, kPlace);
        effect = &fake(kEffect, "effect");
        place = &fake(kPlace, "place");
        // Observed: a kind without a probe check never steps its probes.
        probe_step = &replace<probe_set_step>("probe step");
        sound = &replace<sound_request_effect>("sound");
        pan_x = &replace<sound_args_pan_x>("pan x");
        // The pan helpers' result is passed on to the sound request, so the falling test looks for
        // this same address as the request's second argument.
        pan_x->returns(0x800F95B0);
        pan_xy = &replace<sound_args_pan>("pan xy");
        pan_xy->returns(0x800F95B0);
    }
    uint8_t sub_state(uint32_t o) { return get(o, GameObject::sub_state); }
    FakeFunction* probe_step = nullptr;
    FakeFunction *effect = nullptr, *place = nullptr, *sound = nullptr, *pan_x = nullptr, *pan_xy = nullptr;
};

TEST_F(TableKindsTest, EntrySetsTheSpawnerHookOnlyForKind4070) {
    constexpr uint32_t kCode = 0x80170000;
    for (uint16_t kind : {0x406F, 0x466B, 0x473C, 0x473D, 0x4070}) {
        // The marker is written again for each kind, so a hook set in one round cannot carry over
        // into the next.
        put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, 0x12345678);
        mem().write<uint16_t>(kCode, kind);
        // The entry takes the address of a 16-bit kind code, not the code itself, and returns the
        // address of the init to run.
        EXPECT_EQ(run(table_kinds_entry, kCode), game::function_address<table_kinds_init>);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::burst_spawn_hook),
                  kind == 0x4070 ? game::function_address<spawned_pickup_spawn> : 0x12345678u);
    }
    // The entry hands out console addresses, so the function lookup has to lead from each of them
    // back to the same routine.
    EXPECT_EQ(get_function(static_cast<int32_t>(game::function_address<table_kinds_init>)), table_kinds_init);
    EXPECT_EQ(get_function(static_cast<int32_t>(game::function_address<spawned_pickup_spawn>)), spawned_pickup_spawn);
}

TEST_F(TableKindsTest, InitDispatchesByKindCode) {
    // Kind 0x4071 is not one the init handles. The object is built before the watch starts, so its
    // own set-up writes don't count as changes.
    const uint32_t other = object(0, 0x40710000);
    MemoryWatch watch;
    caller.call(table_kinds_init, other);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    const uint32_t spawned = object(1, 0x40700000), tile = object(2, 0x406F0000), sw = object(3, 0x473D0000);
    for (uint32_t o : {spawned, tile, sw}) caller.call(table_kinds_init, o);
    EXPECT_EQ(sub_state(spawned), 2u);
    // Sub-state 2 of set A: 0x80405000 + 2.
    EXPECT_EQ(routine(spawned), 0x80405002u);
    EXPECT_EQ(get(spawned, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(header_of(spawned), ProbeHeader::contact_routine), game::function_address<table_kinds_contact>);
    // The tile kind starts in its marking routine, an address that comes from neither routine
    // table.
    EXPECT_EQ(routine(tile), game::function_address<pickup_tile_state_mark>);
    EXPECT_EQ(get(tile, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(sub_state(sw), 1u);
    // The switch kind begins hidden and without a motion routine, waiting in sub-state 1 for its
    // timer.
    EXPECT_EQ(get(sw, GameObject::hidden), 1u);
    EXPECT_EQ(get(sw, GameObject::motion_routine), 0u);
    for (uint32_t o : {spawned, tile, sw}) {
        EXPECT_EQ(mem().read<uint32_t>(gfx_of(o)), BuiltInKindData::kGfxRecord);
        EXPECT_EQ(get(o, GameObject::mode), 1u);
    }
}

TEST_F(TableKindsTest, ContactKnocksLooseOnlyThePlayerOrAHolderInMode104) {
    const uint32_t o = object(0, 0x40700000), other = object(1, 0x40020000);
    caller.call(spawned_pickup_init, o);
    // 103 and 105 lie on either side of 104, so a range check in place of an equality check would
    // be caught.
    for (uint8_t mode : {0, 103, 105}) {
        put(other, GameObject::mode, mode);
        caller.call(table_kinds_contact, o, other);
        EXPECT_EQ(sub_state(o), 2u);
    }
    put(other, GameObject::mode, 104);
    caller.call(table_kinds_contact, o, other);
    EXPECT_EQ(sub_state(o), 6u);

    // The init puts the object back in sub-state 2. Without it, the 6 left by the contact above
    // would satisfy the next check.
    caller.call(spawned_pickup_init, o);
    put(other, GameObject::id, 0x40010000);
    caller.call(table_kinds_contact, o, other);  // no parent: nothing to drop
    EXPECT_EQ(sub_state(o), 6u);
    EXPECT_EQ(routine(o), 0x80405006u);
}

TEST_F(TableKindsTest, TimedSwitchKindHidesAndShowsWithOneEffectPerChange) {
    const uint32_t o = object(0, 0x466B0000);
    caller.call(switch_kind_init, o);
    // The second round shows that hiding leaves the object fit to be shown again.
    for (int round = 0; round < 2; round++) {
        put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
        caller.call(switch_kind_state_wait, o);
        EXPECT_EQ(sub_state(o), 1u);
        put(GameGlobals::kAddress, GameGlobals::timed_countdown, 30);
        caller.call(switch_kind_state_wait, o);
        EXPECT_EQ(sub_state(o), 4u);
        EXPECT_EQ(get(o, GameObject::hidden), 0u);
        EXPECT_EQ(get(o, GameObject::motion_routine), game::function_address<object_motion_default>);
        // The countdown is still 30, so the shown state has to hold.
        caller.call(switch_kind_state_shown, o);
        EXPECT_EQ(sub_state(o), 4u);
        put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
        caller.call(switch_kind_state_shown, o);
        EXPECT_EQ(sub_state(o), 1u);
        EXPECT_EQ(get(o, GameObject::hidden), 1u);
        EXPECT_EQ(get(o, GameObject::motion_routine), 0u);
        // One effect for showing and one for hiding: 2 after the first round, 4 after the second.
        EXPECT_EQ(effect->call_count(), 2u * (round + 1));
    }
}

TEST_F(TableKindsTest, StillSwitchKindShowsWithoutMotionAndIsReleasedAfter) {
    const uint32_t o = object(0, 0x473D0000), falls = object(1, 0x473C0000);
    caller.call(object_current_enter, o);
    caller.call(switch_kind_init, o);
    caller.call(switch_kind_init, falls);
    // These kinds follow the boost timer, where kind 0x466B follows the timed countdown.
    put(GameGlobals::kAddress, GameGlobals::boost_timer, 1);
    caller.call(switch_kind_state_wait, o);
    caller.call(switch_kind_state_wait, falls);
    EXPECT_EQ(sub_state(o), 4u);
    EXPECT_EQ(get(o, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(falls, GameObject::motion_routine), game::function_address<object_motion_default>);
    put(GameGlobals::kAddress, GameGlobals::boost_timer, 0);
    // The count is taken just before the shown state runs, so earlier probe steps don't matter.
    const size_t probe_steps = probe_step->call_count();
    caller.call(switch_kind_state_shown, o);
    EXPECT_EQ(probe_step->call_count(), probe_steps);  // no probe check for 0x473D
    // This kind ends in the released mode when its timer runs out, where 0x466B goes back to
    // waiting.
    EXPECT_EQ(get(o, GameObject::mode), GameObject::kModeReleased);
    // Two objects were shown and one of them ended: 2 + 1.
    EXPECT_EQ(effect->call_count(), 3u);
}

TEST_F(TableKindsTest, TileKindRetriesUntilItsTileIsMarked) {
    FakeFunction& mark = replace<tile_map_pickup_mark>("mark tile");
    const uint32_t o = object(0, 0x406F2005);
    caller.call(pickup_tile_object_init, o);
    for (int i = 0; i < 3; i++) {
        frame(o);
        EXPECT_EQ(routine(o), game::function_address<pickup_tile_state_mark>);
    }
    EXPECT_EQ(mark.call_count(), 3u);
    EXPECT_EQ(mark.last_call().arg(1), o);
    // A nonzero result means the tile was marked; until then the object stays in its marking state
    // and asks again each frame.
    mark.returns(1);
    frame(o);
    EXPECT_EQ(get(o, GameObject::kind_word), 1);
    frame(o);
    // Sub-state 1 of set B, so the tile kind takes its routines from the second table once it is
    // marked.
    EXPECT_EQ(routine(o), 0x80406001u);
    // Three failed tries and one that succeeded; the frame after the success doesn't mark again.
    EXPECT_EQ(mark.call_count(), 4u);
    caller.call(pickup_tile_object_collect, o);
    EXPECT_EQ(sub_state(o), 3u);
}

TEST_F(TableKindsTest, FallingPickupSoundsEveryFrameAndIsPlacedAtTheEnd) {
    const uint32_t o = object(0, 0x406F2005);
    caller.call(object_current_enter, o);
    put(BuiltInKindData::fall_speed, 2.0f);
    // Speed y 0 rising by 1 toward 5.
    put(o, GameObject::target_velocity[1], 5.0f);
    put(o, GameObject::velocity_step[1], 1.0f);
    put(o, GameObject::screen_x, 77);
    // The speed steps through 1, 2 and 3 against a limit of 2, so the fall ends within these three
    // calls, and the placing has to happen just once.
    for (int i = 0; i < 3; i++) caller.call(pickup_tile_state_rise, o);
    EXPECT_EQ(sound->call_count(), 3u);
    EXPECT_EQ(sound->last_call().arg(0), 40u);
    EXPECT_EQ(sound->last_call().arg(1), 0x800F95B0u);
    EXPECT_EQ(pan_x->last_call().arg(0), 77u);
    ASSERT_EQ(place->call_count(), 1u);
    EXPECT_EQ(place->last_call().arg(0), KindCode::kPlace);
    // The place routine is given the address of the object's local position; the collect state
    // below passes the world position instead.
    EXPECT_EQ(place->last_call().arg(1), GameObject::local_pos.at(o));
    EXPECT_EQ(get(o, GameObject::mode), GameObject::kModeReleased);
}

TEST_F(TableKindsTest, CollectEndCountsAndPlacesAtTheWorldPosition) {
    const uint32_t o = object(0, 0x40700000);
    caller.call(object_current_enter, o);
    put(BuiltInKindData::collect_speed, 0.5f);
    put(o, GameObject::target_velocity[1], 5.0f);
    put(o, GameObject::velocity_step[1], 1.0f);
    put(GameGlobals::kAddress, GameGlobals::tallies[GameGlobals::kTallyPickups], 4);
    // One call is enough: the first step takes the speed from 0 to 1, already past the limit of
    // 0.5.
    caller.call(table_kinds_state_collect, o);
    EXPECT_EQ(place->last_call().arg(1), GameObject::world_pos.at(o));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::tallies[GameGlobals::kTallyPickups]), 5);
    EXPECT_EQ(sound->last_call().arg(0), 40u);
    // Collecting pans by the two-axis helper, while the fall uses the one that takes only screen
    // x.
    EXPECT_EQ(pan_xy->call_count(), 1u);
}

TEST_F(TableKindsTest, SpawnerCreatesAStartedObjectWithTheGivenSpeed) {
    constexpr uint32_t kDesc = 0x80110000, kKindSlotAddr = 0x80110200;
    FakeFunction& kind_slot = replace<resource_set_find_slot>("kind slot");
    FakeFunction& gfx = replace<object_display_create>("display record");
    FakeFunction& probe_set = replace<object_probe_set_create>("probe set");
    // The lookup returns the address of a slot, and the slot holds the descriptor's address, so
    // one more read lies between them.
    mem().write<uint32_t>(kKindSlotAddr, kDesc);
    put(kDesc, game::ObjKindDesc::entry, 0x8006E7C8u);
    kind_slot.returns(kKindSlotAddr);
    int made = 0;
    // The fake gives each record resources under a new number, starting at 10, and returns 1 for
    // success; the spawner needs both this and the probe set to succeed.
    gfx.does([&](uint8_t*, zadove_context* ctx) {
        attach_resources(U32(ctx->r4), 10 + made++);
        ctx->r2 = 1;
    });
    probe_set.returns(1);
    constexpr uint32_t kPos = 0x80170000, kSpeedIn = 0x80170010;
    mem().write_words(kPos, {fbits(1.0f), fbits(2.0f), fbits(3.0f)});
    mem().write_words(kSpeedIn, {fbits(-1.0f), fbits(0.5f), fbits(0.25f)});
    const uint32_t o = run(spawned_pickup_spawn, kPos, kSpeedIn);
    ASSERT_NE(o, 0u);
    // Kind 0x4070 in the upper half, then 0x2000 with instance 512 (0x200) in the lower half.
    EXPECT_EQ(get(o, GameObject::id), 0x40702200u);  // first free instance 512
    EXPECT_EQ(get(o, GameObject::local_pos[1]), 2.0f);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 0.5f);
    EXPECT_EQ(get(o, GameObject::velocity[2]), 0.25f);
    EXPECT_EQ(sub_state(o), 2u);
    // The new object waits in the pending list.
    EXPECT_EQ(get(ObjListSet::pending.at(ObjListSet::kAddress), ObjList::count), 1);

    kind_slot.returns(0);  // the kind is not in the resource set
    // Callers get 0 when no object could be made.
    EXPECT_EQ(run(spawned_pickup_spawn, kPos, kSpeedIn), 0u);
}

}  // namespace
}  // namespace kinds_test
