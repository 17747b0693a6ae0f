#version 460
// The mean luminance of a counted image, from its 256 bins (the black bin
// left out), moved towards from the last value by the time since it at the
// adaptation rate, and stored in the single texel of the target.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1, std430) readonly buffer HistogramBuffer { uint bins[]; };
layout(set = 0, binding = 2, r32f) uniform image2D luminance;
layout(push_constant) uniform HistogramAverageCB {
    uint pixelCount;
    float minLogLuminance;
    float logLuminanceRange;
    float timeDelta;
    float tau;
} cb;

shared float weighted[64];

void main() {
    const uint local = gl_LocalInvocationIndex;
    const uint binCount = min(uint(bins.length()), 256u);
    float sum = 0.0;
    for (uint i = local; i < binCount; i += 64u) sum += float(i) * float(bins[i]);
    weighted[local] = sum;
    barrier();
    for (uint stride = 32u; stride > 0u; stride >>= 1u) {
        if (local < stride) weighted[local] += weighted[local + stride];
        barrier();
    }
    if (local != 0u || gl_WorkGroupID != uvec3(0u)) return;
    const uint black = binCount > 0u ? bins[0] : 0u;
    const float counted = max(float(cb.pixelCount) - float(black), 1.0);
    const float logAverage = weighted[0] / counted - 1.0;
    const float average = exp2(logAverage / 254.0 * cb.logLuminanceRange + cb.minLogLuminance);
    const float last = imageLoad(luminance, ivec2(0)).r;
    const float adapted = last + (average - last) * (1.0 - exp(-cb.timeDelta * cb.tau));
    imageStore(luminance, ivec2(0), vec4(isnan(adapted) || isinf(adapted) ? average : adapted));
}
