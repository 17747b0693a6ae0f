// An object's display record: its making and teardown, the palette
// selector and the change of its draw type.
#include <initializer_list>
#include <vector>

#include "game/records/draw_records.h"
#include "game/records/obj_gfx.h"
#include "object_lists_fixture.h"

namespace objects_test {
namespace {

using game::ObjGfx;

class DisplaySelectorTest : public ObjectsTest {
protected:
    static constexpr uint32_t kGfx = 0x80250000, kDesc = 0x80251000;
    DisplaySelectorTest() {
        o = object(ObjectRecords::kAddress, 0x10010000);
        put(o, GameObject::gfx, kGfx);
        put(o, GameObject::kind_desc, kDesc);
        put(kDesc, ObjKindDesc::image_data, 0x80330000u);
    }
    // Draw type t's pool: one in-use byte per slot.
    void pool(uint32_t t, uint32_t in_use, std::initializer_list<uint8_t> bytes) {
        const uint32_t p = game::DrawTypePool::kPools + game::DrawTypePool::kSize * t;
        put(p, game::DrawTypePool::slots, static_cast<int32_t>(bytes.size()));
        put(p, game::DrawTypePool::in_use, in_use);
        mem().write_bytes(in_use, std::vector<uint8_t>(bytes));
    }
    uint32_t o = 0;
};

TEST_F(DisplaySelectorTest, AChangedSelectorMarksTheRecord) {
    caller.call(object_palette_select, o, 0x80330200u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette), 0x80330200u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette_changed), 1u);
    // The same value again leaves the mark as the display code left it.
    put(kGfx, ObjGfx::palette_changed, 0);
    caller.call(object_palette_select, o, 0x80330200u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette_changed), 0u);
    // Back to the kind's own palette, unmarked.
    put(kGfx, ObjGfx::palette_changed, 1);
    caller.call(object_palette_reset, o);
    EXPECT_EQ(get(kGfx, ObjGfx::palette), 0x80330000u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette_changed), 0u);
}

// Outside the cached segment a selection stops the game; the reset writes
// nothing.
TEST_F(DisplaySelectorTest, ARecordOutsideTheCachedSegmentStopsASelection) {
    for (uint32_t g : {0u, 0xA0250000u, 0x81250000u}) {
        put(o, GameObject::gfx, g);
        MemoryWatch watch;
        zadove::test::Caller select;
        EXPECT_HUNG_UP(select.call(object_palette_select, o, 0x80330200u), 0x800B0610u, 435) << std::hex << g;
        caller.call(object_palette_reset, o);
        EXPECT_TRUE(watch.unchanged_outside_allowed()) << std::hex << g;
    }
}

// A change of draw type gives the slot back to the old type's pool and
// takes the first free one of the new type's.
TEST_F(DisplaySelectorTest, ADrawTypeChangeMovesTheRecordToTheNewPool) {
    constexpr uint32_t kOldInUse = 0x80252000, kNewInUse = 0x80252100;
    pool(1, kOldInUse, {1, 1, 1, 1});
    pool(2, kNewInUse, {1, 0, 0});
    put(o, GameObject::draw_type, 1);
    put(kGfx, ObjGfx::slot, 2);
    caller.call(object_draw_type_change, o, 2);
    EXPECT_EQ(mem().read<uint8_t>(kOldInUse + 2), 0) << "the old slot is free";
    EXPECT_EQ(mem().read<uint8_t>(kOldInUse + 1), 1);
    EXPECT_EQ(get(kGfx, ObjGfx::slot), 1);
    EXPECT_EQ(mem().read<uint8_t>(kNewInUse + 1), 1);
    EXPECT_EQ(get(o, GameObject::draw_type), 2);
    // The same type again changes nothing.
    caller.call(object_draw_type_change, o, 2);
    EXPECT_EQ(get(kGfx, ObjGfx::slot), 1);
    EXPECT_EQ(mem().read<uint8_t>(kNewInUse + 2), 0);
}

