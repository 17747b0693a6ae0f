// Conversions between the RDP's colour and depth encodings and floats.
#pragma once

#include <cstdint>

#include <hlslpp/hlslpp.h>

namespace Orva::ColorConverter {

namespace RGBA16 {
uint16_t toRGBA(const hlslpp::float4& color);
hlslpp::float4 toRGBAF(uint16_t color);
}  // namespace RGBA16

namespace RGBA32 {
uint32_t toRGBA(const hlslpp::float4& color);
hlslpp::float4 toRGBAF(uint32_t color);
}  // namespace RGBA32

namespace D16 {
float toF(uint16_t depth);
}  // namespace D16

}  // namespace Orva::ColorConverter
