// The live generator, driven by hand: each test emits a small function
// through the generator's operations (table rows looked up by the decoded
// instruction, branches, calls, jump tables), finishes the batch and runs the
// machine code on a register context and console memory. Table operations
// are checked against the reference interpreter run over the same words.
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_interpreter.h"
#include "support_mips_decoder/instruction.h"
#include "zadoveiler/live_generator.h"
#include "zadoveiler/operations.h"

namespace {

using mips::InstrId;
using namespace VexonZadove;

constexpr uint32_t kVram = 0x80001234;
constexpr uint32_t kData = 0x80001000;
// Registers hold console addresses sign-extended, as lui leaves them.
constexpr uint64_t kDataReg = 0xFFFFFFFF80001000;
constexpr size_t kMemorySize = 0x4000;
constexpr uint32_t T0 = 8, T1 = 9, T2 = 10;
// Registers the table cases leave alone: the generated function copies the
// FP condition flag, hi and lo there so that they can be compared.
constexpr int kCondCopy = 25, kHiCopy = 26, kLoCopy = 27;

// Encoders of the instruction formats.
constexpr uint32_t special(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
constexpr uint32_t itype(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm) {
    return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}
constexpr uint32_t regimm(uint32_t code, uint32_t rs, uint32_t imm) { return itype(1, rs, code, imm); }
constexpr uint32_t kS = 16, kD = 17, kW = 20, kL = 21;
constexpr uint32_t fpu(uint32_t fmt, uint32_t funct, uint32_t fd, uint32_t fs, uint32_t ft = 0) {
    return 17u << 26 | fmt << 21 | ft << 16 | fs << 11 | fd << 6 | funct;
}
constexpr uint32_t cop1_move(uint32_t sub, uint32_t rt, uint32_t fs) {
    return 17u << 26 | sub << 21 | rt << 16 | fs << 11;
}
constexpr uint32_t bc1(bool likely, bool on_true) {
    return 17u << 26 | 8u << 21 | (likely ? 2u : 0u) << 16 | (on_true ? 1u : 0u) << 16 | 4;
}

uint64_t f32(float v) { return std::bit_cast<uint32_t>(v); }
uint64_t f64(double v) { return std::bit_cast<uint64_t>(v); }
constexpr uint64_t kNan32 = 0x7FC00000;
constexpr uint64_t kNan64 = 0x7FF8000000000000;

InstructionContext fields_of(const mips::Instruction& in) {
    InstructionContext c;
    c.rd = in.GetO32_rd();
    c.rs = in.GetO32_rs();
    c.rt = in.GetO32_rt();
    c.sa = in.Get_sa();
    c.fd = in.GetO32_fd();
    c.fs = in.GetO32_fs();
    c.ft = in.GetO32_ft();
    c.cop1_cs = in.Get_cop1cs();
    c.imm16 = in.Get_immediate();
    return c;
}

// One instruction of a table (or a multiply/divide) through the generator.
void emit_instruction(const LiveGenerator& g, const mips::Instruction& in, const InstructionContext& ictx) {
    const InstrId id = in.getUniqueId();
    if (auto it = binary_ops.find(id); it != binary_ops.end())
        g.process_binary_op(it->second, ictx);
    else if (auto u = unary_ops.find(id); u != unary_ops.end())
        g.process_unary_op(u->second, ictx);
    else if (auto s = store_ops.find(id); s != store_ops.end())
        g.process_store_op(s->second, ictx);
    else if (is_muldiv(id))
        g.emit_muldiv(id, ictx.rs, ictx.rt);
    else
        ADD_FAILURE() << "no table row for " << mips::opcode_name(id);
}
void emit_word(const LiveGenerator& g, uint32_t word, uint32_t vram = kVram) {
    const mips::Instruction in(word, vram);
    emit_instruction(g, in, fields_of(in));
}

// Copies the flag, hi and lo (which live in host registers only) into
// general registers.
void emit_observers(const LiveGenerator& g, bool flag = true, bool hi_lo = true) {
    InstructionContext c;
    c.rd = kCondCopy;
    if (flag) g.process_unary_op({UnaryOpType::None, Operand::Rd, Operand::Cop1cs, false, false}, c);
    if (!hi_lo) return;
    c.rd = kHiCopy;
    g.process_unary_op({UnaryOpType::None, Operand::Rd, Operand::Hi, false, false}, c);
    c.rd = kLoCopy;
    g.process_unary_op({UnaryOpType::None, Operand::Rd, Operand::Lo, false, false}, c);
}

// The uses the driver counts over the words; the observers copy the flag,
// hi and lo where the words use them.
RegisterUses uses_of(const std::vector<uint32_t>& words) {
    std::vector<mips::Instruction> decoded;
    for (size_t k = 0; k < words.size(); k++) decoded.emplace_back(words[k], kVram + 4 * static_cast<uint32_t>(k));
    RegisterUses uses = count_register_uses(decoded);
    if (uses.fp_condition) uses.gpr[kCondCopy]++;
    if (uses.hi_lo) uses.gpr[kHiCopy]++, uses.gpr[kLoCopy]++;
    return uses;
}

const Context& empty_context() {
    static const Context context = [] {
        Context c;
        c.sections.push_back(Section{});
        return c;
    }();
    return context;
}

// Console memory and a register context for one run.
struct Machine {
    std::vector<uint8_t> rdram = std::vector<uint8_t>(kMemorySize, 0);
    zadove_context ctx{};

    Machine() { zadove_context_reset(&ctx); }

    void set_fr(bool fr) {
        ctx.mips3_float_mode = fr;
        ctx.f_odd = fr ? &ctx.f1.u32l : &ctx.f0.u32h;
    }
    void run(zadove_func_ptr f) { f(rdram.data(), &ctx); }
    uint64_t& r(int n) { return zadove_reg(&ctx, n); }
    uint64_t& f(int n) { return zadove_freg(&ctx, n).u64; }
    void poke(uint32_t addr, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); i++) rdram[((addr - 0x80000000u) + i) ^ 3] = bytes[i];
    }
    uint32_t word(uint32_t addr) const {
        uint32_t w;
        std::memcpy(&w, &rdram[addr - 0x80000000u], 4);
        return w;
    }
};

// A one-function batch whose body `body` emits; returns the finished output.
// With uses, the function keeps its most used registers in host registers.
LiveGeneratorOutput one_function(const std::function<void(const LiveGenerator&)>& body,
                                 const LiveGeneratorInputs& inputs = {}, const RegisterUses* uses = nullptr) {
    LiveGenerator g(1, inputs);
    if (uses) g.set_register_uses(*uses);
    g.emit_function_start("test_function", 0);
    body(g);
    g.emit_return(empty_context(), 0);
    g.emit_function_end();
    return g.finish();
}

// ---------------------------------------------------------------------------
// Table operations against the reference interpreter
// ---------------------------------------------------------------------------

struct V {
    enum Kind { Gpr, Fpr, Fr, Round, Mem } kind;
    uint32_t n;
    uint64_t value;
    std::vector<uint8_t> bytes{};
};
V r(uint32_t n, uint64_t v) { return {V::Gpr, n, v}; }
V f(uint32_t n, uint64_t v) { return {V::Fpr, n, v}; }
V fr(bool v) { return {V::Fr, 0, v}; }
V round_mode(uint32_t m) { return {V::Round, 0, m}; }
V mem(uint32_t addr, std::vector<uint8_t> bytes) { return {V::Mem, addr, 0, std::move(bytes)}; }

struct Case {
    std::string what;
    std::vector<uint32_t> words;
    std::vector<V> before;
};

const uint8_t kPattern[16] = {0x11, 0x22, 0x33, 0x44, 0x85, 0x96, 0xA7, 0xB8,
                              0xC9, 0xDA, 0xEB, 0xFC, 0x0D, 0x1E, 0x2F, 0x30};

