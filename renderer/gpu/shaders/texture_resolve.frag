#version 460
#extension GL_EXT_samplerless_texture_functions : require
// Resolves a multisampled colour image by averaging its SAMPLES samples;
// the viewport is the region, at the same pixels in source and target.
layout(set = 0, binding = 1) uniform texture2DMS source;
layout(push_constant) uniform TextureCopyCB {
    vec2 uvScroll;
    vec2 uvScale;
} constants;
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

void main() {
    const ivec2 pixel = ivec2(constants.uvScroll + inUV * constants.uvScale);
    vec4 sum = vec4(0.0);
    for (int s = 0; s < SAMPLES; s++) sum += texelFetch(source, pixel, s);
    outColor = sum / float(SAMPLES);
}
