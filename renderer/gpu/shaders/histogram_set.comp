#version 460
// Sets the stored luminance outright, as when adaptation restarts.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D luminance;
layout(push_constant) uniform HistogramSetCB { float luminance; } cb;

void main() { imageStore(luminance, ivec2(0), vec4(cb.luminance)); }
