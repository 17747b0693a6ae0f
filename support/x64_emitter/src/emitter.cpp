#include "support_x64_emitter/emitter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include <xbyak/xbyak.h>

namespace x64emit {

struct Label {
    size_t offset = 0;
};

struct Jump {
    size_t field[2] = {0, 0};  // offsets of rel32 / disp32 fields
    int fields = 0;
    bool via_slot = false;  // rewritable: the field addresses a data slot
    size_t slot = 0;
    Label* label = nullptr;
    bool has_target = false;
    uint64_t target = 0;
};

namespace {

// Assembly happens in plain heap memory; the executable copy is made in
// generate(). xbyak must never change page protections itself.
struct HeapAllocator : Xbyak::Allocator {
    uint8_t* alloc(size_t size) override { return static_cast<uint8_t*>(std::malloc(size)); }
    void free(uint8_t* p) override { std::free(p); }
    bool useProtect() const override { return false; }
};
HeapAllocator heap_allocator;

using Xbyak::Reg32;
using Xbyak::Reg64;
using Xbyak::Xmm;

// R0 = rax and R1 = rdx match the widening multiply and divide; R3 = rcx
// serves variable shifts. S0-S4 are the callee-saved registers. V0-V3 are
// what is left once the emitter's own two temporaries are taken.
const int reg_index[] = {Xbyak::Operand::RAX, Xbyak::Operand::RDX, Xbyak::Operand::RSI, Xbyak::Operand::RCX,
                         Xbyak::Operand::RBX, Xbyak::Operand::R12, Xbyak::Operand::R13, Xbyak::Operand::R14,
                         Xbyak::Operand::R15, Xbyak::Operand::RDI, Xbyak::Operand::R8,  Xbyak::Operand::R9,
                         Xbyak::Operand::RBP};
Reg64 host(Reg r) { return Reg64(reg_index[static_cast<int>(r)]); }

// Temporaries of the emitter itself; no abstract register maps to them. t1
// also holds a far absolute address and a parked rcx, never while it holds
// anything else.
const Reg64 t0(Xbyak::Operand::R10), t1(Xbyak::Operand::R11);
const Xmm x0(0), x1(1), x2(2);

bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// x86 condition codes: a condition is one code, or two joined by and/or.
struct CcSet {
    uint8_t cc[2];
    int n;
    bool all;
};
constexpr uint8_t CC_B = 2, CC_AE = 3, CC_E = 4, CC_NE = 5, CC_BE = 6, CC_A = 7, CC_P = 0xA, CC_NP = 0xB, CC_L = 0xC,
                  CC_GE = 0xD, CC_LE = 0xE, CC_G = 0xF;

CcSet cc_of(Cond c) {
    switch (c) {
        case Cond::Equal:
            return {{CC_E}, 1, true};
        case Cond::NotEqual:
            return {{CC_NE}, 1, true};
        case Cond::Less:
            return {{CC_B}, 1, true};
        case Cond::GreaterEqual:
            return {{CC_AE}, 1, true};
        case Cond::Greater:
            return {{CC_A}, 1, true};
        case Cond::LessEqual:
            return {{CC_BE}, 1, true};
        case Cond::SigLess:
            return {{CC_L}, 1, true};
        case Cond::SigGreaterEqual:
            return {{CC_GE}, 1, true};
        case Cond::SigGreater:
            return {{CC_G}, 1, true};
        case Cond::SigLessEqual:
            return {{CC_LE}, 1, true};
        case Cond::FEqual:
            return {{CC_E, CC_NP}, 2, true};
        case Cond::FNotEqual:
            return {{CC_NE, CC_P}, 2, false};
        // fcmp swaps the operands of the less forms, so all four read "above".
        case Cond::FLess:
        case Cond::FGreater:
            return {{CC_A}, 1, true};
        case Cond::FLessEqual:
        case Cond::FGreaterEqual:
            return {{CC_AE}, 1, true};
        case Cond::FUnordered:
            return {{CC_P}, 1, true};
        case Cond::FOrdered:
            return {{CC_NP}, 1, true};
    }
    return {{CC_E}, 1, true};
}

size_t page_size() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
size_t round_up(size_t v, size_t to) { return (v + to - 1) / to * to; }

}  // namespace

struct Compiler::Impl : Xbyak::CodeGenerator {
    Impl() : Xbyak::CodeGenerator(4096, Xbyak::AutoGrow, &heap_allocator) {}

