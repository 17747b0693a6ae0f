// Console memory with the main section callable by address, a graphics
// context at a test address, and readers for the display-list commands the
// frame build writes.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "game/sections.h"
#include "gfx/frame_build.h"
#include "zadove_test/harness.h"

namespace gfx_w2_test {

using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
namespace G = game::gfx;
using Cmd = std::pair<uint32_t, uint32_t>;

constexpr uint32_t kContext = 0x80300000;
constexpr uint32_t kList = 0x80310000;     // a list of a test's own
constexpr uint32_t kListPtr = 0x80320000;  // the word that holds its cursor

class GfxTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        setw(G::kContextPtr, kContext);
        setw(kListPtr, kList);
    }
    uint32_t w(uint32_t addr) { return mem().read<uint32_t>(addr); }
    void setw(uint32_t addr, uint32_t v) { mem().write<uint32_t>(addr, v); }
    FakeFunction& fake(uint32_t addr, const char* name) {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }
    // Commands from start up to the cursor word.
    std::vector<Cmd> cmds(uint32_t start, uint32_t end) {
        std::vector<Cmd> out;
        for (uint32_t p = start; p < end; p += 8) out.emplace_back(w(p), w(p + 4));
        return out;
    }
    std::vector<Cmd> written(uint32_t start = kList) { return cmds(start, w(kListPtr)); }
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace gfx_w2_test
