// Stage descriptors on the real heap and pointer lists, with the ROM reader
// faked over a ROM image placed in console memory.
#include "fixture.h"

namespace g5_test {
namespace {

namespace D = SV::desc;

// A ROM address is turned into console memory by adding this base, so the faked reader needs no
// ROM and a test can lay out its own descriptors.
constexpr uint32_t kRomImage = 0x80500000;  // ROM address a is at kRomImage + a
constexpr uint32_t kTable = 0x80380000;
constexpr uint32_t kStage = 0x80381000, kEntry = 0x80381100, kExtra = 0x80381200;

class StageDescTest : public G5Test {
protected:
    void SetUp() override {
        G5Test::SetUp();
        mem().write_string(D::kFile, "stagedesc.c");
        // Runs the game's own heap set-up, which the kHeapAlloc calls in the last test depend on.
        caller.call_addr(0x80064BAC);  // game heap
        reads_ = &fake(SV::kCallWith, "rom read via");
        // The game reaches its ROM reader through a helper that takes the function to call as its
        // fourth argument. The fake checks that argument, then copies r6 bytes from ROM address r5
        // to r4.
        reads_->does([](uint8_t* rdram, zadove_context* ctx) {
            EXPECT_EQ(static_cast<uint32_t>(ctx->r7), SV::kRomRead);
            const uint32_t dst = static_cast<uint32_t>(ctx->r4), rom = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx->r6); i++)
                wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, kRomImage + rom + i));
        });
        caller.call(func_8006DF14, D::kSet);
        // Both pointers are written after the set-up call, so nothing it stores can replace them.
        setw(D::kSet + D::kSetTable, kTable);
        setw(SV::kStageRecordPtr, kStage);
    }
    // A descriptor in the ROM image at head address rom with n placements;
    // placement i has id (0x0100 + i) << 16 | i and position (100 i, 10 i).
    void rom_descriptor(uint32_t rom, int n, float start_x = 1.0f, float start_y = 2.0f) {
        const uint32_t head = kRomImage + rom;
        // Each head word holds its own offset, so a copied word shows where it came from: the one
        // at 0x110 reads 0xA0000110. The real fields are written over this pattern afterwards, so
        // the fill has to come first.
        for (uint32_t i = 0; i < D::kHeadSize; i += 4) setw(head + i, 0xA0000000u + i);
        setf(head + D::kDefaultStart - 4, start_x);
        setf(head + D::kDefaultStart, start_y);
        mem().write<uint8_t>(head + D::kHeadGridW, 1);
        mem().write<uint8_t>(head + D::kHeadGridH, 1);
        // The head's list word leads to a table with one pointer per grid cell, here a single one.
        // That points to a count and a placement address, which leads to the placements. All links
        // are ROM addresses, so the loader has to read each level in turn.
        setw(head + D::kHeadLists, rom + 0x200);
        setw(kRomImage + rom + 0x200, rom + 0x210);
        mem().write<int16_t>(kRomImage + rom + 0x210, static_cast<int16_t>(n));
        setw(kRomImage + rom + 0x214, rom + 0x300);
        for (int i = 0; i < n; i++) {
            // Placements take 12 bytes in ROM but 16 in a loaded record, where a data word is
            // added. Even 150 of them end at rom + 0xA08, so descriptors 0x1000 apart do not
            // overlap.
            const uint32_t p = kRomImage + rom + 0x300 + 12u * i;
            setw(p, (0x0100u + i) << 16 | static_cast<uint32_t>(i));
            setf(p + 4, 100.0f * i);
            setf(p + 8, 10.0f * i);
        }
    }
    // A table entry is eight bytes, indexed by code: the kind in the first byte and the ROM
    // address of the head at offset 4.
    void table_entry(uint8_t code, uint8_t kind, uint32_t rom) {
        mem().write<uint8_t>(kTable + 8u * code, kind);
        setw(kTable + 8u * code + 4, rom);
    }
    static uint32_t record(int i) { return D::kRecords + D::kRecordSize * static_cast<uint32_t>(i); }
    uint32_t current() { return w(D::kCurrentWord); }
    // Loads the descriptor if no record holds the code yet, and returns the record the game then
    // treats as current.
    uint32_t make_current(uint8_t code) {
        EXPECT_EQ(caller.call(func_8006DA0C, D::kSet, code), 1u);
        return current();
    }
    // Counts the registered records, free ones included. It starts at 11, loading leaves it alone,
    // and each released record lowers it by one.
    int16_t live() { return mem().read<int16_t>(D::kRegistry + D::kListCount); }
    FakeFunction* reads_ = nullptr;
};

