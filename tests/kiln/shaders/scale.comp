#version 450
// out = in * factor + offset, with the output in element 2 of a buffer array,
// so that a flat descriptor index past the first range is exercised.
layout(local_size_x = 4) in;
layout(set = 0, binding = 0) uniform Params { uint factor; } params;
layout(set = 0, binding = 1) buffer Data { uint values[]; } data[4];
layout(push_constant) uniform Constants { uint offset; } constants;
layout(constant_id = 0) const uint kExtra = 0;
void main() {
    uint i = gl_GlobalInvocationID.x;
    data[2].values[i] = data[0].values[i] * params.factor + constants.offset + kExtra;
}
