// Stage descriptors on the real heap and pointer lists, with the ROM reader
// faked over a ROM image placed in console memory.
#include <utility>
#include <vector>

#include "stage_fixture.h"

namespace game_stage_test {
namespace {

constexpr uint32_t kRomImage = 0x80500000;  // ROM address a is at kRomImage + a
constexpr uint32_t kTable = 0x80380000;
constexpr uint32_t kStage = 0x80381000, kEntry = 0x80381100, kExtra = 0x80381200;
constexpr uint32_t kDescs = GameGlobals::stage_descs.at(G);
// Where a ROM descriptor keeps the word naming its placement list, the list
// header and the placements, from its head.
constexpr uint32_t kRomListWord = 0x200, kRomList = 0x210, kRomPlacements = 0x300;

// Tests build a descriptor with rom_descriptor, name it in the table with table_entry and load it
// with make_current. The loader then fetches the head and the placements through the fake reader,
// which copies them out of the image.
class StageDescTest : public StageTest {
protected:
    void SetUp() override {
        // Must run before any load, because placements pass through a heap block on their way from
        // the ROM.
        caller.call(heap_init);  // game heap
        reads_ = &replace<routine_call_three>("rom read via");
        // The reader is reached through a helper that takes its address in r7, with destination,
        // ROM address and byte count in r4 to r6. The fake checks that address and does the copy
        // itself.
        reads_->does([](uint8_t* rdram, zadove_context* ctx) {
            EXPECT_EQ(static_cast<uint32_t>(ctx->r7), game::function_address<rom_read_segmented>);
            const uint32_t dst = static_cast<uint32_t>(ctx->r4), rom = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx->r6); i++)
                wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, kRomImage + rom + i));
        });
        caller.call(stage_desc_set_init, kDescs);
        // Written after the set is initialised, so the initialisation cannot overwrite it.
        put(kDescs, StageDescSet::table, kTable);
        put(G, GameGlobals::stage_room_set, kStage);
    }
    // The descriptor record whose head lies at `head` (as a ROM head is
    // read into StageDesc::head).
    Record<StageDesc> around_head(uint32_t head) { return record<StageDesc>(head - StageDesc::head.offset); }
    // A descriptor in the ROM image at head address rom with n placements;
    // placement i has id (0x0100 + i) << 16 | i and position (100 i, 10 i).
    void rom_descriptor(uint32_t rom, int n, float start_x = 1.0f, float start_y = 2.0f) {
        const uint32_t head = kRomImage + rom;
        // Fills the head with words that differ from each other, so a shifted or short copy shows.
        // The real fields are set afterwards, or the fill would destroy them.
        for (uint32_t i = 0; i < StageDesc::kHeadSize; i += 4) mem().write<uint32_t>(head + i, 0xA0000000u + i);
        around_head(head)
            .set(StageDesc::default_start, {start_x, start_y})
            .set(StageDesc::grid_width, 1)
            .set(StageDesc::grid_height, 1);
        // The links are ROM addresses, not console addresses: the head names the list word, that
        // names the list header, and the header names the placements. A loader has to follow them
        // one read at a time.
        put(head, StageDescHead::lists, rom + kRomListWord);
        mem().write<uint32_t>(head + kRomListWord, rom + kRomList);
        record<StagePlacementList>(head + kRomList)
            .set(StagePlacementList::count, n)
            .set(StagePlacementList::placements, rom + kRomPlacements);
        for (int i = 0; i < n; i++) {
            const uint32_t k = static_cast<uint32_t>(i);
            // Placements in the ROM are spaced by kRomSize. The loaded ones are reached through
            // the placement helper, which uses the record's own layout.
            record<StagePlacement>(head + kRomPlacements + StagePlacement::kRomSize * k)
                .set(StagePlacement::id, (0x0100u + k) << 16 | k)
                .set(StagePlacement::x, 100.0f * i)
                .set(StagePlacement::y, 10.0f * i);
        }
    }
    // The table is indexed by the code itself, so code 4 is the fifth entry.
    void table_entry(uint8_t code, uint8_t kind, uint32_t rom) {
        record<StageDescTableEntry>(kTable + StageDescTableEntry::kSize * code)
            .set(StageDescTableEntry::kind, kind)
            .set(StageDescTableEntry::head, rom);
    }
    static uint32_t desc(int i) { return StageDescSet::records.at(static_cast<uint32_t>(i)); }
    static uint32_t placement(uint32_t desc, uint32_t i) { return StageDesc::placements.at(desc, i); }
    uint32_t current() { return get(kDescs, StageDescSet::current); }
    // A failed load is reported here but does not end the test; the caller then gets whatever is
    // current.
    uint32_t make_current(uint8_t code) {
        EXPECT_EQ(caller.call(stage_desc_make_current, kDescs, code), 1u);
        return current();
    }
    // Counts the records in the registry, free ones included: it is 11 straight after set-up.
    int16_t live() { return get(StageDescSet::registry.at(kDescs), ObjList::count); }
    FakeFunction* reads_ = nullptr;
};

