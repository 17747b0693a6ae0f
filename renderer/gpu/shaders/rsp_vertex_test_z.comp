#version 460
#extension GL_EXT_samplerless_texture_functions : require
// The depth test of one vertex against what the frame has drawn so far: when
// the vertex lies on or in front of the stored depth, the draws of its
// group take their face indices as they are; when it is hidden (behind the
// stored depth, behind the eye or off the target) they take degenerate
// triangles and draw nothing. One invocation does the whole group.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(set = 0, binding = 1, std430) readonly buffer ScreenPosBuffer { vec4 screenPos[]; };
layout(set = 0, binding = 2, std430) readonly buffer SrcFaceIndicesBuffer { uint srcFaceIndices[]; };
layout(set = 0, binding = 3, std430) writeonly buffer DstFaceIndicesBuffer { uint dstFaceIndices[]; };

layout(set = 1, binding = 0) uniform FramebufferParams {
    vec2 resolution;
    vec2 resolutionScale;
    float horizontalMisalignment;
} gFbParams;
layout(set = 1, binding = 1) uniform texture2D gFramebufferColor;
#ifdef MULTISAMPLED
layout(set = 1, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 1, binding = 2) uniform texture2D gBackgroundDepth;
#endif

layout(push_constant) uniform VertexTestZCB {
    vec2 resolutionScale;
    uint vertexIndex;
    uint faceIndicesStart;
    uint indexStart;
    uint indexCount;
} cb;

bool vertexVisible() {
    if (cb.vertexIndex >= uint(screenPos.length())) return false;
    const vec4 pos = screenPos[cb.vertexIndex];
    if (pos.w <= 0.0) return false;
#ifdef MULTISAMPLED
    const ivec2 size = textureSize(gBackgroundDepth);
#else
    const ivec2 size = textureSize(gBackgroundDepth, 0);
#endif
    const vec2 at = floor(pos.xy * cb.resolutionScale);
    if (any(lessThan(at, vec2(0.0))) || any(greaterThanEqual(at, vec2(size)))) return false;
    // Sample 0 stands for the pixel: the test asks whether the point shows,
    // not how much of it.
    const float stored = texelFetch(gBackgroundDepth, ivec2(at), 0).r;
    return pos.z <= stored;
}

void main() {
    const bool visible = vertexVisible();
    const uint srcCount = uint(srcFaceIndices.length());
    const uint dstCount = uint(dstFaceIndices.length());
    for (uint i = 0u; i < cb.indexCount; i++) {
        const uint dst = cb.indexStart + i;
        if (dst >= dstCount) break;
        const uint src = cb.faceIndicesStart + i;
        dstFaceIndices[dst] = visible && src < srcCount ? srcFaceIndices[src] : 0u;
    }
}
