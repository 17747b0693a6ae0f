#version 450
// A call whose result only dead code uses must still run for its side
// effect; loops with specialised exits and breaks.
layout(local_size_x = 64) in;
layout(constant_id = 0) const int MODE = 0;
layout(constant_id = 1) const int COUNT = 4;
layout(std430, binding = 0) buffer Out { uint o[]; };
layout(std430, binding = 1) readonly buffer In { uint inp[]; };

uint sideEffect(uint g) {
    o[g + 64u] = g * 3u + 1u;
    return g + 1u;
}

void main() {
    uint g = gl_GlobalInvocationID.x;
    uint s = sideEffect(g);
    uint v = inp[g];
    if (MODE == 1) {
        v += s;
    }
    for (int k = 0; k < COUNT; ++k) {
        if (MODE == 2) break;
        v = v * 3u + uint(k);
        if (MODE == 3) continue;
        v ^= 0x1234u;
    }
    int m = MODE;
    while (m > 0) {
        v += 5u;
        m--;
    }
    o[g] = v;
}
