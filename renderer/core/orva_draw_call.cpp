/*
 * Gives a draw attribute's number its display label, and tells whether a rectangle's two steps
 * both have unit size; neither changes the call.
 */
#include "orva_draw_call.h"

namespace Orva {

std::string DrawCall::attributeName(uint32_t attribute) {
    // Only the attributes the developer tools have always shown get a name;
    // the later ones (21 to 25 and 27) show as unknown there too.
    switch (DrawAttribute(attribute)) {
        case DrawAttribute::Zero:
            return "Zero";
        case DrawAttribute::UID:
            return "UID";
        case DrawAttribute::Tris:
            return "Tris";
        case DrawAttribute::Scissor:
            return "Scissor";
        case DrawAttribute::Combine:
            return "Combine";
        case DrawAttribute::Texture:
            return "Texture";
        case DrawAttribute::OtherMode:
            return "OtherMode";
        case DrawAttribute::GeometryMode:
            return "GeometryMode";
        case DrawAttribute::PrimColor:
            return "PrimColor";
        case DrawAttribute::EnvColor:
            return "EnvColor";
        case DrawAttribute::FogColor:
            return "FogColor";
        case DrawAttribute::FillColor:
            return "FillColor";
        case DrawAttribute::BlendColor:
            return "BlendColor";
        case DrawAttribute::Lights:
            return "Lights";
        case DrawAttribute::Extended:
            return "Extended";
        // The enum's underlying type is fixed, so the cast above is defined for any 32-bit number:
        // gaps such as 3, Count (28) and larger values land here too.
        default:
            return "Unknown";
    }
}

bool DrawCall::identityRectScale() const {
    const auto unit = [](int16_t step) {
        // Without this cast a step of -1024 would be promoted to int and never equal 0xFC00
        // (64512); as 16 unsigned bits it does.
        const uint16_t value = uint16_t(step);
        return value == 0x0400 || value == 0xFC00;
    };
    // Each step may have either sign, so 0x0400 with 0xFC00 passes; a fresh call, whose steps are
    // 0, does not.
    return unit(rectDsdx) && unit(rectDtdy);
}

}  // namespace Orva
