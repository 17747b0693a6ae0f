#include "zadoveiler/operations.h"

namespace VexonZadove {

namespace {

using I = mips::InstrId;
using O = Operand;
using U = UnaryOpType;
using B = BinaryOpType;

constexpr BinaryOperands ops(O a, O b, U ca = U::None, U cb = U::None) { return {{ca, cb}, {a, b}}; }

// Integer rows never touch a float register, so both checks stay off.
constexpr BinaryOp integer(B type, O out, BinaryOperands in) { return {type, out, in, false, false}; }

// Float arithmetic checks FR mode and NaN inputs; the compares only FR mode,
// so the unordered and signalling forms act exactly as the ordered one.
constexpr BinaryOp float_arith(B type, O out, O a, O b) { return {type, out, ops(a, b), true, true}; }
constexpr BinaryOp float_compare(B type, O a, O b) { return {type, O::Cop1cs, ops(a, b), true, false}; }

constexpr BinaryOp load(B type, O out, bool check_fr = false) {
    return {type, out, ops(O::Rs, O::ImmS16), check_fr, false};
}

constexpr ConditionalBranchOp branch(B comparison, BinaryOperands in, bool link, bool likely) {
    return {comparison, in, link, likely};
}

}  // namespace

const std::unordered_map<mips::InstrId, UnaryOp> unary_ops{
    {I::lui, {U::Lui, O::Rt, O::ImmU16, false, false}},
    {I::mthi, {U::None, O::Hi, O::Rs, false, false}},
    {I::mtlo, {U::None, O::Lo, O::Rs, false, false}},
    {I::mfhi, {U::None, O::Rd, O::Hi, false, false}},
    {I::mflo, {U::None, O::Rd, O::Lo, false, false}},
    // Moves between the register files copy bits: no mode or NaN check.
    {I::mtc1, {U::None, O::FsU32L, O::Rt, false, false}},
    {I::mfc1, {U::ToInt32, O::Rt, O::FsU32L, false, false}},
    {I::dmtc1, {U::None, O::FsU64, O::Rt, false, false}},
    {I::dmfc1, {U::None, O::Rt, O::FsU64, false, false}},
    {I::mov_s, {U::None, O::Fd, O::Fs, true, false}},
    {I::mov_d, {U::None, O::FdDouble, O::FsDouble, true, false}},
    {I::neg_s, {U::NegFloat, O::Fd, O::Fs, true, true}},
    {I::neg_d, {U::NegDouble, O::FdDouble, O::FsDouble, true, true}},
    {I::abs_s, {U::AbsFloat, O::Fd, O::Fs, true, true}},
    {I::abs_d, {U::AbsDouble, O::FdDouble, O::FsDouble, true, true}},
    {I::sqrt_s, {U::SqrtFloat, O::Fd, O::Fs, true, true}},
    {I::sqrt_d, {U::SqrtDouble, O::FdDouble, O::FsDouble, true, true}},
    {I::cvt_s_w, {U::CvtSW, O::Fd, O::FsU32L, true, false}},
    {I::cvt_w_s, {U::CvtWS, O::FdU32L, O::Fs, true, false}},
    {I::cvt_d_w, {U::CvtDW, O::FdDouble, O::FsU32L, true, false}},
    {I::cvt_w_d, {U::CvtWD, O::FdU32L, O::FsDouble, true, false}},
    {I::cvt_d_s, {U::CvtDS, O::FdDouble, O::Fs, true, true}},
    {I::cvt_s_d, {U::CvtSD, O::Fd, O::FsDouble, true, true}},
    {I::cvt_d_l, {U::CvtDL, O::FdDouble, O::FsU64, true, false}},
    {I::cvt_l_d, {U::CvtLD, O::FdU64, O::FsDouble, true, true}},
    {I::cvt_s_l, {U::CvtSL, O::Fd, O::FsU64, true, false}},
    {I::cvt_l_s, {U::CvtLS, O::FdU64, O::Fs, true, true}},
    {I::trunc_w_s, {U::TruncWS, O::FdU32L, O::Fs, true, false}},
    {I::trunc_w_d, {U::TruncWD, O::FdU32L, O::FsDouble, true, false}},
    {I::round_w_s, {U::RoundWS, O::FdU32L, O::Fs, true, false}},
    {I::round_w_d, {U::RoundWD, O::FdU32L, O::FsDouble, true, false}},
    {I::ceil_w_s, {U::CeilWS, O::FdU32L, O::Fs, true, false}},
    {I::ceil_w_d, {U::CeilWD, O::FdU32L, O::FsDouble, true, false}},
    {I::floor_w_s, {U::FloorWS, O::FdU32L, O::Fs, true, false}},
    {I::floor_w_d, {U::FloorWD, O::FdU32L, O::FsDouble, true, false}},
};

const std::unordered_map<mips::InstrId, BinaryOp> binary_ops{
    {I::add, integer(B::Add32, O::Rd, ops(O::Rs, O::Rt))},
    {I::addu, integer(B::Add32, O::Rd, ops(O::Rs, O::Rt))},
    {I::sub, integer(B::Sub32, O::Rd, ops(O::Rs, O::Rt))},
    {I::subu, integer(B::Sub32, O::Rd, ops(O::Rs, O::Rt))},
    // subu with rs 0: operand 0 reads register 0.
    {I::negu, integer(B::Sub32, O::Rd, ops(O::Rs, O::Rt))},
    {I::dadd, integer(B::Add64, O::Rd, ops(O::Rs, O::Rt))},
    {I::daddu, integer(B::Add64, O::Rd, ops(O::Rs, O::Rt))},
    {I::dsub, integer(B::Sub64, O::Rd, ops(O::Rs, O::Rt))},
    {I::dsubu, integer(B::Sub64, O::Rd, ops(O::Rs, O::Rt))},
    {I::addi, integer(B::Add32, O::Rt, ops(O::Rs, O::ImmS16))},
    {I::addiu, integer(B::Add32, O::Rt, ops(O::Rs, O::ImmS16))},
    {I::daddi, integer(B::Add64, O::Rt, ops(O::Rs, O::ImmS16))},
    {I::daddiu, integer(B::Add64, O::Rt, ops(O::Rs, O::ImmS16))},
    {I::and_, integer(B::And64, O::Rd, ops(O::Rs, O::Rt))},
    {I::or_, integer(B::Or64, O::Rd, ops(O::Rs, O::Rt))},
    {I::nor, integer(B::Nor64, O::Rd, ops(O::Rs, O::Rt))},
    {I::xor_, integer(B::Xor64, O::Rd, ops(O::Rs, O::Rt))},
    {I::andi, integer(B::And64, O::Rt, ops(O::Rs, O::ImmU16))},
    {I::ori, integer(B::Or64, O::Rt, ops(O::Rs, O::ImmU16))},
    {I::xori, integer(B::Xor64, O::Rt, ops(O::Rs, O::ImmU16))},
    {I::sll, integer(B::Sll32, O::Rd, ops(O::Rt, O::Sa))},
    {I::dsll, integer(B::Sll64, O::Rd, ops(O::Rt, O::Sa))},
    {I::dsll32, integer(B::Sll64, O::Rd, ops(O::Rt, O::Sa32))},
    {I::srl, integer(B::Srl32, O::Rd, ops(O::Rt, O::Sa, U::ToU32))},
    {I::dsrl, integer(B::Srl64, O::Rd, ops(O::Rt, O::Sa, U::ToU64))},
    {I::dsrl32, integer(B::Srl64, O::Rd, ops(O::Rt, O::Sa32, U::ToU64))},
    {I::sra, integer(B::Sra32, O::Rd, ops(O::Rt, O::Sa, U::ToS64))},
    {I::dsra, integer(B::Sra64, O::Rd, ops(O::Rt, O::Sa, U::ToS64))},
    {I::dsra32, integer(B::Sra64, O::Rd, ops(O::Rt, O::Sa32, U::ToS64))},
    {I::sllv, integer(B::Sll32, O::Rd, ops(O::Rt, O::Rs, U::None, U::Mask5))},
    {I::dsllv, integer(B::Sll64, O::Rd, ops(O::Rt, O::Rs, U::None, U::Mask6))},
    {I::srlv, integer(B::Srl32, O::Rd, ops(O::Rt, O::Rs, U::ToU32, U::Mask5))},
    {I::dsrlv, integer(B::Srl64, O::Rd, ops(O::Rt, O::Rs, U::ToU64, U::Mask6))},
    {I::srav, integer(B::Sra32, O::Rd, ops(O::Rt, O::Rs, U::ToS64, U::Mask5))},
    {I::dsrav, integer(B::Sra64, O::Rd, ops(O::Rt, O::Rs, U::ToS64, U::Mask6))},
    {I::slt, integer(B::Less, O::Rd, ops(O::Rs, O::Rt, U::ToS64, U::ToS64))},
    {I::sltu, integer(B::Less, O::Rd, ops(O::Rs, O::Rt, U::ToU64, U::ToU64))},
    {I::slti, integer(B::Less, O::Rt, ops(O::Rs, O::ImmS16, U::ToS64))},
    // The sign-extended immediate, compared as an unsigned 64-bit number.
    {I::sltiu, integer(B::Less, O::Rt, ops(O::Rs, O::ImmS16, U::ToU64))},

    {I::add_s, float_arith(B::AddFloat, O::Fd, O::Fs, O::Ft)},
    {I::sub_s, float_arith(B::SubFloat, O::Fd, O::Fs, O::Ft)},
    {I::mul_s, float_arith(B::MulFloat, O::Fd, O::Fs, O::Ft)},
    {I::div_s, float_arith(B::DivFloat, O::Fd, O::Fs, O::Ft)},
    {I::add_d, float_arith(B::AddDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {I::sub_d, float_arith(B::SubDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {I::mul_d, float_arith(B::MulDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {I::div_d, float_arith(B::DivDouble, O::FdDouble, O::FsDouble, O::FtDouble)},

    {I::c_f_s, float_compare(B::False, O::Fs, O::Ft)},
    {I::c_un_s, float_compare(B::False, O::Fs, O::Ft)},
    {I::c_sf_s, float_compare(B::False, O::Fs, O::Ft)},
    {I::c_ngle_s, float_compare(B::False, O::Fs, O::Ft)},
    {I::c_eq_s, float_compare(B::EqualFloat, O::Fs, O::Ft)},
    {I::c_ueq_s, float_compare(B::EqualFloat, O::Fs, O::Ft)},
    {I::c_seq_s, float_compare(B::EqualFloat, O::Fs, O::Ft)},
    {I::c_ngl_s, float_compare(B::EqualFloat, O::Fs, O::Ft)},
    {I::c_olt_s, float_compare(B::LessFloat, O::Fs, O::Ft)},
    {I::c_ult_s, float_compare(B::LessFloat, O::Fs, O::Ft)},
    {I::c_lt_s, float_compare(B::LessFloat, O::Fs, O::Ft)},
    {I::c_nge_s, float_compare(B::LessFloat, O::Fs, O::Ft)},
    {I::c_ole_s, float_compare(B::LessEqFloat, O::Fs, O::Ft)},
    {I::c_ule_s, float_compare(B::LessEqFloat, O::Fs, O::Ft)},
    {I::c_le_s, float_compare(B::LessEqFloat, O::Fs, O::Ft)},
    {I::c_ngt_s, float_compare(B::LessEqFloat, O::Fs, O::Ft)},
    {I::c_f_d, float_compare(B::False, O::FsDouble, O::FtDouble)},
    {I::c_un_d, float_compare(B::False, O::FsDouble, O::FtDouble)},
    {I::c_sf_d, float_compare(B::False, O::FsDouble, O::FtDouble)},
    {I::c_ngle_d, float_compare(B::False, O::FsDouble, O::FtDouble)},
    {I::c_eq_d, float_compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {I::c_ueq_d, float_compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {I::c_seq_d, float_compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {I::c_ngl_d, float_compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {I::c_olt_d, float_compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {I::c_ult_d, float_compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {I::c_lt_d, float_compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {I::c_nge_d, float_compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {I::c_ole_d, float_compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {I::c_ule_d, float_compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {I::c_le_d, float_compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {I::c_ngt_d, float_compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},

    {I::ld, load(B::LD, O::Rt)},
    {I::lw, load(B::LW, O::Rt)},
    {I::lwu, load(B::LWU, O::Rt)},
    {I::lh, load(B::LH, O::Rt)},
    {I::lhu, load(B::LHU, O::Rt)},
    {I::lb, load(B::LB, O::Rt)},
    {I::lbu, load(B::LBU, O::Rt)},
    {I::ldl, load(B::LDL, O::Rt)},
    {I::ldr, load(B::LDR, O::Rt)},
    {I::lwl, load(B::LWL, O::Rt)},
    {I::lwr, load(B::LWR, O::Rt)},
    {I::lwc1, load(B::LW, O::FtU32L)},
    {I::ldc1, load(B::LD, O::FtU64, true)},
};

const std::unordered_map<mips::InstrId, ConditionalBranchOp> conditional_branch_ops{
    {I::beq, branch(B::Equal, ops(O::Rs, O::Rt), false, false)},
    {I::beql, branch(B::Equal, ops(O::Rs, O::Rt), false, true)},
    {I::bne, branch(B::NotEqual, ops(O::Rs, O::Rt), false, false)},
    {I::bnel, branch(B::NotEqual, ops(O::Rs, O::Rt), false, true)},
    {I::bgez, branch(B::GreaterEq, ops(O::Rs, O::Zero, U::ToS64), false, false)},
    {I::bgezl, branch(B::GreaterEq, ops(O::Rs, O::Zero, U::ToS64), false, true)},
    {I::bgtz, branch(B::Greater, ops(O::Rs, O::Zero, U::ToS64), false, false)},
    {I::bgtzl, branch(B::Greater, ops(O::Rs, O::Zero, U::ToS64), false, true)},
    {I::blez, branch(B::LessEq, ops(O::Rs, O::Zero, U::ToS64), false, false)},
    {I::blezl, branch(B::LessEq, ops(O::Rs, O::Zero, U::ToS64), false, true)},
    {I::bltz, branch(B::Less, ops(O::Rs, O::Zero, U::ToS64), false, false)},
    {I::bltzl, branch(B::Less, ops(O::Rs, O::Zero, U::ToS64), false, true)},
    {I::bgezal, branch(B::GreaterEq, ops(O::Rs, O::Zero, U::ToS64), true, false)},
    {I::bgezall, branch(B::GreaterEq, ops(O::Rs, O::Zero, U::ToS64), true, true)},
    {I::bltzal, branch(B::Less, ops(O::Rs, O::Zero, U::ToS64), true, false)},
    {I::bltzall, branch(B::Less, ops(O::Rs, O::Zero, U::ToS64), true, true)},
    {I::bc1f, branch(B::Equal, ops(O::Cop1cs, O::Zero), false, false)},
    {I::bc1fl, branch(B::Equal, ops(O::Cop1cs, O::Zero), false, true)},
    {I::bc1t, branch(B::NotEqual, ops(O::Cop1cs, O::Zero), false, false)},
    {I::bc1tl, branch(B::NotEqual, ops(O::Cop1cs, O::Zero), false, true)},
};

const std::unordered_map<mips::InstrId, StoreOp> store_ops{
    {I::sd, {StoreOpType::SD, O::Rt}},        {I::sdl, {StoreOpType::SDL, O::Rt}},
    {I::sdr, {StoreOpType::SDR, O::Rt}},      {I::sw, {StoreOpType::SW, O::Rt}},
    {I::swl, {StoreOpType::SWL, O::Rt}},      {I::swr, {StoreOpType::SWR, O::Rt}},
    {I::sh, {StoreOpType::SH, O::Rt}},        {I::sb, {StoreOpType::SB, O::Rt}},
    {I::sdc1, {StoreOpType::SDC1, O::FtU64}}, {I::swc1, {StoreOpType::SWC1, O::FtU32L}},
};

FloatRegisterField fr_check_field(Operand operand) {
    switch (operand) {
        case O::Fd:
        case O::FdDouble:
        case O::FdU32L:
        case O::FdU32H:
        case O::FdU64:
            return FloatRegisterField::Fd;
        case O::Fs:
        case O::FsDouble:
        case O::FsU32L:
        case O::FsU32H:
        case O::FsU64:
            return FloatRegisterField::Fs;
        case O::Ft:
        case O::FtDouble:
        case O::FtU32L:
        case O::FtU32H:
        case O::FtU64:
            return FloatRegisterField::Ft;
        default:
            return FloatRegisterField::None;
    }
}

NanCheckKind nan_check_kind(Operand operand) {
    switch (operand) {
        case O::Fd:
        case O::Fs:
        case O::Ft:
            return NanCheckKind::Single;
        case O::FdDouble:
        case O::FsDouble:
        case O::FtDouble:
            return NanCheckKind::Double;
        default:
            return NanCheckKind::None;
    }
}

bool is_muldiv(mips::InstrId id) {
    switch (id) {
        case I::mult:
        case I::multu:
        case I::dmult:
        case I::dmultu:
        case I::div:
        case I::divu:
        case I::ddiv:
        case I::ddivu:
            return true;
        default:
            return false;
    }
}

}  // namespace VexonZadove
