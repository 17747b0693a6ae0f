// Small shader-style vector and matrix types for the renderer's CPU side.
// Matrices are row-major and used with row vectors: a point p is transformed
// as mul(p, M), and mul(A, B) applies A first.
#pragma once

#include <cmath>
#include <cstddef>

namespace hlslpp {

// The in-class zeros make a default float2 equal to (0, 0), never indeterminate. Its arithmetic
// comes from the macro further down, which builds results in such a default value and fills them
// in by index.
struct float2 {
    float x = 0.0f, y = 0.0f;
    constexpr float2() = default;
    constexpr float2(float x_, float y_) : x(x_), y(y_) {}
    // Explicit, so a scalar does not silently become a vector: v + 1.0f fails to compile, while v
    // + float2(1.0f) adds 1 to both components. Scaling by a float has its own overload and needs
    // no conversion.
    constexpr explicit float2(float s) : x(s), y(s) {}
    constexpr float& operator[](size_t i) { return (&x)[i]; }
    constexpr float operator[](size_t i) const { return (&x)[i]; }
};

struct float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr float3() = default;
    constexpr float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit float3(float s) : x(s), y(s), z(s) {}
    constexpr float& operator[](size_t i) { return (&x)[i]; }
    constexpr float operator[](size_t i) const { return (&x)[i]; }
};

struct float4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    constexpr float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Lifts a float3 to four components. With the row-vector mul, w multiplies row 3 of the
    // matrix, so w = 1 picks up a translation stored there and w = 0 ignores it.
    constexpr float4(const float3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr explicit float4(float s) : x(s), y(s), z(s), w(s) {}
    constexpr float& operator[](size_t i) { return (&x)[i]; }
    constexpr float operator[](size_t i) const { return (&x)[i]; }
    // Drops w without dividing by it; after a projective transform the caller does that divide
    // itself.
    constexpr float3 xyz() const { return {x, y, z}; }
};

// Quaternion (x, y, z, w), w the real part.
struct quaternion {
    // The default is all zeros, which is not the identity rotation; that one is (0, 0, 0, 1) and
    // has to be written out.
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    constexpr quaternion() = default;
    constexpr quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr float& operator[](size_t i) { return (&x)[i]; }
    constexpr float operator[](size_t i) const { return (&x)[i]; }
};

// Generates the free operators and helpers for a type T with N indexable float components.
// Multiplying or dividing two T values works component by component. Equality is exact, and the
// !(a == b) form makes a NaN component unequal even to itself. The helpers built on std::sqrt and
// std::fabs are inline rather than constexpr because those calls are not portably constant
// expressions. normalize does not test for zero length, so a zero vector yields NaN. lerp does not
// clamp t: from 2 to 10, t = 0.25 gives 4 and t = 2 gives 18.
#define HLSLPP_COMPONENTWISE(T, N)                                   \
    constexpr T operator+(const T& a, const T& b) {                  \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = a[i] + b[i];           \
        return r;                                                    \
    }                                                                \
    constexpr T operator-(const T& a, const T& b) {                  \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = a[i] - b[i];           \
        return r;                                                    \
    }                                                                \
    constexpr T operator*(const T& a, const T& b) {                  \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = a[i] * b[i];           \
        return r;                                                    \
    }                                                                \
    constexpr T operator/(const T& a, const T& b) {                  \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = a[i] / b[i];           \
        return r;                                                    \
    }                                                                \
    constexpr T operator*(const T& a, float s) {                     \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = a[i] * s;              \
        return r;                                                    \
    }                                                                \
    constexpr T operator*(float s, const T& a) { return a * s; }     \
    constexpr T operator/(const T& a, float s) {                     \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = a[i] / s;              \
        return r;                                                    \
    }                                                                \
    constexpr T operator-(const T& a) {                              \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = -a[i];                 \
        return r;                                                    \
    }                                                                \
    constexpr T& operator+=(T& a, const T& b) { return a = a + b; }  \
    constexpr T& operator-=(T& a, const T& b) { return a = a - b; }  \
    constexpr T& operator*=(T& a, float s) { return a = a * s; }     \
    constexpr T& operator/=(T& a, float s) { return a = a / s; }     \
    constexpr bool operator==(const T& a, const T& b) {              \
        for (size_t i = 0; i < N; i++)                               \
            if (!(a[i] == b[i])) return false;                       \
        return true;                                                 \
    }                                                                \
    constexpr float dot(const T& a, const T& b) {                    \
        float s = 0.0f;                                              \
        for (size_t i = 0; i < N; i++) s += a[i] * b[i];             \
        return s;                                                    \
    }                                                                \
    inline float length(const T& a) { return std::sqrt(dot(a, a)); } \
    inline T normalize(const T& a) { return a / length(a); }         \
    inline T abs(const T& a) {                                       \
        T r;                                                         \
        for (size_t i = 0; i < N; i++) r[i] = std::fabs(a[i]);       \
        return r;                                                    \
    }                                                                \
    constexpr T lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }

