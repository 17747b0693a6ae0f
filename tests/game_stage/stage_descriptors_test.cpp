// Stage descriptors on the real heap and pointer lists, with the ROM reader
// faked over a ROM image placed in console memory.
#include "stage_fixture.h"

namespace game_stage_test {
namespace {


constexpr uint32_t kRomImage = 0x80500000;  // ROM address a is at kRomImage + a
constexpr uint32_t kTable = 0x80380000;
constexpr uint32_t kStage = 0x80381000, kEntry = 0x80381100, kExtra = 0x80381200;

class StageDescTest : public StageTest {
protected:
    void SetUp() override {
        mem().write_string(StageDescSet::kSourceFile, "stagedesc.c");
        caller.call_addr(0x80064BAC);  // game heap
        reads_ = &replace(function_address<func_800675D0>, "rom read via");
        reads_->does([](uint8_t* rdram, zadove_context* ctx) {
            EXPECT_EQ(static_cast<uint32_t>(ctx->r7), function_address<func_8006758C>);
            const uint32_t dst = static_cast<uint32_t>(ctx->r4), rom = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx->r6); i++)
                wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, kRomImage + rom + i));
        });
        caller.call(func_8006DF14, GameGlobals::stage_descs.at(G));
        setw(GameGlobals::stage_descs.at(G) + StageDescSet::table.offset, kTable);
        setw(GameGlobals::stage_room_set.at(G), kStage);
    }
    // A descriptor in the ROM image at head address rom with n placements;
    // placement i has id (0x0100 + i) << 16 | i and position (100 i, 10 i).
    void rom_descriptor(uint32_t rom, int n, float start_x = 1.0f, float start_y = 2.0f) {
        const uint32_t head = kRomImage + rom;
        for (uint32_t i = 0; i < StageDesc::kHeadSize; i += 4) setw(head + i, 0xA0000000u + i);
        setf(head + StageDesc::default_start.offset - 4, start_x);
        setf(head + StageDesc::default_start.offset, start_y);
        mem().write<uint8_t>(head + StageDescHead::grid_width.offset, 1);
        mem().write<uint8_t>(head + StageDescHead::grid_height.offset, 1);
        setw(head + StageDescHead::lists.offset, rom + 0x200);
        setw(kRomImage + rom + 0x200, rom + 0x210);
        mem().write<int16_t>(kRomImage + rom + 0x210, static_cast<int16_t>(n));
        setw(kRomImage + rom + 0x214, rom + 0x300);
        for (int i = 0; i < n; i++) {
            const uint32_t p = kRomImage + rom + 0x300 + 12u * i;
            setw(p, (0x0100u + i) << 16 | static_cast<uint32_t>(i));
            setf(p + 4, 100.0f * i);
            setf(p + 8, 10.0f * i);
        }
    }
    void table_entry(uint8_t code, uint8_t kind, uint32_t rom) {
        mem().write<uint8_t>(kTable + 8u * code, kind);
        setw(kTable + 8u * code + 4, rom);
    }
    static uint32_t record(int i) { return StageDescSet::kRecords + StageDesc::kSize * static_cast<uint32_t>(i); }
    uint32_t current() { return w(StageDescSet::current.at(GameGlobals::stage_descs.at(G))); }
    uint32_t make_current(uint8_t code) {
        EXPECT_EQ(caller.call(func_8006DA0C, GameGlobals::stage_descs.at(G), code), 1u);
        return current();
    }
    int16_t live() { return mem().read<int16_t>(StageDescSet::registry.at(GameGlobals::stage_descs.at(G)) + ObjList::count.offset); }
    FakeFunction* reads_ = nullptr;
};

TEST_F(StageDescTest, SetUpRegistersElevenFreeRecords) {
    EXPECT_EQ(w(StageDescSet::registry.at(GameGlobals::stage_descs.at(G)) + ObjList::slots.offset), StageDescSet::kSlots);
    EXPECT_EQ(live(), 11);
    for (int i = 0; i < static_cast<int>(StageDescSet::kSlotCount); i++) {
        const uint32_t r = record(i);
        EXPECT_EQ(w(StageDescSet::kSlots + 4u * i), r);
        EXPECT_EQ(mem().read<uint8_t>(r + StageDesc::code.offset), StageDesc::kFree);
        EXPECT_EQ(w(r + StageDesc::lists.offset), r + StageDesc::list_header.offset);
        EXPECT_EQ(w(r + StageDesc::list_header.offset), r + StageDesc::kHeader);
        EXPECT_EQ(w(r + StageDesc::kHeader + 4), r + StageDesc::kPlacements);
    }
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8006D360)), -1);
    EXPECT_EQ(call_u(func_8006D554), record(0));
}

