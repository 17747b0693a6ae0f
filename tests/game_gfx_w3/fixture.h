// Console memory with the main section callable, a display list to append
// to, the frame's scratch area, a clip window, stand-ins for the frame-build
// routines the drawers call, and the game's sine data.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "game/sections.h"
#include "gfx/draw_records.h"
#include "zadove_test/harness.h"

namespace gfx_w3_test {

using zadove::test::FakeFunction;
namespace N = draw_records::neighbour;

// This word holds the address just past the last command. The list itself starts at kDlStart, so
// the two being equal means an empty list.
constexpr uint32_t kHolder = 0x80300000;
constexpr uint32_t kDlStart = 0x80310000;
constexpr uint32_t kScratchRecord = 0x80320000;
constexpr uint32_t kScratchTop = 0x80330000;
constexpr uint32_t kGfxContext = 0x80340000;
constexpr uint32_t kRecord = 0x80350000;
constexpr uint32_t kImage = 0x80351000;

struct Cmd {
    uint32_t w0, w1;
    bool operator==(const Cmd& o) const { return w0 == o.w0 && w1 == o.w1; }
};
inline std::ostream& operator<<(std::ostream& os, const Cmd& c) {
    return os << std::hex << "{0x" << c.w0 << ", 0x" << c.w1 << "}";
}

// A derived fixture with its own SetUp has to call this one first, as it starts the game sections
// and fills the memory that the drawers read.
class GfxTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        mem().write<uint32_t>(kHolder, kDlStart);
        mem().write<uint32_t>(draw_records::kScratchPtr, kScratchRecord);
        mem().write<uint32_t>(kScratchRecord + 0xC, kScratchTop);
        mem().write<uint32_t>(draw_records::kGfxContextPtr, kGfxContext);
        set_window(0, 0, 319, 239);
        for (uint32_t a : {N::kRenderStateFirst, N::kRenderStateSecond, N::kImagePalette, N::kPaletteLoad,
                           N::kTextureLoad, N::kBandLoad, N::kObjRectangle}) {
            // Held by pointer, each fake keeps its address when the vector grows, so references
            // returned by fake() stay valid for the whole test.
            fakes_.push_back(std::make_unique<FakeFunction>(a));
        }
        // A quarter wave in 1024 steps, scaled to 0x7FFF: entry 512 is sin(45 degrees) * 32767,
        // rounded to 23170.
        for (int i = 0; i < 1024; i++) {
            mem().write<int16_t>(0x800AA3B0 + 2 * i,
                                 static_cast<int16_t>(std::lround(std::sin(i / 1024.0 * M_PI / 2) * 0x7FFF)));
        }
        // Sine series coefficients from the cubic term up, close to -1/6, 1/120, -1/5040 and
        // 1/362880.
        const double p[4] = {-0.16666659550427756, 0.008333066246082155, -0.0001980960290193795,
                             2.605780637968037e-06};
        for (int i = 0; i < 4; i++) mem().write<double>(0x800B3228 + 8 * i, p[i]);
        mem().write<double>(0x800B3248, 1.0 / M_PI);
        // Pi is split into a large part and a small remainder, which together give more precision
        // when multiples of pi are subtracted from an angle.
        mem().write<double>(0x800B3250, 3.1415926218032837);
        mem().write<double>(0x800B3258, 3.178650954705639e-08);
    }
    void set_window(uint16_t l, uint16_t t, uint16_t r, uint16_t b) {
        mem().write<uint16_t>(kGfxContext + 0x18, l);
        mem().write<uint16_t>(kGfxContext + 0x1A, t);
        mem().write<uint16_t>(kGfxContext + 0x1C, r);
        mem().write<uint16_t>(kGfxContext + 0x1E, b);
    }
    // Throws for an address that SetUp did not replace, so a mistyped one fails at once.
    FakeFunction& fake(uint32_t addr) {
        for (auto& f : fakes_)
            if (f->addr() == addr) return *f;
        throw std::runtime_error("no fake");
    }
    std::vector<Cmd> commands() {
        std::vector<Cmd> out;
        uint32_t end = mem().read<uint32_t>(kHolder);
        for (uint32_t a = kDlStart; a < end; a += 8) out.push_back({mem().read<uint32_t>(a), mem().read<uint32_t>(a + 4)});
        return out;
    }
    std::vector<Cmd> with_opcode(uint8_t op) {
        // The opcode is the top byte of the first word: 0xE4 for 0xE4000000.
        std::vector<Cmd> out;
        for (const Cmd& c : commands())
            if ((c.w0 >> 24) == op) out.push_back(c);
        return out;
    }
    // Expected values come from the translated sine itself, so they carry the same rounding as the
    // drawers' own calls.
    float host_fsin(float x) { return caller.call_f(fsin, x); }

    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace gfx_w3_test
