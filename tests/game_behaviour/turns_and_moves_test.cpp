// Turning and sway helpers and the move-selection helpers of the player.
#include <cstdint>

#include "zadove_test/tile_map_fixture.h"
#include "game/records/frame_services.h"
#include "game/records/move_data.h"
#include "game/records/game_globals.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"

namespace turns_and_moves_test {
namespace {

using namespace game;
using tile_map_test::kObj;
using tile_map_test::kSet;

// The called routine takes its float argument as a raw word, so a step of 2.0 is handed over as
// its bit pattern, not converted to the integer 2.
inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }

// Links a work record and a gfx record to the object, since the helpers under test reach both
// through it, and sets a turn window of -0.25 to 0.25 degrees. The sine table and degree factors
// must be in place for the sway helper's scale computation. Memory written by one step of a test
// stays for the next, so the order of the checks inside a test matters.
class TurnsTest : public tile_map_test::TileMapFixture {
protected:
    static constexpr uint32_t kWork = 0x80340000, kGfx = 0x80348000, kMarker = 0x80349000;
    static constexpr uint32_t G = GameGlobals::kAddress;
    TurnsTest() {
        put(kObj, GameObject::work, kWork);
        put(kObj, GameObject::gfx, kGfx);
        put(kObj, GameObject::draw_type, 1);
        put(TurnData::turned_low, -0.25f);
        put(TurnData::turned_high, 0.25f);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
    }
    float angle() { return get(kObj, GameObject::local_rot[2]); }
    // Writes the starting angle anew on each call, so one case does not build on the angle the
    // last one left.
    void turn(float from, float step) {
        put(kObj, GameObject::local_rot[2], from);
        caller.call(turn_angle_approach, kObj, fbits(step));
    }
};

TEST_F(TurnsTest, TurnStepIsAtLeastTwoDegreesAndTurnsUpwardPastOneSeventy) {
    // Target 0 (no offset, no slope).
    const struct {
        // With target 0, {1.5, 2, 0} lands on the target instead of overshooting to -0.5, and
        // 170.5 goes up to 172.5, the long way round. The test on 170 is made after wrapping: 190
        // becomes -170, which is negative and so gains 2.
        float from, step, after;
    } cases[] = {
        {10.0f, 0.5f, 8.0f},                          // a step of 0.5 still turns by 2
        {10.0f, 4.0f, 6.0f},     {1.5f, 2.0f, 0.0f},  // closer than the step: onto the target
        {-10.0f, 2.0f, -8.0f},                        // negative differences turn upward
        {170.0f, 2.0f, 168.0f},                       // exactly 170 turns downward
        {170.5f, 2.0f, 172.5f},                       // past it upward
        {190.0f, 2.0f, -168.0f},                      // wrapped first to -170: upward
    };
    for (const auto& c : cases) {
        turn(c.from, c.step);
        EXPECT_EQ(angle(), c.after) << c.from;
    }
    // Inside the window nothing is written, not even the wrapped angle.
    put(kWork, ObjWork::turn_offset, 190.0f);
    // The offset of 190 makes the target equal to the starting angle. A routine that stored its
    // wrapped angle before testing the window would leave -170 here.
    turn(190.0f, 2.0f);
    EXPECT_EQ(angle(), 190.0f);
}

TEST_F(TurnsTest, SwayDoesNothingOffAndStopsOnItsWayDownWritingTheScalesOnce) {
    // The routine word is still zero, which means no sway is running, so the call must leave the
    // gfx record alone.
    caller.call(sway_step, kObj);
    EXPECT_EQ(get(kGfx, ObjGfx::adjust), 0u);
    put(kWork, ObjWork::oscillation_routine, 0x80049148u);
    // Traced through one step: the offset acts as a velocity and becomes -10 + -5 = -15, and the
    // value becomes 10 - 15 = -5. Zero was crossed on the way down, so the routine word is
    // cleared, the velocity is damped to -15 * 0.5 = -7.5 and the step changes sign to 5.
    put(kWork, ObjWork::oscillation_value, 10.0f);
    put(kWork, ObjWork::oscillation_offset, -10.0f);
    put(kWork, ObjWork::oscillation_step, -5.0f);
    put(TurnData::sway_stop_damping, 0.5f);
    put(TurnData::sway_gain_x[0], 0.25f);
    put(TurnData::sway_gain_y[0], 0.5f);
    caller.call(sway_step, kObj);
    // v = -15, a = -5: passed zero downward with a negative acceleration.
    EXPECT_EQ(get(kWork, ObjWork::oscillation_routine), 0u);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_value), -5.0f);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_offset), -7.5f);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_step), 5.0f);
    EXPECT_NE(get(kGfx, ObjGfx::adjust_factors[0]), 0.0f) << "the draw scales are written that frame";
    // Zeroed by hand so that a second write by the stopped sway would show.
    put(kGfx, ObjGfx::adjust_factors[0], 0.0f);
    caller.call(sway_step, kObj);
    EXPECT_EQ(get(kGfx, ObjGfx::adjust_factors[0]), 0.0f) << "and not after";
    // At the top it turns back.
    put(kWork, ObjWork::oscillation_routine, 0x80049148u);
    // The velocity becomes 0 + 5 and the value would reach 93. It is held at 90 and the step is
    // reversed, so the following steps slow the sway and bring it back down.
    put(kWork, ObjWork::oscillation_value, 88.0f);
    put(kWork, ObjWork::oscillation_offset, 0.0f);
    put(kWork, ObjWork::oscillation_step, 5.0f);
    caller.call(sway_step, kObj);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_value), 90.0f);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_step), -5.0f);
}

