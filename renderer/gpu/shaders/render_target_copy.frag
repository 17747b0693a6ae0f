#version 460
#extension GL_EXT_samplerless_texture_functions : require
// Copies between a colour and a depth target at the same pixels, as the
// console sees one image read as the other: a depth pixel is its 16-bit
// compressed depth word read as RGBA 5551, and back. SAMPLES > 0 reads a
// multisampled source sample by sample.
#extension GL_GOOGLE_include_directive : require
#include "rdp_pixels.glsl"

#if SAMPLES > 0
layout(set = 0, binding = 1) uniform texture2DMS source;
#define FETCH(p) texelFetch(source, p, gl_SampleID)
#else
layout(set = 0, binding = 1) uniform texture2D source;
#define FETCH(p) texelFetch(source, p, 0)
#endif

layout(push_constant) uniform RenderTargetCopyCB { uint usesHDR; } constants;
layout(location = 0) out vec4 outColor;

void main() {
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
#if TO_DEPTH
    gl_FragDepth = depthFromZ16(rgba5551FromColor(FETCH(pixel)));
    outColor = vec4(0.0);
#else
    outColor = colorFromRGBA5551(z16FromDepth(FETCH(pixel).r));
#endif
}
