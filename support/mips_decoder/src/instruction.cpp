/*
 * Turns a 32-bit MIPS instruction word into an instruction id and answers questions about it from
 * one constant table. The table holds a row per id with its mnemonic, its place in the encoding,
 * the bits that must be zero, its flags and its operand list; two indexes over it, by id and by
 * encoding slot, are built at compile time. Constructing an Instruction runs decode once: it picks
 * a slot from the opcode fields, rejects words with stray bits and then applies the
 * pseudo-instruction rewrites. After that, the getters and disassemble read the stored id's row
 * and cut the operand fields out of the raw word. A new instruction needs an enum value and a row,
 * and a new operand kind also needs a case in disassemble.
 */
#include "support_mips_decoder/instruction.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace mips {

namespace {

using K = OperandKind;

// Where a row sits in the encoding: the main opcode, or the field that
// selects it within one of the opcode's sub-tables.
enum class Group : uint8_t {
    none,     // reached by rewriting another row (the pseudo-instructions)
    primary,  // bits 26-31
    special,  // main opcode 0, function bits 0-5
    regimm,   // main opcode 1, rt
    // An rs of 8 never reaches this sub-table: decode sends it to the branch group below. The same
    // split holds for the other two coprocessors.
    cop0_rs,  // main opcode 16, rs below 16
    cop0_bc,  // main opcode 16, rs 8, rt
    cop0_co,  // main opcode 16, rs 16 and up, function
    // main opcode 17, rs below 16
    cop1_rs,
    // main opcode 17, rs 8, rt
    cop1_bc,
    cop1_s,  // main opcode 17, rs 16 (single), function
    cop1_d,  // rs 17 (double)
    cop1_w,  // rs 20 (32-bit integer)
    cop1_l,  // rs 21 (64-bit integer)
    // main opcode 18, rs below 16
    cop2_rs,
    // main opcode 18, rs 8, rt
    cop2_bc,
    cop1x,          // main opcode 19, function
    special_movci,  // main opcode 0, function 1, bit 16
    cop1_s_movcf,   // main opcode 17, rs 16, function 17, bit 16
    // main opcode 17, rs 17, function 17, bit 16
    cop1_d_movcf,
    // Not a group; it sizes the first dimension of Tables::by_group, so it stays last.
    count
};

// Fields that must hold 0 for the word to be the row's instruction.
constexpr uint32_t kRs = 0x03E00000, kRt = 0x001F0000, kRd = 0x0000F800, kSa = 0x000007C0;
// Bits 0-10, everything below rd. The register moves between the CPU and a coprocessor leave them
// all clear.
constexpr uint32_t kLow11 = 0x000007FF;
// Bits 6-24: all that lies between the function field and bit 25, which is already known to be set
// when rs is 16 or more.
constexpr uint32_t kCopOpFields = 0x01FFFFC0;

// Bit values that combine in Row::flags. The two write flags speak of the register named in the rt
// or rd field, so the link register 31 that jal or bgezal writes implicitly is not covered by
// them. jr and jalr carry neither kBranch nor kJump, because their target is in a register and
// cannot be computed from the word.
enum Flags : uint8_t {
    kBranch = 1,
    kJump = 2,
    kWritesRt = 4,
    kWritesRd = 8,
};

// One line of the instruction table. It holds only constants, so the whole table and both indexes
// can be built during compilation.
struct Row {
    InstrId id;
    const char* name;
    Group group;
    // The value of the group's selecting field, below 64. Two rows must not share a group and key,
    // because the later one would take over the slot in by_group. Rows in Group::none put 0 here
    // and it is not used.
    uint8_t key;
    // Mask of the bits that must be clear in the word; 0 means that no field is restricted. See
    // checked for how it is applied.
    uint32_t zero;
    uint8_t flags;
    // How many entries of operands are in use. The rest of the array is value-initialized, which
    // reads as OperandKind::rs, so the count is what marks the end.
    uint8_t operand_count;
    std::array<OperandKind, 4> operands;
};

// The double forms of c.sf and c.seq go by the names the translator's
// tables have always given them.
constexpr const char* double_named(const char* fmt, const char* name, const char* double_name) {
    // The FP rows come from a macro that cannot branch on its format argument, so the choice is
    // made here on the stringized format. With "s" the regular name is kept, giving c.sf.s; with
    // "d" the alternative is taken, giving c.df.d.
    return fmt[0] == 'd' && fmt[1] == '\0' ? double_name : name;
}

// Lets a table line list its operands in braces and derives operand_count from the length. At most
// four fit; since kRows is constexpr, a fifth would index past the array during constant
// evaluation and stop the build.
constexpr Row row(InstrId id, const char* name, Group group, uint8_t key, uint32_t zero, uint8_t flags,
                  std::initializer_list<OperandKind> ops) {
    Row r{id, name, group, key, zero, flags, static_cast<uint8_t>(ops.size()), {}};
    size_t i = 0;
    for (OperandKind k : ops) r.operands[i++] = k;
    return r;
}

using I = InstrId;
using G = Group;

// The instruction set, one row per id. Operands are listed as the text shows
// them; flags say which general register an instruction writes.
constexpr Row kRows[] = {
    row(I::invalid, "invalid", G::none, 0, 0, 0, {}),
    row(I::nop, "nop", G::none, 0, 0, 0, {}),
    row(I::b, "b", G::none, 0, 0, kBranch, {K::branch_target}),
    row(I::negu, "negu", G::none, 0, 0, kWritesRd, {K::rd, K::rt}),

    row(I::j, "j", G::primary, 2, 0, kJump, {K::jump_target}),
    row(I::jal, "jal", G::primary, 3, 0, kJump, {K::jump_target}),
    row(I::beq, "beq", G::primary, 4, 0, kBranch, {K::rs, K::rt, K::branch_target}),
    row(I::bne, "bne", G::primary, 5, 0, kBranch, {K::rs, K::rt, K::branch_target}),
    row(I::blez, "blez", G::primary, 6, kRt, kBranch, {K::rs, K::branch_target}),
    row(I::bgtz, "bgtz", G::primary, 7, kRt, kBranch, {K::rs, K::branch_target}),
    row(I::addi, "addi", G::primary, 8, 0, kWritesRt, {K::rt, K::rs, K::imm_signed}),
    row(I::addiu, "addiu", G::primary, 9, 0, kWritesRt, {K::rt, K::rs, K::imm_signed}),
    row(I::slti, "slti", G::primary, 10, 0, kWritesRt, {K::rt, K::rs, K::imm_signed}),
    row(I::sltiu, "sltiu", G::primary, 11, 0, kWritesRt, {K::rt, K::rs, K::imm_signed}),
    row(I::andi, "andi", G::primary, 12, 0, kWritesRt, {K::rt, K::rs, K::imm_unsigned}),
    row(I::ori, "ori", G::primary, 13, 0, kWritesRt, {K::rt, K::rs, K::imm_unsigned}),
    row(I::xori, "xori", G::primary, 14, 0, kWritesRt, {K::rt, K::rs, K::imm_unsigned}),
    row(I::lui, "lui", G::primary, 15, kRs, kWritesRt, {K::rt, K::imm_unsigned}),
    row(I::beql, "beql", G::primary, 20, 0, kBranch, {K::rs, K::rt, K::branch_target}),
    row(I::bnel, "bnel", G::primary, 21, 0, kBranch, {K::rs, K::rt, K::branch_target}),
    row(I::blezl, "blezl", G::primary, 22, kRt, kBranch, {K::rs, K::branch_target}),
    row(I::bgtzl, "bgtzl", G::primary, 23, kRt, kBranch, {K::rs, K::branch_target}),
    row(I::daddi, "daddi", G::primary, 24, 0, kWritesRt, {K::rt, K::rs, K::imm_signed}),
    row(I::daddiu, "daddiu", G::primary, 25, 0, kWritesRt, {K::rt, K::rs, K::imm_signed}),
    row(I::ldl, "ldl", G::primary, 26, 0, kWritesRt, {K::rt, K::mem}),
    row(I::ldr, "ldr", G::primary, 27, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lb, "lb", G::primary, 32, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lh, "lh", G::primary, 33, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lwl, "lwl", G::primary, 34, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lw, "lw", G::primary, 35, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lbu, "lbu", G::primary, 36, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lhu, "lhu", G::primary, 37, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lwr, "lwr", G::primary, 38, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lwu, "lwu", G::primary, 39, 0, kWritesRt, {K::rt, K::mem}),
    row(I::sb, "sb", G::primary, 40, 0, 0, {K::rt, K::mem}),
    row(I::sh, "sh", G::primary, 41, 0, 0, {K::rt, K::mem}),
    row(I::swl, "swl", G::primary, 42, 0, 0, {K::rt, K::mem}),
    row(I::sw, "sw", G::primary, 43, 0, 0, {K::rt, K::mem}),
    row(I::sdl, "sdl", G::primary, 44, 0, 0, {K::rt, K::mem}),
    row(I::sdr, "sdr", G::primary, 45, 0, 0, {K::rt, K::mem}),
    row(I::swr, "swr", G::primary, 46, 0, 0, {K::rt, K::mem}),
    row(I::cache, "cache", G::primary, 47, 0, 0, {K::cache_op, K::mem}),
    row(I::ll, "ll", G::primary, 48, 0, kWritesRt, {K::rt, K::mem}),
    row(I::lwc1, "lwc1", G::primary, 49, 0, 0, {K::ft, K::mem}),
    row(I::lwc2, "lwc2", G::primary, 50, 0, 0, {K::rt, K::mem}),
    row(I::lld, "lld", G::primary, 52, 0, kWritesRt, {K::rt, K::mem}),
    row(I::ldc1, "ldc1", G::primary, 53, 0, 0, {K::ft, K::mem}),
    row(I::ldc2, "ldc2", G::primary, 54, 0, 0, {K::rt, K::mem}),
    row(I::ld, "ld", G::primary, 55, 0, kWritesRt, {K::rt, K::mem}),
    // sc and scd leave their success flag in rt.
    row(I::sc, "sc", G::primary, 56, 0, kWritesRt, {K::rt, K::mem}),
    row(I::swc1, "swc1", G::primary, 57, 0, 0, {K::ft, K::mem}),
    row(I::swc2, "swc2", G::primary, 58, 0, 0, {K::rt, K::mem}),
    row(I::scd, "scd", G::primary, 60, 0, kWritesRt, {K::rt, K::mem}),
    row(I::sdc1, "sdc1", G::primary, 61, 0, 0, {K::ft, K::mem}),
    row(I::sdc2, "sdc2", G::primary, 62, 0, 0, {K::rt, K::mem}),
    row(I::sd, "sd", G::primary, 63, 0, 0, {K::rt, K::mem}),

    row(I::sll, "sll", G::special, 0, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::srl, "srl", G::special, 2, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::sra, "sra", G::special, 3, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::sllv, "sllv", G::special, 4, kSa, kWritesRd, {K::rd, K::rt, K::rs}),
    row(I::srlv, "srlv", G::special, 6, kSa, kWritesRd, {K::rd, K::rt, K::rs}),
    row(I::srav, "srav", G::special, 7, kSa, kWritesRd, {K::rd, K::rt, K::rs}),
    row(I::jr, "jr", G::special, 8, kRt | kRd | kSa, 0, {K::rs}),
    row(I::jalr, "jalr", G::special, 9, kRt | kSa, kWritesRd, {K::rd, K::rs}),
    row(I::syscall, "syscall", G::special, 12, 0, 0, {K::syscall_code}),
    row(I::break_, "break", G::special, 13, 0, 0, {K::break_code}),
    row(I::sync, "sync", G::special, 15, kRs | kRt | kRd | kSa, 0, {}),
    row(I::mfhi, "mfhi", G::special, 16, kRs | kRt | kSa, kWritesRd, {K::rd}),
    row(I::mthi, "mthi", G::special, 17, kRt | kRd | kSa, 0, {K::rs}),
    row(I::mflo, "mflo", G::special, 18, kRs | kRt | kSa, kWritesRd, {K::rd}),
    row(I::mtlo, "mtlo", G::special, 19, kRt | kRd | kSa, 0, {K::rs}),
    row(I::dsllv, "dsllv", G::special, 20, kSa, kWritesRd, {K::rd, K::rt, K::rs}),
    row(I::dsrlv, "dsrlv", G::special, 22, kSa, kWritesRd, {K::rd, K::rt, K::rs}),
    row(I::dsrav, "dsrav", G::special, 23, kSa, kWritesRd, {K::rd, K::rt, K::rs}),
    row(I::mult, "mult", G::special, 24, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::multu, "multu", G::special, 25, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::div, "div", G::special, 26, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::divu, "divu", G::special, 27, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::dmult, "dmult", G::special, 28, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::dmultu, "dmultu", G::special, 29, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::ddiv, "ddiv", G::special, 30, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::ddivu, "ddivu", G::special, 31, kRd | kSa, 0, {K::rs, K::rt}),
    row(I::add, "add", G::special, 32, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::addu, "addu", G::special, 33, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::sub, "sub", G::special, 34, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::subu, "subu", G::special, 35, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::and_, "and", G::special, 36, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::or_, "or", G::special, 37, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::xor_, "xor", G::special, 38, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::nor, "nor", G::special, 39, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::slt, "slt", G::special, 42, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::sltu, "sltu", G::special, 43, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::dadd, "dadd", G::special, 44, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::daddu, "daddu", G::special, 45, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::dsub, "dsub", G::special, 46, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::dsubu, "dsubu", G::special, 47, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::tge, "tge", G::special, 48, 0, 0, {K::rs, K::rt, K::trap_code}),
    row(I::tgeu, "tgeu", G::special, 49, 0, 0, {K::rs, K::rt, K::trap_code}),
    row(I::tlt, "tlt", G::special, 50, 0, 0, {K::rs, K::rt, K::trap_code}),
    row(I::tltu, "tltu", G::special, 51, 0, 0, {K::rs, K::rt, K::trap_code}),
    row(I::teq, "teq", G::special, 52, 0, 0, {K::rs, K::rt, K::trap_code}),
    row(I::tne, "tne", G::special, 54, 0, 0, {K::rs, K::rt, K::trap_code}),
    row(I::dsll, "dsll", G::special, 56, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::dsrl, "dsrl", G::special, 58, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::dsra, "dsra", G::special, 59, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::dsll32, "dsll32", G::special, 60, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::dsrl32, "dsrl32", G::special, 62, kRs, kWritesRd, {K::rd, K::rt, K::sa}),
    row(I::dsra32, "dsra32", G::special, 63, kRs, kWritesRd, {K::rd, K::rt, K::sa}),

    row(I::bltz, "bltz", G::regimm, 0, 0, kBranch, {K::rs, K::branch_target}),
    row(I::bgez, "bgez", G::regimm, 1, 0, kBranch, {K::rs, K::branch_target}),
    row(I::bltzl, "bltzl", G::regimm, 2, 0, kBranch, {K::rs, K::branch_target}),
    row(I::bgezl, "bgezl", G::regimm, 3, 0, kBranch, {K::rs, K::branch_target}),
    row(I::tgei, "tgei", G::regimm, 8, 0, 0, {K::rs, K::imm_signed}),
    row(I::tgeiu, "tgeiu", G::regimm, 9, 0, 0, {K::rs, K::imm_signed}),
    row(I::tlti, "tlti", G::regimm, 10, 0, 0, {K::rs, K::imm_signed}),
    row(I::tltiu, "tltiu", G::regimm, 11, 0, 0, {K::rs, K::imm_signed}),
    row(I::teqi, "teqi", G::regimm, 12, 0, 0, {K::rs, K::imm_signed}),
    row(I::tnei, "tnei", G::regimm, 14, 0, 0, {K::rs, K::imm_signed}),
    row(I::bltzal, "bltzal", G::regimm, 16, 0, kBranch, {K::rs, K::branch_target}),
    row(I::bgezal, "bgezal", G::regimm, 17, 0, kBranch, {K::rs, K::branch_target}),
    row(I::bltzall, "bltzall", G::regimm, 18, 0, kBranch, {K::rs, K::branch_target}),
    row(I::bgezall, "bgezall", G::regimm, 19, 0, kBranch, {K::rs, K::branch_target}),

    row(I::mfc0, "mfc0", G::cop0_rs, 0, kLow11, kWritesRt, {K::rt, K::cop0d}),
    row(I::dmfc0, "dmfc0", G::cop0_rs, 1, kLow11, kWritesRt, {K::rt, K::cop0d}),
    row(I::cfc0, "cfc0", G::cop0_rs, 2, kLow11, kWritesRt, {K::rt, K::cop0d}),
    row(I::mtc0, "mtc0", G::cop0_rs, 4, kLow11, 0, {K::rt, K::cop0d}),
    row(I::dmtc0, "dmtc0", G::cop0_rs, 5, kLow11, 0, {K::rt, K::cop0d}),
    row(I::ctc0, "ctc0", G::cop0_rs, 6, kLow11, 0, {K::rt, K::cop0d}),
    row(I::bc0f, "bc0f", G::cop0_bc, 0, 0, kBranch, {K::branch_target}),
    row(I::bc0t, "bc0t", G::cop0_bc, 1, 0, kBranch, {K::branch_target}),
    row(I::bc0fl, "bc0fl", G::cop0_bc, 2, 0, kBranch, {K::branch_target}),
    row(I::bc0tl, "bc0tl", G::cop0_bc, 3, 0, kBranch, {K::branch_target}),
    row(I::tlbr, "tlbr", G::cop0_co, 1, kCopOpFields, 0, {}),
    row(I::tlbwi, "tlbwi", G::cop0_co, 2, kCopOpFields, 0, {}),
    row(I::tlbwr, "tlbwr", G::cop0_co, 6, kCopOpFields, 0, {}),
    row(I::tlbp, "tlbp", G::cop0_co, 8, kCopOpFields, 0, {}),
    row(I::eret, "eret", G::cop0_co, 24, kCopOpFields, 0, {}),
    row(I::c0, "c0", G::none, 0, 0, 0, {K::cop_function}),

    row(I::mfc1, "mfc1", G::cop1_rs, 0, kLow11, kWritesRt, {K::rt, K::fs}),
    row(I::dmfc1, "dmfc1", G::cop1_rs, 1, kLow11, kWritesRt, {K::rt, K::fs}),
    row(I::cfc1, "cfc1", G::cop1_rs, 2, kLow11, kWritesRt, {K::rt, K::cop1cs}),
    row(I::mtc1, "mtc1", G::cop1_rs, 4, kLow11, 0, {K::rt, K::fs}),
    row(I::dmtc1, "dmtc1", G::cop1_rs, 5, kLow11, 0, {K::rt, K::fs}),
    row(I::ctc1, "ctc1", G::cop1_rs, 6, kLow11, 0, {K::rt, K::cop1cs}),
    row(I::bc1f, "bc1f", G::cop1_bc, 0, 0, kBranch, {K::branch_target}),
    row(I::bc1t, "bc1t", G::cop1_bc, 1, 0, kBranch, {K::branch_target}),
    row(I::bc1fl, "bc1fl", G::cop1_bc, 2, 0, kBranch, {K::branch_target}),
    row(I::bc1tl, "bc1tl", G::cop1_bc, 3, 0, kBranch, {K::branch_target}),

// The single and double rows share their functions; movz, movn, recip and
// rsqrt among them are MIPS IV.
#define FP_FORMAT_ROWS(fmt, group)                                                                            \
    row(I::add_##fmt, "add." #fmt, group, 0, 0, 0, {K::fd, K::fs, K::ft}),                                    \
        row(I::sub_##fmt, "sub." #fmt, group, 1, 0, 0, {K::fd, K::fs, K::ft}),                                \
        row(I::mul_##fmt, "mul." #fmt, group, 2, 0, 0, {K::fd, K::fs, K::ft}),                                \
        row(I::div_##fmt, "div." #fmt, group, 3, 0, 0, {K::fd, K::fs, K::ft}),                                \
        row(I::sqrt_##fmt, "sqrt." #fmt, group, 4, kRt, 0, {K::fd, K::fs}),                                   \
        row(I::abs_##fmt, "abs." #fmt, group, 5, kRt, 0, {K::fd, K::fs}),                                     \
        row(I::mov_##fmt, "mov." #fmt, group, 6, kRt, 0, {K::fd, K::fs}),                                     \
        row(I::neg_##fmt, "neg." #fmt, group, 7, kRt, 0, {K::fd, K::fs}),                                     \
        row(I::round_l_##fmt, "round.l." #fmt, group, 8, kRt, 0, {K::fd, K::fs}),                             \
        row(I::trunc_l_##fmt, "trunc.l." #fmt, group, 9, kRt, 0, {K::fd, K::fs}),                             \
        row(I::ceil_l_##fmt, "ceil.l." #fmt, group, 10, kRt, 0, {K::fd, K::fs}),                              \
        row(I::floor_l_##fmt, "floor.l." #fmt, group, 11, kRt, 0, {K::fd, K::fs}),                            \
        row(I::round_w_##fmt, "round.w." #fmt, group, 12, kRt, 0, {K::fd, K::fs}),                            \
        row(I::trunc_w_##fmt, "trunc.w." #fmt, group, 13, kRt, 0, {K::fd, K::fs}),                            \
        row(I::ceil_w_##fmt, "ceil.w." #fmt, group, 14, kRt, 0, {K::fd, K::fs}),                              \
        row(I::floor_w_##fmt, "floor.w." #fmt, group, 15, kRt, 0, {K::fd, K::fs}),                            \
        row(I::movz_##fmt, "movz." #fmt, group, 18, 0, 0, {K::fd, K::fs, K::rt}),                             \
        row(I::movn_##fmt, "movn." #fmt, group, 19, 0, 0, {K::fd, K::fs, K::rt}),                             \
        row(I::recip_##fmt, "recip." #fmt, group, 21, kRt, 0, {K::fd, K::fs}),                                \
        row(I::rsqrt_##fmt, "rsqrt." #fmt, group, 22, kRt, 0, {K::fd, K::fs}),                                \
        row(I::cvt_w_##fmt, "cvt.w." #fmt, group, 36, kRt, 0, {K::fd, K::fs}),                                \
        row(I::cvt_l_##fmt, "cvt.l." #fmt, group, 37, kRt, 0, {K::fd, K::fs}),                                \
        row(I::c_f_##fmt, "c.f." #fmt, group, 48, kSa, 0, {K::fs, K::ft}),                                    \
        row(I::c_un_##fmt, "c.un." #fmt, group, 49, kSa, 0, {K::fs, K::ft}),                                  \
        row(I::c_eq_##fmt, "c.eq." #fmt, group, 50, kSa, 0, {K::fs, K::ft}),                                  \
        row(I::c_ueq_##fmt, "c.ueq." #fmt, group, 51, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_olt_##fmt, "c.olt." #fmt, group, 52, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_ult_##fmt, "c.ult." #fmt, group, 53, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_ole_##fmt, "c.ole." #fmt, group, 54, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_ule_##fmt, "c.ule." #fmt, group, 55, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_sf_##fmt, double_named(#fmt, "c.sf." #fmt, "c.df.d"), group, 56, kSa, 0, {K::fs, K::ft}),    \
        row(I::c_ngle_##fmt, "c.ngle." #fmt, group, 57, kSa, 0, {K::fs, K::ft}),                              \
        row(I::c_seq_##fmt, double_named(#fmt, "c.seq." #fmt, "c.deq.d"), group, 58, kSa, 0, {K::fs, K::ft}), \
        row(I::c_ngl_##fmt, "c.ngl." #fmt, group, 59, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_lt_##fmt, "c.lt." #fmt, group, 60, kSa, 0, {K::fs, K::ft}),                                  \
        row(I::c_nge_##fmt, "c.nge." #fmt, group, 61, kSa, 0, {K::fs, K::ft}),                                \
        row(I::c_le_##fmt, "c.le." #fmt, group, 62, kSa, 0, {K::fs, K::ft}),                                  \
        row(I::c_ngt_##fmt, "c.ngt." #fmt, group, 63, kSa, 0, {K::fs, K::ft})

    FP_FORMAT_ROWS(s, G::cop1_s),
    FP_FORMAT_ROWS(d, G::cop1_d),
#undef FP_FORMAT_ROWS
    row(I::cvt_d_s, "cvt.d.s", G::cop1_s, 33, kRt, 0, {K::fd, K::fs}),
    row(I::cvt_s_d, "cvt.s.d", G::cop1_d, 32, kRt, 0, {K::fd, K::fs}),
    row(I::cvt_s_w, "cvt.s.w", G::cop1_w, 32, kRt, 0, {K::fd, K::fs}),
    row(I::cvt_d_w, "cvt.d.w", G::cop1_w, 33, kRt, 0, {K::fd, K::fs}),
    row(I::cvt_s_l, "cvt.s.l", G::cop1_l, 32, kRt, 0, {K::fd, K::fs}),
    row(I::cvt_d_l, "cvt.d.l", G::cop1_l, 33, kRt, 0, {K::fd, K::fs}),
    row(I::c1, "c1", G::none, 0, 0, 0, {K::cop_function}),

    row(I::mfc2, "mfc2", G::cop2_rs, 0, kLow11, kWritesRt, {K::rt, K::cop2d}),
    row(I::dmfc2, "dmfc2", G::cop2_rs, 1, kLow11, kWritesRt, {K::rt, K::cop2d}),
    row(I::cfc2, "cfc2", G::cop2_rs, 2, kLow11, kWritesRt, {K::rt, K::cop2d}),
    row(I::mtc2, "mtc2", G::cop2_rs, 4, kLow11, 0, {K::rt, K::cop2d}),
    row(I::dmtc2, "dmtc2", G::cop2_rs, 5, kLow11, 0, {K::rt, K::cop2d}),
    row(I::ctc2, "ctc2", G::cop2_rs, 6, kLow11, 0, {K::rt, K::cop2d}),
    row(I::bc2f, "bc2f", G::cop2_bc, 0, 0, kBranch, {K::branch_target}),
    row(I::bc2t, "bc2t", G::cop2_bc, 1, 0, kBranch, {K::branch_target}),
    row(I::bc2fl, "bc2fl", G::cop2_bc, 2, 0, kBranch, {K::branch_target}),
    row(I::bc2tl, "bc2tl", G::cop2_bc, 3, 0, kBranch, {K::branch_target}),
    row(I::c2, "c2", G::none, 0, 0, 0, {K::cop_function}),

    row(I::movf, "movf", G::special_movci, 0, kSa | 0x00020000, kWritesRd, {K::rd, K::rs, K::fcc}),
    row(I::movt, "movt", G::special_movci, 1, kSa | 0x00020000, kWritesRd, {K::rd, K::rs, K::fcc}),
    row(I::movz, "movz", G::special, 10, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::movn, "movn", G::special, 11, kSa, kWritesRd, {K::rd, K::rs, K::rt}),
    row(I::pref, "pref", G::primary, 51, 0, 0, {K::pref_hint, K::mem}),
    row(I::movf_s, "movf.s", G::cop1_s_movcf, 0, 0x00020000, 0, {K::fd, K::fs, K::fcc}),
    row(I::movt_s, "movt.s", G::cop1_s_movcf, 1, 0x00020000, 0, {K::fd, K::fs, K::fcc}),
    row(I::movf_d, "movf.d", G::cop1_d_movcf, 0, 0x00020000, 0, {K::fd, K::fs, K::fcc}),
    row(I::movt_d, "movt.d", G::cop1_d_movcf, 1, 0x00020000, 0, {K::fd, K::fs, K::fcc}),
    row(I::lwxc1, "lwxc1", G::cop1x, 0, kRd, 0, {K::fd, K::indexed}),
    row(I::ldxc1, "ldxc1", G::cop1x, 1, kRd, 0, {K::fd, K::indexed}),
    row(I::swxc1, "swxc1", G::cop1x, 8, kSa, 0, {K::fs, K::indexed}),
    row(I::sdxc1, "sdxc1", G::cop1x, 9, kSa, 0, {K::fs, K::indexed}),
    row(I::prefx, "prefx", G::cop1x, 15, kSa, 0, {K::prefx_hint, K::indexed}),
    row(I::madd_s, "madd.s", G::cop1x, 32, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::madd_d, "madd.d", G::cop1x, 33, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::msub_s, "msub.s", G::cop1x, 40, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::msub_d, "msub.d", G::cop1x, 41, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::nmadd_s, "nmadd.s", G::cop1x, 48, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::nmadd_d, "nmadd.d", G::cop1x, 49, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::nmsub_s, "nmsub.s", G::cop1x, 56, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
    row(I::nmsub_d, "nmsub.d", G::cop1x, 57, 0, 0, {K::fd, K::fr, K::fs, K::ft}),
};

// The number of real ids, as count is the last enumerator. It works as an array size because the
// enumerators run from 0 without gaps.
constexpr size_t kIdCount = static_cast<size_t>(InstrId::count);

// Two ways into kRows: from an id to its row, and from an encoding slot to an id.
struct Tables {
    // Null until a row claims the id; the static_assert below makes sure that none stays null.
    std::array<const Row*, kIdCount> by_id{};
    // Value-initialized entries are 0, which is InstrId::invalid. A slot with no row therefore
    // decodes as invalid without being listed, for example function 5 of the special group.
    std::array<std::array<InstrId, 64>, static_cast<size_t>(Group::count)> by_group{};
};

// Fills both indexes in one pass. Rows are placed by their id and key, so their order in kRows is
// free and need not follow the enum; the MIPS IV rows, for instance, are spread over several
// places.
constexpr Tables build_tables() {
    Tables t{};
    for (const Row& r : kRows) {
        // The stored address is that of a table element with static storage, which is what allows
        // these pointers inside a constexpr object.
        t.by_id[static_cast<size_t>(r.id)] = &r;
        // Ids in Group::none have no slot of their own. decode and coprocessor_operation name them
        // directly instead.
        if (r.group != Group::none) t.by_group[static_cast<size_t>(r.group)][r.key] = r.id;
    }
    return t;
}

constexpr Tables kTables = build_tables();

// row_of dereferences by_id without a test, so an enum value added without a row has to fail the
// build here rather than become a null pointer at run time.
constexpr bool every_id_has_a_row() {
    for (const Row* r : kTables.by_id) {
        if (r == nullptr) return false;
    }
    return true;
}
static_assert(every_id_has_a_row(), "an instruction id without a row");
// Together with the check above this makes rows and ids match one to one: if every id has a row
// and the totals agree, no id can have two. Without it a duplicate row would silently replace the
// earlier one in by_id.
static_assert(std::size(kRows) == kIdCount, "an instruction id with two rows");

// The mask keeps the key inside the 64 slots. The callers pass fields of five or six bits, or a
// single bit, so it does not change their values.
InstrId lookup(Group group, uint32_t key) { return kTables.by_group[static_cast<size_t>(group)][key & 63]; }

// Requires a real id below InstrId::count. The ids that decode produces meet this; opcode_name,
// which takes an id from outside, tests the range first.
const Row& row_of(InstrId id) { return *kTables.by_id[static_cast<size_t>(id)]; }

// Applies the row's must-be-zero mask. For example 0x00000008 is jr $zero, while 0x00000808 has a
// bit set in rd, which jr requires to be 0, and becomes invalid.
InstrId checked(InstrId id, uint32_t word) { return (word & row_of(id).zero) != 0 ? InstrId::invalid : id; }

// Coprocessor operations (rs 16 and up) that name no instruction are the
// generic "coprocessor operation" of their unit, as the ISA defines it.
InstrId coprocessor_operation(int unit, uint32_t word) {
    const uint32_t function = word & 63;
    InstrId id = InstrId::invalid;
    const uint32_t fmt = (word >> 21) & 31;
    if (unit == 0) {
        // Here only the function field selects; the fmt bits are not looked at, and a nonzero
        // value in bits 21-24 is rejected later by kCopOpFields.
        id = lookup(Group::cop0_co, function);
    } else if (unit == 1) {
        const bool single = fmt == 16, dbl = fmt == 17;
        // Function 17 holds two instructions told apart by bit 16, so it has a sub-table of its
        // own for each format. This test comes before the plain lookup, whose slot 17 is empty.
        if ((single || dbl) && function == 17) {
            id = lookup(single ? Group::cop1_s_movcf : Group::cop1_d_movcf, (word >> 16) & 1);
        } else if (single) {
            id = lookup(Group::cop1_s, function);
        } else if (dbl) {
            id = lookup(Group::cop1_d, function);
        } else if (fmt == 20) {
            id = lookup(Group::cop1_w, function);
        } else if (fmt == 21) {
            id = lookup(Group::cop1_l, function);
        }
    }
    // A word with stray bits falls back to the generic operation below instead of becoming
    // invalid. 0x42000018 is eret, but 0x42000058 has bit 6 set and ends up as c0.
    if (id != InstrId::invalid) id = checked(id, word);
    if (id != InstrId::invalid) return id;
    // For unit 2 no lookup is tried at all, so its operations are c2 in every case. For unit 1
    // this also catches the formats without a table, such as rs 18.
    return unit == 0 ? InstrId::c0 : unit == 1 ? InstrId::c1 : InstrId::c2;
}

// Maps a word to its id in three steps whose order matters: choose the slot, check the
// must-be-zero bits, then rewrite to a pseudo-instruction. It depends on the word alone and
// returns invalid for anything it cannot place.
InstrId decode(uint32_t word) {
    // Has to come first: by its fields the zero word is sll with all operands 0, which would show
    // operands and report a write to rd. Other shifts into $zero, such as 0x00000040, remain sll.
    if (word == 0) return InstrId::nop;
    const uint32_t opcode = word >> 26;
    const uint32_t rs = (word >> 21) & 31, rt = (word >> 16) & 31;
    InstrId id = InstrId::invalid;
    switch (opcode) {
        case 0:
            // Function 1 has no row in the special group; bit 16, the lowest bit of rt, separates
            // movf (0) from movt (1).
            id = (word & 63) == 1 ? lookup(Group::special_movci, rt & 1) : lookup(Group::special, word & 63);
            break;
        case 1:
            // The rt field acts as a second opcode here rather than as a register. Values without
            // a row, 4 for example, give invalid.
            id = lookup(Group::regimm, rt);
            break;
        case 16:
        case 17:
        case 18: {
            const int unit = static_cast<int>(opcode - 16);
            // Returns directly because coprocessor_operation makes its own zero-bit check with its
            // own fallback, and no pseudo-instruction comes from there.
            if (rs >= 16) return coprocessor_operation(unit, word);
            if (rs == 8) {
                // Only the four plain condition branches have rows. An rt of 4 or more leaves id
                // as invalid.
                if (rt < 4) id = lookup(unit == 0 ? Group::cop0_bc : unit == 1 ? Group::cop1_bc : Group::cop2_bc, rt);
            } else {
                id = lookup(unit == 0 ? Group::cop0_rs : unit == 1 ? Group::cop1_rs : Group::cop2_rs, rs);
            }
            break;
        }
        case 19:
            id = lookup(Group::cop1x, word & 63);
            break;
        default:
            // Opcodes without a row, such as 28, find an empty slot and come back as invalid.
            id = lookup(Group::primary, opcode);
            break;
    }
    if (id == InstrId::invalid) return id;
    // Runs before the rewrites below, so a subu with rs 0 but a nonzero sa field is invalid rather
    // than negu.
    id = checked(id, word);
    // The only pseudo-instructions the translator expects.
    if (id == InstrId::beq && rs == 0 && rt == 0) return InstrId::b;
    // 0x00021023 is subu $v0, $zero, $v0 and becomes negu $v0, $v0. The row for negu lists only rd
    // and rt, since rs is known to be zero.
    if (id == InstrId::subu && rs == 0) return InstrId::negu;
    return id;
}

// Indexed by register number, so the order is fixed by the ABI: 0 is zero, 29 is sp, 31 is ra.
constexpr std::string_view kGprNames[32] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                            "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                            "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

// Writes the sign in front of the 0x, so an immediate of -32 reads -0x20 and not as a long two's
// complement number. Unsigned fields and whole words widen to int64_t without turning negative, so
// 0xFFFFFFFF prints as it is.
void append_hex(std::string& out, int64_t value) {
    // The longest text is a minus sign, 0x, 16 digits and the terminator, 20 characters in all.
    char buf[24];
    if (value < 0) {
        std::snprintf(buf, sizeof buf, "-0x%llX", static_cast<unsigned long long>(-value));
    } else {
        std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(value));
    }
    out += buf;
}

// The mask bounds the table index; register fields cut from a word are already in 0 to 31.
void append_gpr(std::string& out, int reg) {
    out += '$';
    out += kGprNames[reg & 31];
}

void append_fpr(std::string& out, int reg) {
    out += "$f";
    out += std::to_string(reg);
}

// Used for coprocessor control registers, which are shown by number: register 12 reads $12, where
// a general register 12 reads $t4.
void append_numbered(std::string& out, int reg) {
    out += '$';
    out += std::to_string(reg);
}

}  // namespace

// The word is decoded once here and the id kept, so the query methods cost a table access each.
// The object does not change afterwards, and id_ therefore cannot fall out of step with word_.
Instruction::Instruction(uint32_t word, uint32_t vram) : word_(word), vram_(vram), id_(decode(word)) {}

bool Instruction::isBranch() const { return (row_of(id_).flags & kBranch) != 0; }

bool Instruction::isJumpWithAddress() const { return (row_of(id_).flags & kJump) != 0; }

// Computes the target from the word and the address it was read from, so the result is only as
// good as the vram passed to the constructor. The arithmetic is unsigned and wraps at 32 bits.
uint32_t Instruction::getBranchVramGeneric() const {
    const uint8_t flags = row_of(id_).flags;
    if (flags & kBranch) {
        // The immediate counts instructions, not bytes, and is signed. The cast to int16_t has to
        // come before the multiplication, or backward branches would turn into large forward ones.
        const int32_t offset = static_cast<int16_t>(Get_immediate()) * 4;
        // Relative to the delay slot, hence the 4. With immediate 0xFFFF the offset is -4, so the
        // target is the branch's own address.
        return vram_ + 4 + static_cast<uint32_t>(offset);
    }
    // The top four bits come from the delay slot and the low 28 from the index. 0x0C000400 read at
    // 0x80000000 is jal to 0x80001000. Adding 4 matters at the edge of a region: a jump at
    // 0x8FFFFFFC lands in the region starting at 0x90000000.
    if (flags & kJump) return ((vram_ + 4) & 0xF0000000u) | (Get_instr_index() << 2);
    return 0;
}

// Looks at the kind of instruction, not at the register number, so a load into $zero still answers
// true. FPU and coprocessor 2 loads answer false, because their rt field does not name a general
// register.
bool Instruction::modifiesRt() const { return (row_of(id_).flags & kWritesRt) != 0; }

// Like modifiesRt, this answers true even when the rd field is 0. nop has its own row without the
// flag and answers false.
bool Instruction::modifiesRd() const { return (row_of(id_).flags & kWritesRd) != 0; }

std::string_view Instruction::getOpcodeName() const { return row_of(id_).name; }

// The span points into the constant table, so it stays valid after the Instruction is gone.
std::span<const OperandKind> Instruction::getOperands() const {
    const Row& r = row_of(id_);
    return {r.operands.data(), r.operand_count};
}

// An empty override means that the computed target is printed.
std::string Instruction::disassemble(int extraLJust) const { return disassemble(extraLJust, {}); }

// Builds the line from the row's operand list: 0x27BDFFE0 with extraLJust 0 gives addiu padded to
// 11 columns, then $sp, $sp, -0x20. A negative extraLJust counts as 0.
std::string Instruction::disassemble(int extraLJust, std::string_view immOverride) const {
    std::string out(getOpcodeName());
    const auto operands = getOperands();
    // The row for invalid has no operands, so this case must come before the empty-operand return.
    // It shows the raw word, which keeps an unknown instruction identifiable in the output.
    if (id_ == InstrId::invalid) {
        out.resize(11 + static_cast<size_t>(extraLJust > 0 ? extraLJust : 0), ' ');
        append_hex(out, word_);
        return out;
    }
    // Instructions such as nop or eret return here, before the padding, and so carry no trailing
    // spaces.
    if (operands.empty()) return out;
    // The size plus one guarantees a space between mnemonic and operands even for a name that
    // fills the column.
    out.resize(std::max(out.size() + 1, 11 + static_cast<size_t>(extraLJust > 0 ? extraLJust : 0)), ' ');
    // Reading the 16 bits as signed turns 0xFFE0 into -32. The signed immediates and the memory
    // offsets both use it.
    const int16_t simm = static_cast<int16_t>(Get_immediate());
    bool first = true;
    for (OperandKind kind : operands) {
        if (!first) out += ", ";
        first = false;
        switch (kind) {
            case K::rs:
                append_gpr(out, GetO32_rs());
                break;
            case K::rt:
                append_gpr(out, GetO32_rt());
                break;
            case K::rd:
                append_gpr(out, GetO32_rd());
                break;
            case K::sa:
                out += std::to_string(Get_sa());
                break;
            case K::fs:
                append_fpr(out, GetO32_fs());
                break;
            case K::ft:
                append_fpr(out, GetO32_ft());
                break;
            case K::fd:
                append_fpr(out, GetO32_fd());
                break;
            case K::fr:
                append_fpr(out, GetO32_fr());
                break;
            case K::imm_signed:
                append_hex(out, simm);
                break;
            case K::imm_unsigned:
                append_hex(out, Get_immediate());
                break;
            case K::mem:
                append_hex(out, simm);
                out += '(';
                append_gpr(out, GetO32_rs());
                out += ')';
                break;
            case K::indexed:
                append_gpr(out, GetO32_rt());
                out += '(';
                append_gpr(out, GetO32_rs());
                out += ')';
                break;
            case K::branch_target:
            case K::jump_target:
                // The override lets the caller put a label in place of the address. It affects
                // only these two kinds, so for other instructions it is ignored.
                if (!immOverride.empty()) {
                    out += immOverride;
                } else {
                    char buf[16];
                    // Eight digits with leading zeros make ten characters, which fit the buffer
                    // with its terminator.
                    std::snprintf(buf, sizeof buf, "0x%08X", getBranchVramGeneric());
                    out += buf;
                }
                break;
            case K::cop0d:
            case K::cop1cs:
            case K::cop2d:
                // All three kinds take the register number from the rd field, whichever
                // coprocessor it belongs to.
                append_numbered(out, GetO32_rd());
                break;
            case K::syscall_code:
                append_hex(out, (word_ >> 6) & 0xFFFFF);
                break;
            case K::break_code:
                // One operand kind that prints two numbers, so it adds its own separator.
                // 0x0007000D shows 0x7, 0x0.
                append_hex(out, (word_ >> 16) & 0x3FF);
                out += ", ";
                append_hex(out, (word_ >> 6) & 0x3FF);
                break;
            case K::trap_code:
                append_hex(out, (word_ >> 6) & 0x3FF);
                break;
            case K::cache_op:
            case K::pref_hint:
                // The rt field is a plain number here, not a register, so it is written in hex
                // without a dollar sign.
                append_hex(out, GetO32_rt());
                break;
            case K::prefx_hint:
                // GetO32_rd reads the same bits 11-15 as the fs field.
                append_hex(out, GetO32_rd());
                break;
            case K::cop_function:
                // Keeps the 25 bits below the coprocessor-operation bit. For 0x42000058, shown as
                // c0, this prints 0x58.
                append_hex(out, word_ & 0x01FFFFFF);
                break;
            case K::fcc:
                out += "$fcc";
                // The condition number sits above bit 16, which chooses between the true and false
                // form, and bit 17, which the rows require to be 0.
                out += std::to_string((word_ >> 18) & 7);
                break;
        }
    }
    return out;
}

// Accepts any value of the enum's type: count and anything above it give "invalid" instead of
// indexing past the table.
std::string_view opcode_name(InstrId id) {
    return static_cast<size_t>(id) < kIdCount ? std::string_view(row_of(id).name) : std::string_view("invalid");
}

// Numbers outside 0 to 31 wrap around through the mask, so 33 gives at and -1 gives ra.
std::string_view gpr_name(int reg) { return kGprNames[reg & 31]; }

}  // namespace mips