TEST_F(StageDescTest, SetUpRegistersElevenFreeRecords) {
    EXPECT_EQ(get(StageDescSet::registry.at(kDescs), ObjList::slots), StageDescSet::slots.addr);
    EXPECT_EQ(live(), 11);
    for (int i = 0; i < static_cast<int>(StageDescSet::kSlotCount); i++) {
        const uint32_t r = desc(i);
        EXPECT_EQ(get(StageDescSet::slots[static_cast<uint32_t>(i)]), r);
        EXPECT_EQ(get(r, StageDesc::code), StageDesc::kFree);
        // The record holds the same chain as a ROM descriptor, from list word to list header to
        // placements, but every link points back into the record itself.
        EXPECT_EQ(get(r, StageDesc::lists), StageDesc::list_header.at(r));
        EXPECT_EQ(get(r, StageDesc::list_header), StageDesc::header.at(r));
        EXPECT_EQ(get(StageDesc::header.at(r), StagePlacementList::placements), StageDesc::placements.at(r));
    }
    // With no slot in use the highest used one is -1, and the next record is the one after it,
    // slot 0.
    EXPECT_EQ(call_s32(stage_desc_highest_used_slot), -1);
    EXPECT_EQ(call_u32(stage_desc_next_record), desc(0));
}

TEST_F(StageDescTest, LoadCopiesTheHeadAndPlacementsAndKeepsTheRecordsOwnList) {
    rom_descriptor(0x1000, 3);
    table_entry(4, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(4);
    EXPECT_EQ(r, desc(0));
    EXPECT_EQ(get(r, StageDesc::code), 4);
    EXPECT_EQ(get(r, StageDesc::kept), 1);
    EXPECT_EQ(mem().read<uint32_t>(StageDesc::head.at(r)), 0xA0000000u);
    for (uint32_t i = 0; i < StageDesc::kHeadSize; i += 4) {
        // The list word is the one word of the head that must differ from the ROM, and it is
        // checked separately below.
        if (i == StageDescHead::lists.offset) continue;
        EXPECT_EQ(mem().read<uint32_t>(StageDesc::head.at(r) + i), mem().read<uint32_t>(kRomImage + 0x1000 + i))
            << "head word " << i;
    }
    EXPECT_EQ(get(r, StageDesc::lists), StageDesc::list_header.at(r)) << "the ROM's list word is not taken";
    EXPECT_EQ(get(StageDesc::header.at(r), StagePlacementList::count), 3);
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t p = placement(r, i);
        EXPECT_EQ(get(p, StagePlacement::id), (0x0100u + i) << 16 | i);
        EXPECT_EQ(get(p, StagePlacement::x), 100.0f * i);
        // The data pointer stays 0 after a load; the kind data step fills it in later.
        EXPECT_EQ(get(p, StagePlacement::data), 0u);
    }
    // Resident now: made current again without a ROM read.
    const size_t reads = reads_->call_count();
    // With the current pointer cleared, the second call has to find the record by its code.
    put(kDescs, StageDescSet::current, 0);
    EXPECT_EQ(make_current(4), r);
    EXPECT_EQ(reads_->call_count(), reads);
}

TEST_F(StageDescTest, LoadStopsAtThePlacementLimitOrWithoutHeap) {
    rom_descriptor(0x1000, 149);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    make_current(1);
    // 149 placements is the largest count that loads; the next descriptor, with 150, must hang up.
    EXPECT_EQ(get(StageDesc::header.at(current()), StagePlacementList::count), 149);
    rom_descriptor(0x8000, 150);
    table_entry(2, StageDescTableEntry::kResident, 0x8000);
    // The number is the source line the hang-up reports. It tells the two stops of this test
    // apart: 416 for too many placements, 406 for a failed allocation.
    EXPECT_HUNG_UP(caller.call(stage_desc_make_current, kDescs, 2), StageDescSet::kSourceFile, 416);
    // No heap for the placements read from the ROM.
    rom_descriptor(0x9000, 1);
    table_entry(3, StageDescTableEntry::kResident, 0x9000);
    // Replaced this late because the loads above need the real heap.
    replace<heap_alloc>("alloc").returns(0);
    EXPECT_HUNG_UP(caller.call(stage_desc_make_current, kDescs, 3), StageDescSet::kSourceFile, 406);
}

