// Fixed-point matrix layout and conversions, the projection and view
// builders, the product with aliasing and the point transform.
#include <cmath>

#include "game/records/matrix.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;
using zadove::test::GameTest;

// The float matrices are 64 bytes apart and do not overlap. kM is followed by free space, which
// the last test uses for two more fixed-point matrices at +64 and +128.
constexpr uint32_t kMf = 0x80100000, kNf = 0x80100040, kRes = 0x80100080, kM = 0x80100100;

class GuMatrixTest : public GameTest {
protected:
    void SetUp() override { zadove::test::place_trig_constants(mem()); }
    void put(uint32_t mf, const float (&v)[16]) {
        for (int k = 0; k < 16; k++) mem().write<float>(mf + 4 * k, v[k]);
    }
    float at(uint32_t mf, int i, int j) { return mem().read<float>(mf + 4 * (4 * i + j)); }
    // A fixed-point matrix keeps the sixteen integer halves in its first 32 bytes and the fraction
    // halves in the next 32, in the same row-major order. An element is only complete once both
    // are combined.
    uint16_t int_half(uint32_t m, int i, int j) { return mem().read<uint16_t>(m + 2 * (4 * i + j)); }
    uint16_t frac_half(uint32_t m, int i, int j) { return mem().read<uint16_t>(m + 32 + 2 * (4 * i + j)); }
};

TEST_F(GuMatrixTest, F2LElementEncodings) {
    // Values are truncated toward zero at 1/65536, then split. So -0.5 is 0xFFFF8000, meaning -1
    // plus a half, and -1.00001 becomes exactly -1, 0xFFFF0000. Rounding down would give
    // 0xFFFEFFFF instead.
    const struct {
        float v;
        uint16_t integer, fraction;
    } cases[] = {
        {0.5f, 0x0000, 0x8000},      {-0.5f, 0xFFFF, 0x8000}, {-1.0f, 0xFFFF, 0x0000},    {1.00001f, 0x0001, 0x0000},
        {-1.00001f, 0xFFFF, 0x0000}, {1.5f, 0x0001, 0x8000},  {32767.0f, 0x7FFF, 0x0000}, {-32768.0f, 0x8000, 0x0000},
    };
    // Each case at every position, so both halves of every word are covered.
    for (const auto& c : cases) {
        for (int e = 0; e < 16; e++) {
            float v[16] = {};
            v[e] = c.v;
            put(kMf, v);
            caller.call(guMtxF2L, kMf, kM);
            int i = e / 4, j = e % 4;
            EXPECT_EQ(int_half(kM, i, j), c.integer) << c.v << " at " << e;
            EXPECT_EQ(frac_half(kM, i, j), c.fraction) << c.v << " at " << e;
            // The next element, wrapping from 15 to 0, must stay 0. This catches a value stored in
            // the wrong half of a word or a sign that spills into its neighbour.
            EXPECT_EQ(int_half(kM, (e + 1) % 16 / 4, (e + 1) % 4), 0u);
        }
    }
}

TEST_F(GuMatrixTest, FixedRoundTripIsExactOnMultiplesOfTheStep) {
    const float v[16] = {0.0f,      1.0f,    -1.0f,    0.5f,       -0.5f,   1.0f / 65536, -1.0f / 65536, 32767.5f,
                         -32768.0f, 123.25f, -77.125f, 0.0078125f, 1000.0f, -0.0000305f,  2.0f,          -3.75f};
    float step[16];
    // Brings each input to a multiple of 1/65536 first, since only those can survive the trip. For
    // example, -0.0000305 is -1.99 steps and becomes -1 step.
    for (int k = 0; k < 16; k++) step[k] = std::trunc(v[k] * 65536.0f) / 65536.0f;
    put(kMf, step);
    caller.call(guMtxF2L, kMf, kM);
    // Both conversions take the float matrix first, so the destination is the second argument in
    // guMtxF2L and the first in guMtxL2F.
    caller.call(guMtxL2F, kNf, kM);
    for (int k = 0; k < 16; k++) EXPECT_EQ(mem().read<float>(kNf + 4 * k), step[k]) << k;
}

TEST_F(GuMatrixTest, TranslateLayout) {
    caller.call(guTranslate, kM, 0x3FC00000u /* 1.5 */, 0xC0000000u /* -2 */, 0u);
    const uint16_t ints[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0xFFFE, 0, 1};
    for (int e = 0; e < 16; e++) {
        EXPECT_EQ(int_half(kM, e / 4, e % 4), ints[e]) << e;
        // 1.5 sits at element 12 as integer 1 and fraction 0x8000, while -2 at element 13 is
        // 0xFFFE with no fraction.
        EXPECT_EQ(frac_half(kM, e / 4, e % 4), e == 12 ? 0x8000 : 0) << e;
    }
}