// Runs the words live and through the reference interpreter from the same
// state and expects every register, the flag, hi, lo and memory to agree.
void run_against_reference(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reference::CpuState cpu;
        Machine live;
        std::vector<uint8_t> ref_memory(kMemorySize, 0);
        live.poke(kData, std::vector<uint8_t>(std::begin(kPattern), std::end(kPattern)));
        live.r(T0) = kDataReg;
        for (const V& v : c.before) {
            switch (v.kind) {
                case V::Gpr:
                    live.r(v.n) = v.value;
                    break;
                case V::Fpr:
                    live.f(v.n) = v.value;
                    break;
                case V::Fr:
                    cpu.fr = v.value != 0;
                    break;
                case V::Round:
                    cpu.rounding_mode = static_cast<uint32_t>(v.value);
                    break;
                case V::Mem:
                    live.poke(v.n, v.bytes);
                    break;
            }
        }
        live.set_fr(cpu.fr);
        for (int i = 1; i < 32; i++) cpu.gpr[i] = live.r(i);
        for (int i = 0; i < 32; i++) cpu.fpr[i] = live.f(i);
        ref_memory = live.rdram;
        const Machine start = live;

        for (size_t k = 0; k < c.words.size(); k++) {
            const mips::Instruction in(c.words[k], kVram + 4 * static_cast<uint32_t>(k));
            ASSERT_EQ(reference::step(in, cpu, {ref_memory.data(), ref_memory.size()}), reference::Outcome::Done)
                << mips::opcode_name(in.getUniqueId());
        }

        // Once with every register in the context, once with the counted
        // ones in host registers (and hi, lo and the flag lent where the
        // words never use them, so that they must stay 0).
        const RegisterUses counted = uses_of(c.words);
        for (const RegisterUses* uses : {static_cast<const RegisterUses*>(nullptr), &counted}) {
            SCOPED_TRACE(uses ? "counted registers in host registers" : "registers in the context");
            const bool flag = !uses || uses->fp_condition, hi_lo = !uses || uses->hi_lo;
            std::vector<uint64_t> expected(cpu.gpr.begin(), cpu.gpr.end());
            if (flag) expected[kCondCopy] = cpu.fp_condition;
            if (hi_lo) expected[kHiCopy] = cpu.hi, expected[kLoCopy] = cpu.lo;
            if (!flag) {
                EXPECT_FALSE(cpu.fp_condition);
            }
            if (!hi_lo) {
                EXPECT_EQ(cpu.hi | cpu.lo, 0u);
            }

            LiveGeneratorOutput out = one_function(
                [&](const LiveGenerator& g) {
                    for (size_t k = 0; k < c.words.size(); k++)
                        emit_word(g, c.words[k], kVram + 4 * static_cast<uint32_t>(k));
                    emit_observers(g, flag, hi_lo);
                },
                {}, uses);
            ASSERT_TRUE(out.good) << out.error;
            live = start;
            static const int modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
            std::fesetround(modes[cpu.rounding_mode & 3]);
            live.run(out.functions[0]);
            std::fesetround(FE_TONEAREST);

            EXPECT_EQ(live.r(0), 0u);
            for (int i = 1; i < 32; i++) EXPECT_EQ(live.r(i), expected[i]) << "r" << i;
            for (int i = 0; i < 32; i++) EXPECT_EQ(live.f(i), cpu.fpr[i]) << "f" << i;
            EXPECT_TRUE(live.rdram == ref_memory) << "memory differs";
        }
    }
}

TEST(LiveGenerator, IntegerRowsMatchTheReference) {
    run_against_reference({
        {"addu wraps at 32 bits", {special(33, T1, T2, 11)}, {r(T1, 0x7FFFFFFF), r(T2, 1)}},
        {"addu reads only the low words", {special(33, T1, T2, 11)}, {r(T1, 0x100000001), r(T2, 1)}},
        {"addu into r0 emits nothing", {special(33, T1, T2, 0)}, {r(T1, 5), r(T2, 6)}},
        {"r0 reads zero", {special(33, 0, T2, 11)}, {r(T2, 6)}},
        {"subu", {special(35, T1, T2, 11)}, {r(T1, 0), r(T2, 1)}},
        {"negu", {special(35, 0, T2, 11)}, {r(T2, 5)}},
        {"daddu", {special(45, T1, T2, 11)}, {r(T1, ~0ull), r(T2, 2)}},
        {"dsubu", {special(47, T1, T2, 11)}, {r(T1, 0x100000000), r(T2, 1)}},
        {"addiu sign-extends 0x8000", {itype(9, T1, T2, 0x8000)}, {r(T1, 0x8000)}},
        {"addiu result is a sign-extended word", {itype(9, T1, T2, 1)}, {r(T1, 0x7FFFFFFF)}},
        {"daddiu", {itype(25, T1, T2, 0xFFFF)}, {r(T1, 0x100000000)}},
        {"and or xor nor",
         {special(36, T1, T2, 11), special(37, T1, T2, 12), special(38, T1, T2, 13), special(39, T1, T2, 14)},
         {r(T1, 0xFF00FF00FF00FF00), r(T2, 0x0FF00FF00FF00FF0)}},
        {"andi ori xori zero-extend",
         {itype(12, T1, 11, 0xFFFF), itype(13, T1, 12, 0x8000), itype(14, T1, 13, 0xFFFF)},
         {r(T1, 0xFFFFFFFF00000001)}},
        {"lui", {itype(15, 0, 11, 0x8000), itype(15, 0, 12, 0x1234)}, {}},
        {"slt sltu", {special(42, T1, T2, 11), special(43, T1, T2, 12)}, {r(T1, ~0ull), r(T2, 1)}},
        {"slt compares 64 bits", {special(42, T1, T2, 11)}, {r(T1, 0x100000000), r(T2, 1)}},
        {"slti", {itype(10, T1, T2, 0xFFFF)}, {r(T1, 0xFFFFFFFFFFFFFFFE)}},
        {"sltiu compares the extended immediate unsigned",
         {itype(11, T1, T2, 0xFFFF), itype(11, T1, 11, 0x0001)},
         {r(T1, 0xFFFFFFFFFFFFFFFE)}},
        {"sll srl", {special(0, 0, T1, 11, 4), special(2, 0, T1, 12, 4)}, {r(T1, 0x00000001F0000001)}},
        {"sra shifts the 64-bit source, then extends bit 31", {special(3, 0, T1, 11, 4)}, {r(T1, 0x00000000F0000000)}},
        {"sra of a negative word", {special(3, 0, T1, 11, 31)}, {r(T1, 0xFFFFFFFF80000000)}},
        {"sllv srlv srav mask the count to 5 bits",
         {special(4, T2, T1, 11), special(6, T2, T1, 12), special(7, T2, T1, 13)},
         {r(T1, 0xFFFFFFFF80000010), r(T2, 36)}},
        {"dsll dsll32 dsrl dsrl32 dsra dsra32",
         {special(56, 0, T1, 11, 4), special(60, 0, T1, 12, 4), special(58, 0, T1, 13, 4), special(62, 0, T1, 14, 4),
          special(59, 0, T1, 15, 4), special(63, 0, T1, 16, 4)},
         {r(T1, 0x8000000000000010)}},
        {"dsllv dsrlv dsrav mask the count to 6 bits",
         {special(20, T2, T1, 11), special(22, T2, T1, 12), special(23, T2, T1, 13)},
         {r(T1, 0x8000000000000010), r(T2, 68)}},
        {"mthi mtlo then mfhi mflo",
         {special(17, T1, 0, 0), special(19, T2, 0, 0), special(16, 0, 0, 11), special(18, 0, 0, 12)},
         {r(T1, 0x123456789), r(T2, ~0ull)}},
    });
}

// A 32-bit result in a host register is the sign-extended doubleword the
// context would hold: the doubleword shifts after it read its upper half.
TEST(LiveGenerator, ThirtyTwoBitResultsAreSignExtendedInTheirHostRegisters) {
    const uint32_t upper[] = {special(63, 0, T1, T2, 0), special(62, 0, T1, 11, 0)};  // dsra32, dsrl32
    struct Row {
        const char* what;
        uint32_t word;
        std::vector<V> before;
    };
    const Row rows[] = {
        {"addu", special(33, T1, T2, T1), {r(T1, 0x7FFFFFFF), r(T2, 1)}},
        {"addiu", itype(9, T1, T1, 1), {r(T1, 0x7FFFFFFF)}},
        {"subu", special(35, T2, T1, T1), {r(T1, 1), r(T2, 0xFFFFFFFF80000000)}},
        {"sll", special(0, 0, T1, T1, 1), {r(T1, 0x40000000)}},
        {"srl by 0", special(2, 0, T1, T1, 0), {r(T1, 0x80000000)}},
        {"sra", special(3, 0, T1, T1, 4), {r(T1, 0x80000000)}},
        {"sllv", special(4, T2, T1, T1), {r(T1, 0x40000000), r(T2, 1)}},
        {"srlv", special(6, T2, T1, T1), {r(T1, 0x100000000), r(T2, 0)}},
        {"srav", special(7, T2, T1, T1), {r(T1, 0x80000000), r(T2, 33)}},
        {"lw", itype(35, T0, T1, 4), {}},
        {"lwl", itype(34, T0, T1, 4), {r(T1, 0)}},
        {"lwr", itype(38, T0, T1, 7), {r(T1, 0)}},
        {"lui", itype(15, 0, T1, 0x8000), {}},
        {"mfc1", cop1_move(0, T1, 2), {f(2, 0x80000000)}},
    };
    std::vector<Case> cases;
    for (const Row& row : rows) cases.push_back({row.what, {row.word, upper[0], upper[1]}, row.before});
    run_against_reference(cases);
}

