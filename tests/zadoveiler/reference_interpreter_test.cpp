// The reference interpreter, instruction by instruction: each case sets
// registers and memory, steps one encoded word and lists every value that
// must change; everything it does not list must stay as it was.
#include <bit>
#include <cfenv>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_interpreter.h"
#include "support_mips_decoder/instruction.h"
#include "zadoveiler/operations.h"

namespace {

using mips::InstrId;
using reference::CpuState;
using reference::Outcome;

// Every case word is decoded as if it sat at this address. It matters for the linking branches,
// whose expected link is this address plus 8, that is 0x8000123C, so changing one means changing
// the other.
constexpr uint32_t kVram = 0x80001234;
// The address is a multiple of 8, so the offset in a memory case alone decides the alignment. A
// case that writes r(T0, kData) puts 0x0000000080001000 in the register, with a zero upper half,
// unlike the sign-extended form that one lw case uses on purpose.
constexpr uint32_t kData = 0x80001000;  // r8 points here in the memory cases
// Memory covers 0x80000000 to 0x80003FFF. The first address outside, 0x80004000, is the base of
// the "past memory" cases, which follow this constant if it changes.
constexpr size_t kMemorySize = 0x4000;

// Encoders of the instruction formats.
constexpr uint32_t special(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
    // The operands come in field order, not assembly order: special(35, T0, T1, T2) computes T2 =
    // T0 - T1. Opcode 0 needs no term. The fields are not masked, so a register number above 31
    // would spill into its neighbour. Example: special(33, 8, 9, 10) gives 0x01095021.
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
// The mask keeps a wide immediate out of the rt field. Negative offsets are passed as their 16-bit
// pattern, 0xFFFF for -1 and 0xFFFC for -4. For the float loads and stores rt holds a float
// register number.
constexpr uint32_t itype(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm) {
    return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}
// Opcode 1 has no second register operand: its rt field holds the code that picks the branch, for
// example 1 for bgez and 17 for bgezal.
constexpr uint32_t regimm(uint32_t code, uint32_t rs, uint32_t imm) { return itype(1, rs, code, imm); }
// Values of the fmt field, naming the type of the source operand: single, double, 32-bit word and
// 64-bit integer. In a conversion the target type is in funct instead, so fpu(kW, 33, ...) is
// cvt.d.w.
constexpr uint32_t kS = 16, kD = 17, kW = 20, kL = 21;
// The destination comes before the sources here, unlike in special(). One-operand instructions
// leave ft at 0, and the compares pass 0 for fd because their result goes to the condition flag.
constexpr uint32_t fpu(uint32_t fmt, uint32_t funct, uint32_t fd, uint32_t fs, uint32_t ft = 0) {
    return 17u << 26 | fmt << 21 | ft << 16 | fs << 11 | fd << 6 | funct;
}
// sub gives direction and width: 0 is mfc1, 1 dmfc1, 4 mtc1 and 5 dmtc1. rt is the general
// register in both directions and fs the float register, so which one is the destination depends
// on sub.
constexpr uint32_t cop1_move(uint32_t sub, uint32_t rt, uint32_t fs) {
    return 17u << 26 | sub << 21 | rt << 16 | fs << 11;
}
// Two bits of the rt field choose the branch: bit 0 tests for a set flag, bit 1 makes it the
// likely form. Thus bc1(true, true, 4) puts 3 there, which is bc1tl. The immediate is not masked
// and must fit in 16 bits.
constexpr uint32_t bc1(bool likely, bool on_true, uint32_t imm) {
    return 17u << 26 | 8u << 21 | (likely ? 2u : 0u) << 16 | (on_true ? 1u : 0u) << 16 | imm;
}

// The upper half of the result is zero. When a case expects f32(x) in a register that began at 0,
// it therefore also checks that the upper word was left alone.
uint64_t f32(float v) { return std::bit_cast<uint32_t>(v); }
// Doubles fill the whole slot. Working with bits keeps -0.0 apart from 0.0 and lets NaN results be
// compared, which floating-point equality could not do.
uint64_t f64(double v) { return std::bit_cast<uint64_t>(v); }
constexpr uint64_t kQuietNan32 = 0x7FC00000;
constexpr uint64_t kQuietNan64 = 0x7FF8000000000000;

// One value of the state: a register, hi, lo, the FP condition flag, the FR
// mode, the rounding mode, or bytes of memory from a console address.
struct V {
    // The kind decides which members count. Registers use n and value, Mem uses n as a console
    // address together with bytes, and the other kinds use value alone.
    enum Kind { Gpr, Fpr, Hi, Lo, Cond, Fr, Round, Mem } kind;
    uint32_t n;
    uint64_t value;
    // Bytes are listed in console address order, most significant byte of a word first. The
    // default initializer lets the helpers for the other kinds leave this member out.
    std::vector<uint8_t> bytes{};
};
V r(uint32_t n, uint64_t v) { return {V::Gpr, n, v}; }
V f(uint32_t n, uint64_t v) { return {V::Fpr, n, v}; }
V hi(uint64_t v) { return {V::Hi, 0, v}; }
V lo(uint64_t v) { return {V::Lo, 0, v}; }
V cond(bool v) { return {V::Cond, 0, v}; }
V fr(bool v) { return {V::Fr, 0, v}; }
V round_mode(uint32_t m) { return {V::Round, 0, m}; }
// The address must lie inside the test memory: Machine::apply subtracts 0x80000000 and indexes
// without a bounds check. The address-error cases accordingly put the bad address in a register
// and never in a mem() entry.
V mem(uint32_t addr, std::vector<uint8_t> bytes) { return {V::Mem, addr, 0, std::move(bytes)}; }

struct Case {
    // Used as the trace label, so a failed check names its case. This is needed because one test
    // runs many cases through the same assertions.
    std::string what;
    uint32_t word;
    // The instruction the word is meant to decode to. It is checked before the step, so a mistake
    // in an encoder shows as such and not as a wrong result.
    InstrId id;
    // Applied to an all-zero machine, so a register that is not listed holds 0 and the modes are
    // round to nearest with FR clear.
    std::vector<V> before;
    // Changes on top of the before state, not a complete state. An empty list claims that the step
    // changed nothing, as for a write to r0 or a refused access.
    std::vector<V> after;
    // Only branches, address errors and instructions that are not covered need to name an outcome.
    Outcome outcome = Outcome::Done;
};

struct Machine {
    // A plain value, like the memory vector below: copying a Machine copies registers and memory,
    // so stepping one copy cannot affect the other.
    CpuState cpu;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(kMemorySize, 0);

    // Entries are applied in order, so a later one for the same place wins. Used for both lists of
    // a case: once to build the start state, then over a copy of it to build the expected one.
    void apply(const std::vector<V>& values) {
        for (const V& v : values) {
            switch (v.kind) {
                case V::Gpr:
                    cpu.gpr[v.n] = v.value;
                    break;
                case V::Fpr:
                    // Writes the raw 64-bit slot whatever the FR mode. A case that means odd
                    // register 3 with FR clear has to set or expect the upper half of slot 2, not
                    // slot 3.
                    cpu.fpr[v.n] = v.value;
                    break;
                case V::Hi:
                    cpu.hi = v.value;
                    break;
                case V::Lo:
                    cpu.lo = v.value;
                    break;
                case V::Cond:
                    cpu.fp_condition = v.value != 0;
                    break;
                case V::Fr:
                    cpu.fr = v.value != 0;
                    break;
                case V::Round:
                    cpu.rounding_mode = static_cast<uint32_t>(v.value);
                    break;
                // Example: byte 0x81 at console 0x80001000 goes to index 0x1003 and byte 0x54 at
                // 0x80001003 to index 0x1000. A little-endian host reading 32 bits at index 0x1000
                // then gets 0x81726354, the word the console sees.
                case V::Mem:
                    // The runtime's layout: words in host order.
                    for (size_t i = 0; i < v.bytes.size(); i++) rdram[((v.n - 0x80000000u) + i) ^ 3] = v.bytes[i];
                    break;
            }
        }
    }
};

// Each case gets fresh machines, so the order within a list does not matter. The expected state is
// derived from the start state, which turns any change that a case does not list into a failure.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mips::Instruction instruction(c.word, kVram);
        // A fatal check: on a mismatch it leaves run_cases, and the rest of this list is not run.
        // The checks below are non-fatal, so one wrong result does not hide the others.
        ASSERT_EQ(instruction.getUniqueId(), c.id) << "encoded as " << mips::opcode_name(instruction.getUniqueId());
        Machine machine, expected;
        machine.apply(c.before);
        // The copy must be taken after the before list is applied and before the step. Earlier it
        // would lack the setup; later it would contain the interpreter's own changes and hide
        // them.
        expected = machine;
        expected.apply(c.after);
        // The step changes machine in place, the registers through the reference and the memory
        // through the pointer. The outcome is compared even when the state is expected to stay the
        // same.
        EXPECT_EQ(reference::step(instruction, machine.cpu, {machine.rdram.data(), machine.rdram.size()}), c.outcome);
        // All 32 slots of both files are compared as integers, so a write to a wrong register is
        // caught, and so is one to slot 3 when the upper half of slot 2 was meant.
        for (int i = 0; i < 32; i++) {
            EXPECT_EQ(machine.cpu.gpr[i], expected.cpu.gpr[i]) << "r" << i;
            EXPECT_EQ(machine.cpu.fpr[i], expected.cpu.fpr[i]) << "f" << i;
        }
        EXPECT_EQ(machine.cpu.hi, expected.cpu.hi);
        EXPECT_EQ(machine.cpu.lo, expected.cpu.lo);
        EXPECT_EQ(machine.cpu.fp_condition, expected.cpu.fp_condition);
        // The whole memory is compared, not just the bytes the case mentions, so a store that is
        // too wide or lands elsewhere fails here.
        EXPECT_TRUE(machine.rdram == expected.rdram) << "memory differs";
        // The rounding mode belongs to the host thread and outlives the step. If a case with a
        // non-default mode left it changed, later cases and host arithmetic would round
        // differently and fail far from the cause.
        EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "host rounding mode left changed";
    }
}

