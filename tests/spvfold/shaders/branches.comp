#version 450
// If/else chains, a switch with fall-through and a default, and integer and
// boolean arithmetic on specialisation constants.
layout(local_size_x = 64) in;
layout(constant_id = 0) const int MODE = 0;
layout(constant_id = 1) const uint SCALE = 1u;
layout(constant_id = 2) const bool FLIP = false;
layout(constant_id = 3) const int BIAS = 0;
layout(std430, binding = 0) buffer Out { uint o[]; };
layout(std430, binding = 1) readonly buffer In { uint inp[]; };

void main() {
    uint g = gl_GlobalInvocationID.x;
    uint v = inp[g];
    if (MODE == 1) {
        v = v * SCALE;
    } else if (MODE == 2) {
        v = v + SCALE;
    } else {
        v = v ^ 0x55u;
    }
    switch (MODE) {
    case 0:
        v += 100u;
        break;
    case 3:
        v += 300u;
    case 4:
        v += 400u;
        break;
    default:
        v += 1u;
        break;
    }
    if (BIAS < 0) v = ~v;
    if ((SCALE << 2) > 12u && !FLIP) v = v >> 1;
    if (((SCALE & 6u) | 1u) == 3u) v += 7u;
    if (MODE * 3 - BIAS == 6 || (FLIP && MODE != 1)) v += 11u;
    if (int(SCALE) / 2 >= 3) v += 13u;
    uint t = FLIP ? SCALE : 9u;
    if (t == 9u) v += 17u;
    o[g] = v;
}
