// The game's matrix library: copies, product, scales, rotations both ways,
// translations, transforms and the fixed-point twins.
#include <cmath>
#include <limits>

#include "game/records/matrix.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;
using zadove::test::GameTest;

// Placed 64 bytes apart, kM and kB hold one 4x4 float matrix each without overlap. kFixed has room
// behind it for a second fixed-point matrix at kFixed + 64.
constexpr uint32_t kM = 0x80100000, kB = 0x80100040, kFixed = 0x80100100;

// Hands a float to the callee as its raw 32-bit pattern, since an integer conversion would turn
// 0.7f into 0. The memcpy keeps every bit, including the sign of zero.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

class GameMatrixTest : public GameTest {
protected:
    void SetUp() override {
        // The routines read their constants from console memory, so these have to be written
        // before the first call of each test.
        zadove::test::place_trig_constants(mem());
        mem().write<float>(GameMatrices::axis_angle_to_radians.addr, 3.14159265f / 180.0f);
    }
    void put(uint32_t mf, const float (&v)[16]) {
        for (int k = 0; k < 16; k++) mem().write<float>(mf + 4 * k, v[k]);
    }
    // Fills a matrix with 0.25k - 1.5, plus 1 where k is 0, 5, 10 or 15, so element 0 is -0.5 and
    // element 15 is 3.25. The values are exact in binary and the matrix is not symmetric, so
    // swapped rows and columns show up.
    void sample(uint32_t mf) {
        for (int k = 0; k < 16; k++) mem().write<float>(mf + 4 * k, 0.25f * k - 1.5f + (k % 5 == 0 ? 1 : 0));
    }
    void identity(uint32_t mf) {
        for (int k = 0; k < 16; k++) mem().write<float>(mf + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    }
    // Elements are row-major: row i, column j is the float at index 4i + j, so the translation row
    // starts at byte 48.
    float at(uint32_t mf, int i, int j) { return mem().read<float>(mf + 4 * (4 * i + j)); }
    std::vector<uint8_t> bytes(uint32_t a) { return mem().read_bytes(a, 64); }
};

TEST_F(GameMatrixTest, Copies) {
    sample(GameMatrices::kConstantA);
    identity(GameMatrices::kConstantB);
    caller.call(matrix_load_constant_a, kM);
    EXPECT_EQ(bytes(kM), bytes(GameMatrices::kConstantA));
    caller.call(matrix_load_constant_b, kM);
    EXPECT_EQ(bytes(kM), bytes(GameMatrices::kConstantB));
    for (zadove_func_ptr f : {matrix_copy, matrix_copy_twin}) {
        sample(kB);
        // The destination starts out different from the source, so a copy that writes nothing
        // cannot pass, and the second routine cannot pass on the result of the first.
        identity(kM);
        caller.call(f, kM, kB);
        EXPECT_EQ(bytes(kM), bytes(kB));
    }
}

TEST_F(GameMatrixTest, ProductPremultiplies) {
    sample(kM);
    // The call overwrites kM, so both operands are captured first and the expected product is
    // computed from these snapshots.
    float m[16], b[16];
    for (int k = 0; k < 16; k++) {
        m[k] = mem().read<float>(kM + 4 * k);
        b[k] = 1.0f / (k + 2);
    }
    put(kB, b);
    caller.call(matrix_multiply_pre, kM, kB);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // The comparison is exact, so the additions are grouped from left to right. Another
            // grouping can round differently in the last bit.
            float v =
                ((b[4 * i] * m[j] + b[4 * i + 1] * m[4 + j]) + b[4 * i + 2] * m[8 + j]) + b[4 * i + 3] * m[12 + j];
            EXPECT_EQ(at(kM, i, j), v) << i << "," << j;
        }
}

TEST_F(GameMatrixTest, UnitScalesLeaveTheMatrixUntouched) {
    sample(kM);
    // NaNs never compare equal and arithmetic may change their payload, so whole bytes are
    // compared. They stay the same only if a scale of 1 leaves its elements alone or passes NaN
    // bits through intact.
    mem().write<uint32_t>(kM + 4, 0x7FC00001);  // a NaN with a payload
    mem().write<uint32_t>(kM + 20, 0xFFC00002);
    std::vector<uint8_t> before = bytes(kM);
    caller.call(matrix_scale_2d_pre, kM, bits(1), bits(1));
    caller.call(matrix_scale_pre, kM, bits(1), bits(1), bits(1));
    caller.call(matrix_scale_2d_post, kM, bits(1), bits(1));
    EXPECT_EQ(bytes(kM), before);

    identity(kM);
    // The diagonal becomes 2, 3, 4 and the post-scale halves x, giving 1, 3, 4. The later
    // pre-scale by (2, -1) turns that into 2, -3, 4.
    caller.call(matrix_scale_pre, kM, bits(2), bits(3), bits(4));
    caller.call(matrix_scale_2d_post, kM, bits(0.5f), bits(1));
    EXPECT_EQ(at(kM, 0, 0), 1.0f);
    EXPECT_EQ(at(kM, 1, 1), 3.0f);
    EXPECT_EQ(at(kM, 2, 2), 4.0f);
    caller.call(matrix_scale_2d_pre, kM, bits(2), bits(-1));
    EXPECT_EQ(at(kM, 0, 0), 2.0f);
    EXPECT_EQ(at(kM, 1, 1), -3.0f);
}