// Register numbers for the encoders and the r() helper. In the three-operand cases T2 is the
// destination; in the variable shifts it holds the shift amount.
constexpr uint32_t T0 = 8, T1 = 9, T2 = 10;

// The 32-bit operations take the low words, wrap, and sign-extend the result: 0x7FFFFFFF + 1
// becomes 0xFFFFFFFF80000000. The doubleword ones keep all 64 bits, so daddi of 0x7FFFFFFF and
// 0x7FFF gives plain 0x80007FFE.
TEST(ReferenceInterpreter, IntegerArithmetic) {
    // The immediate of sltiu is sign-extended first and then compared unsigned: 0xFFFF becomes all
    // ones, so ...FFFE is below it (1) while all ones is not (0). Some compare cases preload the
    // destination with 7 or 9, so that an expected 0 cannot come from a write that never happened.
    // subu with rs 0 decodes as negu, which has its own id.
    run_cases({
        {"addu wraps at 32 bits",
         special(33, T0, T1, T2),
         InstrId::addu,
         {r(T0, 0x7FFFFFFF), r(T1, 1)},
         {r(T2, 0xFFFFFFFF80000000)}},
        {"addu reads only the low words",
         special(33, T0, T1, T2),
         InstrId::addu,
         {r(T0, 0x100000001), r(T1, 1)},
         {r(T2, 2)}},
        {"add takes no overflow trap",
         special(32, T0, T1, T2),
         InstrId::add,
         {r(T0, 0x7FFFFFFF), r(T1, 1)},
         {r(T2, 0xFFFFFFFF80000000)}},
        {"addu into r0 changes nothing", special(33, T0, T1, 0), InstrId::addu, {r(T0, 5), r(T1, 6)}, {}},
        {"r0 reads zero", special(33, 0, T1, T2), InstrId::addu, {r(T1, 6)}, {r(T2, 6)}},
        {"subu", special(35, T0, T1, T2), InstrId::subu, {r(T0, 0), r(T1, 1)}, {r(T2, ~0ull)}},
        {"sub", special(34, T0, T1, T2), InstrId::sub, {r(T0, 0xFFFFFFFF80000000), r(T1, 1)}, {r(T2, 0x7FFFFFFF)}},
        {"negu", special(35, 0, T1, T2), InstrId::negu, {r(T1, 5)}, {r(T2, 0xFFFFFFFFFFFFFFFB)}},
        {"daddu", special(45, T0, T1, T2), InstrId::daddu, {r(T0, ~0ull), r(T1, 2)}, {r(T2, 1)}},
        {"dadd",
         special(44, T0, T1, T2),
         InstrId::dadd,
         {r(T0, 0x7FFFFFFFFFFFFFFF), r(T1, 1)},
         {r(T2, 0x8000000000000000)}},
        {"dsubu", special(47, T0, T1, T2), InstrId::dsubu, {r(T0, 0x100000000), r(T1, 1)}, {r(T2, 0xFFFFFFFF)}},
        {"dsub", special(46, T0, T1, T2), InstrId::dsub, {r(T0, 0), r(T1, 1)}, {r(T2, ~0ull)}},
        {"addiu sign-extends 0x8000", itype(9, T0, T1, 0x8000), InstrId::addiu, {r(T0, 0x8000)}, {r(T1, 0)}},
        {"addiu result is a sign-extended word",
         itype(9, T0, T1, 1),
         InstrId::addiu,
         {r(T0, 0x7FFFFFFF)},
         {r(T1, 0xFFFFFFFF80000000)}},
        {"addi", itype(8, T0, T1, 0xFFFF), InstrId::addi, {r(T0, 0)}, {r(T1, ~0ull)}},
        {"daddiu", itype(25, T0, T1, 0xFFFF), InstrId::daddiu, {r(T0, 0x100000000)}, {r(T1, 0xFFFFFFFF)}},
        {"daddi", itype(24, T0, T1, 0x7FFF), InstrId::daddi, {r(T0, 0x7FFFFFFF)}, {r(T1, 0x80007FFE)}},
        {"and",
         special(36, T0, T1, T2),
         InstrId::and_,
         {r(T0, 0xFF00FF00FF00FF00), r(T1, 0x0FF00FF00FF00FF0)},
         {r(T2, 0x0F000F000F000F00)}},
        {"or",
         special(37, T0, T1, T2),
         InstrId::or_,
         {r(T0, 0xF000000000000000), r(T1, 1)},
         {r(T2, 0xF000000000000001)}},
        {"xor", special(38, T0, T1, T2), InstrId::xor_, {r(T0, ~0ull), r(T1, 0xFF)}, {r(T2, ~0xFFull)}},
        {"nor", special(39, T0, T1, T2), InstrId::nor, {r(T0, 0xF0), r(T1, 0x0F)}, {r(T2, ~0xFFull)}},
        {"andi zero-extends", itype(12, T0, T1, 0xFFFF), InstrId::andi, {r(T0, ~0ull)}, {r(T1, 0xFFFF)}},
        {"ori zero-extends", itype(13, T0, T1, 0x8000), InstrId::ori, {r(T0, 0x100000000)}, {r(T1, 0x100008000)}},
        {"xori zero-extends", itype(14, T0, T1, 0xFFFF), InstrId::xori, {r(T0, ~0ull)}, {r(T1, ~0xFFFFull)}},
        {"lui of 0x8000 sign-extends", itype(15, 0, T1, 0x8000), InstrId::lui, {r(T1, 5)}, {r(T1, 0xFFFFFFFF80000000)}},
        {"lui", itype(15, 0, T1, 0x1234), InstrId::lui, {}, {r(T1, 0x12340000)}},
        {"slt is signed", special(42, T0, T1, T2), InstrId::slt, {r(T0, ~0ull), r(T1, 1), r(T2, 7)}, {r(T2, 1)}},
        {"sltu is unsigned", special(43, T0, T1, T2), InstrId::sltu, {r(T0, ~0ull), r(T1, 1), r(T2, 7)}, {r(T2, 0)}},
        {"slt compares 64 bits", special(42, T0, T1, T2), InstrId::slt, {r(T0, 0x100000000), r(T1, 1)}, {r(T2, 0)}},
        {"slti", itype(10, T0, T1, 0xFFFF), InstrId::slti, {r(T0, 0xFFFFFFFFFFFFFFFE)}, {r(T1, 1)}},
        {"sltiu compares the extended immediate unsigned",
         itype(11, T0, T1, 0xFFFF),
         InstrId::sltiu,
         {r(T0, 0xFFFFFFFFFFFFFFFE)},
         {r(T1, 1)}},
        {"sltiu of all ones against 0xFFFF",
         itype(11, T0, T1, 0xFFFF),
         InstrId::sltiu,
         {r(T0, ~0ull), r(T1, 9)},
         {r(T1, 0)}},
        {"sltiu of a large positive",
         itype(11, T0, T1, 0x8000),
         InstrId::sltiu,
         {r(T0, 0x7FFFFFFFFFFFFFFF)},
         {r(T1, 1)}},
    });
}

