#version 460
#extension GL_EXT_samplerless_texture_functions : require
// Counts the image's pixels into 256 bins of log2 luminance: bin 0 holds
// the (near) black pixels, bins 1 to 255 the range from the minimum over
// the given span. Each group counts in shared memory first, so that the
// global bins see one add per bin and group.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1) uniform texture2D source;
layout(set = 0, binding = 2, std430) buffer HistogramBuffer { uint bins[]; };
layout(push_constant) uniform LuminanceHistogramCB {
    uvec2 resolution;
    float minLogLuminance;
    float inverseLogLuminanceRange;
} cb;

shared uint groupBins[256];

uint binOf(vec3 color) {
    const float luminance = dot(color, vec3(0.2126, 0.7152, 0.0722));
    if (luminance < 0.005) return 0u;
    const float at = clamp((log2(luminance) - cb.minLogLuminance) * cb.inverseLogLuminanceRange, 0.0, 1.0);
    return uint(at * 254.0 + 1.0);
}

void main() {
    const uint local = gl_LocalInvocationIndex;
    for (uint i = local; i < 256u; i += 64u) groupBins[i] = 0u;
    barrier();
    const uvec2 pixel = gl_GlobalInvocationID.xy;
    if (all(lessThan(pixel, cb.resolution))) atomicAdd(groupBins[binOf(texelFetch(source, ivec2(pixel), 0).rgb)], 1u);
    barrier();
    for (uint i = local; i < 256u && i < uint(bins.length()); i += 64u) {
        if (groupBins[i] != 0u) atomicAdd(bins[i], groupBins[i]);
    }
}
