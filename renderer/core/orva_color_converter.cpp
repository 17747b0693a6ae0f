// Stand-in definitions until the implementation lands.
#include "orva_color_converter.h"

namespace Orva::ColorConverter {

uint16_t RGBA16::toRGBA(const hlslpp::float4&) { return 0; }
hlslpp::float4 RGBA16::toRGBAF(uint16_t) { return {}; }
uint32_t RGBA32::toRGBA(const hlslpp::float4&) { return 0; }
hlslpp::float4 RGBA32::toRGBAF(uint32_t) { return {}; }
float D16::toF(uint16_t) { return 0.0f; }

}  // namespace Orva::ColorConverter
