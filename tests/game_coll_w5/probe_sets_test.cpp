// Probe headers from kind data, rescaling, handlers, release, and the
// per-frame probe steps.
#include "fixture.h"

namespace coll_w5_test {
namespace {

// SetUp puts these in entries 3 and 4 of the handler table. Kind bits 0x13 and 0x03 both pick
// kHandlerA, so bit 0x10 has no part in choosing the entry, while 0x04 picks kHandlerB.
constexpr uint32_t kHandlerA = 0x80401000, kHandlerB = 0x80401100;

class ProbeSetTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        mem().write<uint32_t>(C::data::kHandlerTable + 4 * 3, kHandlerA);
        mem().write<uint32_t>(C::data::kHandlerTable + 4 * 4, kHandlerB);
    }
};

// The offset tables hold kind value times object scale, with one scale per axis. With scales 2, 3
// and 4, probe 0 at (8, -4, 1) becomes (16, -12, 4), and probe 1 starts with (-3 * 2, 16 * 3) =
// (-6, 48).
TEST_F(ProbeSetTest, BuildScalesKindValuesAndInstallsTheDefaultHandlers) {
    for (int t = 0; t < 3; t++) mem().write<float>(kObject + C::obj::kScale + 4 * t, 2.0f + t);
    build({{8, -4, 1}, {-3, 16, 2}}, 0x13);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kCount), 2u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kKindData), kKindData);
    EXPECT_EQ(mem().read<uint16_t>(header() + C::hdr::kKindBits), 0x13);
    EXPECT_FLOAT_EQ(offset(0, 0), 16.0f);
    EXPECT_FLOAT_EQ(offset(1, 0), -12.0f);
    EXPECT_FLOAT_EQ(offset(2, 0), 4.0f);
    EXPECT_FLOAT_EQ(offset(0, 1), -6.0f);
    EXPECT_FLOAT_EQ(offset(1, 1), 48.0f);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kPrimary), kHandlerA);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kSecondary), kHandlerA);
    EXPECT_EQ(code(1), 0);

    // This call multiplies the stored offsets in place, so repeated calls compound: 16 * 2 * 2 =
    // 64 and 48 * 3 * 3 = 432. func_800498D4 then brings back kind value times scale, 16 and 48,
    // undoing both.
    caller.call(func_8004A498, kObject);
    caller.call(func_8004A498, kObject);
    EXPECT_FLOAT_EQ(offset(0, 0), 64.0f);  // 8 * 2, scaled twice more
    EXPECT_FLOAT_EQ(offset(1, 1), 432.0f);
    caller.call(func_800498D4, kObject);
    EXPECT_FLOAT_EQ(offset(0, 0), 16.0f);
    EXPECT_FLOAT_EQ(offset(1, 1), 48.0f);

    // Release nulls the table and entry pointers in the header, the same null that makes a later
    // release skip a table.
    caller.call(func_8004A6AC, kProbeSet);
    for (int t = 0; t < 3; t++) EXPECT_EQ(table(t), 0u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kEntries), 0u);
}

TEST_F(ProbeSetTest, KindWithoutProbesTakesItsBitsFromTheFirstRecord) {
    // An empty probe list still yields a non-null first table next to a count of 0.
    build({}, 0x04);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kCount), 0u);
    EXPECT_NE(table(0), 0u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kPrimary), kHandlerB);
}

TEST_F(ProbeSetTest, OwnHandlerModeHonoursTheHeaderFlags) {
    mem().write<uint8_t>(kObject + C::obj::kMode, C::obj::kModeOwnHandlers);
    // In this mode kNoPrimary leaves the primary handler null, while the secondary still gets
    // entry 3 of the table.
    build({{0, 0, 0}}, 0x03, C::hdr::kNoPrimary);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kPrimary), 0u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kSecondary), kHandlerA);

    FakeFunction routine(0x80402000, "object routine");
    // The routine finds the header through the set, so build must have linked it before the call.
    // The handler stored here must also survive the rest of build.
    routine.does([](uint8_t* rdram, zadove_context*) {
        uint32_t h = rd<uint32_t>(rdram, kProbeSet);
        wr<uint32_t>(rdram, h + C::hdr::kPrimary, 0x80402222);
    });
    mem().write<uint32_t>(kObject + C::obj::kRoutine, routine.addr());
    build({{0, 0, 0}}, 0x03, C::hdr::kOwnPrimary);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.last_call().arg(0), kObject);
    EXPECT_EQ(routine.last_call().arg(1), 0x67u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kPrimary), 0x80402222u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kSecondary), kHandlerA);
}

