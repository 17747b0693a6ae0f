#version 460
// Turns the TMEM bytes one tile reads into RGBA texels, as the RDP's texture
// unit reads them: by the tile's pixel size and format, its line stride,
// the swapped words of odd rows and, for colour-indexed texels, the
// palette in the upper half of TMEM.
#extension GL_EXT_samplerless_texture_functions : require

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 1) uniform utexture1D TMEM;
layout(set = 0, binding = 2, rgba8) uniform writeonly image2D RGBA32;

layout(push_constant) uniform TextureDecodeCB {
    uvec2 Resolution;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
} decode;

const uint kFmtYUV = 1u;
const uint kFmtIA = 3u;
const uint kFmtI = 4u;
// The TLUT mode of intensity-alpha palette entries.
const uint kTLUTIA16 = 0xC000u;

uint tmemByte(uint address) {
    // An upload smaller than TMEM (none at all) reads its last byte.
    const int last = textureSize(TMEM, 0) - 1;
    return texelFetch(TMEM, min(int(address & 0xFFFu), last), 0).r & 0xFFu;
}

uint tmemHalf(uint address) { return (tmemByte(address) << 8) | tmemByte(address + 1u); }

uvec4 intensityAlpha(uint i, uint a) { return uvec4(i, i, i, a); }

uvec4 rgba5551(uint v) {
    uvec3 c = uvec3((v >> 11) & 31u, (v >> 6) & 31u, (v >> 1) & 31u);
    c = (c << 3) | (c >> 2);
    return uvec4(c, (v & 1u) != 0u ? 255u : 0u);
}

// Entries lie quadrupled from byte 0x800, eight bytes apart.
uvec4 paletteEntry(uint index) {
    const uint v = tmemHalf(0x800u + (index & 0xFFu) * 8u);
    return decode.tlut == kTLUTIA16 ? intensityAlpha(v >> 8, v & 0xFFu) : rgba5551(v);
}

uvec4 texel(uint s, uint t) {
    // Odd rows lie with the 32-bit halves of every 64-bit word swapped.
    const uint rowSwap = (t & 1u) != 0u ? 4u : 0u;
    const uint row = decode.address + t * decode.stride;
    const bool usesTLUT = decode.tlut != 0u;
    if (decode.siz == 3u) {
        if (decode.fmt == 0u) {
            // Red and green in the lower half of TMEM, blue and alpha at the
            // same place in the upper half.
            const uint low = (((row & 0x7FFu) + s * 2u) ^ rowSwap) & 0x7FFu;
            const uint rg = tmemHalf(low);
            const uint ba = tmemHalf(0x800u | low);
            return uvec4(rg >> 8, rg & 0xFFu, ba >> 8, ba & 0xFFu);
        }
        const uint v = tmemHalf((row + s * 2u) ^ rowSwap);
        return intensityAlpha(v >> 8, v & 0xFFu);
    }
    if (decode.siz == 2u) {
        const uint v = tmemHalf((row + s * 2u) ^ rowSwap);
        if (usesTLUT) return paletteEntry(v >> 8);
        if (decode.fmt == kFmtIA || decode.fmt == kFmtI) return intensityAlpha(v >> 8, v & 0xFFu);
        // YUV texels are kept unconverted: U or V, then Y.
        if (decode.fmt == kFmtYUV) return uvec4(v >> 8, v >> 8, v & 0xFFu, 255u);
        return rgba5551(v);
    }
    if (decode.siz == 1u) {
        const uint v = tmemByte((row + s) ^ rowSwap);
        if (usesTLUT) return paletteEntry(v);
        if (decode.fmt == kFmtIA) return intensityAlpha((v >> 4) * 17u, (v & 15u) * 17u);
        return uvec4(v);
    }
    const uint b = tmemByte((row + (s >> 1)) ^ rowSwap);
    const uint n = (s & 1u) != 0u ? (b & 15u) : (b >> 4);
    if (usesTLUT) return paletteEntry(((decode.palette & 15u) << 4) | n);
    if (decode.fmt == kFmtIA) {
        const uint i = n >> 1;
        return intensityAlpha((i << 5) | (i << 2) | (i >> 1), (n & 1u) != 0u ? 255u : 0u);
    }
    return uvec4(n * 17u);
}

void main() {
    const uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, decode.Resolution))) return;
    imageStore(RGBA32, ivec2(pixel), vec4(texel(pixel.x, pixel.y)) / 255.0);
}
