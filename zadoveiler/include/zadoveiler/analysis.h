// What the translator learns of one function before translating it: its
// jump tables (found from the register pattern that builds a table address,
// adds a scaled index, loads the entry and jumps through it) and whether its
// stack accesses and control flow stay where translated code can follow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support_mips_decoder/instruction.h"
#include "zadoveiler/context.h"

namespace VexonZadove {

// What one forward pass knows of the value in a register or a stack slot.
// A cleared state (every member 0 or false) knows nothing.
struct RegState {
    uint32_t lui_value = 0;
    uint32_t addiu_offset = 0;
    uint32_t addu_vram = 0;
    uint8_t addend_reg = 0;
    uint32_t got_entry_offset = 0;
    bool has_lui = false;
    bool has_addiu = false;
    bool has_addend = false;
    bool has_got_entry = false;

    uint32_t table_lw_vram = 0;
    uint32_t table_addu_vram = 0;
    uint32_t table_address = 0;  // for a table reached through gp: the lw's low offset
    uint8_t table_addend_reg = 0;
    bool is_table_entry = false;
    bool is_got_table_entry = false;

    bool operator==(const RegState&) const = default;
};

struct JumpTable {
    uint32_t vram = 0;
    uint32_t addend_reg = 0;  // holds the byte offset (the scaled case index)
    uint32_t rom = 0;         // offset in the Context's rom
    uint32_t lw_vram = 0;
    uint32_t addu_vram = 0;
    uint32_t jr_vram = 0;
    uint16_t section_index = 0;
    std::optional<uint32_t> got_offset;  // entry offset in the section's global offset table
    std::vector<uint32_t> entries;       // case index i jumps to entries[i]

    bool operator==(const JumpTable&) const = default;
};

struct FunctionStats {
    std::vector<JumpTable> jump_tables;
};

// The step for one instruction; false only for a stack access at a negative
// or misaligned offset (the message has been written).
bool analyze_instruction(const mips::Instruction& instr, const Function& function, FunctionStats& stats,
                         std::array<RegState, 32>& reg_states, std::vector<RegState>& stack_states,
                         bool section_has_got);

// True when every instruction passed and every jump table has at least one
// entry; `stats` then holds the tables sorted by address. A table whose
// words are no labels inside the function (function starts, the function's
// own among them, NULL or anything else) holds function pointers and is none
// of them: its jr is a tail call.
// On false a message has been written and `stats` may be partly filled.
bool analyze_function(const Context& context, const Function& function,
                      const std::vector<mips::Instruction>& instructions, FunctionStats& stats);

}  // namespace VexonZadove