TEST_F(GuMatrixTest, ScaleAndIdentity) {
    caller.call(guScale, kM, 0x40000000u /* 2 */, 0x3F000000u /* 0.5 */, 0xBF800000u /* -1 */);
    caller.call(guMtxL2F, kMf, kM);
    const float want[16] = {2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; k++) EXPECT_EQ(mem().read<float>(kMf + 4 * k), want[k]) << k;
    // Written over the scale matrix, so the 0 left from 0.5 and the 0xFFFF from -1 must both be
    // replaced by 1.
    caller.call(gMtxIdent, kM);
    for (int e = 0; e < 16; e++) EXPECT_EQ(int_half(kM, e / 4, e % 4), e % 5 == 0 ? 1 : 0);
}

// Passes floats to the callee as raw words, without a numeric conversion.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST_F(GuMatrixTest, PerspectiveNormaliser) {
    // The normaliser is 131072 / (near + far), truncated: 131072 / 1010 gives 129 and 131072 / 4
    // gives 32768. A sum of 2 or less yields 0xFFFF, since the quotient would no longer fit 16
    // bits, and a result below 1, as for 140000, is raised to 1.
    const struct {
        float near, far;
        uint16_t want;
    } cases[] = {{10, 1000, 129}, {0.5f, 1.5f, 0xFFFF}, {1, 0.5f, 0xFFFF}, {100000, 40000, 1}, {1, 3, 32768}};
    for (const auto& c : cases) {
        // Refilled before each case, so a result left over from the one before cannot pass for a
        // new one.
        mem().write<uint16_t>(0x80100200, 0x1234);
        caller.call(guPerspectiveF, kMf, 0x80100200u, bits(60), bits(4.0f / 3), bits(c.near), bits(c.far), bits(1));
        EXPECT_EQ(mem().read<uint16_t>(0x80100200), c.want) << c.near << " " << c.far;
    }
}

TEST_F(GuMatrixTest, PerspectiveMatrixWithoutNormaliser) {
    mem().write<uint32_t>(0x80000000, 0x55555555);
    zadove::test::MemoryWatch watch;
    // A normaliser address of 0 means that none is wanted, and nothing may be stored through it.
    // The watch would report such a store as a change outside the matrix and the stack.
    caller.call(guPerspectiveF, kMf, 0u, bits(90), bits(2), bits(10), bits(1000), bits(2));
    watch.allow(kMf, 64).allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    // cot(45 degrees) = 1.
    EXPECT_NEAR(at(kMf, 0, 0), 2 * 0.5f, 1e-6);
    EXPECT_NEAR(at(kMf, 1, 1), 2 * 1.0f, 1e-6);
    // With near 10 and far 1000 these are (near + far) / (near - far) and 2 * near * far / (near -
    // far). The final argument, 2, scales the whole matrix, so the -1 that copies -z into w
    // becomes -2.
    EXPECT_FLOAT_EQ(at(kMf, 2, 2), 2 * (1010.0f / -990.0f));
    EXPECT_FLOAT_EQ(at(kMf, 3, 2), 2 * (20000.0f / -990.0f));
    EXPECT_EQ(at(kMf, 2, 3), -2.0f);
    EXPECT_EQ(at(kMf, 3, 3), 0.0f);
    EXPECT_EQ(at(kMf, 0, 1), 0.0f);

    // The fixed-point form builds the same matrix on its own frame.
    caller.call(guPerspective, kM, 0x80100200u, bits(90), bits(2), bits(10), bits(1000), bits(2));
    // The fixed form truncates each element, so it may differ from the float matrix by up to one
    // step of 1/65536.
    caller.call(guMtxL2F, kNf, kM);
    for (int k = 0; k < 16; k++)
        EXPECT_NEAR(mem().read<float>(kNf + 4 * k), mem().read<float>(kMf + 4 * k), 1.0 / 65536);
    EXPECT_EQ(mem().read<uint16_t>(0x80100200), 129u);
}