// The sign of x does not matter: a magnitude of 53 gives band 3 and 52 gives band 2. At 9 and
// below the answer depends on the object: sub-states 6 and 10 or probe shape 2 lower it to band 1,
// while sub-state 0 with shape 0 stays in band 2.
TEST_F(TurnsTest, StickBandsAndTheirEdges) {
    const struct {
        int16_t x;
        uint8_t sub, shape;
        uint32_t band;
    } cases[] = {{53, 0, 0, 3}, {-53, 0, 0, 3}, {52, 0, 0, 2},  {10, 0, 0, 2},
                 {9, 0, 0, 2},  {9, 6, 0, 1},   {-9, 10, 0, 1}, {0, 0, 2, 1}};
    for (const auto& c : cases) {
        put(GameGlobals::stick.at(G), StickInput::x, c.x);
        put(kObj, GameObject::sub_state, c.sub);
        put(kWork, ObjWork::probe_shape, c.shape);
        EXPECT_EQ(call_u32(move_band_by_stick, kObj), c.band) << c.x << " " << int(c.sub);
    }
}

TEST_F(TurnsTest, MoveCodeModifiersInTheirOrder) {
    record<GameObject>(kObj).set(GameObject::world_pos, {24.0f, 24.0f, 0.0f});
    put(kWork, ObjWork::probe_shape, 1);
    // The base code is 20 on every call, so a result reads as the amount added: 24 is the lowered
    // variant or the tile's, 28 the raised one. Settings made between calls stay in force; the
    // alternate flag, for one, remains set to the end.
    const auto code = [&](int16_t stick_y) {
        put(GameGlobals::stick.at(G), StickInput::y, stick_y);
        return call_u32(move_code_modified, kObj, 20u);
    };
    EXPECT_EQ(code(-39), 20u);
    EXPECT_EQ(code(39), 20u);
    EXPECT_EQ(code(40), 28u);
    EXPECT_EQ(code(-40), 24u);
    put(kWork, ObjWork::alternate_flag, 1);
    EXPECT_EQ(code(-40), 20u) << "holding: no lowered move";
    // A counting tile 8 below the feet (kind byte with bit 0, no slope).
    set_tile(1, 1, 0x0301);
    // A centred stick adds nothing, so the 4 can only come from the tile.
    EXPECT_EQ(code(0), 24u);
    put(kSet, ObjProbeSet::layer, 2);
    EXPECT_EQ(code(0), 20u) << "layer 2 takes only class 0x28";
    // The high byte 0x29 counts as class 0x28, so the lowest bit is not part of the class.
    set_tile(1, 1, 0x2901);
    EXPECT_EQ(code(0), 24u);
    put(kSet, ObjProbeSet::layer, 1);
    EXPECT_EQ(code(0), 20u) << "layer 1 takes every class but 0x28";
    set_tile(1, 1, 0x3901);
    put(kSet, ObjProbeSet::layer, 0);
    EXPECT_EQ(code(0), 20u) << "a slope";
    // Puts back a tile that adds 4 on layer 0. Without it the next check would not show that the
    // flag overrides the tile as well as the stick.
    set_tile(1, 1, 0x0301);
    // The turn-in-place flag overrides tile and stick, not the aim marker.
    put(kWork, ObjWork::turn_in_place, 1);
    EXPECT_EQ(code(40), 20u);
    put(kWork, ObjWork::aim_marker, kMarker);
    // The turn-in-place flag is still set, so the 8 added below comes from the marker alone: at
    // height 24, level with the object, it adds nothing, and at 23, one unit lower, it gives 28.
    put(kMarker, GameObject::world_pos[1], 24.0f);
    EXPECT_EQ(code(0), 20u) << "a marker at the same height";
    put(kMarker, GameObject::world_pos[1], 23.0f);
    EXPECT_EQ(code(0), 28u);
}

