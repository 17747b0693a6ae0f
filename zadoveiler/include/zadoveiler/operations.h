// The operations that most MIPS instructions translate to, as data: four
// read-only tables keyed by the decoder's instruction id. Each row says what
// to compute, where its inputs come from, how each input is converted first,
// where the result goes and which float registers need the FR-mode and NaN
// checks. Instructions with control flow or side effects (jumps, calls,
// multiply and divide, syscall, break, cop0 and FP-control moves) are
// translated in code and have no rows here.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "support_mips_decoder/instruction.h"

namespace VexonZadove {

// Where a value is read from or written to. General register 0 reads as zero;
// a result written to it is dropped.
enum class Operand : uint32_t {
    // General registers, 64-bit.
    Rd,
    Rs,
    Rt,
    // Float registers as singles: the low word of the register's own slot.
    Fd,
    Fs,
    Ft,
    // Float registers as doubles: the whole slot.
    FdDouble,
    FsDouble,
    FtDouble,
    // Float registers as 32-bit words: the low word of an even register's
    // slot; for an odd register n, the word at (n - 1) * 2 of the array that
    // the context's f_odd points to, so the word follows the FR mode.
    FdU32L,
    FsU32L,
    FtU32L,
    // High-word views, known to the FR check only: no row uses them and no
    // generator accepts them.
    FdU32H,
    FsU32H,
    FtU32H,
    // The slot as an unsigned 64-bit integer.
    FdU64,
    FsU64,
    FtU64,
    ImmU16,  // the immediate zero-extended, or its relocated value
    ImmS16,  // the immediate sign-extended, or its relocated value
    Sa,      // shift amount 0-31
    Sa32,    // shift amount plus 32
    Cop1cs,  // the FP condition flag that c.cond sets and bc1f/bc1t test
    Hi,
    Lo,
    Zero,
};

// A conversion of one value x, applied to an input before the operation (or
// the whole operation of a unary row).
enum class UnaryOpType : uint32_t {
    None,
    ToS32,    // low 32 bits sign-extended
    ToU32,    // low 32 bits zero-extended
    ToS64,    // x as signed: signed compares, arithmetic shifts
    ToU64,    // x as unsigned
    Lui,      // (x << 16), 32 bits, sign-extended
    Mask5,    // x & 31
    Mask6,    // x & 63
    ToInt32,  // x's word as a signed 32-bit integer
    NegFloat,
    NegDouble,
    AbsFloat,
    AbsDouble,
    SqrtFloat,
    SqrtDouble,
    // Conversions; those to an integer (WS, WD, LD, LS) round in the mode
    // that the FP control register selects.
    CvtSW,
    CvtWS,
    CvtDW,
    CvtWD,
    CvtDS,
    CvtSD,
    CvtDL,
    CvtLD,
    CvtSL,
    CvtLS,
    // Fixed-direction conversions to a 32-bit (W) or 64-bit (L) integer:
    // toward zero, to nearest with halves away from zero, toward plus and
    // toward minus infinity. No row uses the L forms.
    TruncWS,
    TruncWD,
    TruncLS,
    TruncLD,
    RoundWS,
    RoundWD,
    RoundLS,
    RoundLD,
    CeilWS,
    CeilWD,
    CeilLS,
    CeilLD,
    FloorWS,
    FloorWD,
    FloorLS,
    FloorLD,
};

// An operation on two values, each already converted.
enum class BinaryOpType : uint32_t {
    Add32,  // 32-bit result sign-extended, as every ...32 form
    Sub32,
    Add64,
    Sub64,
    AddFloat,
    AddDouble,
    SubFloat,
    SubDouble,
    MulFloat,
    MulDouble,
    DivFloat,
    DivDouble,
    And64,
    Or64,
    Nor64,
    Xor64,
    Sll32,
    Sll64,
    Srl32,
    Srl64,
    Sra32,
    Sra64,
    // 1 when the relation holds, else 0; signedness comes from the conversions.
    Equal,
    NotEqual,
    Less,
    LessEq,
    Greater,
    GreaterEq,
    EqualFloat,
    LessFloat,
    LessEqFloat,
    EqualDouble,
    LessDouble,
    LessEqDouble,
    // Loads from a + b (base register, offset) in console virtual addresses.
    LD,
    LW,
    LWU,
    LH,
    LHU,
    LB,
    LBU,
    // Unaligned partial loads merge into the output register's current value,
    // which is therefore an input too.
    LDL,
    LDR,
    LWL,
    LWR,
    True,
    False,
};

// The address of every store is rs plus the sign-extended (or relocated)
// offset.
enum class StoreOpType : uint32_t { SD, SDL, SDR, SW, SWL, SWR, SH, SB, SDC1, SWC1 };

struct UnaryOp {
    UnaryOpType operation;
    Operand output;
    Operand input;
    bool check_fr;
    bool check_nan;
};

struct BinaryOperands {
    std::array<UnaryOpType, 2> operand_operations;
    std::array<Operand, 2> operands;
};

struct BinaryOp {
    BinaryOpType type;
    Operand output;
    BinaryOperands operands;
    bool check_fr;
    bool check_nan;
};

struct ConditionalBranchOp {
    BinaryOpType comparison;  // one of Equal .. GreaterEq
    BinaryOperands operands;
    bool link;    // a call: sets the return address
    bool likely;  // the delay slot runs only when the branch is taken
};

struct StoreOp {
    StoreOpType type;
    Operand value_input;
};

// Built during static initialisation and never changed: read concurrently
// without locks. No id is in two tables. Translation consults them in the
// order binary_ops, unary_ops, conditional_branch_ops, store_ops.
extern const std::unordered_map<mips::InstrId, UnaryOp> unary_ops;
extern const std::unordered_map<mips::InstrId, BinaryOp> binary_ops;
extern const std::unordered_map<mips::InstrId, ConditionalBranchOp> conditional_branch_ops;
extern const std::unordered_map<mips::InstrId, StoreOp> store_ops;

// Multiply and divide (32- and 64-bit, signed and unsigned): no table row,
// they write hi and lo and are translated in code.
bool is_muldiv(mips::InstrId id);

// The float register field an operand names, for the FR check; None for an
// operand that names no float register.
enum class FloatRegisterField : uint32_t { None, Fd, Fs, Ft };
FloatRegisterField fr_check_field(Operand operand);

// How the NaN check reads an operand: only the single and double views of a
// float register are checked.
enum class NanCheckKind : uint32_t { None, Single, Double };
NanCheckKind nan_check_kind(Operand operand);

}  // namespace VexonZadove
