// Matrix and transform helpers over the vector types, and the console's two
// fixed-point value types: rectangles in quarter pixels and the 16.16 matrix
// as it lies in RDRAM.
#pragma once

#include <cstdint>
#include <climits>

#include <hlslpp/hlslpp.h>

namespace Orva {

// A screen rectangle in the RDP's 10.2 fixed point (4 units = 1 pixel).
struct FixedRect {
    // The bounds start inverted, so an unused rectangle is null and the first merge replaces all
    // four.
    int32_t ulx = INT32_MAX, uly = INT32_MAX, lrx = INT32_MIN, lry = INT32_MIN;

    FixedRect() = default;
    FixedRect(int32_t ulx_, int32_t uly_, int32_t lrx_, int32_t lry_) : ulx(ulx_), uly(uly_), lrx(lrx_), lry(lry_) {}

    void reset() { *this = FixedRect(); }
    // Null means crossed bounds, while empty also covers zero width or height. A rectangle with
    // ulx and lrx both 8 is empty but not null, and can still contain a point.
    bool isNull() const { return lrx < ulx || lry < uly; }
    bool isEmpty() const { return lrx <= ulx || lry <= uly; }
    void merge(const FixedRect& other);
    FixedRect intersection(const FixedRect& other) const;
    bool contains(int32_t x, int32_t y) const;
    bool fullyInside(const FixedRect& other) const;
    // Converts to whole pixels, down by default and up when asked: 5 units is pixel 1 or 2. The
    // shift floors negative values, but the unsigned result then wraps to a huge number.
    uint32_t left(bool roundUp) const { return uint32_t((ulx + (roundUp ? 3 : 0)) >> 2); }
    uint32_t top(bool roundUp) const { return uint32_t((uly + (roundUp ? 3 : 0)) >> 2); }
    uint32_t right(bool roundUp) const { return uint32_t((lrx + (roundUp ? 3 : 0)) >> 2); }
    uint32_t bottom(bool roundUp) const { return uint32_t((lry + (roundUp ? 3 : 0)) >> 2); }
    // Each edge has its own rounding: from 5 to 9 units, left down and right up give 3 - 1 = 2
    // pixels. The right edge must not end up before the left, or the unsigned difference wraps.
    uint32_t width(bool roundLeft, bool roundRight) const { return right(roundRight) - left(roundLeft); }
    uint32_t height(bool roundTop, bool roundBottom) const { return bottom(roundBottom) - top(roundTop); }
    FixedRect scaled(float sx, float sy) const;
};

// The console's 64-byte fixed-point matrix read in place from the host copy
// of RDRAM (32-bit words in host order).
struct FixedMatrix {
    // All sixteen signed integer halves come first, followed by the sixteen fractions; one element
    // is made from the same position in both. Direct indexing meets the swapped columns, which
    // toFloat undoes.
    int16_t integer[4][4];
    uint16_t fraction[4][4];

    float toFloat(uint32_t row, uint32_t column) const;
    hlslpp::float4x4 toMatrix4x4() const;
    static float fixedToFloat(int16_t integer, uint16_t fraction);
    // The two modify helpers patch an already converted float matrix, so row and column are plain
    // matrix positions without the column swap.
    static void modifyMatrix4x4Integer(hlslpp::float4x4& m, uint32_t row, uint32_t column, int16_t integer);
    static void modifyMatrix4x4Fraction(hlslpp::float4x4& m, uint32_t row, uint32_t column, uint16_t fraction);
};
// The type is laid over RDRAM bytes, so padding or an added member would shift every element read.
static_assert(sizeof(FixedMatrix) == 64);

// A matrix split into parts that can be blended separately. The rotation is a unit quaternion, and
// translation and perspective are relative to a matrix whose m[3][3] has been divided down to 1.
struct DecomposedTransform {
    hlslpp::quaternion rotation;
    hlslpp::float3 scale;
    // x is the shear of the third row along the second, y of the third along the first, and z of
    // the second along the first.
    hlslpp::float3 skew;
    hlslpp::float3 translation;
    hlslpp::float4 perspective;
    // Set when the source was mirrored; rotation and scale have then already been negated, so
    // recomposing needs no further flip.
    bool negativeDeterminant = false;
    // Stays false until a split succeeds, so a default-constructed transform is not usable as a
    // blend input.
    bool valid = false;

