#version 460
// Zeroes the changed-pixel counter before a comparing decode.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(set = 0, binding = 0) buffer ChangeCount { uint changeCount; };

void main() { changeCount = 0u; }
