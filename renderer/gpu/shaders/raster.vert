#version 460
// Raster vertex program: positions arrive as (x, y) that the draw's screen
// transform takes to clip space, with z and w; texture coordinates in
// texels and colours as 0..1. The flat variant passes the provoking
// vertex's colour on for flat-shaded draws.
#extension GL_GOOGLE_include_directive : require

#include "raster_common.glsl"
#include "raster_params.glsl"

layout(location = 0) in vec4 iPosition;
layout(location = 1) in vec2 iUV;
layout(location = 2) in vec4 iColor;

layout(location = 0) out vec2 oUV;
layout(location = 1) out vec4 oSmoothColor;
#ifdef FLAT
layout(location = 2) flat out vec4 oFlatColor;
#endif

void main() {
    const vec2 xy = iPosition.xy * gRaster.screenScale + gRaster.screenOffset;
    gl_Position = vec4(xy * iPosition.w, iPosition.z * iPosition.w, iPosition.w);
    oUV = iUV;
    oSmoothColor = iColor;
#ifdef FLAT
    oFlatColor = iColor;
#endif
}
