// Object draw records: dispatch with culling, the draw-entry walk, fill
// routines, the type-2 matrix callback and the pool helpers.
#include "gfx/object_draw_records.h"
#include "fixture.h"

namespace coll_w8_test {
namespace {

namespace R = game::draw_records;

// Builds draw records from hand-made objects and checks the bytes, pointers and entry list that
// result. An object points to its display record, whose slot number picks a record in the current
// array of the object's draw type. The walk runs the routine for that type and stores a kind and a
// record pointer per list slot. Other tests follow the fatal stops, the matrix callback, and the
// pools, which hold two arrays per type and are switched by a parity byte.
class DrawRecordsTest : public CollTest {
protected:
    static constexpr uint32_t kObjs = 0x80220000, kGfxs = 0x80228000, kArrays = 0x80230000;
    static constexpr uint32_t kFlagsTable = 0x80238000;

    void SetUp() override {
        CollTest::SetUp();
        setf(kCam + C::cam::kScreenW, 320.0f);
        setf(kCam + C::cam::kScreenH, 240.0f);
        // The seven arrays lie 0x1000 apart, so a record address shows its type: type 6, slot 2 at
        // 20 bytes a record is kArrays + 0x6000 + 40.
        for (uint32_t t = 0; t < 7; t++)
            mem().write<uint32_t>(R::kGameGlobals + R::kCurrentArrays + 4 * t, kArrays + 0x1000 * t);
        // Eight megabytes, which puts the first address past memory at 0x80800000.
        mem().write<uint32_t>(R::kMemorySize, 0x800000);
    }
    // Object i of draw type t in slot `slot`, on screen at (100, 100).
    uint32_t object(uint32_t i, uint8_t type, int32_t slot, uint32_t id = 0x40000000) {
        uint32_t o = kObjs + 0x200 * i, g = kGfxs + 0x100 * i;
        // Dispatch stops fatally on an object without this word, so every object built here
        // carries it.
        mem().write<uint32_t>(o, R::kMagicValue);
        mem().write<uint32_t>(o + 0xC, id);
        mem().write<int32_t>(o + 0x34, 100);
        mem().write<int32_t>(o + 0x38, 100);
        mem().write<uint8_t>(o + 0x164, type);
        mem().write<uint32_t>(o + 0x16C, g);
        mem().write<int32_t>(g + 0x2C, slot);
        mem().write<int16_t>(g + 0x26, 8);
        mem().write<int16_t>(g + 0x28, 8);
        mem().write<uint32_t>(g, kFlagsTable);
        // Scale 1 on all three axes, so a test that changes one axis sees that axis alone in the
        // matrix.
        setf(o + 0x9C, 1.0f);
        setf(o + 0xA0, 1.0f);
        setf(o + 0xA4, 1.0f);
        return o;
    }
    uint32_t gfx(uint32_t o) { return word(o + 0x16C); }
};

TEST_F(DrawRecordsTest, WalkListsEveryLiveSlotWithKindZeroForNothingDrawn) {
    // Type 6 is dispatched through the table, at 4 bytes an entry. Type 7 has its routine in a
    // separate word, kType7Routine, set below, but takes its kind from the same kind table.
    mem().write<uint32_t>(R::kRoutineTable + 4 * 6, 0x8005EB38);
    mem().write<uint8_t>(R::kKindTable + 6, 0x33);
    mem().write<uint8_t>(R::kKindTable + 7, 0x77);
    auto& type7 = fake(0x80310000, "type 7");
    type7.returns(0x80311000);
    mem().write<uint32_t>(R::kType7Routine, 0x80310000);
    uint32_t a = object(0, 7, 0), b = object(1, 6, 1), c = object(2, 6, 2);
    mem().write<uint32_t>(a + 0x16C, 0);  // type 7 needs no display record
    // One pixel beyond the 8 that object() stores in the display record.
    mem().write<int32_t>(b + 0x34, -9);    // culled: off screen
    mem().write<uint32_t>(gfx(c) + 0x30, 0xAAAA0000);
    mem().write<uint32_t>(gfx(c) + 0x34, 0xBBBB0000);
    const uint32_t list = 0x80240000, slots = 0x80240100;
    mem().write<int16_t>(list + 6, 3);
    mem().write<uint32_t>(list + 0x10, slots);
    mem().write_words(slots, {a, b, c});
    run(func_8005F7D8, list);
    const uint32_t rec = kArrays + 0x6000 + 2 * 20;
    // Entries are 8 bytes, the kind in the first byte and the pointer at + 4. The culled object
    // keeps its place with kind 0 and a null pointer, so the entries stay in step with the list
    // slots and the count is still 3.
    EXPECT_EQ(mem().read<uint8_t>(R::kEntries), 0x77);
    EXPECT_EQ(word(R::kEntries + 4), 0x80311000u);
    EXPECT_EQ(mem().read<uint8_t>(R::kEntries + 8), 0);
    EXPECT_EQ(word(R::kEntries + 12), 0u);
    EXPECT_EQ(mem().read<uint8_t>(gfx(b) + 0x25), 1);
    EXPECT_EQ(mem().read<uint8_t>(R::kEntries + 16), 0x33);
    EXPECT_EQ(word(R::kEntries + 20), rec);
    EXPECT_EQ(word(R::kEntriesWord), R::kEntries);
    EXPECT_EQ(word(R::kEntryCountWord), 3u);
    EXPECT_EQ(mem().read<uint8_t>(rec), 9);
    EXPECT_EQ(word(rec + 8), 0xAAAA0000u);
    EXPECT_EQ(word(rec + 0xC), 0xBBBB0000u);
    EXPECT_EQ(mem().read<uint16_t>(rec + 0x10), 2);

    mem().write<int32_t>(b + 0x34, 50);
    // The second walk refills the entries from the start. The object's own entry now points to
    // slot 1, 20 bytes into the type-6 array.
    run(func_8005F7D8, list);
    EXPECT_EQ(mem().read<uint8_t>(gfx(b) + 0x25), 0) << "back on screen";
    EXPECT_EQ(word(R::kEntries + 12), kArrays + 0x6000 + 20);
}

TEST_F(DrawRecordsTest, FatalStops) {
    mem().write_string(0x800B0D40, "draw.c");
    uint32_t o = object(0, 4, 0);
    // Spoils the marker word that object() wrote.
    mem().write<uint32_t>(o, 0x12345678);
    caller.expect_hungup();
    run(func_8005F700, o);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->line, R::kMagicLine);