TEST_F(StageDescTest, SlotsFillUpThenTheSpareIsReused) {
    // Twelve descriptors for eleven slots, with codes 10 to 21. The ROM heads lie 0x1000 bytes
    // apart so that their placements do not overlap.
    for (int c = 0; c < 12; c++) {
        rom_descriptor(0x1000u * (c + 1), 1);
        table_entry(static_cast<uint8_t>(10 + c), StageDescTableEntry::kResident, 0x1000u * (c + 1));
    }
    // Reuses the first ROM descriptor but with kind 0, which sends it to the spare record.
    table_entry(40, 0, 0x1000);
    for (int c = 0; c < 11; c++) EXPECT_EQ(make_current(static_cast<uint8_t>(10 + c)), desc(c)) << c;
    EXPECT_EQ(call_u32(stage_desc_next_record), 0u);
    EXPECT_EQ(make_current(21), StageDescSet::kSpare) << "all eleven slots used";
    EXPECT_EQ(make_current(40), StageDescSet::kSpare) << "a kind other than 1";
    EXPECT_EQ(get(StageDescSet::kSpare, StageDesc::code), 40);
    // The spare held code 21 until code 40 was loaded over it, and a search by code does not cover
    // the spare in any case.
    EXPECT_EQ(call_u32(stage_desc_find_code, 21), 0u) << "the spare is not registered";
    // Codes start at 10, so code 15 is in slot 5.
    EXPECT_EQ(call_u32(stage_desc_find_code, 15), desc(5));
}

TEST_F(StageDescTest, ReleaseFreesOnlyRecordsNotKept) {
    for (int c = 0; c < 3; c++) {
        rom_descriptor(0x1000u * (c + 1), 1);
        table_entry(static_cast<uint8_t>(c), StageDescTableEntry::kResident, 0x1000u * (c + 1));
        make_current(static_cast<uint8_t>(c));
    }
    // All kept: nothing changes.
    MemoryWatch watch;
    caller.call(stage_desc_release_unkept, kDescs);
    EXPECT_TRUE(watch.allow(0x80700000, 0x100000).unchanged_outside_allowed());
    EXPECT_EQ(live(), 11);
    // Unkeep all, keep code 1 again.
    caller.call(stage_desc_keep_all_set, 0);
    caller.call(stage_desc_keep_set, 1, 1);
    // Emptied so that no current descriptor plays a part in what is released.
    put(kDescs, StageDescSet::current, 0);
    caller.call(stage_desc_release_unkept, kDescs);
    EXPECT_EQ(get(desc(0), StageDesc::code), StageDesc::kFree);
    EXPECT_EQ(get(desc(1), StageDesc::code), 1);
    EXPECT_EQ(get(desc(2), StageDesc::code), StageDesc::kFree);
    // Two of the eleven records were released, so the count drops by two although the slot words
    // stay.
    EXPECT_EQ(live(), 9);
    EXPECT_EQ(get(StageDescSet::slots[0]), desc(0)) << "the slot keeps its record";
    EXPECT_EQ(call_s32(stage_desc_highest_used_slot), 1);
    // The next load takes the slot after the highest used one.
    rom_descriptor(0x9000, 1);
    table_entry(9, StageDescTableEntry::kResident, 0x9000);
    // Slot 0 is free as well but is passed over, because the search goes by the highest used slot,
    // 1, and not by the first gap.
    EXPECT_EQ(make_current(9), desc(2));
}

TEST_F(StageDescTest, PlacementSearchIgnoresClassBits) {
    rom_descriptor(0x1000, 4);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(1);
    const uint32_t header = StageDesc::header.at(r);
    // Bits 10 to 15 are set in the wanted id but not in the stored one, and placement 2 must still
    // be found. The next search has such bits in the stored id instead, so both sides have to be
    // masked.
    EXPECT_EQ(call_u32(stage_placement_find, header, (0x0102u << 16) | 2u | 0xFC00u), placement(r, 2));
    put(placement(r, 3), StagePlacement::id, (0x0103u << 16) | 3u | 0x0C00u);
    EXPECT_EQ(call_u32(stage_placement_find, header, (0x0103u << 16) | 3u), placement(r, 3));
    // The upper half belongs to placement 3 and the low number to placement 2; both must match one
    // placement, so nothing is found.
    EXPECT_EQ(call_u32(stage_placement_find, header, (0x0103u << 16) | 2u), 0u);
}