TEST_F(StageDescTest, LoadCopiesTheHeadAndPlacementsAndKeepsTheRecordsOwnList) {
    rom_descriptor(0x1000, 3);
    table_entry(4, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(4);
    EXPECT_EQ(r, record(0));
    EXPECT_EQ(mem().read<uint8_t>(r + StageDesc::code.offset), 4);
    EXPECT_EQ(mem().read<uint8_t>(r + StageDesc::kept.offset), 1);
    EXPECT_EQ(w(r + StageDesc::kHead), 0xA0000000u);
    EXPECT_EQ(w(r + StageDesc::kHead + 0x110), 0xA0000110u);
    EXPECT_EQ(w(r + StageDesc::lists.offset), r + StageDesc::list_header.offset) << "the ROM's list word is not taken";
    EXPECT_EQ(mem().read<int16_t>(r + StageDesc::kHeader), 3);
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t p = r + StageDesc::kPlacements + 16 * i;
        EXPECT_EQ(w(p), (0x0100u + i) << 16 | i);
        EXPECT_EQ(f(p + 4), 100.0f * i);
        EXPECT_EQ(w(p + StagePlacement::data.offset), 0u);
    }
    // Resident now: made current again without a ROM read.
    const size_t reads = reads_->call_count();
    setw(StageDescSet::current.at(GameGlobals::stage_descs.at(G)), 0);
    EXPECT_EQ(make_current(4), r);
    EXPECT_EQ(reads_->call_count(), reads);
}

TEST_F(StageDescTest, PlacementLimit) {
    rom_descriptor(0x1000, 149);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    make_current(1);
    EXPECT_EQ(mem().read<int16_t>(current() + StageDesc::kHeader), 149);
    rom_descriptor(0x8000, 150);
    table_entry(2, StageDescTableEntry::kResident, 0x8000);
    caller.expect_hungup();
    caller.call(func_8006DA0C, GameGlobals::stage_descs.at(G), 2);
    expect_stop(StageDescSet::kSourceFile, "stagedesc.c", 416);
}

TEST_F(StageDescTest, SlotsFillUpThenTheSpareIsReused) {
    for (int c = 0; c < 12; c++) {
        rom_descriptor(0x1000u * (c + 1), 1);
        table_entry(static_cast<uint8_t>(10 + c), StageDescTableEntry::kResident, 0x1000u * (c + 1));
    }
    table_entry(40, 0, 0x1000);
    for (int c = 0; c < 11; c++) EXPECT_EQ(make_current(static_cast<uint8_t>(10 + c)), record(c)) << c;
    EXPECT_EQ(call_u(func_8006D554), 0u);
    EXPECT_EQ(make_current(21), StageDescSet::kSpare) << "all eleven slots used";
    EXPECT_EQ(make_current(40), StageDescSet::kSpare) << "a kind other than 1";
    EXPECT_EQ(mem().read<uint8_t>(StageDescSet::kSpare + StageDesc::code.offset), 40);
    EXPECT_EQ(call_u(func_8006D6F8, 21), 0u) << "the spare is not registered";
    EXPECT_EQ(call_u(func_8006D6F8, 15), record(5));
}

TEST_F(StageDescTest, ReleaseFreesOnlyRecordsNotKept) {
    for (int c = 0; c < 3; c++) {
        rom_descriptor(0x1000u * (c + 1), 1);
        table_entry(static_cast<uint8_t>(c), StageDescTableEntry::kResident, 0x1000u * (c + 1));
        make_current(static_cast<uint8_t>(c));
    }
    // All kept: nothing changes.
    MemoryWatch watch;
    caller.call(func_8006D6B4, GameGlobals::stage_descs.at(G));
    EXPECT_TRUE(watch.allow(0x80700000, 0x100000).unchanged_outside_allowed());
    EXPECT_EQ(live(), 11);
    // Unkeep all, keep code 1 again.
    caller.call(func_8006D774, 0);
    caller.call(func_8006D72C, 1, 1);
    setw(GameGlobals::stage_descs.at(G) + StageDescSet::current.offset, 0);
    caller.call(func_8006D6B4, GameGlobals::stage_descs.at(G));
    EXPECT_EQ(mem().read<uint8_t>(record(0) + StageDesc::code.offset), StageDesc::kFree);
    EXPECT_EQ(mem().read<uint8_t>(record(1) + StageDesc::code.offset), 1);
    EXPECT_EQ(mem().read<uint8_t>(record(2) + StageDesc::code.offset), StageDesc::kFree);
    EXPECT_EQ(live(), 9);
    EXPECT_EQ(w(StageDescSet::kSlots), record(0)) << "the slot keeps its record";
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8006D360)), 1);
    // The next load takes the slot after the highest used one.
    rom_descriptor(0x9000, 1);
    table_entry(9, StageDescTableEntry::kResident, 0x9000);
    EXPECT_EQ(make_current(9), record(2));
}

