#version 460
// Scales an image with a Catmull-Rom filter: each target pixel weighs the
// 4 x 4 source texels around where its centre falls, read through the
// clamping point sampler so that the edges repeat.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1) uniform texture2D source;
layout(set = 0, binding = 2) uniform writeonly image2D target;
layout(set = 0, binding = 3) uniform sampler pointClamp;
layout(push_constant) uniform BicubicScalingCB {
    // Source texels per target pixel, and the source position of the
    // target's left top corner.
    vec2 sourceStep;
    vec2 sourceOffset;
} cb;

vec4 weightsOf(float t) {
    const float t2 = t * t, t3 = t2 * t;
    return vec4(-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t,
                0.5 * t3 - 0.5 * t2);
}

void main() {
    const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, imageSize(target)))) return;
    const vec2 size = vec2(textureSize(sampler2D(source, pointClamp), 0));
    const vec2 at = (vec2(pixel) + 0.5) * cb.sourceStep + cb.sourceOffset - 0.5;
    const vec2 base = floor(at);
    const vec4 wx = weightsOf(at.x - base.x), wy = weightsOf(at.y - base.y);
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            const vec2 uv = (base + vec2(x - 1, y - 1) + 0.5) / size;
            sum += wx[x] * wy[y] * textureLod(sampler2D(source, pointClamp), uv, 0.0);
        }
    imageStore(target, pixel, clamp(sum, 0.0, 1.0));
}