TEST_F(StageDescTest, StartPositions) {
    // Loaded without placements; the two used here are written into the record by hand.
    rom_descriptor(0x1000, 0, 11.0f, 22.0f);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(1);
    // Placements at (300, 600) and (200, 100).
    put(StageDesc::header.at(r), StagePlacementList::count, 2);
    record<StagePlacement>(placement(r, 0))
        .set(StagePlacement::id, 0x00500001u)
        .set(StagePlacement::x, 300.0f)
        .set(StagePlacement::y, 600.0f);
    record<StagePlacement>(placement(r, 1))
        .set(StagePlacement::id, 0x00500002u)
        .set(StagePlacement::x, 200.0f)
        .set(StagePlacement::y, 100.0f);
    put(r, StageDesc::start_value, 9.0f);
    auto start = [&] { return std::pair<float, float>{get(r, StageDesc::start[0]), get(r, StageDesc::start[1])}; };
    // A start chosen through a placement is not the placement's own position: (300, 600) gives
    // (192, 528) and (200, 100) gives (0, 0). Mode 1, and mode 5 with nothing pending, fall back
    // to the default start of (11, 22). An id of 0xFFFFFFFF takes the position stored in the
    // entry, (-5, 6), and the last case adds a class bit that the search must ignore.
    const struct {
        uint8_t mode;
        bool pending, extra;
        uint32_t id;
        std::pair<float, float> expect;
    } cases[] = {
        {1, true, true, 0x00500001, {11, 22}},    {5, false, false, 0x00500001, {11, 22}},
        {5, true, false, 0x00500001, {192, 528}}, {7, false, true, 0x00500002, {0, 0}},
        {8, true, true, 0xFFFFFFFF, {-5, 6}},     {8, false, true, 0x00500001 | 0x0400, {192, 528}},
    };
    record<StageEntry>(kEntry).set(StageEntry::x, -5.0f).set(StageEntry::y, 6.0f);
    for (auto c : cases) {
        put(G, GameGlobals::game_mode, c.mode);
        put(kStage, StageRoomSet::applied, c.pending ? 1 : 0);
        put(kStage, StageRoomSet::destination, kEntry);
        // The extra entry is the same record as the destination, so one id and position serve both
        // routes.
        put(G, GameGlobals::pending_entry, c.extra ? kEntry : 0);
        put(kEntry, StageEntry::placement, c.id);
        // A value no case expects, so a start that was left unwritten fails.
        put(r, StageDesc::start[0], 77.0f);
        caller.call(stage_start_choose, r);
        EXPECT_EQ(start(), c.expect) << int(c.mode) << " " << c.id;
        EXPECT_EQ(get(r, StageDesc::start_copy), 9.0f);
    }
    put(G, GameGlobals::game_mode, 5);
    put(kStage, StageRoomSet::applied, 1);
    // No placement has this id, so choosing a start must hang up rather than fall back to the
    // default.
    put(kEntry, StageEntry::placement, 0x00510001u);
    EXPECT_HUNG_UP(caller.call(stage_start_choose, r), StageDescSet::kSourceFile, 574);
}

TEST_F(StageDescTest, SelectionChoosesTheCodeByModeAndEntries) {
    put(G, GameGlobals::play_index, 1);
    put(G, GameGlobals::next_play_index, 2);
    // The three sources hold different codes, 3 for the current play index, 5 for the destination
    // and 6 for the extra entry, so the result tells which was used. Mode 5 prefers the
    // destination even when both entries are set.
    put(kDescs, StageDescSet::codes[1], 3);
    put(kEntry, StageEntry::code, 5);
    put(kExtra, StageEntry::code, 6);
    put(kStage, StageRoomSet::destination, kEntry);
    const struct {
        uint8_t mode;
        bool pending, extra;
        uint32_t code;
    } cases[] = {
        {0, true, true, 3}, {5, true, true, 5}, {7, false, true, 6}, {8, false, false, 3}, {9, true, false, 3}};
    for (auto c : cases) {
        put(G, GameGlobals::game_mode, c.mode);
        put(kStage, StageRoomSet::applied, c.pending ? 1 : 0);
        put(G, GameGlobals::pending_entry, c.extra ? kExtra : 0);
        EXPECT_EQ(caller.call(stage_desc_entry_code, kDescs), c.code) << int(c.mode);
    }
    // Selection stores the code, loads, places the start and clears the pending mark.
    rom_descriptor(0x1000, 1);
    table_entry(5, StageDescTableEntry::kResident, 0x1000);
    put(G, GameGlobals::game_mode, 5);
    put(kStage, StageRoomSet::applied, 1);
    // Makes the start come from the entry's own position, so the x of 40 set next must appear in
    // the descriptor.
    put(kEntry, StageEntry::placement, 0xFFFFFFFFu);
    put(kEntry, StageEntry::x, 40.0f);
    put(G, GameGlobals::pending_entry, 0);
    caller.call(stage_desc_select, kDescs);
    // The code goes under the next play index, 2; the one under the current index, 1, was just the
    // source in the cases above.
    EXPECT_EQ(get(kDescs, StageDescSet::codes[2]), 5);
    EXPECT_EQ(get(current(), StageDesc::code), 5);
    EXPECT_EQ(get(current(), StageDesc::start[0]), 40.0f);
    EXPECT_EQ(get(kStage, StageRoomSet::applied), 0);
    // Loading a new descriptor through the extra entry alone is refused.
    rom_descriptor(0x2000, 1);
    table_entry(6, StageDescTableEntry::kResident, 0x2000);
    // The selection has cleared the pending mark, so the extra entry is the single entry left and
    // the load must hang up.
    put(G, GameGlobals::pending_entry, kExtra);
    EXPECT_HUNG_UP(caller.call(stage_desc_make_current, kDescs, 6), StageDescSet::kSourceFile, 472);
}

