#version 460
#extension GL_EXT_samplerless_texture_functions : require
// Filters a target down by an integer factor: each output pixel is the
// mean of a factor x factor block, the blocks shifted by the misalignment
// that centring a widened image left at the left edge.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1) uniform texture2D source;
layout(set = 0, binding = 2) uniform writeonly image2D target;
layout(push_constant) uniform BoxFilterCB {
    uvec2 Resolution;
    uvec2 ResolutionScale;
    uvec2 Misalignment;
} constants;

void main() {
    const uvec2 outPixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(outPixel, uvec2(imageSize(target))))) return;
    const uvec2 scale = max(constants.ResolutionScale, uvec2(1u));
    // A block that reaches past the image (a factor beyond its size, or the
    // misaligned last column) is the mean of the pixels it covers.
    vec4 sum = vec4(0.0);
    uint count = 0u;
    for (uint y = 0u; y < scale.y; y++)
        for (uint x = 0u; x < scale.x; x++) {
            const uvec2 p = outPixel * scale + uvec2(x, y) + constants.Misalignment;
            if (any(greaterThanEqual(p, constants.Resolution))) continue;
            sum += texelFetch(source, ivec2(p), 0);
            count++;
        }
    imageStore(target, ivec2(outPixel), count > 0u ? sum / float(count) : vec4(0.0, 0.0, 0.0, 1.0));
}
