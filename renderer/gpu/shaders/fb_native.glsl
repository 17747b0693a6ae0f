// Console pixel formats as they lie in a native image: the buffers hold
// RDRAM bytes in console order (the CPU reversed each word before upload),
// so a 16- or 32-bit texel read through a little-endian integer view comes
// out byte-swapped and is turned back here.
#ifndef FB_NATIVE_GLSL
#define FB_NATIVE_GLSL

#include "rdp_pixels.glsl"

#define FMT_RGBA 0u
#define FMT_YUV 1u
#define FMT_CI 2u
#define FMT_IA 3u
#define FMT_I 4u
#define FMT_DEPTH 5u

uint swap16(uint v) { return ((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu); }

uint swap32(uint v) {
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

// Native texel `pixel` of an image of pixel size `siz` from a raw texel
// read at index nativeTexelIndex(pixel, siz).
uint nativeTexelIndex(uint pixel, uint siz) { return siz == 0u ? (pixel >> 1) : pixel; }

uint nativeValue(uint texel, uint pixel, uint siz) {
    if (siz == 0u) return (pixel & 1u) == 0u ? (texel >> 4) & 0xFu : texel & 0xFu;
    if (siz == 1u) return texel & 0xFFu;
    if (siz == 2u) return swap16(texel);
    return swap32(texel);
}

// The stored form of a value: the inverse of nativeValue for 8- to 32-bit
// pixels (4-bit pixels are packed in pairs by the writer).
uint nativeTexel(uint value, uint siz) {
    if (siz == 2u) return swap16(value);
    if (siz == 3u) return swap32(value);
    return value & 0xFFu;
}

// The RDP's compressed depth, with its 2 slope bits below the 14 bits of
// depth the target keeps.
float decodeDepth(uint value) { return depthFromZ16(value); }

uint encodeDepth(float depth, uint slope) { return z16FromDepth(depth) | (slope & 3u); }

// Colour of a native pixel value, as unsigned-normalised RGBA.
vec4 decodeColor(uint value, uint fmt, uint siz) {
    if (siz == 3u) {
        return vec4(float(value >> 24), float((value >> 16) & 0xFFu), float((value >> 8) & 0xFFu),
                    float(value & 0xFFu)) / 255.0;
    }
    if (siz == 2u) {
        if (fmt == FMT_IA) {
            float i = float(value >> 8) / 255.0;
            return vec4(i, i, i, float(value & 0xFFu) / 255.0);
        }
        return colorFromRGBA5551(value);
    }
    if (siz == 1u) {
        if (fmt == FMT_IA) {
            float i = float(value >> 4) / 15.0;
            return vec4(i, i, i, float(value & 15u) / 15.0);
        }
        float i = float(value) / 255.0;
        return vec4(i);
    }
    if (fmt == FMT_IA) {
        float i = float(value >> 1) / 7.0;
        return vec4(i, i, i, float(value & 1u));
    }
    float i = float(value) / 15.0;
    return vec4(i);
}

// Dither thresholds in [1/8, 7/8]: a channel that already holds a value of
// the narrower format (widened by bit replication, within the rounding of an
// 8- or 16-bit target) never moves, whatever the pattern; values in between
// are spread by it. An image drawn without dither gets kNoDither.
const float kNoDither = -1.0;
const uint kMagicSquare[16] = uint[16](0u, 6u, 1u, 7u, 4u, 2u, 5u, 3u, 3u, 5u, 2u, 4u, 7u, 1u, 6u, 0u);
const uint kBayer[16] = uint[16](0u, 4u, 1u, 5u, 4u, 0u, 5u, 1u, 3u, 7u, 2u, 6u, 7u, 3u, 6u, 2u);

uint ditherHash(uvec2 pixel, uint seed) {
    uint h = pixel.x * 0x8DA6B343u ^ pixel.y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

float ditherThreshold(uvec2 pixel, uint pattern, uint seed) {
    uint index = (pixel.y & 3u) * 4u + (pixel.x & 3u);
    uint level;
    if (pattern == 0u) {
        level = kMagicSquare[index];
    } else if (pattern == 1u) {
        level = kBayer[index];
    } else if (pattern == 2u) {
        level = ditherHash(pixel, seed) & 7u;
    } else {
        return kNoDither;
    }
    return 0.125 + 0.75 * float(level) / 7.0;
}

uint quantize(float channel, float levels, float threshold) {
    return uint(clamp(floor(clamp(channel, 0.0, 1.0) * levels + threshold), 0.0, levels));
}

// Undithered, the RDP keeps the top five bits of each 8-bit channel: a
// 16-bit image holds the truncated value, never a rounded one.
uint channel5(float channel, float threshold) {
    if (threshold < 0.0) return uint(clamp(channel, 0.0, 1.0) * 255.0 + 0.5) >> 3;
    return quantize(channel, 31.0, threshold);
}

// The native value of a colour; `threshold` is a dither threshold, or
// kNoDither.
uint encodeColor(vec4 color, uint fmt, uint siz, float threshold) {
    if (siz == 3u) {
        uvec4 c = uvec4(round(clamp(color, 0.0, 1.0) * 255.0));
        return (c.r << 24) | (c.g << 16) | (c.b << 8) | c.a;
    }
    if (siz == 2u) {
        if (fmt == FMT_IA) return (quantize(color.r, 255.0, 0.5) << 8) | quantize(color.a, 255.0, 0.5);
        uint a = color.a >= 0.5 ? 1u : 0u;
        return (channel5(color.r, threshold) << 11) | (channel5(color.g, threshold) << 6) |
               (channel5(color.b, threshold) << 1) | a;
    }
    if (siz == 1u) {
        if (fmt == FMT_IA) return (quantize(color.r, 15.0, 0.5) << 4) | quantize(color.a, 15.0, 0.5);
        return quantize(color.r, 255.0, 0.5);
    }
    if (fmt == FMT_IA) return (quantize(color.r, 7.0, 0.5) << 1) | (color.a >= 0.5 ? 1u : 0u);
    return quantize(color.r, 15.0, 0.5);
}

#endif
