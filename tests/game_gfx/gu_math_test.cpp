// fsin/fcos against the host's sine over their argument classes, the table
// sine at its quadrant edges, square root and normalisation.
#include <cmath>
#include <limits>

#include "game/records/matrix.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;
using zadove::test::GameTest;

constexpr uint32_t kTable = GameMatrices::sine_table.addr;

class GuMathTest : public GameTest {
protected:
    void SetUp() override {
        // The routines load their constants and the sine table from console memory, so both must
        // be in place before a call.
        zadove::test::place_trig_constants(mem());
        zadove::test::place_sine_table(mem());
    }
    int16_t table(int i) { return mem().read<int16_t>(kTable + 2 * i); }
    // The sine comes back in a wider register value; the cast keeps its low 16 bits as a signed
    // number.
    int16_t sins_of(uint32_t a) { return static_cast<int16_t>(caller.call(sins, a)); }
};

TEST_F(GuMathTest, SinsAtQuadrantEdges) {
    // Bits 4 to 13 of the angle pick the entry, 0x4000 mirrors the index and 0x8000 negates the
    // result. So 0x4010 reads 0x3FF - 1 = 0x3FE. The low four bits are dropped, and 0x14000 shows
    // that bits above the sixteenth are ignored.
    const struct {
        uint32_t angle;
        int index;
        int sign;
    } cases[] = {
        {0x0000, 0, 1}, {0x000F, 0, 1},  {0x0010, 1, 1},  {0x3FF0, 0x3FF, 1},  {0x4000, 0x3FF, 1}, {0x4010, 0x3FE, 1},
        {0x7FF0, 0, 1}, {0x8000, 0, -1}, {0x8010, 1, -1}, {0xC000, 0x3FF, -1}, {0xFFFF, 0, -1},    {0x14000, 0x3FF, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sins_of(c.angle), static_cast<int16_t>(c.sign * table(c.index))) << std::hex << c.angle;
    }
    // The cosine is the sine a quarter turn ahead: 0xC000 + 0x4000 wraps to 0.
    EXPECT_EQ(static_cast<int16_t>(caller.call(coss, 0xC000u)), sins_of(0));
    EXPECT_EQ(static_cast<int16_t>(caller.call(coss, 0x0000u)), table(0x3FF));
    EXPECT_EQ(static_cast<int16_t>(caller.call(coss, 0x8000u)), static_cast<int16_t>(-table(0x3FF)));
}

TEST_F(GuMathTest, FsinOverItsArgumentClasses) {
    // Tiny arguments come back as they are, bit for bit.
    for (float x : {1.0e-5f, -1.0e-5f, 0.0f, -0.0f, 1.0e-30f}) {
        float s = caller.call_f(fsin, x);
        // Comparing bytes tells -0.0f from 0.0f, which == would not.
        EXPECT_EQ(std::memcmp(&s, &x, 4), 0) << x;
    }
    for (float x : {0.001f, 0.5f, 1.25f, 1.4999f, 1.5f, 2.0f, -3.0f, 10.0f, 100.5f, -12345.6f, 2.0e8f}) {
        // The host works in double precision, so its own error is negligible against the
        // tolerance.
        EXPECT_NEAR(caller.call_f(fsin, x), std::sin(static_cast<double>(x)), 2e-7) << x;
        EXPECT_NEAR(caller.call_f(fcos, x), std::cos(static_cast<double>(x)), 2e-7) << x;
    }
    EXPECT_EQ(caller.call_f(sinf_zadove, 0.5f), caller.call_f(fsin, 0.5f));
    EXPECT_EQ(caller.call_f(__cosf_zadove, 0.5f), caller.call_f(fcos, 0.5f));
}

TEST_F(GuMathTest, FcosIsEven) {
    for (float x : {0.0f, 1.0e-6f, 0.75f, 1.5f, 3.14159f, 7.0f, 1000.25f, 1.0e7f}) {
        float a = caller.call_f(fcos, x), b = caller.call_f(fcos, -x);
        // Negating the argument must not change even the last bit of the result.
        EXPECT_EQ(std::memcmp(&a, &b, 4), 0) << x;
    }
}

TEST_F(GuMathTest, HugeAndNaNArgumentsGiveTheirConstants) {
    // Distinct values are planted here, so the results prove that each function loads its own
    // constant instead of computing one.
    mem().write<float>(0x800B3260, 0.25f);   // sine's huge-input result
    mem().write<float>(0x800B3430, -0.75f);  // cosine's
    const float inf = std::numeric_limits<float>::infinity();
    // 268435456 is 2^28, where the constant result begins; 2.0e8 above is still computed normally.
    for (float x : {268435456.0f, -268435456.0f, 1.0e30f, inf, -inf}) {
        EXPECT_EQ(caller.call_f(fsin, x), 0.25f) << x;
        EXPECT_EQ(caller.call_f(fcos, x), -0.75f) << x;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (zadove_func_ptr f : {fsin, fcos}) {
        float r = caller.call_f(f, nan);
        uint32_t bits;
        std::memcpy(&bits, &r, 4);
        // NaN never equals itself, so the result is checked as a bit pattern, the default quiet
        // NaN of older MIPS floating-point units.
        EXPECT_EQ(bits, 0x7FBFFFFFu);
    }
}

TEST_F(GuMathTest, SqrtAndNormalize) {
    EXPECT_EQ(caller.call_f(sqrtf_zadove, 2.25f), 1.5f);
    EXPECT_TRUE(std::isnan(caller.call_f(sqrtf_zadove, -1.0f)));

    // The components are passed by separate addresses and replaced in place. (3, 0, -4) has length
    // 5, giving 0.6, 0 and -0.8.
    mem().write<float>(0x80100000, 3.0f);
    mem().write<float>(0x80100010, 0.0f);
    mem().write<float>(0x80100020, -4.0f);
    caller.call(guNormalize, 0x80100000u, 0x80100010u, 0x80100020u);
    EXPECT_FLOAT_EQ(mem().read<float>(0x80100000), 0.6f);
    EXPECT_EQ(mem().read<float>(0x80100010), 0.0f);
    EXPECT_FLOAT_EQ(mem().read<float>(0x80100020), -0.8f);
    // A zero vector divides by zero.
    mem().write<float>(0x80100000, 0.0f);
    // The y component is still 0 from the previous call, so rewriting x and z is enough for a zero
    // vector.
    mem().write<float>(0x80100020, 0.0f);
    caller.call(guNormalize, 0x80100000u, 0x80100010u, 0x80100020u);
    EXPECT_TRUE(std::isnan(mem().read<float>(0x80100000)));
}

}  // namespace
