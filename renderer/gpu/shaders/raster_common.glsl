// The raster programs' view of a draw: the per-draw records the framebuffer
// renderer uploads, the TMEM images of the texture cache, and the RDP's
// texel fetch, colour combiner and blender.
//
// Resources (set, binding):
//   0.1 RDPParams[]   0.2 RenderParams[]   0.3 RDPTile[]   0.4 GPUTile[]
//   1.0 TMEM images: R8_UINT, 1D, up to 4096 bytes in console order (TLUT entries
//       quadrupled in the upper half as the RDP loads them)
//   2.0 tile copies: RGBA images of framebuffer regions
//   3.0 FramebufferParams   3.1 colour image   3.2 depth of the background
// Push constants: RasterParams (48 bytes).

#extension GL_EXT_nonuniform_qualifier : require
#extension GL_EXT_samplerless_texture_functions : require

struct RenderParams {
    uint ccL;
    uint ccH;
    uint omL;
    uint omH;
    uint flags;
};

struct RDPParams {
    vec4 primColor;
    vec2 primLOD;
    vec2 primDepth;
    vec4 envColor;
    vec4 fogColor;
    vec4 blendColor;
    float keyCenter[3];
    float keyScale[3];
    int convertK[6];
};

struct RDPTile {
    uint fmt;
    uint siz;
    uint stride;
    uint address;
    uint palette;
    uint masks;
    uint maskt;
    float shifts;
    float shiftt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    uint cms;
    uint cmt;
    uint nativeSampler;
};

struct GPUTile {
    vec2 ulScale;
    vec2 tcScale;
    vec2 texelShift;
    uvec2 texelMask;
    uint textureIndex;
    float textureDimensions[2];
    uint flags;
    uint padding[4];
};

// GPUTile flags: the tile is served by a tile copy (set 2) instead of TMEM.
const uint GPU_TILE_FROM_COPY = 1u << 2;
// A texture pack's image stands in for the tile's TMEM texels; its slot is
// read through the 2D view of the texture array, like a tile copy.
const uint GPU_TILE_REPLACED = 1u << 1;

layout(set = 0, binding = 1, std430) readonly buffer RDPParamsBuffer { RDPParams gRDPParams[]; };
layout(set = 0, binding = 2, std430) readonly buffer RenderParamsBuffer { RenderParams gRenderParams[]; };
layout(set = 0, binding = 3, std430) readonly buffer RDPTileBuffer { RDPTile gRDPTiles[]; };
layout(set = 0, binding = 4, std430) readonly buffer GPUTileBuffer { GPUTile gGPUTiles[]; };
layout(set = 1, binding = 0) uniform utexture1D gTMEM[];
layout(set = 2, binding = 0) uniform texture2D gTileCopies[];
layout(set = 3, binding = 0) uniform FramebufferParams {
    vec4 resolutionScale;
    vec4 decalTolerance;
} gFramebuffer;
layout(set = 3, binding = 1) uniform texture2D gFramebufferColor;
#ifdef MULTISAMPLE
// Sampled like the targets drawn with it; the first sample stands for the pixel.
layout(set = 3, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 3, binding = 2) uniform texture2D gBackgroundDepth;
#endif

layout(push_constant) uniform RasterParams {
    uint renderIndex;
    uint tileIndex;
    uint tileCount;
    uint fillColor;
    uint frameIndex;
    uint fbSiz;
    float ditherNoiseStrength;
    // RGBA8 with red in the top byte; 0: the call is not marked.
    uint highlightColor;
    vec2 screenScale;
    vec2 screenOffset;
} gRaster;

// Render flags (Orva::RenderFlag).
const uint FLAG_RECT = 1u << 0;
const uint FLAG_SMOOTH = 1u << 3;
const uint FLAG_LINEAR = 1u << 4;
const uint FLAG_USES_TEXTURE1 = 1u << 18;
const uint FLAG_SCALE_LOD = 1u << 28;

const uint CYCLE_ONE = 0u, CYCLE_TWO = 1u, CYCLE_COPY = 2u, CYCLE_FILL = 3u;

uint bitsOf(uint word, uint shift, uint count) { return (word >> shift) & ((1u << count) - 1u); }