TEST_F(DisplaySelectorTest, DrawTypesThatCannotBeConvertedStopTheGame) {
    put(kGfx, ObjGfx::slot, -1);
    for (uint32_t type : {3u, 5u, 7u, 8u}) {
        zadove::test::Caller c;
        EXPECT_HUNG_UP(c.call(object_draw_type_change, o, type), 0x800B0610u, 0) << type;
    }
    put(o, GameObject::draw_type, 5);
    zadove::test::Caller layer;
    EXPECT_HUNG_UP(layer.call(object_draw_type_change, o, 0), 0x800B0610u, 0);
    // A record the new pool has no room for.
    pool(0, 0x80252000, {1, 1});
    put(o, GameObject::draw_type, 4);
    zadove::test::Caller full;
    EXPECT_HUNG_UP(full.call(object_draw_type_change, o, 0), 0x800B0610u, 0);
    EXPECT_EQ(get(o, GameObject::draw_type), 0);
}

// Display records on the real heap, for every draw type with a pool of
// records: made cleared with the kind's palette and the first free slot,
// and given back whole.
TEST_F(DisplaySelectorTest, ARecordIsMadeInItsPoolAndGivenBackWhole) {
    caller.call(heap_init);
    for (uint8_t type : {0, 1, 2, 3, 4, 6}) {
        const uint32_t in_use = 0x80252000 + 0x100 * type;
        pool(type, in_use, {1, 0, 0});
        put(o, GameObject::gfx, 0u);
        put(o, GameObject::draw_type, type);
        const uint32_t used = call_u32(heap_used_bytes);
        ASSERT_NE(call_u32(object_display_create, o), 0u) << int(type);
        const uint32_t g = get(o, GameObject::gfx);
        ASSERT_NE(g, 0u) << int(type);
        EXPECT_EQ(get(g, ObjGfx::slot), 1) << int(type);
        EXPECT_EQ(mem().read<uint8_t>(in_use + 1), 1) << int(type);
        EXPECT_EQ(get(g, ObjGfx::palette), 0x80330000u) << int(type);
        for (uint32_t at = 0; at < ObjGfx::kSize; at += 4) {
            if (at == ObjGfx::slot.offset || at == ObjGfx::palette.offset) continue;
            EXPECT_EQ(mem().read<uint32_t>(g + at), 0u) << int(type) << " +" << at;
        }
        caller.call(object_display_teardown, o);
        EXPECT_EQ(get(o, GameObject::gfx), 0u) << int(type);
        EXPECT_EQ(mem().read<uint8_t>(in_use + 1), 0) << int(type);
        EXPECT_EQ(call_u32(heap_used_bytes), used) << int(type);
    }
}

// An object drawn by its own routine has no record to make or free.
TEST_F(DisplaySelectorTest, AnObjectThatDrawsItselfHasNoRecord) {
    caller.call(heap_init);
    put(o, GameObject::gfx, 0u);
    put(o, GameObject::draw_type, 7);
    const uint32_t used = call_u32(heap_used_bytes);
    EXPECT_NE(call_u32(object_display_create, o), 0u);
    EXPECT_EQ(get(o, GameObject::gfx), 0u);
    caller.call(object_display_teardown, o);
    EXPECT_EQ(call_u32(heap_used_bytes), used);
}

// With its pool full the making fails; the record it left goes with the
// teardown that the failed creation's free runs.
TEST_F(DisplaySelectorTest, AFullPoolFailsTheMaking) {
    caller.call(heap_init);
    constexpr uint32_t kInUse = 0x80252000;
    pool(2, kInUse, {1, 1});
    put(o, GameObject::gfx, 0u);
    put(o, GameObject::draw_type, 2);
    const uint32_t used = call_u32(heap_used_bytes);
    EXPECT_EQ(call_u32(object_display_create, o), 0u);
    EXPECT_EQ(get(get(o, GameObject::gfx), ObjGfx::slot), -1);
    caller.call(object_display_teardown, o);
    EXPECT_EQ(get(o, GameObject::gfx), 0u);
    EXPECT_EQ(call_u32(heap_used_bytes), used);
    EXPECT_EQ(mem().read<uint8_t>(kInUse + 0), 1);
    EXPECT_EQ(mem().read<uint8_t>(kInUse + 1), 1);
}

}  // namespace
}  // namespace objects_test
