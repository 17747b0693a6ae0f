// The x86-64 emitter: every operation is emitted into a small function and
// run; the memory rule (never writable and executable at once) is read from
// /proc/self/maps, and rewritable calls are retargeted by their data slot.
#include "support_x64_emitter/emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace x64emit;

using Fn3 = uint64_t (*)(uint64_t, uint64_t, uint64_t);

// entry is a bare address inside the block that code holds, so a test must keep the Built object
// alive for as long as it calls the function.
struct Built {
    Code code;
    uint64_t entry = 0;
    // The cast claims three integer arguments whatever the body reads; tests pass 0 for those it
    // ignores.
    Fn3 fn() const { return reinterpret_cast<Fn3>(entry); }
};

// One function with three arguments arriving in R0-R2 (or S0-S2), whose
// body the test emits; it returns R0 unless the body returns itself.
template <class Body>
Built build(Body&& body, bool args_in_scratch = true, int saveds = 0, bool saves_v3 = false) {
    // The compiler lives only until build returns, so the entry address is taken out as a plain
    // number before that.
    Compiler c;
    // The label is placed ahead of enter so that a call through it runs the function's entry
    // sequence first; placed later, it would skip the setup of arguments and saved registers.
    Label* entry = c.label();
    c.enter({.args = 3, .args_in_scratch = args_in_scratch, .saveds = saveds, .saves_v3 = saves_v3});
    body(c);
    Built b;
    // The order matters: the label's address is asked for after generate, when the code has its
    // final place in memory.
    b.code = c.generate();
    EXPECT_TRUE(b.code.valid());
    b.entry = c.label_address(entry);
    return b;
}

// One address range of the process, half-open: lo belongs to it and hi does not. perms keeps the
// kernel's four characters, such as "r-xp".
struct Mapping {
    uintptr_t lo, hi;
    std::string perms;
};

// Parses the two leading fields of each line, the range and the permissions, and ignores the rest.
// The file is opened anew on each call, so the result shows the mappings at that moment and must
// not be kept across a step that maps or releases code.
std::vector<Mapping> read_maps() {
    std::vector<Mapping> out;
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string range, perms;
        ls >> range >> perms;
        // The bounds are hexadecimal without a 0x prefix, hence the explicit base 16: "1000-3000"
        // becomes lo = 0x1000 and hi = 0x3000.
        const size_t dash = range.find('-');
        out.push_back(
            {std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16), perms});
    }
    return out;
}

// Cuts the permissions to three characters, dropping the private or shared flag, so tests can
// compare with "r-x" or "rw-" directly.
std::string perms_at(uint64_t address) {
    for (const Mapping& m : read_maps())
        if (address >= m.lo && address < m.hi) return m.perms.substr(0, 3);
    return "";
}

// Scans the mappings of the whole process, not just those of generated code. Each offending range
// is reported with its bounds, since the expectation does not stop the loop, and when names the
// stage of the test.
void expect_no_writable_executable(const char* when) {
    for (const Mapping& m : read_maps())
        EXPECT_FALSE(m.perms[1] == 'w' && m.perms[2] == 'x')
            << when << ": " << std::hex << m.lo << "-" << m.hi << " " << m.perms;
}

// want is the full 64-bit register value. For a 32-bit case that includes a zero upper half, while
// a memory destination is checked against the low 32 bits alone.
struct IntCase {
    Op2 op;
    bool w32;
    uint64_t a, b, want;
};

// Several 32-bit rows put set bits in the upper half of an operand to show that they are ignored:
// 0xFFFFFFFF80000000 shifted right by 31 must give 1. Others overflow 32 bits, as 0x80000001 * 3 =
// 0x180000003 does, leaving 0x80000003. The plain shifts use counts below the width; the M forms
// also get counts above it, so 32 + 31 acts as 31.
const IntCase int_cases[] = {
    {Op2::Add, false, 0x7FFFFFFFFFFFFFFF, 1, 0x8000000000000000},
    {Op2::Add, true, 0xFFFFFFFF, 2, 1},  // 32-bit results are zero-extended
    {Op2::Sub, false, 1, 2, ~0ull},
    {Op2::Sub, true, 1, 2, 0xFFFFFFFF},
    {Op2::Mul, false, 0x100000001, 0x10, 0x1000000010},
    {Op2::Mul, true, 0x80000001, 3, 0x80000003},
    {Op2::And, false, 0xF0F0F0F0F0F0F0F0, 0xFF00FF00FF00FF00, 0xF000F000F000F000},
    {Op2::Or, false, 0x8000000000000000, 0x123456789, 0x8000000123456789},
    {Op2::Xor, true, 0xFFFFFFFF0000FFFF, 0x00000000FFFFFFFF, 0xFFFF0000},
    {Op2::Shl, false, 1, 63, 0x8000000000000000},
    {Op2::Shl, true, 0x80000001, 1, 2},
    {Op2::Lshr, false, 0x8000000000000000, 63, 1},
    {Op2::Lshr, true, 0xFFFFFFFF80000000, 31, 1},
    {Op2::Ashr, false, 0x8000000000000000, 60, 0xFFFFFFFFFFFFFFF8},
    {Op2::Ashr, true, 0x0000000080000000, 4, 0xF8000000},
    {Op2::MShl, false, 1, 64 + 4, 0x10},  // counts wrap at the width
    {Op2::MShl, true, 1, 32 + 4, 0x10},
    {Op2::MLshr, false, 0x100, 64 + 8, 1},
    {Op2::MAshr, true, 0x80000000, 32 + 31, 0xFFFFFFFF},
    {Op2::Rotl, false, 0x8000000000000001, 4, 0x18},
    {Op2::Rotl, true, 0x80000001, 4, 0x18},
};

// Labels a failing case. The switch to hexadecimal comes after the operation number, which
// therefore stays decimal.
std::string name(const IntCase& c) {
    std::ostringstream s;
    s << "op " << static_cast<int>(c.op) << (c.w32 ? " (32-bit)" : " (64-bit)") << std::hex << " a=0x" << c.a << " b=0x"
      << c.b;
    return s.str();
}