    std::deque<Label> labels;
    std::deque<Jump> jumps;
    size_t slots = 0;
    bool failed = false;
    int saved_pushed = 0;
    bool v3_pushed = false;
    bool pad = false;

    uint8_t* base = nullptr;
    size_t code_size = 0;
    size_t code_pages = 0;

    uint8_t* buffer() { return const_cast<uint8_t*>(getCode()); }

    Xbyak::RegExp exp(const Operand& o) {
        switch (o.kind) {
            case Operand::Kind::Mem:
                return Xbyak::RegExp(host(o.base)) + static_cast<size_t>(o.value);
            case Operand::Kind::MemIndex:
                return Xbyak::RegExp(host(o.base)) + host(o.index) + static_cast<size_t>(o.value);
            case Operand::Kind::MemAbs:
                if (fits32(o.value)) return Xbyak::RegExp(static_cast<size_t>(o.value));
                mov(t1, static_cast<uint64_t>(o.value));
                return Xbyak::RegExp(t1);
            default:
                failed = true;
                return Xbyak::RegExp(t1);
        }
    }

    // dst = src with the given width (8 or 4 bytes); 4 zero-extends.
    void load(int bytes, const Reg64& dst, const Operand& src) {
        switch (src.kind) {
            case Operand::Kind::Reg:
                if (bytes == 8) {
                    if (dst.getIdx() != host(src.base).getIdx()) mov(dst, host(src.base));
                } else {
                    mov(dst.cvt32(), host(src.base).cvt32());
                }
                break;
            case Operand::Kind::Imm:
                if (bytes == 8)
                    mov(dst, static_cast<uint64_t>(src.value));
                else
                    mov(dst.cvt32(), static_cast<uint32_t>(src.value));
                break;
            case Operand::Kind::FReg:
                if (bytes == 8)
                    movq(dst, x0);
                else
                    movd(dst.cvt32(), x0);
                break;
            default:
                if (bytes == 8)
                    mov(dst, qword[exp(src)]);
                else
                    mov(dst.cvt32(), dword[exp(src)]);
                break;
        }
    }

    // Stores the low `bytes` of src; a register destination gets 8 bytes, or
    // 4 zero-extended.
    void store(int bytes, const Operand& dst, const Reg64& src) {
        if (dst.kind == Operand::Kind::Reg) {
            if (bytes == 4)
                mov(host(dst.base).cvt32(), src.cvt32());
            else if (host(dst.base).getIdx() != src.getIdx())
                mov(host(dst.base), src);
            return;
        }
        if (dst.kind == Operand::Kind::FReg) {
            movq(x0, src);
            return;
        }
        if (!dst.is_mem()) {
            failed = true;
            return;
        }
        const Xbyak::RegExp e = exp(dst);
        switch (bytes) {
            case 8:
                mov(qword[e], src);
                break;
            case 4:
                mov(dword[e], src.cvt32());
                break;
            case 2:
                mov(word[e], src.cvt16());
                break;
            default:
                mov(byte[e], src.cvt8());
                break;
        }
    }

    void jcc_field(Jump& j, uint8_t cc) {
        db(0x0F);
        db(0x80 | cc);
        j.field[j.fields++] = getSize();
        dd(0);
    }

    Jump* new_jump() {
        jumps.emplace_back();
        return &jumps.back();
    }

    Jump* jump_on(Cond c) {
        Jump* j = new_jump();
        const CcSet s = cc_of(c);
        if (s.n == 1) {
            jcc_field(*j, s.cc[0]);
        } else if (s.all) {
            // Skip the long jump when the second code fails.
            db(0x70 | (s.cc[1] ^ 1));
            db(6);
            jcc_field(*j, s.cc[0]);
        } else {
            jcc_field(*j, s.cc[0]);
            jcc_field(*j, s.cc[1]);
        }
        return j;
    }

    void setcc_reg(uint8_t cc, int reg_low3) {  // r10b (2) or r11b (3)
        db(0x41);
        db(0x0F);
        db(0x90 | cc);
        db(0xC0 | reg_low3);
    }

    void cmov_t1_t0(uint8_t cc) {  // r11 = r10 when cc
        db(0x4D);
        db(0x0F);
        db(0x40 | cc);
        db(0xDA);
    }

