// The printf engine through _Printf with an output routine at a console
// address that collects what it is handed.
#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::FakeFunction;

constexpr uint32_t kOutput = 0x80300000;
constexpr uint32_t kOutputArg = 0x80310000;
constexpr uint32_t kFormat = 0x80120000;
constexpr uint32_t kArgs = 0x80121000;

// A console argument: a 32-bit word, a 64-bit integer or a double.
using Arg = std::variant<uint32_t, uint64_t, double>;
// These helpers fix the type of an argument, because format() chooses its size and alignment from
// the alternative the variant holds.
Arg w(uint32_t v) { return v; }
Arg ll(uint64_t v) { return v; }
Arg d(double v) { return v; }

// Each test runs a format through _Printf and checks the collected text, the returned count in
// result and, where it matters, how many pieces the output routine received.
class PrintfTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        zadove::test::place_printf_tables(mem());
        out = &fake(kOutput, "output");
        // The output routine receives its own argument, a buffer address and a length. It returns
        // the argument to carry on or 0 to report failure, and _Printf must stop on 0.
        out->does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < game::arg_u32(rdram, ctx, 2); i++) {
                text += static_cast<char>(rd<uint8_t>(rdram, game::arg_u32(rdram, ctx, 1) + i));
            }
            pieces++;
            // The piece is collected before this decision, so text includes the piece that was
            // refused. A fail_after of -1 turns failures off.
            game::ret(ctx, (fail_after >= 0 && pieces >= fail_after) ? 0u : game::arg_u32(rdram, ctx, 0));
        });
    }
    // Lays the arguments out as the console's variable argument list and runs the format. Text and
    // piece count start afresh on each call, but fail_after stays as the test set it.
    std::string format(const std::string& fmt, const std::vector<Arg>& args = {}) {
        mem().write_string(kFormat, fmt);
        uint32_t ap = kArgs;
        for (const Arg& a : args) {
            if (auto* v = std::get_if<uint32_t>(&a)) {
                mem().write<uint32_t>(ap, *v);
                ap += 4;
            } else {
                // 64-bit values and doubles start on a multiple of eight: after one word at kArgs
                // the next free address is kArgs + 4, which is rounded up to kArgs + 8.
                ap = (ap + 7) & ~7u;
                if (auto* q = std::get_if<uint64_t>(&a)) mem().write<uint64_t>(ap, *q);
                if (auto* f = std::get_if<double>(&a)) mem().write<double>(ap, *f);
                ap += 8;
            }
        }
        text.clear();
        pieces = 0;
        result = call_s32(_Printf, kOutput, kOutputArg, kFormat, kArgs);
        return text;
    }
    FakeFunction* out = nullptr;
    std::string text;
    int pieces = 0;
    int fail_after = -1;
    int32_t result = 0;
};

struct Case {
    const char* fmt;
    std::vector<Arg> args;
    const char* want;
};

TEST_F(PrintfTest, FormatTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Some results differ from a host printf: %p shows the address sign-extended to 64 bits, and a
    // tie rounds away from zero, so 2.5 with %.0f gives 3. Short conversions keep the low 16 bits,
    // which turns 0x18000 into -32768 for %hd.
    const Case cases[] = {
        {"%5d|%-5d|", {w(42), w(42)}, "   42|42   |"},
        {"%05d", {w(static_cast<uint32_t>(-42))}, "-0042"},
        {"%+d % d %d", {w(7), w(7), w(0)}, "+7  7 0"},
        {"%.3d|%.0d|", {w(7), w(0)}, "007||"},
        {"%#o %#x %X %x", {w(8), w(255), w(255), w(0xDEADBEEF)}, "010 0xff FF deadbeef"},
        {"%hd %hu", {w(0x18000), w(0x18000)}, "-32768 32768"},
        {"%lx %llx", {w(0xFFFFFFFF), ll(~0ull)}, "ffffffff ffffffffffffffff"},
        {"%lld %u", {ll(static_cast<uint64_t>(-1234567890123LL)), w(0xFFFFFFFF)}, "-1234567890123 4294967295"},
        {"%p", {w(0x80001234)}, "ffffffff80001234"},
        {"%c%c%%", {w('o'), w(0x14B)}, "oK%"},
        {"%.3s|%s|%5s", {w(0x80122000), w(0x80122000), w(0x80122010)}, "abc|abcdef|   xy"},
        {"%q", {}, "q"},
        {"%*d|%-*d|%.*d", {w(4), w(1), w(static_cast<uint32_t>(-3)), w(2), w(3), w(5)}, "   1|2  |005"},
        {"%f %.2f %.1f", {d(1.5), d(0.125), d(-2.25)}, "1.500000 0.13 -2.3"},
        {"%e %E", {d(12345.0), d(0.000123)}, "1.234500e+04 1.230000E-04"},
        {"%g %g %g %G", {d(0.0001), d(0.00001), d(100000.0), d(1e20)}, "0.0001 1e-05 100000 1E+20"},
        {"%#.0f %.0f %#g", {d(3.0), d(2.5), d(1.0)}, "3. 3 1.00000"},
        {"%f %e", {d(0.0), d(-0.0)}, "0.000000 -0.000000e+00"},
        {"%.3f %.2e", {d(9.9996), d(9.999)}, "10.000 1.00e+01"},
        {"%e", {d(1e300)}, "1.000000e+300"},
        {"%08.3f|%-8.2f|%+f", {d(-3.14159), d(2.5), d(1.0)}, "-003.142|2.50    |+1.000000"},
        {"%f|%5f|%f|%05f", {d(-inf), d(inf), d(nan), d(nan)}, "-Inf|  Inf|NaN|  NaN"},
        {"%f", {d(-nan)}, "-NaN"},
    };
    // The %s cases pass these addresses as plain words, so both strings must be in place before
    // the loop.
    mem().write_string(0x80122000, "abcdef");
    mem().write_string(0x80122010, "xy");
    for (const Case& c : cases) {
        EXPECT_EQ(format(c.fmt, c.args), c.want) << "format " << c.fmt;
        // The return value is the number of characters produced, padding included.
        EXPECT_EQ(result, static_cast<int32_t>(std::string(c.want).size())) << "format " << c.fmt;
    }
}

