// The section table the translated files contribute: every function has an
// address of its own.
#include <map>

#include "game/sections.h"
#include "zadove_test/game_fixture.h"

namespace {

class GameSectionTableTest : public zadove::test::GameTest {};

TEST_F(GameSectionTableTest, NoTwoFunctionsShareAnAddress) {
    const zadove::gen::AssembledSections& sections = zadove::test::game_section_tables(game::kNumSectionNumbers);
    ASSERT_GE(sections.table.num_code_sections, 1u);
    for (size_t p = 0; p < sections.table.num_code_sections; p++) {
        const SectionTableEntry& s = sections.table.code_sections[p];
        std::map<uint32_t, size_t> seen;
        for (size_t f = 0; f < s.num_funcs; f++) {
            auto [it, inserted] = seen.emplace(s.funcs[f].offset, f);
            EXPECT_TRUE(inserted) << "two functions at 0x" << std::hex << s.ram_addr + s.funcs[f].offset;
            EXPECT_LT(s.funcs[f].offset, s.size)
                << "function past its section at 0x" << std::hex << s.ram_addr + s.funcs[f].offset;
        }
    }
}

}  // namespace