    void move_call_args(int n) {
        if (n >= 1) mov(rdi, rax);
        if (n == 2) mov(rsi, rdx);
        if (n >= 3) xchg(rsi, rdx);
    }

    void epilogue() {
        if (pad) add(rsp, 8);
        if (v3_pushed) pop(rbp);
        for (int i = saved_pushed - 1; i >= 0; --i) pop(host(static_cast<Reg>(static_cast<int>(Reg::S0) + i)));
    }

    void load_target(const Operand& target) {
        if (target.kind == Operand::Kind::FReg)
            failed = true;
        else
            load(8, t1, target);
    }

    void loadf(Precision p, const Xmm& dst, const Operand& src) {
        if (src.kind == Operand::Kind::FReg) {
            if (dst.getIdx() != 0) movaps(dst, x0);
        } else if (src.is_mem()) {
            if (p == Precision::Single)
                movss(dst, dword[exp(src)]);
            else
                movsd(dst, qword[exp(src)]);
        } else {
            failed = true;
        }
    }

    void storef(Precision p, const Operand& dst, const Xmm& src) {
        if (dst.kind == Operand::Kind::FReg) {
            if (src.getIdx() != 0) movaps(x0, src);
        } else if (dst.is_mem()) {
            if (p == Precision::Single)
                movss(dword[exp(dst)], src);
            else
                movsd(qword[exp(dst)], src);
        } else {
            failed = true;
        }
    }

    // acc (op)= b, for the non-shift operations.
    void arith(Op2 op, bool w32, const Reg64& acc64, const Operand& b) {
        const Xbyak::Reg& acc = w32 ? static_cast<const Xbyak::Reg&>(acc64.cvt32()) : acc64;
        auto apply = [&](const Xbyak::Operand& src) {
            switch (op) {
                case Op2::Add:
                    add(acc, src);
                    break;
                case Op2::Sub:
                    sub(acc, src);
                    break;
                case Op2::Mul:
                    imul(acc, src);
                    break;
                case Op2::And:
                    and_(acc, src);
                    break;
                case Op2::Or:
                    or_(acc, src);
                    break;
                default:
                    xor_(acc, src);
                    break;
            }
        };
        switch (b.kind) {
            case Operand::Kind::Reg:
                if (w32) {
                    apply(host(b.base).cvt32());
                } else {
                    apply(host(b.base));
                }
                break;
            case Operand::Kind::Imm:
                if (w32 || fits32(b.value)) {
                    const uint32_t v = static_cast<uint32_t>(b.value);
                    switch (op) {
                        case Op2::Add:
                            add(acc, v);
                            break;
                        case Op2::Sub:
                            sub(acc, v);
                            break;
                        case Op2::Mul:
                            imul(acc, acc, static_cast<int>(v));
                            break;
                        case Op2::And:
                            and_(acc, v);
                            break;
                        case Op2::Or:
                            or_(acc, v);
                            break;
                        default:
                            xor_(acc, v);
                            break;
                    }
                } else {
                    mov(t1, static_cast<uint64_t>(b.value));
                    apply(t1);
                }
                break;
            case Operand::Kind::FReg:
                failed = true;
                break;
            default:
                if (w32)
                    apply(dword[exp(b)]);
                else
                    apply(qword[exp(b)]);
                break;
        }
    }

    void shift(Op2 op, bool w32, const Reg64& acc64, const Operand& b) {
        const Xbyak::Reg& acc = w32 ? static_cast<const Xbyak::Reg&>(acc64.cvt32()) : acc64;
        auto by = [&](auto count) {
            switch (op) {
                case Op2::Shl:
                case Op2::MShl:
                    shl(acc, count);
                    break;
                case Op2::Lshr:
                case Op2::MLshr:
                    shr(acc, count);
                    break;
                case Op2::Ashr:
                case Op2::MAshr:
                    sar(acc, count);
                    break;
                default:
                    rol(acc, count);
                    break;
            }
        };
        if (b.kind == Operand::Kind::Imm) {
            by(static_cast<int>(b.value & (w32 ? 31 : 63)));
            return;
        }
        if (b.kind == Operand::Kind::Reg && b.base == Reg::R3) {
            by(cl);
            return;
        }
        // The count must be in cl: swap it in for rcx (R3) meanwhile.
        load(4, t1, b);
        xchg(rcx, t1);
        by(cl);
        xchg(rcx, t1);
    }

