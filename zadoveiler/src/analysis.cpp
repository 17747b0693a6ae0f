#include "zadoveiler/analysis.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>

#include "zadoveiler/cgenerator.h"

namespace VexonZadove {

namespace {

constexpr int kRegGp = 28;
constexpr int kRegSp = 29;
constexpr int kRegRa = 31;

using mips::InstrId;

// The big-endian word at `offset` of the image, or nothing when any of its
// bytes lies outside: offsets come from mod data and may point anywhere.
std::optional<uint32_t> read_image_word(const std::vector<uint8_t>& rom, int64_t offset) {
    if (offset < 0 || static_cast<uint64_t>(offset) + 4 > rom.size()) {
        return std::nullopt;
    }
    const size_t at = static_cast<size_t>(offset);
    return (static_cast<uint32_t>(rom[at]) << 24) | (static_cast<uint32_t>(rom[at + 1]) << 16) |
           (static_cast<uint32_t>(rom[at + 2]) << 8) | rom[at + 3];
}

// Image offset of console address `vram` as the function's own mapping gives it.
int64_t image_offset(const Function& function, uint64_t vram) {
    return static_cast<int64_t>(function.rom) + static_cast<int64_t>(vram) - static_cast<int64_t>(function.vram);
}

// The name messages give: the function's own, or, for one of the context's
// functions without one, the name its C text has.
std::string display_name(const Context& context, const Function& function) {
    const Function* first = context.functions.data();
    if (function.name.empty() && std::less_equal<const Function*>{}(first, &function) &&
        std::less<const Function*>{}(&function, first + context.functions.size())) {
        return c_function_name(context, static_cast<size_t>(&function - first));
    }
    return function.name;
}

RegState& stack_slot(std::vector<RegState>& stack_states, int32_t offset) {
    const size_t slot = static_cast<size_t>(offset) / 4;
    if (slot >= stack_states.size()) {
        stack_states.resize(slot + 1);
    }
    return stack_states[slot];
}

bool check_stack_offset(int32_t offset, bool is_load) {
    if ((offset & 3) != 0) {
        std::fprintf(stderr,
                     is_load ? "Invalid alignment on offset for lw from stack: %" PRId32 "\n"
                             : "Invalid alignment on offset for sw to stack: %" PRId32 "\n",
                     offset);
        return false;
    }
    if (offset < 0) {
        std::fprintf(stderr,
                     is_load ? "Negative offset for lw from stack: %" PRId32 "\n"
                             : "Negative offset for sw to stack: %" PRId32 "\n",
                     offset);
        return false;
    }
    return true;
}

bool is_call(InstrId id) {
    return id == InstrId::jal || id == InstrId::jalr || id == InstrId::bltzal || id == InstrId::bgezal ||
           id == InstrId::bltzall || id == InstrId::bgezall;
}

// A relocation that sends a jump out of the context's code: to an import, an
// event or a function of the base game. Such a jump is a tail call.
bool is_outside_jump(const Reloc& reloc) { return reloc.type == RelocMips26 && reloc.reference_symbol; }

// What translated code cannot follow: a call whose return address lies past
// the function, a branch that leaves it for no known function, and a half
// relocation to a reference section the context does not hold (a context
// rebuilt without them, which does not count every base-game section as
// relocatable). Each would otherwise become a jump to nowhere or a read
// outside the lists.
bool check_reach(const Context& context, const Function& function, const std::vector<mips::Instruction>& instructions) {
    const uint64_t start = function.vram;
    const uint64_t end = start + 4 * static_cast<uint64_t>(instructions.size());
    const std::string name = display_name(context, function);
    if (!instructions.empty() && is_call(instructions.back().getUniqueId())) {
        std::fprintf(stderr,
                     "Call in the last instruction of %s at 0x%08" PRIX32 ": its delay slot lies past the function\n",
                     name.c_str(), instructions.back().getVram());
        return false;
    }
    const std::vector<Reloc>& relocs = context.sections[function.section_index].relocs;
    const auto first_reloc = std::lower_bound(relocs.begin(), relocs.end(), function.vram,
                                              [](const Reloc& r, uint32_t address) { return r.address < address; });
    // Walked beside the instructions, which come in address order too.
    auto reloc = first_reloc;
    for (const mips::Instruction& instr : instructions) {
        const InstrId id = instr.getUniqueId();
        if (!(instr.isBranch() || id == InstrId::j) || is_call(id)) {
            continue;
        }
        while (reloc != relocs.end() && reloc->address < instr.getVram()) {
            ++reloc;
        }
        if (reloc != relocs.end() && reloc->address == instr.getVram() && is_outside_jump(*reloc)) {
            continue;
        }
        const uint32_t target = instr.getBranchVramGeneric();
        if (target >= start && target < end) {
            continue;
        }
        if (!context.functions_by_vram.contains(target)) {
            std::fprintf(stderr, "Unhandled branch in %s at 0x%08" PRIX32 " to 0x%08" PRIX32 "\n", name.c_str(),
                         instr.getVram(), target);
            return false;
        }
    }
    if (context.reference_sections_relocatable) {
        return true;
    }
    for (auto it = first_reloc; it != relocs.end() && it->address < end; ++it) {
        const uint16_t target = it->target_section;
        const bool half = it->type == RelocMipsHi16 || it->type == RelocMipsLo16;
        if (!it->reference_symbol || !half || target == SectionEvent || target == SectionImport ||
            target == SectionAbsolute) {
            continue;
        }
        if (target >= context.reference_sections.size()) {
            std::fprintf(
                stderr, "Relocation at 0x%08" PRIX32 " in %s targets reference section %u, but the context holds %zu\n",
                it->address, name.c_str(), static_cast<unsigned>(target), context.reference_sections.size());
            return false;
        }
    }
    return true;
}

void table_entry_state(RegState& out, const RegState& base, uint32_t address, uint32_t lw_vram) {
    out = RegState{};
    out.table_address = address;
    out.table_lw_vram = lw_vram;
    out.table_addu_vram = base.addu_vram;
    out.table_addend_reg = base.addend_reg;
}

}  // namespace

bool analyze_instruction(const mips::Instruction& instr, const Function& function, FunctionStats& stats,
                         std::array<RegState, 32>& reg_states, std::vector<RegState>& stack_states,
                         bool section_has_got) {
    (void)function;
    const int rd = instr.GetO32_rd();
    const int rs = instr.GetO32_rs();
    const int rt = instr.GetO32_rt();
    const int32_t imm = static_cast<int16_t>(instr.Get_immediate());
    const uint32_t addr = instr.getVram();
    auto& s = reg_states;

    switch (instr.getUniqueId()) {
        case InstrId::lui:
            s[rt] = RegState{};
            s[rt].lui_value = static_cast<uint32_t>(instr.Get_immediate()) << 16;
            s[rt].has_lui = true;
            break;
        case InstrId::addiu:
            s[rt] = s[rs];
            if (s[rt].has_addiu) {
                s[rt] = RegState{};
            } else {
                s[rt].addiu_offset = static_cast<uint32_t>(imm);
                s[rt].has_addiu = true;
            }
            break;
        case InstrId::lw:
            if (rs == kRegSp) {
                if (!check_stack_offset(imm, true)) {
                    return false;
                }
                s[rt] = stack_slot(stack_states, imm);
                break;
            }
            {
                const RegState base = s[rs];
                if (base.has_lui && base.has_addend) {
                    if (imm != 0 && base.has_addiu) {
                        // Two low parts: not a table address this pass knows.
                        s[rt] = RegState{};
                    } else {
                        const uint32_t address =
                            base.lui_value + (imm == 0 ? base.addiu_offset : static_cast<uint32_t>(imm));
                        table_entry_state(s[rt], base, address, addr);
                        s[rt].is_table_entry = true;
                    }
                } else if (base.has_got_entry && base.has_addend) {
                    table_entry_state(s[rt], base, instr.Get_immediate(), addr);
                    s[rt].got_entry_offset = base.got_entry_offset;
                    s[rt].is_got_table_entry = true;
                } else if (rs == kRegGp && section_has_got) {
                    s[rt] = RegState{};
                    s[rt].got_entry_offset = instr.Get_immediate();
                    s[rt].has_got_entry = true;
                } else {
                    s[rt] = RegState{};
                }
            }
            break;
        case InstrId::sw:
            if (rs == kRegSp) {
                if (!check_stack_offset(imm, false)) {
                    return false;
                }
                // Read the source first: growing the slots may move them.
                const RegState value = s[rt];
                stack_slot(stack_states, imm) = value;
            }
            break;
        case InstrId::addu: {
            const RegState a = s[rs];
            const RegState b = s[rt];
            auto with_addend = [&](const RegState& from, int other) {
                s[rd] = from;
                s[rd].addu_vram = addr;
                s[rd].addend_reg = static_cast<uint8_t>(other);
                s[rd].has_addend = true;
            };
            if (a.has_got_entry != b.has_got_entry) {
                if (a.has_got_entry) {
                    with_addend(a, rt);
                } else {
                    with_addend(b, rs);
                }
            } else if ((rs == kRegGp || rt == kRegGp) && a.is_got_table_entry != b.is_got_table_entry) {
                // gp added to an entry of a gp-relative table.
                s[rd] = a.is_got_table_entry ? a : b;
            } else if (a.has_lui != b.has_lui) {
                if (a.has_lui) {
                    with_addend(a, rt);
                } else {
                    with_addend(b, rs);
                }
            } else if (rs == 0) {
                s[rd] = b;
            } else if (rt == 0) {
                s[rd] = a;
            } else {
                s[rd] = RegState{};
            }
            break;
        }
        case InstrId::or_:
        case InstrId::daddu:
            if (rs == 0) {
                s[rd] = s[rt];
            } else if (rt == 0) {
                s[rd] = s[rs];
            } else {
                s[rd] = RegState{};
            }
            break;
        case InstrId::jr: {
            if (rs == kRegRa) {
                break;
            }
            const RegState& t = s[rs];
            if (t.is_table_entry || t.is_got_table_entry) {
                JumpTable table;
                table.vram = t.table_address;
                table.addend_reg = t.table_addend_reg;
                table.lw_vram = t.table_lw_vram;
                table.addu_vram = t.table_addu_vram;
                table.jr_vram = addr;
                if (!t.is_table_entry) {
                    table.got_offset = t.got_entry_offset;
                }
                stats.jump_tables.push_back(std::move(table));
            }
            // Anything else is an indirect jump the translation calls through.
            break;
        }
        default:
            if (instr.modifiesRd()) {
                s[rd] = RegState{};
            }
            if (instr.modifiesRt()) {
                s[rt] = RegState{};
            }
            break;
    }
    // Register 0 reads as zero whatever was written to it.
    s[0] = RegState{};
    return true;
}

bool analyze_function(const Context& context, const Function& function,
                      const std::vector<mips::Instruction>& instructions, FunctionStats& stats) {
    if (function.section_index >= context.sections.size()) {
        std::fprintf(stderr, "Function %s lies in section %u, but the context holds %zu\n",
                     display_name(context, function).c_str(), static_cast<unsigned>(function.section_index),
                     context.sections.size());
        return false;
    }
    const Section& section = context.sections[function.section_index];
    if (!check_reach(context, function, instructions)) {
        return false;
    }
    std::array<RegState, 32> reg_states{};
    std::vector<RegState> stack_states;
    for (const mips::Instruction& instr : instructions) {
        if (!analyze_instruction(instr, function, stats, reg_states, stack_states, section.got_ram_addr.has_value())) {
            return false;
        }
    }

    if (section.got_ram_addr) {
        const uint32_t got = *section.got_ram_addr;
        for (JumpTable& table : stats.jump_tables) {
            if (!table.got_offset) {
                continue;
            }
            const std::optional<uint32_t> entry =
                read_image_word(context.rom, image_offset(function, uint64_t{got} + *table.got_offset));
            if (!entry) {
                std::printf("Global offset table entry 0x%08" PRIX32 " for instruction at 0x%08" PRIX32
                            " lies outside the code image\n",
                            *table.got_offset, table.jr_vram);
                return false;
            }
            table.vram += section.ram_addr + *entry;
        }
    }

    const uint64_t code_start = function.vram;
    const uint64_t code_end = code_start + 4 * static_cast<uint64_t>(function.words.size());
    // A word of a table as the code reads it.
    const auto table_word = [&](const JumpTable& table, uint64_t address) {
        std::optional<uint32_t> word = read_image_word(context.rom, image_offset(function, address));
        if (word && table.got_offset && section.got_ram_addr) {
            *word += *section.got_ram_addr;
        }
        return word;
    };
    std::stable_sort(stats.jump_tables.begin(), stats.jump_tables.end(),
                     [](const JumpTable& a, const JumpTable& b) { return a.vram < b.vram; });

    // A switch's table holds labels inside the function; a table of function
    // pointers (`return table[i](x)`) holds function starts, the function's
    // own among them, game functions, imports or NULL: its jr is a tail call
    // through the loaded entry, which the translation makes an indirect call.
    // The table's first word tells them apart, except for the function's own
    // start, which a switch may reach too (a case that loops back): then the
    // first word after it decides. A table's words end where the next table
    // at another address starts; one that cannot be read stays a table, and
    // fails below.
    const auto is_label = [&](uint32_t word) { return word > code_start && word < code_end && (word & 3) == 0; };
    std::vector<bool> is_pointer_table(stats.jump_tables.size(), false);
    for (size_t i = 0; i < stats.jump_tables.size(); ++i) {
        const JumpTable& table = stats.jump_tables[i];
        uint64_t limit = 0xFFFFFFFFull;
        for (size_t next = i + 1; next < stats.jump_tables.size(); ++next) {
            if (stats.jump_tables[next].vram != table.vram) {
                limit = stats.jump_tables[next].vram;
                break;
            }
        }
        bool readable = false;
        std::optional<uint32_t> deciding;
        for (uint64_t a = table.vram; a < limit; a += 4) {
            const std::optional<uint32_t> word = table_word(table, a);
            if (!word) {
                break;
            }
            readable = true;
            if (*word != code_start) {
                deciding = word;
                break;
            }
        }
        // Nothing but the function's own start: a table of pointers to itself.
        is_pointer_table[i] = readable && (!deciding || !is_label(*deciding));
    }
    // A table's entries end where the next table found starts, a table of
    // pointers too: its address is where the switch's data ends.
    std::vector<uint64_t> limits;
    size_t kept = 0;
    for (size_t i = 0; i < stats.jump_tables.size(); ++i) {
        if (!is_pointer_table[i]) {
            limits.push_back(i + 1 < stats.jump_tables.size() ? stats.jump_tables[i + 1].vram : 0xFFFFFFFFull);
            stats.jump_tables[kept++] = std::move(stats.jump_tables[i]);
        }
    }
    stats.jump_tables.resize(kept);

    for (size_t i = 0; i < stats.jump_tables.size(); ++i) {
        JumpTable& table = stats.jump_tables[i];
        const uint64_t limit = limits[i];
        table.rom = table.vram + function.rom - function.vram;
        table.section_index = function.section_index;
        // A table that runs to the end of the image stops there.
        for (uint64_t a = table.vram; a < limit; a += 4) {
            const std::optional<uint32_t> value = table_word(table, a);
            if (!value || *value < code_start || *value >= code_end) {
                break;
            }
            table.entries.push_back(*value);
        }
        if (table.entries.empty()) {
            std::printf("Failed to determine size of jump table at 0x%08" PRIX32 " for instruction at 0x%08" PRIX32
                        "\n",
                        table.vram, table.jr_vram);
            return false;
        }
    }
    return true;
}

}  // namespace VexonZadove
