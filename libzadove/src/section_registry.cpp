// Assembles the section table from what each file of translated code
// contributed at static initialisation.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "didurarizod/end.h"
#include "zadove/overlays.h"

namespace {

struct Registry {
    std::vector<zadove::gen::SectionDef> sections;
    std::vector<std::pair<uint32_t, zadove_func_ptr>> named_entries;
    std::map<uint32_t, std::vector<FuncEntry>> functions_by_rom;
};

// Function-local so that contributions from any translation unit's static
// initialisers find it constructed.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

namespace zadove::gen {

void contribute_section(const SectionDef& def) { registry().sections.push_back(def); }

void contribute_named_entry(uint32_t vram, zadove_func_ptr func) { registry().named_entries.emplace_back(vram, func); }

void for_each_named_entry(void (*visit)(int32_t vram, zadove_func_ptr func)) {
    for (const auto& [vram, func] : registry().named_entries) visit(static_cast<int32_t>(vram), func);
}

void contribute_functions(uint32_t section_rom, const FuncEntry* funcs, size_t count) {
    auto& list = registry().functions_by_rom[section_rom];
    list.insert(list.end(), funcs, funcs + count);
}

AssembledSections assemble_sections(size_t total_num_sections) {
    static std::vector<SectionTableEntry> table;
    static std::vector<uint32_t> overlay_positions;
    static std::map<uint32_t, std::vector<FuncEntry>> funcs;

    Registry& r = registry();
    std::vector<SectionDef> defs = r.sections;
    std::sort(defs.begin(), defs.end(), [](const SectionDef& a, const SectionDef& b) { return a.rom < b.rom; });

    funcs = r.functions_by_rom;
    table.clear();
    overlay_positions.clear();
    int32_t max_overlay = -1;
    for (const SectionDef& d : defs) {
        max_overlay = std::max(max_overlay, d.overlay_index);
    }
    overlay_positions.assign(static_cast<size_t>(max_overlay + 1), 0xFFFFFFFFu);

    // The sections and the functions' ROM addresses are both in ascending
    // order: one walk over the two pairs each section with its functions and
    // finds any functions of no section.
    const auto undefined = [](uint32_t rom) {
        char what[96];
        std::snprintf(what, sizeof what, "functions contributed to undefined section at ROM 0x%08X", rom);
        didurarizod::error_handling::stop(what);
    };
    auto listed = funcs.begin();
    for (size_t i = 0; i < defs.size(); i++) {
        const SectionDef& d = defs[i];
        if (listed != funcs.end() && listed->first < d.rom) undefined(listed->first);
        if (listed == funcs.end() || listed->first != d.rom) {
            listed = funcs.emplace_hint(listed, d.rom, std::vector<FuncEntry>{});
        }
        std::vector<FuncEntry>& list = listed->second;
        table.push_back(
            SectionTableEntry{d.rom, d.ram, d.size, list.data(), list.size(), d.relocs, d.num_relocs, d.number});
        if (d.overlay_index >= 0) {
            overlay_positions[static_cast<size_t>(d.overlay_index)] = static_cast<uint32_t>(i);
        }
        // Sections that share a ROM address share its functions.
        if (i + 1 == defs.size() || defs[i + 1].rom != d.rom) {
            ++listed;
        }
    }
    if (listed != funcs.end()) undefined(listed->first);

    AssembledSections out;
    out.table = {table.data(), table.size(), total_num_sections};
    out.overlays = {overlay_positions.data(), overlay_positions.size()};
    return out;
}

}  // namespace zadove::gen