TEST_F(StageDescTest, SetUpRegistersElevenFreeRecords) {
    EXPECT_EQ(w(D::kRegistry + D::kListSlots), D::kSlotArray);
    EXPECT_EQ(live(), 11);
    for (int i = 0; i < D::kSlots; i++) {
        const uint32_t r = record(i);
        EXPECT_EQ(w(D::kSlotArray + 4u * i), r);
        EXPECT_EQ(mem().read<uint8_t>(r + D::kCode), D::kFree);
        // Each record contains the same chain as the ROM layout, but with links into itself: list
        // pointer, one-entry table, header, placements. Code that walks the lists therefore needs
        // no special case for loaded records.
        EXPECT_EQ(w(r + D::kListsPtr), r + D::kHeaderPtr);
        EXPECT_EQ(w(r + D::kHeaderPtr), r + D::kHeader);
        EXPECT_EQ(w(r + D::kHeader + 4), r + D::kPlacements);
    }
    // With no slot in use the highest used index is -1, and the next load would take the slot
    // after it, record 0.
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8006D360)), -1);
    EXPECT_EQ(call_u(func_8006D554), record(0));
}

TEST_F(StageDescTest, LoadCopiesTheHeadAndPlacementsAndKeepsTheRecordsOwnList) {
    rom_descriptor(0x1000, 3);
    table_entry(4, D::kKindResident, 0x1000);
    const uint32_t r = make_current(4);
    EXPECT_EQ(r, record(0));
    EXPECT_EQ(mem().read<uint8_t>(r + D::kCode), 4);
    EXPECT_EQ(mem().read<uint8_t>(r + D::kKept), 1);
    EXPECT_EQ(w(r + D::kHead), 0xA0000000u);
    EXPECT_EQ(w(r + D::kHead + 0x110), 0xA0000110u);
    EXPECT_EQ(w(r + D::kListsPtr), r + D::kHeaderPtr) << "the ROM's list word is not taken";
    // The count and the placements are copied into the record's own storage, since the ROM's
    // addresses would mean nothing to code that follows the list in memory.
    EXPECT_EQ(mem().read<int16_t>(r + D::kHeader), 3);
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t p = r + D::kPlacements + 16 * i;
        EXPECT_EQ(w(p), (0x0100u + i) << 16 | i);
        EXPECT_EQ(f(p + 4), 100.0f * i);
        // The added data word starts at zero and is filled in later by the resolution step.
        EXPECT_EQ(w(p + D::kPlacementData), 0u);
    }
    // Resident now: made current again without a ROM read.
    const size_t reads = reads_->call_count();
    // Clearing the current word makes the call look the code up again. Finding the same record
    // with no further ROM read shows that it was kept.
    setw(D::kCurrentWord, 0);
    EXPECT_EQ(make_current(4), r);
    EXPECT_EQ(reads_->call_count(), reads);
}

TEST_F(StageDescTest, PlacementLimit) {
    rom_descriptor(0x1000, 149);
    table_entry(1, D::kKindResident, 0x1000);
    make_current(1);
    EXPECT_EQ(mem().read<int16_t>(current() + D::kHeader), 149);
    // Placed well away from the first descriptor. With one placement more than the 149 that just
    // loaded, it must stop the game.
    rom_descriptor(0x8000, 150);
    table_entry(2, D::kKindResident, 0x8000);
    caller.expect_hungup();
    caller.call(func_8006DA0C, D::kSet, 2);
    expect_stop(D::kFile, "stagedesc.c", 416);
}

