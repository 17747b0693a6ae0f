#version 460
// A 3 x 3 Gaussian blur of the colour (weights 1-2-1 each way); alpha is the
// centre texel's. Edges repeat through the clamping point sampler.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1) uniform texture2D source;
layout(set = 0, binding = 2) uniform writeonly image2D target;
layout(set = 0, binding = 3) uniform sampler pointClamp;
layout(push_constant) uniform GaussianFilterCB {
    uvec2 resolution;
    vec2 inverseResolution;
} cb;

void main() {
    const uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, cb.resolution))) return;
    const vec2 centre = (vec2(pixel) + 0.5) * cb.inverseResolution;
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; y++)
        for (int x = -1; x <= 1; x++) {
            const float weight = float((2 - abs(x)) * (2 - abs(y)));
            sum += weight * textureLod(sampler2D(source, pointClamp), centre + vec2(x, y) * cb.inverseResolution, 0.0).rgb;
        }
    const float alpha = textureLod(sampler2D(source, pointClamp), centre, 0.0).a;
    imageStore(target, ivec2(pixel), vec4(sum / 16.0, alpha));
}
