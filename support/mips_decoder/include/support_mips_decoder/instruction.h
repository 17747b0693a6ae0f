// One decoded instruction word of the console's CPU (MIPS III with its FPU).
//
// The translator keys its operation tables by InstrId and reads the fields
// through the getters. Pseudo-instructions are fixed: the all-zero word is
// nop, beq with both registers 0 is b and subu with rs 0 is negu; every other
// word keeps its own name (beq, bne, bgezal, or, nor...), so the translator's
// tables need no rows for other aliases. Words that the CPU reserves decode
// as `invalid`; cache, sync, eret, the traps, the TLB operations, the
// coprocessor 2 forms and the MIPS IV opcodes get ids of their own, which the
// translator holds in none of its tables and reports by name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mips {

enum class InstrId : uint16_t {
    invalid,
    // Pseudo-instructions.
    nop,
    b,
    negu,
    // Main opcode.
    j,
    jal,
    beq,
    bne,
    blez,
    bgtz,
    addi,
    addiu,
    slti,
    sltiu,
    andi,
    ori,
    xori,
    lui,
    beql,
    bnel,
    blezl,
    bgtzl,
    daddi,
    daddiu,
    ldl,
    ldr,
    lb,
    lh,
    lwl,
    lw,
    lbu,
    lhu,
    lwr,
    lwu,
    sb,
    sh,
    swl,
    sw,
    sdl,
    sdr,
    swr,
    cache,
    ll,
    lwc1,
    lwc2,
    lld,
    ldc1,
    ldc2,
    ld,
    sc,
    swc1,
    swc2,
    scd,
    sdc1,
    sdc2,
    sd,
    // SPECIAL functions.
    sll,
    srl,
    sra,
    sllv,
    srlv,
    srav,
    jr,
    jalr,
    syscall,
    break_,
    sync,
    mfhi,
    mthi,
    mflo,
    mtlo,
    dsllv,
    dsrlv,
    dsrav,
    mult,
    multu,
    div,
    divu,
    dmult,
    dmultu,
    ddiv,
    ddivu,
    add,
    addu,
    sub,
    subu,
    and_,
    or_,
    xor_,
    nor,
    slt,
    sltu,
    dadd,
    daddu,
    dsub,
    dsubu,
    tge,
    tgeu,
    tlt,
    tltu,
    teq,
    tne,
    dsll,
    dsrl,
    dsra,
    dsll32,
    dsrl32,
    dsra32,
    // REGIMM.
    bltz,
    bgez,
    bltzl,
    bgezl,
    tgei,
    tgeiu,
    tlti,
    tltiu,
    teqi,
    tnei,
    bltzal,
    bgezal,
    bltzall,
    bgezall,
    // Coprocessor 0.
    mfc0,
    dmfc0,
    cfc0,
    mtc0,
    dmtc0,
    ctc0,
    bc0f,
    bc0t,
    bc0fl,
    bc0tl,
    tlbr,
    tlbwi,
    tlbwr,
    tlbp,
    eret,
    c0,
    // Coprocessor 1, the FPU.
    mfc1,
    dmfc1,
    cfc1,
    mtc1,
    dmtc1,
    ctc1,
    bc1f,
    bc1t,
    bc1fl,
    bc1tl,
    add_s,
    sub_s,
    mul_s,
    div_s,
    sqrt_s,
    abs_s,
    mov_s,
    neg_s,
    round_l_s,
    trunc_l_s,
    ceil_l_s,
    floor_l_s,
    round_w_s,
    trunc_w_s,
    ceil_w_s,
    floor_w_s,
    cvt_d_s,
    cvt_w_s,
    cvt_l_s,
    c_f_s,
    c_un_s,
    c_eq_s,
    c_ueq_s,
    c_olt_s,
    c_ult_s,
    c_ole_s,
    c_ule_s,
    c_sf_s,
    c_ngle_s,
    c_seq_s,
    c_ngl_s,
    c_lt_s,
    c_nge_s,
    c_le_s,
    c_ngt_s,
    add_d,
    sub_d,
    mul_d,
    div_d,
    sqrt_d,
    abs_d,
    mov_d,
    neg_d,
    round_l_d,
    trunc_l_d,
    ceil_l_d,
    floor_l_d,
    round_w_d,
    trunc_w_d,
    ceil_w_d,
    floor_w_d,
    cvt_s_d,
    cvt_w_d,
    cvt_l_d,
    c_f_d,
    c_un_d,
    c_eq_d,
    c_ueq_d,
    c_olt_d,
    c_ult_d,
    c_ole_d,
    c_ule_d,
    c_sf_d,
    c_ngle_d,
    c_seq_d,
    c_ngl_d,
    c_lt_d,
    c_nge_d,
    c_le_d,
    c_ngt_d,
    cvt_s_w,
    cvt_d_w,
    cvt_s_l,
    cvt_d_l,
    c1,
    // Coprocessor 2.
    mfc2,
    dmfc2,
    cfc2,
    mtc2,
    dmtc2,
    ctc2,
    bc2f,
    bc2t,
    bc2fl,
    bc2tl,
    c2,
    // MIPS IV, which the console's CPU does not have.
    movf,
    movt,
    movz,
    movn,
    pref,
    movf_s,
    movt_s,
    movz_s,
    movn_s,
    recip_s,
    rsqrt_s,
    movf_d,
    movt_d,
    movz_d,
    movn_d,
    recip_d,
    rsqrt_d,
    lwxc1,
    ldxc1,
    swxc1,
    sdxc1,
    prefx,
    madd_s,
    madd_d,
    msub_s,
    msub_d,
    nmadd_s,
    nmadd_d,
    nmsub_s,
    nmsub_d,
    count
};