// Each case through registers, an immediate, memory, a count in R3, the
// saved registers as operands, and a memory destination.
TEST(X64Emitter, IntegerOperationsOnEveryOperandForm) {
    // Each row is compiled into eight separate functions, one for each placement of operands and
    // result, since each placement can take a different path through the emitter.
    for (const IntCase& c : int_cases) {
        SCOPED_TRACE(name(c));
        // R3 holds a value across the operation: it must come out unchanged
        // even when a shift count has to pass through it.
        const int64_t r3_value = 0x3333333333333333;
        const Built regs = build([&](Compiler& e) {
            e.op1(Op1::Mov, reg(Reg::R3), imm(r3_value));
            e.op2(c.op, reg(Reg::R0), reg(Reg::R0), reg(Reg::R1), c.w32);
            // XOR with R3 and then with the constant R3 was given cancels out when R3 is intact.
            // If the operation changed R3, the differing bits stay in the result and the
            // comparison fails.
            e.op2(Op2::Xor, reg(Reg::R0), reg(Reg::R0), reg(Reg::R3));
            e.op2(Op2::Xor, reg(Reg::R0), reg(Reg::R0), imm(r3_value));
            e.return_value(reg(Reg::R0));
        });
        EXPECT_EQ(regs.fn()(c.a, c.b, 0), c.want);

        const Built immediate = build([&](Compiler& e) {
            // Some values of b, such as 0x123456789, do not fit the sign-extended 32-bit immediate
            // that x86 arithmetic takes, so the emitter has to bring them in another way. The
            // destination differs from the source, so a copy is needed too.
            e.op2(c.op, reg(Reg::R2), reg(Reg::R0), imm(static_cast<int64_t>(c.b)), c.w32);
            e.return_value(reg(Reg::R2));
        });
        EXPECT_EQ(immediate.fn()(c.a, 0, 0), c.want);

        const Built r3_count = build([&](Compiler& e) {
            // The count starts out in R3 itself, and the result goes to R1, where the second
            // argument arrived.
            e.op1(Op1::Mov, reg(Reg::R3), reg(Reg::R1));
            e.op2(c.op, reg(Reg::R1), reg(Reg::R0), reg(Reg::R3), c.w32);
            e.return_value(reg(Reg::R1));
        });
        EXPECT_EQ(r3_count.fn()(c.a, c.b, 0), c.want);

        const Built saved = build(
            [&](Compiler& e) {
                // With args_in_scratch false the arguments arrive in S0 and S1. Five saved
                // registers are requested because the result goes to S4, the fifth counting from
                // S0.
                e.op2(c.op, reg(Reg::S4), reg(Reg::S0), reg(Reg::S1), c.w32);
                e.return_value(reg(Reg::S4));
            },
            false, 5);
        EXPECT_EQ(saved.fn()(c.a, c.b, 0), c.want);

        // The value registers, the result in place of the first operand and
        // in place of the second.
        const Built in_place = build([&](Compiler& e) {
            e.op1(Op1::Mov, reg(Reg::V0), reg(Reg::R0));
            e.op1(Op1::Mov, reg(Reg::V1), reg(Reg::R1));
            e.op2(c.op, reg(Reg::V0), reg(Reg::V0), reg(Reg::V1), c.w32);
            e.return_value(reg(Reg::V0));
        });
        EXPECT_EQ(in_place.fn()(c.a, c.b, 0), c.want);
        // This body writes V3, which is why it passes saves_v3 while the others leave it off.
        const Built over_b = build(
            [&](Compiler& e) {
                e.op1(Op1::Mov, reg(Reg::V2), reg(Reg::R0));
                e.op1(Op1::Mov, reg(Reg::V3), reg(Reg::R1));
                // The destination is also the second operand, so copying the first operand into it
                // up front would destroy b. For 1 - 2 that mistake would compute 1 - 1 and give 0.
                e.op2(c.op, reg(Reg::V3), reg(Reg::V2), reg(Reg::V3), c.w32);
                e.return_value(reg(Reg::V3));
            },
            true, 0, true);
        EXPECT_EQ(over_b.fn()(c.a, c.b, 0), c.want);

        // [R2 + 8] and [R2 - 8] around the middle of a buffer; the result
        // goes to [R2 + R1] with R1 = 16.
        uint64_t buf[5] = {c.b, 0, c.a, c.b, 0x5555555555555555};
        const Built memory = build([&](Compiler& e) {
            e.op1(Op1::Mov, reg(Reg::R1), imm(16));
            e.op2(c.op, mem(Reg::R2, Reg::R1), mem(Reg::R2, 0), mem(Reg::R2, -16), c.w32);
            e.return_value(imm(0));
        });
        memory.fn()(0, 0, reinterpret_cast<uint64_t>(&buf[2]));
        if (c.w32) {
            // For 1 - 2 in 32 bits the cell must end as 0x55555555FFFFFFFF: the low half is the
            // result, the high half the old fill.
            EXPECT_EQ(buf[4], 0x5555555500000000ull | static_cast<uint32_t>(c.want))
                << "a 32-bit memory result writes 4 bytes";
        } else {
            EXPECT_EQ(buf[4], c.want);
        }

        // The same cells as [R2 + R1 + offset] with R1 = 8.
        buf[4] = 0x5555555555555555;
        const Built indexed = build([&](Compiler& e) {
            e.op1(Op1::Mov, reg(Reg::R1), imm(8));
            // With R1 = 8 the offsets 8, -8 and -24 come to +16, 0 and -16 from R2, that is
            // buf[4], buf[2] and buf[0].
            e.op2(c.op, mem(Reg::R2, Reg::R1, 8), mem(Reg::R2, Reg::R1, -8), mem(Reg::R2, Reg::R1, -24), c.w32);
            e.return_value(imm(0));
        });
        indexed.fn()(0, 0, reinterpret_cast<uint64_t>(&buf[2]));
        EXPECT_EQ(buf[4], c.w32 ? 0x5555555500000000ull | static_cast<uint32_t>(c.want) : c.want);
    }
}