TEST_F(StageDescTest, SlotsFillUpThenTheSpareIsReused) {
    // Twelve resident descriptors, codes 10 to 21, compete for eleven slots. Code 40 has a
    // different kind and gets no slot whatever is free.
    for (int c = 0; c < 12; c++) {
        rom_descriptor(0x1000u * (c + 1), 1);
        table_entry(static_cast<uint8_t>(10 + c), D::kKindResident, 0x1000u * (c + 1));
    }
    table_entry(40, 0, 0x1000);
    for (int c = 0; c < 11; c++) EXPECT_EQ(make_current(static_cast<uint8_t>(10 + c)), record(c)) << c;
    // Zero means that no slot is left, which sends the next resident descriptor to the spare
    // record.
    EXPECT_EQ(call_u(func_8006D554), 0u);
    EXPECT_EQ(make_current(21), D::kSpare) << "all eleven slots used";
    EXPECT_EQ(make_current(40), D::kSpare) << "a kind other than 1";
    EXPECT_EQ(mem().read<uint8_t>(D::kSpare + D::kCode), 40);
    // Loading code 40 replaced code 21 in the spare. A search by code covers just the registered
    // records, so code 21 has to be loaded again, while code 15 is still found in record 15 - 10 =
    // 5.
    EXPECT_EQ(call_u(func_8006D6F8, 21), 0u) << "the spare is not registered";
    EXPECT_EQ(call_u(func_8006D6F8, 15), record(5));
}

TEST_F(StageDescTest, ReleaseFreesOnlyRecordsNotKept) {
    for (int c = 0; c < 3; c++) {
        rom_descriptor(0x1000u * (c + 1), 1);
        table_entry(static_cast<uint8_t>(c), D::kKindResident, 0x1000u * (c + 1));
        make_current(static_cast<uint8_t>(c));
    }
    // All kept: nothing changes.
    MemoryWatch watch;
    caller.call(func_8006D6B4, D::kSet);
    // Apart from the megabyte at 0x80700000, memory must be unchanged: with all three records
    // kept, a release has nothing to free.
    EXPECT_TRUE(watch.allow(0x80700000, 0x100000).unchanged_outside_allowed());
    EXPECT_EQ(live(), 11);
    // Unkeep all, keep code 1 again.
    caller.call(func_8006D774, 0);
    // The arguments are a code and its new mark. Clearing all marks and then restoring one leaves
    // codes 0 and 2 to be released.
    caller.call(func_8006D72C, 1, 1);
    setw(D::kSet + D::kSetCurrent, 0);
    caller.call(func_8006D6B4, D::kSet);
    EXPECT_EQ(mem().read<uint8_t>(record(0) + D::kCode), D::kFree);
    EXPECT_EQ(mem().read<uint8_t>(record(1) + D::kCode), 1);
    EXPECT_EQ(mem().read<uint8_t>(record(2) + D::kCode), D::kFree);
    EXPECT_EQ(live(), 9);
    EXPECT_EQ(w(D::kSlotArray), record(0)) << "the slot keeps its record";
    // The highest used slot is now 1. The next load goes to slot 2, although slot 0 is free as
    // well.
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8006D360)), 1);
    // The next load takes the slot after the highest used one.
    rom_descriptor(0x9000, 1);
    table_entry(9, D::kKindResident, 0x9000);
    EXPECT_EQ(make_current(9), record(2));
}

TEST_F(StageDescTest, PlacementSearchIgnoresClassBits) {
    rom_descriptor(0x1000, 4);
    table_entry(1, D::kKindResident, 0x1000);
    const uint32_t r = make_current(1);
    const uint32_t header = r + D::kHeader;
    // The top six bits of the low halfword (0xFC00) are class bits and take no part in the match.
    // Here they are set in the id searched for, and in the next search they are set in the stored
    // placement.
    EXPECT_EQ(call_u(func_8006DAF4, header, (0x0102u << 16) | 2u | 0xFC00u), r + D::kPlacements + 32);
    setw(r + D::kPlacements + 48, (0x0103u << 16) | 3u | 0x0C00u);
    EXPECT_EQ(call_u(func_8006DAF4, header, (0x0103u << 16) | 3u), r + D::kPlacements + 48);
    // The low ten bits do count: placement 3 has the right upper half, but its number is 3 and not
    // 2, so nothing is found.
    EXPECT_EQ(call_u(func_8006DAF4, header, (0x0103u << 16) | 2u), 0u);
}