TEST(LiveGenerator, MemoryRowsMatchTheReference) {
    std::vector<Case> cases = {
        {"lb lbu", {itype(32, T0, 11, 4), itype(36, T0, 12, 5)}, {}},
        {"lh lhu", {itype(33, T0, 11, 4), itype(37, T0, 12, 6)}, {}},
        {"lw lwu", {itype(35, T0, 11, 4), itype(39, T0, 12, 4)}, {}},
        {"lh of a negative halfword", {itype(33, T0, 11, 34)}, {mem(kData + 34, {0x80, 0x01})}},
        {"ld exchanges the halves", {itype(55, T0, 11, 8)}, {}},
        {"negative offset", {itype(35, T1, 11, 0xFFFC)}, {r(T1, kDataReg + 8)}},
        {"sb sh sw sd",
         {itype(40, T0, T1, 1), itype(41, T0, T1, 6), itype(43, T0, T1, 8), itype(63, T0, T1, 16)},
         {r(T1, 0x0123456789ABCDEF)}},
        {"stores of r0", {itype(43, T0, 0, 0), itype(63, T0, 0, 8)}, {}},
        {"ldc1 sdc1", {itype(53, T0, 4, 8), itype(61, T0, 4, 24)}, {}},
        {"lwc1 into an even register keeps the odd one", {itype(49, T0, 2, 4)}, {f(2, 0xAAAAAAAABBBBBBBB)}},
        {"lwc1 and swc1 of an odd register, 16 doubles",
         {itype(49, T0, 3, 4), itype(57, T0, 3, 24)},
         {f(2, 0xAAAAAAAABBBBBBBB), fr(false)}},
        {"lwc1 and swc1 of an odd register, 32 singles",
         {itype(49, T0, 3, 4), itype(57, T0, 3, 24)},
         {f(3, 0xAAAAAAAABBBBBBBB), fr(true)}},
    };
    // The unaligned forms at every byte of their unit, into a register whose
    // upper bits show what is kept.
    for (uint32_t k = 0; k < 8; k++) {
        const std::string at = " at +" + std::to_string(k);
        const std::vector<V> reg = {r(T1, 0x0102030405060708)};
        if (k < 4) {
            cases.push_back({"lwl" + at, {itype(34, T0, T1, k)}, reg});
            cases.push_back({"lwr" + at, {itype(38, T0, T1, k)}, reg});
            cases.push_back({"swl" + at, {itype(42, T0, T1, k)}, {r(T1, 0xFFFFFFFF80706050)}});
            cases.push_back({"swr" + at, {itype(46, T0, T1, k)}, {r(T1, 0xFFFFFFFF80706050)}});
        }
        cases.push_back({"ldl" + at, {itype(26, T0, T1, k)}, reg});
        cases.push_back({"ldr" + at, {itype(27, T0, T1, k)}, reg});
        cases.push_back({"sdl" + at, {itype(44, T0, T1, k)}, reg});
        cases.push_back({"sdr" + at, {itype(45, T0, T1, k)}, reg});
    }
    cases.push_back({"lwl then lwr assemble an unaligned word", {itype(34, T0, T1, 5), itype(38, T0, T1, 8)}, {}});
    cases.push_back(
        {"swl then swr store an unaligned word", {itype(42, T0, T1, 5), itype(46, T0, T1, 8)}, {r(T1, 0xCAFEF00D)}});
    run_against_reference(cases);
}

TEST(LiveGenerator, FloatRowsMatchTheReference) {
    const uint32_t F2 = 2, F4 = 4, F6 = 6;
    const std::vector<V> singles = {f(F2, f32(1.5f)), f(F4, f32(-0.25f))};
    const std::vector<V> doubles = {f(F2, f64(1.5)), f(F4, f64(-0.25))};
    std::vector<Case> cases = {
        {"add.s sub.s mul.s div.s",
         {fpu(kS, 0, 6, F2, F4), fpu(kS, 1, 8, F2, F4), fpu(kS, 2, 10, F2, F4), fpu(kS, 3, 12, F2, F4)},
         singles},
        {"add.d sub.d mul.d div.d",
         {fpu(kD, 0, 6, F2, F4), fpu(kD, 1, 8, F2, F4), fpu(kD, 2, 10, F2, F4), fpu(kD, 3, 12, F2, F4)},
         doubles},
        {"single results keep the upper half", {fpu(kS, 0, F6, F2, F4)}, {f(F2, f32(1)), f(F4, f32(2)), f(F6, ~0ull)}},
        {"mov.s keeps the odd register in the upper half",
         {fpu(kS, 6, F6, F2)},
         {f(F2, 0x1111111100000000 | f32(3)), f(F6, 0x7777777700000000)}},
        {"mov.d", {fpu(kD, 6, F6, F2)}, doubles},
        {"neg abs sqrt single", {fpu(kS, 7, 6, F4), fpu(kS, 5, 8, F4), fpu(kS, 4, 10, F2)}, singles},
        {"neg abs sqrt double", {fpu(kD, 7, 6, F4), fpu(kD, 5, 8, F4), fpu(kD, 4, 10, F2)}, doubles},
        {"neg of a NaN flips only the sign", {fpu(kS, 7, 6, F2), fpu(kD, 7, 8, F4)}, {f(F2, kNan32), f(F4, kNan64)}},
        {"cvt.s.w cvt.d.w", {fpu(kW, 32, 6, F2), fpu(kW, 33, 8, F2)}, {f(F2, 0xFFFFFFF9)}},
        {"cvt.s.l cvt.d.l", {fpu(kL, 32, 6, F2), fpu(kL, 33, 8, F2)}, {f(F2, 0xFFFFFFFF00000001)}},
        {"cvt.d.s cvt.s.d", {fpu(kS, 33, 6, F2), fpu(kD, 32, 8, F4)}, {f(F2, f32(0.1f)), f(F4, f64(0.1))}},
        {"trunc.w.s trunc.w.d toward zero",
         {fpu(kS, 13, 6, F2), fpu(kD, 13, 8, F4)},
         {f(F2, f32(-2.75f)), f(F4, f64(2.75))}},
        {"trunc.w of NaN and out of range",
         {fpu(kS, 13, 6, F2), fpu(kD, 13, 8, F4)},
         {f(F2, kNan32), f(F4, f64(3e10))}},
        {"round.w halves away from zero",
         {fpu(kS, 12, 6, F2), fpu(kD, 12, 8, F4), fpu(kS, 12, 10, 12)},
         {f(F2, f32(2.5f)), f(F4, f64(-2.5)), f(12, f32(0.49999997f))}},
        {"ceil.w floor.w",
         {fpu(kS, 14, 6, F2), fpu(kD, 14, 8, F4), fpu(kS, 15, 10, F2), fpu(kD, 15, 12, F4)},
         {f(F2, f32(-1.5f)), f(F4, f64(1.25))}},
        {"round ceil floor of NaN and out of range",
         {fpu(kS, 12, 6, F2), fpu(kD, 14, 8, F4), fpu(kS, 15, 10, F2), fpu(kD, 12, 12, F4)},
         {f(F2, kNan32), f(F4, f64(-1e20))}},
        {"cvt.l.s cvt.l.d", {fpu(kS, 37, 6, F2), fpu(kD, 37, 8, F4)}, {f(F2, f32(-3.5f)), f(F4, f64(1e12 + 0.5))}},
        {"cvt.l of NaN and out of range", {fpu(kS, 37, 6, F2), fpu(kD, 37, 8, F4)}, {f(F2, kNan32), f(F4, f64(1e30))}},
        {"cvt.w of NaN and out of range", {fpu(kS, 36, 6, F2), fpu(kD, 36, 8, F4)}, {f(F2, kNan32), f(F4, f64(3e10))}},
        {"mtc1 mfc1 dmtc1 dmfc1",
         {cop1_move(4, T1, 6), cop1_move(0, 0, 8), cop1_move(5, T1, 10), cop1_move(1, 11, 10)},
         {r(T1, 0x12345678F0000000), f(F2, 0x00000000FFFFFFFF)}},
        {"mfc1 sign-extends", {cop1_move(0, 11, F2)}, {f(F2, 0x80000000)}},
        {"mtc1 and mfc1 of an odd register, 16 doubles",
         {cop1_move(4, T1, 7), cop1_move(0, 11, 5)},
         {r(T1, 0xAABBCCDD), f(4, 0x8765432112345678), fr(false)}},
        {"mtc1 and mfc1 of an odd register, 32 singles",
         {cop1_move(4, T1, 7), cop1_move(0, 11, 5)},
         {r(T1, 0xAABBCCDD), f(5, 0x8765432112345678), fr(true)}},
        {"cvt.s.w of an odd register, 16 doubles", {fpu(kW, 32, 6, 3)}, {f(2, 0x0000000700000000)}},
        {"cvt.w.s and round.w.d into odd registers, 16 doubles",
         {fpu(kS, 36, 7, F2), fpu(kD, 12, 9, F4)},
         {f(F2, f32(-7.0f)), f(F4, f64(2.5)), f(6, 0x1111111122222222), f(8, 0x3333333344444444), fr(false)}},
        {"trunc.w.d and floor.w.s into odd registers, 32 singles",
         {fpu(kD, 13, 7, F4), fpu(kS, 15, 9, F2)},
         {f(F2, f32(-7.5f)), f(F4, f64(2.5)), f(7, 0x1111111122222222), fr(true)}},
        {"c.eq.s", {fpu(kS, 50, 0, F2, F2)}, singles},
        {"c.lt.s", {fpu(kS, 60, 0, F4, F2)}, singles},
        {"c.le.d", {fpu(kD, 62, 0, F2, F4)}, doubles},
        {"c.eq.d with NaN is false", {fpu(kD, 50, 0, F2, F2)}, {f(F2, kNan64)}},
        {"c.lt.s with NaN is false", {fpu(kS, 60, 0, F2, F4)}, {f(F2, kNan32), f(F4, f32(1))}},
        {"c.un.s clears the flag", {fpu(kS, 50, 0, F2, F2), fpu(kS, 49, 0, F2, F2)}, {f(F2, kNan32)}},
        {"c.f.d clears the flag", {fpu(kD, 50, 0, F2, F2), fpu(kD, 48, 0, F2, F2)}, doubles},
    };
    // The mode-dependent rounding and arithmetic in each rounding mode.
    for (uint32_t mode = 0; mode < 4; mode++) {
        cases.push_back({"cvt.w.s cvt.w.d in mode " + std::to_string(mode),
                         {fpu(kS, 36, 6, F2), fpu(kD, 36, 8, F4), fpu(kS, 36, 10, 12)},
                         {f(F2, f32(2.5f)), f(F4, f64(-1.5)), f(12, f32(-0.5f)), round_mode(mode)}});
        cases.push_back({"add.s div.d in mode " + std::to_string(mode),
                         {fpu(kS, 0, 6, F2, F4), fpu(kD, 3, 8, 12, 14)},
                         {f(F2, f32(1.0f)), f(F4, f32(1e-8f)), f(12, f64(1)), f(14, f64(3)), round_mode(mode)}});
    }
    run_against_reference(cases);
}