    // Flags of a - b or a & b for a register a, without a copy of it.
    void compare(Op2 op, bool w32, const Reg64& a64, const Operand& b) {
        const Xbyak::Reg& a = w32 ? static_cast<const Xbyak::Reg&>(a64.cvt32()) : a64;
        const bool test_bits = op == Op2::And;
        switch (b.kind) {
            case Operand::Kind::Reg:
                if (test_bits)
                    test(a, w32 ? static_cast<const Xbyak::Reg&>(host(b.base).cvt32()) : host(b.base));
                else
                    cmp(a, w32 ? static_cast<const Xbyak::Reg&>(host(b.base).cvt32()) : host(b.base));
                break;
            case Operand::Kind::Imm:
                if (w32 || fits32(b.value)) {
                    if (test_bits)
                        test(a, static_cast<uint32_t>(b.value));
                    else
                        cmp(a, static_cast<uint32_t>(b.value));
                } else {
                    mov(t1, static_cast<uint64_t>(b.value));
                    if (test_bits)
                        test(a, t1);
                    else
                        cmp(a, t1);
                }
                break;
            case Operand::Kind::FReg:
                failed = true;
                break;
            default:
                if (test_bits)
                    test(w32 ? dword[exp(b)] : qword[exp(b)], a);
                else
                    cmp(a, w32 ? dword[exp(b)] : qword[exp(b)]);
                break;
        }
    }

    static bool reads(const Operand& o, Reg r) {
        switch (o.kind) {
            case Operand::Kind::Reg:
            case Operand::Kind::Mem:
                return o.base == r;
            case Operand::Kind::MemIndex:
                return o.base == r || o.index == r;
            default:
                return false;
        }
    }

