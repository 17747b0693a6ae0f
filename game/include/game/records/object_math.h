// game/include/game/records/object_math.h
// The state of the game's random generators and the game data its maths
// helpers read: the arctangent table and the float constants of the angle,
// rounding, curve, matrix and screen routines of the object core.
#pragma once

#include "game/record.h"

namespace game {

struct RandomState {
    static constexpr Global<uint32_t> first{0x800A65C8};   // integer generator
    static constexpr Global<uint32_t> second{0x800A65CC};  // [0, 1) generator
};

struct ObjectMathData {
    // Entry i is the angle (65536 per turn) whose tangent is i / 1024.
    static constexpr GlobalArray<uint16_t, 1025> atan_table{0x800A65D0};
    static constexpr Global<float> sin_factor{0x800B0F04}, sin_scale{0x800B0F08};  // degrees to angle, result scale
    static constexpr Global<float> cos_factor{0x800B0F0C}, cos_scale{0x800B0F10};
    static constexpr Global<float> round_bias_positive{0x800B0ECC}, round_bias_negative{0x800B0ED0};
    static constexpr Global<float> step_threshold{0x800B0F14};  // below it a difference counts as negative
    // Angle factors of the Mtx builders (x, y, z each).
    static constexpr GlobalArray<float, 3> euler_factors{0x800B0ED4};
    static constexpr GlobalArray<float, 3> pose_factors{0x800B0EE0};
    static constexpr GlobalArray<float, 3> pose_offset_factors{0x800B0EEC};
    // Constants of the cubic-spline weights.
    static constexpr Global<float> spline_outer_first{0x800B0EF8}, spline_inner{0x800B0EFC},
        spline_outer_last{0x800B0F00};
};

// Game data of the object projection and routine calls.
struct ObjectScreenData {
    static constexpr Global<float> no_depth{0x800B08A0};  // a depth no object has: forces a reprojection
    // The velocity classification is 0 while every component lies between
    // these two.
    static constexpr Global<float> classify_high{0x800B08A4}, classify_low{0x800B08A8};
    static constexpr GlobalArray<uint8_t, 2> mirror_bytes{0x800A05C0};  // by mirror bit
};

}  // namespace game
