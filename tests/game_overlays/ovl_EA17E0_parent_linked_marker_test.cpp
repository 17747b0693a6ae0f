// The parent-linked marker at its link address and elsewhere: its init parks
// it in mode 1, and its follow step clears its park flag whenever its
// parent's is clear, never setting it back.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/parent_linked_marker.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using D = game::ParentLinkedMarkerOverlay;

constexpr uint32_t kRom = 0xEA17E0, kLink = 0x807A9B40;
// Scratch addresses spaced so that the object, its graphics record, its parent and the kind code
// stay apart.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kParent = 0x80300800, kKindCode = 0x80301000;

class ParentLinkedMarkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Four bytes a mode: +4 is the slot of mode 1 and +8 that of mode 2. The two made-up
        // addresses differ, so a test can tell which slot was read.
        mem().write<uint32_t>(base + D::kStateTable + 4, 0x80401111);
        mem().write<uint32_t>(base + D::kStateTable + 8, 0x80402222);
        // The kind word starts at 6 so that its clearing by the init shows.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::kind_word, 6);
        make<GameObject>(kParent);
    }
};

TEST_P(ParentLinkedMarkerTest, EntryAnswersTheInitForAnyKind) {
    // Two unlike codes must give the same answer, so the result can't hang on the code read.
    for (uint16_t code : {uint16_t{0x4700}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(parent_linked_marker_entry, kKindCode), game::address_of<parent_linked_marker_init>());
    }
}

TEST_P(ParentLinkedMarkerTest, InitParksItInModeOne) {
    // The change flag and the motion routine start at the opposite of what the init must leave, so
    // neither check can pass on stale memory.
    put(game::ObjectRun::change_flag, 0);
    put(kObject, GameObject::motion_routine, 0x80400000u);
    caller.call(parent_linked_marker_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80401111u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // 0x102 keeps only its low byte, 2, and so picks the slot at 4 * 2 = 8.
    caller.call(parent_linked_marker_set_mode, kObject, 0x102u);
    EXPECT_EQ(get(kObject, GameObject::mode), 2) << "as a byte";
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80402222u);
}

TEST_P(ParentLinkedMarkerTest, FollowsAClearParentFlagOnly) {
    struct Row {
        bool has_parent;
        uint8_t parent_flag, own_flag;
        uint32_t result;
        uint8_t own_after;
    };
    // The result is the parent's flag as read, so 2 comes back as 2, or 0 with no parent. The
    // first row tells the two zeros apart: without a parent the marker's own flag stays 1.
    const std::vector<Row> rows = {
        {false, 0, 1, 0, 1}, {true, 0, 1, 0, 0}, {true, 1, 1, 1, 1}, {true, 1, 0, 1, 0}, {true, 2, 0, 2, 0},
    };
    for (const Row& r : rows) {
        put(kObject, GameObject::parent, r.has_parent ? kParent : 0u);
        put(kParent, GameObject::hidden, r.parent_flag);
        put(kObject, GameObject::hidden, r.own_flag);
        EXPECT_EQ(call_u32(parent_linked_marker_follow_parent, kObject), r.result)
            << r.has_parent << " " << int(r.parent_flag) << " " << int(r.own_flag);
        EXPECT_EQ(get(kObject, GameObject::hidden), r.own_after)
            << r.has_parent << " " << int(r.parent_flag) << " " << int(r.own_flag);
    }
}

// The second address makes sure that the pointers the overlay hands out move with its base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ParentLinkedMarkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