    // A type-4 record beyond the installed memory.
    zadove::test::Caller other;
    // Offset 16 is the pointer for type 4. It now points above 0x80800000, the end of the 8
    // megabytes set in SetUp.
    mem().write<uint32_t>(R::kGameGlobals + R::kCurrentArrays + 16, 0x80900000);
    other.expect_hungup();
    other.call(func_8005EA4C, object(1, 4, 0));
    ASSERT_NE(other.hungup(), nullptr);
    EXPECT_EQ(other.hungup()->line, R::kRangeLine);

    zadove::test::Caller slots;
    // Index 151 is the last one that works: the call returns slot 151 and moves the index on, and
    // the call after it stops. Slots are 64 bytes.
    mem().write<int32_t>(R::kSlotIndex, 151);
    EXPECT_EQ(static_cast<uint32_t>(slots.call(func_8005D8C0)), R::kSlotPool + 64 * 151);
    slots.expect_hungup();
    slots.call(func_8005D8C0);
    ASSERT_NE(slots.hungup(), nullptr);
    EXPECT_EQ(slots.hungup()->line, R::kSlotLine);
}

TEST_F(DrawRecordsTest, TypeFourWithoutARecordAndHiddenObjects) {
    // A null array means there is no record and gives 0, unlike the out-of-range pointer, which is
    // fatal.
    mem().write<uint32_t>(R::kGameGlobals + R::kCurrentArrays + 16, 0);
    EXPECT_EQ(run(func_8005EA4C, object(0, 4, 0)), 0u);
    uint32_t o = object(1, 6, 3);
    // The byte at 0x165 hides an object, and slot -1 means it has no record. In both cases the
    // fill returns 0.
    mem().write<uint8_t>(o + 0x165, 1);
    EXPECT_EQ(run(func_8005EB38, o), 0u);
    EXPECT_EQ(run(func_8005EB38, object(2, 6, -1)), 0u);
}

TEST_F(DrawRecordsTest, TypeOneColoursAndScaleOfRowOneOnly) {
    fake(R::kObjectTransform, "object transform");
    const uint32_t slot = 0x80250000;
    uint32_t o = object(0, 1, 1);
    // Type-1 records are 36 bytes, so slot 1 starts 36 into the array. Its word at 0x10 points to
    // the matrix that the fill writes.
    uint32_t g = gfx(o), rec = kArrays + 0x1000 + 36;
    mem().write<uint32_t>(rec + 0x10, slot);
    mem().write_bytes(g + 0xD, {1, 2, 3, 4, 5, 6, 7, 8});
    // The table is indexed by mode in steps of 4, so offset 8 belongs to mode 2. Its low byte,
    // 0x42, is checked after the loop, when mode 2 has run last.
    mem().write<uint32_t>(R::kModeTable + 8, 0x00000042);
    mem().write<int16_t>(o + 0x144, 0x1234);
    mem().write<uint32_t>(g + 0x30, 0x80260000);
    setf(o + 0xA0, 2.0f);
    // At the camera corner with z = -500: p = (-160, 120, 0).
    setf(o + 0x8C, -500.0f);
    // The first four colour bytes reach the record in both modes, the last four in mode 2. Mode 0
    // has to come first: the zeros expected at 0x20 and 0x23 hold before mode 2 has written 5 and
    // 8 there.
    for (uint8_t mode : {0, 2}) {
        mem().write<uint8_t>(g + 0xC, mode);
        EXPECT_EQ(run(func_8005E30C, o), rec);
        // The record keeps just the low byte of 0x1234.
        EXPECT_EQ(mem().read<uint8_t>(rec + 9), 0x34);
        EXPECT_EQ(word(rec + 0xC), 0x80260000u);
        EXPECT_EQ(mem().read<uint8_t>(rec + 0x1F), 4);
        EXPECT_EQ(mem().read<uint8_t>(rec + 0x20), mode == 0 ? 0 : 5);
        EXPECT_EQ(mem().read<uint8_t>(rec + 0x23), mode == 0 ? 0 : 8);
    }
    EXPECT_EQ(mem().read<uint8_t>(rec + 0x18), 0x42);
    // Integer halves of the fixed-point matrix: [0][0] = 1, [1][1] = 2, row 3 = p.
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 0), 1);
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 5), 2);
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 12), -160);
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 13), 120);
}

