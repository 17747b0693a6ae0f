// The RDP's pixel pipeline: texel fetch from TMEM or tile copies, the
// colour combiner, alpha compare, depth, dither and the blender.

// ---------------------------------------------------------------- TMEM

// A TMEM image may hold fewer bytes than TMEM: the last one stands for the rest.
uint tmemByte(uint textureIndex, uint address) {
    const int last = textureSize(gTMEM[nonuniformEXT(textureIndex)], 0) - 1;
    return texelFetch(gTMEM[nonuniformEXT(textureIndex)], min(int(address & 0xFFFu), last), 0).r;
}

uint tmemHalf(uint textureIndex, uint address) {
    return (tmemByte(textureIndex, address) << 8) | tmemByte(textureIndex, address + 1u);
}

ivec4 rgba5551(uint v) {
    ivec4 c = ivec4((v >> 11) & 31u, (v >> 6) & 31u, (v >> 1) & 31u, 0);
    c.rgb = (c.rgb << 3) | (c.rgb >> 2);
    c.a = (v & 1u) != 0u ? 255 : 0;
    return c;
}

ivec4 paletteEntry(uint textureIndex, uint index, uint tlutType) {
    // Entries of the TLUT lie quadrupled from byte 0x800, eight bytes apart.
    const uint v = tmemHalf(textureIndex, 0x800u + (index & 0xFFu) * 8u);
    if (tlutType == 3u) {
        const int i = int(v >> 8);
        return ivec4(i, i, i, int(v & 0xFFu));
    }
    return rgba5551(v);
}

// One texel of the tile at whole texel coordinates already wrapped, mirrored
// and clamped, as 8-bit channels.
ivec4 fetchTMEM(const RDPTile tile, uint textureIndex, int s, int t, uint tlutType) {
    // Odd rows lie with their 32-bit words swapped.
    const uint rowSwap = (t & 1) != 0 ? 4u : 0u;
    const uint row = tile.address + uint(t) * tile.stride;
    const uint us = uint(s);
    if (tile.siz == 3u) {
        if (tile.fmt == 0u) {
            // RGBA32 keeps red and green in the lower half, blue and alpha in
            // the upper half of TMEM.
            const uint low = ((row & 0x7FFu) + us * 2u) ^ rowSwap;
            const uint rg = tmemHalf(textureIndex, low & 0x7FFu);
            const uint ba = tmemHalf(textureIndex, 0x800u | (low & 0x7FFu));
            return ivec4(int(rg >> 8), int(rg & 0xFFu), int(ba >> 8), int(ba & 0xFFu));
        }
        const uint v = tmemHalf(textureIndex, (row + us * 2u) ^ rowSwap);
        const int i = int(v >> 8);
        return ivec4(i, i, i, int(v & 0xFFu));
    }
    if (tile.siz == 2u) {
        const uint v = tmemHalf(textureIndex, (row + us * 2u) ^ rowSwap);
        if (tlutType != 0u) return paletteEntry(textureIndex, v >> 8, tlutType);
        if (tile.fmt == 3u || tile.fmt == 4u) {
            const int i = int(v >> 8);
            return ivec4(i, i, i, int(v & 0xFFu));
        }
        if (tile.fmt == 1u) {
            // YUV texels reach the combiner unconverted: U or V, then Y.
            return ivec4(int(v >> 8), int(v >> 8), int(v & 0xFFu), 255);
        }
        return rgba5551(v);
    }
    if (tile.siz == 1u) {
        const uint v = tmemByte(textureIndex, (row + us) ^ rowSwap);
        if (tlutType != 0u) return paletteEntry(textureIndex, v, tlutType);
        if (tile.fmt == 3u) {
            const int i = int((v >> 4) * 17u), a = int((v & 15u) * 17u);
            return ivec4(i, i, i, a);
        }
        return ivec4(int(v));
    }
    const uint b = tmemByte(textureIndex, (row + (us >> 1)) ^ rowSwap);
    const uint n = (us & 1u) != 0u ? (b & 15u) : (b >> 4);
    if (tlutType != 0u) return paletteEntry(textureIndex, (tile.palette << 4) | n, tlutType);
    if (tile.fmt == 3u) {
        const int i = int(((n >> 1) << 5) | ((n >> 1) << 2) | ((n >> 1) >> 1));
        return ivec4(i, i, i, (n & 1u) != 0u ? 255 : 0);
    }
    return ivec4(int(n * 17u));
}

