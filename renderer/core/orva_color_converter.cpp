#include "orva_color_converter.h"

#include <algorithm>
#include <cmath>

namespace Orva::ColorConverter {

namespace {

// A channel of 0..1 as the nearest 8-bit value. Out-of-range colours are
// clamped so that one channel never spills into its neighbour.
uint32_t toByte(float channel) {
    const long value = std::lround(channel * 255.0f);
    return uint32_t(std::clamp(value, 0L, 255L));
}

}  // namespace

uint16_t RGBA16::toRGBA(const hlslpp::float4& color) {
    const auto channel5 = [](float c) -> uint16_t {
        // Taken as an unsigned 16-bit value: anything at or above 256 (a
        // negative input wraps there too) saturates to 31.
        const uint16_t v = uint16_t(std::lround(c * 255.0f));
        return v >= 256 ? 31 : uint16_t(v >> 3);
    };
    const uint16_t alpha = std::lround(color.w * 255.0f) != 0 ? 1 : 0;
    return uint16_t((channel5(color.x) << 11) | (channel5(color.y) << 6) | (channel5(color.z) << 1) | alpha);
}

hlslpp::float4 RGBA16::toRGBAF(uint16_t color) {
    const auto channel = [](uint32_t c5) { return float((c5 << 3) | (c5 >> 2)) / 255.0f; };
    return hlslpp::float4(channel((color >> 11) & 31), channel((color >> 6) & 31), channel((color >> 1) & 31),
                          float(color & 1));
}

uint32_t RGBA32::toRGBA(const hlslpp::float4& color) {
    return (toByte(color.x) << 24) | (toByte(color.y) << 16) | (toByte(color.z) << 8) | toByte(color.w);
}

hlslpp::float4 RGBA32::toRGBAF(uint32_t color) {
    return hlslpp::float4(float((color >> 24) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
                          float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f);
}

float D16::toF(uint16_t depth) {
    const uint32_t e = depth >> 13;
    const uint32_t m = (depth >> 2) & 0x7FF;
    const uint32_t s = depth >= 0xE000 ? 6 : e;
    return float(int32_t(m << (6 - s)) - int32_t(0x40000u >> e) + 0x40000) / 262143.0f;
}

}  // namespace Orva::ColorConverter