TEST_F(StageDescTest, ResolutionFillsKindDataAndStopsOnAMissingOne) {
    FakeFunction& data = replace<resource_set_kind_desc>("resource data");
    // Returns an address built from the kind it was asked for, so each placement shows whether it
    // got its own: kind 0x0100 gives 0x80600100.
    data.does([](uint8_t*, zadove_context* ctx) { game::ret(ctx, 0x80600000u + static_cast<uint32_t>(ctx->r4)); });
    rom_descriptor(0x1000, 3);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(1);
    record<StageDesc>(r).set(StageDesc::grid_width, 1).set(StageDesc::grid_height, 1);
    // The kind is the upper half of the id. A placement marked kNone must be skipped without
    // asking for data, which is why two calls are expected for three placements.
    put(placement(r, 1), StagePlacement::kind, StagePlacement::kNone);
    caller.call(stage_placements_kind_data_resolve);
    EXPECT_EQ(get(placement(r, 0), StagePlacement::data), 0x80600100u);
    EXPECT_EQ(get(placement(r, 1), StagePlacement::data), 0u) << "no kind";
    EXPECT_EQ(get(placement(r, 2), StagePlacement::data), 0x80600102u);
    EXPECT_EQ(data.call_count(), 2u);
    // Takes the handler off so that the fixed result 0 reaches the resolver, which must hang up on
    // missing data.
    data.returns(0).does(nullptr);
    EXPECT_HUNG_UP(caller.call(stage_placements_kind_data_resolve), StageDescSet::kSourceFile, 693);
}

TEST_F(StageDescTest, FreeingAHeapBuiltHeadReleasesItsBlocks) {
    constexpr uint32_t kHead = 0x80390000;
    // A grid of 2 by 1 has two cells, so the list block holds two words of 4 bytes, one list
    // header per cell.
    put(kHead, StageDescHead::grid_width, 2);
    put(kHead, StageDescHead::grid_height, 1);
    const uint32_t list = call_u32(heap_alloc, 8);
    std::vector<uint32_t> blocks{list};
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t e = call_u32(heap_alloc, StagePlacementList::kSize), b = call_u32(heap_alloc, 64);
        put(e, StagePlacementList::placements, b);
        mem().write<uint32_t>(list + 4 * i, e);
        blocks.push_back(e);
        blocks.push_back(b);
    }
    put(kHead, StageDescHead::lists, list);
    // Replaced after the blocks are allocated, so the calls are recorded and no block is really
    // freed.
    FakeFunction& freed = replace<heap_release>("free");
    caller.call(stage_desc_lists_free, kHead);
    std::vector<uint32_t> got;
    for (auto& c : freed.calls()) got.push_back(c.arg(0));
    // For each cell the placements go before the header that points to them, and the pointer list
    // goes last. In another order the next address would have to be read from a block already
    // released.
    EXPECT_EQ(got, (std::vector<uint32_t>{blocks[2], blocks[1], blocks[4], blocks[3], blocks[0]}));
    // The word is cleared so that the head no longer names the released list.
    EXPECT_EQ(get(kHead, StageDescHead::lists), 0u);
    put(G, GameGlobals::pending_entry, kExtra);
    caller.call(stage_extra_entry_forget);
    EXPECT_EQ(get(G, GameGlobals::pending_entry), 0u);
}

}  // namespace
}  // namespace game_stage_test
