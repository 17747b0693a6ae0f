// The move choosers and runners, the deflection, the shape-row bit tests,
// the companion spawners and the stage-end tally.
#include <cmath>

#include "follow_ring_fixture.h"
#include "game/records/carried_kinds.h"
#include "game/records/handled_objects.h"
#include "game/records/math_constants.h"
#include "game/records/move_data.h"

namespace follow_ring_test {
namespace {

using game::CompanionData;
using game::MoveTables;
using game::MoveThresholds;
using game::StickInput;

// Calls the choosers, runners and helpers themselves, where the dispatcher tests put fakes in
// their place. Inputs are written as records in memory, and the outcome is read from the return
// value, from a fake's last call or from the memory written. Angle functions are replaced where a
// result depends on them, which keeps the expected numbers exact or easy to derive. The cases sit
// on both sides of each limit, so a shifted comparison fails.
class MoveTest : public FollowRingTest {
protected:
    // Both frames are written on each call, so leaving out the second argument resets the previous
    // stick to 0. The side is not touched.
    void stick(int16_t x, int16_t previous = 0) {
        put(GameGlobals::stick.at(G), StickInput::x, x);
        put(GameGlobals::stick_previous.at(G), StickInput::x, previous);
    }
};

TEST_F(MoveTest, StickAndSpeedBands) {
    // The magnitude decides and the sign doesn't: up to 9 is band 1, 10 to 52 is band 2, and 53
    // and above is band 3.
    const std::pair<int16_t, int32_t> sticks[] = {{0, 1}, {9, 1}, {-9, 1}, {10, 2}, {-52, 2}, {53, 3}, {-53, 3}};
    for (const auto& [x, band] : sticks) {
        stick(x);
        EXPECT_EQ(call_s32(stick_x_band), band) << x;
    }
    // A cosine of 1 takes the slope out of the sum, so the speed is just the velocity plus the
    // carried displacement: 1.0 + 0.6 = 1.6 falls in band 3, while 1.5 is still in band 2.
    replace<angle_cosine>().returns_f(1.0f);
    put(MoveThresholds::slow_speed, 0.5f);
    record<GameObject>(obj(0)).set(GameObject::velocity_factor, {1.0f, 1.0f, 1.0f});
    const struct {
        float vx, carry;
        uint8_t sub;
        int32_t band;
    } speeds[] = {{1.5f, 0.0f, 0, 2}, {1.0f, 0.6f, 0, 3}, {-2.0f, 0.0f, 0, 3}, {0.5f, 0.0f, 0, 2},
                  {0.5f, 0.0f, 3, 1}, {0.2f, 0.0f, 8, 1}, {0.2f, 0.0f, 7, 2}};
    for (const auto& c : speeds) {
        put(obj(0), GameObject::velocity[0], c.vx);
        put(obj(0), GameObject::displacement[0], c.carry);
        // At or below the slow speed of 0.5 the sub-state matters: 3 and 8 give band 1, but 0 and
        // 7 stay in band 2.
        put(obj(0), GameObject::sub_state, c.sub);
        EXPECT_EQ(call_s32(ground_speed_band, obj(0)), c.band) << c.vx << " " << int(c.sub);
        // The function has a second result: it leaves the absolute speed in f0, next to the band
        // in the integer result.
        EXPECT_FLOAT_EQ(caller.ctx()->f0.fl, std::fabs(c.vx + c.carry));
    }
}

TEST_F(MoveTest, MoveRunnersPassTheTableArgumentAndTheInputSide) {
    FakeFunction& move = fake(0x80703000, "move");
    mem().write<uint32_t>(MoveTables::routines.at(5), move.addr());
    mem().write<uint8_t>(MoveTables::arguments.at(5), 42);
    put(GameGlobals::stick.at(G), StickInput::side, 1);
    EXPECT_EQ(call_s32(move_run_stick_side, obj(0), 5u), 0);
    EXPECT_EQ(move.last_call().arg(0), obj(0));
    EXPECT_EQ(move.last_call().arg(1), 42u);
    EXPECT_EQ(move.last_call().arg(2), 1u);
    // Easing off the stick while slow runs nothing.
    stick(-20, 30);
    put(obj(0), GameObject::velocity[0], 1.5f);
    EXPECT_EQ(call_s32(move_run_unless_easing, obj(0), 5u), 1);
    EXPECT_EQ(move.call_count(), 1u);
    put(obj(0), GameObject::velocity[0], 1.6f);
    EXPECT_EQ(call_s32(move_run_unless_easing, obj(0), 5u), 0);
    EXPECT_EQ(move.call_count(), 2u);
}

TEST_F(MoveTest, ShapeRowBitsCountFromTheLeftAndWrapAtSixteen) {
    constexpr uint32_t kRows = 0x80303000;
    mem().write<uint32_t>(game::ProbeData::kShapes + 4 * 0x47, kRows);
    for (uint32_t r = 0; r < 16; r++) mem().write<uint16_t>(kRows + 2 * r, 0);
    // 0xC000 sets the two highest bits, so in row 3 columns 0 and 1 are solid and column 2 is the
    // first empty one.
    mem().write<uint16_t>(kRows + 2 * 3, 0xC000);
    // The id 0x1247 is cut to 0x47 and the row 0x13 to 3, which leads to the row filled above. The
    // bit test promises only a nonzero value, while the point test below answers exactly 1.
    EXPECT_NE(call_u32(shape_bitmap_row_bit, 0x1247u, 0u, 0x13u), 0u) << "n = 0 is the highest bit; id and row masked";
    EXPECT_NE(call_u32(shape_bitmap_row_bit, 0x47u, 1u, 3u), 0u);
    EXPECT_EQ(call_u32(shape_bitmap_row_bit, 0x47u, 2u, 3u), 0u);
    EXPECT_EQ(call_u32(tile_shape_point_solid, 0x0147u, 17u, 19u), 1u) << "x = 17 reads column 1";
    EXPECT_EQ(call_u32(tile_shape_point_solid, 0x0147u, 2u, 3u), 0u);
}

TEST_F(MoveTest, DeflectionReflectsOnlyASpeedTowardTheOther) {
    // Degree forms for the angle routines the game uses.
    replace<angle_cosine>().does(
        [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0)); });
    replace<angle_sine>().does(
        [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0)); });
    // fatan2 of a vertical vector answers its ROM constants: give them in
    // degrees, as the deflection uses the answers unconverted.
    put(game::MathConstants::half_pi_atan2, 90.0f);
    put(game::MathConstants::minus_half_pi_atan2, -90.0f);
    // The object moves up at 4.0 from y = 10 toward the other at y = 20, so it is approaching.
    record<GameObject>(obj(0)).set(GameObject::velocity, {0.0f, 4.0f, 0.0f});
    record<GameObject>(obj(0)).set(GameObject::world_pos, {5.0f, 10.0f, 0.0f});
    record<GameObject>(obj(1)).set(GameObject::world_pos, {5.0f, 20.0f, 0.0f});
    // av = 90, ap = -90: n = 90, d = 0, a = 180 - (180 + 90): it bounces back.
    caller.call(speed_deflect_off, obj(0), obj(1));
    // The new angle of -90 degrees keeps the speed of 4.0 and turns it straight down. The
    // tolerance is needed because the cosine of a rounded right angle is not exactly 0.
    EXPECT_NEAR(get(obj(0), GameObject::velocity[0]), 0.0f, 1e-5);
    EXPECT_NEAR(get(obj(0), GameObject::velocity[1]), -4.0f, 1e-5);
}

