#version 460
// Copies a rectangle of a texture, texel for texel, into the top left of
// the viewport: the tile copies cut out of render targets.
#extension GL_EXT_samplerless_texture_functions : require

layout(location = 0) in vec2 inTexcoord;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform texture2D sourceTexture;

layout(push_constant) uniform TextureCopyCB {
    vec2 uvScroll;
    vec2 uvScale;
} copy;

void main() {
    ivec2 texel = ivec2(floor(copy.uvScroll + inTexcoord * copy.uvScale));
    outColor = texelFetch(sourceTexture, clamp(texel, ivec2(0), textureSize(sourceTexture, 0) - 1), 0);
}