TEST(X64Emitter, WideImmediatesAndAbsoluteMemory) {
    // Static storage gives the cell an address that stays the same for the whole run, so it can be
    // built into the code as an absolute operand.
    static uint64_t cell = 0x1111;
    const Built b = build([&](Compiler& e) {
        // The constant needs more than 32 bits. With an argument of 1, R0 becomes 0x123456789B,
        // which the next step adds to the cell.
        e.op2(Op2::Add, reg(Reg::R0), reg(Reg::R0), imm(0x123456789A));
        e.op2(Op2::Add, mem_abs(&cell), mem_abs(&cell), reg(Reg::R0));
        // Source and destination are the same cell, so the value must not change. The step is here
        // for its form: x86 has no ordinary move from memory to memory, so the value has to pass
        // through a register.
        e.op1(Op1::Mov, mem_abs(&cell + 0), mem_abs(&cell));
        e.return_value(mem_abs(&cell));
    });
    EXPECT_EQ(b.fn()(1, 0, 0), 0x123456789Bull + 0x1111);
    EXPECT_EQ(cell, 0x123456789Bull + 0x1111);

    // A shift count at a far address, and a compare against one.
    static uint64_t count = 4;
    const Built shifted = build([&](Compiler& e) {
        // R3 is given a value before the shift and read after it, so a shift that brings its count
        // in through R3 has to restore it.
        e.op1(Op1::Mov, reg(Reg::R3), imm(0x33));
        e.op2(Op2::Shl, reg(Reg::R0), reg(Reg::R0), mem_abs(&count));
        // Both the count and the cell are read when the function runs, not when it is built, so
        // changing cell between the two calls changes the path taken.
        Jump* equal = e.cmp(Cond::Equal, reg(Reg::R0), mem_abs(&cell));
        e.op2(Op2::Add, reg(Reg::R0), reg(Reg::R0), reg(Reg::R3));
        e.set_label(equal, e.label());
        e.return_value(reg(Reg::R0));
    });
    // 3 << 4 is 0x30, which differs from the sum left in cell, so the jump is not taken and R3 is
    // added.
    EXPECT_EQ(shifted.fn()(3, 0, 0), 0x30u + 0x33);
    // Now the compare finds equality and the jump skips the addition, so the same code returns the
    // bare 0x30.
    cell = 0x30;
    EXPECT_EQ(shifted.fn()(3, 0, 0), 0x30u);
}

// Describes a move in both directions: loaded is the whole 64-bit register after widening, and
// stored_mask marks the bits of memory that a store may change.
struct MoveCase {
    Op1 op;
    uint64_t in;
    uint64_t loaded;       // register value after loading from memory
    uint64_t stored_mask;  // bytes a store of the kind writes
};

// Each narrow input has its top bit set at the width being moved, so zero and sign extension give
// different answers: the low 16 bits 0x82F1 load as 0x82F1 or as 0xFFFFFFFFFFFF82F1. The bits
// above that width are junk that must not get through.
const MoveCase move_cases[] = {
    {Op1::Mov, 0x8877665544332211, 0x8877665544332211, ~0ull},
    {Op1::Mov32, 0x88776655F4332211, 0xF4332211, 0xFFFFFFFF},
    {Op1::MovU32, 0x88776655F4332211, 0xF4332211, 0xFFFFFFFF},
    {Op1::MovS32, 0x88776655F4332211, 0xFFFFFFFFF4332211, 0xFFFFFFFF},
    {Op1::MovU16, 0x88776655443382F1, 0x82F1, 0xFFFF},
    {Op1::MovS16, 0x88776655443382F1, 0xFFFFFFFFFFFF82F1, 0xFFFF},
    {Op1::MovU8, 0x8877665544332281, 0x81, 0xFF},
    {Op1::MovS8, 0x8877665544332281, 0xFFFFFFFFFFFFFF81, 0xFF},
};

TEST(X64Emitter, MovesExtendOnLoadAndStoreOnlyTheirBytes) {
    for (const MoveCase& c : move_cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        uint64_t mem_in = c.in;
        const Built load = build([&](Compiler& e) {
            // R0 is both the address and the destination, so the address is used up by the load
            // itself.
            e.op1(c.op, reg(Reg::R0), mem(Reg::R0));
            e.return_value(reg(Reg::R0));
        });
        EXPECT_EQ(load.fn()(reinterpret_cast<uint64_t>(&mem_in), 0, 0), c.loaded);

        // R2's low byte needs a prefix that R0's does not: both sources.
        const Built from_reg = build([&](Compiler& e) {
            e.op1(c.op, reg(Reg::R2), reg(Reg::R0));
            // Extending an already extended value changes nothing, so R1 should equal R2. The XOR
            // then gives zero and the OR leaves R2 alone, whereas a bit set only in R1 would
            // appear in the returned value.
            e.op1(c.op, reg(Reg::R1), reg(Reg::R2));
            e.op2(Op2::Xor, reg(Reg::R1), reg(Reg::R1), reg(Reg::R2));
            e.op2(Op2::Or, reg(Reg::R2), reg(Reg::R2), reg(Reg::R1));
            e.return_value(reg(Reg::R2));
        });
        EXPECT_EQ(from_reg.fn()(c.in, 0, 0), c.loaded);

        const Built from_imm = build([&](Compiler& e) {
            // The constant is passed at full width, so the emitter must narrow and extend it just
            // as it would a value from memory.
            e.op1(c.op, reg(Reg::R0), imm(static_cast<int64_t>(c.in)));
            e.return_value(reg(Reg::R0));
        });
        EXPECT_EQ(from_imm.fn()(0, 0, 0), c.loaded);

        // A known fill shows which bytes the store touched: a one-byte store of 0x81 must leave
        // 0xAAAAAAAAAAAAAA81.
        uint64_t target = 0xAAAAAAAAAAAAAAAA;
        const Built store = build([&](Compiler& e) {
            e.op1(c.op, mem(Reg::R1), reg(Reg::R0));
            e.return_value(imm(0));
        });
        store.fn()(c.in, reinterpret_cast<uint64_t>(&target), 0);
        EXPECT_EQ(target, (c.in & c.stored_mask) | (0xAAAAAAAAAAAAAAAA & ~c.stored_mask));
    }
}