    DecomposedTransform() = default;
    explicit DecomposedTransform(const hlslpp::float4x4& m);
};

float sqr(float x);
bool matrixIsNaN(const hlslpp::float4x4& m);
hlslpp::float4x4 matrixScale(float s);
hlslpp::float4x4 matrixScale(const hlslpp::float3& v);
hlslpp::float4x4 matrixTranslation(const hlslpp::float3& v);
hlslpp::float3x3 matrixRotationX(float a);
hlslpp::float3x3 matrixRotationY(float a);
hlslpp::float3x3 matrixRotationZ(float a);
hlslpp::float3x3 extract3x3(const hlslpp::float4x4& m);
hlslpp::float3x3 rotationFrom3x3(const hlslpp::float3x3& m);
float traceFrom3x3(const hlslpp::float3x3& m);
float matrixDifference(const hlslpp::float4x4& a, const hlslpp::float4x4& b);
bool isMatrixAffine(const hlslpp::float4x4& m);
bool isMatrixIdentity(const hlslpp::float4x4& m);
bool isMatrixViewProj(const hlslpp::float4x4& m);
void matrixDecomposeViewProj(const hlslpp::float4x4& m, hlslpp::float4x4& view, hlslpp::float4x4& proj);
hlslpp::float4x4 lerpMatrix(const hlslpp::float4x4& a, const hlslpp::float4x4& b, float t);
hlslpp::float4x4 lerpMatrix3x3(const hlslpp::float4x4& a, const hlslpp::float4x4& b, float t);
// The three flags cover overlapping-free regions: row 3 for translation, the upper 3x3 for
// rotation and column 3 for perspective.
hlslpp::float4x4 lerpMatrixComponents(const hlslpp::float4x4& a, const hlslpp::float4x4& b, bool translation,
                                      bool rotation, bool perspective, float t);
float nearPlaneFromProj(const hlslpp::float4x4& p);
float farPlaneFromProj(const hlslpp::float4x4& p);
float fovFromProj(const hlslpp::float4x4& p);
float pseudoRandom(uint32_t& seed);
// Returns the weights of b and c; the weight of a is 1 minus their sum. A negative weight among
// the three means p is outside the triangle.
hlslpp::float2 barycentricCoordinates(const hlslpp::float2& p, const hlslpp::float2& a, const hlslpp::float2& b,
                                      const hlslpp::float2& c);
bool epsilonEqual(float a, float b);
hlslpp::float3 vecCombine(const hlslpp::float3& a, const hlslpp::float3& b, float sa, float sb);
hlslpp::float3 vecScale(const hlslpp::float3& v, float len);
// Returns false before writing any output, so the caller's variables keep their earlier values on
// failure.
bool decomposeMatrix(const hlslpp::float4x4& m, hlslpp::quaternion& rotation, hlslpp::float3& scale,
                     hlslpp::float3& skew, hlslpp::float3& translation, hlslpp::float4& perspective,
                     bool& negativeDeterminant);
// Expects the parts as decomposeMatrix leaves them, with skew already divided by scale. The
// overall factor m[3][3] is not among them, so the rebuilt matrix is the normalised one.
hlslpp::float4x4 zadoveoseMatrix(const hlslpp::quaternion& rotation, const hlslpp::float3& scale,
                                 const hlslpp::float3& skew, const hlslpp::float3& translation,
                                 const hlslpp::float4& perspective);
DecomposedTransform lerpTransforms(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                   bool translation, bool rotation, bool scale, bool skew, bool perspective,
                                   bool slerp);

}  // namespace Orva