// ---------------------------------------------------------------------------
// Multiply and divide (which the reference interpreter leaves to callers)
// ---------------------------------------------------------------------------

TEST(LiveGenerator, MultiplyAndDivideFillHiAndLo) {
    struct MulDiv {
        const char* what;
        uint32_t funct;
        uint64_t rs, rt, hi, lo;
    };
    const uint64_t min64 = 0x8000000000000000, minus1 = ~0ull;
    const MulDiv cases[] = {
        {"mult", 24, 0xFFFFFFFF, 3, minus1, 0xFFFFFFFFFFFFFFFD},
        {"mult of large words", 24, 0x7FFFFFFF, 0x7FFFFFFF, 0x3FFFFFFF, 1},
        {"multu", 25, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 1},
        {"dmult", 28, minus1, 2, minus1, 0xFFFFFFFFFFFFFFFE},
        {"dmultu", 29, minus1, 2, 1, 0xFFFFFFFFFFFFFFFE},
        {"div", 26, 7, static_cast<uint64_t>(-2), 1, static_cast<uint64_t>(-3)},
        {"div of 7 by 0", 26, 7, 0, 7, minus1},
        {"div of -7 by 0", 26, static_cast<uint64_t>(-7), 0, static_cast<uint64_t>(-7), 1},
        {"div of 0x80000000 by -1", 26, 0xFFFFFFFF80000000, minus1, 0, 0xFFFFFFFF80000000},
        {"div reads the low words", 26, 0x100000007, 0x200000002, 1, 3},
        {"divu", 27, 0xFFFFFFFF, 2, 1, 0x7FFFFFFF},
        {"divu by 0", 27, 0x80000005, 0, 0xFFFFFFFF80000005, minus1},
        {"ddiv", 30, static_cast<uint64_t>(-7), 2, minus1, static_cast<uint64_t>(-3)},
        {"ddiv of the minimum by -1", 30, min64, minus1, 0, min64},
        {"ddiv by 0", 30, static_cast<uint64_t>(-9), 0, static_cast<uint64_t>(-9), 1},
        {"ddivu", 31, minus1, 16, 15, 0x0FFFFFFFFFFFFFFF},
        {"ddivu by 0", 31, 5, 0, 5, minus1},
    };
    for (const MulDiv& c : cases) {
        SCOPED_TRACE(c.what);
        LiveGeneratorOutput out = one_function([&](const LiveGenerator& g) {
            emit_word(g, special(c.funct, T1, T2, 0));
            emit_observers(g);
        });
        ASSERT_TRUE(out.good) << out.error;
        Machine m;
        m.r(T1) = c.rs;
        m.r(T2) = c.rt;
        m.run(out.functions[0]);
        EXPECT_EQ(m.r(kHiCopy), c.hi);
        EXPECT_EQ(m.r(kLoCopy), c.lo);
    }
}

// hi, lo and the flag belong to one function: each starts at 0.
TEST(LiveGenerator, HiLoAndFlagStartAtZero) {
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) { emit_observers(g); });
    ASSERT_TRUE(out.good);
    Machine m;
    m.r(kCondCopy) = m.r(kHiCopy) = m.r(kLoCopy) = 99;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(kCondCopy), 0u);
    EXPECT_EQ(m.r(kHiCopy), 0u);
    EXPECT_EQ(m.r(kLoCopy), 0u);
}

// ---------------------------------------------------------------------------
// Branches and labels
// ---------------------------------------------------------------------------

// Every branch row, taken and not: the block (r2 = 1) runs exactly when
// the reference interpreter takes the branch.
TEST(LiveGenerator, BranchBlocksRunWhenTheReferenceTakesTheBranch) {
    const uint32_t words[] = {
        itype(4, T1, T2, 4), itype(5, T1, T2, 4), itype(6, T1, 0, 4),   itype(7, T1, 0, 4),
        regimm(0, T1, 4),    regimm(1, T1, 4),    itype(20, T1, T2, 4), itype(21, T1, T2, 4),
        itype(22, T1, 0, 4), itype(23, T1, 0, 4), regimm(2, T1, 4),     regimm(3, T1, 4),
        bc1(false, true),    bc1(false, false),   bc1(true, true),      bc1(true, false),
    };
    const uint64_t values[] = {0, 1, ~0ull, 0x8000000000000000, 0x100000000};
    for (uint32_t word : words) {
        for (uint64_t a : values) {
            for (uint64_t b : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) {
                const mips::Instruction in(word, kVram);
                SCOPED_TRACE(std::string(mips::opcode_name(in.getUniqueId())) + " a=" + std::to_string(a) +
                             " b=" + std::to_string(b));
                auto row = conditional_branch_ops.find(in.getUniqueId());
                ASSERT_NE(row, conditional_branch_ops.end());
                // The flag comes from a compare of f2 with itself (equal
                // unless a is 1, which makes f2 a NaN).
                const uint32_t compare = fpu(kS, 50, 0, 2, 2);
                reference::CpuState cpu;
                cpu.gpr[T1] = a;
                cpu.gpr[T2] = b;
                cpu.fpr[2] = a == 1 ? kNan32 : 0;
                std::vector<uint8_t> ref_memory(16);
                ASSERT_EQ(reference::step(mips::Instruction(compare, kVram - 4), cpu, {ref_memory.data(), 16}),
                          reference::Outcome::Done);
                const bool taken = reference::step(in, cpu, {ref_memory.data(), 16}) == reference::Outcome::BranchTaken;

                LiveGeneratorOutput out = one_function([&](const LiveGenerator& g) {
                    emit_word(g, compare, kVram - 4);
                    g.emit_branch_condition(row->second, fields_of(in));
                    emit_word(g, itype(13, 0, 2, 1));  // ori r2, r0, 1
                    g.emit_branch_close();
                });
                ASSERT_TRUE(out.good) << out.error;
                Machine m;
                m.r(T1) = a;
                m.r(T2) = b;
                m.f(2) = cpu.fpr[2];
                m.run(out.functions[0]);
                EXPECT_EQ(m.r(2), taken ? 1u : 0u);
            }
        }
    }
}

// A loop with a backward goto, a forward goto over code, and a label placed
// twice: a goto emitted after both placements reaches the first.
TEST(LiveGenerator, GotosReachLabelsPlacedBeforeAndAfterThem) {
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) {
        g.emit_goto("L_FORWARD");
        emit_word(g, itype(13, 0, 3, 0x77));  // skipped
        g.emit_label("L_FORWARD");
        g.emit_label("L_LOOP");
        emit_word(g, itype(9, 2, 2, 1));  // addiu r2, r2, 1
        const mips::Instruction bne(itype(5, 2, 4, 0), kVram);
        g.emit_branch_condition(conditional_branch_ops.at(InstrId::bne), fields_of(bne));
        g.emit_goto("L_LOOP");
        g.emit_branch_close();
        g.emit_goto("L_START");
        g.emit_label("L_TWICE");
        emit_word(g, itype(13, 0, 6, 1));
        g.emit_return(empty_context(), 0);
        g.emit_label("L_TWICE");
        emit_word(g, itype(13, 0, 5, 0x55));
        g.emit_return(empty_context(), 0);
        g.emit_label("L_START");
        g.emit_goto("L_TWICE");
    });
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    m.r(4) = 5;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 5u);
    EXPECT_EQ(m.r(3), 0u);
    EXPECT_EQ(m.r(6), 1u);
    EXPECT_EQ(m.r(5), 0u);
}

// The jump to a call's return point that no instruction follows (a call in
// the function's last slot) returns.
TEST(LiveGenerator, ReturnPointPastTheLastInstructionReturns) {
    LiveGenerator g(1, {});
    g.emit_function_start("ends_with_a_call", 0);
    emit_word(g, itype(13, 0, 2, 9));
    g.emit_goto("after_0");
    g.emit_function_end();
    LiveGeneratorOutput out = g.finish();
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 9u);
}

