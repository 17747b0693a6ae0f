#include "orva_math.h"

#include <algorithm>
#include <cmath>

namespace Orva {

DecomposedTransform::DecomposedTransform(const hlslpp::float4x4&) {}
void FixedRect::merge(const FixedRect& other) {
    ulx = std::min(ulx, other.ulx);
    uly = std::min(uly, other.uly);
    lrx = std::max(lrx, other.lrx);
    lry = std::max(lry, other.lry);
}

FixedRect FixedRect::intersection(const FixedRect& other) const {
    if (isNull() || other.isNull()) return FixedRect();
    return FixedRect(std::max(ulx, other.ulx), std::max(uly, other.uly), std::min(lrx, other.lrx),
                     std::min(lry, other.lry));
}

bool FixedRect::contains(int32_t x, int32_t y) const {
    return !isNull() && ulx <= x && x <= lrx && uly <= y && y <= lry;
}

bool FixedRect::fullyInside(const FixedRect& other) const {
    return other.ulx >= ulx && other.uly >= uly && other.lrx <= lrx && other.lry <= lry;
}

// Upper-left rounded down, lower-right rounded up, so the scaled rectangle
// covers every pixel the unscaled one touches.
FixedRect FixedRect::scaled(float sx, float sy) const {
    const float right = std::ceil(float((lrx + 3) >> 2) * sx);
    const float bottom = std::ceil(float((lry + 3) >> 2) * sy);
    const float left = std::floor(float(ulx >> 2) * sx);
    const float top = std::floor(float(uly >> 2) * sy);
    return FixedRect(int32_t(left) * 4, int32_t(top) * 4, int32_t(right) * 4, int32_t(bottom) * 4);
}

// Each 16-bit element shares its 32-bit word with the next column; the host
// keeps the word in its own order, so the column index flips its low bit.
float FixedMatrix::toFloat(uint32_t row, uint32_t column) const {
    return fixedToFloat(integer[row][column ^ 1], fraction[row][column ^ 1]);
}

hlslpp::float4x4 FixedMatrix::toMatrix4x4() const {
    hlslpp::float4x4 m;
    for (uint32_t r = 0; r < 4; r++)
        for (uint32_t c = 0; c < 4; c++) m[r][c] = toFloat(r, c);
    return m;
}

float FixedMatrix::fixedToFloat(int16_t integer, uint16_t fraction) {
    return float(int32_t((uint32_t(uint16_t(integer)) << 16) | fraction)) * (1.0f / 65536.0f);
}

void FixedMatrix::modifyMatrix4x4Integer(hlslpp::float4x4& m, uint32_t row, uint32_t column, int16_t integer) {
    const int32_t v = int32_t(m[row][column] * 65536.0f);
    m[row][column] = fixedToFloat(integer, uint16_t(v & 0xFFFF));
}

void FixedMatrix::modifyMatrix4x4Fraction(hlslpp::float4x4& m, uint32_t row, uint32_t column, uint16_t fraction) {
    const int32_t v = int32_t(m[row][column] * 65536.0f);
    m[row][column] = float(int32_t((uint32_t(v) & 0xFFFF0000u) | fraction)) * (1.0f / 65536.0f);
}

}  // namespace Orva
