// The palette selector of an object's display record and the change of
// its draw type.
#include "game/records/draw_records.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_core_routines.h"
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
// rebuilds the record for the new one.
TEST_F(DisplaySelectorTest, ADrawTypeChangeMovesTheRecordToTheNewPool) {
    using game::DrawTypePool;
    constexpr uint32_t kInUse = 0x80252000;
    put(DrawTypePool::kPools + DrawTypePool::kSize * 1, DrawTypePool::in_use, kInUse);
    mem().write_bytes(kInUse, {1, 1, 1, 1});
    put(o, GameObject::draw_type, 1);
    put(kGfx, ObjGfx::slot, 2);
    int32_t slot_seen = 0;
    uint8_t type_seen = 0;
    auto& rebuild = fake(game::ObjectCoreRoutines::kGfxRebuild, "rebuild display record")
                        .does([&](uint8_t* rdram, zadove_context* ctx) {
                            const uint32_t obj = U32(ctx->r4);
                            slot_seen = ObjGfx::slot.get(rdram, GameObject::gfx.get(rdram, obj));
                            type_seen = GameObject::draw_type.get(rdram, obj);
                            ctx->r2 = 1;
                        });
    caller.call(object_draw_type_change, o, 2);
    EXPECT_EQ(mem().read<uint8_t>(kInUse + 2), 0) << "the old slot is free";
    EXPECT_EQ(mem().read<uint8_t>(kInUse + 1), 1);
    EXPECT_EQ(slot_seen, -1);
    EXPECT_EQ(type_seen, 2);
    EXPECT_EQ(get(o, GameObject::draw_type), 2);
    // The same type again changes nothing.
    caller.call(object_draw_type_change, o, 2);
    EXPECT_EQ(rebuild.call_count(), 1u);
}

TEST_F(DisplaySelectorTest, DrawTypesThatCannotBeConvertedStopTheGame) {
    put(kGfx, ObjGfx::slot, -1);
    fake(game::ObjectCoreRoutines::kGfxRebuild, "rebuild display record").returns(0);
    for (uint32_t type : {3u, 5u, 7u, 8u}) {
        zadove::test::Caller c;
        EXPECT_HUNG_UP(c.call(object_draw_type_change, o, type), 0x800B0610u, 0) << type;
    }
    put(o, GameObject::draw_type, 5);
    zadove::test::Caller layer;
    EXPECT_HUNG_UP(layer.call(object_draw_type_change, o, 0), 0x800B0610u, 0);
    // A record the new pool has no room for.
    put(o, GameObject::draw_type, 4);
    zadove::test::Caller full;
    EXPECT_HUNG_UP(full.call(object_draw_type_change, o, 0), 0x800B0610u, 0);
    EXPECT_EQ(get(o, GameObject::draw_type), 0);
}

}  // namespace
}  // namespace objects_test
