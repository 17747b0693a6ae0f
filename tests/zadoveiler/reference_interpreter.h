// A plain interpreter of the console CPU's table-driven instructions, written
// from the instruction set rather than from the translator: translation tests
// run the same cases through it, the generated code and the C text, and
// expect equal states. It steps one decoded instruction; delay slots and
// control flow belong to the caller. Where the hardware leaves a result open
// (SRA of a value that is not sign-extended, c.un, c.ueq, float to integer
// of a NaN), it does what the translator is meant to do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "support_mips_decoder/instruction.h"

namespace reference {

struct CpuState {
    std::array<uint64_t, 32> gpr{};  // register 0 always reads 0
    std::array<uint64_t, 32> fpr{};  // the 64-bit float register slots
    uint64_t hi = 0, lo = 0;
    bool fp_condition = false;   // set by c.cond, tested by bc1f/bc1t
    uint32_t rounding_mode = 0;  // FP control register bits 0-1: nearest, zero, +inf, -inf
    // Status FR. Clear: an odd register's word is the high half of the even
    // register below it (16 double registers); set: every register is a slot.
    bool fr = false;

    bool operator==(const CpuState&) const = default;
};

// Console memory in the runtime's layout (words in host order, reached
// through the shared addressing rule), size bytes from console 0x80000000.
struct ConsoleMemory {
    uint8_t* rdram;
    size_t size;
};

enum class Outcome {
    Done,
    BranchTaken,  // a conditional branch whose condition held (its link is written either way)
    BranchNotTaken,
    NotCovered,    // the instruction is not one this interpreter runs
    AddressError,  // outside memory, or an aligned access at an unaligned address
};

Outcome step(const mips::Instruction& instruction, CpuState& state, ConsoleMemory memory);

// The integer that a float-to-integer conversion gives for a NaN or a value
// outside the target range.
inline constexpr uint32_t kInvalidWord = 0x80000000u;
inline constexpr uint64_t kInvalidDoubleword = 0x8000000000000000ull;

}  // namespace reference