// sra shifts the full 64-bit register and then sign-extends the low word, so upper bits move in:
// 0x0000000180000000 by 8 gives 0x01800000. srl works on the low word alone and fills with zeros,
// yet its result is sign-extended too, which shows only for a shift by 0 of a word with bit 31
// set.
TEST(ReferenceInterpreter, Shifts) {
    // Variable shifts use only the low bits of the amount: 33 acts as 1 for the word forms and 65
    // as 1 for the doubleword forms. The forms ending in 32 add 32 to the encoded amount, so
    // dsrl32 with 31 shifts by 63 and leaves just the top bit.
    run_cases({
        {"sll sign-extends bit 31",
         special(0, 0, T0, T1, 4),
         InstrId::sll,
         {r(T0, 0x0F000000)},
         {r(T1, 0xFFFFFFFFF0000000)}},
        {"srl of a sign-extended word",
         special(2, 0, T0, T1, 4),
         InstrId::srl,
         {r(T0, 0xFFFFFFFF80000000)},
         {r(T1, 0x08000000)}},
        {"srl by 0 sign-extends the word",
         special(2, 0, T0, T1, 0),
         InstrId::srl,
         {r(T0, 0x80000000)},
         {r(T1, 0xFFFFFFFF80000000)}},
        {"sra of a value not sign-extended",
         special(3, 0, T0, T1, 4),
         InstrId::sra,
         {r(T0, 0x00000000F0000000)},
         {r(T1, 0x000000000F000000)}},
        {"sra of a negative word",
         special(3, 0, T0, T1, 4),
         InstrId::sra,
         {r(T0, 0xFFFFFFFF80000000)},
         {r(T1, 0xFFFFFFFFF8000000)}},
        {"sra shifts the upper word in",
         special(3, 0, T0, T1, 8),
         InstrId::sra,
         {r(T0, 0x0000000180000000)},
         {r(T1, 0x0000000001800000)}},
        {"sllv masks to 5 bits", special(4, T2, T0, T1), InstrId::sllv, {r(T0, 1), r(T2, 33)}, {r(T1, 2)}},
        {"srlv masks to 5 bits", special(6, T2, T0, T1), InstrId::srlv, {r(T0, 0x80000000), r(T2, 63)}, {r(T1, 1)}},
        {"srav masks to 5 bits",
         special(7, T2, T0, T1),
         InstrId::srav,
         {r(T0, 0xFFFFFFFF80000000), r(T2, 0x21)},
         {r(T1, 0xFFFFFFFFC0000000)}},
        {"dsll", special(56, 0, T0, T1, 31), InstrId::dsll, {r(T0, 3)}, {r(T1, 0x180000000)}},
        {"dsll32", special(60, 0, T0, T1, 0), InstrId::dsll32, {r(T0, 0x12345678)}, {r(T1, 0x1234567800000000)}},
        {"dsrl", special(58, 0, T0, T1, 4), InstrId::dsrl, {r(T0, 0x8000000000000000)}, {r(T1, 0x0800000000000000)}},
        {"dsrl32", special(62, 0, T0, T1, 31), InstrId::dsrl32, {r(T0, 0x8000000000000000)}, {r(T1, 1)}},
        {"dsra", special(59, 0, T0, T1, 4), InstrId::dsra, {r(T0, 0x8000000000000000)}, {r(T1, 0xF800000000000000)}},
        {"dsra32",
         special(63, 0, T0, T1, 0),
         InstrId::dsra32,
         {r(T0, 0x8000000012345678)},
         {r(T1, 0xFFFFFFFF80000000)}},
        {"dsllv masks to 6 bits", special(20, T2, T0, T1), InstrId::dsllv, {r(T0, 1), r(T2, 65)}, {r(T1, 2)}},
        {"dsrlv", special(22, T2, T0, T1), InstrId::dsrlv, {r(T0, ~0ull), r(T2, 60)}, {r(T1, 0xF)}},
        {"dsrav", special(23, T2, T0, T1), InstrId::dsrav, {r(T0, 0x8000000000000000), r(T2, 63)}, {r(T1, ~0ull)}},
    });
}

// With FR clear, a 32-bit move to float register 3 replaces the upper half of slot 2 and leaves
// slot 3 alone; with FR set it replaces the low half of slot 3. In both modes the other half of
// the slot must survive.
TEST(ReferenceInterpreter, HiLoAndRegisterFileMoves) {
    // The 64-bit moves do not redirect odd registers: dmtc1 to register 5 fills slot 5 even with
    // FR clear. mfc1 sign-extends the word it reads, so the upper half of slot 0, 0x80000000,
    // arrives as 0xFFFFFFFF80000000.
    run_cases({
        {"mthi", special(17, T0, 0, 0), InstrId::mthi, {r(T0, 0x123456789)}, {hi(0x123456789)}},
        {"mtlo", special(19, T0, 0, 0), InstrId::mtlo, {r(T0, 7)}, {lo(7)}},
        {"mfhi", special(16, 0, 0, T1), InstrId::mfhi, {hi(~0ull)}, {r(T1, ~0ull)}},
        {"mflo", special(18, 0, 0, T1), InstrId::mflo, {lo(0x8000000000000000)}, {r(T1, 0x8000000000000000)}},
        {"mtc1 to an even register keeps its high word",
         cop1_move(4, T0, 2),
         InstrId::mtc1,
         {r(T0, 0xFFFFFFFF12345678), f(2, 0xAAAAAAAABBBBBBBB)},
         {f(2, 0xAAAAAAAA12345678)}},
        {"mtc1 to an odd register with FR clear",
         cop1_move(4, T0, 3),
         InstrId::mtc1,
         {r(T0, 0x12345678), f(2, 0xAAAAAAAABBBBBBBB), f(3, 0xCC)},
         {f(2, 0x12345678BBBBBBBB)}},
        {"mtc1 to an odd register with FR set",
         cop1_move(4, T0, 3),
         InstrId::mtc1,
         {fr(true), r(T0, 0x12345678), f(2, 0xAAAAAAAABBBBBBBB), f(3, 0xCCCCCCCCDDDDDDDD)},
         {f(3, 0xCCCCCCCC12345678)}},
        {"mfc1 of an odd register sign-extends",
         cop1_move(0, T1, 1),
         InstrId::mfc1,
         {f(0, 0x8000000000000001)},
         {r(T1, 0xFFFFFFFF80000000)}},
        {"mfc1 of an even register", cop1_move(0, T1, 4), InstrId::mfc1, {f(4, 0x8000000000000001)}, {r(T1, 1)}},
        {"dmtc1", cop1_move(5, T0, 5), InstrId::dmtc1, {r(T0, 0x0123456789ABCDEF)}, {f(5, 0x0123456789ABCDEF)}},
        {"dmfc1", cop1_move(1, T1, 6), InstrId::dmfc1, {f(6, 0xFEDCBA9876543210)}, {r(T1, 0xFEDCBA9876543210)}},
    });
}

