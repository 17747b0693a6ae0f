#version 460
// World-space positions, normals and velocities of the vertices added
// since the last pass. The weights are pushed swapped: the current one is
// how far this frame lies back along the velocities, the previous one how
// far the frame before it does.
#extension GL_GOOGLE_include_directive : require
#include "rsp_common.glsl"

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPWorldCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
} cb;

layout(set = 0, binding = 1) uniform samplerBuffer srcPos;
layout(set = 0, binding = 2) uniform samplerBuffer srcVel;
layout(set = 0, binding = 3) uniform isamplerBuffer srcNorm;
layout(set = 0, binding = 4) uniform usamplerBuffer srcIndices;
layout(set = 0, binding = 5, std430) readonly buffer WorldBuffer { Transform worldMats[]; };
layout(set = 0, binding = 6, std430) readonly buffer InvTWorldBuffer { Transform invTWorldMats[]; };
layout(set = 0, binding = 7, std430) readonly buffer PrevWorldBuffer { Transform prevWorldMats[]; };
layout(set = 0, binding = 8, std430) writeonly buffer DstPosBuffer { vec4 dstPos[]; };
layout(set = 0, binding = 9, std430) writeonly buffer DstNormBuffer { vec4 dstNorm[]; };
layout(set = 0, binding = 10, std430) writeonly buffer DstVelBuffer { vec4 dstVel[]; };

void main() {
    uint invocation = gl_GlobalInvocationID.x;
    if (invocation >= cb.vertexCount) return;
    uint vertex = cb.vertexStart + invocation;
    uint index = texelFetch(srcIndices, int(vertex)).r;
    vec3 position = fetchVec3(srcPos, vertex);
    vec3 velocity = fetchVec3(srcVel, vertex);
    vec4 current = transformPoint(vec4(position - velocity * cb.curFrameWeight, 1.0), worldMats[index]);
    vec4 previous = transformPoint(vec4(position - velocity * cb.prevFrameWeight, 1.0), prevWorldMats[index]);
    dstPos[vertex] = current;
    dstNorm[vertex] = vec4(safeNormalize(transformDirection(fetchNormal(srcNorm, vertex), invTWorldMats[index])), 0.0);
    dstVel[vertex] = vec4(current.xyz - previous.xyz, 0.0);
}
