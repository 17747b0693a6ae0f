// The section table the translated files contribute: every function has an
// address of its own and bytes of its own.
#include <algorithm>
#include <map>
#include <vector>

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

// A function's size is how much of the ROM a mod's hook translates again
// from its start: one that ran into its neighbour, or past its section's
// code into the data behind it, would take those bytes for its own.
TEST_F(GameSectionTableTest, EachFunctionEndsBeforeTheNextAndInsideItsSection) {
    const zadove::gen::AssembledSections& sections = zadove::test::game_section_tables(game::kNumSectionNumbers);
    for (size_t p = 0; p < sections.table.num_code_sections; p++) {
        const SectionTableEntry& s = sections.table.code_sections[p];
        std::vector<FuncEntry> funcs(s.funcs, s.funcs + s.num_funcs);
        std::sort(funcs.begin(), funcs.end(),
                  [](const FuncEntry& a, const FuncEntry& b) { return a.offset < b.offset; });
        for (size_t f = 0; f < funcs.size(); f++) {
            const uint64_t end = uint64_t{funcs[f].offset} + funcs[f].size;
            const uint32_t start = s.ram_addr + funcs[f].offset;
            EXPECT_LE(end, s.size) << "function at 0x" << std::hex << start << " of size 0x" << funcs[f].size
                                   << " runs past its section's end at 0x" << s.ram_addr + s.size;
            if (f + 1 < funcs.size()) {
                EXPECT_LE(end, funcs[f + 1].offset)
                    << "function at 0x" << std::hex << start << " of size 0x" << funcs[f].size
                    << " runs into the next at 0x" << s.ram_addr + funcs[f + 1].offset;
            }
        }
    }
}

}  // namespace
