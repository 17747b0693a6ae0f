// Probe records from the kind's resource records.
#include "game/records/game_object.h"
#include "game/records/heap_block.h"
#include "game/records/kind_resources.h"
#include "game/records/probes.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Creates, checks and frees an object's probe set, first for a kind with a blank resource record,
// then for one whose record names a box and a surface part. The fixture sets up the object lists,
// blanks one object and gives it the kind. Each test calls object_probe_set_create and follows the
// object's probe set to its header. The kind record has to be filled before the create, which
// copies the parts.
constexpr uint32_t kObject = 0x80200000;
constexpr uint16_t kKind = 0x4010;

class ProbeRecordsTest : public LoadingTest {
protected:
    ProbeRecordsTest() {
        caller.call(object_lists_setup, 0x800F87F8u);  // the object lists with the category lists
        caller.call(object_record_blank, kObject);
        // The kind is the high half of the id word, so 0x4010 is stored as 0x40100000. The low
        // half is id_low, which the second test sets by itself.
        put(kObject, GameObject::id, static_cast<uint32_t>(kKind) << 16);
    }
    uint32_t record() { return KindResources::kTable + KindResources::kSize * (kKind - KindResources::kFirstKind); }
    uint32_t header() { return get(get(kObject, GameObject::probe_set), ObjProbeSet::header); }
    // The heap header lies directly in front of the block's address, so in_use is found by
    // stepping back.
    bool in_use(uint32_t p) { return get(p - HeapBlockHeader::kSize, HeapBlockHeader::in_use) != 0; }
};

TEST_F(ProbeRecordsTest, AKindWithoutResourcesGetsABareHeader) {
    EXPECT_EQ(call_u32(object_probe_set_create, kObject), 1u);
    const uint32_t h = header();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(get(h, ProbeHeader::honour_lists), 0);
    EXPECT_EQ(get(h, ProbeHeader::want_list2), 0);
    EXPECT_EQ(get(h, ProbeHeader::primary), 0u);
    EXPECT_EQ(get(h, ProbeHeader::scale), GameObject::local_scale.at(kObject));
    // Read before the free, which clears the object's word; the block could not be found from the
    // object afterwards.
    const uint32_t ps = get(kObject, GameObject::probe_set);
    caller.call(object_probe_set_free, kObject);
    EXPECT_EQ(get(kObject, GameObject::probe_set), 0u);
    EXPECT_FALSE(in_use(ps));
    EXPECT_FALSE(in_use(h));
    zadove::test::MemoryWatch watch;
    caller.call(object_probe_set_free, kObject);  // no probe set: nothing
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(ProbeRecordsTest, BoxAndSurfacePartsCopyIntoTheHeaderAndChooseTheCarrierRoutines) {
    constexpr uint32_t kBox = 0x80210000, kSurface = 0x80210100;
    // Halfwords in order are centre 1, 2, 3 and half sizes 4, 5, 6, so box_centre[1] is 2 and
    // box_half[0] is 4. In the surface, 0xFFFB is read signed as -5.
    mem().write_words(kBox, {0x00010002, 0x00030004, 0x00050006, 0x00010001, 0x00010000});
    mem().write_words(kSurface, {0x0000FFFB, 0x00000014, 0x00050006, 0});
    mem().write_words(record(), {1, kBox, 1, kSurface, 0, 0});
    mem().write<uint32_t>(0x800A6508 + 4 * 0, 0x80280000u);
    mem().write<uint32_t>(0x800A6538 + 4 * 0, 0x80280100u);
    EXPECT_EQ(call_u32(object_probe_set_create, kObject), 1u);
    const uint32_t h = header();
    EXPECT_EQ(get(h, ProbeHeader::honour_lists), 1);
    EXPECT_EQ(get(h, ProbeHeader::want_list2), 1);
    EXPECT_EQ(get(h, ProbeHeader::box_centre[1]), 2);
    EXPECT_EQ(get(h, ProbeHeader::box_half[0]), 4);
    EXPECT_EQ(get(h, ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(h, ProbeHeader::surface_centre[1]), -5);
    EXPECT_EQ(get(h, ProbeHeader::surface_half[0]), 0x14);
    EXPECT_EQ(get(h, ProbeHeader::box_record), kBox);
    EXPECT_EQ(get(h, ProbeHeader::attach_routine), 0x80280000u);
    EXPECT_EQ(get(h, ProbeHeader::keep_routine), 0x80280100u);
    // With bit 14 of the id's low half the class picks a player-only routine.
    put(kObject, GameObject::id_low, 0x4000 | (2 << 10));
    caller.call(probe_header_surface_bind, kObject, get(kObject, GameObject::probe_set));
    EXPECT_EQ(get(h, ProbeHeader::attach_routine), function_address<carrier_attach_player_rotated_box>);
    put(kObject, GameObject::id_low, 0x4000 | (4 << 10));
    // 0x4000 | 4 << 10 is 0x5000. The same header is bound again, so it still holds the routine
    // chosen for class 2.
    caller.call(probe_header_surface_bind, kObject, get(kObject, GameObject::probe_set));
    EXPECT_EQ(get(h, ProbeHeader::attach_routine), function_address<carrier_attach_player_rotated_box>)
        << "class 4 keeps it";
}

}  // namespace
}  // namespace loading_test