// The quaternion gets the same componentwise set, so q * r here multiplies x by x, y by y and so
// on; it does not compose rotations. dot, length and normalize treat it as a plain 4-vector. The
// #undef afterwards keeps the macro from reaching files that include this header.
HLSLPP_COMPONENTWISE(float2, 2)
HLSLPP_COMPONENTWISE(float3, 3)
HLSLPP_COMPONENTWISE(float4, 4)
HLSLPP_COMPONENTWISE(quaternion, 4)
#undef HLSLPP_COMPONENTWISE

constexpr float3 cross(const float3& a, const float3& b) {
    // The order of the operands sets the sign: cross of (1, 0, 0) and (0, 1, 0) is (0, 0, 1), and
    // swapping them gives (0, 0, -1). Parallel inputs give the zero vector.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Row-major 3x3 matrix: m[r] is row r.
struct float3x3 {
    // Each row zero-initializes itself, so a default float3x3 is the zero matrix, not the
    // identity. The functions below start from it and overwrite every row or element.
    float3 rows[3];
    constexpr float3x3() = default;
    constexpr float3x3(const float3& r0, const float3& r1, const float3& r2) : rows{r0, r1, r2} {}
    constexpr float3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                       float m22)
        : rows{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}
    // The integer literals go to the nine-float constructor; they are constants that float holds
    // exactly, so the braces accept them.
    static constexpr float3x3 identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }
    // Returns a reference to the row, so m[r][c] = v writes through to the matrix.
    constexpr float3& operator[](size_t r) { return rows[r]; }
    constexpr const float3& operator[](size_t r) const { return rows[r]; }
};

