// Clean console memory with the game's main section callable by address,
// so the routines reached through the function lookup are the real
// translations or a test's fakes.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "stage/stage.h"
#include "zadove_test/harness.h"

namespace g5_test {

using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
namespace SV = game::stage_view;

class G5Test : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
    }
    float f(uint32_t addr) { return mem().read<float>(addr); }
    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    uint32_t w(uint32_t addr) { return mem().read<uint32_t>(addr); }
    void setw(uint32_t addr, uint32_t v) { mem().write<uint32_t>(addr, v); }
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }
    void expect_stop(uint32_t file, const char* name, int line) {
        ASSERT_NE(caller.hungup(), nullptr) << "expected a stop at line " << line;
        EXPECT_EQ(caller.hungup()->file, name);
        EXPECT_EQ(caller.hungup()->line, line);
        (void)file;
    }
    // Game data of the maths routines: the console library's sine and cosine
    // coefficients and degree factor, the quarter-wave sine table (1.0 =
    // 0x4000) with the game's degree factors, and the arctangent table.
    void place_maths_data() {
        const double p[4] = {-0.16666659550427756, 0.008333066246082155, -0.0001980960290193795,
                             2.605780637968037e-06};
        for (uint32_t base : {0x800B3228u, 0x800B33F8u}) {
            for (uint32_t i = 0; i < 4; i++) mem().write<double>(base + 8 * i, p[i]);
            mem().write<double>(base + 0x20, 0.3183098861837907);
            mem().write<double>(base + 0x28, 3.1415926218032837);
            mem().write<double>(base + 0x30, 3.178650954705639e-08);
            setf(base + 0x38, 0.0f);
        }
        setw(0x800B3440, 0x7FBFFFFFu);
        mem().write<double>(0x800B32C0, M_PI / 180.0);
        for (int i = 0; i < 1024; i++)
            mem().write<int16_t>(0x800AA3B0 + 2 * i,
                                 static_cast<int16_t>(std::lround(16384.0 * std::sin((i * 16.0 / 65536.0) * 2 * M_PI))));
        setf(0x800B0F04, 65536.0f / 360.0f);
        setf(0x800B0F0C, 65536.0f / 360.0f);
        setf(0x800B0F08, 1.0f / 16384.0f);
        setf(0x800B0F10, 1.0f / 16384.0f);
        for (int i = 0; i <= 1024; i++)
            mem().write<uint16_t>(0x800A65D0 + 2 * i,
                                  static_cast<uint16_t>(std::lround(std::atan(i / 1024.0) / (2 * M_PI) * 65536.0)));
    }
    // A result word as the console address it holds.
    template <class... A>
    uint32_t call_u(zadove_func_ptr fn, A... args) {
        return static_cast<uint32_t>(caller.call(fn, args...));
    }
    FakeFunction& fake(uint32_t addr, const char* name = "") {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace g5_test