TEST_F(StageDescTest, PlacementSearchIgnoresClassBits) {
    rom_descriptor(0x1000, 4);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(1);
    const uint32_t header = r + StageDesc::kHeader;
    EXPECT_EQ(call_u(func_8006DAF4, header, (0x0102u << 16) | 2u | 0xFC00u), r + StageDesc::kPlacements + 32);
    setw(r + StageDesc::kPlacements + 48, (0x0103u << 16) | 3u | 0x0C00u);
    EXPECT_EQ(call_u(func_8006DAF4, header, (0x0103u << 16) | 3u), r + StageDesc::kPlacements + 48);
    EXPECT_EQ(call_u(func_8006DAF4, header, (0x0103u << 16) | 2u), 0u);
}

TEST_F(StageDescTest, StartPositions) {
    rom_descriptor(0x1000, 0, 11.0f, 22.0f);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(1);
    // Placements at (300, 600) and (200, 100).
    mem().write<int16_t>(r + StageDesc::kHeader, 2);
    setw(r + StageDesc::kPlacements, 0x00500001);
    setf(r + StageDesc::kPlacements + 4, 300.0f);
    setf(r + StageDesc::kPlacements + 8, 600.0f);
    setw(r + StageDesc::kPlacements + 16, 0x00500002);
    setf(r + StageDesc::kPlacements + 20, 200.0f);
    setf(r + StageDesc::kPlacements + 24, 100.0f);
    setf(r + StageDesc::start_value.offset, 9.0f);
    auto start = [&] { return std::pair<float, float>{f(r + StageDesc::start.offset), f(r + StageDesc::start.offset + 4)}; };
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
    setf(kEntry + StageEntry::x.offset, -5.0f);
    setf(kEntry + StageEntry::y.offset, 6.0f);
    for (auto c : cases) {
        mem().write<uint8_t>(GameGlobals::game_mode.at(G), c.mode);
        mem().write<int16_t>(kStage + StageRoomSet::applied.offset, c.pending ? 1 : 0);
        setw(kStage + StageRoomSet::destination.offset, kEntry);
        setw(GameGlobals::pending_entry.at(G), c.extra ? kEntry : 0);
        setw(kEntry + StageEntry::placement.offset, c.id);
        setf(r + StageDesc::start.offset, 77.0f);
        caller.call(func_8006DD34, r);
        EXPECT_EQ(start(), c.expect) << int(c.mode) << " " << c.id;
        EXPECT_EQ(f(r + StageDesc::start_copy.offset), 9.0f);
    }
    mem().write<uint8_t>(GameGlobals::game_mode.at(G), 5);
    mem().write<int16_t>(kStage + StageRoomSet::applied.offset, 1);
    setw(kEntry + StageEntry::placement.offset, 0x00510001);
    caller.expect_hungup();
    caller.call(func_8006DD34, r);
    expect_stop(StageDescSet::kSourceFile, "stagedesc.c", 574);
}