TEST(X64Emitter, WideMultiplyAndDivideWithRemainder) {
    // These operations name no operands: they read R0 and R1 and write both back. A multiply
    // leaves the low half in R0 and the high half in R1; a divide leaves the quotient in R0 and
    // the remainder in R1.
    struct Case {
        Op0 op;
        uint64_t r0, r1, want_r0, want_r1;
    };
    // Signed division rounds toward zero, so -7 / 2 gives -3 with remainder -1. The unsigned
    // maximum times 2 is 2^65 - 2, whose high half is 1. The last row has junk in the upper half
    // of r0, which a 32-bit divide must ignore: 0xFFFFFFF9 / 16 is 0x0FFFFFFF with remainder 9.
    const Case cases[] = {
        {Op0::MulWide, static_cast<uint64_t>(-2), 3, static_cast<uint64_t>(-6), ~0ull},
        {Op0::UMulWide, ~0ull, 2, ~0ull - 1, 1},
        {Op0::DivMod, static_cast<uint64_t>(-7), 2, static_cast<uint64_t>(-3), static_cast<uint64_t>(-1)},
        {Op0::UDivMod, ~0ull, 16, 0x0FFFFFFFFFFFFFFF, 15},
        {Op0::DivMod32, 0xFFFFFFF9, 2, 0xFFFFFFFD, 0xFFFFFFFF},  // -7 / 2, zero-extended
        {Op0::UDivMod32, 0x12345678FFFFFFF9, 0x10, 0x0FFFFFFF, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        uint64_t out[2] = {};
        const Built b = build([&](Compiler& e) {
            // R2 holds the output address across this step, so the operation must leave it intact
            // even though the x86 multiply and divide instructions take RAX and RDX for
            // themselves.
            e.op0(c.op);
            e.op1(Op1::Mov, mem(Reg::R2, 0), reg(Reg::R0));
            e.op1(Op1::Mov, mem(Reg::R2, 8), reg(Reg::R1));
            e.return_value(imm(0));
        });
        b.fn()(c.r0, c.r1, reinterpret_cast<uint64_t>(out));
        EXPECT_EQ(out[0], c.want_r0);
        EXPECT_EQ(out[1], c.want_r1);
    }
}

// The reference answer in plain C++. The names without Sig compare unsigned and those with Sig
// signed: for ~0 and 1, Greater holds because ~0 is the largest value, and SigLess holds because
// it is also -1. Conditions outside the integer set give false.
bool int_holds(Cond c, uint64_t a, uint64_t b) {
    const int64_t sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
    switch (c) {
        case Cond::Equal:
            return a == b;
        case Cond::NotEqual:
            return a != b;
        case Cond::Less:
            return a < b;
        case Cond::GreaterEqual:
            return a >= b;
        case Cond::Greater:
            return a > b;
        case Cond::LessEqual:
            return a <= b;
        case Cond::SigLess:
            return sa < sb;
        case Cond::SigGreaterEqual:
            return sa >= sb;
        case Cond::SigGreater:
            return sa > sb;
        case Cond::SigLessEqual:
            return sa <= sb;
        default:
            return false;
    }
}

// Compare-and-jump, flags from a flag-only subtraction, and select must all
// agree with C++'s comparisons, signed and unsigned.
TEST(X64Emitter, IntegerConditionsJumpSetFlagsAndSelect) {
    const Cond conds[] = {Cond::Equal,      Cond::NotEqual,    Cond::Less,    Cond::GreaterEqual,
                          Cond::Greater,    Cond::LessEqual,   Cond::SigLess, Cond::SigGreaterEqual,
                          Cond::SigGreater, Cond::SigLessEqual};
    // The last pair makes the signed subtraction overflow: the smallest value minus the largest
    // wraps to 1, which looks positive. SigLess must still hold, so the sign flag cannot be
    // trusted without the overflow flag.
    const uint64_t pairs[][2] = {{1, 1},     {1, 2},     {2, 1},
                                 {~0ull, 1}, {1, ~0ull}, {0x8000000000000000, 0x7FFFFFFFFFFFFFFF}};
    for (Cond c : conds) {
        // The fall-through path returns 0 and the jump target returns 1, so the result tells which
        // way the branch went.
        const Built jump = build([&](Compiler& e) {
            Jump* taken = e.cmp(c, reg(Reg::R0), reg(Reg::R1));
            e.return_value(imm(0));
            e.set_label(taken, e.label());
            e.return_value(imm(1));
        });
        const Built flags = build([&](Compiler& e) {
            // The subtraction has no destination and leaves just the flags. op_flags reads them
            // straight afterwards and may overwrite R0, as the operands are no longer needed; an
            // instruction in between that alters flags would spoil the answer.
            e.op2u(Op2::Sub, reg(Reg::R0), reg(Reg::R1));
            e.op_flags(reg(Reg::R0), c);
            e.return_value(reg(Reg::R0));
        });
        const Built sel = build([&](Compiler& e) {
            e.op2u(Op2::Sub, reg(Reg::R0), reg(Reg::R1));
            // The result is 100 when the condition holds and 200 otherwise. Loading these
            // constants must not disturb the flags set just before, which rules out zeroing a
            // register with XOR between the two steps.
            e.select(c, Reg::R2, imm(100), imm(200));
            e.return_value(reg(Reg::R2));
        });
        for (const auto& p : pairs) {
            SCOPED_TRACE(testing::Message()
                         << "cond " << static_cast<int>(c) << std::hex << " a=" << p[0] << " b=" << p[1]);
            const bool want = int_holds(c, p[0], p[1]);
            EXPECT_EQ(jump.fn()(p[0], p[1], 0), want ? 1u : 0u);
            EXPECT_EQ(flags.fn()(p[0], p[1], 0), want ? 1u : 0u);
            EXPECT_EQ(sel.fn()(p[0], p[1], 0), want ? 100u : 200u);
        }
    }
    // A 32-bit compare looks at the low words only.
    const Built low = build([&](Compiler& e) {
        Jump* taken = e.cmp(Cond::SigLess, reg(Reg::R0), imm(0), true);
        e.return_value(imm(0));
        e.set_label(taken, e.label());
        e.return_value(imm(1));
    });
    EXPECT_EQ(low.fn()(0x00000000FFFFFFFF, 0, 0), 1u);
    EXPECT_EQ(low.fn()(0xFFFFFFFF00000000, 0, 0), 0u);
}

// Memory shared between a test and its emitted code, which gets the struct's address in R0 and
// finds the cells by offset. Each test fills the leading cells and reads results from later ones.
struct Floats {
    double d[4];
    float s[4];
    uint64_t i[4];
};

TEST(X64Emitter, FloatArithmeticOnMemoryAndFr0) {
    struct Case {
        FOp2 op;
        double a, b;
    };
    // Subtraction and division expose swapped operands: 1.5 - 2.25 is -0.75, not 0.75. The
    // quotient 1 / 3 has no exact binary form, so it also shows whether rounding happened in the
    // right precision.
    const Case cases[] = {{FOp2::Add, 1.5, 2.25}, {FOp2::Sub, 1.5, 2.25}, {FOp2::Mul, -3, 0.5}, {FOp2::Div, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        Floats f{};
        f.d[0] = c.a;
        f.d[1] = c.b;
        f.s[0] = static_cast<float>(c.a);
        f.s[1] = static_cast<float>(c.b);
        const Built b = build([&](Compiler& e) {
            // Source and destination cells are all in memory here, so d[2] = d[0] op d[1] needs a
            // register that the caller did not name.
            e.fop2(c.op, Precision::Double, mem(Reg::R0, offsetof(Floats, d) + 16), mem(Reg::R0, offsetof(Floats, d)),
                   mem(Reg::R0, offsetof(Floats, d) + 8));
            // The second operand waits in FR0 while the first is still in memory. Loading the
            // first over FR0 would lose it, which matters most for subtraction and division.
            e.fop1(FOp1::Mov, Precision::Single, fr0(), mem(Reg::R0, offsetof(Floats, s) + 4));
            e.fop2(c.op, Precision::Single, mem(Reg::R0, offsetof(Floats, s) + 8), mem(Reg::R0, offsetof(Floats, s)),
                   fr0());
            e.return_value(imm(0));
        });
        b.fn()(reinterpret_cast<uint64_t>(&f), 0, 0);
        // The generic parameters let one lambda compute in double or in float according to its
        // arguments, so the single-precision result is compared with one that was rounded as
        // float.
        const auto apply = [&](auto x, auto y) {
            switch (c.op) {
                case FOp2::Add:
                    return x + y;
                case FOp2::Sub:
                    return x - y;
                case FOp2::Mul:
                    return x * y;
                default:
                    return x / y;
            }
        };
        EXPECT_EQ(f.d[2], apply(c.a, c.b));
        EXPECT_EQ(f.s[2], apply(static_cast<float>(c.a), static_cast<float>(c.b)));
    }
}

TEST(X64Emitter, FloatUnaryOperationsAndConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A row fills either in or int_in, as int_source says, and is checked against either
    // want_float or want_int, depending on the operation.
    struct Case {
        FOp1 op;
        Precision p;
        double in;  // converted to the source kind below
        bool int_source;
        int64_t int_in;
        double want_float;
        uint64_t want_int;  // for integer results, as stored in 8 bytes
    };
    // Conversions to integer drop the fraction, so -1.75 gives -1, stored as 0xFFFFFFFF. NaN and
    // values out of range, such as 3e9 for 32 bits, give the value x86 returns for an invalid
    // conversion: the top bit alone. FromS32 must read just the low word, so 0x00000000FFFFFFFE is
    // -2.
    const Case cases[] = {
        {FOp1::Neg, Precision::Double, 2.5, false, 0, -2.5, 0},
        {FOp1::Neg, Precision::Single, 0.0, false, 0, -0.0, 0},
        {FOp1::Abs, Precision::Double, -7.25, false, 0, 7.25, 0},
        {FOp1::Abs, Precision::Single, -7.25, false, 0, 7.25, 0},
        {FOp1::F64FromF32, Precision::Double, 0.1f, false, 0, static_cast<double>(0.1f), 0},
        {FOp1::F32FromF64, Precision::Single, 0.1, false, 0, 0.1f, 0},
        {FOp1::FromS32, Precision::Double, 0, true, 0x00000000FFFFFFFE, -2.0, 0},
        {FOp1::FromS32, Precision::Single, 0, true, 123, 123.0, 0},
        {FOp1::FromS64, Precision::Double, 0, true, -(int64_t{1} << 40), -1099511627776.0, 0},
        {FOp1::FromS64, Precision::Single, 0, true, 3, 3.0, 0},
        {FOp1::ToS32, Precision::Double, -1.75, false, 0, 0, 0xFFFFFFFF},
        {FOp1::ToS32, Precision::Single, 2.9, false, 0, 0, 2},
        {FOp1::ToS32, Precision::Double, nan, false, 0, 0, 0x80000000},
        {FOp1::ToS32, Precision::Double, 3e9, false, 0, 0, 0x80000000},
        {FOp1::ToS64, Precision::Double, -1e12 - 0.5, false, 0, 0, static_cast<uint64_t>(int64_t{-1000000000000})},
        {FOp1::ToS64, Precision::Single, nan, false, 0, 0, 0x8000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " single " << (c.p == Precision::Single)
                                        << " in " << c.in << " / " << c.int_in);
        Floats f{};
        // p does not always describe the source. The two conversions between float types fix their
        // source by themselves, and in the conversions from integers p is the type of the result;
        // it gives the source width for Neg, Abs and the conversions to integer.
        const bool src_single =
            c.op == FOp1::F64FromF32 ||
            ((c.op == FOp1::Neg || c.op == FOp1::Abs || c.op == FOp1::ToS32 || c.op == FOp1::ToS64) &&
             c.p == Precision::Single);
        // The input is stored in each representation, and src below picks the one the operation is
        // meant to read.
        f.d[0] = c.in;
        f.s[0] = static_cast<float>(c.in);
        f.i[0] = static_cast<uint64_t>(c.int_in);
        f.i[1] = 0xAAAAAAAAAAAAAAAA;
        const bool int_result = c.op == FOp1::ToS32 || c.op == FOp1::ToS64;
        // The result is an integer for ToS32 and ToS64, a double for F64FromF32, and a float for
        // F32FromF64; for the rest p decides.
        const bool dst_single =
            c.op == FOp1::F32FromF64 || (!int_result && c.op != FOp1::F64FromF32 && c.p == Precision::Single);
        const Operand src = c.int_source ? mem(Reg::R0, offsetof(Floats, i))
                            : src_single ? mem(Reg::R0, offsetof(Floats, s))
                                         : mem(Reg::R0, offsetof(Floats, d));
        // Through FR0 on the way: results land there first, then memory.
        const Built b = build([&](Compiler& e) {
            if (int_result) {
                // The conversion is done twice, once straight to memory at i[1] and once to a
                // register saved in i[2], because the two destinations treat the upper half of a
                // 32-bit result differently.
                e.fop1(c.op, c.p, mem(Reg::R0, offsetof(Floats, i) + 8), src);
                e.fop1(c.op, c.p, reg(Reg::R2), src);
                e.op1(Op1::Mov, mem(Reg::R0, offsetof(Floats, i) + 16), reg(Reg::R2));
            } else {
                e.fop1(c.op, c.p, fr0(), src);
                const Precision dp = dst_single ? Precision::Single : Precision::Double;
                // The move takes the width of the result, not of the source. The double goes to
                // offset 8, which is d[1] because d is the first member; the float goes to s[1].
                e.fop1(FOp1::Mov, dp, dst_single ? mem(Reg::R0, offsetof(Floats, s) + 4) : mem(Reg::R0, 8), fr0());
            }
            e.return_value(imm(0));
        });
        b.fn()(reinterpret_cast<uint64_t>(&f), 0, 0);
        if (int_result) {
            if (c.op == FOp1::ToS32) {
                EXPECT_EQ(f.i[1], 0xAAAAAAAA00000000 | c.want_int) << "a 32-bit result writes 4 bytes";
                // For a NaN input the register must hold 0xFFFFFFFF80000000, while the memory cell
                // above holds 0xAAAAAAAA80000000. The chain of casts builds that sign extension
                // from the 32-bit pattern.
                EXPECT_EQ(f.i[2], static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(c.want_int))))
                    << "sign-extended in a register";
            } else {
                EXPECT_EQ(f.i[1], c.want_int);
                EXPECT_EQ(f.i[2], c.want_int);
            }
        } else if (dst_single) {
            EXPECT_EQ(f.s[1], static_cast<float>(c.want_float));
            // Equality treats -0.0 and 0.0 as the same, so the sign is checked separately; without
            // this, negating 0.0 could do nothing and still pass.
            EXPECT_EQ(std::signbit(f.s[1]), std::signbit(c.want_float));
        } else {
            EXPECT_EQ(f.d[1], c.want_float);
            EXPECT_EQ(std::signbit(f.d[1]), std::signbit(c.want_float));
        }
    }
}