TEST_F(ProbeSetTest, ReleaseSkipsTablesThatWereNeverAllocated) {
    build({{1, 1, 1}}, 0);
    uint32_t y = table(1), t3 = table(2);
    // The test frees these two tables itself and nulls their fields. Release must pass over the
    // nulls and still clear the rest; going by the old pointers would free the same blocks twice.
    caller.call(func_80064E84, y);
    caller.call(func_80064E84, t3);
    mem().write<uint32_t>(header() + C::hdr::kYOffsets, 0);
    mem().write<uint32_t>(header() + C::hdr::kThird, 0);
    caller.call(func_8004A6AC, kProbeSet);
    EXPECT_EQ(table(0), 0u);
    EXPECT_EQ(mem().read<uint32_t>(header() + C::hdr::kEntries), 0u);
    // With no header both calls must simply return; nothing is asserted after them.
    mem().write<uint32_t>(kProbeSet, 0);
    caller.call(func_8004A6AC, kProbeSet);  // a released set is left alone
    caller.call(func_8004A028, kObject);
}

TEST_F(ProbeSetTest, PrimaryHandlerRunsWithTheObject) {
    FakeFunction handler(kHandlerA, "handler");
    build({{0, 0, 0}}, 3);
    caller.call(func_8004A028, kObject, 7, 8);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(handler.last_call().arg(0), kObject);
    EXPECT_EQ(handler.last_call().arg(1), 7u);
    // Without a probe set there is no header to take a handler from, so the count stays at 1.
    mem().write<uint32_t>(kObject + C::obj::kProbeSet, 0);
    caller.call(func_8004A028, kObject);
    EXPECT_EQ(handler.call_count(), 1u);
}

// Places an object with two probes near a map object. The map is reached through the current list
// word, the list's +0x10 and then the second slot. Its float at +0x8C, 50, is the plane the
// object's z is compared with.
class ProbingTest : public ProbeSetTest {
protected:
    void SetUp() override {
        ProbeSetTest::SetUp();
        mem().write<uint32_t>(C::data::kCurrentListWord, kList);
        mem().write<uint32_t>(kList + 0x10, kSlots);
        mem().write<uint32_t>(kSlots + 4, kMap);
        mem().write<uint8_t>(kMap + C::obj::kMode, 1);
        mem().write<float>(kMap + 0x8C, 50.0f);
        build({{8, 0, 0}, {-8, 20, 0}}, 0);
        mem().write<float>(kObject + 0x3C, 100.0f);
        mem().write<float>(kObject + 0x40, 40.0f);
        mem().write<float>(kObject + 0x44, 60.0f);
    }
    // The flip is read through two pointers, from the object's +0x16C to a block and from its
    // first word to a table, where a first word of 1 turns it on.
    void mirror() {
        constexpr uint32_t kGfx = 0x80330000, kTable = 0x80330100;
        mem().write<uint32_t>(kObject + 0x16C, kGfx);
        mem().write<uint32_t>(kGfx, kTable);
        mem().write<uint32_t>(kTable, 1);
    }
};

TEST_F(ProbingTest, ProbePointsMirrorTheXOffsetOnly) {
    EXPECT_FLOAT_EQ(caller.call_f(func_80049864, kProbeSet, 0, kObject, zadove_float_to_bits(100.0f)), 108.0f);
    mirror();
    EXPECT_FLOAT_EQ(caller.call_f(func_80049864, kProbeSet, 0, kObject, zadove_float_to_bits(100.0f)), 92.0f);
}

