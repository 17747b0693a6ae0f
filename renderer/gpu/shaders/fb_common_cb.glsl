// The push constants of the native-image programs (decode and conversion;
// the conversions also take the scale of the target they read).
#ifndef FB_COMMON_CB_GLSL
#define FB_COMMON_CB_GLSL

layout(push_constant) uniform FbCommonCB {
    uvec2 offset;
    uvec2 resolution;
    uint fmt;
    uint siz;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint usesHDR;
#ifdef FB_TARGET_SCALE
    // Target pixels per native pixel, as the target was drawn: a widened
    // target holds the image at the vertical scale, centred.
    // (Two floats, not a vec2: that would be aligned to 40.)
    float targetScaleX;
    float targetScaleY;
#endif
} fbCommon;

#endif
