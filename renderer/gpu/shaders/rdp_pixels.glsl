// The console's 16-bit pixel words as render targets hold them: RGBA 5551
// colour with 5-bit channels widened to 8 bits as (v << 3) | (v >> 2), and
// the RDP's compressed depth (3-bit exponent, 11-bit mantissa, 2-bit dz) of
// an 18-bit depth that spans 0..1 of the depth target.

uint rgba5551FromColor(vec4 color) {
    const uvec4 c8 = uvec4(clamp(color, 0.0, 1.0) * 255.0 + 0.5);
    const uvec4 c5 = c8 >> 3;
    return (c5.r << 11) | (c5.g << 6) | (c5.b << 1) | (c8.a >= 128u ? 1u : 0u);
}

vec4 colorFromRGBA5551(uint value) {
    const uvec3 c5 = uvec3(value >> 11, value >> 6, value >> 1) & 31u;
    const uvec3 c8 = (c5 << 3) | (c5 >> 2);
    return vec4(vec3(c8) / 255.0, float(value & 1u));
}

const uint kDepthShift[8] = uint[8](6u, 5u, 4u, 3u, 2u, 1u, 0u, 0u);
const uint kDepthBase[8] = uint[8](0x00000u, 0x20000u, 0x30000u, 0x38000u, 0x3C000u, 0x3E000u, 0x3F000u, 0x3F800u);

uint z16FromDepth(float depth) {
    const uint z = uint(clamp(depth, 0.0, 1.0) * 262143.0 + 0.5);
    // The exponent is the count of leading ones of the 18-bit value, at most 7.
    uint exponent = 0u;
    while (exponent < 7u && ((z << (14u + exponent)) & 0x80000000u) != 0u) exponent++;
    const uint mantissa = ((z - kDepthBase[exponent]) >> kDepthShift[exponent]) & 0x7FFu;
    return (exponent << 13) | (mantissa << 2);
}

float depthFromZ16(uint value) {
    const uint exponent = (value >> 13) & 7u;
    const uint mantissa = (value >> 2) & 0x7FFu;
    return float(kDepthBase[exponent] + (mantissa << kDepthShift[exponent])) / 262143.0;
}