TEST_F(GameMatrixTest, RotationsOfTheIdentityAgreeBothWaysButNotOfOtherMatrices) {
    const struct {
        zadove_func_ptr pre, post;
    } pairs[] = {{matrix_rotate_z_pre, matrix_rotate_z_post},
                 {matrix_rotate_y_pre, matrix_rotate_y_post},
                 {matrix_rotate_x_pre, matrix_rotate_x_post}};
    // Multiplying the identity by a rotation gives the same matrix from either side, hence the
    // byte comparison. On the sample matrix the order matters, so equal bytes there would mean
    // both routines multiply from the same side.
    for (const auto& p : pairs) {
        identity(kM);
        identity(kB);
        caller.call(p.pre, kM, bits(0.7f));
        caller.call(p.post, kB, bits(0.7f));
        EXPECT_EQ(bytes(kM), bytes(kB));
        EXPECT_NE(bytes(kM), bytes(GameMatrices::kConstantA));  // it did rotate
        sample(kM);
        sample(kB);
        caller.call(p.pre, kM, bits(0.7f));
        caller.call(p.post, kB, bits(0.7f));
        EXPECT_NE(bytes(kM), bytes(kB));
    }
    identity(kM);
    caller.call(matrix_rotate_z_pre, kM, bits(0.7f));
    // The sine is positive at (0,1) and negative at (1,0), which fixes the direction of rotation
    // for points treated as row vectors.
    EXPECT_NEAR(at(kM, 0, 0), std::cos(0.7), 1e-6);
    EXPECT_NEAR(at(kM, 0, 1), std::sin(0.7), 1e-6);
    EXPECT_NEAR(at(kM, 1, 0), -std::sin(0.7), 1e-6);
}

TEST_F(GameMatrixTest, AxisRotationAboutZMatchesTheZRotation) {
    sample(kM);
    sample(kB);
    // The axis (0, 0, 2.5) must come out as the unit z axis. Without normalisation its length
    // would leak into the matrix and the comparison with the plain z rotation would fail.
    caller.call(matrix_rotate_axis_pre, kM, bits(40), bits(0), bits(0), bits(2.5f));  // degrees, unnormalised axis
    caller.call(matrix_rotate_z_pre, kB, bits(40 * (3.14159265f / 180.0f)));
    for (int k = 0; k < 16; k++) EXPECT_NEAR(mem().read<float>(kM + 4 * k), mem().read<float>(kB + 4 * k), 1e-5) << k;
    // Row 3 is left as it was.
    EXPECT_EQ(at(kM, 3, 0), 0.25f * 12 - 1.5f);
}

TEST_F(GameMatrixTest, Translations) {
    sample(kM);
    float m[16];
    for (int k = 0; k < 16; k++) m[k] = mem().read<float>(kM + 4 * k);
    caller.call(matrix_translate_pre, kM, bits(1), bits(2), bits(3));
    // Only row 3 changes, gaining 1, 2 and 3 times rows 0, 1 and 2. For j = 1 that is 1.75 +
    // (-1.25 + 1.5 + 2.25) = 4.25.
    for (int j = 0; j < 4; j++) EXPECT_EQ(at(kM, 3, j), m[12 + j] + ((1 * m[j] + 2 * m[4 + j]) + 3 * m[8 + j]));

    // Post-multiplied: rows scale the offset by their w, w of 0 stays put.
    const float v[16] = {1, 2, 3, 0, 4, 5, 6, 0.5f, 7, 8, 9, 0, 10, 11, 12, 1};
    put(kM, v);
    caller.call(matrix_translate_post, kM, bits(100), bits(200), bits(300));
    // Row 1 has w = 0.5 and so receives half the offset: 4 + 50 = 54, 5 + 100 = 105, 6 + 150 =
    // 156. Row 3 with w = 1 takes all of it.
    const float want[16] = {1, 2, 3, 0, 54, 105, 156, 0.5f, 7, 8, 9, 0, 110, 211, 312, 1};
    for (int k = 0; k < 16; k++) EXPECT_EQ(mem().read<float>(kM + 4 * k), want[k]) << k;
    put(kM, v);
    caller.call(matrix_translate_2d_post, kM, bits(100), bits(200));
    // The 2D form leaves the z column alone, so 6 stays 6 although this row has a nonzero w.
    EXPECT_EQ(at(kM, 1, 2), 6.0f);
    EXPECT_EQ(at(kM, 3, 1), 211.0f);
    EXPECT_EQ(at(kM, 0, 0), 1.0f);
    put(kM, v);
    caller.call(matrix_translate_2d_pre, kM, bits(1), bits(-1));
    EXPECT_EQ(at(kM, 3, 0), 10.0f + (1.0f - 4.0f));
}

