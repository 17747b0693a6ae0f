// The carried-object kinds in their pools: kind entries, spawners, the cap
// of six carried objects and the placeholder that stands in for a pooled
// object.
#include "carried_kinds_fixture.h"

namespace carried_test {
namespace {

using K = CarriedKinds;

// Real kind entries, spawners and counters run on pools in the fixture's memory, with only display
// records, probe sets, kind lookup and sound replaced. The constructor readies the free, ring and
// held kinds; a test that spawns another kind must call set_up_kind first. A spawned object takes
// a pool element at once but enters the current list only through list(), so pool use and the
// carried count can differ. Tests that need a player's variant, followers or children call
// add_player themselves.
class CarriedKindsTest : public CarriedTest {
protected:
    CarriedKindsTest() {
        for (uint16_t kind : {K::kFree, K::kRing, K::kHeld}) set_up_kind(kind);
    }
    // Counts free objects in the current list, not occupied pool elements: a spawned object that
    // was never listed is left out.
    uint32_t listed_free() { return call_u32(carried_free_pooled_count); }
    uint32_t carried() { return call_u32(carried_count); }
};

// The refused kinds sit right beside the accepted ones (0x4001, 0x4003, 0x4006, 0x401B, 0x401F),
// so a range check that is off by one at either end fails here.
TEST_F(CarriedKindsTest, KindEntrySetsUpThePoolAndNamesTheInitialiser) {
    const struct {
        uint16_t kind;
        uint32_t init;
    } cases[] = {
        {0x4002, game::function_address<carried_free_init>},
        {0x4004, game::function_address<carried_ring_held_init>},
        {0x4005, game::function_address<carried_ring_held_init>},
        {0x401C, game::function_address<carried_flag_init>},
        {0x401D, game::function_address<carried_flag_init>},
        {0x401E, game::function_address<carried_puff_init>},
        {0x4003, 0},
        {0x4006, 0},
        {0x401B, 0},
        {0x4001, 0},
        {0x401F, 0},
    };
    // These calls also build the pools that the loop below inspects, including those of kinds the
    // constructor did not set up, so they have to come first.
    for (const auto& c : cases) {
        mem().write<uint16_t>(kKindId, c.kind);
        EXPECT_EQ(call_u32(carried_kind_entry, kKindId), c.init) << std::hex << c.kind;
    }
    for (const CarriedPool& p : K::kPools) {
        EXPECT_EQ(mem().read<uint32_t>(p.word), p.header) << std::hex << p.kind;
        EXPECT_EQ(get(p.header, ObjPool::count), p.elements);
        EXPECT_EQ(get(p.header, ObjPool::storage), p.storage);
        // Every element's object has its 20-byte work record.
        for (int32_t i = 0; i < p.elements; i++)
            EXPECT_NE(get(ObjPoolElement::object.at(p.storage + K::kElementSize * static_cast<uint32_t>(i)),
                          GameObject::work),
                      0u);
    }
    // kKindId still holds 0x401F from the last case, which carried_kind_entry answered with 0; the
    // marker's own entry returns its initialiser all the same.
    EXPECT_EQ(call_u32(aim_marker_kind_entry, kKindId), CarriedData::kMarkerInit);
    EXPECT_EQ(mem().read<uint32_t>(K::kMarkerPool.word), K::kMarkerPool.header);
    EXPECT_EQ(get(ObjPoolElement::object.at(K::kMarkerPool.storage), GameObject::work), 0u)
        << "the marker gets its work from its initialiser";
}

// The count grows step by step: three listed free objects, the ring object makes 4, the flagged
// hold slot 5, and one more listed free object 6, at which the capped spawner returns 0.
TEST_F(CarriedKindsTest, CarriedObjectsInTheirPoolsStopTheSeventh) {
    add_player();
    // The spawned objects take this as their variant, which then selects the palette: 0x4000 + 3 *
    // 512 = 0x4600.
    put(G, GameGlobals::current_slot, 3);
    uint32_t free_objects[3];
    for (uint32_t& o : free_objects) {
        o = spawn_free(8.0f);
        ASSERT_NE(o, 0u);
        // Without this the object would stay out of the count, and the totals below would come out
        // too low.
        list(o);
    }
    const uint32_t o = free_objects[0];
    EXPECT_EQ(get(o, GameObject::kind_code), K::kFree);
    // The mask keeps the top six bits of the low half, and 0x2000 >> 10 is 8.
    EXPECT_EQ(get(o, GameObject::id_low) & 0xFC00u, 0x2000u) << "class 8: the carry set";
    EXPECT_EQ(get(o, GameObject::owner) != 0, true) << "from the pool";
    EXPECT_EQ(get(o, GameObject::local_pos[0]), 8.0f);
    EXPECT_EQ(get(o, GameObject::variant), 3) << "the current slot's variant";
    EXPECT_EQ(get(get(o, GameObject::gfx), ObjGfx::palette), kSelectorBase + 3 * 512);
    EXPECT_EQ(get(o, GameObject::offscreen_routine), game::function_address<object_offscreen_release>);
    EXPECT_EQ(listed_free(), 3u);

    // A ring object in ring slot 7 counts; the held kind in slot 0 (the
    // index wraps) does not; in the hold slot it counts with the flag.
    const uint32_t ring = call_u32(carried_ring_spawn, 0.0f, 0.0f, fbits(0.0f), 1u);
    // Goes into follower slot 0. With the first follower at 7 and two followers, the walk visits
    // slots 7 and 0, so this object is reached and passed over for its kind, not missed.
    const uint32_t in_ring_held = call_u32(carried_held_spawn, 0u);
    const uint32_t held = call_u32(carried_held_spawn, 2u);
    ASSERT_NE(ring, 0u);
    ASSERT_NE(held, 0u);
    EXPECT_EQ(get(ring, GameObject::kind_code), K::kRing);
    EXPECT_EQ(get(held, GameObject::variant), 2);
    put(ObjWork::followers.at(kPlayerWork, 7), FollowerSlot::object, ring);
    put(ObjWork::followers.at(kPlayerWork, 0), FollowerSlot::object, in_ring_held);
    put(kPlayerWork, ObjWork::first_follower, 7);
    put(kPlayerWork, ObjWork::follower_count, 2);
    put(kPlayerWork, ObjWork::held_object, held);
    EXPECT_EQ(carried(), 4u) << "the hold slot without the hold flag";
    put(kPlayerWork, ObjWork::alternate_flag, 1);
    EXPECT_EQ(carried(), 5u);

    // With five carried a sixth is made; with six none is.
    const uint32_t sixth = spawn_free();
    // The cap compares the count before the spawn: five are carried here, so this one is allowed.
    // It must be listed before the next attempt is refused.
    ASSERT_NE(sixth, 0u);
    list(sixth);
    EXPECT_EQ(carried(), 6u);
    EXPECT_EQ(spawn_free(), 0u);
    // A free object not yet listed is not counted.
    put(kPlayerWork, ObjWork::alternate_flag, 0);
    // Clearing the hold flag takes the held object out again, 6 to 5: four listed free objects and
    // the ring object remain.
    EXPECT_EQ(carried(), 5u);
}

// The spawners pass x and y as leading floats: the place is read from f12
// and f14, whatever a console caller left in a0 and a1.
TEST_F(CarriedKindsTest, TheKindSpawnTakesItsPlaceFromTheFloatRegisters) {
    zadove_freg(caller.ctx(), 12).fl = 5.0f;
    zadove_freg(caller.ctx(), 14).fl = -6.0f;
    // The first two integer arguments look like addresses and must not end up as coordinates. The
    // third carries z as raw float bits; the pool header, the kind and the variant follow.
    const uint32_t o = call_u32(carried_kind_spawn, 0x80123450u, 0x80123454u, fbits(7.0f),
                                mem().read<uint32_t>(K::kFreePoolWord), static_cast<uint32_t>(K::kFree), 0u);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(record<GameObject>(o).get_all(GameObject::local_pos), (std::vector<float>{5.0f, -6.0f, 7.0f}));
}

// The current slot is 5, yet the variant is 0, because the slot is used only when a player is in
// the list.
TEST_F(CarriedKindsTest, WithoutAPlayerTheVariantIsZeroAndOnlyListedObjectsCount) {
    put(G, GameGlobals::current_slot, 5);
    const uint32_t o = spawn_free();
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(o, GameObject::variant), 0);
    EXPECT_EQ(carried(), 0u);
    list(o);
    EXPECT_EQ(carried(), 1u);
}

TEST_F(CarriedKindsTest, AFullPoolSpawnsNothingButTheCopySoundStillPlays) {
    // This spawner has no cap of six, unlike the one behind spawn_free, so all eight elements can
    // be taken. The ninth request, made by the copy call below, finds the pool full.
    for (int i = 0; i < 8; i++) ASSERT_NE(call_u32(carried_free_spawn, 0.0f, 0.0f, fbits(0.0f), 0u), 0u) << i;
    put(kPlayer, GameObject::screen_x, 100);
    EXPECT_EQ(call_u32(carried_free_copy_sound, 1.0f, 2.0f, fbits(3.0f), kPlayer, 0u), 0u);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 17u);
}