TEST_F(StageDescTest, SelectionChoosesTheCodeByModeAndEntries) {
    setw(GameGlobals::play_index.at(G), 1);
    setw(GameGlobals::next_play_index.at(G), 2);
    mem().write<uint8_t>(GameGlobals::stage_descs.at(G) + StageDescSet::codes.offset + 1, 3);
    mem().write<uint8_t>(kEntry + StageEntry::code.offset, 5);
    mem().write<uint8_t>(kExtra + StageEntry::code.offset, 6);
    setw(kStage + StageRoomSet::destination.offset, kEntry);
    const struct {
        uint8_t mode;
        bool pending, extra;
        uint32_t code;
    } cases[] = {{0, true, true, 3}, {5, true, true, 5}, {7, false, true, 6}, {8, false, false, 3}, {9, true, false, 3}};
    for (auto c : cases) {
        mem().write<uint8_t>(GameGlobals::game_mode.at(G), c.mode);
        mem().write<int16_t>(kStage + StageRoomSet::applied.offset, c.pending ? 1 : 0);
        setw(GameGlobals::pending_entry.at(G), c.extra ? kExtra : 0);
        EXPECT_EQ(caller.call(func_8006D7E8, GameGlobals::stage_descs.at(G)), c.code) << int(c.mode);
    }
    // Selection stores the code, loads, places the start and clears the pending mark.
    rom_descriptor(0x1000, 1);
    table_entry(5, StageDescTableEntry::kResident, 0x1000);
    mem().write<uint8_t>(GameGlobals::game_mode.at(G), 5);
    mem().write<int16_t>(kStage + StageRoomSet::applied.offset, 1);
    setw(kEntry + StageEntry::placement.offset, 0xFFFFFFFF);
    setf(kEntry + StageEntry::x.offset, 40.0f);
    setw(GameGlobals::pending_entry.at(G), 0);
    caller.call(func_8006DDCC, GameGlobals::stage_descs.at(G));
    EXPECT_EQ(mem().read<uint8_t>(GameGlobals::stage_descs.at(G) + StageDescSet::codes.offset + 2), 5);
    EXPECT_EQ(mem().read<uint8_t>(current() + StageDesc::code.offset), 5);
    EXPECT_EQ(f(current() + StageDesc::start.offset), 40.0f);
    EXPECT_EQ(mem().read<int16_t>(kStage + StageRoomSet::applied.offset), 0);
    // Loading a new descriptor through the extra entry alone is refused.
    rom_descriptor(0x2000, 1);
    table_entry(6, StageDescTableEntry::kResident, 0x2000);
    setw(GameGlobals::pending_entry.at(G), kExtra);
    caller.expect_hungup();
    caller.call(func_8006DA0C, GameGlobals::stage_descs.at(G), 6);
    expect_stop(StageDescSet::kSourceFile, "stagedesc.c", 472);
}

TEST_F(StageDescTest, ResolutionFillsKindDataAndStopsOnAMissingOne) {
    FakeFunction& data = fake(StagePlacement::kKindDataRoutine, "resource data");
    data.does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0x80600000u + static_cast<uint32_t>(ctx->r4); });
    rom_descriptor(0x1000, 3);
    table_entry(1, StageDescTableEntry::kResident, 0x1000);
    const uint32_t r = make_current(1);
    mem().write<uint8_t>(r + StageDesc::grid_width.offset, 1);
    mem().write<uint8_t>(r + StageDesc::grid_height.offset, 1);
    mem().write<uint16_t>(r + StageDesc::kPlacements + 16, 0xFFFF);
    caller.call(func_8006DE24);
    EXPECT_EQ(w(r + StageDesc::kPlacements + 0xC), 0x80600100u);
    EXPECT_EQ(w(r + StageDesc::kPlacements + 16 + 0xC), 0u) << "no kind";
    EXPECT_EQ(w(r + StageDesc::kPlacements + 32 + 0xC), 0x80600102u);
    EXPECT_EQ(data.call_count(), 2u);
    data.returns(0).does(nullptr);
    caller.expect_hungup();
    caller.call(func_8006DE24);
    expect_stop(StageDescSet::kSourceFile, "stagedesc.c", 693);
}

TEST_F(StageDescTest, FreeingAHeapBuiltHeadReleasesItsBlocks) {
    auto alloc = [&](uint32_t n) { return static_cast<uint32_t>(caller.call_addr(function_address<func_80064D1C>, n)); };
    constexpr uint32_t kHead = 0x80390000;
    mem().write<uint8_t>(kHead + StageDescHead::grid_width.offset, 2);
    mem().write<uint8_t>(kHead + StageDescHead::grid_height.offset, 1);
    const uint32_t list = alloc(8);
    std::vector<uint32_t> blocks{list};
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t e = alloc(8), b = alloc(64);
        setw(e + 4, b);
        setw(list + 4 * i, e);
        blocks.push_back(e);
        blocks.push_back(b);
    }
    setw(kHead + StageDescHead::lists.offset, list);
    FakeFunction& freed = replace(function_address<func_80064E84>, "free");
    caller.call(func_8006D46C, kHead);
    std::vector<uint32_t> got;
    for (auto& c : freed.calls()) got.push_back(c.arg(0));
    EXPECT_EQ(got, (std::vector<uint32_t>{blocks[2], blocks[1], blocks[4], blocks[3], blocks[0]}));
    EXPECT_EQ(w(kHead + StageDescHead::lists.offset), 0u);
    setw(GameGlobals::pending_entry.at(G), kExtra);
    caller.call(func_8006D1C0);
    EXPECT_EQ(w(GameGlobals::pending_entry.at(G)), 0u);
}

}  // namespace
}  // namespace game_stage_test
