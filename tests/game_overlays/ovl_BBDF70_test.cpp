// The rotating box solid at its link address and elsewhere: its entry, the
// init with its half-extents and step entry, and the rotation.
#include <bit>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/rotating_box.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::RotatingBoxWork;
using Data = game::RotatingBoxOverlay;

// Runs the overlay's routines in emulated memory and checks what they leave in a hand-built
// object. The fixture loads the overlay at the parameter address and puts known pointers in its
// state and step tables, so a test can follow a value from table to object. The init test relies
// on both tables, the step test on the step table, and the rotation test on the sine data and a
// scratch vector.
constexpr uint32_t kRom = 0xBBDF70, kLink = 0x8045DD10;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSteps = 0x80300600, kPoses = 0x80300700;
constexpr uint32_t kStepStart = 0x807E0000, kRoutine = 0x807E0100, kVec = 0x80301000;

class RotatingBoxTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RotatingBoxTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // The init leaves mode 1, sub-state 0 and kRoutine as the state routine, so the word at +4
        // is the one mode 1 leads to.
        mem().write<uint32_t>(base + Data::kStateTable + 4, kRoutine);
        mem().write<uint32_t>(base + Data::kStepTables, kSteps);
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::start_routine.offset, kStepStart);
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::frame_ids.offset, kPoses);
        mem().write<uint16_t>(kPoses, 7);
        // Fullness and the motion routine start nonzero so that the init's clearing of both shows.
        // The scales 2 and 0.5 go with the expected half-extents 60 and 5, that is 30 and 10 per
        // unit of scale.
        make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::fullness, 255)
            .set(GameObject::local_scale, {2.0f, 0.5f, 1.0f}).set(GameObject::motion_routine, 0x80012345u);
        start = &fake(kStepStart, "step start");
        fake(kRoutine, "state routine");
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* start;
};

TEST_P(RotatingBoxTest, InitGivesTheBoxItsOneStateAndHalfExtents) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), game::address_of<func_8045EE2C>());
    caller.call_addr(game::address_of<func_8045EE2C>(), kObj);
    EXPECT_EQ(get(kObj, GameObject::fullness), 0);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state)), std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    const uint32_t w = get(kObj, GameObject::work);
    EXPECT_EQ(get(w, RotatingBoxWork::half_width), 60.0f);
    EXPECT_EQ(get(w, RotatingBoxWork::half_height), 5.0f);
    EXPECT_EQ(get(w, RotatingBoxWork::flags) & RotatingBoxWork::kInitCleared, 0);
}

TEST_P(RotatingBoxTest, StepEntryWithoutRoutineStillShowsItsPose) {
    // A null start routine must be skipped, yet the pose still has to come from the frame id list.
    mem().write<uint32_t>(kSteps + game::ObjStateEntry::start_routine.offset, 0u);
    put(GameObject::step_block.at(kObj), game::ObjStepBlock::step, 0);
    caller.call(func_8045EED0, kObj, 1, 0);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
    EXPECT_EQ(start->call_count(), 0u);
}

TEST_P(RotatingBoxTest, RotationTurnsTheVectorByTheAngleInPlace) {
    // Each row is angle, x, y, expected x, expected y. The rows follow x' = x cos a + y sin a and
    // y' = y cos a - x sin a, so 90 degrees takes (1, 0) to (0, -1).
    const std::tuple<float, float, float, float, float> cases[] = {
        {0.0f, 3.0f, 4.0f, 3.0f, 4.0f}, {90.0f, 1.0f, 0.0f, 0.0f, -1.0f}, {90.0f, 0.0f, 2.0f, 2.0f, 0.0f},
        {180.0f, 3.0f, 4.0f, -3.0f, -4.0f}};
    for (const auto& [a, x, y, ex, ey] : cases) {
        mem().write<float>(kVec, x);
        mem().write<float>(kVec + 4, y);
        // Source and destination are the same vector, so both inputs must be read before a result
        // is stored: with x already replaced by 0, the (1, 0) row would give y 0 instead of -1.
        caller.call(func_8045DD20, kVec, std::bit_cast<uint32_t>(a), kVec);
        EXPECT_NEAR(mem().read<float>(kVec), ex, 1e-5) << a;
        EXPECT_NEAR(mem().read<float>(kVec + 4), ey, 1e-5) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RotatingBoxTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