// What cannot be lowered fails the batch with a message, never a crash.
TEST(LiveGenerator, WhatCannotBeLoweredFailsTheBatch) {
    const InstructionContext plain;
    InstructionContext r26_reloc = plain;
    r26_reloc.reloc_type = RelocMips26;
    r26_reloc.rt = 2;
    struct Failure {
        const char* what;
        std::function<void(const LiveGenerator&)> body;
    };
    const Failure failures[] = {
        {"a call by name", [](const LiveGenerator& g) { g.emit_named_function_call("static_0_80001000"); }},
        {"a goto to a label never placed", [](const LiveGenerator& g) { g.emit_goto("L_80009999"); }},
        {"a branch close without a branch", [](const LiveGenerator& g) { g.emit_branch_close(); }},
        {"a branch left open",
         [](const LiveGenerator& g) {
             g.emit_branch_condition(conditional_branch_ops.at(InstrId::beq), InstructionContext{});
         }},
        {"a high-word operand",
         [](const LiveGenerator& g) {
             g.process_unary_op({UnaryOpType::None, Operand::FdU32H, Operand::Rt, false, false}, {});
         }},
        {"the constant true",
         [](const LiveGenerator& g) {
             g.process_binary_op({BinaryOpType::True, Operand::Rd, {{}, {Operand::Rs, Operand::Rt}}, false, false},
                                 InstructionContext{.rd = 2});
         }},
        {"a high relocation on an add",
         [=](const LiveGenerator& g) {
             g.process_binary_op(binary_ops.at(InstrId::addiu),
                                 InstructionContext{.rt = 2, .reloc_type = RelocMipsHi16});
         }},
        {"a jump relocation on a store",
         [=](const LiveGenerator& g) { g.process_store_op(store_ops.at(InstrId::sw), r26_reloc); }},
        {"a shift mask as a unary operation",
         [](const LiveGenerator& g) {
             g.process_unary_op({UnaryOpType::Mask5, Operand::Rd, Operand::Rt, false, false},
                                InstructionContext{.rd = 2});
         }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        testing::internal::CaptureStderr();
        LiveGeneratorOutput out = one_function(f.body);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(out.good);
        EXPECT_FALSE(out.code.valid());
        EXPECT_TRUE(out.functions.empty());
        EXPECT_FALSE(out.error.empty());
        EXPECT_NE(err.find(out.error), std::string::npos) << err;
        EXPECT_NE(out.error.find("test_function"), std::string::npos) << out.error;
    }
}

// ---------------------------------------------------------------------------
// Calls, hooks and runtime services
// ---------------------------------------------------------------------------

std::vector<std::string> g_log;

void log_hook(uint8_t*, zadove_context* ctx, size_t slot) {
    g_log.push_back("hook " + std::to_string(slot) + " r2=" + std::to_string(ctx->r2));
}
void log_event(uint8_t*, zadove_context*, uint32_t index) { g_log.push_back("event " + std::to_string(index)); }
void log_break(uint32_t vram) { g_log.push_back("break " + std::to_string(vram)); }
void log_syscall(uint8_t*, zadove_context*, int32_t vram) {
    g_log.push_back("syscall " + std::to_string(static_cast<uint32_t>(vram)));
}
void log_pause(uint8_t* rdram) { g_log.push_back(rdram ? "pause" : "pause without rdram"); }
void log_status_write(zadove_context*, gpr value) { g_log.push_back("status " + std::to_string(value)); }
gpr read_status(zadove_context*) { return 0xFFFFFFFF80000001; }
void log_switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    char text[128];
    std::snprintf(text, sizeof text, "switch %s %08X %08X", func, vram, jtbl);
    g_log.push_back(text);
}
// Host functions in the translated shape, as the loader binds them.
void add_ten(uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r4 + 10; }
void add_hundred(uint8_t*, zadove_context* ctx) { ctx->r2 += 100; }
int32_t g_looked_up = 0;
zadove_func_ptr lookup(int32_t vram) {
    g_looked_up = vram;
    return add_ten;
}

LiveGeneratorInputs logging_inputs() {
    LiveGeneratorInputs in;
    in.run_hook = log_hook;
    in.trigger_event = log_event;
    in.do_break = log_break;
    in.syscall_handler = log_syscall;
    in.pause_self = log_pause;
    in.cop0_status_write = log_status_write;
    in.cop0_status_read = read_status;
    in.switch_error = log_switch_error;
    in.get_function = lookup;
    return in;
}

// Function 0 calls function 1, which is generated after it, and function 2
// through a return point; calls see rdram and ctx.
TEST(LiveGenerator, CallsWithinTheBatchBindAtFinish) {
    LiveGenerator g(3, {});
    g.emit_function_start("caller", 0);
    g.emit_function_call(empty_context(), 1);
    g.emit_function_call(empty_context(), 2);
    g.emit_goto("after_0");
    emit_word(g, itype(13, 0, 5, 1));  // skipped by the goto
    g.emit_label("after_0");
    g.emit_return(empty_context(), 0);
    g.emit_function_end();
    g.emit_function_start("callee", 1);
    emit_word(g, itype(9, 4, 2, 1));  // addiu r2, r4, 1
    g.emit_return(empty_context(), 1);
    g.emit_function_end();
    g.emit_function_start("reads_rdram", 2);
    emit_word(g, itype(36, T0, 3, 1));  // lbu r3, 1(r8)
    g.emit_return(empty_context(), 2);
    g.emit_function_end();
    LiveGeneratorOutput out = g.finish();
    ASSERT_TRUE(out.good) << out.error;
    ASSERT_EQ(out.functions.size(), 3u);
    Machine m;
    m.r(4) = 41;
    m.r(T0) = kDataReg;
    m.poke(kData, {0x00, 0x5C});
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 42u);
    EXPECT_EQ(m.r(3), 0x5Cu);
    EXPECT_EQ(m.r(5), 0u);
}

TEST(LiveGenerator, CallToAFunctionNeverGeneratedFailsTheBatch) {
    LiveGenerator g(2, {});
    g.emit_function_start("caller", 0);
    g.emit_function_call(empty_context(), 1);
    g.emit_return(empty_context(), 0);
    g.emit_function_end();
    testing::internal::CaptureStderr();
    LiveGeneratorOutput out = g.finish();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(out.good);
    EXPECT_FALSE(out.code.valid());
}

TEST(LiveGenerator, LookupCallsGoThroughGetFunction) {
    LiveGeneratorOutput out = one_function(
        [](const LiveGenerator& g) {
            g.emit_function_call_lookup(0x80123450);
            emit_word(g, itype(9, 2, 4, 0));  // addiu r4, r2, 0
            g.emit_function_call_by_register(T1);
        },
        logging_inputs());
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    m.r(4) = 1;
    m.r(T1) = 0x12345678FFFF0010;  // only the low word is an address
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 21u);
    EXPECT_EQ(static_cast<uint32_t>(g_looked_up), 0xFFFF0010u);
}

// Reference-symbol and import calls go through data slots: until bound they
// lead to stubs (counted by the output), binding writes the slot only.
TEST(LiveGenerator, RewritableCallsAreBoundThroughTheirSlots) {
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) {
        g.emit_function_call_reference_symbol(empty_context(), 3, 0, 0x120);
        for (int i = 0; i < 3; i++) g.emit_function_call_reference_symbol(empty_context(), SectionImport, 7, 0);
    });
    ASSERT_TRUE(out.good) << out.error;
    ASSERT_EQ(out.num_reference_symbol_jumps(), 1u);
    EXPECT_EQ(out.get_reference_symbol_jump_details(0), (std::pair<uint16_t, uint32_t>{3, 0x120}));
    EXPECT_EQ(out.import_jumps.count(7), 3u);
    EXPECT_EQ(out.num_unbound_jumps(), 4u);

    out.populate_import_symbol_jumps(8, add_hundred);  // no sites: nothing changes
    EXPECT_EQ(out.num_unbound_jumps(), 4u);
    out.set_reference_symbol_jump(0, add_ten);
    out.populate_import_symbol_jumps(7, add_hundred);
    EXPECT_EQ(out.num_unbound_jumps(), 0u);
    // The slots are data: the code pages stayed read/execute.
    std::vector<uint8_t> before(out.code.data(), out.code.data() + out.code.size());
    Machine m;
    m.r(4) = 5;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 315u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), out.code.data()));
}

TEST(LiveGeneratorDeathTest, UnboundCallsReportAndExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) {
        g.emit_function_call_reference_symbol(empty_context(), 3, 0, 0x120);
        g.emit_function_call_reference_symbol(empty_context(), SectionImport, 7, 0);
    });
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    EXPECT_EXIT(m.run(out.functions[0]), testing::ExitedWithCode(1), "section: 3 func offset: 0x120");
    out.set_reference_symbol_jump(0, add_ten);
    EXPECT_EXIT(m.run(out.functions[0]), testing::ExitedWithCode(1), "import 7");
}

// Where a host function the generated code reached last ran on the host
// stack.
void* g_frame = nullptr;
__attribute__((noinline, noipa)) void add_ten_noting_frame(uint8_t* rdram, zadove_context* ctx) {
    g_frame = __builtin_frame_address(0);
    add_ten(rdram, ctx);
}