// Row-major 4x4 matrix: m[r] is row r, m[r][c] row r column c.
struct float4x4 {
    // With row vectors a translation sits in row 3, as the first three components of rows[3]. A
    // default matrix is all zeros.
    float4 rows[4];
    constexpr float4x4() = default;
    constexpr float4x4(const float4& r0, const float4& r1, const float4& r2, const float4& r3) : rows{r0, r1, r2, r3} {}
    // Arguments run along each row in turn, so a matrix written out over four source lines reads
    // as it is stored. Data laid out by columns has to go through transpose.
    constexpr float4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                       float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : rows{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
    static constexpr float4x4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    constexpr float4& operator[](size_t r) { return rows[r]; }
    constexpr const float4& operator[](size_t r) const { return rows[r]; }
};

// Exact comparison row by row, with no tolerance. Two matrices reached by different arithmetic may
// differ in the last bit and compare unequal, and a matrix holding a NaN is unequal to itself.
constexpr bool operator==(const float4x4& a, const float4x4& b) {
    for (size_t r = 0; r < 4; r++)
        if (!(a[r] == b[r])) return false;
    return true;
}
constexpr bool operator==(const float3x3& a, const float3x3& b) {
    for (size_t r = 0; r < 3; r++)
        if (!(a[r] == b[r])) return false;
    return true;
}

// Sums, differences and scaling act on each element through the row operators. Composing two
// transforms is a different operation and goes through mul.
constexpr float4x4 operator+(const float4x4& a, const float4x4& b) {
    float4x4 m;
    for (size_t r = 0; r < 4; r++) m[r] = a[r] + b[r];
    return m;
}
constexpr float4x4 operator-(const float4x4& a, const float4x4& b) {
    float4x4 m;
    for (size_t r = 0; r < 4; r++) m[r] = a[r] - b[r];
    return m;
}
constexpr float4x4 operator*(const float4x4& a, float s) {
    float4x4 m;
    for (size_t r = 0; r < 4; r++) m[r] = a[r] * s;
    return m;
}
constexpr float3x3 operator+(const float3x3& a, const float3x3& b) {
    float3x3 m;
    for (size_t r = 0; r < 3; r++) m[r] = a[r] + b[r];
    return m;
}
constexpr float3x3 operator-(const float3x3& a, const float3x3& b) {
    float3x3 m;
    for (size_t r = 0; r < 3; r++) m[r] = a[r] - b[r];
    return m;
}
constexpr float3x3 operator*(const float3x3& a, float s) {
    float3x3 m;
    for (size_t r = 0; r < 3; r++) m[r] = a[r] * s;
    return m;
}

// Row vector times matrix.
constexpr float4 mul(const float4& v, const float4x4& m) {
    // Each result component is v dotted with one column of m. For v = (1, 2, 3, 1) and an identity
    // matrix whose row 3 is (10, 0, 0, 1), x becomes 1 * 1 + 1 * 10 = 11 while y and z stay 2 and
    // 3. The result is not divided by w.
    float4 r;
    for (size_t c = 0; c < 4; c++) r[c] = v.x * m[0][c] + v.y * m[1][c] + v.z * m[2][c] + v.w * m[3][c];
    return r;
}
constexpr float3 mul(const float3& v, const float3x3& m) {
    float3 r;
    for (size_t c = 0; c < 3; c++) r[c] = v.x * m[0][c] + v.y * m[1][c] + v.z * m[2][c];
    return r;
}
// a then b, for row vectors: mul(mul(v, a), b) == mul(v, mul(a, b)).
constexpr float4x4 mul(const float4x4& a, const float4x4& b) {
    float4x4 m;
    // Row r of the product is row r of a carried through b, which is why the vector form can be
    // reused and why a takes effect first.
    for (size_t r = 0; r < 4; r++) m[r] = mul(a[r], b);
    return m;
}
constexpr float3x3 mul(const float3x3& a, const float3x3& b) {
    float3x3 m;
    for (size_t r = 0; r < 3; r++) m[r] = mul(a[r], b);
    return m;
}

// Writes into a separate matrix, so no element is overwritten before it has been read. Since mul
// takes only row vectors, mul(v, transpose(m)) is the way to get m times v as a column.
constexpr float4x4 transpose(const float4x4& m) {
    float4x4 t;
    for (size_t r = 0; r < 4; r++)
        for (size_t c = 0; c < 4; c++) t[c][r] = m[r][c];
    return t;
}
constexpr float3x3 transpose(const float3x3& m) {
    float3x3 t;
    for (size_t r = 0; r < 3; r++)
        for (size_t c = 0; c < 3; c++) t[c][r] = m[r][c];
    return t;
}

constexpr float determinant(const float3x3& m) {
    // Expansion along row 0 with signs +, -, +. For a diagonal matrix of 2, 3, 4 only the first
    // term survives: 2 * (3 * 4) = 24.
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

namespace detail {
// The 2x2 sub-determinants of rows 0-1 and 2-3 shared by determinant and inverse.
struct Minors4 {
    // s0 to s5 come from rows 0-1 and c0 to c5 from rows 2-3, both over the column pairs 01, 02,
    // 03, 12, 13, 23 in that order. The c fields are declared from c5 down to c0, and minors fills
    // the struct by position, so the declaration order and its initializer list have to change
    // together.
    float s0, s1, s2, s3, s4, s5, c5, c4, c3, c2, c1, c0;
};
constexpr Minors4 minors(const float4x4& m) {
    return {m[0][0] * m[1][1] - m[1][0] * m[0][1], m[0][0] * m[1][2] - m[1][0] * m[0][2],
            m[0][0] * m[1][3] - m[1][0] * m[0][3], m[0][1] * m[1][2] - m[1][1] * m[0][2],
            m[0][1] * m[1][3] - m[1][1] * m[0][3], m[0][2] * m[1][3] - m[1][2] * m[0][3],
            m[2][2] * m[3][3] - m[3][2] * m[2][3], m[2][1] * m[3][3] - m[3][1] * m[2][3],
            m[2][1] * m[3][2] - m[3][1] * m[2][2], m[2][0] * m[3][3] - m[3][0] * m[2][3],
            m[2][0] * m[3][2] - m[3][0] * m[2][2], m[2][0] * m[3][1] - m[3][0] * m[2][1]};
}
}  // namespace detail

constexpr float determinant(const float4x4& m) {
    // Expands over the upper two rows: each s minor is multiplied by the c minor of the two
    // remaining columns, so s0 (columns 0, 1) meets c5 (columns 2, 3). For a diagonal matrix of 2,
    // 3, 4, 5 that is 6 * 20 = 120, with the other terms zero.
    const detail::Minors4 k = detail::minors(m);
    return k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
}

// Cofactor inverse; a singular matrix gives infinities or NaN, as division does.
constexpr float4x4 inverse(const float4x4& m) {
    const detail::Minors4 k = detail::minors(m);
    // The same sum as in determinant, repeated here so that the minors are computed once. There is
    // no test for zero; a caller that may hold a singular matrix checks determinant first.
    const float inv = 1.0f / (k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0);
    float4x4 r;
    // Element [i][j] is the signed cofactor of m[j][i], scaled by inv; the swapped indices are the
    // transpose in the adjugate. Columns 0 and 1 of the result use the c minors, columns 2 and 3
    // the s minors. For a diagonal matrix of 2, 3, 4, 5 this first element is 3 * 20 / 120 = 0.5,
    // the reciprocal of 2.
    r[0][0] = (m[1][1] * k.c5 - m[1][2] * k.c4 + m[1][3] * k.c3) * inv;
    r[0][1] = (-m[0][1] * k.c5 + m[0][2] * k.c4 - m[0][3] * k.c3) * inv;
    r[0][2] = (m[3][1] * k.s5 - m[3][2] * k.s4 + m[3][3] * k.s3) * inv;
    r[0][3] = (-m[2][1] * k.s5 + m[2][2] * k.s4 - m[2][3] * k.s3) * inv;
    r[1][0] = (-m[1][0] * k.c5 + m[1][2] * k.c2 - m[1][3] * k.c1) * inv;
    r[1][1] = (m[0][0] * k.c5 - m[0][2] * k.c2 + m[0][3] * k.c1) * inv;
    r[1][2] = (-m[3][0] * k.s5 + m[3][2] * k.s2 - m[3][3] * k.s1) * inv;
    r[1][3] = (m[2][0] * k.s5 - m[2][2] * k.s2 + m[2][3] * k.s1) * inv;
    r[2][0] = (m[1][0] * k.c4 - m[1][1] * k.c2 + m[1][3] * k.c0) * inv;
    r[2][1] = (-m[0][0] * k.c4 + m[0][1] * k.c2 - m[0][3] * k.c0) * inv;
    r[2][2] = (m[3][0] * k.s4 - m[3][1] * k.s2 + m[3][3] * k.s0) * inv;
    r[2][3] = (-m[2][0] * k.s4 + m[2][1] * k.s2 - m[2][3] * k.s0) * inv;
    r[3][0] = (-m[1][0] * k.c3 + m[1][1] * k.c1 - m[1][2] * k.c0) * inv;
    r[3][1] = (m[0][0] * k.c3 - m[0][1] * k.c1 + m[0][2] * k.c0) * inv;
    r[3][2] = (-m[3][0] * k.s3 + m[3][1] * k.s1 - m[3][2] * k.s0) * inv;
    r[3][3] = (m[2][0] * k.s3 - m[2][1] * k.s1 + m[2][2] * k.s0) * inv;
    return r;
}

}  // namespace hlslpp