TEST_F(StageDescTest, StartPositions) {
    rom_descriptor(0x1000, 0, 11.0f, 22.0f);
    table_entry(1, D::kKindResident, 0x1000);
    const uint32_t r = make_current(1);
    // Placements at (300, 600) and (200, 100).
    mem().write<int16_t>(r + D::kHeader, 2);
    setw(r + D::kPlacements, 0x00500001);
    setf(r + D::kPlacements + 4, 300.0f);
    setf(r + D::kPlacements + 8, 600.0f);
    setw(r + D::kPlacements + 16, 0x00500002);
    setf(r + D::kPlacements + 20, 200.0f);
    setf(r + D::kPlacements + 24, 100.0f);
    setf(r + D::kStartValue, 9.0f);
    auto start = [&] { return std::pair<float, float>{f(r + D::kStart), f(r + D::kStart + 4)}; };
    // Modes 5, 7 and 8 can start at an entry; mode 1 ignores it and takes the default (11, 22), as
    // does mode 5 with nothing pending. A matching placement gives a start derived from its
    // position, so (300, 600) becomes (192, 528) and (200, 100) becomes (0, 0). An id of
    // 0xFFFFFFFF uses the entry's own position.
    const struct {
        uint8_t mode;
        bool pending, extra;
        uint32_t id;
        std::pair<float, float> expect;
    } cases[] = {
        {1, true, true, 0x00500001, {11, 22}},      {5, false, false, 0x00500001, {11, 22}},
        {5, true, false, 0x00500001, {192, 528}},   {7, false, true, 0x00500002, {0, 0}},
        {8, true, true, 0xFFFFFFFF, {-5, 6}},       {8, false, true, 0x00500001 | 0x0400, {192, 528}},
    };
    setf(kEntry + D::kEntryX, -5.0f);
    setf(kEntry + D::kEntryY, 6.0f);
    for (auto c : cases) {
        mem().write<uint8_t>(SV::kGameMode, c.mode);
        mem().write<int16_t>(kStage + D::kStagePending, c.pending ? 1 : 0);
        setw(kStage + D::kStageEntry, kEntry);
        setw(SV::kExtraEntryPtr, c.extra ? kEntry : 0);
        setw(kEntry + D::kEntryId, c.id);
        // Spoils the old x, so a case cannot pass on the value left by the one before it.
        setf(r + D::kStart, 77.0f);
        caller.call(func_8006DD34, r);
        EXPECT_EQ(start(), c.expect) << int(c.mode) << " " << c.id;
        EXPECT_EQ(f(r + D::kStartCopy), 9.0f);
    }
    mem().write<uint8_t>(SV::kGameMode, 5);
    mem().write<int16_t>(kStage + D::kStagePending, 1);
    // The number matches the first placement but the upper half is 0x0051 instead of 0x0050. An
    // entry that names a missing placement stops the game; it does not fall back to the default
    // start.
    setw(kEntry + D::kEntryId, 0x00510001);
    caller.expect_hungup();
    caller.call(func_8006DD34, r);
    expect_stop(D::kFile, "stagedesc.c", 574);
}

TEST_F(StageDescTest, SelectionChoosesTheCodeByModeAndEntries) {
    // The code is read at index 1 but stored at index 2, so the two play indices cannot be
    // confused without a check failing.
    setw(SV::kPlayIndex, 1);
    setw(SV::kPlayIndexStore, 2);
    mem().write<uint8_t>(D::kSet + D::kSetCodes + 1, 3);
    mem().write<uint8_t>(kEntry + D::kEntryCode, 5);
    mem().write<uint8_t>(kExtra + D::kEntryCode, 6);
    setw(kStage + D::kStageEntry, kEntry);
    const struct {
        uint8_t mode;
        bool pending, extra;
        uint32_t code;
    } cases[] = {{0, true, true, 3}, {5, true, true, 5}, {7, false, true, 6}, {8, false, false, 3}, {9, true, false, 3}};
    for (auto c : cases) {
        mem().write<uint8_t>(SV::kGameMode, c.mode);
        mem().write<int16_t>(kStage + D::kStagePending, c.pending ? 1 : 0);
        setw(SV::kExtraEntryPtr, c.extra ? kExtra : 0);
        EXPECT_EQ(caller.call(func_8006D7E8, D::kSet), c.code) << int(c.mode);
    }
    // Selection stores the code, loads, places the start and clears the pending mark.
    rom_descriptor(0x1000, 1);
    table_entry(5, D::kKindResident, 0x1000);
    mem().write<uint8_t>(SV::kGameMode, 5);
    mem().write<int16_t>(kStage + D::kStagePending, 1);
    // This id means that no placement is looked up, so the start must be the entry's own x of 40.
    setw(kEntry + D::kEntryId, 0xFFFFFFFF);
    setf(kEntry + D::kEntryX, 40.0f);
    setw(SV::kExtraEntryPtr, 0);
    caller.call(func_8006DDCC, D::kSet);
    EXPECT_EQ(mem().read<uint8_t>(D::kSet + D::kSetCodes + 2), 5);
    EXPECT_EQ(mem().read<uint8_t>(current() + D::kCode), 5);
    EXPECT_EQ(f(current() + D::kStart), 40.0f);
    EXPECT_EQ(mem().read<int16_t>(kStage + D::kStagePending), 0);
    // Loading a new descriptor through the extra entry alone is refused.
    rom_descriptor(0x2000, 1);
    table_entry(6, D::kKindResident, 0x2000);
    // The selection above cleared the pending mark, so the extra entry is now the sole one. Code 6
    // is in no record yet and would have to be loaded, which stops the game.
    setw(SV::kExtraEntryPtr, kExtra);
    caller.expect_hungup();
    caller.call(func_8006DA0C, D::kSet, 6);
    expect_stop(D::kFile, "stagedesc.c", 472);
}