// All eight bytes differ, so a swapped or misplaced one shows. The first has its top bit set,
// which makes every load width at +0 negative and exposes missing sign extension, while the second
// word, 0x45362718, is positive.
const std::vector<uint8_t> kBytes = {0x81, 0x72, 0x63, 0x54, 0x45, 0x36, 0x27, 0x18};
// Shares no byte with kBytes, so each byte of a merged result tells whether it came from memory or
// from the old register.
constexpr uint64_t kOld = 0x1122334455667788;

// The effective address uses the low 32 bits of base plus sign-extended offset: the bases
// 0x80001000 and 0xFFFFFFFF80001000 load the same word, and offset 0xFFFF from kData + 2 reaches
// the byte at +1.
TEST(ReferenceInterpreter, AlignedLoads) {
    const V data = mem(kData, kBytes);
    // A failed load must leave its destination alone; lh at +1 starts with 3 in T1 to show it. ld
    // needs 8-byte alignment, so +4 fails although lw accepts it. The two range cases sit right at
    // the edges of memory, 0x80004000 and 0x7FFFFFFC.
    run_cases({
        {"lb sign-extends", itype(32, T0, T1, 0), InstrId::lb, {data, r(T0, kData)}, {r(T1, 0xFFFFFFFFFFFFFF81)}},
        {"lbu", itype(36, T0, T1, 0), InstrId::lbu, {data, r(T0, kData)}, {r(T1, 0x81)}},
        {"lb at a negative offset", itype(32, T0, T1, 0xFFFF), InstrId::lb, {data, r(T0, kData + 2)}, {r(T1, 0x72)}},
        {"lh", itype(33, T0, T1, 0), InstrId::lh, {data, r(T0, kData)}, {r(T1, 0xFFFFFFFFFFFF8172)}},
        {"lhu at +2", itype(37, T0, T1, 2), InstrId::lhu, {data, r(T0, kData)}, {r(T1, 0x6354)}},
        {"lw", itype(35, T0, T1, 0), InstrId::lw, {data, r(T0, kData)}, {r(T1, 0xFFFFFFFF81726354)}},
        {"lwu", itype(39, T0, T1, 0), InstrId::lwu, {data, r(T0, kData)}, {r(T1, 0x81726354)}},
        {"lw of the second word", itype(35, T0, T1, 4), InstrId::lw, {data, r(T0, kData)}, {r(T1, 0x45362718)}},
        {"ld", itype(55, T0, T1, 0), InstrId::ld, {data, r(T0, kData)}, {r(T1, 0x8172635445362718)}},
        {"lw with a sign-extended base",
         itype(35, T0, T1, 0),
         InstrId::lw,
         {data, r(T0, 0xFFFFFFFF80001000)},
         {r(T1, 0xFFFFFFFF81726354)}},
        {"lwc1 into an even register keeps the odd half",
         itype(49, T0, 2, 0),
         InstrId::lwc1,
         {data, r(T0, kData), f(2, 0xAAAAAAAABBBBBBBB)},
         {f(2, 0xAAAAAAAA81726354)}},
        {"lwc1 into an odd register with FR clear",
         itype(49, T0, 3, 4),
         InstrId::lwc1,
         {data, r(T0, kData), f(2, 0xAAAAAAAABBBBBBBB)},
         {f(2, 0x45362718BBBBBBBB)}},
        {"ldc1", itype(53, T0, 4, 0), InstrId::ldc1, {data, r(T0, kData)}, {f(4, 0x8172635445362718)}},
        {"lh unaligned", itype(33, T0, T1, 1), InstrId::lh, {data, r(T0, kData), r(T1, 3)}, {}, Outcome::AddressError},
        {"lw unaligned", itype(35, T0, T1, 2), InstrId::lw, {data, r(T0, kData)}, {}, Outcome::AddressError},
        {"ld unaligned", itype(55, T0, T1, 4), InstrId::ld, {data, r(T0, kData)}, {}, Outcome::AddressError},
        {"lw past memory",
         itype(35, T0, T1, 0),
         InstrId::lw,
         {r(T0, 0x80000000 + kMemorySize)},
         {},
         Outcome::AddressError},
        {"lw below memory", itype(35, T0, T1, 0), InstrId::lw, {r(T0, 0x7FFFFFFC)}, {}, Outcome::AddressError},
    });
}

// These instructions never fail on alignment: the low address bits choose how many bytes are
// merged into the old register. Starting from kOld, each table entry spells out the result for one
// offset.
TEST(ReferenceInterpreter, UnalignedLoadsAtEveryAlignment) {
    const V data = mem(kData, kBytes);
    std::vector<Case> cases;
    // lwl keeps the register's bytes below the loaded ones and sign-extends
    // bit 31; lwr keeps the bytes above, and all of bits 63-32 unless the
    // whole word is loaded.
    const uint64_t lwl[4] = {0xFFFFFFFF81726354, 0x72635488, 0x63547788, 0x54667788};
    // At +k, lwr puts the bytes from the start of the word to +k into the low end of the register.
    // At +1 these are 0x81 and 0x72, so 0x5566 and the upper word stay. At +3 the whole word is
    // loaded and its sign reaches the upper half.
    const uint64_t lwr[4] = {0x1122334455667781, 0x1122334455668172, 0x1122334455817263, 0xFFFFFFFF81726354};
    for (uint32_t k = 0; k < 4; k++) {
        cases.push_back({"lwl at +" + std::to_string(k),
                         itype(34, T0, T1, k),
                         InstrId::lwl,
                         {data, r(T0, kData), r(T1, kOld)},
                         {r(T1, lwl[k])}});
        cases.push_back({"lwr at +" + std::to_string(k),
                         itype(38, T0, T1, k),
                         InstrId::lwr,
                         {data, r(T0, kData), r(T1, kOld)},
                         {r(T1, lwr[k])}});
    }
    // At +k, ldl puts bytes k to 7 at the top of the register and keeps its k lowest bytes. At +3
    // five bytes, 54 45 36 27 18, are loaded and 66 77 88 remain.
    const uint64_t ldl[8] = {0x8172635445362718, 0x7263544536271888, 0x6354453627187788, 0x5445362718667788,
                             0x4536271855667788, 0x3627184455667788, 0x2718334455667788, 0x1822334455667788};
    // The mirror image of ldl: bytes 0 to k land at the bottom and the 7 - k highest bytes stay.
    // At +4, 11 22 33 is kept above 81 72 63 54 45. ldr at +7 and ldl at +0 both load the whole
    // doubleword.
    const uint64_t ldr[8] = {0x1122334455667781, 0x1122334455668172, 0x1122334455817263, 0x1122334481726354,
                             0x1122338172635445, 0x1122817263544536, 0x1181726354453627, 0x8172635445362718};
    for (uint32_t k = 0; k < 8; k++) {
        cases.push_back({"ldl at +" + std::to_string(k),
                         itype(26, T0, T1, k),
                         InstrId::ldl,
                         {data, r(T0, kData), r(T1, kOld)},
                         {r(T1, ldl[k])}});
        cases.push_back({"ldr at +" + std::to_string(k),
                         itype(27, T0, T1, k),
                         InstrId::ldr,
                         {data, r(T0, kData), r(T1, kOld)},
                         {r(T1, ldr[k])}});
    }
    // The usual pair: lwl at the first byte, lwr at the last, of a word that
    // straddles two aligned words.
    cases.push_back({"lwr ends an unaligned word",
                     itype(38, T0, T1, 4),
                     InstrId::lwr,
                     {data, r(T0, kData), r(T1, 0x72635488)},
                     {r(T1, 0x72635445)}});
    // The pair case starts from 0x72635488, the result of lwl at +1. The lwr at +4 replaces just
    // the last byte with 0x45, which completes the word at +1 to +4, 0x72635445.
    run_cases(cases);
}