// A tail call leaves the function for its target, which returns to the
// caller: the target runs where a direct call runs it. A jump out of the
// batch goes through a cell that binding writes like a slot, and leads to
// the unbound stub until then.
TEST(LiveGenerator, TailCallsLeaveTheFunctionForTheirTarget) {
    LiveGeneratorInputs in;
    in.get_function = [](int32_t) -> zadove_func_ptr { return add_ten_noting_frame; };
    struct Case {
        const char* name;
        std::function<void(const LiveGenerator&)> tail;
        size_t unbound;
    };
    const Case cases[] = {
        {"a game function",
         [](const LiveGenerator& g) { g.emit_tail_call_reference_symbol(empty_context(), 3, 0, 0x120, 0); }, 1},
        {"an import",
         [](const LiveGenerator& g) { g.emit_tail_call_reference_symbol(empty_context(), SectionImport, 7, 0, 0); }, 1},
        {"the lookup", [](const LiveGenerator& g) { g.emit_tail_call_lookup(empty_context(), 0x80001000, 0); }, 0},
        {"a register", [](const LiveGenerator& g) { g.emit_tail_call_by_register(empty_context(), 25, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveGenerator g(1, in);
        g.emit_function_start("test_function", 0);
        emit_word(g, itype(9, 4, 4, 1));  // addiu r4, r4, 1
        c.tail(g);
        g.emit_function_end();
        LiveGeneratorOutput out = g.finish();
        ASSERT_TRUE(out.good) << out.error;
        EXPECT_EQ(out.num_unbound_jumps(), c.unbound);
        for (size_t n = 0; n < out.num_reference_symbol_jumps(); n++)
            out.set_reference_symbol_jump(n, add_ten_noting_frame);
        out.populate_import_symbol_jumps(7, add_ten_noting_frame);
        EXPECT_EQ(out.num_unbound_jumps(), 0u);
        Machine m;
        m.r(4) = 5;
        // Both through one call that nothing inlines.
        const auto run = [&](zadove_func_ptr f) {
            g_frame = nullptr;
            zadove_func_ptr volatile through = f;
            m.run(through);
            return g_frame;
        };
        void* const direct = run(add_ten_noting_frame);
        m.r(4) = 5;
        void* const reached = run(out.functions[0]);
        EXPECT_EQ(m.r(2), 16u);
        EXPECT_EQ(reached, direct);
    }
}

// Two functions of the batch in mutual tail recursion, ten million calls
// deep, on the host's default stack; with a return hook the function keeps
// its frame for the hook to see the result.
TEST(LiveGenerator, TailCallsWithinTheBatchTakeNoHostStack) {
    for (const bool hooked : {false, true}) {
        SCOPED_TRACE(hooked ? "return hook" : "no hook");
        LiveGeneratorInputs in = logging_inputs();
        if (hooked) in.return_hooks = {{1, 3}};
        LiveGenerator g(2, in);
        for (size_t self = 0; self < 2; self++) {
            // r4 == 0: r2 = 1 for function 0 (even), 0 for function 1; else
            // r4 -= 1 and on to the other.
            g.emit_function_start(self == 0 ? "even" : "odd", self);
            const InstructionContext beq{0, 4, 0};
            g.emit_branch_condition(conditional_branch_ops.at(mips::InstrId::bne), beq);
            emit_word(g, itype(9, 4, 4, 0xFFFF));  // addiu r4, r4, -1
            g.emit_tail_call(empty_context(), 1 - self, self);
            g.emit_branch_close();
            emit_word(g, itype(13, 0, 2, self == 0 ? 1 : 0));  // ori r2, r0, 1 or 0
            g.emit_return(empty_context(), self);
            g.emit_function_end();
        }
        LiveGeneratorOutput out = g.finish();
        ASSERT_TRUE(out.good) << out.error;
        Machine m;
        const uint64_t depth = hooked ? 1000 : 10'000'000;
        m.r(4) = depth;
        g_log.clear();
        m.run(out.functions[0]);
        EXPECT_EQ(m.r(2), 1u);
        m.r(4) = depth + 1;
        m.run(out.functions[0]);
        EXPECT_EQ(m.r(2), 0u);
        if (hooked) {
            // The odd function's hook after each of its returns: the 1001
            // and the 1002 steps of the two runs.
            EXPECT_EQ(g_log.size(), size_t(depth / 2 + depth / 2 + 1));
        }
    }
}

// A function of the context without a name of its own is named as its C
// text names it: in the switch error of its jump table and in the failure of
// a batch it was never ended in.
TEST(LiveGenerator, AFunctionWithoutANameIsNamedAsItsCTextNamesIt) {
    const auto context_of = [](std::vector<uint32_t> words) {
        Context context;
        Section section;
        section.ram_addr = 0x80400000;
        context.sections.push_back(section);
        Function function;
        function.vram = 0x80400000;
        for (uint32_t w : words) function.words.push_back(__builtin_bswap32(w));
        context.rom.resize(0x1008);
        for (size_t i = 0; i < words.size(); i++) {
            for (int b = 0; b < 4; b++) context.rom[4 * i + b] = uint8_t(words[i] >> (24 - 8 * b));
        }
        // The table: two entries, at the two returns.
        for (const auto& [at, entry] : {std::pair{0x1000u, 0x80400014u}, std::pair{0x1004u, 0x80400020u}}) {
            for (int b = 0; b < 4; b++) context.rom[at + b] = uint8_t(entry >> (24 - 8 * b));
        }
        context.functions_by_vram[function.vram] = {0};
        context.functions.push_back(std::move(function));
        return context;
    };
    const uint32_t jr_ra = special(8, 31, 0, 0);
    const Context with_switch =
        context_of({itype(15, 0, 1, 0x8040), special(0x21, 1, 4, 1), itype(35, 1, 1, 0x1000), special(8, 1, 0, 0), 0,
                    itype(13, 0, 2, 1), jr_ra, 0, itype(13, 0, 2, 2), jr_ra, 0});
    LiveGenerator g(1, logging_inputs());
    std::ostringstream discarded;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(zadoveile_function_live(g, with_switch, 0, discarded, {}, true));
    testing::internal::GetCapturedStdout();
    LiveGeneratorOutput out = g.finish();
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    m.r(4) = 4;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 2u);
    g_log.clear();
    m.r(4) = 8;
    m.run(out.functions[0]);
    EXPECT_EQ(g_log, (std::vector<std::string>{"switch mod_func_0 8040000C 80401000"}));

    const Context failing = context_of({itype(43, 29, 31, 0xFFFC), jr_ra, 0});  // sw ra, -4(sp)
    LiveGenerator h(1, {});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zadoveile_function_live(h, failing, 0, discarded, {}, true));
    const LiveGeneratorOutput failed = h.finish();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(failed.good);
    EXPECT_NE(err.find("Failed to analyze mod_func_0\n"), std::string::npos) << err;
    EXPECT_EQ(failed.error, "Function mod_func_0 was never ended");
}

TEST(LiveGenerator, TailCallToAFunctionNeverGeneratedFailsTheBatch) {
    LiveGenerator g(2, {});
    g.emit_function_start("caller", 0);
    g.emit_tail_call(empty_context(), 1, 0);
    g.emit_function_end();
    testing::internal::CaptureStderr();
    LiveGeneratorOutput out = g.finish();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(out.good);
    EXPECT_NE(err.find("Tail call to function 1, which the batch never generated"), std::string::npos) << err;
}

TEST(LiveGeneratorDeathTest, UnboundTailCallsReportAndExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const uint16_t section : {uint16_t{3}, SectionImport}) {
        LiveGenerator g(1, {});
        g.emit_function_start("test_function", 0);
        g.emit_tail_call_reference_symbol(empty_context(), section, 7, 0x120, 0);
        g.emit_function_end();
        LiveGeneratorOutput out = g.finish();
        ASSERT_TRUE(out.good) << out.error;
        Machine m;
        EXPECT_EXIT(m.run(out.functions[0]), testing::ExitedWithCode(1),
                    section == SectionImport ? "import 7" : "section: 3 func offset: 0x120");
    }
}

TEST(LiveGeneratorDeathTest, NullHandlersReportAndExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) { g.emit_syscall(0x80001230); });
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    EXPECT_EXIT(m.run(out.functions[0]), testing::ExitedWithCode(1), "syscall at original vram 0x80001230");
    out = one_function([](const LiveGenerator& g) { g.emit_function_call_lookup(0x80001000); });
    EXPECT_EXIT(m.run(out.functions[0]), testing::ExitedWithCode(1), "Failed to find function at 0x80001000");
}

TEST(LiveGenerator, RuntimeServicesReceiveTheirArguments) {
    LiveGeneratorInputs in = logging_inputs();
    in.base_event_index = 100;
    in.entry_hooks = {{0, 4}};
    in.return_hooks = {{0, 9}};
    // The hooks read r2 from the context also where r2 is kept in a host
    // register.
    const RegisterUses r2_kept = [] {
        RegisterUses uses;
        uses.gpr[2] = 5;
        return uses;
    }();
    for (const RegisterUses* uses : {static_cast<const RegisterUses*>(nullptr), &r2_kept}) {
        g_log.clear();
        LiveGeneratorOutput out = one_function(
            [](const LiveGenerator& g) {
                emit_word(g, itype(13, 0, 2, 1));
                g.emit_trigger_event(5);
                g.emit_do_break(0x80001240);
                g.emit_syscall(0x80001244);
                g.emit_pause_self();
                g.emit_cop0_status_write(T1);
                g.emit_cop0_status_write(0);
                g.emit_cop0_status_read(3);
                g.emit_cop0_status_read(0);
                // An early return runs the return hook too.
                const mips::Instruction bne(itype(5, 4, 0, 0), kVram);
                g.emit_branch_condition(conditional_branch_ops.at(InstrId::bne), fields_of(bne));
                emit_word(g, itype(13, 0, 2, 2));
                g.emit_return(empty_context(), 0);
                g.emit_branch_close();
            },
            in, uses);
        ASSERT_TRUE(out.good) << out.error;
        Machine m;
        m.r(T1) = 0xFFFFFFFF00000007;
        m.run(out.functions[0]);
        EXPECT_EQ(g_log, (std::vector<std::string>{"hook 4 r2=0", "event 105", "break 2147488320", "syscall 2147488324",
                                                   "pause", "status 7", "status 0", "hook 9 r2=1"}));
        EXPECT_EQ(m.r(3), 0xFFFFFFFF80000001);
        g_log.clear();
        m.r(4) = 1;
        m.run(out.functions[0]);
        EXPECT_EQ(g_log.back(), "hook 9 r2=2");
    }
}