// What an instruction's text shows, in order.
enum class OperandKind : uint8_t {
    rs,
    rt,
    rd,
    sa,
    fs,
    ft,
    fd,
    fr,            // the fourth register of the multiply-add forms (bits 21-25)
    imm_signed,    // the immediate as a signed number
    imm_unsigned,  // the immediate as an unsigned number
    mem,           // signed immediate offset from base register rs
    indexed,       // index register rt added to base register rs
    branch_target,
    jump_target,
    cop0d,         // coprocessor 0 register (the rd field)
    cop1cs,        // FP control register (the rd field)
    cop2d,         // coprocessor 2 register (the rd field)
    syscall_code,  // bits 6-25
    break_code,    // bits 16-25, then bits 6-15
    trap_code,     // bits 6-15
    cache_op,      // the rt field
    pref_hint,     // the rt field
    prefx_hint,    // the fs field
    cop_function,  // bits 0-24 of an operation the decoder does not name
    fcc,           // FP condition flag number (bits 18-20)
};

class Instruction {
public:
    // word in host order (callers swap the console's big-endian words first),
    // vram the console address it was read from.
    Instruction(uint32_t word, uint32_t vram);

    InstrId getUniqueId() const { return id_; }
    uint32_t getRaw() const { return word_; }
    uint32_t getVram() const { return vram_; }

    // The conditional branches and b; j and jal are not branches.
    bool isBranch() const;
    // j and jal: targets within the 256 MiB region of the delay slot.
    bool isJumpWithAddress() const;
    // The target of a branch, j or jal; 0 for anything else.
    uint32_t getBranchVramGeneric() const;

    int GetO32_rs() const { return static_cast<int>((word_ >> 21) & 31); }
    int GetO32_rt() const { return static_cast<int>((word_ >> 16) & 31); }
    int GetO32_rd() const { return static_cast<int>((word_ >> 11) & 31); }
    int GetO32_fs() const { return GetO32_rd(); }
    int GetO32_ft() const { return GetO32_rt(); }
    int GetO32_fd() const { return Get_sa(); }
    int GetO32_fr() const { return GetO32_rs(); }
    int Get_sa() const { return static_cast<int>((word_ >> 6) & 31); }
    uint16_t Get_immediate() const { return static_cast<uint16_t>(word_ & 0xFFFF); }
    int Get_cop0d() const { return GetO32_rd(); }
    int Get_cop1cs() const { return GetO32_rd(); }
    uint32_t Get_instr_index() const { return word_ & 0x03FFFFFF; }

    // Whether the instruction writes general register rt or rd.
    bool modifiesRt() const;
    bool modifiesRd() const;

    std::string_view getOpcodeName() const;
    std::span<const OperandKind> getOperands() const;

    // The instruction's text: the mnemonic padded to 11 + extraLJust columns,
    // then the operands. The second form writes immOverride in place of a
    // branch or jump target.
    std::string disassemble(int extraLJust) const;
    std::string disassemble(int extraLJust, std::string_view immOverride) const;

private:
    uint32_t word_;
    uint32_t vram_;
    InstrId id_;
};

// The mnemonic of an id ("c.eq.s" for c_eq_s, "break" for break_).
std::string_view opcode_name(InstrId id);
// The ABI name of a general register, without "$" ("sp" for 29).
std::string_view gpr_name(int reg);

}  // namespace mips