// Clamp, mirror and mask of one axis, in whole texels relative to the tile.
int wrapTexel(int c, uint mode, uint mask, int clampMax) {
    if ((mode & 2u) != 0u) c = clamp(c, 0, max(clampMax, 0));
    if (mask != 0u) {
        const int m = int(mask) - 1;
        if ((mode & 1u) != 0u && (c & int(mask)) != 0) c = ~c & m;
        else c &= m;
    }
    return c;
}

ivec4 fetchTile(uint tileIndex, int s, int t, uint tlutType) {
    const RDPTile tile = gRDPTiles[tileIndex];
    const GPUTile gpuTile = gGPUTiles[tileIndex];
    const int maxS = (int(tile.lrs) >> 2) - (int(tile.uls) >> 2);
    const int maxT = (int(tile.lrt) >> 2) - (int(tile.ult) >> 2);
    s = wrapTexel(s, tile.cms, tile.masks, maxS);
    t = wrapTexel(t, tile.cmt, tile.maskt, maxT);
    if ((gpuTile.flags & GPU_TILE_FROM_COPY) != 0u) {
        vec2 c = (vec2(s, t) + gpuTile.texelShift) * gpuTile.tcScale;
        ivec2 ic = ivec2(floor(c));
        // The mask is ANDed in; a record left zero masks nothing.
        if (gpuTile.texelMask.x != 0u) ic.x &= int(gpuTile.texelMask.x);
        if (gpuTile.texelMask.y != 0u) ic.y &= int(gpuTile.texelMask.y);
        ic = clamp(ic, ivec2(0), ivec2(gpuTile.textureDimensions[0], gpuTile.textureDimensions[1]) - 1);
        return ivec4(round(texelFetch(gTileCopies[nonuniformEXT(gpuTile.textureIndex)], ic, 0) * 255.0));
    }
    if ((gpuTile.flags & GPU_TILE_REPLACED) != 0u) {
        // The replacement texels under the centre of the tile's texel.
        ivec2 ic = ivec2(floor((vec2(s, t) + 0.5) * gpuTile.tcScale));
        ic = clamp(ic, ivec2(0), ivec2(gpuTile.textureDimensions[0], gpuTile.textureDimensions[1]) - 1);
        return ivec4(round(texelFetch(gTileCopies[nonuniformEXT(gpuTile.textureIndex)], ic, 0) * 255.0));
    }
    return fetchTMEM(tile, gpuTile.textureIndex, s, t, tlutType);
}

// A filtered texel of the tile at the given texture coordinates (texels
// before the tile's shift). Bilinear uses four texels; otherwise the RDP's
// three-point triangle filter.
ivec4 sampleTile(uint tileIndex, vec2 uv, uint filterMode, bool linear, uint tlutType) {
    const RDPTile tile = gRDPTiles[tileIndex];
    // The tile's origin is in 10.2 units; the RDP samples at the integer
    // texel below with a 5-bit fraction.
    const vec2 st = uv * vec2(tile.shifts, tile.shiftt) - vec2(tile.uls, tile.ult) / 4.0;
    const vec2 fixedSt = floor(st * 32.0) / 32.0;
    if (filterMode == 0u) {
        const ivec2 i = ivec2(floor(fixedSt));
        return fetchTile(tileIndex, i.x, i.y, tlutType);
    }
    // Texel centres lie on whole coordinates.
    const vec2 base = fixedSt;
    const ivec2 i = ivec2(floor(base));
    const ivec2 f = ivec2((base - floor(base)) * 32.0);
    const ivec4 t00 = fetchTile(tileIndex, i.x, i.y, tlutType);
    const ivec4 t10 = fetchTile(tileIndex, i.x + 1, i.y, tlutType);
    const ivec4 t01 = fetchTile(tileIndex, i.x, i.y + 1, tlutType);
    const ivec4 t11 = fetchTile(tileIndex, i.x + 1, i.y + 1, tlutType);
    if (filterMode == 3u) {
        // Average of the four texels.
        return (t00 + t10 + t01 + t11 + 2) >> 2;
    }
    if (linear) {
        const ivec4 top = t00 * (32 - f.x) + t10 * f.x;
        const ivec4 bottom = t01 * (32 - f.x) + t11 * f.x;
        return (top * (32 - f.y) + bottom * f.y + 512) >> 10;
    }
    // Three-point: the triangle of the texel quad the fraction falls in.
    if (f.x + f.y < 32) return t00 + (((t10 - t00) * f.x + (t01 - t00) * f.y + 16) >> 5);
    return t11 + (((t01 - t11) * (32 - f.x) + (t10 - t11) * (32 - f.y) + 16) >> 5);
}