TEST_F(DrawRecordsTest, TypeTwoCallbackLoadsTheMatrixAndCallsTheRoutine) {
    uint32_t o = object(0, 2, 3);
    uint32_t g = gfx(o);
    mem().write<uint32_t>(g + 0x34, 0x80320000);
    auto& draw = fake(0x80320000, "draw");
    const uint32_t gctx = 0x80270000, list = 0x80271000;
    mem().write<uint32_t>(gctx + 8, list);
    const uint32_t node = 0x80272000;
    mem().write<uint32_t>(node + 0xC, o);
    // The callback gets a node rather than an object and finds the object through the node's word
    // at 0xC.
    run(func_8005E598, node, gctx);
    EXPECT_EQ(word(list), 0x01020040u);
    // The command holds a physical address, so the top bits are masked off: 0x80232108, which is
    // slot 3 at 88 bytes a record, becomes 0x00232108.
    EXPECT_EQ(word(list + 4), (kArrays + 0x2000 + 3 * 88) & 0x1FFFFFFF);
    // One command is 8 bytes, and the list pointer in the context must move past it before the
    // object's routine adds its own.
    EXPECT_EQ(word(gctx + 8), list + 8);
    ASSERT_EQ(draw.call_count(), 1u);
    EXPECT_EQ(draw.last_call().arg(0), gctx);
    EXPECT_EQ(draw.last_call().arg(1), o);

    mem().write<uint8_t>(g + 0x30, 0xC5);
    uint32_t n = run(func_8005E620, o);
    // The node sits 0x40 into the record, right behind the 64-byte matrix. The fill stores in it
    // the callback address and the object that the callback run above relies on.
    EXPECT_EQ(n, kArrays + 0x2000 + 3 * 88 + 0x40);
    EXPECT_EQ(mem().read<uint8_t>(n), 9);
    EXPECT_EQ(word(n + 8), 0x8005E598u);
    EXPECT_EQ(word(n + 0xC), o);
    EXPECT_EQ(mem().read<uint16_t>(n + 0x10), 0xC5);
}

