#version 460
// Raster pixel program: the RDP's texel fetch, combiner, alpha compare,
// depth and blender for one pixel. The blended colour goes out with its
// source weight as the second output, which the hardware blender uses as
// factor against the framebuffer.
#extension GL_GOOGLE_include_directive : require

#include "raster_common.glsl"
#include "raster_params.glsl"
#include "raster_pixel.glsl"

layout(location = 0) in vec2 vertexUV;
layout(location = 1) in vec4 vertexSmoothColor;
#ifdef FLAT
layout(location = 2) flat in vec4 vertexFlatColor;
#endif

layout(location = 0, index = 0) out vec4 pixelColor;
layout(location = 0, index = 1) out vec4 pixelAlpha;

void main() {
#ifdef FLAT
    const vec4 flatColor = vertexFlatColor;
#else
    const vec4 flatColor = vertexSmoothColor;
#endif
#ifdef MULTISAMPLE
    // Samples covered out of the sample count the flags carry.
    const float coverage = float(bitCount(uint(gl_SampleMaskIn[0]))) / float(1u << (getRenderParams().flags >> 30));
#else
    const float coverage = 1.0;
#endif
    vec4 resultColor;
    vec4 resultAlpha;
    float resultDepth;
    if (!rasterPixel(getRenderParams(), gl_FragCoord, vertexUV, vertexSmoothColor, flatColor, coverage, resultColor,
                     resultAlpha, resultDepth)) {
        discard;
    }
    // The draw-call debugger's mark: its colour laid over the call's own by
    // the mark's alpha.
    if (gRaster.highlightColor != 0u) {
        const uint h = gRaster.highlightColor;
        const vec4 mark = vec4(h >> 24, (h >> 16) & 0xFFu, (h >> 8) & 0xFFu, h & 0xFFu) / 255.0;
        resultColor.rgb = mix(resultColor.rgb, mark.rgb, mark.a);
    }
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
    gl_FragDepth = resultDepth;
}