TEST(ReferenceInterpreter, Stores) {
    // The same bytes as kBytes read as one doubleword, so sd and sdc1 must reproduce that array.
    // Narrower stores take the low end: sb writes 0x18, sh 27 18 and sw 45 36 27 18.
    const uint64_t value = 0x8172635445362718;
    // swc1 of register 3 with FR clear must store the upper half of slot 2; slot 3 is filled with
    // ones to show when it is read by mistake. The failing stores list no change, so nothing may
    // be written before the address check.
    std::vector<Case> cases = {
        {"sb", itype(40, T0, T1, 1), InstrId::sb, {r(T0, kData), r(T1, value)}, {mem(kData + 1, {0x18})}},
        {"sh", itype(41, T0, T1, 2), InstrId::sh, {r(T0, kData), r(T1, value)}, {mem(kData + 2, {0x27, 0x18})}},
        {"sw",
         itype(43, T0, T1, 4),
         InstrId::sw,
         {r(T0, kData), r(T1, value)},
         {mem(kData + 4, {0x45, 0x36, 0x27, 0x18})}},
        {"sd", itype(63, T0, T1, 8), InstrId::sd, {r(T0, kData), r(T1, value)}, {mem(kData + 8, kBytes)}},
        {"sw at a negative offset",
         itype(43, T0, T1, 0xFFFC),
         InstrId::sw,
         {r(T0, kData + 4), r(T1, value)},
         {mem(kData, {0x45, 0x36, 0x27, 0x18})}},
        {"swc1 of an odd register with FR clear",
         itype(57, T0, 3, 0),
         InstrId::swc1,
         {r(T0, kData), f(2, 0x0102030405060708), f(3, 0xFFFFFFFFFFFFFFFF)},
         {mem(kData, {1, 2, 3, 4})}},
        {"swc1 of an even register",
         itype(57, T0, 2, 0),
         InstrId::swc1,
         {r(T0, kData), f(2, 0x0102030405060708)},
         {mem(kData, {5, 6, 7, 8})}},
        {"sdc1", itype(61, T0, 2, 0), InstrId::sdc1, {r(T0, kData), f(2, value)}, {mem(kData, kBytes)}},
        {"sh unaligned", itype(41, T0, T1, 1), InstrId::sh, {r(T0, kData), r(T1, value)}, {}, Outcome::AddressError},
        {"sw unaligned", itype(43, T0, T1, 2), InstrId::sw, {r(T0, kData), r(T1, value)}, {}, Outcome::AddressError},
        {"sd past memory",
         itype(63, T0, T1, 0),
         InstrId::sd,
         {r(T0, 0x80000000 + kMemorySize), r(T1, value)},
         {},
         Outcome::AddressError},
    };
    // swl writes the register word's high bytes from the address to the end of
    // the aligned word; swr its low bytes from the start of the word to the
    // address. Memory around holds 0xEE so a byte too many shows.
    const std::vector<uint8_t> fill(16, 0xEE);
    // Indexed by the offset. At +1, swl stores the three high bytes 45 36 27 at +1 to +3 and
    // leaves +0 as it was.
    const std::vector<std::vector<uint8_t>> swl = {
        {0x45, 0x36, 0x27, 0x18}, {0xEE, 0x45, 0x36, 0x27}, {0xEE, 0xEE, 0x45, 0x36}, {0xEE, 0xEE, 0xEE, 0x45}};
    // At +1, swr stores the two low bytes 27 18 at +0 and +1. Only at +3 does it store the whole
    // word, as swl does at +0.
    const std::vector<std::vector<uint8_t>> swr = {
        {0x18, 0xEE, 0xEE, 0xEE}, {0x27, 0x18, 0xEE, 0xEE}, {0x36, 0x27, 0x18, 0xEE}, {0x45, 0x36, 0x27, 0x18}};
    // The expected lists cover four bytes; the other twelve fill bytes carry over from the start
    // state, so a write past the aligned word is caught too.
    for (uint32_t k = 0; k < 4; k++) {
        cases.push_back({"swl at +" + std::to_string(k),
                         itype(42, T0, T1, k),
                         InstrId::swl,
                         {mem(kData, fill), r(T0, kData), r(T1, value)},
                         {mem(kData, swl[k])}});
        cases.push_back({"swr at +" + std::to_string(k),
                         itype(46, T0, T1, k),
                         InstrId::swr,
                         {mem(kData, fill), r(T0, kData), r(T1, value)},
                         {mem(kData, swr[k])}});
    }
    for (uint32_t k = 0; k < 8; k++) {
        // sdl: bytes 0 .. 7-k of the value at +k .. +7; sdr: bytes 7-k .. 7 at +0 .. +k.
        std::vector<uint8_t> sdl(8, 0xEE), sdr(8, 0xEE);
        // At k = 5 this puts 81 72 63 at +5 to +7 and leaves the first five bytes as fill.
        for (uint32_t i = 0; i + k < 8; i++) sdl[k + i] = kBytes[i];
        // At k = 2 this puts 36 27 18 at +0 to +2. The last byte of the value always lands at +k.
        for (uint32_t i = 0; i <= k; i++) sdr[i] = kBytes[7 - k + i];
        cases.push_back({"sdl at +" + std::to_string(k),
                         itype(44, T0, T1, k),
                         InstrId::sdl,
                         {mem(kData, fill), r(T0, kData), r(T1, value)},
                         {mem(kData, sdl)}});
        cases.push_back({"sdr at +" + std::to_string(k),
                         itype(45, T0, T1, k),
                         InstrId::sdr,
                         {mem(kData, fill), r(T0, kData), r(T1, value)},
                         {mem(kData, sdr)}});
    }
    run_cases(cases);
}

