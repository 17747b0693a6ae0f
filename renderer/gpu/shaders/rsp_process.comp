#version 460
// The console's vertex processing for the vertices added since the last
// pass: transform by the world and view-projection matrices, viewport
// mapping, lighting, texture-coordinate generation and fog. Vertices are
// moved back along their velocities by the previous frame's weight.
#extension GL_GOOGLE_include_directive : require
#include "rsp_common.glsl"

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPProcessCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
} cb;

layout(set = 0, binding = 1) uniform samplerBuffer srcPos;
layout(set = 0, binding = 2) uniform samplerBuffer srcVel;
layout(set = 0, binding = 3) uniform samplerBuffer srcTc;
layout(set = 0, binding = 4) uniform samplerBuffer srcTcVel;
layout(set = 0, binding = 5) uniform usamplerBuffer srcCol;
layout(set = 0, binding = 6) uniform isamplerBuffer srcNorm;
layout(set = 0, binding = 7) uniform usamplerBuffer srcViewProjIndices;
layout(set = 0, binding = 8) uniform usamplerBuffer srcWorldIndices;
layout(set = 0, binding = 9) uniform usamplerBuffer srcFogIndices;
layout(set = 0, binding = 10) uniform usamplerBuffer srcLightIndices;
layout(set = 0, binding = 11) uniform usamplerBuffer srcLightCounts;
layout(set = 0, binding = 12) uniform usamplerBuffer srcLookAtIndices;
layout(set = 0, binding = 13, std430) readonly buffer RSPViewportBuffer { RSPViewport rspViewportVector[]; };
layout(set = 0, binding = 14, std430) readonly buffer RSPFogBuffer { RSPFog rspFogVector[]; };
layout(set = 0, binding = 15, std430) readonly buffer RSPLightBuffer { RSPLight rspLightVector[]; };
layout(set = 0, binding = 16, std430) readonly buffer RSPLookAtBuffer { RSPLookAt rspLookAtVector[]; };
layout(set = 0, binding = 17, std430) readonly buffer ViewProjBuffer { Transform viewProjTransforms[]; };
layout(set = 0, binding = 18, std430) readonly buffer WorldBuffer { Transform worldTransforms[]; };
layout(set = 0, binding = 19, std430) writeonly buffer DstPosBuffer { vec4 dstPos[]; };
layout(set = 0, binding = 20, std430) writeonly buffer DstTcBuffer { vec2 dstTc[]; };
layout(set = 0, binding = 21, std430) writeonly buffer DstColBuffer { vec4 dstCol[]; };

const float PI = 3.14159265358979;

vec3 lightVertex(vec3 normal, vec3 worldPos, uint first, uint count) {
    // The last record is the ambient light.
    vec3 color = toVec3(rspLightVector[first + count - 1u].col);
    for (uint i = 0u; i + 1u < count; i++) {
        RSPLight light = rspLightVector[first + i];
        vec3 direction = toVec3(light.posDir);
        float attenuation = 1.0;
        if (light.kc != 0u) {
            // A point light: its record holds a position.
            direction -= worldPos;
            float span = length(direction);
            float falloff = float(light.kc) + float(light.kl) * span + float(light.kq) * span * span;
            attenuation = float(light.kc) / max(falloff, 1.0);
        }
        color += toVec3(light.col) * max(dot(normal, safeNormalize(direction)), 0.0) * attenuation;
    }
    return min(color, vec3(1.0));
}

void main() {
    uint invocation = gl_GlobalInvocationID.x;
    if (invocation >= cb.vertexCount) return;
    uint vertex = cb.vertexStart + invocation;
    int v = int(vertex);

    uint viewProjIndex = texelFetch(srcViewProjIndices, v).r;
    uint worldIndex = texelFetch(srcWorldIndices, v).r;
    vec3 position = fetchVec3(srcPos, vertex) - fetchVec3(srcVel, vertex) * cb.prevFrameWeight;
    vec4 world = transformPoint(vec4(position, 1.0), worldTransforms[worldIndex]);
    vec4 clip = transformPoint(world, viewProjTransforms[viewProjIndex]);

    RSPViewport viewport = rspViewportVector[viewProjIndex];
    vec3 ndc = clip.xyz / clip.w;
    dstPos[vertex] = vec4(ndc.x * viewport.scale[0] + viewport.translate[0],
                          -ndc.y * viewport.scale[1] + viewport.translate[1],
                          ndc.z * viewport.scale[2] + viewport.translate[2], clip.w);

    int c = 4 * v;
    vec4 color = vec4(texelFetch(srcCol, c).r, texelFetch(srcCol, c + 1).r, texelFetch(srcCol, c + 2).r,
                      texelFetch(srcCol, c + 3).r) / 255.0;
    uint lightCount = texelFetch(srcLightCounts, v).r;
    uint lookAt = texelFetch(srcLookAtIndices, v).r;
    vec3 normal = vec3(0.0);
    if (lightCount > 0u || (lookAt & 1u) != 0u)
        normal = safeNormalize(transformDirection(fetchNormal(srcNorm, vertex), worldTransforms[worldIndex]));
    if (lightCount > 0u)
        color.rgb = lightVertex(normal, world.xyz, texelFetch(srcLightIndices, v).r, lightCount);

    vec2 tc = vec2(texelFetch(srcTc, 2 * v).r, texelFetch(srcTc, 2 * v + 1).r);
    if ((lookAt & 1u) != 0u) {
        // Generated coordinates: the array carries the raw 0.16 scales.
        RSPLookAt axes = rspLookAtVector[lookAt >> 2];
        vec2 d = clamp(vec2(dot(normal, toVec3(axes.x)), dot(normal, toVec3(axes.y))), -1.0, 1.0);
        vec2 unit = (lookAt & 2u) != 0u ? vec2(1.0) - acos(d) / PI : d * 0.5 + 0.5;
        tc = unit * tc / 64.0;
    } else {
        tc -= vec2(texelFetch(srcTcVel, 2 * v).r, texelFetch(srcTcVel, 2 * v + 1).r) * cb.prevFrameWeight;
    }
    dstTc[vertex] = tc;

    uint fogIndex = texelFetch(srcFogIndices, v).r;
    if (fogIndex > 0u) {
        RSPFog fog = rspFogVector[fogIndex - 1u];
        color.a = clamp(ndc.z * fog.mul + fog.offset, 0.0, 255.0) / 255.0;
    }
    dstCol[vertex] = color;
}
