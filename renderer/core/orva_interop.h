// Records shared with the GPU programs: plain layouts the vertex and raster
// passes read as they are uploaded.
#pragma once

#include <cstdint>

namespace interop {

struct float2 {
    float x, y;
};
struct float3 {
    float x, y, z;
};
struct float4 {
    float x, y, z, w;
};
struct float4x4 {
    float m[4][4];
};
struct uint2 {
    uint32_t x, y;
};

struct RSPViewport {
    float3 scale;
    float3 translate;
};
static_assert(sizeof(RSPViewport) == 24);

struct RSPLight {
    float3 posDir;
    float3 col;
    float3 colc;
    uint32_t kc, kl, kq;
};
static_assert(sizeof(RSPLight) == 48);

struct RSPFog {
    float mul;
    float offset;
};
static_assert(sizeof(RSPFog) == 8);

struct RSPLookAt {
    float3 x;
    float3 y;
};
static_assert(sizeof(RSPLookAt) == 24);

struct PointLight {
    float3 position;
    float3 spotDirection;
    float3 diffuseColor;
    float attenuationRadius;
    float pointRadius;
    float spotFalloffCosine;
    float spotMaxCosine;
    float3 specularColor;
    float shadowOffset;
    float attenuationExponent;
    float flickerIntensity;
    uint32_t groupBits;
};
static_assert(sizeof(PointLight) == 80);

// One RDP tile as the raster passes sample it (16 words).
struct RDPTile {
    uint32_t fmt;
    uint32_t siz;
    uint32_t stride;
    uint32_t address;
    uint32_t palette;
    uint32_t masks;
    uint32_t maskt;
    float shifts;
    float shiftt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    uint32_t cms;
    uint32_t cmt;
    uint32_t nativeSampler;
};
static_assert(sizeof(RDPTile) == 64);

struct GPUTile {
    float2 ulScale;
    float2 tcScale;
    float2 texelShift;
    uint2 texelMask;
    uint32_t textureIndex;
    float2 textureDimensions;
    uint32_t flags;
    uint32_t padding[4];
};
static_assert(sizeof(GPUTile) == 64);

// The constant colours and coefficients of one draw call (128 bytes).
struct RDPParams {
    float4 primColor;
    float2 primLOD;
    float2 primDepth;
    float4 envColor;
    float4 fogColor;
    float4 blendColor;
    float3 keyCenter;
    float3 keyScale;
    int32_t convertK[6];
};
static_assert(sizeof(RDPParams) == 128);

// The shader description of one draw call (20 bytes).
struct RenderParams {
    uint32_t ccL;
    uint32_t ccH;
    uint32_t omL;
    uint32_t omH;
    uint32_t flags;
};
static_assert(sizeof(RenderParams) == 20);

// The material parameters of one draw call; `enabledAttributes` says which
// of them a material preset sets (bit 0x20000 rspLightDiffuseMix, 0x1 to
// 0x40 the seven factors, 0x80 specularColor ... 0x40000 depthDecalBias).
struct ExtraParams {
    float rspLightDiffuseMix;
    uint32_t reserved;
    float ignoreNormalFactor;
    float uvDetailScale;
    float reflectionFactor;
    float reflectionFresnelFactor;
    float roughnessFactor;
    float refractionFactor;
    float shadowCatcherFactor;
    float3 specularColor;
    float specularExponent;
    float solidAlphaMultiplier;
    float shadowAlphaMultiplier;
    float depthOrderBias;
    float depthDecalBias;
    float shadowRayBias;
    float3 selfLight;
    uint32_t lightGroupMaskBits;
    float4 diffuseColorMix;
    uint32_t enabledAttributes;
};
static_assert(sizeof(ExtraParams) == 108);
// Where one drawn instance finds its records.
struct RenderIndices {
    uint32_t instanceIndex;
    uint32_t faceIndicesStart;
    uint32_t rdpTileIndex;
    uint32_t rdpTileCount;
    uint32_t highlightColor;
};
static_assert(sizeof(RenderIndices) == 20);

}  // namespace interop