TEST_F(MoveTest, TallyCopiesTheResultsAndCountsTheLowEightBits) {
    FakeFunction& request = replace<game_state_change_request>("state request");
    replace<stage_desc_keep_all_set>();
    // Different values from 100 to 104 make a swapped copy visible.
    for (uint32_t i = 0; i < 5; i++) put(G, GameGlobals::tallies[i], static_cast<int32_t>(100 + i));
    const struct {
        uint32_t mask;
        uint8_t mode;
        int32_t count;
        uint32_t value;
    } cases[] = {{0xFF, 5, 8, 20}, {0xF01, 4, 1, 3}, {0x0, 2, 0, 20}};
    // For 0xF01 only the low byte 0x01 is counted, giving 1 although five bits are set. Slot 4
    // requests the value 3; slots 5 and 2 request 20.
    for (const auto& c : cases) {
        put(G, GameGlobals::stage_flags, c.mask);
        put(G, GameGlobals::stage_slot, c.mode);
        caller.call(stage_end_tally);
        EXPECT_EQ(get(CompanionData::results[5]), c.count) << c.mask;
        EXPECT_EQ(request.last_call().arg(2), c.value) << int(c.mode);
    }
    EXPECT_EQ(get(CompanionData::results[0]), 100);
    EXPECT_EQ(get(CompanionData::results[2]), 103) << "+0xABC before +0xAB8";
    EXPECT_EQ(get(CompanionData::results[3]), 102);
    EXPECT_EQ(get(CompanionData::results[4]), 104);
}

TEST_F(MoveTest, SpawnersNameTheirPoolKindAndVariant) {
    // The fake answers 0, and the spawner has to pass that on as its own result.
    FakeFunction& create = replace<carried_companion_spawn>("companion create").returns(0);
    mem().write<uint32_t>(game::CarriedKinds::kFlagBPoolWord, 0x80123000u);
    EXPECT_EQ(call_u32(companion_b_spawn, 1.0f, 2.0f, zadove_float_to_bits(3.0f)), 0u);
    const auto& c = create.last_call();
    EXPECT_EQ(c.f12, 1.0f);
    EXPECT_EQ(c.f14, 2.0f);
    // After two floats in f12 and f14 the third travels in an integer register, so it is given and
    // compared as its bits.
    EXPECT_EQ(c.arg(2), zadove_float_to_bits(3.0f));
    EXPECT_EQ(c.arg(3), 0x80123000u);
    EXPECT_EQ(c.arg(4), 0x401Du);
    EXPECT_EQ(c.arg(5), 6u);
}

}  // namespace
}  // namespace follow_ring_test
