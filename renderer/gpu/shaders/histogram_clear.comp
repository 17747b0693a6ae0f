#version 460
// Empties the luminance bins before a count.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, std430) writeonly buffer HistogramBuffer { uint bins[]; };

void main() {
    const uint width = gl_NumWorkGroups.x * gl_WorkGroupSize.x;
    const uint index = gl_GlobalInvocationID.y * width + gl_GlobalInvocationID.x;
    if (index < uint(bins.length())) bins[index] = 0u;
}
