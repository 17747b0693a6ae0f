// Probe headers from kind data, rescaling, handlers, release, and the
// per-frame probe steps.
#include "probe_fixture.h"

namespace collision_test {
namespace {

// Follows a probe header from its build out of kind data through rescaling, refilling and freeing,
// then runs the per-frame steps that fill its entries with tile codes. The tests share one object,
// one probe set and one block of kind data at fixed addresses, and build() links a new header into
// the set, so header() and the accessors based on it read the latest one. Handlers must be in the
// table before build(), which copies them into the header.
constexpr uint32_t kHandlerA = 0x80401000, kHandlerB = 0x80401100;

class ProbeSetTest : public ProbeTest {
protected:
    ProbeSetTest() {
        // The low bits of the kind bits index this table: 0x03 and 0x13 both pick entry 3, and
        // 0x04 picks entry 4.
        put(ProbeData::handlers[3], kHandlerA);
        put(ProbeData::handlers[4], kHandlerB);
    }
};

TEST_F(ProbeSetTest, BuildScalesKindValuesAndInstallsTheDefaultHandlers) {
    // The scales become 2, 3 and 4, one per table, so a mixed-up axis shows: probe 0's (8, -4, 1)
    // turns into (16, -12, 4).
    for (int t = 0; t < 3; t++) put(kObject, GameObject::local_scale[t], 2.0f + t);
    build({{8, -4, 1}, {-3, 16, 2}}, 0x13);
    EXPECT_EQ(get(header(), ProbeHeader::count), 2u);
    EXPECT_EQ(get(header(), ProbeHeader::kind_data), kKindData);
    EXPECT_EQ(get(header(), ProbeHeader::kind_bits), 0x13);
    EXPECT_FLOAT_EQ(offset(0, 0), 16.0f);
    EXPECT_FLOAT_EQ(offset(1, 0), -12.0f);
    EXPECT_FLOAT_EQ(offset(2, 0), 4.0f);
    EXPECT_FLOAT_EQ(offset(0, 1), -6.0f);
    EXPECT_FLOAT_EQ(offset(1, 1), 48.0f);
    EXPECT_EQ(get(header(), ProbeHeader::primary), kHandlerA);
    EXPECT_EQ(get(header(), ProbeHeader::secondary), kHandlerA);
    EXPECT_EQ(code(1), 0);

    // Scaling multiplies the tables in place, so it accumulates: 16 * 2 * 2 = 64 and 48 * 3 * 3 =
    // 432. Refilling starts again from the kind data and brings back 16 and 48.
    caller.call(object_probe_tables_scale, kObject);
    caller.call(object_probe_tables_scale, kObject);
    EXPECT_FLOAT_EQ(offset(0, 0), 64.0f);  // 8 * 2, scaled twice more
    EXPECT_FLOAT_EQ(offset(1, 1), 432.0f);
    caller.call(object_probe_tables_refill, kObject);
    EXPECT_FLOAT_EQ(offset(0, 0), 16.0f);
    EXPECT_FLOAT_EQ(offset(1, 1), 48.0f);

    // The tables and entries are freed and their pointers zeroed, but the header stays linked to
    // the set and can still be read.
    caller.call(probe_header_tables_free, kProbeSet);
    for (int t = 0; t < 3; t++) EXPECT_EQ(table(t), 0u);
    EXPECT_EQ(get(header(), ProbeHeader::entries), 0u);
}

// With a count of zero the kind bits sit at the very start of the kind data, and the table
// pointers are still set.
TEST_F(ProbeSetTest, KindWithoutProbesTakesItsBitsFromTheFirstRecord) {
    build({}, 0x04);
    EXPECT_EQ(get(header(), ProbeHeader::count), 0u);
    EXPECT_NE(table(0), 0u);
    EXPECT_EQ(get(header(), ProbeHeader::primary), kHandlerB);
}

TEST_F(ProbeSetTest, OwnHandlerModeHonoursTheHeaderFlags) {
    put(kObject, GameObject::mode, GameObject::kModeHop);
    // In this mode kNoPrimary leaves the primary handler null while the secondary still comes from
    // the table.
    build({{0, 0, 0}}, 0x03, ProbeHeader::kNoPrimary);
    EXPECT_EQ(get(header(), ProbeHeader::primary), 0u);
    EXPECT_EQ(get(header(), ProbeHeader::secondary), kHandlerA);

    FakeFunction routine(0x80402000, "object routine");
    // With kOwnPrimary the object's own routine has to store the handler. It finds the header
    // through the probe set, so the header must be linked before the routine is called.
    routine.does([](uint8_t* rdram, zadove_context*) {
        uint32_t h = ObjProbeSet::header.get(rdram, kProbeSet);
        ProbeHeader::primary.set(rdram, h, 0x80402222u);
    });
    put(kObject, GameObject::message_routine, routine.addr());
    build({{0, 0, 0}}, 0x03, ProbeHeader::kOwnPrimary);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.last_call().arg(0), kObject);
    EXPECT_EQ(routine.last_call().arg(1), 0x67u);
    EXPECT_EQ(get(header(), ProbeHeader::primary), 0x80402222u);
    EXPECT_EQ(get(header(), ProbeHeader::secondary), kHandlerA);
}

TEST_F(ProbeSetTest, ReleaseSkipsTablesThatWereNeverAllocated) {
    build({{1, 1, 1}}, 0);
    uint32_t y = table(1), t3 = table(2);
    // Released by hand before their pointers are zeroed, so that the heap blocks are not lost when
    // the free routine passes over the null pointers.
    caller.call(heap_release, y);
    caller.call(heap_release, t3);
    put(header(), ProbeHeader::y_offsets, 0);
    put(header(), ProbeHeader::thirds, 0);
    caller.call(probe_header_tables_free, kProbeSet);
    EXPECT_EQ(table(0), 0u);
    EXPECT_EQ(get(header(), ProbeHeader::entries), 0u);
    // From here header() is null, so the table checks have to come before this line. Both calls
    // below must return without following the null header.
    put(kProbeSet, ObjProbeSet::header, 0u);
    caller.call(probe_header_tables_free, kProbeSet);  // a released set is left alone
    caller.call(probe_primary_handler_call, kObject);
}

TEST_F(ProbeSetTest, PrimaryHandlerRunsWithTheObject) {
    FakeFunction handler(kHandlerA, "handler");
    build({{0, 0, 0}}, 3);
    caller.call(probe_primary_handler_call, kObject, 7, 8);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(handler.last_call().arg(0), kObject);
    EXPECT_EQ(handler.last_call().arg(1), 7u);
    // An object without a probe set runs no handler, so the count stays at 1.
    put(kObject, GameObject::probe_set, 0);
    caller.call(probe_primary_handler_call, kObject);
    EXPECT_EQ(handler.call_count(), 1u);
}

// Adds the chain by which the steps find the map's plane: current list, its slots, the map slot,
// then the map object at z 50. The object at (100, 40, 60) has its probes at (108, 40) and (92,
// 60).
class ProbingTest : public ProbeSetTest {
protected:
    ProbingTest() {
        put(game::GameGlobals::play_lists.at(game::GameGlobals::kAddress), game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
        mem().write<uint32_t>(kSlots + 4 * game::ObjListSet::kMapSlot, kMap);
        put(kMap, GameObject::mode, 1);
        put(kMap, GameObject::world_pos[2], 50.0f);
        build({{8, 0, 0}, {-8, 20, 0}}, 0);
        record<GameObject>(kObject).set(GameObject::local_pos, {100.0f, 40.0f, 60.0f});
    }
    // The mirror flag is read through two pointers, from the object to its gfx record and from
    // there to the flag word.
    void mirror() {
        constexpr uint32_t kGfx = 0x80330000, kTable = 0x80330100;
        put(kObject, GameObject::gfx, kGfx);
        put(kGfx, game::ObjGfx::frame_flags, kTable);
        mem().write<uint32_t>(kTable, game::ObjGfx::kMirrorX);
    }
};

TEST_F(ProbingTest, ProbePointsMirrorTheXOffsetOnly) {
    // 100 + 8 = 108, and mirrored 100 - 8 = 92. The base x follows integer arguments, so it is
    // passed as float bits.
    EXPECT_FLOAT_EQ(caller.call_f(probe_world_x, kProbeSet, 0, kObject, zadove_float_to_bits(100.0f)), 108.0f);
    mirror();
    EXPECT_FLOAT_EQ(caller.call_f(probe_world_x, kProbeSet, 0, kObject, zadove_float_to_bits(100.0f)), 92.0f);
}

TEST_F(ProbingTest, StepLooksUpLastProbeFirstAndMasksSecondLayerCodes) {
    // Cells are 16 units wide: 108 / 16 gives column 6 and 40 / 16 gives row 2.
    tile(6, 2, 0x2A15);  // probe 0 at (108, 40)
    tile(5, 3, 0x0101);  // probe 1 at (92, 60)
    // Stale results from an earlier frame: the step must move the flag to valid_before and zero
    // the flag and push-out.
    put(entry(0), ProbeEntry::valid, 1);
    put(entry(0), ProbeEntry::push_x, 3.0f);
    caller.call(probe_set_step, kObject, kProbeSet);
    ASSERT_EQ(lookup_->call_count(), 2u);
    EXPECT_FLOAT_EQ(lookup_->calls()[0].f12, 92.0f);
    EXPECT_EQ(lookup_->calls()[0].arg(3), kObject);
    EXPECT_EQ(lookup_->calls()[0].arg(4), ProbeEntry::scratch.at(entry(1)));
    // The bits 0x2800 are removed from 0x2A15, while 0x0101 passes unchanged.
    EXPECT_EQ(code(0), 0x0215);
    EXPECT_EQ(code(1), 0x0101);
    EXPECT_EQ(valid(0), 0);
    EXPECT_EQ(get(entry(0), ProbeEntry::valid_before), 1);
    EXPECT_FLOAT_EQ(get(entry(0), ProbeEntry::push_x), 0.0f);
}

TEST_F(ProbingTest, OnlyObjectsWithinTenUnitsOfTheMapPlaneAreProbed) {
    caller.call(probe_set_step, kObject, kProbeSet);  // z 60 = plane + 10
    EXPECT_EQ(lookup_->call_count(), 2u);
    // Just past the limit, |60.01 - 50| > 10, no lookup is made and the codes become 0xFFFF
    // instead of keeping the last result.
    put(kObject, GameObject::local_pos[2], 60.01f);
    caller.call(probe_set_step, kObject, kProbeSet);
    EXPECT_EQ(lookup_->call_count(), 2u);
    EXPECT_EQ(code(0), 0xFFFF);
    EXPECT_EQ(code(1), 0xFFFF);
    // Back within range, so the absent map object alone accounts for the lookup count staying at
    // 2.
    put(kObject, GameObject::local_pos[2], 55.0f);
    mem().write<uint32_t>(kSlots + 4 * game::ObjListSet::kMapSlot, 0);  // no map object
    caller.call(probe_set_step, kObject, kProbeSet);
    EXPECT_EQ(lookup_->call_count(), 2u);
    EXPECT_EQ(code(0), 0xFFFF);
}

TEST_F(ProbingTest, BulkStepPassesTheTablesAndPosition) {
    FakeFunction& bulk = replace<tile_map_probes_lookup>("bulk lookup");
    caller.call(probe_step_bulk, kObject, kProbeSet);
    ASSERT_EQ(bulk.call_count(), 1u);
    const auto& c = bulk.last_call();
    EXPECT_EQ(c.arg(0), entry(0));
    EXPECT_EQ(c.arg(1), 2u);
    EXPECT_EQ(c.arg(2), table(0));
    EXPECT_EQ(c.arg(3), table(1));
    EXPECT_EQ(c.arg(4), kObject);
    EXPECT_FLOAT_EQ(get(c.arg(5), game::WorldPosition::z), 60.0f);
    // The position passed in decides, not the object's own: z 70 is 20 from the plane, although
    // the object still stands at 60.
    uint32_t pos = position(0, 0, 70.0f);
    caller.call(probe_step_bulk_at, kObject, kProbeSet, pos);
    EXPECT_EQ(bulk.call_count(), 1u);
    EXPECT_EQ(code(0), 0xFFFF);
}

}  // namespace
}  // namespace collision_test