// step reports just whether the condition held. The branch target is not checked here, so the
// immediate 4 has no influence on the expectations, and the likely forms differ from the plain
// ones only in their id.
TEST(ReferenceInterpreter, ConditionalBranches) {
    // The link is the address after the delay slot, sign-extended, written
    // whether or not the branch is taken.
    const uint64_t link = 0xFFFFFFFF8000123C;
    using O = Outcome;
    // Conditions look at all 64 bits: 0x100000005 is not equal to 5, and 0x80000000 without sign
    // extension counts as positive, so bgez takes the branch. The linking branches must change r31
    // and nothing else, even when not taken.
    run_cases({
        {"beq taken", itype(4, T0, T1, 4), InstrId::beq, {r(T0, 5), r(T1, 5)}, {}, O::BranchTaken},
        {"beq compares 64 bits",
         itype(4, T0, T1, 4),
         InstrId::beq,
         {r(T0, 0x100000005), r(T1, 5)},
         {},
         O::BranchNotTaken},
        {"beql not taken", itype(20, T0, T1, 4), InstrId::beql, {r(T0, 5), r(T1, 6)}, {}, O::BranchNotTaken},
        {"bne", itype(5, T0, T1, 4), InstrId::bne, {r(T0, 5), r(T1, 6)}, {}, O::BranchTaken},
        {"bnel", itype(21, T0, 0, 4), InstrId::bnel, {r(T0, 0)}, {}, O::BranchNotTaken},
        {"bgez of 0", regimm(1, T0, 4), InstrId::bgez, {}, {}, O::BranchTaken},
        {"bgez of a word not sign-extended", regimm(1, T0, 4), InstrId::bgez, {r(T0, 0x80000000)}, {}, O::BranchTaken},
        {"bgezl of -1", regimm(3, T0, 4), InstrId::bgezl, {r(T0, ~0ull)}, {}, O::BranchNotTaken},
        {"bgtz of 0", itype(7, T0, 0, 4), InstrId::bgtz, {}, {}, O::BranchNotTaken},
        {"bgtzl of 1", itype(23, T0, 0, 4), InstrId::bgtzl, {r(T0, 1)}, {}, O::BranchTaken},
        {"blez of 0", itype(6, T0, 0, 4), InstrId::blez, {}, {}, O::BranchTaken},
        {"blezl of 1", itype(22, T0, 0, 4), InstrId::blezl, {r(T0, 1)}, {}, O::BranchNotTaken},
        {"bltz of the sign bit", regimm(0, T0, 4), InstrId::bltz, {r(T0, 0x8000000000000000)}, {}, O::BranchTaken},
        {"bltzl of 0", regimm(2, T0, 4), InstrId::bltzl, {}, {}, O::BranchNotTaken},
        {"bgezal not taken still links",
         regimm(17, T0, 4),
         InstrId::bgezal,
         {r(T0, ~0ull)},
         {r(31, link)},
         O::BranchNotTaken},
        {"bgezall taken", regimm(19, T0, 4), InstrId::bgezall, {r(T0, 3)}, {r(31, link)}, O::BranchTaken},
        {"bltzal taken", regimm(16, T0, 4), InstrId::bltzal, {r(T0, ~0ull)}, {r(31, link)}, O::BranchTaken},
        {"bltzall not taken", regimm(18, T0, 4), InstrId::bltzall, {r(T0, 0)}, {r(31, link)}, O::BranchNotTaken},
        {"bc1f on a clear flag", bc1(false, false, 4), InstrId::bc1f, {}, {}, O::BranchTaken},
        {"bc1fl on a set flag", bc1(true, false, 4), InstrId::bc1fl, {cond(true)}, {}, O::BranchNotTaken},
        {"bc1t on a clear flag", bc1(false, true, 4), InstrId::bc1t, {}, {}, O::BranchNotTaken},
        {"bc1tl on a set flag", bc1(true, true, 4), InstrId::bc1tl, {cond(true)}, {}, O::BranchTaken},
    });
}

// Operands are in registers 2 and 6 and the result in 4, all even, so the FR mode plays no part.
// The constant below has a zero low word, so OR-ing f32() into it gives the complete expected
// slot.
TEST(ReferenceInterpreter, FloatArithmetic) {
    // A single result is written to the low word of its slot; the high word stays.
    const uint64_t high = 0xABCD000000000000;
    // The exact sum with 1.0f lies between 1.0f and the next float, 0x1.000002p0, and closer to
    // the latter. Nearest therefore rounds up, while toward zero and downward both give 1.0f,
    // which makes an ignored rounding mode visible.
    const float tiny = 0x1.8p-24f;  // three quarters of an ulp of 1.0f
    // Overflow and division by zero give signed infinities instead of an error. neg and abs work
    // on the sign bit, so -0.0 and NaN matter. abs.d of -0.0 expects all bits clear, hence the 1
    // preloaded in the destination: an untouched register would otherwise pass.
    run_cases({
        {"add.s keeps the high word",
         fpu(kS, 0, 4, 2, 6),
         InstrId::add_s,
         {f(2, f32(1.5f)), f(6, f32(2.25f)), f(4, high)},
         {f(4, high | f32(3.75f))}},
        {"sub.s", fpu(kS, 1, 4, 2, 6), InstrId::sub_s, {f(2, f32(1.0f)), f(6, f32(2.5f))}, {f(4, f32(-1.5f))}},
        {"mul.s", fpu(kS, 2, 4, 2, 6), InstrId::mul_s, {f(2, f32(3.0f)), f(6, f32(-0.5f))}, {f(4, f32(-1.5f))}},
        {"div.s by zero",
         fpu(kS, 3, 4, 2, 6),
         InstrId::div_s,
         {f(2, f32(1.0f)), f(6, f32(-0.0f))},
         {f(4, f32(-std::numeric_limits<float>::infinity()))}},
        {"add.d", fpu(kD, 0, 4, 2, 6), InstrId::add_d, {f(2, f64(0.1)), f(6, f64(0.2))}, {f(4, f64(0.1 + 0.2))}},
        {"sub.d", fpu(kD, 1, 4, 2, 6), InstrId::sub_d, {f(2, f64(1.0)), f(6, f64(1e-300))}, {f(4, f64(1.0 - 1e-300))}},
        {"mul.d",
         fpu(kD, 2, 4, 2, 6),
         InstrId::mul_d,
         {f(2, f64(1e200)), f(6, f64(1e200))},
         {f(4, f64(std::numeric_limits<double>::infinity()))}},
        {"div.d", fpu(kD, 3, 4, 2, 6), InstrId::div_d, {f(2, f64(1.0)), f(6, f64(3.0))}, {f(4, f64(1.0 / 3.0))}},
        {"add.s rounds to nearest",
         fpu(kS, 0, 4, 2, 6),
         InstrId::add_s,
         {f(2, f32(1.0f)), f(6, f32(tiny))},
         {f(4, f32(0x1.000002p0f))}},
        {"add.s rounds toward zero",
         fpu(kS, 0, 4, 2, 6),
         InstrId::add_s,
         {round_mode(1), f(2, f32(1.0f)), f(6, f32(tiny))},
         {f(4, f32(1.0f))}},
        {"add.s rounds down",
         fpu(kS, 0, 4, 2, 6),
         InstrId::add_s,
         {round_mode(3), f(2, f32(1.0f)), f(6, f32(tiny))},
         {f(4, f32(1.0f))}},
        {"sqrt.s", fpu(kS, 4, 4, 2), InstrId::sqrt_s, {f(2, f32(2.25f))}, {f(4, f32(1.5f))}},
        {"sqrt.d", fpu(kD, 4, 4, 2), InstrId::sqrt_d, {f(2, f64(2.0))}, {f(4, f64(1.4142135623730951))}},
        {"neg.s flips the sign of a NaN", fpu(kS, 7, 4, 2), InstrId::neg_s, {f(2, kQuietNan32)}, {f(4, 0xFFC00000)}},
        {"neg.d", fpu(kD, 7, 4, 2), InstrId::neg_d, {f(2, f64(0.0))}, {f(4, f64(-0.0))}},
        {"abs.s", fpu(kS, 5, 4, 2), InstrId::abs_s, {f(2, f32(-2.0f))}, {f(4, f32(2.0f))}},
        {"abs.d of -0", fpu(kD, 5, 4, 2), InstrId::abs_d, {f(2, f64(-0.0)), f(4, 1)}, {f(4, f64(0.0))}},
        {"mov.s keeps the high word",
         fpu(kS, 6, 4, 2),
         InstrId::mov_s,
         {f(2, 0x1111111122222222), f(4, high)},
         {f(4, high | 0x22222222)}},
        {"mov.d", fpu(kD, 6, 4, 2), InstrId::mov_d, {f(2, 0x1111111122222222)}, {f(4, 0x1111111122222222)}},
    });
}