TEST(X64Emitter, FloatComparesFollowCIncludingNan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Cond conds[] = {Cond::FEqual,   Cond::FNotEqual,     Cond::FLess,      Cond::FLessEqual,
                          Cond::FGreater, Cond::FGreaterEqual, Cond::FUnordered, Cond::FOrdered};
    // NaN appears on either side because some conditions may be emitted with operands exchanged.
    // The last pair differs in sign bit but must compare equal.
    const double pairs[][2] = {{1, 1}, {1, 2}, {2, 1}, {nan, 1}, {1, nan}, {-0.0, 0.0}};
    // The reference follows C: with a NaN, FNotEqual and FUnordered hold and the other six do not.
    // The x86 compare reports unordered by setting the zero, parity and carry flags together, so
    // the zero flag alone cannot decide FEqual.
    auto holds = [](Cond c, double a, double b) {
        switch (c) {
            case Cond::FEqual:
                return a == b;
            case Cond::FNotEqual:
                return a != b;
            case Cond::FLess:
                return a < b;
            case Cond::FLessEqual:
                return a <= b;
            case Cond::FGreater:
                return a > b;
            case Cond::FGreaterEqual:
                return a >= b;
            case Cond::FUnordered:
                return std::isnan(a) || std::isnan(b);
            default:
                return !std::isnan(a) && !std::isnan(b);
        }
    };
    for (Cond c : conds) {
        for (Precision p : {Precision::Single, Precision::Double}) {
            // off is the cell of the first value and step the distance to the second: 0 and 8 for
            // doubles, 32 and 4 for floats, as four doubles come before s.
            const int off = p == Precision::Single ? offsetof(Floats, s) : offsetof(Floats, d);
            const int step = p == Precision::Single ? 4 : 8;
            const Built jump = build([&](Compiler& e) {
                e.fop1(FOp1::Mov, p, fr0(), mem(Reg::R0, off + step));
                // The left side is in memory and the right side in FR0. The x86 scalar compares
                // accept memory only on the right, so the emitter must rearrange this without
                // changing the meaning of the condition.
                Jump* taken = e.fcmp_jump(c, p, mem(Reg::R0, off), fr0());
                e.return_value(imm(0));
                e.set_label(taken, e.label());
                e.return_value(imm(1));
            });
            const Built flags = build([&](Compiler& e) {
                // Here both sides come from memory, and the flags must last until op_flags or
                // select reads them, as in the integer test.
                e.fcmp(c, p, mem(Reg::R0, off), mem(Reg::R0, off + step));
                e.op_flags(reg(Reg::R1), c);
                e.return_value(reg(Reg::R1));
            });
            const Built sel = build([&](Compiler& e) {
                e.fcmp(c, p, mem(Reg::R0, off), mem(Reg::R0, off + step));
                e.select(c, Reg::R1, imm(100), imm(200));
                e.return_value(reg(Reg::R1));
            });
            for (const auto& pr : pairs) {
                SCOPED_TRACE(testing::Message() << "cond " << static_cast<int>(c) << " single "
                                                << (p == Precision::Single) << " " << pr[0] << " vs " << pr[1]);
                Floats f{};
                f.d[0] = pr[0];
                f.d[1] = pr[1];
                f.s[0] = static_cast<float>(pr[0]);
                f.s[1] = static_cast<float>(pr[1]);
                const bool want = holds(c, pr[0], pr[1]);
                const uint64_t arg = reinterpret_cast<uint64_t>(&f);
                EXPECT_EQ(jump.fn()(arg, 0, 0), want ? 1u : 0u);
                EXPECT_EQ(flags.fn()(arg, 0, 0), want ? 1u : 0u);
                EXPECT_EQ(sel.fn()(arg, 0, 0), want ? 100u : 200u);
            }
        }
    }
}