TEST(LiveGenerator, FpControlRegisterCarriesOnlyTheRoundingMode) {
    struct Row {
        uint64_t written, read;
        int host_mode;
    };
    const Row rows[] = {
        {3, 3, FE_DOWNWARD}, {0x01000000, 0, FE_TONEAREST}, {0xFFFFFFFE, 2, FE_UPWARD}, {1, 1, FE_TOWARDZERO}};
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) {
        g.emit_cop1_cs_write(T1);
        g.emit_cop1_cs_read(2);
        g.emit_cop1_cs_read(0);
    });
    ASSERT_TRUE(out.good) << out.error;
    for (const Row& row : rows) {
        Machine m;
        m.r(T1) = row.written;
        m.run(out.functions[0]);
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(m.r(2), row.read) << row.written;
        EXPECT_EQ(mode, row.host_mode) << row.written;
    }
}

// ---------------------------------------------------------------------------
// Registers kept in host registers
// ---------------------------------------------------------------------------

// Seven registers, enough to fill every host register the cache has.
constexpr int kFirstKept = 9, kKept = 7;

RegisterUses seven_kept() {
    RegisterUses uses;
    for (int n = kFirstKept; n < kFirstKept + kKept; n++) uses.gpr[n] = 10;
    uses.hi_lo = uses.fp_condition = false;
    return uses;
}
void add_to_kept(const LiveGenerator& g, uint16_t amount) {
    for (uint32_t n = kFirstKept; n < kFirstKept + kKept; n++) emit_word(g, itype(9, n, n, amount));
}

zadove_func_ptr g_callee = nullptr;
uint8_t* g_rdram = nullptr;
zadove_context* g_ctx = nullptr;
zadove_func_ptr callee_lookup(int32_t) { return g_callee; }

// The callee changes every kept register in the context (and in its own
// host registers); the caller sees the new values after any kind of call.
TEST(LiveGenerator, KeptRegistersCrossEveryKindOfCall) {
    struct Row {
        const char* what;
        std::function<void(LiveGeneratorInputs&)> inputs;
        std::function<void(const LiveGenerator&)> call;
        std::function<void(LiveGeneratorOutput&)> bind;
    };
    const auto none = [](auto&) {};
    const Row rows[] = {
        {"call within the batch", none, [](const LiveGenerator& g) { g.emit_function_call(empty_context(), 1); }, none},
        {"lookup call", none, [](const LiveGenerator& g) { g.emit_function_call_lookup(0x80001000); }, none},
        {"call by register", none, [](const LiveGenerator& g) { g.emit_function_call_by_register(4); }, none},
        {"reference symbol call", none,
         [](const LiveGenerator& g) { g.emit_function_call_reference_symbol(empty_context(), 3, 0, 0x120); },
         [](LiveGeneratorOutput& out) { out.set_reference_symbol_jump(0, g_callee); }},
        {"import call", none,
         [](const LiveGenerator& g) { g.emit_function_call_reference_symbol(empty_context(), SectionImport, 7, 0); },
         [](LiveGeneratorOutput& out) { out.populate_import_symbol_jumps(7, g_callee); }},
        {"syscall",
         [](LiveGeneratorInputs& in) {
             in.syscall_handler = [](uint8_t* rdram, zadove_context* ctx, int32_t) { g_callee(rdram, ctx); };
         },
         [](const LiveGenerator& g) { g.emit_syscall(0x80001230); }, none},
        {"event",
         [](LiveGeneratorInputs& in) {
             in.trigger_event = [](uint8_t* rdram, zadove_context* ctx, uint32_t) { g_callee(rdram, ctx); };
         },
         [](const LiveGenerator& g) { g.emit_trigger_event(1); }, none},
        {"pause", [](LiveGeneratorInputs& in) { in.pause_self = [](uint8_t* rdram) { g_callee(rdram, g_ctx); }; },
         [](const LiveGenerator& g) { g.emit_pause_self(); }, none},
        {"break", [](LiveGeneratorInputs& in) { in.do_break = [](uint32_t) { g_callee(g_rdram, g_ctx); }; },
         [](const LiveGenerator& g) { g.emit_do_break(0x80001234); }, none},
        {"status register write",
         [](LiveGeneratorInputs& in) {
             in.cop0_status_write = [](zadove_context* ctx, gpr) { g_callee(g_rdram, ctx); };
         },
         [](const LiveGenerator& g) { g.emit_cop0_status_write(kFirstKept); }, none},
        {"status register read",
         [](LiveGeneratorInputs& in) {
             in.cop0_status_read = [](zadove_context* ctx) -> gpr {
                 g_callee(g_rdram, ctx);
                 return 0;
             };
         },
         [](const LiveGenerator& g) { g.emit_cop0_status_read(2); }, none},
        // The entry hook runs before the registers are taken from the
        // context, the return hook after they went back.
        {"entry hook",
         [](LiveGeneratorInputs& in) {
             in.entry_hooks = {{0, 0}};
             in.run_hook = [](uint8_t* rdram, zadove_context* ctx, size_t) { g_callee(rdram, ctx); };
         },
         none, none},
        {"return hook",
         [](LiveGeneratorInputs& in) {
             in.return_hooks = {{0, 0}};
             in.run_hook = [](uint8_t* rdram, zadove_context* ctx, size_t) { g_callee(rdram, ctx); };
         },
         none, none},
    };
    const RegisterUses uses = seven_kept();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LiveGeneratorInputs in;
        in.get_function = callee_lookup;
        row.inputs(in);
        LiveGenerator g(2, in);
        g.set_register_uses(uses);
        g.emit_function_start("caller", 0);
        add_to_kept(g, 1);
        row.call(g);
        add_to_kept(g, 1000);
        g.emit_return(empty_context(), 0);
        g.emit_function_end();
        g.set_register_uses(uses);
        g.emit_function_start("callee", 1);
        add_to_kept(g, 100);
        g.emit_return(empty_context(), 1);
        g.emit_function_end();
        LiveGeneratorOutput out = g.finish();
        ASSERT_TRUE(out.good) << out.error;
        g_callee = out.functions[1];
        row.bind(out);
        Machine m;
        g_rdram = m.rdram.data();
        g_ctx = &m.ctx;
        for (int n = kFirstKept; n < kFirstKept + kKept; n++) m.r(n) = 7 * n;
        m.run(out.functions[0]);
        for (int n = kFirstKept; n < kFirstKept + kKept; n++) EXPECT_EQ(m.r(n), 7u * n + 1101) << "r" << n;
        EXPECT_EQ(m.r(0), 0u);
    }
}

// r0 is never given a host register however often it is named: it reads 0
// even when its context slot does not hold 0, and nothing writes the slot.
TEST(LiveGenerator, RegisterZeroIsNeverKept) {
    const std::vector<uint32_t> words = {special(37, 0, 0, T1), itype(9, 0, 0, 5), special(33, 0, 0, 0)};
    EXPECT_EQ(uses_of(words).gpr[0], 0u);
    RegisterUses uses = uses_of(words);
    uses.gpr[0] = 1000;
    LiveGeneratorOutput out = one_function(
        [&](const LiveGenerator& g) {
            for (uint32_t w : words) emit_word(g, w);
        },
        {}, &uses);
    ASSERT_TRUE(out.good) << out.error;
    Machine m;
    m.r(0) = 0x55;
    m.r(T1) = 9;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(T1), 0u);
    EXPECT_EQ(m.r(0), 0x55u);
}

// A kept register that the function only writes, on one path: on the other
// it leaves the function as it came in.
TEST(LiveGenerator, AKeptRegisterOnlyWrittenKeepsItsValueWhereItIsNotWritten) {
    const uint32_t lui = itype(15, 0, T2, 0x1234);
    const mips::Instruction bne(itype(5, T1, 0, 0), kVram);
    RegisterUses uses = uses_of({lui});
    ASSERT_EQ(uses.gpr[T1], 0u);
    LiveGeneratorOutput out = one_function(
        [&](const LiveGenerator& g) {
            g.emit_branch_condition(conditional_branch_ops.at(InstrId::bne), fields_of(bne));
            emit_word(g, lui);
            g.emit_branch_close();
        },
        {}, &uses);
    ASSERT_TRUE(out.good) << out.error;
    for (uint64_t t1 : {0u, 1u}) {
        Machine m;
        m.r(T1) = t1;
        m.r(T2) = 0x0123456789ABCDEF;
        m.run(out.functions[0]);
        EXPECT_EQ(m.r(T2), t1 == 0 ? 0x0123456789ABCDEF : 0x12340000u) << t1;
    }
}

// A function counted without hi and lo lends their host registers; one that
// multiplies all the same fails instead of using them.
TEST(LiveGenerator, AFunctionCountedWithoutHiAndLoCannotUseThem) {
    const RegisterUses uses = seven_kept();
    testing::internal::CaptureStderr();
    LiveGeneratorOutput out =
        one_function([](const LiveGenerator& g) { emit_word(g, special(24, T1, T2, 0)); }, {}, &uses);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(out.good);
    EXPECT_NE(out.error.find("hi and lo"), std::string::npos) << out.error;
    RegisterUses counted = uses_of({special(24, T1, T2, 0), special(18, 0, 0, 2)});  // mult, mflo
    EXPECT_TRUE(counted.hi_lo);
    EXPECT_FALSE(counted.fp_condition);
    EXPECT_TRUE(uses_of({fpu(kS, 50, 0, 2, 4)}).fp_condition);  // c.eq.s
}

