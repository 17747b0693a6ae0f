/*
 * Implements the rectangle and fixed-point matrix types and the float matrix helpers built around
 * them. Matrices act on row vectors: translation sits in row 3 and column 3 produces w, which the
 * projection, decomposition and interpolation code all rely on. A transform can be split by
 * decomposeMatrix, blended part by part in lerpTransforms and put back together by
 * zadoveoseMatrix, whose factor order mirrors the split. The functions keep no state between
 * calls; results go to the return value or to reference arguments.
 */
#include "orva_math.h"

#include <algorithm>
#include <cmath>

namespace Orva {

// Merging into a freshly reset rectangle yields the other one unchanged, because the reset bounds
// lose every min and max. Merging a reset rectangle in changes nothing for the same reason.
void FixedRect::merge(const FixedRect& other) {
    ulx = std::min(ulx, other.ulx);
    uly = std::min(uly, other.uly);
    lrx = std::max(lrx, other.lrx);
    lry = std::max(lry, other.lry);
}

// Rectangles that do not meet come out with crossed bounds, which isNull reports: spans 0..8 and
// 12..20 give a left of 12 and a right of 8.
FixedRect FixedRect::intersection(const FixedRect& other) const {
    if (isNull() || other.isNull()) return FixedRect();
    return FixedRect(std::max(ulx, other.ulx), std::max(uly, other.uly), std::min(lrx, other.lrx),
                     std::min(lry, other.lry));
}

// Both edges are inclusive, so a point exactly on lrx or lry counts as contained.
bool FixedRect::contains(int32_t x, int32_t y) const {
    return !isNull() && ulx <= x && x <= lrx && uly <= y && y <= lry;
}

// Tests that the other rectangle lies inside this one, not the reverse. Shared edges pass, and so
// does a reset rectangle, whose bounds satisfy every comparison.
bool FixedRect::fullyInside(const FixedRect& other) const {
    return other.ulx >= ulx && other.uly >= uly && other.lrx <= lrx && other.lry <= lry;
}

// Upper-left rounded down, lower-right rounded up, so the scaled rectangle
// covers every pixel the unscaled one touches.
FixedRect FixedRect::scaled(float sx, float sy) const {
    // Edges are rounded to whole pixels before scaling, then again after it. At scale 2, a left
    // and a right of 5 units become pixels 1 and 2, then 2 and 4, and return as 8 and 16 units.
    const float right = std::ceil(float((lrx + 3) >> 2) * sx);
    const float bottom = std::ceil(float((lry + 3) >> 2) * sy);
    const float left = std::floor(float(ulx >> 2) * sx);
    const float top = std::floor(float(uly >> 2) * sy);
    return FixedRect(int32_t(left) * 4, int32_t(top) * 4, int32_t(right) * 4, int32_t(bottom) * 4);
}

// Each 16-bit element shares its 32-bit word with the next column; the host
// keeps the word in its own order, so the column index flips its low bit.
float FixedMatrix::toFloat(uint32_t row, uint32_t column) const {
    // Columns 0, 1, 2, 3 are read from elements 1, 0, 3, 2, in both halves alike. Row and column
    // must be below 4; nothing checks them.
    return fixedToFloat(integer[row][column ^ 1], fraction[row][column ^ 1]);
}

hlslpp::float4x4 FixedMatrix::toMatrix4x4() const {
    hlslpp::float4x4 m;
    for (uint32_t r = 0; r < 4; r++)
        for (uint32_t c = 0; c < 4; c++) m[r][c] = toFloat(r, c);
    return m;
}

// The integer half carries the sign and the fraction always adds upward: -1 with 0x8000 is
// 0xFFFF8000, or -0.5. Going through uint16_t stops sign extension from spilling beyond the upper
// half.
float FixedMatrix::fixedToFloat(int16_t integer, uint16_t fraction) {
    return float(int32_t((uint32_t(uint16_t(integer)) << 16) | fraction)) * (1.0f / 65536.0f);
}

// Replaces the upper 16 bits of the element's 16.16 form and keeps the lower 16: writing 2 into
// 1.5 gives 2.5. The element must fit the 16.16 range, or the conversion to int32_t is undefined.
void FixedMatrix::modifyMatrix4x4Integer(hlslpp::float4x4& m, uint32_t row, uint32_t column, int16_t integer) {
    const int32_t v = int32_t(m[row][column] * 65536.0f);
    m[row][column] = fixedToFloat(integer, uint16_t(v & 0xFFFF));
}

// The counterpart for the lower half: writing 0x4000 into 1.5 gives 1.25. A negative element keeps
// its floored integer part, so -0.5 becomes -0.75.
void FixedMatrix::modifyMatrix4x4Fraction(hlslpp::float4x4& m, uint32_t row, uint32_t column, uint16_t fraction) {
    const int32_t v = int32_t(m[row][column] * 65536.0f);
    m[row][column] = float(int32_t((uint32_t(v) & 0xFFFF0000u) | fraction)) * (1.0f / 65536.0f);
}

namespace {

// The gap between 1.0 and the next larger float, used as an absolute tolerance.
constexpr float kEpsilon = 1.1920929e-7f;

// Keeps a NaN as computed: only real values are raised to the floor.
float atLeast(float value, float floor) { return std::isnan(value) ? value : std::max(value, floor); }

}  // namespace

// A failed split leaves valid false, and the parts then hold nothing derived from the matrix.
DecomposedTransform::DecomposedTransform(const hlslpp::float4x4& m) {
    valid = decomposeMatrix(m, rotation, scale, skew, translation, perspective, negativeDeterminant);
}

float sqr(float x) { return x * x; }

bool matrixIsNaN(const hlslpp::float4x4& m) {
    for (uint32_t r = 0; r < 4; r++)
        for (uint32_t c = 0; c < 4; c++)
            if (std::isnan(m[r][c])) return true;
    return false;
}

hlslpp::float4x4 matrixScale(float s) { return matrixScale(hlslpp::float3(s)); }

hlslpp::float4x4 matrixScale(const hlslpp::float3& v) {
    hlslpp::float4x4 m;
    m[0][0] = v.x;
    m[1][1] = v.y;
    m[2][2] = v.z;
    m[3][3] = 1.0f;
    return m;
}

hlslpp::float4x4 matrixTranslation(const hlslpp::float3& v) {
    hlslpp::float4x4 m = hlslpp::float4x4::identity();
    m[3] = hlslpp::float4(v, 1.0f);
    return m;
}

// The axis names follow the callers that use them (the developer camera's
// pitch is matrixRotationZ), not the axis each one fixes.
hlslpp::float3x3 matrixRotationX(float a) {
    // Turns the first two axes and leaves the third fixed; a quarter turn takes the row vector (1,
    // 0, 0) to (0, -1, 0).
    const float s = std::sin(a), c = std::cos(a);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// Here the second axis stays fixed.
hlslpp::float3x3 matrixRotationY(float a) {
    const float s = std::sin(a), c = std::cos(a);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

// Here the first axis stays fixed.
hlslpp::float3x3 matrixRotationZ(float a) {
    const float s = std::sin(a), c = std::cos(a);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

hlslpp::float3x3 extract3x3(const hlslpp::float4x4& m) { return {m[0].xyz(), m[1].xyz(), m[2].xyz()}; }

// Each row is normalised by itself, which removes scale but not skew. A row of zero length divides
// by zero.
hlslpp::float3x3 rotationFrom3x3(const hlslpp::float3x3& m) {
    return {m[0] / hlslpp::length(m[0]), m[1] / hlslpp::length(m[1]), m[2] / hlslpp::length(m[2])};
}

float traceFrom3x3(const hlslpp::float3x3& m) { return m[0][0] + m[1][1] + m[2][2]; }

// Sum of the absolute differences of all sixteen elements, so a NaN in either matrix makes the
// result NaN.
float matrixDifference(const hlslpp::float4x4& a, const hlslpp::float4x4& b) {
    float sum = 0.0f;
    for (uint32_t r = 0; r < 4; r++)
        for (uint32_t c = 0; c < 4; c++) sum += std::fabs(a[r][c] - b[r][c]);
    return sum;
}

// The comparison is exact: a w column even slightly off counts as not affine.
bool isMatrixAffine(const hlslpp::float4x4& m) {
    return m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
}

bool isMatrixIdentity(const hlslpp::float4x4& m) { return m == hlslpp::float4x4::identity(); }

// The w output is neither zero (a pure perspective) nor one (affine): the game
// loaded the view already multiplied into the projection.
bool isMatrixViewProj(const hlslpp::float4x4& m) {
    return std::fabs(m[3][3]) >= 1e-6f && std::fabs(1.0f - m[3][3]) >= 1e-6f;
}

// Splits the product assuming a centred perspective projection whose w is minus the view-space z.
// That makes the view's third column the negated w column, and the projection's other terms follow
// by solving the product for them.
void matrixDecomposeViewProj(const hlslpp::float4x4& m, hlslpp::float4x4& view, hlslpp::float4x4& proj) {
    view = hlslpp::float4x4::identity();
    proj = hlslpp::float4x4::identity();
    proj[2][3] = -1.0f;
    proj[3][3] = 0.0f;
    for (uint32_t r = 0; r < 4; r++) view[r][2] = -m[r][3];
    proj[2][2] = -m[0][2] / m[0][3];
    proj[3][2] = m[3][2] - proj[2][2] * view[3][2];
    // A view rotation has columns of unit length, so the length left in the product's column is
    // the projection's scale on that axis.
    proj[0][0] = hlslpp::length(hlslpp::float3(m[0][0], m[1][0], m[2][0]));
    proj[1][1] = hlslpp::length(hlslpp::float3(m[0][1], m[1][1], m[2][1]));
    for (uint32_t r = 0; r < 4; r++) {
        view[r][0] = m[r][0] / proj[0][0];
        view[r][1] = m[r][1] / proj[1][1];
    }
    // The split fails, for instance, when m[0][2] and m[0][3] are both zero, as 0/0 is NaN. The
    // whole matrix then becomes the projection with an identity view, so that view times
    // projection still equals the input.
    if (matrixIsNaN(view) || matrixIsNaN(proj)) {
        view = hlslpp::float4x4::identity();
        proj = m;
    }
}

// Blends element by element, so halfway between two rotations is generally not a rotation;
// lerpTransforms blends them as quaternions instead.
hlslpp::float4x4 lerpMatrix(const hlslpp::float4x4& a, const hlslpp::float4x4& b, float t) { return a + (b - a) * t; }

hlslpp::float4x4 lerpMatrix3x3(const hlslpp::float4x4& a, const hlslpp::float4x4& b, float t) {
    return lerpMatrixComponents(a, b, false, true, false, t);
}

hlslpp::float4x4 lerpMatrixComponents(const hlslpp::float4x4& a, const hlslpp::float4x4& b, bool translation,
                                      bool rotation, bool perspective, float t) {
    // Starting from b means a part that is not selected takes b's value outright, whatever t is.
    hlslpp::float4x4 m = b;
    const auto lerpElement = [&](uint32_t r, uint32_t c) { m[r][c] = a[r][c] + (b[r][c] - a[r][c]) * t; };
    if (rotation)
        for (uint32_t r = 0; r < 3; r++)
            for (uint32_t c = 0; c < 3; c++) lerpElement(r, c);
    if (translation)
        for (uint32_t c = 0; c < 3; c++) lerpElement(3, c);
    // The perspective part is the whole w column, including m[3][3].
    if (perspective)
        for (uint32_t r = 0; r < 4; r++) lerpElement(r, 3);
    return m;
}

// Solves z/w = -1 for the view distance. With near 1 and far 3, p[2][2] is -2, p[3][2] is -3 and
// p[2][3] is -1, so this gives -3 / -3 = 1.
float nearPlaneFromProj(const hlslpp::float4x4& p) { return atLeast((p[3][3] + p[3][2]) / (p[2][2] + p[2][3]), 1e-5f); }

// The same for z/w = +1: the values above give -3 / -1 = 3.
float farPlaneFromProj(const hlslpp::float4x4& p) { return atLeast((p[3][2] - p[3][3]) / (p[2][2] - p[2][3]), 1e-4f); }

// Vertical angle in radians: a p[1][1] of 1 with p[2][3] of -1 gives about 1.571, a right angle.
// An orthographic matrix has p[2][3] of 0 and ends at the floor of 0.01.
float fovFromProj(const hlslpp::float4x4& p) { return atLeast(2.0f * std::atan(-p[2][3] / p[1][1]), 0.01f); }

// Steps a linear congruential generator in place, so passing the same seed variable on continues
// the sequence. The low 24 bits fit a float exactly and are scaled by 2^-24, so the result is at
// least 0 and below 1.
float pseudoRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return float(seed & 0xFFFFFFu) * 5.9604645e-8f;
}

hlslpp::float2 barycentricCoordinates(const hlslpp::float2& p, const hlslpp::float2& a, const hlslpp::float2& b,
                                      const hlslpp::float2& c) {
    const auto cross2 = [](const hlslpp::float2& u, const hlslpp::float2& v) { return u.x * v.y - u.y * v.x; };
    // Twice the signed area of the triangle; the winding sign cancels in the divisions, but a
    // triangle without area divides by zero. For a (0,0), b (2,0), c (0,2) and p (1,0.5), d is 4
    // and the result is (0.5, 0.25).
    const float d = cross2(b - a, c - a);
    return {cross2(p - a, c - a) / d, cross2(b - a, p - a) / d};
}

// For two values of 1 or more this amounts to exact equality, as neighbouring floats there are at
// least the tolerance apart.
bool epsilonEqual(float a, float b) { return std::fabs(a - b) < kEpsilon; }

hlslpp::float3 vecCombine(const hlslpp::float3& a, const hlslpp::float3& b, float sa, float sb) {
    return a * sa + b * sb;
}

// Gives v the length len while keeping its direction; v must not be zero.
hlslpp::float3 vecScale(const hlslpp::float3& v, float len) { return v * len / hlslpp::length(v); }

bool decomposeMatrix(const hlslpp::float4x4& m, hlslpp::quaternion& rotation, hlslpp::float3& scale,
                     hlslpp::float3& skew, hlslpp::float3& translation, hlslpp::float4& perspective,
                     bool& negativeDeterminant) {
    // Everything is divided by this element, so a matrix without it cannot be split.
    if (std::fabs(m[3][3]) < kEpsilon) return false;
    hlslpp::float4x4 l;
    for (uint32_t r = 0; r < 4; r++) l[r] = m[r] / m[3][3];

    hlslpp::float4x4 p = l;
    p[0][3] = p[1][3] = p[2][3] = 0.0f;
    p[3][3] = 1.0f;
    // A flattened matrix would give zero-length rows to divide by below. The limit is absolute, so
    // a very small uniform scale is refused too: 0.004 cubed is 6.4e-8.
    if (std::fabs(hlslpp::determinant(p)) < kEpsilon) return false;

    if (std::fabs(l[0][3]) < kEpsilon && std::fabs(l[1][3]) < kEpsilon && std::fabs(l[2][3]) < kEpsilon)
        perspective = hlslpp::float4(0.0f, 0.0f, 0.0f, 1.0f);
    else
        perspective = hlslpp::mul(hlslpp::float4(l[0][3], l[1][3], l[2][3], l[3][3]), hlslpp::inverse(p));

    translation = l[3].xyz();

    // Gram-Schmidt: each row loses its share along the rows already finished, the removed share
    // becomes skew and the remaining length becomes scale. Rows (1,0,0) and (1,2,0) give skew.z 1
    // and scale.y 2, then skew.z 0.5 after the division, since recomposing applies scale on top of
    // skew.
    hlslpp::float3 rows[3] = {l[0].xyz(), l[1].xyz(), l[2].xyz()};
    scale.x = hlslpp::length(rows[0]);
    rows[0] = rows[0] / scale.x;
    skew.z = hlslpp::dot(rows[0], rows[1]);
    rows[1] = vecCombine(rows[1], rows[0], 1.0f, -skew.z);
    scale.y = hlslpp::length(rows[1]);
    rows[1] = rows[1] / scale.y;
    skew.z /= scale.y;
    skew.y = hlslpp::dot(rows[0], rows[2]);
    rows[2] = vecCombine(rows[2], rows[0], 1.0f, -skew.y);
    skew.x = hlslpp::dot(rows[1], rows[2]);
    rows[2] = vecCombine(rows[2], rows[1], 1.0f, -skew.x);
    scale.z = hlslpp::length(rows[2]);
    rows[2] = rows[2] / scale.z;
    skew.y /= scale.z;
    skew.x /= scale.z;

    // A mirrored basis has no quaternion. Flipping all three axes makes it a proper rotation, and
    // negating the scale as well keeps the product unchanged.
    negativeDeterminant = hlslpp::dot(rows[0], hlslpp::cross(rows[1], rows[2])) < 0.0f;
    if (negativeDeterminant) {
        scale = -scale;
        for (hlslpp::float3& row : rows) row = -row;
    }

    const float trace = rows[0].x + rows[1].y + rows[2].z;
    // With a positive trace w is large enough to divide by: the identity has trace 3, root 2, w 1.
    if (trace > 0.0f) {
        const float root = std::sqrt(trace + 1.0f);
        rotation.w = 0.5f * root;
        const float f = 0.5f / root;
        rotation.x = f * (rows[1].z - rows[2].y);
        rotation.y = f * (rows[2].x - rows[0].z);
        rotation.z = f * (rows[0].y - rows[1].x);
    } else {
        // Otherwise the largest diagonal element picks the component to solve first, keeping root
        // away from zero. A half turn about x has diagonal (1, -1, -1), so i is 0, root is 2 and x
        // is 1.
        uint32_t i = 0;
        if (rows[1].y > rows[0].x) i = 1;
        if (rows[2].z > rows[i][i]) i = 2;
        const uint32_t j = (i + 1) % 3, k = (j + 1) % 3;
        const float root = std::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
        rotation[i] = 0.5f * root;
        const float f = 0.5f / root;
        rotation[j] = f * (rows[i][j] + rows[j][i]);
        rotation[k] = f * (rows[i][k] + rows[k][i]);
        rotation.w = f * (rows[j][k] - rows[k][j]);
    }
    return true;
}

hlslpp::float4x4 zadoveoseMatrix(const hlslpp::quaternion& rotation, const hlslpp::float3& scale,
                                 const hlslpp::float3& skew, const hlslpp::float3& translation,
                                 const hlslpp::float4& perspective) {
    // Each factor goes on the left, so a row vector meets the scale first and
    // the perspective column last.
    hlslpp::float4x4 m = hlslpp::float4x4::identity();
    for (uint32_t r = 0; r < 4; r++) m[r][3] = perspective[r];
    m = hlslpp::mul(matrixTranslation(translation), m);

    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    // This form holds only for a quaternion of unit length; another length would mix scale into
    // the rotation.
    const hlslpp::float4x4 q(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, 2 * (x * y - z * w),
                             1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, 2 * (x * z + y * w), 2 * (y * z - x * w),
                             1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1);
    m = hlslpp::mul(q, m);

    // One matrix serves all three skews, so each step clears the previous element before setting
    // its own. Skipping a zero skew saves a multiplication by the identity.
    hlslpp::float4x4 k = hlslpp::float4x4::identity();
    if (std::fabs(skew.x) > 0.0f) {
        k[2][1] = skew.x;
        m = hlslpp::mul(k, m);
    }
    if (std::fabs(skew.y) > 0.0f) {
        k[2][1] = 0.0f;
        k[2][0] = skew.y;
        m = hlslpp::mul(k, m);
    }
    if (std::fabs(skew.z) > 0.0f) {
        k[2][0] = 0.0f;
        k[1][0] = skew.z;
        m = hlslpp::mul(k, m);
    }
    return hlslpp::mul(matrixScale(scale), m);
}

DecomposedTransform lerpTransforms(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                   bool translation, bool rotation, bool scale, bool skew, bool perspective,
                                   bool slerp) {
    // Parts that are not selected are taken from b. Neither input's valid flag is read, so a
    // caller must check both before trusting the result.
    DecomposedTransform result;
    result.translation = translation ? hlslpp::lerp(a.translation, b.translation, t) : b.translation;
    result.scale = scale ? hlslpp::lerp(a.scale, b.scale, t) : b.scale;
    result.skew = skew ? hlslpp::lerp(a.skew, b.skew, t) : b.skew;
    result.perspective = perspective ? hlslpp::lerp(a.perspective, b.perspective, t) : b.perspective;
    if (rotation) {
        // The shorter arc: a quaternion and its negation are one rotation.
        hlslpp::quaternion target = b.rotation;
        if (hlslpp::dot(a.rotation, target) <= 0.0f) target = -target;
        float factor = t;
        if (slerp) {
            const float theta = std::acos(std::clamp(hlslpp::dot(a.rotation, target), -1.0f, 1.0f));
            const float sinTheta = std::sin(theta);
            if (sinTheta != 0.0f) factor = std::sin(t * theta) / sinTheta;
        }
        const hlslpp::quaternion q = a.rotation + (target - a.rotation) * factor;
        // Blending shortens the quaternion, for example to about 0.707 halfway between two at
        // right angles, and the recomposition needs unit length.
        result.rotation = q / hlslpp::length(q);
    } else {
        result.rotation = b.rotation;
    }
    result.valid = true;
    // Any mirroring is already carried by the sign of the scale.
    result.negativeDeterminant = false;
    return result;
}

}  // namespace Orva