    void binary(Op2 op, const Operand* dst, const Operand& a_in, const Operand& b_in, bool w32) {
        const int bytes = w32 ? 4 : 8;
        const bool is_shift =
            !(op == Op2::Add || op == Op2::Sub || op == Op2::Mul || op == Op2::And || op == Op2::Or || op == Op2::Xor);
        if (!dst && a_in.is_reg() && (op == Op2::Sub || op == Op2::And)) {
            compare(op, w32, host(a_in.base), b_in);
            return;
        }
        // A register destination is the accumulator itself unless b is read
        // through it (or it is rcx, which a variable shift takes); an
        // operation that commutes takes its operands the other way round
        // first.
        Operand a = a_in, b = b_in;
        const bool commutes = op == Op2::Add || op == Op2::Mul || op == Op2::And || op == Op2::Or || op == Op2::Xor;
        if (dst && dst->is_reg() && commutes && reads(b, dst->base) && !reads(a, dst->base)) std::swap(a, b);
        const bool in_place =
            dst && dst->is_reg() && !reads(b, dst->base) && !(is_shift && !b.is_imm() && dst->base == Reg::R3);
        const Reg64 acc = in_place ? host(dst->base) : t0;
        if (!(a.is_reg() && host(a.base).getIdx() == acc.getIdx())) load(bytes, acc, a);
        switch (op) {
            case Op2::Add:
            case Op2::Sub:
            case Op2::Mul:
            case Op2::And:
            case Op2::Or:
            case Op2::Xor:
                arith(op, w32, acc, b);
                break;
            default:
                shift(op, w32, acc, b);
                break;
        }
        if (dst && !in_place) store(bytes, *dst, t0);
    }
};

Code::Code(Code&& other) noexcept { *this = std::move(other); }

Code& Code::operator=(Code&& other) noexcept {
    if (this != &other) {
        if (base_) munmap(base_, mapping_size_);
        base_ = other.base_;
        mapping_size_ = other.mapping_size_;
        code_size_ = other.code_size_;
        other.base_ = nullptr;
        other.mapping_size_ = other.code_size_ = 0;
    }
    return *this;
}

Code::~Code() {
    if (base_) munmap(base_, mapping_size_);
}

Compiler::Compiler() : impl_(std::make_unique<Impl>()) {}
Compiler::~Compiler() = default;

void Compiler::enter(const EnterSpec& spec) {
    Impl& g = *impl_;
    if (spec.args < 0 || spec.args > 3 || spec.saveds < 0 || spec.saveds > 5 ||
        (!spec.args_in_scratch && spec.args > spec.saveds)) {
        g.failed = true;
        return;
    }
    for (int i = 0; i < spec.saveds; ++i) g.push(host(static_cast<Reg>(static_cast<int>(Reg::S0) + i)));
    g.saved_pushed = spec.saveds;
    g.v3_pushed = spec.saves_v3;
    if (spec.saves_v3) g.push(g.rbp);
    // The return address plus the pushes must leave the stack 16-aligned at
    // every call made from the body.
    g.pad = (spec.saveds + (spec.saves_v3 ? 1 : 0)) % 2 == 0;
    if (g.pad) g.sub(g.rsp, 8);
    if (spec.args_in_scratch) {
        if (spec.args >= 1) g.mov(g.rax, g.rdi);
        if (spec.args == 2) g.mov(g.rdx, g.rsi);
        if (spec.args == 3) g.xchg(g.rsi, g.rdx);
    } else {
        const Reg64 incoming[] = {g.rdi, g.rsi, g.rdx};
        for (int i = 0; i < spec.args; ++i) g.mov(host(static_cast<Reg>(static_cast<int>(Reg::S0) + i)), incoming[i]);
    }
}

void Compiler::return_void() {
    impl_->epilogue();
    impl_->ret();
}

void Compiler::return_value(Operand src) {
    impl_->load(8, impl_->rax, src);
    return_void();
}

Label* Compiler::label() {
    impl_->labels.push_back(Label{impl_->getSize()});
    return &impl_->labels.back();
}

Jump* Compiler::jump() {
    Impl& g = *impl_;
    Jump* j = g.new_jump();
    g.db(0xE9);
    j->field[j->fields++] = g.getSize();
    g.dd(0);
    return j;
}

Jump* Compiler::jump_if(Cond cond) { return impl_->jump_on(cond); }

Jump* Compiler::cmp(Cond cond, Operand a, Operand b, bool w32) {
    Impl& g = *impl_;
    g.binary(Op2::Sub, nullptr, a, b, w32);
    return g.jump_on(cond);
}

void Compiler::fcmp(Cond cond, Precision p, Operand a, Operand b) {
    Impl& g = *impl_;
    const bool swap = cond == Cond::FLess || cond == Cond::FLessEqual;
    const Operand& x = swap ? b : a;
    const Operand& y = swap ? a : b;
    g.loadf(p, x1, x);
    if (y.kind == Operand::Kind::FReg) {
        if (p == Precision::Single)
            g.ucomiss(x1, x0);
        else
            g.ucomisd(x1, x0);
    } else if (y.is_mem()) {
        if (p == Precision::Single)
            g.ucomiss(x1, g.dword[g.exp(y)]);
        else
            g.ucomisd(x1, g.qword[g.exp(y)]);
    } else {
        g.failed = true;
    }
}

Jump* Compiler::fcmp_jump(Cond cond, Precision p, Operand a, Operand b) {
    fcmp(cond, p, a, b);
    return impl_->jump_on(cond);
}

void Compiler::set_label(Jump* jump, Label* label) {
    jump->label = label;
    jump->has_target = false;
}

void Compiler::set_target(Jump* jump, uint64_t address) {
    jump->label = nullptr;
    jump->has_target = true;
    jump->target = address;
}

Jump* Compiler::call(CallType type, int int_args) {
    Impl& g = *impl_;
    g.move_call_args(int_args);
    Jump* j = g.new_jump();
    if (type == CallType::Rewritable) {
        g.db(0xFF);  // call qword [rip + disp32]
        g.db(0x15);
        j->via_slot = true;
        j->slot = g.slots++;
    } else {
        g.db(0xE8);
    }
    j->field[j->fields++] = g.getSize();
    g.dd(0);
    return j;
}

void Compiler::icall(Operand target, int int_args) {
    Impl& g = *impl_;
    g.load_target(target);
    g.move_call_args(int_args);
    g.call(t1);
}

void Compiler::tail_icall(Operand target, int int_args) {
    Impl& g = *impl_;
    g.load_target(target);
    g.move_call_args(int_args);
    g.epilogue();
    g.jmp(t1);
}

void Compiler::ijump(Operand target) {
    Impl& g = *impl_;
    g.load_target(target);
    g.jmp(t1);
}

void Compiler::op0(Op0 op) {
    Impl& g = *impl_;
    switch (op) {
        case Op0::MulWide:
            g.imul(g.rdx);
            break;
        case Op0::UMulWide:
            g.mul(g.rdx);
            break;
        case Op0::DivMod:
            g.mov(t0, g.rdx);
            g.cqo();
            g.idiv(t0);
            break;
        case Op0::UDivMod:
            g.mov(t0, g.rdx);
            g.xor_(g.edx, g.edx);
            g.div(t0);
            break;
        case Op0::DivMod32:
            g.mov(t0.cvt32(), g.edx);
            g.cdq();
            g.idiv(t0.cvt32());
            break;
        case Op0::UDivMod32:
            g.mov(t0.cvt32(), g.edx);
            g.xor_(g.edx, g.edx);
            g.div(t0.cvt32());
            break;
    }
}

void Compiler::op1(Op1 op, Operand dst, Operand src) {
    Impl& g = *impl_;
    int bytes = 8;
    const bool from_reg = src.kind == Operand::Kind::Reg;
    const bool from_imm = src.kind == Operand::Kind::Imm;
    // A register destination receives the value directly; a memory one
    // through t0.
    const Reg64 w = dst.is_reg() ? host(dst.base) : t0;
    // A register goes to memory as its low bytes, whatever the extension.
    if (dst.is_mem() && from_reg && op != Op1::Mov) {
        const int width = op == Op1::MovU8 || op == Op1::MovS8 ? 1 : op == Op1::MovU16 || op == Op1::MovS16 ? 2 : 4;
        g.store(width, dst, host(src.base));
        return;
    }
    switch (op) {
        case Op1::Mov:
            if (dst.is_mem() && from_imm && fits32(src.value)) {
                g.mov(g.qword[g.exp(dst)], static_cast<uint64_t>(src.value));
                return;
            }
            if (dst.is_mem() && from_reg) {
                g.store(8, dst, host(src.base));
                return;
            }
            g.load(8, w, src);
            break;
        case Op1::Mov32:
        case Op1::MovU32:
            bytes = 4;
            g.load(4, w, src);
            break;
        case Op1::MovS32:
            bytes = 4;
            if (from_imm)
                g.mov(w, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(src.value))));
            else if (from_reg)
                g.movsxd(w, host(src.base).cvt32());
            else if (src.is_mem())
                g.movsxd(w, g.dword[g.exp(src)]);
            else
                g.failed = true;
            break;
        case Op1::MovU8:
        case Op1::MovS8:
        case Op1::MovU16:
        case Op1::MovS16: {
            const bool byte_sized = op == Op1::MovU8 || op == Op1::MovS8;
            const bool sign = op == Op1::MovS8 || op == Op1::MovS16;
            bytes = byte_sized ? 1 : 2;
            if (from_imm) {
                int64_t v = src.value;
                if (byte_sized)
                    v = sign ? static_cast<int8_t>(v) : static_cast<uint8_t>(v);
                else
                    v = sign ? static_cast<int16_t>(v) : static_cast<uint16_t>(v);
                g.mov(w, static_cast<uint64_t>(v));
            } else if (from_reg || src.is_mem()) {
                const Reg64 r = host(src.base);
                if (sign) {
                    if (from_reg)
                        g.movsx(w, byte_sized ? static_cast<const Xbyak::Reg&>(r.cvt8()) : r.cvt16());
                    else
                        g.movsx(w, byte_sized ? g.byte[g.exp(src)] : g.word[g.exp(src)]);
                } else {
                    if (from_reg)
                        g.movzx(w.cvt32(), byte_sized ? static_cast<const Xbyak::Reg&>(r.cvt8()) : r.cvt16());
                    else
                        g.movzx(w.cvt32(), byte_sized ? g.byte[g.exp(src)] : g.word[g.exp(src)]);
                }
            } else {
                g.failed = true;
            }
            break;
        }
    }
    if (!dst.is_reg()) g.store(bytes, dst, t0);
}

