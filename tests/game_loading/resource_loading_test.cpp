// Resource records, their parts and the sets loaded from them.
#include "game/records/heap_block.h"
#include "game/records/record_blocks.h"
#include "game/records/resource_record.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Loads resource records from a synthetic ROM and checks where their parts land, what the loaded
// sets share and what is given back. Each test places the part data first, since placing returns
// the reference that goes into the record, and the record's own reference then goes into the id
// table. The sets are loaded through that table by id. Releasing a set drops its hold on shared
// data, which stays until the last set lets go.
constexpr uint32_t kSetA = 0x80200000, kSetB = 0x80200040;
constexpr uint16_t kMapId = 0x8001;

class ResourceLoadingTest : public LoadingTest {
protected:
    // Fills slot i of the id table, which the loaders search by id; record_ref is the ROM
    // reference that place returned for the record.
    void entry(uint32_t i, uint16_t id, uint32_t record_ref) {
        const uint32_t e = RecordIdEntry::kTable + RecordIdEntry::kSize * i;
        put(e, RecordIdEntry::id, id);
        put(e, RecordIdEntry::source, record_ref);
    }
    // A record with the given words from +0x1C on.
    uint32_t record(uint32_t offset, const std::vector<uint32_t>& from_1c, int16_t w = 0, int16_t h = 0) {
        // 25 words make a 100 byte record. Word 7 is at +0x1C, so up to 16 given words fill +0x1C
        // to +0x58 without touching the size word at +0x5C.
        std::vector<uint32_t> words(25, 0);
        for (size_t i = 0; i < from_1c.size(); i++) words[7 + i] = from_1c[i];
        // The casts through uint16_t keep a negative h from sign-extending over w: -1 has to
        // become 0x0000FFFF before the two halves are joined.
        words[23] = (static_cast<uint32_t>(static_cast<uint16_t>(w)) << 16) | static_cast<uint16_t>(h);
        return place(offset, be_words(words));
    }
    bool in_use(uint32_t p) { return get(p - HeapBlockHeader::kSize, HeapBlockHeader::in_use) != 0; }
    void make_set(uint32_t s) { mem().write_bytes(s, std::vector<uint8_t>(0x24, 0)); }
};

TEST_F(ResourceLoadingTest, PartsShareOneBlockAtEightByteSteps) {
    const uint32_t p1 = place(0x1000, {1, 2, 3, 4, 5}), p2 = place(0x1100, std::vector<uint8_t>(8, 0x22));
    const uint32_t p3 = place(0x1200, {7, 8, 9});
    // The words are pairs of size and reference: parts 1 and 2, an empty pair, then part 3. Sizes
    // 5, 8 and 3 each round up to 8, which gives offsets 0, 8 and 16 and 24 bytes together.
    entry(0, 0x0005, record(0x0, {5, p1, 8, p2, 0, 0, 3, p3}));
    const uint32_t r = call_u32(resource_record_load, 0x0005u);
    ASSERT_NE(r, 0u);
    const uint32_t base = get(r, ResourceRecord::part1);
    EXPECT_EQ(get(base - HeapBlockHeader::kSize, HeapBlockHeader::size), 64u) << "24 bytes from the back end";
    EXPECT_EQ(get(r, ResourceRecord::part2), base + 8);
    EXPECT_EQ(get(r, ResourceRecord::part3), base + 16);
    // The third and last byte of part 3, so the whole odd-sized part has arrived.
    EXPECT_EQ(mem().read<uint8_t>(base + 16 + 2), 9);
    EXPECT_EQ(get(r, ResourceRecord::id), 0x0005);
    caller.call(resource_record_free, r);
    EXPECT_FALSE(in_use(base));
    EXPECT_FALSE(in_use(r));
}

TEST_F(ResourceLoadingTest, ARecordWithoutPartsAllocatesNoPartsBlock) {
    entry(0, 0x0006, record(0x0, {}));
    const uint32_t free_before = call_u32(heap_free_bytes);
    const uint32_t r = call_u32(resource_record_load, 0x0006u);
    EXPECT_EQ(free_before - call_u32(heap_free_bytes), 144u) << "only the record's own block";
    caller.call(loaded_set_release, 0x80200100u);  // an empty set releases nothing
    make_set(kSetA);
    EXPECT_EQ(call_u32(loaded_set_load, kSetA, 0x0006u, 1u), 1u);
    // The set loads a record of its own; the one loaded directly as r is not reused.
    EXPECT_NE(get(kSetA, LoadedResourceSet::record), r);
}