TEST_F(DrawRecordsTest, BuildSetsUpBothParities) {
    auto& sprite = fake(0x80077E88, "2d sprite record");
    auto& type1 = fake(R::kSetUpType1, "type 1 set-up");
    auto& init8 = fake(R::kInit2D, "kind 8 record");
    init8.does([](uint8_t* rdram, zadove_context* ctx) { wr<uint32_t>(rdram, U32(ctx->r4) + 0x18, U32(ctx->r5)); });
    for (uint32_t t = 0; t < 7; t++) {
        // Pool entries are 20 bytes, with the parity 0 array at 0xC and the parity 1 array at
        // 0x10. The address shows both: 0x8045xxxx is type 5 at parity 0.
        mem().write<uint32_t>(R::kPools + 20 * t + 0xC, 0x80400000 + 0x10000 * t);
        mem().write<uint32_t>(R::kPools + 20 * t + 0x10, 0x80500000 + 0x10000 * t);
    }
    // Non-zero values, so the zeros checked below must come from the build.
    mem().write<uint32_t>(0x80450000 + 0x19C, 7);
    mem().write<uint32_t>(0x80550000 + 0x19C, 7);
    mem().write<int32_t>(R::kSlotIndex, 0);
    run(func_8005F930, R::kGameGlobals);
    // 300 records of 56 bytes for each parity. Call 299 is the last of the first array and call
    // 300 the first of the second.
    ASSERT_EQ(sprite.call_count(), 600u);
    EXPECT_EQ(sprite.calls()[299].arg(0), 0x80400000u + 56 * 299);
    EXPECT_EQ(sprite.calls()[300].arg(0), 0x80500000u);
    ASSERT_EQ(type1.call_count(), 2u);
    EXPECT_EQ(type1.calls()[1].arg(0), 0x80510000u);
    ASSERT_EQ(init8.call_count(), 2u);
    // The second record gets the second 64-byte slot, so the two parities do not share a matrix.
    EXPECT_EQ(init8.calls()[1].arg(1), R::kSlotPool + 64);
    EXPECT_EQ(word(0x80450000 + 0x19C), 0u);
    EXPECT_EQ(word(0x80550000 + 0x19C), 0u);
    EXPECT_EQ(mem().read<uint8_t>(C::kChangeFlag), 1);
}

TEST_F(DrawRecordsTest, CurrentArraysFollowTheParity) {
    const uint32_t gg = R::kGameGlobals;
    for (uint32_t t = 0; t < 7; t++) {
        // The last digit carries the type, so a pointer taken from the wrong pool entry shows up.
        mem().write<uint32_t>(R::kPools + 20 * t + 0xC, 0x80400000 + t);
        mem().write<uint32_t>(R::kPools + 20 * t + 0x10, 0x80500000 + t);
    }
    mem().write<uint8_t>(gg + R::kParity, 1);
    run(func_8005DAE4, gg);
    // Offset 24 is type 6, loaded from the parity 1 column.
    EXPECT_EQ(word(gg + R::kCurrentArrays + 24), 0x80500006u);
    auto& clear = fake(R::kClearInUse, "clear in use");
    // The frame switch clears the in-use marks, turns parity 1 into 0 and reloads the current
    // pointers from the other column.
    run(func_8005F904, gg);
    EXPECT_EQ(clear.call_count(), 1u);
    EXPECT_EQ(mem().read<uint8_t>(gg + R::kParity), 0);
    EXPECT_EQ(word(gg + R::kCurrentArrays), 0x80400000u);
}

}  // namespace
}  // namespace coll_w8_test