void Compiler::op2(Op2 op, Operand dst, Operand a, Operand b, bool w32) {
    if (!(dst.is_reg() || dst.is_mem())) {
        impl_->failed = true;
        return;
    }
    impl_->binary(op, &dst, a, b, w32);
}

void Compiler::op2u(Op2 op, Operand a, Operand b, bool w32) { impl_->binary(op, nullptr, a, b, w32); }

void Compiler::op_flags(Operand dst, Cond cond) {
    Impl& g = *impl_;
    const CcSet s = cc_of(cond);
    g.setcc_reg(s.cc[0], 2);
    if (s.n == 2) {
        g.setcc_reg(s.cc[1], 3);
        if (s.all)
            g.and_(t0.cvt8(), t1.cvt8());
        else
            g.or_(t0.cvt8(), t1.cvt8());
    }
    g.movzx(t0.cvt32(), t0.cvt8());
    g.store(8, dst, t0);
}

void Compiler::select(Cond cond, Reg dst, Operand a, Operand b, bool w32) {
    Impl& g = *impl_;
    const CcSet s = cc_of(cond);
    // Only moves between the compare and the cmov: the flags must survive.
    // t0 first: a far absolute address passes through t1.
    if (s.n == 2 && s.all) {
        g.load(8, t0, b);
        g.load(8, t1, a);
        g.cmov_t1_t0(s.cc[0] ^ 1);
        g.cmov_t1_t0(s.cc[1] ^ 1);
    } else {
        g.load(8, t0, a);
        g.load(8, t1, b);
        for (int i = 0; i < s.n; ++i) g.cmov_t1_t0(s.cc[i]);
    }
    g.store(w32 ? 4 : 8, reg(dst), t1);
}

