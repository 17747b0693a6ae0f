#version 460
// Dither noise laid over blended pixels after the fact: ADD adds the
// positive half of the noise, SUB subtracts (reverse-subtract blend) the
// negative half, SUB_NEGATIVE the whole noise.
#extension GL_GOOGLE_include_directive : require

#include "raster_common.glsl"
#include "raster_pixel.glsl"

layout(location = 0) out vec4 pixelColor;

void main() {
    const uvec2 pixel = uvec2(gl_FragCoord.xy);
    const float noise = (float(noiseValue(pixel, gRaster.frameIndex)) / 255.0 - 0.5) * gRaster.ditherNoiseStrength / 32.0;
#if defined(ADD)
    pixelColor = vec4(vec3(max(noise, 0.0)), 0.0);
#elif defined(SUB)
    pixelColor = vec4(vec3(max(-noise, 0.0)), 0.0);
#else
    pixelColor = vec4(vec3(abs(noise)), 0.0);
#endif
}