// A result of type W goes into a 32-bit half, following the same odd-register rule as mtc1, and
// keeps the other half; results of type L or D fill the slot. The cvt forms follow the rounding
// mode, while trunc, round, ceil and floor carry their own.
TEST(ReferenceInterpreter, Conversions) {
    // For the word forms the invalid result has the same bits as the valid result -2147483648, so
    // the state alone cannot tell them apart.
    const uint64_t w = reference::kInvalidWord, l = reference::kInvalidDoubleword;
    // Rounding comes before the range check: trunc.w.d of 2147483647.9 fits as 0x7FFFFFFF, but
    // 2147483648.0 does not. At 2.5, cvt.w.s in nearest mode gives the even 2 and round.w.s gives
    // 3. The input just below one half must give 0; adding 0.5 and truncating would give 1, as the
    // sum itself rounds up to 1.0.
    run_cases({
        {"cvt.s.w", fpu(kW, 32, 4, 2), InstrId::cvt_s_w, {f(2, 0xFFFFFFFF)}, {f(4, f32(-1.0f))}},
        {"cvt.s.w from an odd register with FR clear",
         fpu(kW, 32, 4, 3),
         InstrId::cvt_s_w,
         {f(2, 0x0000000500000000), f(3, 9)},
         {f(4, f32(5.0f))}},
        {"cvt.d.w", fpu(kW, 33, 4, 2), InstrId::cvt_d_w, {f(2, 0x80000000)}, {f(4, f64(-2147483648.0))}},
        {"cvt.d.l", fpu(kL, 33, 4, 2), InstrId::cvt_d_l, {f(2, 0xFFFFFFFFFFFFFFFE)}, {f(4, f64(-2.0))}},
        {"cvt.s.l", fpu(kL, 32, 4, 2), InstrId::cvt_s_l, {f(2, 1ull << 40)}, {f(4, f32(0x1p40f))}},
        {"cvt.d.s", fpu(kS, 33, 4, 2), InstrId::cvt_d_s, {f(2, f32(1.5f))}, {f(4, f64(1.5))}},
        {"cvt.s.d", fpu(kD, 32, 4, 2), InstrId::cvt_s_d, {f(2, f64(1.0 / 3.0))}, {f(4, f32(1.0f / 3.0f))}},
        {"cvt.s.d toward zero",
         fpu(kD, 32, 4, 2),
         InstrId::cvt_s_d,
         {round_mode(1), f(2, f64(1.0 / 3.0))},
         {f(4, 0x3EAAAAAA)}},
        {"cvt.w.s to even",
         fpu(kS, 36, 4, 2),
         InstrId::cvt_w_s,
         {f(2, f32(2.5f)), f(4, 0x7700000000000000)},
         {f(4, 0x7700000000000002)}},
        {"cvt.w.s upward", fpu(kS, 36, 4, 2), InstrId::cvt_w_s, {round_mode(2), f(2, f32(2.1f))}, {f(4, 3)}},
        {"cvt.w.s downward",
         fpu(kS, 36, 4, 2),
         InstrId::cvt_w_s,
         {round_mode(3), f(2, f32(-2.1f))},
         {f(4, 0xFFFFFFFD)}},
        {"cvt.w.d toward zero",
         fpu(kD, 36, 4, 2),
         InstrId::cvt_w_d,
         {round_mode(1), f(2, f64(-2.9))},
         {f(4, 0xFFFFFFFE)}},
        {"cvt.w.s into an odd register with FR clear",
         fpu(kS, 36, 5, 2),
         InstrId::cvt_w_s,
         {f(2, f32(7.0f)), f(4, 0x11111111)},
         {f(4, 0x0000000711111111)}},
        {"cvt.w.d of NaN", fpu(kD, 36, 4, 2), InstrId::cvt_w_d, {f(2, kQuietNan64)}, {f(4, w)}},
        {"cvt.w.d out of range", fpu(kD, 36, 4, 2), InstrId::cvt_w_d, {f(2, f64(3e9))}, {f(4, w)}},
        {"cvt.l.d to even", fpu(kD, 37, 4, 2), InstrId::cvt_l_d, {f(2, f64(0x1p40 + 0.5))}, {f(4, 1ull << 40)}},
        {"cvt.l.s of NaN", fpu(kS, 37, 4, 2), InstrId::cvt_l_s, {f(2, kQuietNan32)}, {f(4, l)}},
        {"cvt.l.s of -inf",
         fpu(kS, 37, 4, 2),
         InstrId::cvt_l_s,
         {f(2, f32(-std::numeric_limits<float>::infinity()))},
         {f(4, l)}},
        {"trunc.w.s", fpu(kS, 13, 4, 2), InstrId::trunc_w_s, {f(2, f32(-2.7f))}, {f(4, 0xFFFFFFFE)}},
        {"trunc.w.d at the top", fpu(kD, 13, 4, 2), InstrId::trunc_w_d, {f(2, f64(2147483647.9))}, {f(4, 0x7FFFFFFF)}},
        {"trunc.w.d at the bottom",
         fpu(kD, 13, 4, 2),
         InstrId::trunc_w_d,
         {f(2, f64(-2147483648.9))},
         {f(4, 0x80000000)}},
        {"trunc.w.d just out of range", fpu(kD, 13, 4, 2), InstrId::trunc_w_d, {f(2, f64(2147483648.0))}, {f(4, w)}},
        {"round.w.s halves away from zero", fpu(kS, 12, 4, 2), InstrId::round_w_s, {f(2, f32(2.5f))}, {f(4, 3)}},
        {"round.w.s ignores the mode",
         fpu(kS, 12, 4, 2),
         InstrId::round_w_s,
         {round_mode(3), f(2, f32(-2.5f))},
         {f(4, 0xFFFFFFFD)}},
        {"round.w.d below a half", fpu(kD, 12, 4, 2), InstrId::round_w_d, {f(2, f64(0.49999999999999994))}, {f(4, 0)}},
        {"ceil.w.s of -0.5", fpu(kS, 14, 4, 2), InstrId::ceil_w_s, {f(2, f32(-0.5f))}, {f(4, 0)}},
        {"ceil.w.d", fpu(kD, 14, 4, 2), InstrId::ceil_w_d, {f(2, f64(1.0000001))}, {f(4, 2)}},
        {"floor.w.s of -0.5", fpu(kS, 15, 4, 2), InstrId::floor_w_s, {f(2, f32(-0.5f))}, {f(4, 0xFFFFFFFF)}},
        {"floor.w.d of NaN", fpu(kD, 15, 4, 2), InstrId::floor_w_d, {f(2, kQuietNan64)}, {f(4, w)}},
    });
}