void Compiler::fop1(FOp1 op, Precision p, Operand dst, Operand src) {
    Impl& g = *impl_;
    const bool single = p == Precision::Single;
    switch (op) {
        case FOp1::Mov:
            g.loadf(p, x1, src);
            g.storef(p, dst, x1);
            break;
        case FOp1::Neg:
        case FOp1::Abs: {
            g.loadf(p, x1, src);
            const uint64_t sign = single ? 0x80000000ull : 0x8000000000000000ull;
            g.mov(t0, op == FOp1::Neg ? sign : (single ? 0x7FFFFFFFull : ~sign));
            g.movq(x2, t0);
            if (op == FOp1::Neg)
                g.xorps(x1, x2);
            else
                g.andps(x1, x2);
            g.storef(p, dst, x1);
            break;
        }
        case FOp1::F64FromF32:
            g.loadf(Precision::Single, x1, src);
            g.cvtss2sd(x1, x1);
            g.storef(Precision::Double, dst, x1);
            break;
        case FOp1::F32FromF64:
            g.loadf(Precision::Double, x1, src);
            g.cvtsd2ss(x1, x1);
            g.storef(Precision::Single, dst, x1);
            break;
        case FOp1::FromS32:
        case FOp1::FromS64: {
            const bool w64 = op == FOp1::FromS64;
            if (w64) {
                g.load(8, t0, src);
            } else if (src.kind == Operand::Kind::Imm) {
                g.mov(t0, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(src.value))));
            } else {
                g.load(4, t0, src);
            }
            g.xorps(x1, x1);  // no false dependency on the old contents
            const Xbyak::Reg& r = w64 ? static_cast<const Xbyak::Reg&>(t0) : t0.cvt32();
            if (single)
                g.cvtsi2ss(x1, r);
            else
                g.cvtsi2sd(x1, r);
            g.storef(p, dst, x1);
            break;
        }
        case FOp1::ToS32:
        case FOp1::ToS64: {
            const bool w64 = op == FOp1::ToS64;
            g.loadf(p, x1, src);
            const Xbyak::Reg& r = w64 ? static_cast<const Xbyak::Reg&>(t0) : t0.cvt32();
            if (single)
                g.cvttss2si(r, x1);
            else
                g.cvttsd2si(r, x1);
            if (w64) {
                g.store(8, dst, t0);
            } else if (dst.is_reg()) {
                g.movsxd(host(dst.base), t0.cvt32());
            } else {
                g.store(4, dst, t0);
            }
            break;
        }
    }
}

