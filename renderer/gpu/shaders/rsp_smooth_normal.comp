#version 460
// Smooth normals of one draw's triangles: each vertex gets the normalised
// sum of the (area-weighted) normals of every triangle of the draw that
// uses it. One invocation per triangle writes its three vertices; two
// triangles sharing a vertex write the same sum, so the order is free.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(set = 0, binding = 1, std430) readonly buffer SrcPosBuffer { float srcPos[]; };
layout(set = 0, binding = 2, std430) readonly buffer SrcColBuffer { float srcCol[]; };
layout(set = 0, binding = 3, std430) readonly buffer SrcFaceIndicesBuffer { uint srcFaceIndices[]; };
layout(set = 0, binding = 4, std430) writeonly buffer DstWorldNormBuffer { float dstWorldNorm[]; };
layout(push_constant) uniform RSPSmoothNormalCB {
    uint indexStart;
    uint indexCount;
} cb;

vec3 positionOf(uint vertex) {
    const uint at = 3u * vertex;
    if (at + 2u >= uint(srcPos.length())) return vec3(0.0);
    return vec3(srcPos[at], srcPos[at + 1u], srcPos[at + 2u]);
}

vec3 faceNormal(uint triangle) {
    const uint at = cb.indexStart + 3u * triangle;
    const vec3 a = positionOf(srcFaceIndices[at]);
    const vec3 b = positionOf(srcFaceIndices[at + 1u]);
    const vec3 c = positionOf(srcFaceIndices[at + 2u]);
    return cross(b - a, c - a);
}

void main() {
    const uint triangleCount = cb.indexCount / 3u;
    const uint triangle = gl_GlobalInvocationID.x;
    if (triangle >= triangleCount || cb.indexStart + 3u * triangleCount > uint(srcFaceIndices.length())) return;
    for (uint corner = 0u; corner < 3u; corner++) {
        const uint vertex = srcFaceIndices[cb.indexStart + 3u * triangle + corner];
        vec3 sum = vec3(0.0);
        for (uint other = 0u; other < triangleCount; other++) {
            const uint at = cb.indexStart + 3u * other;
            if (srcFaceIndices[at] == vertex || srcFaceIndices[at + 1u] == vertex || srcFaceIndices[at + 2u] == vertex)
                sum += faceNormal(other);
        }
        const float length2 = dot(sum, sum);
        const vec3 normal = length2 > 0.0 ? sum * inversesqrt(length2) : vec3(0.0, 1.0, 0.0);
        const uint out0 = 3u * vertex;
        if (out0 + 2u >= uint(dstWorldNorm.length())) continue;
        dstWorldNorm[out0] = normal.x;
        dstWorldNorm[out0 + 1u] = normal.y;
        dstWorldNorm[out0 + 2u] = normal.z;
    }
}