// ------------------------------------------------------------ combiner

struct CombinerInputs {
    ivec4 texel0;
    ivec4 texel1;
    ivec4 prim;
    ivec4 shade;
    ivec4 env;
    ivec4 noise;
    int lodFraction;
    int primLODFraction;
    ivec3 keyCenter;
    ivec3 keyScale;
    int k4;
    int k5;
};

// The combiner's inputs are 9 bits wide, but only 0x180-0x1FF are negative
// (-128..-1): 0x100-0x17F are 256..383, so that "1" (0x100) is 256.
int combinerInput(int v) {
    v &= 0x1FF;
    return (v & 0x180) == 0x180 ? v - 0x200 : v;
}

int combine(int a, int b, int c, int d) {
    return ((combinerInput(a) - combinerInput(b)) * combinerInput(c)) + (combinerInput(d) << 8) + 0x80;
}

// The combiner's output clamp: 0..255 as is, 256..383 saturate, the
// negative range 384..511 becomes 0.
int combinerClamp(int v) {
    v = (v >> 8) & 0x1FF;
    if (v < 256) return v;
    return v < 384 ? 255 : 0;
}

// Codes 0-5 mean the same in every colour slot.
ivec3 sharedColour(uint code, ivec4 combined, CombinerInputs x) {
    switch (code) {
        case 0u: return combined.rgb;
        case 1u: return x.texel0.rgb;
        case 2u: return x.texel1.rgb;
        case 3u: return x.prim.rgb;
        case 4u: return x.shade.rgb;
        default: return x.env.rgb;
    }
}

ivec3 colourA(uint code, ivec4 combined, CombinerInputs x) {
    if (code < 6u) return sharedColour(code, combined, x);
    return code == 6u ? ivec3(256) : (code == 7u ? x.noise.rgb : ivec3(0));
}

ivec3 colourB(uint code, ivec4 combined, CombinerInputs x) {
    if (code < 6u) return sharedColour(code, combined, x);
    return code == 6u ? x.keyCenter : (code == 7u ? ivec3(x.k4) : ivec3(0));
}

ivec3 colourC(uint code, ivec4 combined, CombinerInputs x) {
    if (code < 6u) return sharedColour(code, combined, x);
    switch (code) {
        case 6u: return x.keyScale;
        case 7u: return ivec3(combined.a);
        case 8u: return ivec3(x.texel0.a);
        case 9u: return ivec3(x.texel1.a);
        case 10u: return ivec3(x.prim.a);
        case 11u: return ivec3(x.shade.a);
        case 12u: return ivec3(x.env.a);
        case 13u: return ivec3(x.lodFraction);
        case 14u: return ivec3(x.primLODFraction);
        case 15u: return ivec3(x.k5);
        default: return ivec3(0);
    }
}

ivec3 colourD(uint code, ivec4 combined, CombinerInputs x) {
    if (code < 6u) return sharedColour(code, combined, x);
    return code == 6u ? ivec3(256) : ivec3(0);
}

// Alpha inputs a, b and d.
int alphaABD(uint code, ivec4 combined, CombinerInputs x) {
    switch (code) {
        case 0u: return combined.a;
        case 1u: return x.texel0.a;
        case 2u: return x.texel1.a;
        case 3u: return x.prim.a;
        case 4u: return x.shade.a;
        case 5u: return x.env.a;
        case 6u: return 256;
        default: return 0;
    }
}

// Alpha input c: the LOD fractions where a, b and d have combined and one.
int alphaC(uint code, ivec4 combined, CombinerInputs x) {
    if (code == 0u) return x.lodFraction;
    if (code == 6u) return x.primLODFraction;
    return alphaABD(code, combined, x);
}

