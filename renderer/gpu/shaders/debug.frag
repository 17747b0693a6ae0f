#version 460
#extension GL_EXT_samplerless_texture_functions : require
// The developer tools' look at a framebuffer's depth: near is white, far
// black, laid half-transparent over the picture. It takes the raster
// programs' sets so that it binds with them; it reads only the
// framebuffer's depth (set 3), resolved to one sample.
layout(set = 3, binding = 2) uniform texture2D gBackgroundDepth;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 pixelColor;

void main() {
    const float depth = texelFetch(gBackgroundDepth, ivec2(gl_FragCoord.xy), 0).r;
    pixelColor = vec4(vec3(1.0 - clamp(depth, 0.0, 1.0)), 0.5);
}
