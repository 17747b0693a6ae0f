// The object step over a tile map with the real collision code: ground
// contact, leaving a ledge, a wall ahead, the hand-over of a support
// object's contact and the blocking mask.
#include "behaviour_fixture.h"

namespace behaviour_test {
namespace {

class ObjectStepTest : public BehaviourFixture {
protected:
    uint32_t step(zadove_func_ptr variant = func_80021958) { return call_u32(variant, kObj); }
    uint32_t contact_probe() { return work_word(ObjWork::contact_probe); }
    uint32_t contact_all() { return work_word(ObjWork::contact_all); }
};

TEST_F(ObjectStepTest, BlockingMaskFollowsTheContactsAndTheFacing) {
    struct Case {
        uint32_t contacts;
        int32_t facing;
        uint32_t mask;
        bool chain_cleared;
    } cases[] = {
        {0x00010000, 1, 0xF000000F, false}, {0x00010000, 0, 0x0F00000F, false}, {0x00200000, 1, 0x0F0000F0, false},
        {0x00200000, 0, 0xF00000F0, false}, {0x00003000, 0, 0x0000F000, false}, {0x00000200, 1, 0x00000F00, true},
        {0x00000000, 1, 0x00000000, false},
    };
    for (const Case& c : cases) {
        put(kBehaviourWork, ObjWork::contact_probe, c.contacts);
        put(kObj, GameObject::pose, c.facing);
        put(kSet, ObjProbeSet::chain_counter, 7);
        put(kSet, ObjProbeSet::contact, 0x12345678u);
        caller.call(func_80021884, kSet, kBehaviourWork, kObj);
        EXPECT_EQ(mask(), c.mask) << std::hex << c.contacts << " facing " << c.facing;
        EXPECT_EQ(get(kSet, ObjProbeSet::chain_counter), c.chain_cleared ? 0 : 7) << std::hex << c.contacts;
    }
}

TEST_F(ObjectStepTest, StandingOnTheFloorPushesOutAndSetsTheStandingBits) {
    floor_row(10, 0, 15);  // y 160..175
    place(40.0f, 154.0f);  // feet at 162: 2 pixels into the floor
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(contact_probe() & ObjWork::kStanding, ObjWork::kStanding);
    EXPECT_EQ(contact_all() & ObjWork::kStanding, ObjWork::kStanding);
    // Out by the 3 solid rows above the feet, less the step's 2-pixel margin.
    EXPECT_EQ(y(), 153.0f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::surface_class), 1);
    EXPECT_EQ(mask() & 0xF00u, 0xF00u);
}

TEST_F(ObjectStepTest, WalkingOffALedgeLeavesTheGround) {
    floor_row(10, 0, 3);  // x 0..63
    place(40.0f, 154.0f);
    step();
    ASSERT_TRUE(contact_all() & ObjWork::kStanding);
    place(100.0f, 154.0f);
    step();
    EXPECT_EQ(contact_all() & ObjWork::kStanding, 0u);
    EXPECT_TRUE(work_word(ObjWork::contact_all_prev) & ObjWork::kStanding);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::surface_class), 255);
    EXPECT_EQ(y(), 154.0f);
}

TEST_F(ObjectStepTest, AWallAheadSetsTheFrontBitsAndBlocksThatSide) {
    floor_row(10, 0, 15);
    for (int r = 0; r <= 9; r++) set_tile(4, r, kFloor);  // a wall at x 64..79
    put(kObj, GameObject::pose, 1);  // facing +x
    place(58.0f, 152.0f);          // front probes at x 66
    put(kObj, GameObject::velocity[0], 1.0f);
    step();
    const uint32_t c = contact_probe();
    EXPECT_EQ(c & 0x000F0000u, 0x000B0000u);  // all three front probes
    EXPECT_EQ(c >> 28, 0xBu);
    EXPECT_EQ((c >> 24) & 0xF, 0u);
    EXPECT_LT(x(), 58.0f);  // pushed back out of the wall
    EXPECT_EQ(mask() & 0xF000000Fu, 0xF000000Fu);
}

TEST_F(ObjectStepTest, ASupportObjectsContactArrivesThroughTheHandOver) {
    constexpr uint32_t kSupport = 0x80350000;
    put(kSet, ObjProbeSet::carrier, kSupport);
    put(kSupport, GameObject::kind_code, 0x4100);
    place(40.0f, 100.0f);
    step();
    EXPECT_EQ(contact_probe() & ObjWork::kStanding, 0u);
    EXPECT_EQ(work_word(ObjWork::contact_carried), ObjWork::kStanding);
    EXPECT_EQ(contact_all(), ObjWork::kStanding);
    EXPECT_EQ(work_word(ObjWork::contact_pending), 0u);
    EXPECT_EQ(mask() & 0xF00u, 0u);
    // Next step without the support: the previous words keep this one's.
    put(kSet, ObjProbeSet::carrier, 0u);
    step();
    EXPECT_EQ(contact_all(), 0u);
    EXPECT_EQ(work_word(ObjWork::contact_all_prev), ObjWork::kStanding);
    EXPECT_EQ(work_word(ObjWork::contact_carried_prev), ObjWork::kStanding);
}

TEST_F(ObjectStepTest, SharedStateStepSkipsTheSideProbesOfAStandingModeTenObject) {
    floor_row(10, 0, 15);
    for (int r = 0; r <= 9; r++) set_tile(4, r, kFloor);
    put(kObj, GameObject::pose, 1);
    place(58.0f, 154.0f);
    put(kObj, GameObject::mode, 10);
    step(func_80021A44);
    EXPECT_EQ(contact_probe() & 0xFFFF0000u, 0u);
    EXPECT_EQ(mask() & 0xFF00000Fu, 0u);
    put(kObj, GameObject::mode, 1);
    place(58.0f, 154.0f);
    step(func_80021A44);
    EXPECT_NE(contact_probe() & 0x000F0000u, 0u);
}

TEST_F(ObjectStepTest, HeldStateStepBouncesOffTheFloor) {
    floor_row(10, 0, 15);
    put(kObj, GameObject::sub_state, 3);
    place(40.0f, 154.0f);
    put(kObj, GameObject::velocity[1], 2.0f);
    step(func_80021B44);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(mem().read<uint8_t>(game::Rumble::strength.addr), 80);
}

}  // namespace
}  // namespace behaviour_test
