// Clean console memory with the main section callable by address, and fakes
// the test keeps for its whole run.
#pragma once

#include <memory>
#include <vector>

#include "game/function.h"
#include "game/records/probes.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace w6_test {

using zadove::test::FakeFunction;

class W6Test : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
    }

    FakeFunction& fake(uint32_t addr, const char* name = "") {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace w6_test