// A loop with a backward jump bound to a placed label and a forward exit
// bound before its label exists: sum of 1..n.
TEST(X64Emitter, LabelsBindBeforeAndAfterPlacement) {
    const Built b = build([&](Compiler& e) {
        e.op1(Op1::Mov, reg(Reg::R1), imm(0));
        // The label is placed after the sum is cleared; a jump back to a point before that would
        // reset R1 on each round.
        Label* top = e.label();
        // The test stands before the body, so an argument of 0 leaves at once with sum 0. It also
        // keeps the countdown from wrapping below zero.
        Jump* done = e.cmp(Cond::Equal, reg(Reg::R0), imm(0));
        e.op2(Op2::Add, reg(Reg::R1), reg(Reg::R1), reg(Reg::R0));
        e.op2(Op2::Sub, reg(Reg::R0), reg(Reg::R0), imm(1));
        // The unconditional jump is bound in the same statement because its target already exists;
        // done has to wait until out is placed.
        e.set_label(e.jump(), top);
        Label* out = e.label();
        e.set_label(done, out);
        e.return_value(reg(Reg::R1));
    });
    EXPECT_EQ(b.fn()(100, 0, 0), 5050u);
    EXPECT_EQ(b.fn()(0, 0, 0), 0u);
}

// Forms with no machine code make generation fail instead of emitting
// something else.
TEST(X64Emitter, RefusedFormsFailGeneration) {
    // emit is a plain function pointer, which the lambdas convert to because they capture nothing.
    struct Case {
        const char* what;
        void (*emit)(Compiler&);
    };
    const Case cases[] = {
        {"a jump never bound", [](Compiler& e) { e.jump(); }},
        {"an immediate destination", [](Compiler& e) { e.op2(Op2::Add, imm(1), reg(Reg::R0), imm(2)); }},
        {"a float operation on an immediate",
         [](Compiler& e) { e.fop2(FOp2::Add, Precision::Double, fr0(), fr0(), imm(1)); }},
        {"four arguments", [](Compiler& e) { e.enter({.args = 4, .args_in_scratch = true}); }},
        {"arguments without saved registers to hold them", [](Compiler& e) { e.enter({.args = 2, .saveds = 1}); }},
    };
    for (const Case& c : cases) {
        Compiler e;
        // Every case sits inside an otherwise valid function with entry and return, so a failure
        // can be put down to the one form under test. A second enter is no fault in itself, since
        // one compiler can hold several functions; the last two cases fail for their options.
        e.enter({.args = 0});
        c.emit(e);
        e.return_void();
        // The emitting calls report nothing that is checked here; the refusal shows in the
        // generated code being invalid.
        EXPECT_FALSE(e.generate().valid()) << c.what;
    }
}

