#include "orva_rigid_body.h"

#include <algorithm>
#include <cmath>

namespace Orva {

namespace {

constexpr float kSmallest = 1e-6f;

hlslpp::quaternion product(const hlslpp::quaternion& a, const hlslpp::quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

void RigidBody::updateLinear(const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, uint8_t mode) {
    if (mode != kModeAutomatic) {
        linear = mode == kModeAlways;
        linearVelocity = hlslpp::float4(0.0f);
        return;
    }
    // A body keeps moving as it moved: a step far longer than the last one,
    // or off its direction, is a jump that must not be smeared over the
    // frames in between.
    const hlslpp::float3 d = cur[3].xyz() - prev[3].xyz();
    const hlslpp::float3 v = linearVelocity.xyz();
    const float dLength = hlslpp::length(d), vLength = hlslpp::length(v);
    const float c = hlslpp::dot(v / std::max(vLength, kSmallest), d / std::max(dLength, kSmallest));
    const float r = dLength / std::max(c, kSmallest);
    linear = r < 5.0f || r / std::max(vLength, kSmallest) < 10.0f;
    linearVelocity = hlslpp::float4(d, 0.0f);
}

void RigidBody::updateAngular(const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, uint8_t mode, uint8_t orderA,
                              uint8_t orderB) {
    angularOrderA = orderA == kModeAlways;
    angularOrderB = orderB == kModeAlways;
    if (mode != kModeAutomatic) {
        angularVelocity = 0.0f;
        angular = mode == kModeAlways;
        return;
    }
    const hlslpp::float3x3 prevRotation = rotationFrom3x3(extract3x3(prev));
    const hlslpp::float3x3 curRotation = rotationFrom3x3(extract3x3(cur));
    // The rows are unit length, so the inverse is the transpose.
    const hlslpp::float3x3 delta = hlslpp::mul(hlslpp::transpose(prevRotation), curRotation);
    // Rounding can carry the cosine just past 1 for an unchanged rotation.
    angularVelocity = std::acos(std::clamp((traceFrom3x3(delta) - 1.0f) * 0.5f, -1.0f, 1.0f));
    angular = true;
    if (orderA == kModeAutomatic) angularOrderA = true;
    if (orderB == kModeAutomatic) angularOrderB = true;
}

void RigidBody::updatePerspective(const hlslpp::float4x4&, const hlslpp::float4x4&, uint8_t mode) {
    perspective = mode == kModeAlways;
}

void RigidBody::updateDecomposition(const hlslpp::float4x4& cur, bool valid) {
    decompositionIndex ^= 1;
    decompositions[decompositionIndex] = valid ? DecomposedTransform(cur) : DecomposedTransform();
    decompositionValid = valid;
}

hlslpp::float4x4 RigidBody::lerp(float t, const hlslpp::float4x4& prev, const hlslpp::float4x4& cur, bool flag) const {
    const DecomposedTransform& current = decompositions[decompositionIndex];
    DecomposedTransform previous = decompositions[decompositionIndex ^ 1];
    if (!decompositionValid || !previous.valid || !current.valid)
        return lerpMatrixComponents(prev, cur, linear, angular, perspective, t);

    if (previous.negativeDeterminant != current.negativeDeterminant) {
        // A mirrored matrix decomposes with all three scales negated; the
        // same matrix is also a half turn with two of them negated. Of those
        // readings the one nearest the current rotation blends without a
        // spin.
        const float s = std::sin(float(M_PI) * 0.5f), c = std::cos(float(M_PI) * 0.5f);
        const hlslpp::quaternion halfTurns[3] = {{s, 0.0f, 0.0f, c}, {0.0f, s, 0.0f, c}, {0.0f, 0.0f, s, c}};
        hlslpp::quaternion best = previous.rotation;
        float bestDot = std::fabs(hlslpp::dot(previous.rotation, current.rotation));
        int32_t bestAxis = -1;
        for (int32_t axis = 0; axis < 3; axis++) {
            const hlslpp::quaternion candidate = product(previous.rotation, halfTurns[axis]);
            const float d = std::fabs(hlslpp::dot(candidate, current.rotation));
            if (d > bestDot) {
                bestDot = d;
                best = candidate;
                bestAxis = axis;
            }
        }
        if (bestAxis >= 0) {
            previous.rotation = best;
            for (int32_t axis = 0; axis < 3; axis++)
                if (axis != bestAxis) previous.scale[size_t(axis)] = -previous.scale[size_t(axis)];
        }
    }
    const DecomposedTransform blended =
        lerpTransforms(previous, current, t, linear, angular, angularOrderA, angularOrderB, perspective, flag);
    return zadoveoseMatrix(blended.rotation, blended.scale, blended.skew, blended.translation, blended.perspective);
}

}  // namespace Orva
