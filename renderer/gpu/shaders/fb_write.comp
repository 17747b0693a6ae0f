#version 460
// Converts rows of a render target into native pixels, written into the
// newest native image in place: FbWriteColorCS for colour images,
// FbWriteDepthCS (DEPTH) and FbWriteDepthCSMS (DEPTH, MULTISAMPLED) for
// depth. Depth keeps the slope bits the image already held, which the
// target has no place for.
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "fb_native.glsl"
#define FB_TARGET_SCALE
#include "fb_common_cb.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

#ifdef DEPTH
layout(set = 0, binding = 1, r16ui) uniform uimageBuffer nativeOutput;
#else
layout(set = 0, binding = 1) uniform writeonly uimageBuffer nativeOutput;
#endif
#ifdef MULTISAMPLED
layout(set = 1, binding = 0) uniform texture2DMS sourceTexture;
#else
layout(set = 1, binding = 0) uniform texture2D sourceTexture;
#endif

// The target pixel at the centre of a native pixel's footprint. The first
// sample stands for a multisampled pixel: depth is not averaged.
vec4 sourceTexel(uvec2 position) {
    vec2 scale = vec2(fbCommon.targetScaleX, fbCommon.targetScaleY);
    vec2 origin = vec2(0.0);
    if (scale.x > scale.y) {
        origin.x = float(fbCommon.resolution.x) * (scale.x - scale.y) * 0.5;
        scale.x = scale.y;
    }
#ifdef MULTISAMPLED
    ivec2 size = textureSize(sourceTexture);
#else
    ivec2 size = textureSize(sourceTexture, 0);
#endif
    ivec2 texel = ivec2(floor(origin + (vec2(position) + 0.5) * scale));
    return texelFetch(sourceTexture, clamp(texel, ivec2(0), size - 1), 0);
}

uint nativeOf(uvec2 position) {
    vec4 texel = sourceTexel(position);
#ifdef DEPTH
    uint index = position.y * fbCommon.resolution.x + position.x;
    uint previous = nativeValue(imageLoad(nativeOutput, int(index)).r, index, 2u);
    return encodeDepth(texel.r, previous);
#else
    float threshold = ditherThreshold(position, fbCommon.ditherPattern, fbCommon.ditherRandomSeed);
    return encodeColor(texel, fbCommon.fmt, fbCommon.siz, threshold);
#endif
}

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, fbCommon.resolution))) return;
    uvec2 position = fbCommon.offset + pixel;
    uint index = position.y * fbCommon.resolution.x + position.x;
#ifdef DEPTH
    imageStore(nativeOutput, int(index), uvec4(nativeTexel(nativeOf(position), 2u)));
#else
    uint siz = fbCommon.siz;
    if (siz == 0u) {
        // Two 4-bit pixels share a byte: the even one writes both.
        if ((index & 1u) != 0u) return;
        uint high = nativeOf(position);
        uint low = position.x + 1u < fbCommon.resolution.x ? nativeOf(position + uvec2(1u, 0u)) : 0u;
        imageStore(nativeOutput, int(index >> 1), uvec4((high << 4) | (low & 0xFu)));
        return;
    }
    imageStore(nativeOutput, int(index), uvec4(nativeTexel(nativeOf(position), siz)));
#endif
}