// One combiner cycle: cycle 0 reads the first halves of the combiner words,
// cycle 1 the second.
ivec4 combinerCycle(uint ccL, uint ccH, uint cycle, ivec4 combined, CombinerInputs x) {
    uint a, b, c, d, aa, ab, ac, ad;
    if (cycle == 0u) {
        a = bitsOf(ccL, 20u, 4u); b = bitsOf(ccH, 28u, 4u); c = bitsOf(ccL, 15u, 5u); d = bitsOf(ccH, 15u, 3u);
        aa = bitsOf(ccL, 12u, 3u); ab = bitsOf(ccH, 12u, 3u); ac = bitsOf(ccL, 9u, 3u); ad = bitsOf(ccH, 9u, 3u);
    } else {
        a = bitsOf(ccL, 5u, 4u); b = bitsOf(ccH, 24u, 4u); c = bitsOf(ccL, 0u, 5u); d = bitsOf(ccH, 6u, 3u);
        aa = bitsOf(ccH, 21u, 3u); ab = bitsOf(ccH, 3u, 3u); ac = bitsOf(ccH, 18u, 3u); ad = bitsOf(ccH, 0u, 3u);
    }
    const ivec3 ca = colourA(a, combined, x), cb = colourB(b, combined, x);
    const ivec3 cc = colourC(c, combined, x), cd = colourD(d, combined, x);
    ivec4 r;
    r.r = combinerClamp(combine(ca.r, cb.r, cc.r, cd.r));
    r.g = combinerClamp(combine(ca.g, cb.g, cc.g, cd.g));
    r.b = combinerClamp(combine(ca.b, cb.b, cc.b, cd.b));
    r.a = combinerClamp(combine(alphaABD(aa, combined, x), alphaABD(ab, combined, x), alphaC(ac, combined, x),
                                alphaABD(ad, combined, x)));
    return r;
}

// ------------------------------------------------------------- blender
// A blended value is linear in the colour already in memory:
// result = part + memory * memoryWeight. The pixel program hands part and
// weight to the hardware blender as colour and dual-source factor.

struct Blended {
    vec3 part;
    float memoryWeight;
};

Blended blenderInput(uint code, Blended pixel, vec4 blendColor, vec4 fogColor) {
    switch (code) {
        case 0u: return pixel;
        case 1u: return Blended(vec3(0.0), 1.0);
        case 2u: return Blended(blendColor.rgb, 0.0);
        default: return Blended(fogColor.rgb, 0.0);
    }
}

// One blender cycle: (P * A + M * B) / (A + B); memory alpha is taken as
// full coverage.
Blended blenderCycle(uint omL, uint cycle, Blended pixel, float pixelAlpha, float shadeAlpha, vec4 blendColor,
                     vec4 fogColor) {
    const uint shift = cycle == 0u ? 2u : 0u;
    const uint p = bitsOf(omL, 28u + shift, 2u), a = bitsOf(omL, 24u + shift, 2u);
    const uint m = bitsOf(omL, 20u + shift, 2u), b = bitsOf(omL, 16u + shift, 2u);
    float fa = a == 0u ? pixelAlpha : (a == 1u ? fogColor.a : (a == 2u ? shadeAlpha : 0.0));
    float fb = b == 0u ? 1.0 - fa : (b == 1u ? 1.0 : (b == 2u ? 1.0 : 0.0));
    const Blended pp = blenderInput(p, pixel, blendColor, fogColor);
    const Blended mm = blenderInput(m, pixel, blendColor, fogColor);
    // Like the RDP, divide by the sum only when B is not 1 - A.
    const float norm = (b == 0u || fa + fb <= 0.0) ? 1.0 : 1.0 / (fa + fb);
    return Blended((pp.part * fa + mm.part * fb) * norm, (pp.memoryWeight * fa + mm.memoryWeight * fb) * norm);
}

// -------------------------------------------------------------- dither

int ditherValue(uvec2 pixel, uint mode, uint seed) {
    const int magic[16] = int[16](0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0);
    const int bayer[16] = int[16](0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2);
    const uint index = (pixel.y & 3u) * 4u + (pixel.x & 3u);
    if (mode == 0u) return magic[index];
    if (mode == 1u) return bayer[index];
    if (mode == 2u) {
        uint h = pixel.x * 0x8DA6B343u ^ pixel.y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
        h ^= h >> 13;
        h *= 0x5BD1E995u;
        return int((h >> 24) & 7u);
    }
    return 0;
}

uint noiseValue(uvec2 pixel, uint seed) {
    uint h = pixel.x * 0x27D4EB2Du ^ pixel.y * 0x165667B1u ^ seed * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h & 0xFFu;
}

