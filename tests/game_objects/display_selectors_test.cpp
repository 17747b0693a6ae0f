// The palette selector of an object's display record.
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
    uint32_t o = 0;
};

TEST_F(DisplaySelectorTest, AChangedSelectorMarksTheRecord) {
    caller.call(func_8004590C, o, 0x80330200u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette), 0x80330200u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette_changed), 1u);
    // The same value again leaves the mark as the display code left it.
    put(kGfx, ObjGfx::palette_changed, 0);
    caller.call(func_8004590C, o, 0x80330200u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette_changed), 0u);
    // Back to the kind's own palette, unmarked.
    put(kGfx, ObjGfx::palette_changed, 1);
    caller.call(func_800458EC, o);
    EXPECT_EQ(get(kGfx, ObjGfx::palette), 0x80330000u);
    EXPECT_EQ(get(kGfx, ObjGfx::palette_changed), 0u);
}

TEST_F(DisplaySelectorTest, ARecordOutsideTheCachedSegmentIsNotWritten) {
    put(o, GameObject::gfx, 0u);
    MemoryWatch watch;
    caller.call(func_8004590C, o, 0x80330200u);
    caller.call(func_800458EC, o);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

}  // namespace
}  // namespace objects_test
