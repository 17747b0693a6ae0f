// game/include/game/records/matrix.h
// The console's fixed-point matrix and the game's float matrix, and the
// constant matrices of the game's data.
#pragma once

#include "game/record.h"

namespace game {

// Mtx: s15.16 elements, the integer halves of the 16 elements, then their
// fraction halves, row-major.
struct Mtx {
    static constexpr uint32_t kSize = 64;
    static constexpr ArrayField<int16_t, 16> integer{0x00};
    static constexpr ArrayField<uint16_t, 16> fraction{0x20};
    static constexpr uint32_t kFractionHalf = 32;
    static constexpr float kOne = 65536.0f;
};

// 16 f32, row-major, row vectors multiplied on the left; row 3 translates.
struct MtxF {
    static constexpr uint32_t kSize = 64;
    static constexpr ArrayField<float, 16> m{0x00};
    static constexpr uint32_t at(uint32_t row, uint32_t column) { return 16 * row + 4 * column; }
};

// Three f32: a point or a direction.
struct Vec3f {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> x{0x0}, y{0x4}, z{0x8};
};

struct GameMatrices {
    static constexpr uint32_t kConstantA = 0x800AA310;  // also the frame's identity modelview
    static constexpr uint32_t kConstantB = 0x800AA350;
    static constexpr Global<float> axis_angle_to_radians{0x800B2F70};
    static constexpr uint32_t kDegreesToRadians = 0x800B32C0;  // double
    // A quarter wave of 1024 s16 (0x7FFF = 1.0), read by sins and coss.
    static constexpr GlobalArray<int16_t, 1024> sine_table{0x800AA3B0};
};

}  // namespace game