TEST_F(StageDescTest, ResolutionFillsKindDataAndStopsOnAMissingOne) {
    FakeFunction& data = fake(SV::kResourceData, "resource data");
    // Returns an address built from the kind it is asked for, so each placement's data word shows
    // which kind was looked up: 0x0100 gives 0x80600100.
    data.does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0x80600000u + static_cast<uint32_t>(ctx->r4); });
    rom_descriptor(0x1000, 3);
    table_entry(1, D::kKindResident, 0x1000);
    const uint32_t r = make_current(1);
    mem().write<uint8_t>(r + D::kGridW, 1);
    mem().write<uint8_t>(r + D::kGridH, 1);
    // Overwrites the upper half of the second placement's id. 0xFFFF means no kind, so this
    // placement is passed over and the lookup runs twice for three placements.
    mem().write<uint16_t>(r + D::kPlacements + 16, 0xFFFF);
    caller.call(func_8006DE24);
    EXPECT_EQ(w(r + D::kPlacements + 0xC), 0x80600100u);
    EXPECT_EQ(w(r + D::kPlacements + 16 + 0xC), 0u) << "no kind";
    EXPECT_EQ(w(r + D::kPlacements + 32 + 0xC), 0x80600102u);
    EXPECT_EQ(data.call_count(), 2u);
    // The earlier handler is removed so that the plain result of 0 takes effect. A kind without
    // data must stop the game.
    data.returns(0).does(nullptr);
    caller.expect_hungup();
    caller.call(func_8006DE24);
    expect_stop(D::kFile, "stagedesc.c", 693);
}

TEST_F(StageDescTest, FreeingAHeapBuiltHeadReleasesItsBlocks) {
    auto alloc = [&](uint32_t n) { return static_cast<uint32_t>(caller.call_addr(SV::kHeapAlloc, n)); };
    constexpr uint32_t kHead = 0x80390000;
    mem().write<uint8_t>(kHead + D::kHeadGridW, 2);
    mem().write<uint8_t>(kHead + D::kHeadGridH, 1);
    const uint32_t list = alloc(8);
    std::vector<uint32_t> blocks{list};
    for (uint32_t i = 0; i < 2; i++) {
        // Builds a head of 2 by 1 cells the way the heap holds it: one list with a pointer per
        // cell, and for each cell an entry whose second word points to its own block.
        const uint32_t e = alloc(8), b = alloc(64);
        setw(e + 4, b);
        setw(list + 4 * i, e);
        blocks.push_back(e);
        blocks.push_back(b);
    }
    setw(kHead + D::kHeadLists, list);
    // Put in place after the allocations. The fake records the calls and frees nothing, so the
    // order can be compared afterwards.
    FakeFunction& freed = fake(SV::kHeapFree, "free");
    caller.call(func_8006D46C, kHead);
    std::vector<uint32_t> got;
    for (auto& c : freed.calls()) got.push_back(c.arg(0));
    // Each cell's block goes before the entry that points to it, and the list goes last. Freeing a
    // parent first would mean reading the next address out of memory already given back.
    EXPECT_EQ(got, (std::vector<uint32_t>{blocks[2], blocks[1], blocks[4], blocks[3], blocks[0]}));
    // The head's list word is cleared as well, so no pointer to the freed list is left behind.
    EXPECT_EQ(w(kHead + D::kHeadLists), 0u);
    setw(SV::kExtraEntryPtr, kExtra);
    caller.call(func_8006D1C0);
    EXPECT_EQ(w(SV::kExtraEntryPtr), 0u);
}

}  // namespace
}  // namespace g5_test
