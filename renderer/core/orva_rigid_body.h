// One transform followed from game frame to game frame: which of its parts
// (translation, rotation, the perspective column) may be blended for the
// frames drawn in between, and the matrix at any point between the two.
#pragma once

#include <cstdint>

#include <hlslpp/hlslpp.h>

#include "orva_math.h"

namespace Orva {

struct RigidBody {
    // How an update treats one part of the transform.
    static constexpr uint8_t kModeOff = 0, kModeAlways = 1, kModeAutomatic = 2;

    // Decompositions of the previous and the current matrix; `decompositionIndex`
    // names the current one.
    DecomposedTransform decompositions[2];
    hlslpp::float4 linearVelocity;
    float angularVelocity = 0.0f;
    uint8_t decompositionIndex = 0;
    bool linear = false;
    bool angular = false;
    bool angularOrderA = false;
    bool angularOrderB = false;
    bool perspective = false;
    bool decompositionValid = true;

    void updateLinear(const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, uint8_t mode);
    void updateAngular(const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, uint8_t mode, uint8_t orderA,
                       uint8_t orderB);
    void updatePerspective(const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, uint8_t mode);
    void updateDecomposition(const hlslpp::float4x4& cur, bool valid);
    // The matrix at `t` from the previous (0) to the current (1) frame.
    hlslpp::float4x4 lerp(float t, const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, bool flag) const;
};

}  // namespace Orva
