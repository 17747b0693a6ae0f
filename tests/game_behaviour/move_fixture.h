// The move code's surroundings: a move table whose routines are fakes that
// log the move index and the arguments they were run with, the move
// choosers and the group runner as fakes with set answers,
// and the stick in the global block.
#pragma once

#include <vector>

#include "behaviour_fixture.h"
#include "game/records/game_globals.h"
#include "game/records/look_ahead.h"
#include "game/records/math_constants.h"
#include "game/records/move_data.h"

namespace behaviour_test {

using game::GameGlobals;
using game::MoveTables;
using game::MoveThresholds;
using game::StickInput;

// Builds the memory and fakes that a move dispatcher needs, so that a test only sets the inputs
// and reads the outcome. The constructor fills the move table with 19 fake routines that append to
// `runs`, gives the choosers fixed answers and sets the speed thresholds. The setters then write
// the stick, facing, speed and work fields, and `group_moves()` turns the group runner's recorded
// calls into pairs. The stick and its side are set separately, so a test has to keep them
// consistent itself.
constexpr uint32_t kMoveRoutines = 0x80480000;  // 0x20 apart, by move index
constexpr uint32_t kGroupTable = 0x80481000;    // the routines of every group
constexpr uint32_t kGroupRoutine = 0x80481800;
constexpr uint32_t kStick = GameGlobals::kAddress + 0xADC;
constexpr uint32_t kPrevStick = GameGlobals::kAddress + 0xAFC;

// The bit pattern of the float, not its converted value: 1.0f gives 0x3F800000.
inline uint32_t float_word(float f) { return zadove_float_to_bits(f); }

struct MoveRun {
    uint32_t index, arg, side;
    bool operator==(const MoveRun&) const = default;
};
// GoogleTest finds this operator through the namespace of the type and prints readable moves when
// a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const MoveRun& m) {
    return os << "{move " << m.index << ", arg " << m.arg << ", side " << m.side << "}";
}

class MoveFixture : public BehaviourFixture {
protected:
    MoveFixture() {
        for (uint32_t i = 0; i < 19; i++) {
            const uint32_t addr = kMoveRoutines + 0x20 * i;
            mem().write<uint32_t>(MoveTables::routines.at(i), addr);
            // The argument is offset by 100 so that it can't be mistaken for the index: move 13
            // must arrive with 113, which shows that the dispatcher read the argument table at the
            // same index as the routine.
            mem().write<uint8_t>(MoveTables::arguments.at(i), static_cast<uint8_t>(100 + i));
            // The index is captured by value, since the loop variable is gone when the move runs.
            // The second and third arguments arrive in r5 and r6.
            fake(addr, "move").does([this, i](uint8_t*, zadove_context* ctx) {
                runs.push_back({i, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6)});
            });
        }
        // The choosers answer with different numbers, so the index of a logged move names the
        // chooser it came from. A test that depends on another answer sets it through the pointer.
        band = &replace<move_band_by_stick>("band move").returns(3);
        stick_band = &replace<stick_x_band>("stick band").returns(2);
        ground_band = &replace<ground_speed_band>("ground band").returns(1);
        standing = &replace<move_code_standing>("standing move").returns(15);
        low_speed = &replace<hold_aim_pose>("low-speed move").returns(16);
        // The base code unchanged by the modifiers.
        modified = &replace<move_code_modified>("modified move").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5;
        });
        group = &replace<move_group_run>("group move").returns(1);
        // Bands of the speed thresholds: +-2 around the rest.
        for (auto [high, low] : {std::pair{MoveThresholds::rest_high, MoveThresholds::rest_low},
                                 {MoveThresholds::ground_high, MoveThresholds::ground_low},
                                 {MoveThresholds::free_rest_high, MoveThresholds::free_rest_low},
                                 {MoveThresholds::guard_high, MoveThresholds::guard_low},
                                 {MoveThresholds::run_alt_high, MoveThresholds::run_alt_low},
                                 {MoveThresholds::run_rest_high, MoveThresholds::run_rest_low},
                                 {MoveThresholds::slope_fast_high, MoveThresholds::slope_fast_low},
                                 {MoveThresholds::slope_rest_high, MoveThresholds::slope_rest_low},
                                 {MoveThresholds::slope_ground_high, MoveThresholds::slope_ground_low}}) {
            // One pair of limits for all dispatchers lets the tests use the same speeds
            // throughout: 2.0 is on the edge and 2.5 or 3.0 is beyond it.
            put(high, 2.0f);
            put(low, -2.0f);
        }
        put(MoveThresholds::slope_total_low, -2.0f);
        // The two steps differ so that a test can tell from the velocity step which of them was
        // written.
        put(MoveThresholds::coast_step, 0.75f);
        put(MoveThresholds::free_step, 0.5f);
        put(kObj, GameObject::velocity_factor[0], 1.0f);
        put(kBehaviourWork, ObjWork::facing_factor, 1.0f);
        // The constants of the game's atan2.
        const float half_pi = static_cast<float>(M_PI / 2), pi = static_cast<float>(M_PI);
        put(game::MathConstants::half_pi_fold, half_pi);
        put(game::MathConstants::minus_half_pi_fold, -half_pi);
        put(game::MathConstants::half_pi_atan2, half_pi);
        put(game::MathConstants::minus_half_pi_atan2, -half_pi);
        put(game::MathConstants::pi_atan2_neg_y, pi);
        put(game::MathConstants::pi_atan2_pos_y, pi);
    }
    // Writes the current frame only; the previous stick keeps what it had.
    void stick(int16_t x, int16_t y = 0) {
        put(kStick, StickInput::x, x);
        put(kStick, StickInput::y, y);
    }
    void side(uint8_t s) { put(kStick, StickInput::side, s); }
    uint8_t side() { return get(kStick, StickInput::side); }
    void facing(int32_t s) { put(kObj, GameObject::pose, s); }
    // The carried part is overwritten too, with 0 unless given, so nothing is left over from an
    // earlier case.
    void speed(float v, float carried = 0.0f) {
        put(kObj, GameObject::velocity[0], v);
        put(kObj, GameObject::displacement[0], carried);
    }
    // The type of the field picks the overload, so the write has the width of the field and the
    // value is converted to it.
    void work(game::Field<uint32_t> field, uint32_t v) { put(kBehaviourWork, field, v); }
    void work(game::Field<int32_t> field, int32_t v) { put(kBehaviourWork, field, v); }
    void work(game::Field<uint8_t> field, uint8_t v) { put(kBehaviourWork, field, v); }
    // The group moves asked for, as (move, group).
    std::vector<std::pair<uint32_t, uint32_t>> group_moves() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& c : group->calls()) out.emplace_back(c.arg(1), c.arg(2));
        return out;
    }
    // Filled by the fake routines in the order they run, and emptied only by the tests.
    std::vector<MoveRun> runs;
    FakeFunction *band, *stick_band, *ground_band, *standing, *low_speed, *modified, *group;
};

}  // namespace behaviour_test
