// The object step over a tile map with the real collision code: ground
// contact, leaving a ledge, a wall ahead, the hand-over of a support
// object's contact and the blocking mask.
#include <cmath>

#include "behaviour_fixture.h"
#include "game/records/behaviour_data.h"

namespace behaviour_test {
namespace {

class ObjectStepTest : public BehaviourFixture {
protected:
    uint32_t step(zadove_func_ptr variant = behaviour_step_full) { return call_u32(variant, kObj); }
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
        caller.call(behaviour_block_mask, kSet, kBehaviourWork, kObj);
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

TEST_F(ObjectStepTest, StandingOnASlopedFloorTheObjectFollowsTheSlope) {
    // Every floor tile slopes by 10 degrees; the surface routine of "on the
    // ground" stores the slope, and the slope reaction of the ground
    // decisions drifts the object along it.
    replace<angle_sine>("sin").does(
        [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0)); });
    mem().write<uint32_t>(game::ProbeData::angle_routines.at(0), game::function_address<tile_angle_from_table>);
    setf(game::ProbeData::angles.at(kFloor & 0x3F), 10.0f);
    mem().write<uint32_t>(game::ObjectStepData::kSurfaceRoutines + 16, game::function_address<slope_store>);
    setf(game::ProbeData::flat_high.addr, 1.0f);
    setf(game::ProbeData::flat_low.addr, -1.0f);
    setf(game::ProbeData::kDrifts, 2.0f);  // row 0 (sloped), class 0
    for (uint32_t by_medium = 0; by_medium < 4; by_medium++) {
        setf(game::ProbeData::kSpeeds + 4 * (by_medium * game::ProbeData::kClasses), 1.0f);
        setf(game::ProbeData::kMovements + 4 * (by_medium * game::ProbeData::kClasses), 1.0f);
    }
    for (uint32_t kind = 0; kind < 8; kind++) mem().write<uint32_t>(game::ObjectStepData::slope_probe.at(kind), 4);
    floor_row(10, 0, 15);
    place(40.0f, 154.0f);
    step();
    ASSERT_TRUE(contact_probe() & 0x200);
    EXPECT_EQ(get(kObj, GameObject::ground_angle), -10.0f);
    EXPECT_NEAR(get(kObj, GameObject::displacement[0]), 2.0 * std::sin(-10.0 * M_PI / 180.0), 1e-6);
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
    put(kObj, GameObject::pose, 1);                       // facing +x
    place(58.0f, 152.0f);                                 // front probes at x 66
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
    step(behaviour_step_shared);
    EXPECT_EQ(contact_probe() & 0xFFFF0000u, 0u);
    EXPECT_EQ(mask() & 0xFF00000Fu, 0u);
    put(kObj, GameObject::mode, 1);
    place(58.0f, 154.0f);
    step(behaviour_step_shared);
    EXPECT_NE(contact_probe() & 0x000F0000u, 0u);
}

TEST_F(ObjectStepTest, HeldStateStepBouncesOffTheFloor) {
    floor_row(10, 0, 15);
    put(kObj, GameObject::sub_state, 3);
    place(40.0f, 154.0f);
    put(kObj, GameObject::velocity[1], 2.0f);
    step(behaviour_step_held);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(mem().read<uint8_t>(game::Rumble::strength.addr), 80);
}

}  // namespace
}  // namespace behaviour_test