// Each argument gets its own decimal place, so a lost or swapped one is visible: 1, 2, 3 must give
// 123.
uint64_t host_three(uint64_t a, uint64_t b, uint64_t c) { return a * 100 + b * 10 + c; }
// This function and the next differ just in the amount added, so the result of a call tells which
// of them it reached.
uint64_t host_first(uint64_t a, uint64_t, uint64_t) { return a + 1000; }
uint64_t host_second(uint64_t a, uint64_t, uint64_t) { return a + 2000; }
double host_half(double x) { return x / 2; }
// A global, because the host function is called through a bare address and has no other way to
// report back.
bool stack_was_aligned = false;
uint64_t host_check_stack(uint64_t, uint64_t, uint64_t) {
    // A call made with the stack 16-aligned leaves the frame pointer so.
    stack_was_aligned = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) % 16 == 0;
    return 0;
}

TEST(X64Emitter, HostCallsPassArgumentsAndKeepSavedRegisters) {
    // The number of saved registers changes how much the entry sequence stores on the stack. Odd
    // and even counts are both tried, since an 8-byte push shifts the 16-byte alignment.
    for (int saveds : {0, 1, 2, 5}) {
        SCOPED_TRACE(saveds);
        // Saved registers survive the call; the result arrives in R0.
        const Built b = build(
            [&](Compiler& e) {
                // S0 onward get 7, 8, 9 and so on before two host calls are made. The cast relies
                // on the saved registers having consecutive enum values.
                for (int i = 0; i < saveds; ++i)
                    e.op1(Op1::Mov, reg(static_cast<Reg>(static_cast<int>(Reg::S0) + i)), imm(i + 7));
                // This call comes before the arguments of the next are loaded, because a host
                // function is free to overwrite scratch registers.
                e.icall(imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(&host_check_stack))), 0);
                // The target itself is in a register, next to the three that carry arguments, so
                // setting up the call must not overwrite it.
                e.op1(Op1::Mov, reg(Reg::R3), imm(reinterpret_cast<uintptr_t>(&host_three)));
                e.op1(Op1::Mov, reg(Reg::R0), imm(1));
                e.op1(Op1::Mov, reg(Reg::R1), imm(2));
                e.op1(Op1::Mov, reg(Reg::R2), imm(3));
                e.icall(reg(Reg::R3), 3);
                for (int i = 0; i < saveds; ++i)
                    e.op2(Op2::Add, reg(Reg::R0), reg(Reg::R0), reg(static_cast<Reg>(static_cast<int>(Reg::S0) + i)));
                e.return_value(reg(Reg::R0));
            },
            true, saveds);
        // Cleared before each run so that a true left by the previous round cannot pass for this
        // one.
        stack_was_aligned = false;
        // With five saved registers the sum is 123 + 7 + 8 + 9 + 10 + 11 = 168; a register damaged
        // by either call would change it.
        uint64_t want = 123;
        for (int i = 0; i < saveds; ++i) want += static_cast<uint64_t>(i + 7);
        EXPECT_EQ(b.fn()(0, 0, 0), want);
        EXPECT_TRUE(stack_was_aligned);
    }

    // A float argument and result go through FR0.
    double d[2] = {9.0, 0};
    const Built f = build(
        [&](Compiler& e) {
            // The pointer is moved to a saved register because R0 need not survive the call, and
            // the result is stored through it afterwards.
            e.op1(Op1::Mov, reg(Reg::S0), reg(Reg::R0));
            e.fop1(FOp1::Mov, Precision::Double, fr0(), mem(Reg::R0));
            // The argument count is 0 because the double is already in FR0 and no integer argument
            // is passed.
            e.icall(imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(&host_half))), 0);
            e.fop1(FOp1::Mov, Precision::Double, mem(Reg::S0, 8), fr0());
            e.return_void();
        },
        true, 1);
    f.fn()(reinterpret_cast<uint64_t>(d), 0, 0);
    EXPECT_EQ(d[1], 4.5);
}

// The shape of a stub that adds a fixed third argument: arguments in
// scratch registers, no saved registers, a tail call.
TEST(X64Emitter, TailCallAddsAFixedArgument) {
    Compiler c;
    Label* entry = c.label();
    // Two arguments arrive, but three scratch registers are requested because the body fills R2
    // with the third argument.
    c.enter({.args = 2, .args_in_scratch = true, .scratches = 3, .saveds = 0});
    c.op1(Op1::Mov, reg(Reg::R2), imm(0x1234567890));
    // No return is emitted after this: host_three returns directly to the stub's caller, with its
    // result already in place.
    c.tail_icall(imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(&host_three))), 3);
    Code code = c.generate();
    // A fatal check, since the next step would otherwise jump into code that was not generated.
    ASSERT_TRUE(code.valid());
    using Fn2 = uint64_t (*)(uint64_t, uint64_t);
    EXPECT_EQ(reinterpret_cast<Fn2>(c.label_address(entry))(4, 5), 400u + 50u + 0x1234567890u);
}