TEST_F(ResourceLoadingTest, AMapSharesItsPart2AndGetsADefaultSizeHeader) {
    // Part 2 and part 3 are part headers naming their data in the ROM.
    const uint32_t data2 = place(0x2000, be_words({0x00001234, 0xAAAA5555}));
    const uint32_t data3 = place(0x2100, std::vector<uint8_t>(64, 3));
    const uint32_t p1 = place(0x1000, be_words({0, 0x00050006, 0x02000400}));
    // A part header is three words, the last being the reference to the data. The record's size
    // for the part is therefore 12, the header's length, not the 8 bytes of data behind it.
    const uint32_t h2 = place(0x1100, be_words({0x1234, 8, data2}));
    const uint32_t h3 = place(0x1200, be_words({64, 64, data3}));
    // The map's four blocks: each a part header read directly.
    std::vector<uint32_t> blocks;
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t d = place(0x3000 + 0x100 * i, std::vector<uint8_t>(40, static_cast<uint8_t>(i + 1)));
        blocks.push_back(place(0x2800 + 0x20 * i, be_words({40, 40, d})));
    }
    // Eight pairs fill all 16 words before the size word. Width and height are left at 0, which
    // makes the loader take the default size.
    entry(0, kMapId,
          record(0x0, {12, p1, 12, h2, 0, 0, 12, h3, 12, blocks[0], 12, blocks[1], 12, blocks[2], 12, blocks[3]}));
    make_set(kSetA);
    make_set(kSetB);
    ASSERT_EQ(call_u32(loaded_set_load, kSetA, static_cast<uint32_t>(kMapId), 7u), 1u);
    ASSERT_EQ(call_u32(loaded_set_load, kSetB, static_cast<uint32_t>(kMapId), 7u), 1u);
    // The first set to load the map holds the RAM address of the copy.
    const uint32_t shared = get(kSetA, LoadedResourceSet::shared_part2);
    EXPECT_EQ(mem().read<uint32_t>(shared + 4), 0xAAAA5555u);
    EXPECT_EQ(get(kSetB, LoadedResourceSet::shared_part2), data2) << "the second set holds the key of the same copy";
    EXPECT_EQ(get(kSetA, LoadedResourceSet::table_count), 32);
    EXPECT_EQ(get(kSetA, LoadedResourceSet::part1_a), 5);
    const uint32_t map = get(kSetA, LoadedResourceSet::map_header);
    EXPECT_EQ(get(map, TileMapHeader::width_px), 320);
    EXPECT_EQ(get(map, TileMapHeader::height_px), 240);
    // Cells are 16 pixels wide and high: 320 / 16 = 20 columns and 240 / 16 = 15 rows.
    EXPECT_EQ(get(map, TileMapHeader::cell_columns), 20);
    EXPECT_EQ(get(map, TileMapHeader::cell_rows), 15);
    EXPECT_EQ(get(map, TileMapHeader::first_word), 0x1234u);
    EXPECT_EQ(get(map, TileMapHeader::anim), 0x12);
    EXPECT_EQ(get(map, TileMapHeader::width), 2);
    EXPECT_EQ(get(map, TileMapHeader::height), 4);
    EXPECT_EQ(get(map, TileMapHeader::stride), 2);
    EXPECT_EQ(get(map, TileMapHeader::composite_count), 4);
    EXPECT_EQ(mem().read<uint8_t>(get(map, TileMapHeader::tiles)), 3);

    // The set holding the address goes first, so the copy has to outlive it on the strength of set
    // B's key alone.
    caller.call(loaded_set_release, kSetA);
    EXPECT_TRUE(in_use(shared)) << "set B still uses it";
    caller.call(loaded_set_release, kSetB);
    EXPECT_FALSE(in_use(shared));
    EXPECT_EQ(registry_count(), 0);
}

TEST_F(ResourceLoadingTest, APart2WithoutPart3Stops) {
    // The first pair is empty and the second gives part 2 a size of 8; the pair of part 3 stays
    // zero, and that combination stops the load.
    entry(0, 0x0007, record(0x0, {0, 0, 8, 0x01001100}));
    EXPECT_HUNG_UP(caller.call(resource_record_load, 0x0007u), 0x800B0F20u, 150);
}

TEST_F(ResourceLoadingTest, NoHeapForThePartsBlockStops) {
    constexpr uint32_t kRecord = 0x80201000;
    struct Case {
        Field<uint32_t> size, addr;
    } cases[] = {{ResourceRecord::part1_size, ResourceRecord::part1},
                 {ResourceRecord::part4_size, ResourceRecord::part4}};
    replace<heap_alloc_back>("alloc").returns(0);
    for (const Case& c : cases) {
        // Blanked for each case, so that only the one part under test has a size. Part 1 alone and
        // part 4 alone each need the block and reach the same stop.
        mem().write_bytes(kRecord, std::vector<uint8_t>(ResourceRecord::kSize, 0));
        put(kRecord, c.size, 8u);
        put(kRecord, c.addr, 0x01001000u);
        EXPECT_HUNG_UP(caller.call(resource_parts_load, kRecord, 5u), 0x800B0F20u + 16, 203) << c.size.offset;
    }
    // The allocator still returns 0 here, so the call can only come back if it does not need a
    // block.
    mem().write_bytes(kRecord, std::vector<uint8_t>(ResourceRecord::kSize, 0));
    caller.call(resource_parts_load, kRecord, 5u);
    EXPECT_EQ(get(kRecord, ResourceRecord::id), 5) << "no parts: nothing to allocate";
}

}  // namespace
}  // namespace loading_test