void Compiler::fop2(FOp2 op, Precision p, Operand dst, Operand a, Operand b) {
    Impl& g = *impl_;
    const bool single = p == Precision::Single;
    g.loadf(p, x1, a);
    auto apply = [&](const Xbyak::Operand& src) {
        switch (op) {
            case FOp2::Add:
                single ? g.addss(x1, src) : g.addsd(x1, src);
                break;
            case FOp2::Sub:
                single ? g.subss(x1, src) : g.subsd(x1, src);
                break;
            case FOp2::Mul:
                single ? g.mulss(x1, src) : g.mulsd(x1, src);
                break;
            case FOp2::Div:
                single ? g.divss(x1, src) : g.divsd(x1, src);
                break;
        }
    };
    if (b.kind == Operand::Kind::FReg)
        apply(x0);
    else if (b.is_mem())
        apply(single ? g.dword[g.exp(b)] : g.qword[g.exp(b)]);
    else
        g.failed = true;
    g.storef(p, dst, x1);
}

Code Compiler::generate() {
    Impl& g = *impl_;
    Code code;
    if (g.failed || g.base) return code;

    struct SlotRef {
        size_t field;
        size_t slot;
    };
    std::vector<SlotRef> slot_refs;
    std::vector<uint64_t> slot_values(g.slots, 0);
    std::vector<const Label*> slot_labels(g.slots, nullptr);
    auto patch_rel = [&](size_t field, size_t to) {
        const int32_t rel = static_cast<int32_t>(static_cast<int64_t>(to) - static_cast<int64_t>(field + 4));
        std::memcpy(g.buffer() + field, &rel, 4);
    };

    for (Jump& j : g.jumps) {
        if (j.via_slot) {
            slot_refs.push_back({j.field[0], j.slot});
            if (j.label) slot_labels[j.slot] = j.label;
            if (j.has_target) slot_values[j.slot] = j.target;
            continue;
        }
        if (j.label) {
            for (int i = 0; i < j.fields; ++i) patch_rel(j.field[i], j.label->offset);
        } else if (j.has_target) {
            // A fixed far target: the jump lands on a stub that jumps
            // through a data slot holding the address.
            const size_t stub = g.getSize();
            g.db(0xFF);
            g.db(0x25);
            slot_refs.push_back({g.getSize(), slot_values.size()});
            g.dd(0);
            slot_values.push_back(j.target);
            slot_labels.push_back(nullptr);
            for (int i = 0; i < j.fields; ++i) patch_rel(j.field[i], stub);
        } else {
            return code;  // never bound
        }
    }

    const size_t page = page_size();
    const size_t size = g.getSize();
    const size_t code_pages = round_up(size == 0 ? 1 : size, page);
    const size_t table_bytes = round_up(slot_values.size() * 8, page);
    void* map = mmap(nullptr, code_pages + table_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return code;
    uint8_t* base = static_cast<uint8_t*>(map);
    std::memcpy(base, g.getCode(), size);
    for (const SlotRef& r : slot_refs) {
        const int64_t disp = static_cast<int64_t>(code_pages + 8 * r.slot) - static_cast<int64_t>(r.field + 4);
        const int32_t d = static_cast<int32_t>(disp);
        std::memcpy(base + r.field, &d, 4);
    }
    if (mprotect(base, code_pages, PROT_READ | PROT_EXEC) != 0) {
        munmap(base, code_pages + table_bytes);
        return code;
    }
    uint64_t* table = reinterpret_cast<uint64_t*>(base + code_pages);
    for (size_t i = 0; i < slot_values.size(); ++i)
        table[i] = slot_labels[i] ? reinterpret_cast<uint64_t>(base + slot_labels[i]->offset) : slot_values[i];

    g.base = base;
    g.code_size = size;
    g.code_pages = code_pages;
    code.base_ = base;
    code.mapping_size_ = code_pages + table_bytes;
    code.code_size_ = size;
    return code;
}

uint64_t Compiler::label_address(const Label* label) const {
    if (!impl_->base || !label) return 0;
    return reinterpret_cast<uint64_t>(impl_->base + label->offset);
}

uint64_t Compiler::jump_patch_address(const Jump* jump) const {
    if (!impl_->base || !jump || !jump->via_slot) return 0;
    return reinterpret_cast<uint64_t>(impl_->base + impl_->code_pages + 8 * jump->slot);
}

size_t Compiler::executable_size() const { return impl_->code_size; }

void set_jump_addr(uint64_t patch_address, uint64_t target, int64_t executable_offset) {
    auto* slot = reinterpret_cast<uint64_t*>(patch_address - static_cast<uint64_t>(executable_offset));
    std::atomic_ref<uint64_t>(*slot).store(target, std::memory_order_release);
}

}  // namespace x64emit
