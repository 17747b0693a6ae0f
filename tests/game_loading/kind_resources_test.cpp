// Kind resource records: three element arrays per kind loaded from a ROM
// descriptor, fetched by kind id and released.
#include "game/records/heap_block.h"
#include "game/records/kind_resources.h"
#include "game/records/record_blocks.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Exercises the loading, lookup and release of per-kind element arrays, with part headers and
// elements placed in the synthetic ROM. A descriptor leads to header blocks, the headers lead to
// the elements, and the kind's table record then answers the count and array queries. Headers and
// arrays are released by separate calls, so the tests check the heap's in-use flag for each.
constexpr uint32_t kDesc = 0x80200000;

class KindResourcesTest : public LoadingTest {
protected:
    // Ids start at 0x4001, so 0x4005 is the record at index 4. The helper does no range check.
    uint32_t record(uint16_t id) { return KindResources::kTable + KindResources::kSize * (id - 0x4001u); }
    // A part header block in the ROM: count, then its elements' reference.
    uint32_t part(uint32_t offset, uint16_t count, uint32_t elements_offset, uint32_t element_size) {
        // Byte i holds i + offset cut to 8 bits, which lets a test predict a byte at the end of a
        // loaded array.
        std::vector<uint8_t> elements;
        for (uint32_t i = 0; i < count * element_size; i++) elements.push_back(static_cast<uint8_t>(i + offset));
        const uint32_t elements_ref = place(elements_offset, elements);
        return place(offset, be_words({static_cast<uint32_t>(count) << 16, 0, elements_ref, 0}));
    }
    bool in_use(uint32_t p) { return get(p - HeapBlockHeader::kSize, HeapBlockHeader::in_use) != 0; }
};

// The descriptor is three pairs of header size and ROM reference, and the middle pair is left
// empty. The kind is passed as 0x14005 but lands in the record of 0x4005: the upper half is
// dropped.
TEST_F(KindResourcesTest, ADescriptorLoadsEachPresentPartAndTheRecordPublishesIt) {
    mem().write_words(kDesc, {16, part(0x100, 2, 0x400, 26), 0, 0, 16, part(0x200, 3, 0x500, 6)});
    caller.call(kind_parts_load, 0x14005u, kDesc);
    const uint32_t r = record(0x4005);
    EXPECT_EQ(call_u32(kind_box_count, 0x4005u), 2u);
    EXPECT_EQ(call_u32(kind_surface_count, 0x4005u), 0u);
    EXPECT_EQ(call_u32(kind_probe_count, 0x4005u), 3u);
    const uint32_t a0 = call_u32(kind_box_records, 0x4005u), a2 = call_u32(kind_probe_records, 0x4005u);
    EXPECT_EQ(a0, get(r, KindResources::arrays[0]));
    // The last byte of each array is read, 2 * 26 - 1 = 51 here and 3 * 6 - 1 = 17 below, so a
    // short load would show.
    EXPECT_EQ(mem().read<uint8_t>(a0 + 51), static_cast<uint8_t>(51 + 0x100));
    EXPECT_EQ(mem().read<uint8_t>(a2 + 17), static_cast<uint8_t>(17 + 0x200));
    EXPECT_EQ(call_u32(kind_surface_records, 0x4005u), 0u);
    const uint32_t header0 = get(kDesc, KindPartsDesc::blocks[0]);
    EXPECT_TRUE(in_use(header0)) << "the reference became the loaded header block";

    caller.call(kind_parts_free, kDesc);
    EXPECT_FALSE(in_use(header0));
    caller.call(kind_resource_release, 0x4005u);
    EXPECT_FALSE(in_use(a0));
    EXPECT_FALSE(in_use(a2));
    EXPECT_EQ(mem().read_bytes(r, KindResources::kSize), std::vector<uint8_t>(24, 0));
}

TEST_F(KindResourcesTest, AnEmptyDescriptorAndKindsOutsideTheTableLoadAndChangeNothing) {
    mem().write_words(kDesc, {0, 0, 0, 0, 0, 0});
    zadove::test::MemoryWatch watch;
    caller.call(kind_parts_load, 0x4005u, kDesc);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(rom_read->call_count(), 0u);
    // Kind 0x4000 has no record; ids below it or past the table have none either.
    for (uint32_t id : {0x4000u, 0x3FF0u, 0x4001u + KindResources::kRecords}) {
        zadove::test::MemoryWatch w;
        caller.call(kind_box_records_load, id, 4u, 0x01000000u);
        caller.call(kind_resource_release, id);
        EXPECT_TRUE(w.unchanged_outside_allowed()) << std::hex << id;
        EXPECT_EQ(call_u32(kind_box_count, id), 0u) << std::hex << id;
        EXPECT_EQ(call_u32(kind_probe_records, id), 0u) << std::hex << id;
    }
}

// Here the descriptor sits inside a larger kind data record, found through the id table. Freeing
// that record must also release the array published for the kind.
TEST_F(KindResourcesTest, AKindDataRecordLoadsItsPartsAndItsReleaseUndoesAll) {
    std::vector<uint8_t> data(68, 0);
    auto parts = be_words({16, part(0x100, 1, 0x400, 26), 0, 0, 0, 0});
    std::copy(parts.begin(), parts.end(), data.begin() + KindData::kParts);
    put(RecordIdEntry::kTable, RecordIdEntry::id, 0x4002);
    put(RecordIdEntry::kTable, RecordIdEntry::source, place(0x800, data));
    const uint32_t rec = call_u32(kind_data_load, 0x4002u);
    ASSERT_NE(rec, 0u);
    EXPECT_EQ(get(rec, KindData::kind_id), 0x4002);
    const uint32_t array = call_u32(kind_box_records, 0x4002u);
    ASSERT_NE(array, 0u);
    caller.call(kind_data_free, rec);
    EXPECT_FALSE(in_use(rec));
    EXPECT_FALSE(in_use(array));
    EXPECT_EQ(call_u32(kind_box_records, 0x4002u), 0u);
}

}  // namespace
}  // namespace loading_test
