// The push constants of the native-image programs (decode and conversion).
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
} fbCommon;

#endif
