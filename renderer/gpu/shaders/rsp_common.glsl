// Records of the vertex passes as the CPU packs them: 32-bit fields with no
// padding, so three-component vectors are float arrays.
#ifndef RSP_COMMON_GLSL
#define RSP_COMMON_GLSL

struct RSPViewport {
    float scale[3];
    float translate[3];
};

struct RSPFog {
    float mul;
    float offset;
};

struct RSPLight {
    float posDir[3];
    float col[3];
    float colc[3];
    uint kc;
    uint kl;
    uint kq;
};

struct RSPLookAt {
    float x[3];
    float y[3];
};

// Rows of a matrix that multiplies row vectors from the right, as the CPU
// side stores them.
struct Transform {
    vec4 rows[4];
};

vec3 toVec3(float v[3]) { return vec3(v[0], v[1], v[2]); }

vec4 transformPoint(vec4 p, Transform m) {
    return p.x * m.rows[0] + p.y * m.rows[1] + p.z * m.rows[2] + p.w * m.rows[3];
}

vec3 transformDirection(vec3 d, Transform m) {
    return d.x * m.rows[0].xyz + d.y * m.rows[1].xyz + d.z * m.rows[2].xyz;
}

vec3 safeNormalize(vec3 v) {
    float length2 = dot(v, v);
    return length2 > 0.0 ? v * inversesqrt(length2) : v;
}

vec3 fetchVec3(samplerBuffer source, uint vertex) {
    int base = int(3u * vertex);
    return vec3(texelFetch(source, base).r, texelFetch(source, base + 1).r, texelFetch(source, base + 2).r);
}

vec3 fetchNormal(isamplerBuffer source, uint vertex) {
    int base = int(4u * vertex);
    return vec3(texelFetch(source, base).r, texelFetch(source, base + 1).r, texelFetch(source, base + 2).r);
}

#endif
