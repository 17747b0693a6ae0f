// Machine-code emitter for x86-64 (System V) over xbyak, with a small set of
// abstract registers so that a code generator never names host registers.
//
// Registers: scratch R0-R3 (not kept across calls), saved S0-S4 (kept across
// calls), values V0-V3 that no operation uses behind the caller's back (V0-V2
// are not kept across calls, and a call's arguments overwrite V0; V3 is kept
// across calls, and a function that uses it saves it on entry), one float
// register FR0. Operands are registers, immediates and
// memory at [r + offset], [r1 + r2 + offset] or an absolute address.
//
// Memory rule: code is assembled into ordinary heap memory and copied into a
// fresh mapping that is read/write only; that mapping is then made
// read/execute. No page is ever writable and executable at once. Calls whose
// target changes after generation (rewritable calls) go through an 8-byte
// slot in a separate read/write, never executable, table beside the code, so
// retargeting them writes data only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace x64emit {

enum class Reg : uint8_t { R0, R1, R2, R3, S0, S1, S2, S3, S4, V0, V1, V2, V3 };

struct Operand {
    enum class Kind : uint8_t { Reg, Imm, Mem, MemIndex, MemAbs, FReg };
    Kind kind = Kind::Imm;
    Reg base = Reg::R0;
    Reg index = Reg::R0;
    int64_t value = 0;  // immediate, offset or absolute address

    bool is_reg() const { return kind == Kind::Reg; }
    bool is_imm() const { return kind == Kind::Imm; }
    bool is_mem() const { return kind == Kind::Mem || kind == Kind::MemIndex || kind == Kind::MemAbs; }
};

inline Operand reg(Reg r) { return {Operand::Kind::Reg, r, Reg::R0, 0}; }
inline Operand imm(int64_t v) { return {Operand::Kind::Imm, Reg::R0, Reg::R0, v}; }
inline Operand mem(Reg base, int32_t offset = 0) { return {Operand::Kind::Mem, base, Reg::R0, offset}; }
inline Operand mem(Reg base, Reg index, int32_t offset = 0) { return {Operand::Kind::MemIndex, base, index, offset}; }
inline Operand mem_abs(const void* address) {
    return {Operand::Kind::MemAbs, Reg::R0, Reg::R0, static_cast<int64_t>(reinterpret_cast<uintptr_t>(address))};
}
inline Operand fr0() { return {Operand::Kind::FReg, Reg::R0, Reg::R0, 0}; }

// Conditions. The integer ones read the flags of the last compare (or of an
// operation emitted with flags set: Equal/NotEqual then mean zero/non-zero
// result). The float ones belong to fcmp, which takes the condition itself;
// they are false for unordered operands except FNotEqual and FUnordered,
// like C's comparison operators.
enum class Cond : uint8_t {
    Equal,
    NotEqual,
    Less,
    GreaterEqual,
    Greater,
    LessEqual,
    SigLess,
    SigGreaterEqual,
    SigGreater,
    SigLessEqual,
    FEqual,
    FNotEqual,
    FLess,
    FLessEqual,
    FGreater,
    FGreaterEqual,
    FUnordered,
    FOrdered,
};

enum class Op0 : uint8_t {
    MulWide,   // R1:R0 = R0 * R1, signed 128-bit product
    UMulWide,  // R1:R0 = R0 * R1, unsigned
    DivMod,    // R0 = R0 / R1, R1 = R0 % R1, signed 64-bit
    UDivMod,   // unsigned 64-bit
    DivMod32,  // signed 32-bit; results zero-extended
    UDivMod32,
};

// Moves. The size of a memory operand follows the kind; a register
// destination of an 8/16/32-bit kind receives the extended value, a memory
// destination receives the low bytes.
enum class Op1 : uint8_t { Mov, Mov32, MovU8, MovS8, MovU16, MovS16, MovU32, MovS32 };

enum class Op2 : uint8_t {
    Add,
    Sub,
    Mul,
    And,
    Or,
    Xor,
    Shl,
    Lshr,
    Ashr,
    MShl,  // masked shifts: the count is taken modulo the width
    MLshr,
    MAshr,
    Rotl,
};