TEST_F(ProbingTest, StepLooksUpLastProbeFirstAndMasksSecondLayerCodes) {
    // Tiles are 16 units on a side: 108 / 16 = 6.75 and 40 / 16 = 2.5 give tile (6, 2), and (92,
    // 60) gives tile (5, 3).
    tile(6, 2, 0x2A15);  // probe 0 at (108, 40)
    tile(5, 3, 0x0101);  // probe 1 at (92, 60)
    // Leftovers of an earlier step. The step has to move the valid flag to kValidBefore and clear
    // the push, or an old hit would pass for a current one.
    mem().write<uint8_t>(entry(0) + C::entry::kValid, 1);
    mem().write<float>(entry(0) + C::entry::kPushX, 3.0f);
    caller.call(func_80049D74, kObject, kProbeSet);
    ASSERT_EQ(lookup_->call_count(), 2u);
    EXPECT_FLOAT_EQ(lookup_->calls()[0].f12, 92.0f);
    EXPECT_EQ(lookup_->calls()[0].arg(3), kObject);
    EXPECT_EQ(lookup_->calls()[0].arg(4), entry(1) + C::entry::kScratch);
    // 0x2A15 loses bits 0x2800 on the way in, while 0x0101 is stored as it is.
    EXPECT_EQ(code(0), 0x0215);
    EXPECT_EQ(code(1), 0x0101);
    EXPECT_EQ(valid(0), 0);
    EXPECT_EQ(mem().read<uint8_t>(entry(0) + C::entry::kValidBefore), 1);
    EXPECT_FLOAT_EQ(mem().read<float>(entry(0) + C::entry::kPushX), 0.0f);
}

// The limit is inclusive: z 60 is exactly 10 from the plane at 50, while 60.01 is too far. A
// skipped lookup still writes 0xFFFF to the codes, so tiles from the previous step do not linger.
TEST_F(ProbingTest, OnlyObjectsWithinTenUnitsOfTheMapPlaneAreProbed) {
    caller.call(func_80049D74, kObject, kProbeSet);  // z 60 = plane + 10
    EXPECT_EQ(lookup_->call_count(), 2u);
    mem().write<float>(kObject + 0x44, 60.01f);
    caller.call(func_80049D74, kObject, kProbeSet);
    EXPECT_EQ(lookup_->call_count(), 2u);
    EXPECT_EQ(code(0), 0xFFFF);
    EXPECT_EQ(code(1), 0xFFFF);
    // Back in range, so the missing map alone stops the lookup this time.
    mem().write<float>(kObject + 0x44, 55.0f);
    mem().write<uint32_t>(kSlots + 4, 0);  // no map object
    caller.call(func_80049D74, kObject, kProbeSet);
    EXPECT_EQ(lookup_->call_count(), 2u);
    EXPECT_EQ(code(0), 0xFFFF);
}

TEST_F(ProbingTest, BulkStepPassesTheTablesAndPosition) {
    FakeFunction bulk(C::neighbour::kBulkLookup, "bulk lookup");
    caller.call(func_80049F68, kObject, kProbeSet);
    ASSERT_EQ(bulk.call_count(), 1u);
    const auto& c = bulk.last_call();
    EXPECT_EQ(c.arg(0), entry(0));
    EXPECT_EQ(c.arg(1), 2u);
    EXPECT_EQ(c.arg(2), table(0));
    EXPECT_EQ(c.arg(3), table(1));
    EXPECT_EQ(c.arg(4), kObject);
    EXPECT_FLOAT_EQ(mem().read<float>(c.arg(5) + 8), 60.0f);
    // The position passed in decides, not the object's own: the object is still in range at z 60,
    // but 70 is 20 from the plane, so the bulk lookup is skipped.
    uint32_t pos = position(0, 0, 70.0f);
    caller.call(func_80049E7C, kObject, kProbeSet, pos);
    EXPECT_EQ(bulk.call_count(), 1u);
    EXPECT_EQ(code(0), 0xFFFF);
}

}  // namespace
}  // namespace coll_w5_test
