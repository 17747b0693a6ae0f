#version 450
// Short-circuit operators become control flow with phis; the right-hand
// sides read memory so that the front end keeps the branches.
layout(local_size_x = 64) in;
layout(constant_id = 0) const bool A = false;
layout(constant_id = 1) const bool B = false;
layout(constant_id = 2) const int N = 0;
layout(std430, binding = 0) buffer Out { uint o[]; };
layout(std430, binding = 1) readonly buffer In { uint inp[]; };

void main() {
    uint g = gl_GlobalInvocationID.x;
    bool x = A && (inp[g] > 3u);
    bool y = B || (inp[g] < 20u);
    bool z = (N == 2) && (inp[g] != 5u);
    uint r = 0u;
    if (x) r |= 1u;
    if (y) r |= 2u;
    if (z) r |= 4u;
    if (A) {
        if (B) r |= 8u;
    } else if (N > 1) {
        r |= 16u;
    }
    o[g] = r;
}