// Direct calls bound to a label of the same block (before or after the
// callee exists), to a fixed host address, and rewritable
// calls whose slot is repointed without a byte of code changing.
TEST(X64Emitter, CallsBindToLabelsAddressesAndSlots) {
    // One compiler holds three functions here, each starting at its own label, and they are
    // generated together as one block.
    Compiler c;
    Label* callee = c.label();
    c.enter({.args = 1, .args_in_scratch = true});
    c.op2(Op2::Mul, reg(Reg::R0), reg(Reg::R0), imm(3));
    c.return_value(reg(Reg::R0));

    Label* caller = c.label();
    c.enter({.args = 1, .args_in_scratch = true, .saveds = 1});
    // The calls form a chain: each result is left in R0, where the next call takes its first
    // argument.
    Jump* to_callee = c.call(CallType::Call, 1);
    Jump* to_later = c.call(CallType::Call, 1);
    Jump* to_host = c.call(CallType::Call, 3);
    Jump* patchable = c.call(CallType::Rewritable, 3);
    // The running value is copied to a saved register because the two calls that follow replace
    // R0; it is added back at the end.
    c.op1(Op1::Mov, reg(Reg::S0), reg(Reg::R0));
    Jump* patchable_again = c.call(CallType::Rewritable, 1);
    Jump* slot_to_label = c.call(CallType::Rewritable, 1);
    c.op2(Op2::Add, reg(Reg::R0), reg(Reg::R0), reg(Reg::S0));
    c.return_value(reg(Reg::R0));

    Label* later = c.label();
    c.enter({.args = 1, .args_in_scratch = true});
    c.op2(Op2::Add, reg(Reg::R0), reg(Reg::R0), imm(1));
    c.return_value(reg(Reg::R0));

    // Binding is done after the bodies are emitted and before generate. set_label takes a place in
    // this block and set_target a host address; a rewritable call accepts either.
    c.set_label(to_callee, callee);
    c.set_label(to_later, later);
    c.set_label(slot_to_label, later);
    c.set_target(to_host, reinterpret_cast<uintptr_t>(&host_first));
    c.set_target(patchable, reinterpret_cast<uintptr_t>(&host_first));
    c.set_target(patchable_again, reinterpret_cast<uintptr_t>(&host_first));

    Code code = c.generate();
    ASSERT_TRUE(code.valid());
    Fn3 fn = reinterpret_cast<Fn3>(c.label_address(caller));
    // x*3, +1, +1000, +1000, then that + 1000 + 1 added to itself.
    const auto expect = [](uint64_t x, uint64_t first, uint64_t second) {
        const uint64_t a = x * 3 + 1 + 1000 + first;
        return a + second + 1 + a;
    };
    EXPECT_EQ(fn(2, 0, 0), expect(2, 1000, 1000));

    const uint64_t slot = c.jump_patch_address(patchable);
    const uint64_t slot_again = c.jump_patch_address(patchable_again);
    ASSERT_NE(slot, 0u);
    // Each call needs a slot of its own even though both start with the same target; with a shared
    // one, retargeting the first would move the second too.
    ASSERT_NE(slot, slot_again);
    EXPECT_EQ(perms_at(slot), "rw-") << "slots live in data memory";
    EXPECT_EQ(perms_at(c.label_address(caller)), "r-x");

    // A copy of the machine code is taken before the first change, to be compared once both slots
    // have been rewritten.
    const std::vector<uint8_t> before(code.data(), code.data() + code.size());
    // Only the first slot is changed here, so the expected value still uses 1000 for the second
    // call.
    set_jump_addr(slot, reinterpret_cast<uintptr_t>(&host_second), c.executable_offset());
    EXPECT_EQ(fn(2, 0, 0), expect(2, 2000, 1000));
    set_jump_addr(slot_again, reinterpret_cast<uintptr_t>(&host_second), c.executable_offset());
    EXPECT_EQ(fn(2, 0, 0), expect(2, 2000, 2000));
    EXPECT_EQ(std::memcmp(before.data(), code.data(), code.size()), 0) << "retargeting never writes code";
    expect_no_writable_executable("after retargeting");
}

// An indirect jump through a table of label addresses filled after
// generation, as jump tables are.
TEST(X64Emitter, IndirectJumpThroughATableOfLabels) {
    uint64_t table[3] = {};
    Compiler c;
    Label* entry = c.label();
    c.enter({.args = 2, .args_in_scratch = true});
    // The entries are 8 bytes wide, so the index is turned into a byte offset: index 2 becomes 16,
    // the place of table[2].
    c.op2(Op2::Shl, reg(Reg::R0), reg(Reg::R0), imm(3));
    c.op1(Op1::Mov, reg(Reg::R0), mem(Reg::R1, Reg::R0));
    // Nothing falls through to the code below; each case is reached through its table entry. The
    // emitted code does not check the range, so the index passed in must be below 3.
    c.ijump(reg(Reg::R0));
    Label* cases[3];
    for (int i = 0; i < 3; ++i) {
        cases[i] = c.label();
        c.return_value(imm(10 * (i + 1)));
    }
    Code code = c.generate();
    ASSERT_TRUE(code.valid());
    // Label addresses are final after generate. The table can be filled this late because the code
    // receives its address as an argument and reads it when run.
    for (int i = 0; i < 3; ++i) table[i] = c.label_address(cases[i]);
    const Fn3 fn = reinterpret_cast<Fn3>(c.label_address(entry));
    // The order differs from that of the cases, so a jump that ignored the index would not match:
    // the results are 30, 10 and 20.
    for (uint64_t i : {2u, 0u, 1u}) EXPECT_EQ(fn(i, reinterpret_cast<uint64_t>(table), 0), 10 * (i + 1));
}

TEST(X64Emitter, NoMappingIsEverWritableAndExecutable) {
    expect_no_writable_executable("before");
    // Holding the blocks here keeps earlier ones mapped while later ones are generated, so the
    // rule is checked with several alive.
    std::vector<Code> live;
    for (int i = 0; i < 3; ++i) {
        Compiler c;
        Label* entry = c.label();
        c.enter({.args = 1, .args_in_scratch = true});
        Jump* slot_call = c.call(CallType::Rewritable, 1);
        c.return_value(reg(Reg::R0));
        c.set_target(slot_call, reinterpret_cast<uintptr_t>(&host_first));
        // Pad past a page so that the code spans several.
        for (int k = 0; k < 1000; ++k) c.op2(Op2::Add, reg(Reg::R1), reg(Reg::R1), imm(k));
        live.push_back(c.generate());
        ASSERT_TRUE(live.back().valid());
        expect_no_writable_executable("after generating");
        EXPECT_EQ(reinterpret_cast<Fn3>(c.label_address(entry))(i, 0, 0), 1000u + static_cast<uint64_t>(i));
        // Steps through the block in units of the 4096-byte x86-64 page, so that each page is
        // checked and not just the one holding the entry.
        for (size_t off = 0; off < live.back().size(); off += 4096)
            EXPECT_EQ(perms_at(reinterpret_cast<uintptr_t>(live.back().data()) + off), "r-x");
    }
    expect_no_writable_executable("while code is live");
    // Releases one block while the other two stay alive, to check the mappings in a partly freed
    // state as well.
    live.front().reset();
    EXPECT_FALSE(live.front().valid());
    expect_no_writable_executable("after releasing one");
    live.clear();
    expect_no_writable_executable("after freeing");
}

}  // namespace