enum class FOp1 : uint8_t {
    Mov,
    Neg,
    Abs,
    F64FromF32,
    F32FromF64,
    FromS32,  // integer source, float destination
    FromS64,
    ToS32,  // float source, integer destination; truncates. NaN and out of
    ToS64,  // range give 0x80000000 / 0x8000000000000000.
};

enum class FOp2 : uint8_t { Add, Sub, Mul, Div };

enum class Precision : uint8_t { Single, Double };

enum class CallType : uint8_t {
    Call,        // target bound later to a label or a fixed address
    Rewritable,  // through a data slot; retargeted with set_jump_addr
};

struct Label;
struct Jump;

class Code {
public:
    Code() = default;
    Code(Code&& other) noexcept;
    Code& operator=(Code&& other) noexcept;
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    ~Code();

    bool valid() const { return base_ != nullptr; }
    void reset() { *this = Code(); }  // releases the block now
    const uint8_t* data() const { return base_; }
    size_t size() const { return code_size_; }

private:
    friend class Compiler;
    uint8_t* base_ = nullptr;
    size_t mapping_size_ = 0;
    size_t code_size_ = 0;
};

struct EnterSpec {
    int args = 0;                  // pointer or word arguments, at most 3
    bool args_in_scratch = false;  // arguments arrive in R0.. instead of S0..
    int scratches = 4;             // all of R0-R3 are always usable
    int fscratches = 1;
    int saveds = 0;         // S0..S(n-1) are preserved for the caller
    bool saves_v3 = false;  // and V3
};

class Compiler {
public:
    Compiler();
    ~Compiler();
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    void enter(const EnterSpec& spec);
    void return_void();
    void return_value(Operand src);  // 64-bit value in the host's result register

    Label* label();  // placed at the current position
    Jump* jump();
    Jump* jump_if(Cond cond);  // on the flags of the last compare
    // Compares a with b (32 or 64 bits) and jumps when cond holds.
    Jump* cmp(Cond cond, Operand a, Operand b, bool w32 = false);
    // Compares two floats for cond; read with jump_if, op_flags or select.
    void fcmp(Cond cond, Precision p, Operand a, Operand b);
    Jump* fcmp_jump(Cond cond, Precision p, Operand a, Operand b);

    void set_label(Jump* jump, Label* label);
    void set_target(Jump* jump, uint64_t address);

    // Calls pass R0, R1, R2 (the first int_args of them) and FR0; an integer
    // result comes back in R0, a float one in FR0. R1-R3 are clobbered.
    Jump* call(CallType type, int int_args);
    void icall(Operand target, int int_args);
    // Leaves the current function and jumps to target with the same argument
    // passing as icall.
    void tail_icall(Operand target, int int_args);
    void ijump(Operand target);

    void op0(Op0 op);
    void op1(Op1 op, Operand dst, Operand src);
    void op2(Op2 op, Operand dst, Operand a, Operand b, bool w32 = false);
    // As op2 but keeps only the flags (Sub compares, And tests).
    void op2u(Op2 op, Operand a, Operand b, bool w32 = false);
    void op_flags(Operand dst, Cond cond);  // dst = cond ? 1 : 0
    // dst = cond ? a : b
    void select(Cond cond, Reg dst, Operand a, Operand b, bool w32 = false);

    void fop1(FOp1 op, Precision p, Operand dst, Operand src);
    void fop2(FOp2 op, Precision p, Operand dst, Operand a, Operand b);

    // Copies the code into executable memory. An invalid Code means a jump
    // was never bound. Afterwards label and patch addresses can be read.
    Code generate();
    uint64_t label_address(const Label* label) const;
    // Address of a rewritable call's slot, for set_jump_addr.
    uint64_t jump_patch_address(const Jump* jump) const;
    // Distance from the writable view of the patchable data to the address
    // given out; our slots are plain data, so it is 0.
    int64_t executable_offset() const { return 0; }
    size_t executable_size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Points a rewritable call at target from then on; writes the data slot only.
void set_jump_addr(uint64_t patch_address, uint64_t target, int64_t executable_offset);

}  // namespace x64emit