// Slot 5 of group 3 is filled and slot 4 is left zero. The fake returns 0, so the answer 1 for
// code 4 cannot have come from a routine. The second half uses the flat table, where entry 7
// supplies both the routine and its byte argument, and the object's pose follows as the next
// argument.
TEST_F(TurnsTest, MoveSetsWithoutARoutineForTheCodeAnswerOne) {
    constexpr uint32_t kTable = 0x80350000, kRoutine = 0x807F2000;
    mem().write<uint32_t>(MoveTables::kGroupTables + 4 * 3, kTable);
    mem().write<uint32_t>(kTable + 4 * 5, kRoutine);
    auto& routine = fake(kRoutine, "move").returns(0);
    EXPECT_EQ(call_u32(move_group_run, kObj, 4u, 3u), 1u);
    EXPECT_EQ(call_u32(move_group_run, kObj, 5u, 3u), 0u);
    EXPECT_EQ(routine.last_call().arg(2), 3u);
    mem().write<uint32_t>(MoveTables::routines.at(7), kRoutine);
    mem().write<uint8_t>(MoveTables::arguments.at(7), 42);
    put(kObj, GameObject::pose, 1);
    EXPECT_EQ(call_u32(move_table_run_facing, kObj, 7u), 0u);
    EXPECT_EQ(routine.last_call().arg(1), 42u);
    EXPECT_EQ(routine.last_call().arg(2), 1u);
}

TEST_F(TurnsTest, OnACountingTileTheStickIsHeldForAimingAndElsewhereTheFlagsReset) {
    record<GameObject>(kObj).set(GameObject::world_pos, {24.0f, 24.0f, 0.0f});
    set_tile(1, 1, 0x0301);
    const uint32_t stick = GameGlobals::stick.at(G);
    // The limits fit the band and move code edges: shape 1 holds x to 52, just under band 3, shape
    // 2 holds it to 9, where that shape gives band 1, and y is pushed down to at least -40, where
    // the lowered move begins. A y of -70 is already past that and stays.
    const struct {
        uint8_t shape;
        int16_t x, y, x_after, y_after;
    } cases[] = {{1, 60, 0, 52, -40}, {2, -60, -70, -9, -70}, {1, 30, -39, 30, -40}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::probe_shape, c.shape);
        put(stick, StickInput::x, c.x);
        put(stick, StickInput::y, c.y);
        put(kWork, ObjWork::tile_flags, 1);
        caller.call(aim_stick_on_tile, kObj, kWork);
        EXPECT_EQ(get(stick, StickInput::x), c.x_after) << c.x;
        EXPECT_EQ(get(stick, StickInput::y), c.y_after);
        EXPECT_EQ(get(kWork, ObjWork::tile_flags), 3u);
        EXPECT_EQ(get(kWork, ObjWork::follow_up_block), 1);
    }
    // The magnitude is recomputed from the held stick: the last case leaves (30, -40), whose
    // length is 50. The unheld (30, -39) would give about 49.2.
    EXPECT_EQ(get(stick, StickInput::magnitude), 50.0f);
    // Not on the ground flag's tiles: the aiming flag goes, bit 0 stays.
    put(kWork, ObjWork::probe_shape, 0);
    put(kWork, ObjWork::tile_flags, 3);
    caller.call(aim_stick_on_tile, kObj, kWork);
    EXPECT_EQ(get(kWork, ObjWork::tile_flags), 1u);
    EXPECT_EQ(get(kWork, ObjWork::follow_up_block), 0);
    put(kWork, ObjWork::probe_shape, 1);
    // The call before left the follow-up block at 0, so the 1 expected below is written by this
    // call, because of mode 1 with sub-state 0x14.
    set_tile(1, 1, 0x0300);
    put(kObj, GameObject::mode, 1);
    put(kObj, GameObject::sub_state, 0x14);
    caller.call(aim_stick_on_tile, kObj, kWork);
    EXPECT_EQ(get(kWork, ObjWork::follow_up_block), 1) << "kept in sub-state 20 on a tile without bit 0";
    EXPECT_EQ(get(stick, StickInput::x), 30);
}

}  // namespace
}  // namespace turns_and_moves_test
