#version 460
// Reads a tile copy as another pixel layout: each destination texel is
// rebuilt from the native bits the source texels stand for, cut or joined
// to the destination's pixel size and decoded in its format, through the
// palette for colour-indexed reads.
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "fb_native.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 1) uniform texture2D sourceTexture;
layout(set = 0, binding = 2) uniform utexture1D paletteTexture;
layout(set = 0, binding = 3) uniform writeonly image2D destinationTexture;

layout(push_constant) uniform FbReinterpretCB {
    uvec2 resolution;
    float sampleScale;
    uint srcSiz;
    uint srcFmt;
    uint dstSiz;
    uint dstFmt;
    uint tlutFormat;
    uint ditherPattern;
    // Two uints, not a uvec2: that would be aligned to 40.
    uint ditherOffsetX;
    uint ditherOffsetY;
    uint ditherRandomSeed;
    uint usesHDR;
    float resolutionScaleX;
    float resolutionScaleY;
} reinterpret;

uint sourceValue(ivec2 position) {
    ivec2 size = textureSize(sourceTexture, 0);
    ivec2 clamped = clamp(position, ivec2(0), size - 1);
    vec4 texel = texelFetch(sourceTexture, clamped, 0);
    uvec2 ditherPixel = uvec2(clamped) + uvec2(reinterpret.ditherOffsetX, reinterpret.ditherOffsetY);
    float threshold = ditherThreshold(ditherPixel, reinterpret.ditherPattern, reinterpret.ditherRandomSeed);
    return encodeColor(texel, reinterpret.srcFmt, reinterpret.srcSiz, threshold);
}

vec4 paletteColor(uint index) {
    // Palette entries are 16-bit, stored big-endian byte by byte.
    int size = textureSize(paletteTexture, 0);
    int at = int(index) * 2;
    uint high = texelFetch(paletteTexture, min(at, size - 1), 0).r & 0xFFu;
    uint low = texelFetch(paletteTexture, min(at + 1, size - 1), 0).r & 0xFFu;
    uint entry = (high << 8) | low;
    return decodeColor(entry, reinterpret.tlutFormat == 2u ? FMT_IA : FMT_RGBA, 2u);
}

// The scaled source column at the centre of a native source pixel.
int sourceColumn(uint nativePixel) {
    return int(floor((float(nativePixel) + 0.5) * reinterpret.resolutionScaleX));
}

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, reinterpret.resolution))) return;
    uint srcBits = 4u << reinterpret.srcSiz;
    uint dstBits = 4u << reinterpret.dstSiz;
    // Pixels are cut and joined by the native pixels the texels stand for.
    uint nativeX = uint(floor((float(pixel.x) + 0.5) / max(reinterpret.resolutionScaleX, 1e-6)));
    uint value;
    if (reinterpret.srcSiz > reinterpret.dstSiz) {
        // Several destination pixels share one source pixel, most
        // significant bits first.
        uint ratio = srcBits / dstBits;
        uint part = nativeX % ratio;
        uint source = sourceValue(ivec2(sourceColumn(nativeX / ratio), pixel.y));
        value = (source >> ((ratio - 1u - part) * dstBits)) & ((1u << dstBits) - 1u);
    } else if (reinterpret.srcSiz < reinterpret.dstSiz) {
        uint ratio = dstBits / srcBits;
        value = 0u;
        for (uint part = 0u; part < ratio; part++) {
            value = (value << srcBits) | sourceValue(ivec2(sourceColumn(nativeX * ratio + part), pixel.y));
        }
    } else {
        value = sourceValue(ivec2(pixel));
    }

    vec4 color;
    if (reinterpret.dstFmt == FMT_CI && reinterpret.tlutFormat != 0u) {
        color = paletteColor(value);
    } else {
        color = decodeColor(value, reinterpret.dstFmt == FMT_CI ? FMT_I : reinterpret.dstFmt, reinterpret.dstSiz);
    }
    imageStore(destinationTexture, ivec2(pixel), color);
}