TEST_F(GameMatrixTest, PointTransforms) {
    const float v[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    put(kM, v);
    mem().write<float>(0x80100200, 1);
    mem().write<float>(0x80100204, -1);
    mem().write<float>(0x80100208, 2);
    // Source and destination are the same address, so all three inputs must be read before the
    // first store. The expected x is 1 - 4 + 14 + 10 = 21.
    caller.call(matrix_transform_point, 0x80100200u, 0x80100200u, kM);  // in place
    EXPECT_EQ(mem().read<float>(0x80100200), 1 - 4 + 14 + 10.0f);
    EXPECT_EQ(mem().read<float>(0x80100204), 2 - 5 + 16 + 11.0f);
    EXPECT_EQ(mem().read<float>(0x80100208), 3 - 6 + 18 + 12.0f);
    mem().write<float>(0x80100210, 2);
    mem().write<float>(0x80100214, 3);
    // The 2D form works as if z were 0, so row 2 adds nothing: x is 2*1 + 3*4 + 10 = 24.
    caller.call(matrix_transform_point_2d, 0x80100220u, 0x80100210u, kM);
    EXPECT_EQ(mem().read<float>(0x80100220), 2 + 12 + 10.0f);
    EXPECT_EQ(mem().read<float>(0x80100224), 4 + 15 + 11.0f);
}

TEST_F(GameMatrixTest, FixedTwinsRoundThroughTheConversion) {
    caller.call(gMtxIdent, kFixed);
    std::vector<uint8_t> ident = bytes(kFixed);
    for (zadove_func_ptr f : {mtx_rotate_z_pre, mtx_rotate_y_pre, mtx_rotate_x_pre}) {
        caller.call(f, kFixed, bits(0));
        EXPECT_EQ(bytes(kFixed), ident);
    }
    caller.call(mtx_rotate_axis_pre, kFixed, bits(0), bits(1), bits(1), bits(0));
    EXPECT_EQ(bytes(kFixed), ident);

    // Each call multiplies from the left, so later steps pass through the earlier ones. The 2D
    // translation by 1 is doubled by the scale before it and added to 1.5, giving 3.5. The last
    // scale halves y from 2 to 1 and leaves the translation alone.
    caller.call(mtx_translate_pre, kFixed, bits(1.5f), bits(-2), bits(0));
    caller.call(mtx_scale_pre, kFixed, bits(2), bits(2), bits(1));
    caller.call(mtx_translate_2d_pre, kFixed, bits(1), bits(0));
    caller.call(mtx_scale_2d_pre, kFixed, bits(1), bits(0.5f));
    caller.call(guMtxL2F, kM, kFixed);
    const float want[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.5f, -2, 0, 1};
    for (int k = 0; k < 16; k++) EXPECT_EQ(mem().read<float>(kM + 4 * k), want[k]) << k;

    // A := B x A, B untouched.
    caller.call(guTranslate, kFixed + 64, bits(0), bits(0), bits(4));
    std::vector<uint8_t> b = bytes(kFixed + 64);
    // The result replaces the first operand. B's z offset of 4 passes through A's z scale of 1, so
    // row 3 becomes (3.5, -2, 4).
    caller.call(mtx_multiply_pre, kFixed, kFixed + 64);
    EXPECT_EQ(bytes(kFixed + 64), b);
    caller.call(guMtxL2F, kM, kFixed);
    EXPECT_EQ(at(kM, 3, 0), 3.5f);
    EXPECT_EQ(at(kM, 3, 2), 4.0f);

    for (zadove_func_ptr f :
         {matrix_table_gap_1, matrix_table_gap_2, matrix_table_gap_3, matrix_table_gap_4, matrix_table_gap_5}) {
        // No range is allowed on this watch, so each of these functions has to return without a
        // lasting change to the memory it covers.
        zadove::test::MemoryWatch watch;
        caller.call(f, kFixed);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
    }
}

}  // namespace
