#include <cstdio>

#include "game/sections.h"
#include "zadove/overlays.h"

int main() {
    zadove::gen::AssembledSections sections = zadove::gen::assemble_sections(game::kNumSectionNumbers);
    zadove::overlays::register_overlays(sections.table, sections.overlays);
    std::fprintf(stderr, "[ZADOVE] %zu code sections registered\n", sections.table.num_code_sections);
    return 0;
}