TEST_F(GuMatrixTest, Ortho) {
    // The bounds are symmetric, so the offsets in row 3 vanish. The factor 0.5 applies to the w
    // element too, which is why (3,3) is 0.5 and not 1.
    caller.call(guOrthoF, kMf, bits(-160), bits(160), bits(-120), bits(120), bits(-1), bits(1), bits(0.5f));
    EXPECT_FLOAT_EQ(at(kMf, 0, 0), 0.5f * 2 / 320);
    EXPECT_FLOAT_EQ(at(kMf, 1, 1), 0.5f * 2 / 240);
    EXPECT_FLOAT_EQ(at(kMf, 2, 2), 0.5f * -1);
    EXPECT_EQ(at(kMf, 3, 0), 0.0f);
    EXPECT_EQ(at(kMf, 3, 3), 0.5f);
}

TEST_F(GuMatrixTest, LookAtFromTheZAxis) {
    // The eye looks down -z with y up, so the axes stay as they are and only the eye's distance of
    // 5 appears, negated, in row 3.
    caller.call(guLookAtF, kMf, bits(0), bits(0), bits(5), bits(0), bits(0), bits(0), bits(0), bits(1), bits(0));
    const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    for (int k = 0; k < 16; k++) EXPECT_NEAR(mem().read<float>(kMf + 4 * k), want[k], 1e-6) << k;
    // The view maps the target onto the eye's -z axis.
    caller.call(guLookAtF, kMf, bits(3), bits(4), bits(0), bits(0), bits(0), bits(0), bits(0), bits(0), bits(1));
    // Transforms the origin, which is the view target. The eye at (3, 4, 0) is 5 units away, so
    // the target lands at (0, 0, -5).
    caller.call(guMtxXFMF, kMf, 0u, 0u, 0u, 0x80100300u, 0x80100304u, 0x80100308u);
    EXPECT_NEAR(mem().read<float>(0x80100300), 0, 1e-6);
    EXPECT_NEAR(mem().read<float>(0x80100304), 0, 1e-6);
    EXPECT_NEAR(mem().read<float>(0x80100308), -5, 1e-5);
}

TEST_F(GuMatrixTest, CatWithTheResultAliasingEitherOperand) {
    float a[16], b[16];
    for (int k = 0; k < 16; k++) {
        a[k] = 0.5f * k - 3.0f;
        b[k] = 1.0f / (k + 1);
    }
    put(kMf, a);
    put(kNf, b);
    // The separate result serves as the reference for the aliased calls, and the loop below checks
    // it against a direct sum, so they are not merely compared with each other.
    caller.call(guMtxCatF, kMf, kNf, kRes);
    std::vector<uint8_t> want = mem().read_bytes(kRes, 64);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // Terms are added in the order k = 0 to 3 starting from 0; the exact comparison
            // depends on this rounding order.
            float s = 0.0f;
            for (int k = 0; k < 4; k++) s += a[4 * i + k] * b[4 * k + j];
            EXPECT_EQ(at(kRes, i, j), s);
        }
    // An element stored too early would corrupt operands still to be read, so the whole product
    // must be formed before it reaches the destination. The left operand is restored afterwards,
    // because this call has overwritten it.
    caller.call(guMtxCatF, kMf, kNf, kMf);
    EXPECT_EQ(mem().read_bytes(kMf, 64), want);
    put(kMf, a);
    caller.call(guMtxCatF, kMf, kNf, kNf);
    EXPECT_EQ(mem().read_bytes(kNf, 64), want);
    // Squaring in place.
    put(kMf, a);
    // Both operands are the same matrix. The reference is taken with a separate result before the
    // call in which all three addresses coincide.
    caller.call(guMtxCatF, kMf, kMf, kRes);
    want = mem().read_bytes(kRes, 64);
    caller.call(guMtxCatF, kMf, kMf, kMf);
    EXPECT_EQ(mem().read_bytes(kMf, 64), want);
}

TEST_F(GuMatrixTest, CatAndTransformOfFixedMatrices) {
    caller.call(guTranslate, kM, bits(1), bits(2), bits(3));
    caller.call(guScale, kM + 64, bits(2), bits(2), bits(2));
    // The left matrix acts on the point first: (1, 1, 1) moves to (2, 3, 4) and is then doubled to
    // (4, 6, 8). The reverse order would give (3, 4, 5).
    caller.call(guMtxCatL, kM, kM + 64, kM + 128);
    caller.call(guMtxXFML, kM + 128, bits(1), bits(1), bits(1), 0x80100300u, 0x80100304u, 0x80100308u);
    // (p + t) * 2
    EXPECT_EQ(mem().read<float>(0x80100300), 4.0f);
    EXPECT_EQ(mem().read<float>(0x80100304), 6.0f);
    EXPECT_EQ(mem().read<float>(0x80100308), 8.0f);
}

}  // namespace