// On success the pooled object takes over the placeholder's place and scale, while the placeholder
// is left with an empty state routine, no motion and removal outside the area. At the cap only the
// state routine changes.
TEST_F(CarriedKindsTest, APlaceholderStandsInForAPooledObjectOrBecomesInert) {
    add_player();
    // A placeholder on the main list, scaled.
    const uint32_t placed = call_u32(object_create, 0x40020000u, fbits(5.0f), fbits(6.0f), fbits(0.0f));
    ASSERT_NE(placed, 0u);
    put(placed, GameObject::base_scale[0], 2.0f);
    put(placed, GameObject::base_scale[1], 3.0f);
    caller.call(carried_free_init, placed);
    const uint32_t o = ObjPoolElement::object.at(K::kPools[0].storage);
    EXPECT_EQ(get(o, GameObject::owner) != GameObject::kOwnerFreeElement, true);
    EXPECT_EQ(get(o, GameObject::local_pos[0]), 5.0f);
    EXPECT_EQ(get(o, GameObject::base_scale[0]), 2.0f);
    EXPECT_EQ(get(o, GameObject::local_scale[1]), 3.0f) << "the state start takes the base scale";
    EXPECT_EQ(get(o, GameObject::message_routine), game::function_address<carried_event>);
    EXPECT_EQ(get(o, GameObject::mode), K::kModeActive);
    EXPECT_EQ(get(o, GameObject::offscreen_routine), game::function_address<object_outside_area_remove>);
    EXPECT_EQ(get(placed, GameObject::offscreen_routine), game::function_address<object_outside_area_remove>);
    EXPECT_EQ(get(placed, GameObject::state_routine), game::function_address<removal_routine_empty>);
    EXPECT_EQ(get(placed, GameObject::motion_routine), 0u);

    // With six carried a placeholder only becomes inert.
    for (int i = 0; i < 6; i++) {
        const uint32_t more = spawn_free();
        ASSERT_NE(more, 0u) << i;
        list(more);
    }
    const uint32_t second = call_u32(object_create, 0x40020000u, 0, 0, 0);
    // A recognisable value, so that any write to the message routine by the initialiser would
    // show.
    put(second, GameObject::message_routine, 0x80123456u);
    caller.call(carried_free_init, second);
    EXPECT_EQ(get(second, GameObject::state_routine), game::function_address<removal_routine_empty>);
    EXPECT_EQ(get(second, GameObject::offscreen_routine), 0u) << "left as it was";
    EXPECT_EQ(get(second, GameObject::message_routine), 0x80123456u);
    EXPECT_EQ(listed_free(), 6u);
}

