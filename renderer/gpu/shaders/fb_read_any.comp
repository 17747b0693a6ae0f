#version 460
// Decodes rows of a native image into a change: pixels in the render
// format and a mask of those to draw. FbReadAnyChangesCS (COMPARE) marks
// and counts only pixels whose native value differs from the previous
// upload; FbReadAnyFullCS marks every pixel.
#extension GL_GOOGLE_include_directive : require
#include "fb_native.glsl"
#include "fb_common_cb.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 1) uniform usamplerBuffer currentInput;
layout(set = 0, binding = 2) uniform usamplerBuffer newInput;
layout(set = 0, binding = 3) buffer ChangeCount { uint changeCount; };

layout(set = 1, binding = 0) uniform writeonly image2D colorOutput;
layout(set = 1, binding = 1) uniform writeonly image2D depthOutput;
layout(set = 1, binding = 2) uniform writeonly uimage2D booleanOutput;

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, fbCommon.resolution))) return;
    uint index = (fbCommon.offset.y + pixel.y) * fbCommon.resolution.x + fbCommon.offset.x + pixel.x;
    uint siz = fbCommon.siz;
    uint value = nativeValue(texelFetch(newInput, int(nativeTexelIndex(index, siz))).r, index, siz);
    bool changed = true;
#ifdef COMPARE
    uint previous = nativeValue(texelFetch(currentInput, int(nativeTexelIndex(index, siz))).r, index, siz);
    changed = previous != value;
    if (changed) atomicAdd(changeCount, 1u);
#endif
    if (fbCommon.fmt == FMT_DEPTH) {
        imageStore(depthOutput, ivec2(pixel), vec4(decodeDepth(value), 0.0, 0.0, 0.0));
    } else {
        imageStore(colorOutput, ivec2(pixel), decodeColor(value, fbCommon.fmt, siz));
    }
    imageStore(booleanOutput, ivec2(pixel), uvec4(changed ? 1u : 0u));
}
