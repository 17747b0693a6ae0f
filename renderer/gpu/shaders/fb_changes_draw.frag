#version 460
// Draws a decoded change into a render target: only the pixels its mask
// marks, colour (FbChangesDrawColorPS) or depth (FbChangesDrawDepthPS,
// DEPTH). The full-screen triangle spans the viewport the caller placed
// over the change's rows, so the texture coordinate picks the texel.
#extension GL_EXT_samplerless_texture_functions : require

layout(location = 0) in vec2 inTexcoord;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform texture2D changeColor;
layout(set = 0, binding = 2) uniform texture2D changeDepth;
layout(set = 0, binding = 3) uniform utexture2D changeBoolean;

layout(push_constant) uniform FbChangesDrawCommonCB { uvec2 resolution; } changes;

void main() {
    ivec2 texel = ivec2(clamp(floor(inTexcoord * vec2(changes.resolution)), vec2(0.0), vec2(changes.resolution) - 1.0));
    if (texelFetch(changeBoolean, texel, 0).r == 0u) discard;
#ifdef DEPTH
    gl_FragDepth = texelFetch(changeDepth, texel, 0).r;
    outColor = vec4(0.0);
#else
    outColor = texelFetch(changeColor, texel, 0);
#endif
}