TEST_F(CarriedKindsTest, ARingChildKeepsItsPoolThroughTheEmptyingOfTheLists) {
    add_player();
    const uint32_t ring = call_u32(carried_ring_spawn, 0.0f, 0.0f, fbits(0.0f), 0u);
    const uint32_t other_ring = call_u32(carried_ring_spawn, 0.0f, 0.0f, fbits(0.0f), 0u);
    const uint32_t free_object = spawn_free();
    ASSERT_NE(other_ring, 0u);
    caller.call(carried_pools_keep_children);
    EXPECT_EQ(get(ring, GameObject::kept), 0u) << "not yet a child";
    // The child sits in slot 3 while the child count is 1, so a search that used the count as its
    // last slot would miss it.
    put(kPlayer, GameObject::children[3], ring);
    put(kPlayer, GameObject::child_count, 1);
    caller.call(carried_pools_keep_children);
    EXPECT_EQ(get(ring, GameObject::kept), 1u);
    // One ring child is enough to mark every object of its pool, even one that is nobody's child;
    // the free pool, with no child, stays unmarked.
    EXPECT_EQ(get(other_ring, GameObject::kept), 1u) << "the whole pool";
    EXPECT_EQ(get(free_object, GameObject::kept), 0u);
}

TEST_F(CarriedKindsTest, OnlyTheGenericSpawnerGivesTheDefaultDisplay) {
    // The constructor leaves the puff kind out, so its pool must be made before the spawn.
    set_up_kind(K::kPuff);
    const uint32_t ring = call_u32(carried_ring_spawn, 0.0f, 0.0f, fbits(0.0f), 2u);
    const uint32_t puff = call_u32(carried_puff_spawn, 0.0f, 0.0f, fbits(0.0f), 2u);
    ASSERT_NE(puff, 0u);
    EXPECT_EQ(get(get(ring, GameObject::gfx), ObjGfx::frame_flags), K::kDisplayTable);
    EXPECT_EQ(get(ring, GameObject::fullness), K::kFull);
    EXPECT_EQ(get(get(puff, GameObject::gfx), ObjGfx::frame_flags), 0u);
    EXPECT_EQ(get(puff, GameObject::fullness), 0);
    // Variant 2 gives 0x4000 + 2 * 512 = 0x4400, so the palette is set even where the default
    // display is not.
    EXPECT_EQ(get(get(puff, GameObject::gfx), ObjGfx::palette), kSelectorBase + 2 * 512) << "the variant still applies";
    EXPECT_EQ(get(puff, GameObject::id) >> 16, 0x401Eu);
}

// The companion spawners hand the generic spawner the pool their pointer
// word names, as the ring and held spawners do.
TEST_F(CarriedKindsTest, CompanionsComeFromThePoolsTheirWordsName) {
    // The variants 7 and 6 come from the spawners themselves: the calls below pass only a place.
    const struct {
        zadove_func_ptr spawner;
        uint16_t kind;
        int32_t variant;
    } cases[] = {{companion_a_spawn, K::kFlagA, 7}, {companion_b_spawn, K::kFlagB, 6}};
    for (const auto& c : cases) {
        set_up_kind(c.kind);
        const uint32_t o = call_u32(c.spawner, 1.0f, 2.0f, fbits(3.0f));
        ASSERT_NE(o, 0u) << std::hex << c.kind;
        EXPECT_EQ(get(o, GameObject::id) >> 16, c.kind);
        EXPECT_EQ(get(o, GameObject::variant), c.variant);
        EXPECT_EQ(get(o, GameObject::local_pos[0]), 1.0f);
        EXPECT_EQ(get(o, GameObject::base_scale[2]), 1.0f);
    }
}

}  // namespace
}  // namespace carried_test