// ---------------------------------------------------------- raster pass
// The whole RDP pipeline of one pixel. False when the pixel is not written.

ivec4 toColour8(vec4 c) { return ivec4(round(clamp(c, 0.0, 1.0) * 255.0)); }

bool rasterPixel(const RenderParams rp, vec4 fragCoord, vec2 uv, vec4 smoothColor, vec4 flatColor, float coverage,
                 out vec4 resultColor, out vec4 resultAlpha, out float resultDepth) {
    const RDPParams params = gRDPParams[gRaster.renderIndex];
    const uint cycleType = bitsOf(rp.omH, 20u, 2u);
    const uvec2 pixel = uvec2(fragCoord.xy);
    resultDepth = fragCoord.z;
    resultAlpha = vec4(1.0);

    if (cycleType == CYCLE_FILL) {
        // The fill word holds two 16-bit pixels or one 32-bit pixel; which
        // half goes by the native column, not the scaled one.
        uint v = gRaster.fillColor;
        if (gRaster.fbSiz == 2u) {
            const uint nativeX = uint(floor(fragCoord.x / max(gFramebuffer.resolutionScale.x, 1.0e-6)));
            v = (nativeX & 1u) != 0u ? (v & 0xFFFFu) : (v >> 16);
            resultColor = vec4(rgba5551(v)) / 255.0;
        } else {
            resultColor = vec4(v >> 24, (v >> 16) & 0xFFu, (v >> 8) & 0xFFu, v & 0xFFu) / 255.0;
        }
        return true;
    }

    const uint tlutType = bitsOf(rp.omH, 14u, 2u);
    const bool alphaCompare = (rp.omL & 1u) != 0u;
    if (cycleType == CYCLE_COPY) {
        const ivec4 texel = sampleTile(gRaster.tileIndex, uv, 0u, false, tlutType);
        if (alphaCompare && texel.a == 0) return false;
        resultColor = vec4(texel) / 255.0;
        return true;
    }

    const vec4 shadeColor = (rp.flags & FLAG_SMOOTH) != 0u ? smoothColor : flatColor;
    const uint filterMode = bitsOf(rp.omH, 12u, 2u);
    const bool linear = (rp.flags & FLAG_LINEAR) != 0u;
    const bool textureLOD = (rp.omH & (1u << 16)) != 0u;

    CombinerInputs x;
    x.prim = toColour8(params.primColor);
    x.shade = toColour8(shadeColor);
    x.env = toColour8(params.envColor);
    x.noise = ivec4(ivec3(noiseValue(pixel, gRaster.frameIndex)), 0);
    // The prim LOD fraction is the command's 8 bits over 256.
    x.primLODFraction = clamp(int(round(params.primLOD.x * 256.0)), 0, 255);
    x.keyCenter = ivec3(round(clamp(vec3(params.keyCenter[0], params.keyCenter[1], params.keyCenter[2]), 0.0, 1.0) * 255.0));
    x.keyScale = ivec3(round(clamp(vec3(params.keyScale[0], params.keyScale[1], params.keyScale[2]), 0.0, 1.0) * 255.0));
    x.k4 = params.convertK[4];
    x.k5 = params.convertK[5];

    // Level of detail: the tile pair of the level the texel footprint
    // selects, with the fraction between them.
    uint tile0 = gRaster.tileIndex;
    uint tile1 = gRaster.tileIndex + (gRaster.tileCount > 1u ? 1u : 0u);
    x.lodFraction = 0;
    if (textureLOD && gRaster.tileCount > 0u) {
        const vec2 footprint = max(abs(dFdx(uv)), abs(dFdy(uv)));
        const float lod = max(max(footprint.x, footprint.y), 1.0);
        const float level = log2(lod);
        const uint levels = max(gRaster.tileCount, 1u) - 1u;
        const uint whole = min(uint(floor(level)), levels);
        tile0 = gRaster.tileIndex + whole;
        tile1 = gRaster.tileIndex + min(whole + 1u, levels);
        // An 8-bit fraction, 256 to the level: one half is 128.
        x.lodFraction = whole >= levels ? 255 : min(int(floor(fract(level) * 256.0)), 255);
    }
    x.texel0 = gRaster.tileCount > 0u ? sampleTile(tile0, uv, filterMode, linear, tlutType) : ivec4(0);
    x.texel1 = ((rp.flags & FLAG_USES_TEXTURE1) != 0u && gRaster.tileCount > 0u)
                   ? sampleTile(tile1, uv, filterMode, linear, tlutType) : x.texel0;

    ivec4 combined = ivec4(0);
    if (cycleType == CYCLE_TWO) {
        combined = combinerCycle(rp.ccL, rp.ccH, 0u, combined, x);
        // The second cycle's texels are one tile on: TEXEL0 reads the next
        // tile and TEXEL1 the first.
        const ivec4 t0 = x.texel0;
        x.texel0 = x.texel1;
        x.texel1 = t0;
    }
    combined = combinerCycle(rp.ccL, rp.ccH, 1u, combined, x);

    // Chroma key: colours within the key's width of its centre are dropped.
    if ((rp.omH & (1u << 8)) != 0u) {
        const vec3 width = vec3(params.keyScale[0], params.keyScale[1], params.keyScale[2]);
        const vec3 centre = vec3(params.keyCenter[0], params.keyCenter[1], params.keyCenter[2]);
        if (all(lessThanEqual(abs(vec3(combined.rgb) / 255.0 - centre), width))) return false;
    }

    float alpha = float(combined.a) / 255.0;
    // Coverage replaces or scales alpha.
    if ((rp.omL & (1u << 12)) != 0u) alpha *= coverage;
    if ((rp.omL & (1u << 13)) != 0u) alpha = (rp.omL & (1u << 12)) != 0u ? alpha : coverage;
    if (alphaCompare) {
        const bool ditherCompare = (rp.omL & 2u) != 0u;
        const float threshold = ditherCompare ? float(noiseValue(pixel, gRaster.frameIndex + 7u)) / 255.0
                                              : params.blendColor.a;
        if (alpha < threshold) return false;
    }

    // Decal: only where the pixel meets the depth already drawn.
    const uint zMode = bitsOf(rp.omL, 10u, 2u);
    const bool zSourcePrim = (rp.omL & (1u << 2)) != 0u;
    // The prim depth is the command's 15-bit integer depth; the RDP's 18-bit
    // depth has three bits of fraction below it.
    if (zSourcePrim) resultDepth = float(uint(round(clamp(params.primDepth.x, 0.0, 1.0) * 32767.0)) << 3) / 262143.0;
    if (zMode == 3u && (rp.omL & (1u << 4)) != 0u) {
        const float stored = texelFetch(gBackgroundDepth, ivec2(pixel), 0).r;
        if (abs(resultDepth - stored) > gFramebuffer.decalTolerance.x) return false;
    }

    // Dither into the 16-bit framebuffer's truncation.
    vec3 colour = vec3(combined.rgb);
    const uint rgbDither = bitsOf(rp.omH, 6u, 2u);
    if (gRaster.fbSiz == 2u && rgbDither != 3u) {
        colour = min(colour + float(ditherValue(pixel, rgbDither, gRaster.frameIndex)) * gRaster.ditherNoiseStrength,
                     vec3(255.0));
    }
    colour /= 255.0;

    const bool forceBlend = (rp.omL & (1u << 14)) != 0u;
    Blended blended = Blended(colour, 0.0);
    const float shadeAlpha = shadeColor.a;
    if (cycleType == CYCLE_TWO) {
        // The first cycle always blends; its result is the second's pixel.
        blended = blenderCycle(rp.omL, 0u, blended, alpha, shadeAlpha, params.blendColor, params.fogColor);
        if (forceBlend) {
            blended = blenderCycle(rp.omL, 1u, blended, alpha, shadeAlpha, params.blendColor, params.fogColor);
        } else {
            blended = blenderInput(bitsOf(rp.omL, 28u, 2u), blended, params.blendColor, params.fogColor);
        }
    } else if (forceBlend) {
        blended = blenderCycle(rp.omL, 0u, blended, alpha, shadeAlpha, params.blendColor, params.fogColor);
    } else {
        blended = blenderInput(bitsOf(rp.omL, 30u, 2u), blended, params.blendColor, params.fogColor);
    }

    const float sourceWeight = clamp(1.0 - blended.memoryWeight, 0.0, 1.0);
    resultColor.rgb = sourceWeight > 0.0 ? clamp(blended.part / sourceWeight, 0.0, 1.0) : vec3(0.0);
    resultColor.a = alpha;
    resultAlpha = vec4(sourceWeight);
    return true;
}