// Where the flag should end up clear, most cases set it first, so that a compare which writes
// nothing is noticed.
TEST(ReferenceInterpreter, Compares) {
    // c.cond.fmt: function 48 + the condition's number.
    auto c = [](uint32_t fmt, uint32_t condition) { return fpu(fmt, 48 + condition, 0, 2, 4); };
    // Register 2 is the left operand and register 4 the right one, as the encoder above fixes
    // them. A case that lists only one of them compares against 0.
    const V one_s = f(2, f32(1.0f)), nan_s = f(4, kQuietNan32);
    // Every compare with a NaN listed here ends with the flag clear, including the unordered
    // conditions c.un, c.ueq, c.ult and c.ule. Equality is numeric, so 0.0 equals -0.0, and the
    // single forms ignore the upper words: 0x1111111100000000 equals 0.
    run_cases({
        {"c.eq.s equal", c(kS, 2), InstrId::c_eq_s, {one_s, f(4, f32(1.0f))}, {cond(true)}},
        {"c.eq.s against NaN", c(kS, 2), InstrId::c_eq_s, {one_s, nan_s, cond(true)}, {cond(false)}},
        {"c.ueq.s against NaN acts as c.eq.s", c(kS, 3), InstrId::c_ueq_s, {one_s, nan_s}, {}},
        {"c.un.s against NaN clears the flag", c(kS, 1), InstrId::c_un_s, {one_s, nan_s, cond(true)}, {cond(false)}},
        {"c.f.s", c(kS, 0), InstrId::c_f_s, {cond(true)}, {cond(false)}},
        {"c.ngle.s", c(kS, 9), InstrId::c_ngle_s, {cond(true), nan_s}, {cond(false)}},
        {"c.lt.s", c(kS, 12), InstrId::c_lt_s, {f(2, f32(-1.0f)), f(4, f32(1.0f))}, {cond(true)}},
        {"c.olt.s not less", c(kS, 4), InstrId::c_olt_s, {one_s, f(4, f32(1.0f)), cond(true)}, {cond(false)}},
        {"c.ult.s against NaN", c(kS, 5), InstrId::c_ult_s, {one_s, nan_s}, {}},
        {"c.le.s equal", c(kS, 14), InstrId::c_le_s, {one_s, f(4, f32(1.0f))}, {cond(true)}},
        {"c.ngt.s", c(kS, 15), InstrId::c_ngt_s, {f(2, f32(2.0f)), f(4, f32(1.0f)), cond(true)}, {cond(false)}},
        {"c.eq.s reads the low words only",
         c(kS, 2),
         InstrId::c_eq_s,
         {f(2, 0x1111111100000000), f(4, 0)},
         {cond(true)}},
        {"c.eq.d", c(kD, 2), InstrId::c_eq_d, {f(2, f64(0.0)), f(4, f64(-0.0))}, {cond(true)}},
        {"c.seq.d", c(kD, 10), InstrId::c_seq_d, {f(2, f64(2.0)), f(4, f64(2.0))}, {cond(true)}},
        {"c.sf.d", c(kD, 8), InstrId::c_sf_d, {cond(true)}, {cond(false)}},
        {"c.un.d", c(kD, 1), InstrId::c_un_d, {f(2, kQuietNan64), cond(true)}, {cond(false)}},
        {"c.lt.d", c(kD, 12), InstrId::c_lt_d, {f(2, f64(1.0)), f(4, f64(1.0 + 0x1p-52))}, {cond(true)}},
        {"c.nge.d", c(kD, 13), InstrId::c_nge_d, {f(2, f64(1.0)), f(4, f64(1.0)), cond(true)}, {cond(false)}},
        {"c.ole.d", c(kD, 6), InstrId::c_ole_d, {f(2, f64(1.0)), f(4, f64(1.0))}, {cond(true)}},
        {"c.ule.d against NaN", c(kD, 7), InstrId::c_ule_d, {f(2, kQuietNan64), cond(true)}, {cond(false)}},
    });
}

// What the tables do not hold is refused without touching the state.
TEST(ReferenceInterpreter, RefusesWhatTheTablesDoNotHold) {
    // Registers, hi, lo and the flag all start with values other than 0, so a refused instruction
    // that still cleared or wrote one of them would be seen. mult, for example, would replace hi
    // and lo.
    const std::vector<V> busy = {r(T0, 7), r(T1, 0xFFFFFFFF80001000), hi(1), lo(2), f(2, 3), cond(true)};
    using O = Outcome;
    // The cache case uses T1, a valid sign-extended address, as its base, so the refusal cannot be
    // mistaken for a bad address.
    run_cases({
        {"mult", special(24, T0, T1, 0), InstrId::mult, busy, {}, O::NotCovered},
        {"ddivu", special(31, T0, T1, 0), InstrId::ddivu, busy, {}, O::NotCovered},
        {"jr", special(8, 31, 0, 0), InstrId::jr, busy, {}, O::NotCovered},
        {"jal", 3u << 26 | 0x400, InstrId::jal, busy, {}, O::NotCovered},
        {"syscall", special(12, 0, 0, 0), InstrId::syscall, busy, {}, O::NotCovered},
        {"cache", itype(47, T1, 0, 0), InstrId::cache, busy, {}, O::NotCovered},
        {"trunc.l.d", fpu(kD, 9, 4, 2), InstrId::trunc_l_d, busy, {}, O::NotCovered},
    });
}

// The interpreter runs exactly the instructions of the operation tables: the
// rest (jumps, multiply and divide, cop0, traps) is translated in code and
// gets its own tests.
TEST(ReferenceInterpreter, RunsExactlyTheTableInstructions) {
    // Holds one sample word for each id the decoder can produce from the sweep below, which avoids
    // a hand-written list of instructions that could fall behind the decoder.
    std::map<InstrId, uint32_t> word_of;
    // The sweep makes 64 * 32 * 32 * 64 * 2 = 8,388,608 words. It varies the fields that select an
    // instruction, plus two rd values, because a zero register field can make the decoder choose
    // another id.
    for (uint32_t op = 0; op < 64; op++)
        for (uint32_t rs = 0; rs < 32; rs++)
            for (uint32_t rt = 0; rt < 32; rt++)
                for (uint32_t funct = 0; funct < 64; funct++)
                    for (uint32_t rd : {0u, 3u}) {
                        // Bits 6 to 10, the shift amount or fd, stay 0. For opcodes with an
                        // immediate, rd and funct simply become part of its low bits.
                        const uint32_t word = op << 26 | rs << 21 | rt << 16 | rd << 11 | funct;
                        // emplace keeps the first word found for an id and ignores later ones, so
                        // the samples are those with the lowest fields, often with register 0 as
                        // an operand.
                        word_of.emplace(mips::Instruction(word, kVram).getUniqueId(), word);
                    }
    using namespace VexonZadove;
    for (const auto& [id, word] : word_of) {
        // Being in one of the four tables is enough. An id in none of them has to be refused by
        // the interpreter.
        const bool in_table =
            unary_ops.count(id) || binary_ops.count(id) || conditional_branch_ops.count(id) || store_ops.count(id);
        // A new machine for each sample, so a store or register write by one instruction cannot
        // influence the next.
        Machine machine;
        // Every base register points into memory; an unaligned offset still
        // counts as run (an address error), only NotCovered means unknown.
        for (int i = 1; i < 32; i++) machine.cpu.gpr[i] = kData;
        // Only the outcome is used; results are left to the tests above. A load sample with
        // register 0 as its base ends in AddressError, which still proves that the interpreter
        // knows the instruction.
        const Outcome outcome =
            reference::step(mips::Instruction(word, kVram), machine.cpu, {machine.rdram.data(), machine.rdram.size()});
        // The check works both ways: a table entry the interpreter lacks fails, and so does an
        // instruction it runs without a table entry. Adding to either side means adding to the
        // other.
        if (in_table)
            EXPECT_NE(outcome, Outcome::NotCovered) << mips::opcode_name(id);
        else
            EXPECT_EQ(outcome, Outcome::NotCovered) << mips::opcode_name(id);
    }
}

}  // namespace