// ---------------------------------------------------------------------------
// Relocated immediates
// ---------------------------------------------------------------------------

// A lui/addiu pair, a load and a store with HI16/LO16 relocations reach the
// section's current address plus the offset, also when the low half is
// 0x8000 or above; moving the section after generation moves them along.
TEST(LiveGenerator, RelocatedImmediatesFollowTheSectionAddress) {
    int32_t local[2] = {0, static_cast<int32_t>(0x80002000u)};
    int32_t base_game[1] = {static_cast<int32_t>(0x80003000u)};
    LiveGeneratorInputs in;
    in.local_section_addresses = local;
    in.reference_section_addresses = base_game;
    auto reloc = [](const mips::Instruction& word, uint8_t type, uint16_t section, uint32_t offset, bool reference) {
        InstructionContext c = fields_of(word);
        c.reloc_type = type;
        c.reloc_section_index = section;
        c.reloc_target_section_offset = offset;
        c.reloc_tag_as_reference = reference;
        return c;
    };
    LiveGeneratorOutput out = one_function(
        [&](const LiveGenerator& g) {
            const mips::Instruction lui(itype(15, 0, 2, 0), kVram), addiu(itype(9, 2, 2, 0), kVram);
            g.process_unary_op(unary_ops.at(InstrId::lui), reloc(lui, RelocMipsHi16, 1, 0x8010, false));
            g.process_binary_op(binary_ops.at(InstrId::addiu), reloc(addiu, RelocMipsLo16, 1, 0x8010, false));
            const mips::Instruction lui3(itype(15, 0, 3, 0), kVram), lw(itype(35, 3, 4, 0), kVram),
                sw(itype(43, 3, 5, 0), kVram);
            g.process_unary_op(unary_ops.at(InstrId::lui), reloc(lui3, RelocMipsHi16, 0, 0x10, true));
            g.process_binary_op(binary_ops.at(InstrId::lw), reloc(lw, RelocMipsLo16, 0, 0x10, true));
            g.process_store_op(store_ops.at(InstrId::sw), reloc(sw, RelocMipsLo16, 0, 0x14, true));
        },
        in);
    ASSERT_TRUE(out.good) << out.error;
    for (uint32_t shift : {0u, 0x400u}) {
        local[1] = static_cast<int32_t>(0x80002000u + shift);
        base_game[0] = static_cast<int32_t>(0x80003000u + shift);
        Machine m;
        m.poke(0x80003010 + shift, {0xDE, 0xAD, 0xBE, 0xEF});
        m.r(5) = 0x5A5A5A5A;
        m.run(out.functions[0]);
        EXPECT_EQ(m.r(2), 0xFFFFFFFF8000A010 + shift);
        EXPECT_EQ(m.r(4), 0xFFFFFFFFDEADBEEF);
        EXPECT_EQ(m.word(0x80003014 + shift), 0x5A5A5A5Au);
    }
}

// ---------------------------------------------------------------------------
// Jump tables
// ---------------------------------------------------------------------------

struct SwitchRow {
    int64_t offset;   // byte offset from the table base in the index register
    uint64_t result;  // r2 after the run: entry number + 1, or 0 for the error exit
};

// A table of 5 entries, dispatched on r4 after r5 is counted up. Each entry
// label sets r2.
LiveGeneratorOutput switch_function(const Context& context, const LiveGeneratorInputs& in,
                                    const RegisterUses* uses = nullptr) {
    JumpTable table;
    table.vram = 0x80401000;
    table.jr_vram = 0x80400040;
    table.section_index = 0;
    for (uint32_t i = 0; i < 5; i++) table.entries.push_back(0x80400100 + 8 * i);
    return one_function(
        [&](const LiveGenerator& g) {
            emit_word(g, itype(9, 5, 5, 1));
            g.emit_switch(context, table, 4);
            for (uint32_t i = 0; i < 5; i++) {
                char name[16];
                std::snprintf(name, sizeof name, "L_%08X", table.entries[i]);
                g.emit_label(name);
                emit_word(g, itype(13, 0, 2, i + 1));
                g.emit_return(context, 0);
            }
        },
        in, uses);
}

// r2, r4 and r5 in host registers.
RegisterUses switch_uses() {
    RegisterUses uses;
    uses.gpr[2] = uses.gpr[4] = uses.gpr[5] = 3;
    return uses;
}

void run_switch_rows(const LiveGeneratorOutput& out, uint32_t base, const std::vector<SwitchRow>& rows) {
    for (const SwitchRow& row : rows) {
        SCOPED_TRACE(row.offset);
        g_log.clear();
        Machine m;
        m.r(4) = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(base)) + row.offset);
        m.run(out.functions[0]);
        EXPECT_EQ(m.r(2), row.result);
        EXPECT_EQ(m.r(5), 1u);
        if (row.result == 0)
            EXPECT_EQ(g_log, (std::vector<std::string>{"switch test_function 80400040 80401000"}));
        else
            EXPECT_TRUE(g_log.empty());
    }
}

Section section_at(uint32_t ram_addr, bool relocatable) {
    Section s;
    s.ram_addr = ram_addr;
    s.relocatable = relocatable;
    return s;
}

const std::vector<SwitchRow> kSwitchRows = {
    {0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}, {20, 0}, {24, 0}, {-4, 0}, {2, 0}, {7, 0}, {0x100000000, 0},
};

TEST(LiveGenerator, JumpTablesDispatchAndSendTheRestToTheErrorExit) {
    Context context;
    context.sections.push_back(section_at(0x80400000, false));
    const RegisterUses kept = switch_uses();
    for (const RegisterUses* uses : {static_cast<const RegisterUses*>(nullptr), &kept}) {
        SCOPED_TRACE(uses ? "registers kept" : "registers in the context");
        LiveGeneratorOutput out = switch_function(context, logging_inputs(), uses);
        ASSERT_TRUE(out.good) << out.error;
        EXPECT_EQ(out.jump_tables.size(), 1u);
        ASSERT_EQ(out.name_copies.size(), 1u);
        run_switch_rows(out, 0x80401000, kSwitchRows);
    }
}

// A table in a relocatable section is indexed against the section's current
// address, through the section index map.
TEST(LiveGenerator, JumpTablesInRelocatableSectionsFollowTheSection) {
    Context context;
    context.sections.push_back(section_at(0x80400000, true));
    int32_t addresses[3] = {0, 0, static_cast<int32_t>(0x80600000u)};
    LiveGeneratorInputs in = logging_inputs();
    in.local_section_addresses = addresses;
    in.section_index_map = {2};
    const RegisterUses kept = switch_uses();
    LiveGeneratorOutput out = switch_function(context, in, &kept);
    ASSERT_TRUE(out.good) << out.error;
    run_switch_rows(out, 0x80601000, kSwitchRows);
    addresses[2] = static_cast<int32_t>(0x80700000u);
    run_switch_rows(out, 0x80701000, {{0, 1}, {16, 5}, {20, 0}});
}

TEST(LiveGenerator, JumpTableEntryNeverPlacedFailsTheBatch) {
    Context context;
    context.sections.push_back(section_at(0x80400000, false));
    JumpTable table;
    table.vram = 0x80401000;
    table.entries = {0x80400100, 0x80400108};
    testing::internal::CaptureStderr();
    LiveGeneratorOutput out = one_function([&](const LiveGenerator& g) {
        g.emit_switch(context, table, 4);
        g.emit_label("L_80400100");
    });
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(out.good);
}

// ---------------------------------------------------------------------------
// Memory protection and shims
// ---------------------------------------------------------------------------

struct Mapping {
    uintptr_t lo, hi;
    std::string perms;
};

std::vector<Mapping> read_maps() {
    std::vector<Mapping> out;
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string range, perms;
        ls >> range >> perms;
        const size_t dash = range.find('-');
        out.push_back(
            {std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16), perms});
    }
    return out;
}

TEST(LiveGenerator, FinishedCodeIsNeverWritableAndExecutable) {
    LiveGeneratorOutput out = one_function([](const LiveGenerator& g) {
        emit_word(g, itype(13, 0, 2, 1));
        g.emit_function_call_reference_symbol(empty_context(), 1, 0, 0);
    });
    ASSERT_TRUE(out.good) << out.error;
    out.set_reference_symbol_jump(0, add_hundred);
    const auto code = reinterpret_cast<uintptr_t>(out.code.data());
    bool found = false;
    for (const Mapping& m : read_maps()) {
        EXPECT_FALSE(m.perms[1] == 'w' && m.perms[2] == 'x') << std::hex << m.lo << "-" << m.hi << " " << m.perms;
        if (code >= m.lo && code < m.hi) {
            found = true;
            EXPECT_EQ(m.perms.substr(0, 3), "r-x");
        }
    }
    EXPECT_TRUE(found);
    Machine m;
    m.run(out.functions[0]);
    EXPECT_EQ(m.r(2), 101u);
}

void add_value(uint8_t* rdram, zadove_context* ctx, uintptr_t value) { ctx->r2 = value + rdram[0]; }

TEST(LiveGenerator, ShimPassesItsFixedValue) {
    ShimFunction shim(add_value, 0x123456789);
    ASSERT_NE(shim.get_func(), nullptr);
    Machine m;
    m.rdram[0] = 1;
    m.run(shim.get_func());
    EXPECT_EQ(m.r(2), 0x12345678Au);
}

}  // namespace