TEST_F(PrintfTest, HugeFixedValuesKeepNineteenSignificantDigits) {
    std::string s = format("%f", {d(1e300)});
    // The scaling by powers of ten is not exact, so the value may print
    // just below 1e300; either way at most 19 digits carry it.
    size_t point = s.find('.');
    ASSERT_TRUE(point == 300 || point == 301) << s;
    // From index 19 to the decimal point there may be nothing but zeros, whether the number came
    // out with 300 or 301 digits.
    EXPECT_EQ(s.find_first_not_of('0', 19), point) << s;
    EXPECT_EQ(s.substr(point), ".000000");
}

TEST_F(PrintfTest, WidthDigitsStopAccumulatingButAreConsumed) {
    std::string s = format("%12345d|", {w(1)});
    // The width stops at 1234 and the final 5 is skipped without being printed. That makes 1234
    // characters for the number plus the bar.
    EXPECT_EQ(s.size(), 1235u);
    EXPECT_EQ(s.substr(1231), "  1|");
}

TEST_F(PrintfTest, FillGoesOutInRunsOfAtMost32) {
    format("%70d", {w(5)});
    EXPECT_EQ(text, std::string(69, ' ') + "5");
    // 32 + 32 + 5 spaces, then the digit.
    EXPECT_EQ(pieces, 4);
}

TEST_F(PrintfTest, NStoresTheCountSoFar) {
    mem().write<uint32_t>(0x80123000, 0xAAAAAAAA);
    // A 64-bit 3 has a zero upper word, so filling both words first shows that %lln writes all
    // eight bytes. The three conversions print nothing, which is why they store the same count.
    mem().write<uint32_t>(0x80123008, 0xAAAAAAAA);
    mem().write<uint32_t>(0x8012300C, 0xAAAAAAAA);
    EXPECT_EQ(format("abc%n%hn%lln!", {w(0x80123000), w(0x80123004), w(0x80123008)}), "abc!");
    EXPECT_EQ(mem().read<uint32_t>(0x80123000), 3u);
    EXPECT_EQ(mem().read<uint16_t>(0x80123004), 3u);
    EXPECT_EQ(mem().read<uint64_t>(0x80123008), 3u);
}

TEST_F(PrintfTest, AFailingOutputStopsWithTheCountSoFar) {
    fail_after = 2;
    format("ab%dcd", {w(12)});
    EXPECT_EQ(text, "ab12");
    // "ab" is accepted and "12" is refused, so the count stays at 2 although the routine saw four
    // characters, and "cd" is never handed over.
    EXPECT_EQ(result, 2);
}

TEST_F(PrintfTest, AFormatEndingInsideAConversionEndsTheOutput) {
    // The bytes after the terminator would print if they were read.
    mem().write_bytes(kFormat + 8, {'d', 'X'});
    // The format is seven characters long, so its terminator lands at offset 7, just before the
    // planted bytes at offset 8. A longer format would overwrite them.
    EXPECT_EQ(format("ab%-05l", {w(1)}), "ab");
    EXPECT_EQ(result, 2);
    EXPECT_EQ(format("x%", {}), "x");
}

}  // namespace
