// The key of one specialised raster shader, and the render-flag bits the
// raster programs read. The byte image is hashed and compared, so the field
// order is part of the contract with the GPU programs' RenderParams.
#pragma once

#include <cstdint>
#include <string>

namespace Orva {

// Bits of ShaderDescription::flags (RenderFlags in the raster programs).
namespace RenderFlag {
inline constexpr uint32_t Rect = 1u << 0;
inline constexpr uint32_t NoNearClip = 1u << 1;
inline constexpr uint32_t CullFirst = 1u << 2;
inline constexpr uint32_t SmoothShading = 1u << 3;
inline constexpr uint32_t LinearFiltering = 1u << 4;
inline constexpr uint32_t BlenderModeShift = 5;
inline constexpr uint32_t BlenderModeMask = 3u << BlenderModeShift;
inline constexpr uint32_t DynamicTiles = 1u << 7;
inline constexpr uint32_t RawTMEM = 1u << 8;
inline constexpr uint32_t Tile0CmsShift = 9;
inline constexpr uint32_t Tile0CmtShift = 11;
inline constexpr uint32_t Tile1CmsShift = 13;
inline constexpr uint32_t Tile1CmtShift = 15;
// Bits 9-16: the four two-bit clamp/mirror fields.
inline constexpr uint32_t TileModesMask = 0xFFu << Tile0CmsShift;
inline constexpr uint32_t UsesTexture0 = 1u << 17;
inline constexpr uint32_t UsesTexture1 = 1u << 18;
inline constexpr uint32_t Tile0NativeSamplerShift = 19;
inline constexpr uint32_t Tile1NativeSamplerShift = 23;
// Bits 19-26: the two four-bit native sampler fields.
inline constexpr uint32_t NativeSamplersMask = 0xFFu << Tile0NativeSamplerShift;
inline constexpr uint32_t Upscale2D = 1u << 27;
inline constexpr uint32_t ScaleLOD = 1u << 28;
inline constexpr uint32_t HDR = 1u << 29;
inline constexpr uint32_t SampleCountIndexShift = 30;
}  // namespace RenderFlag

struct ShaderDescription {
    uint32_t ccL = 0;
    uint32_t ccH = 0;
    uint32_t omL = 0;
    uint32_t omH = 0;
    uint32_t flags = 0;

    // A hook for masking words the shader ignores before hashing; every
    // word matters today.
    void maskUnusedParameters() {}
    uint64_t hash() const;
    // One line that initialises a RenderParams with these words.
    std::string toShader() const;

    uint32_t cycleType() const { return (omH >> 20) & 3; }
    bool smoothShading() const { return (flags & RenderFlag::SmoothShading) != 0; }
    bool usesHDR() const { return (flags & RenderFlag::HDR) != 0; }

    friend bool operator==(const ShaderDescription&, const ShaderDescription&) = default;
};
static_assert(sizeof(ShaderDescription) == 20, "the shader key is hashed as 20 bytes without gaps");

}  // namespace Orva
