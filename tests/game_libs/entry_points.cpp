/*
 * Writes the constants and tables that the console's trigonometry and printf routines read into
 * the test arena, at the fixed addresses where those routines look for them. The three functions
 * write to separate addresses and share no state, so they can be called in any order.
 */
#include "entry_points.h"

#include <cmath>
#include <cstring>

namespace game_libs_test {

namespace {
void put_double(zadove::test::ConsoleArena& mem, uint32_t addr, double v) { mem.write<double>(addr, v); }
}  // namespace

void place_trig_constants(zadove::test::ConsoleArena& mem) {
    // P1..P4, 1/pi, pi high, pi low, huge-input result; sine then cosine.
    const double p[4] = {-0.16666659550427756, 0.008333066246082155, -0.0001980960290193795, 2.605780637968037e-06};
    for (uint32_t base : {0x800B3228u, 0x800B33F8u}) {
        for (int i = 0; i < 4; i++) put_double(mem, base + 8 * i, p[i]);
        put_double(mem, base + 0x20, 0.3183098861837907);
        // Pi is split into a high and a low part that add up to the full value, so that
        // subtracting multiples of pi loses less precision.
        put_double(mem, base + 0x28, 3.1415926218032837);
        put_double(mem, base + 0x30, 3.178650954705639e-08);
        mem.write<float>(base + 0x38, 0.0f);
    }
    mem.write<uint32_t>(0x800B3440, 0x7FBFFFFFu);  // a quiet NaN
    mem.write<double>(0x800B32C0, 3.14159265358979323846 / 180.0);
}

void place_sine_table(zadove::test::ConsoleArena& mem) {
    for (int i = 0; i < 1024; i++) {
        int16_t v = static_cast<int16_t>(std::lround(std::sin(i / 1024.0 * 3.14159265358979323846 / 2) * 0x7FFF));
        mem.write<int16_t>(0x800AA3B0 + 2 * i, v);
    }
}

void place_printf_data(zadove::test::ConsoleArena& mem) {
    mem.write_string(0x800B32F0, "hlL");
    mem.write_string(0x800B32F4, " +-#0");
    mem.write_words(0x800B32FC, {0x01, 0x02, 0x04, 0x08, 0x10, 0});
    mem.write_string(0x800AB9D0, std::string(32, ' '));
    mem.write_string(0x800AB9F4, std::string(32, '0'));
    mem.write_string(0x800ABB90, "0123456789abcdef");
    mem.write_string(0x800ABBA4, "0123456789ABCDEF");
    double pow = 10.0;
    // Squaring gives 10, 100, 1e4, 1e8 and so on up to 1e256. The last squaring overflows to
    // infinity but is never stored.
    for (int i = 0; i < 9; i++, pow *= pow) mem.write<double>(0x800B3450 + 8 * i, pow);
    mem.write_string(0x800B3498, "NaN");
    mem.write_string(0x800B349C, "Inf");
    mem.write_string(0x800B34A0, "0");
    mem.write<double>(0x800B34A8, 1e8);
}

}  // namespace game_libs_test
