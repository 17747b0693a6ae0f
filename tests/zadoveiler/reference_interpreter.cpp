/*
 * Executes one decoded MIPS instruction directly on a register state and console memory, and
 * reports how it ended. A call to step builds a short-lived Cpu over the caller's state, and its
 * run method picks the behaviour from the instruction's id. Small accessors hide the register 0
 * rule, the float register layouts and the big-endian byte order, so the cases in run read as
 * plain formulas. Memory is reached byte by byte with a range check, and a failed access ends the
 * instruction as an address error. Branches only report whether they are taken; moving the program
 * counter is left to the caller.
 */
#include "reference_interpreter.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <optional>

#include "didurarizod/console_address.h"

namespace reference {

namespace {

using mips::InstrId;
namespace address = didurarizod::console_address;

// Drops the upper half and copies bit 31 through bits 63-32, the form in which 32-bit results are
// kept in a 64-bit register. For example 0x80000000 becomes 0xFFFFFFFF80000000, and 0x123456789
// becomes 0x23456789.
uint64_t sext32(uint64_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))); }
// The same for a 16-bit immediate: 0xFFFC becomes 0xFFFFFFFFFFFFFFFC, so adding it subtracts 4.
uint64_t sext16(uint16_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(v))); }

// Float arithmetic and the mode-dependent conversions run in the console's
// rounding mode; the host's is restored afterwards.
class RoundingScope {
public:
    // The table is indexed by the low two bits of the mode: 0 nearest, 1 toward zero, 2 up, 3
    // down. The mode is set only when it differs from the host's current one, which skips the call
    // in the common case where both agree.
    explicit RoundingScope(uint32_t mode) : saved_(std::fegetround()) {
        static const int modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
        if (modes[mode & 3] != saved_) std::fesetround(modes[mode & 3]);
    }
    ~RoundingScope() {
        if (std::fegetround() != saved_) std::fesetround(saved_);
    }
    // A copy would restore the host mode a second time, at the end of its own life, so copying is
    // ruled out.
    RoundingScope(const RoundingScope&) = delete;
    RoundingScope& operator=(const RoundingScope&) = delete;

private:
    int saved_;
};

// An already rounded value to a 32- or 64-bit integer, or the invalid value.
uint32_t to_word(double rounded) {
    // The caller rounds first and the range is tested on the result. 2147483647.4 rounded to
    // nearest is 2147483647 and passes, while rounded up it is 2147483648 and gives the invalid
    // value. The test has to come before the cast, because casting a NaN or an out-of-range double
    // to an integer is undefined in C++.
    if (std::isnan(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0) return kInvalidWord;
    return static_cast<uint32_t>(static_cast<int32_t>(rounded));
}
uint64_t to_doubleword(double rounded) {
    // The upper bound is exclusive here, unlike in to_word: 2^63 - 1 has no exact double, and a
    // literal for it would round to 2^63. The largest double that passes is 2^63 - 1024.
    if (std::isnan(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return kInvalidDoubleword;
    return static_cast<uint64_t>(static_cast<int64_t>(rounded));
}

// The working view of one instruction. It holds references to the instruction and the register
// state, so both must outlive it, and register writes land directly in the caller's state. The
// accessors decode operand fields on each use, so a case that reads after writing a register sees
// the new value.
class Cpu {
public:
    Cpu(const mips::Instruction& in, CpuState& s, ConsoleMemory m) : in_(in), s_(s), mem_(m) {}

    Outcome run();

private:
    uint64_t rs() const { return gpr(in_.GetO32_rs()); }
    uint64_t rt() const { return gpr(in_.GetO32_rt()); }
    // Register 0 reads as zero whatever its slot holds, and set_gpr drops writes to it. All
    // general register access goes through this pair, so no case needs its own check.
    uint64_t gpr(int n) const { return n == 0 ? 0 : s_.gpr[n]; }
    void set_rd(uint64_t v) { set_gpr(in_.GetO32_rd(), v); }
    void set_rt(uint64_t v) { set_gpr(in_.GetO32_rt(), v); }
    void set_gpr(int n, uint64_t v) {
        if (n != 0) s_.gpr[n] = v;
    }
    // Sign-extended form, used for address offsets, additions and both set-on-less-than
    // immediates. The zero-extended imm_u below serves the bitwise operations and lui.
    uint64_t imm_s() const { return sext16(in_.Get_immediate()); }
    uint64_t imm_u() const { return in_.Get_immediate(); }
    unsigned sa() const { return static_cast<unsigned>(in_.Get_sa()); }
    int fs() const { return in_.GetO32_fs(); }
    int ft() const { return in_.GetO32_ft(); }
    int fd() const { return in_.GetO32_fd(); }

    // A float register as a 32-bit word: its own slot's low word, except an
    // odd register with FR clear, which is the high word of the even slot.
    uint32_t word(int n) const {
        // With FR clear, register 5 is bits 63-32 of slot 4; with FR set, it is bits 31-0 of slot
        // 5.
        if (n % 2 == 1 && !s_.fr) return static_cast<uint32_t>(s_.fpr[n - 1] >> 32);
        return static_cast<uint32_t>(s_.fpr[n]);
    }
    // Writes through the same view as word and keeps the other half of the slot. With FR clear,
    // writing registers 4 and 5 in turn therefore fills both halves of slot 4, in either order.
    void set_word(int n, uint32_t v) {
        if (n % 2 == 1 && !s_.fr)
            s_.fpr[n - 1] = (s_.fpr[n - 1] & 0xFFFFFFFFull) | (uint64_t{v} << 32);
        else
            s_.fpr[n] = (s_.fpr[n] & ~0xFFFFFFFFull) | v;
    }
    // Single-precision values live in the low word of the register's own slot.
    float single(int n) const { return std::bit_cast<float>(static_cast<uint32_t>(s_.fpr[n])); }
    // Bits 63-32 of the slot are kept, so a single-precision result does not clear what was there.
    void set_single(int n, float v) { s_.fpr[n] = (s_.fpr[n] & ~0xFFFFFFFFull) | std::bit_cast<uint32_t>(v); }
    // Takes the whole slot for the given number, with no pairing of odd and even registers
    // whatever FR says.
    double dbl(int n) const { return std::bit_cast<double>(s_.fpr[n]); }
    void set_double(int n, double v) { s_.fpr[n] = std::bit_cast<uint64_t>(v); }

    // Big-endian console bytes over the runtime's word-swapped layout.
    std::optional<uint8_t> read8(uint64_t addr) const {
        // The range check uses the offset in console byte order, before address::byte turns it
        // into the index in the host's buffer. write8 must use the same two steps in the same
        // order, or a stored byte would not be read back.
        const uint32_t off = address::offset(addr);
        if (off >= mem_.size) return std::nullopt;
        return mem_.rdram[address::byte(off)];
    }
    bool write8(uint64_t addr, uint8_t v) {
        const uint32_t off = address::offset(addr);
        if (off >= mem_.size) return false;
        mem_.rdram[address::byte(off)] = v;
        return true;
    }
    // size bytes at addr, most significant first; fails when unaligned.
    std::optional<uint64_t> load(uint64_t addr, int size) const {
        // An aligned access of 1, 2, 4 or 8 bytes needs the address to be a multiple of its size;
        // the unaligned instructions skip this check by calling read8 and write8 themselves.
        if (addr % size != 0) return std::nullopt;
        uint64_t v = 0;
        for (int i = 0; i < size; i++) {
            const auto b = read8(addr + i);
            if (!b) return std::nullopt;
            // Each earlier byte moves up by eight bits: the bytes 0x12, 0x34 at rising addresses
            // give 0x12, then 0x1234.
            v = v << 8 | *b;
        }
        return v;
    }
    bool store(uint64_t addr, int size, uint64_t v) {
        if (addr % size != 0) return false;
        // The mirror of load. For size 4 and v = 0x11223344 the shifts are 24, 16, 8 and 0, so
        // 0x11 goes to the lowest address. Bits of v above the given size are ignored, which lets
        // sb, sh and sw pass the full register.
        for (int i = 0; i < size; i++)
            if (!write8(addr + i, static_cast<uint8_t>(v >> (8 * (size - 1 - i))))) return false;
        return true;
    }

    Outcome load_into_rt(int size, bool sign);
    Outcome load_unaligned(int size, bool left);
    Outcome store_unaligned(int size, bool left);
    Outcome branch(bool taken, bool link);
    // Sets the flag that the bc1 branches test; a compare changes no register.
    Outcome compare(bool result) {
        s_.fp_condition = result;
        return Outcome::Done;
    }

    const mips::Instruction& in_;
    CpuState& s_;
    ConsoleMemory mem_;
};

// Extends a loaded value of the given size to 64 bits and writes it to rt. The register is
// untouched when the load fails, and a load into register 0 still checks its address.
Outcome Cpu::load_into_rt(int size, bool sign) {
    const auto v = load(rs() + imm_s(), size);
    if (!v) return Outcome::AddressError;
    const int bits = 8 * size;
    uint64_t r = *v;
    // Moves the value's top bit up to bit 63, then shifts back arithmetically so that it fills the
    // space above. A loaded byte 0x80 is shifted by 56 both ways and becomes 0xFFFFFFFFFFFFFF80;
    // without sign it stays 0x80.
    if (sign && bits < 64) r = static_cast<uint64_t>(static_cast<int64_t>(r << (64 - bits)) >> (64 - bits));
    set_rt(r);
    return Outcome::Done;
}

// lwl/ldl fill the register from its most significant byte of the word (or
// doubleword) down with the bytes from the address to the end of the aligned
// unit; lwr/ldr fill it from its least significant byte up with the bytes from
// the start of the unit to the address. A word load that writes bit 31 sign-
// extends it; one that does not (lwr of fewer than four bytes) leaves bits
// 63-32 as they were.
Outcome Cpu::load_unaligned(int size, bool left) {
    const uint64_t addr = rs() + imm_s();
    // Clearing the low bits finds the start of the aligned unit, which works because size is a
    // power of two (4 or 8). k is then the position of the address within it, 0 to size - 1.
    const uint64_t base = addr & ~static_cast<uint64_t>(size - 1);
    const int k = static_cast<int>(addr - base);
    // Starts from the old register, since the bytes outside the run must survive. A pair such as
    // lwl and lwr relies on this to build one word from two units.
    uint64_t value = rt();
    // For size 4 and k = 1, the left form reads three bytes, from positions 1, 2 and 3 into
    // register bytes 3, 2 and 1, and keeps byte 0. The right form reads two, from positions 0 and
    // 1 into register bytes 1 and 0.
    const int count = left ? size - k : k + 1;
    for (int i = 0; i < count; i++) {
        // Byte i of the run, and the register byte (0 = least significant) it lands in.
        const uint64_t from = left ? addr + i : base + i;
        const int to = left ? size - 1 - i : k - i;
        const auto b = read8(from);
        if (!b) return Outcome::AddressError;
        // Clears the one target byte before inserting the new one, as a plain OR would mix in the
        // old bits.
        value = (value & ~(0xFFull << (8 * to))) | (uint64_t{*b} << (8 * to));
    }
    if (size == 4 && (left || k == 3)) value = sext32(value);
    // Written only after the whole run has been read, so an address error leaves rt as it was.
    set_rt(value);
    return Outcome::Done;
}

// swl/sdl store the register's most significant bytes (of its low word, for
// swl) from the address to the end of the aligned unit; swr/sdr store its
// least significant bytes from the start of the unit to the address.
Outcome Cpu::store_unaligned(int size, bool left) {
    const uint64_t addr = rs() + imm_s();
    const uint64_t base = addr & ~static_cast<uint64_t>(size - 1);
    const int k = static_cast<int>(addr - base);
    const uint64_t value = rt();
    const int count = left ? size - k : k + 1;
    for (int i = 0; i < count; i++) {
        const uint64_t to = left ? addr + i : base + i;
        const int from = left ? size - 1 - i : k - i;
        if (!write8(to, static_cast<uint8_t>(value >> (8 * from)))) return Outcome::AddressError;
    }
    return Outcome::Done;
}

Outcome Cpu::branch(bool taken, bool link) {
    // The return address skips the branch and its delay slot: a branch at 0x80001000 links
    // 0xFFFFFFFF80001008. It is written whether or not the branch is taken.
    if (link) set_gpr(31, sext32(in_.getVram() + 8));
    return taken ? Outcome::BranchTaken : Outcome::BranchNotTaken;
}

Outcome Cpu::run() {
    // Signed view of rs for the signed comparisons, taken before anything is written. The linking
    // branches thus test the old value even if rs is register 31.
    const int64_t srs = static_cast<int64_t>(rs());
    // Lives until run returns by whichever path, so every early return in the switch also restores
    // the host's rounding mode.
    const RoundingScope rounding(s_.rounding_mode);
    switch (in_.getUniqueId()) {
        // Arithmetic. The overflow traps of add, sub, addi, dadd, dsub and
        // daddi are not taken: they act as their unsigned forms.
        case InstrId::add:
        case InstrId::addu:
            // The sum is formed in 64 bits and then cut to 32: 0x7FFFFFFF + 1 gives
            // 0xFFFFFFFF80000000.
            set_rd(sext32(rs() + rt()));
            break;
        case InstrId::sub:
        case InstrId::subu:
        // negu is subu with register 0 as rs, which reads as zero, so the shared formula gives 0 -
        // rt.
        case InstrId::negu:
            set_rd(sext32(rs() - rt()));
            break;
        case InstrId::dadd:
        case InstrId::daddu:
            set_rd(rs() + rt());
            break;
        case InstrId::dsub:
        case InstrId::dsubu:
            set_rd(rs() - rt());
            break;
        case InstrId::addi:
        case InstrId::addiu:
            set_rt(sext32(rs() + imm_s()));
            break;
        case InstrId::daddi:
        case InstrId::daddiu:
            set_rt(rs() + imm_s());
            break;
        case InstrId::and_:
            set_rd(rs() & rt());
            break;
        case InstrId::or_:
            set_rd(rs() | rt());
            break;
        case InstrId::nor:
            set_rd(~(rs() | rt()));
            break;
        case InstrId::xor_:
            set_rd(rs() ^ rt());
            break;
        case InstrId::andi:
            set_rt(rs() & imm_u());
            break;
        case InstrId::ori:
            set_rt(rs() | imm_u());
            break;
        case InstrId::xori:
            set_rt(rs() ^ imm_u());
            break;
        case InstrId::lui:
            // An immediate with its top bit set fills the upper half with ones: 0x8000 gives
            // 0xFFFFFFFF80000000.
            set_rt(sext32(imm_u() << 16));
            break;
        case InstrId::slt:
            set_rd(srs < static_cast<int64_t>(rt()) ? 1 : 0);
            break;
        case InstrId::sltu:
            set_rd(rs() < rt() ? 1 : 0);
            break;
        case InstrId::slti:
            set_rt(srs < static_cast<int64_t>(imm_s()) ? 1 : 0);
            break;
        case InstrId::sltiu:
            // The immediate is sign-extended first and then compared as unsigned, so 0xFFFF stands
            // for 2^64 - 1 and the result is 1 for every other value of rs.
            set_rt(rs() < imm_s() ? 1 : 0);
            break;

        // Shifts. The 32-bit right shifts of a value that is not sign-extended
        // shift the whole 64-bit source (arithmetic) or its low word (logical),
        // then sign-extend bit 31 of the result.
        case InstrId::sll:
            set_rd(sext32(static_cast<uint32_t>(rt()) << sa()));
            break;
        case InstrId::srl:
            // The sign extension matters only for a shift of 0, since any larger one clears bit
            // 31.
            set_rd(sext32(static_cast<uint32_t>(rt()) >> sa()));
            break;
        case InstrId::sra:
            // The upper half of rt feeds the result: 0x180000000 shifted by 4 gives 0x18000000,
            // where the low word alone, taken as signed, would give 0xFFFFFFFFF8000000.
            set_rd(sext32(static_cast<uint64_t>(static_cast<int64_t>(rt()) >> sa())));
            break;
        case InstrId::sllv:
            set_rd(sext32(static_cast<uint32_t>(rt()) << (rs() & 31)));
            break;
        case InstrId::srlv:
            set_rd(sext32(static_cast<uint32_t>(rt()) >> (rs() & 31)));
            break;
        case InstrId::srav:
            set_rd(sext32(static_cast<uint64_t>(static_cast<int64_t>(rt()) >> (rs() & 31))));
            break;
        case InstrId::dsll:
            set_rd(rt() << sa());
            break;
        case InstrId::dsll32:
            // The field holds 0 to 31, so the extra 32 covers shifts of 32 to 63 and stays below
            // the 64 at which a C++ shift is undefined.
            set_rd(rt() << (sa() + 32));
            break;
        case InstrId::dsrl:
            set_rd(rt() >> sa());
            break;
        case InstrId::dsrl32:
            set_rd(rt() >> (sa() + 32));
            break;
        case InstrId::dsra:
            set_rd(static_cast<uint64_t>(static_cast<int64_t>(rt()) >> sa()));
            break;
        case InstrId::dsra32:
            set_rd(static_cast<uint64_t>(static_cast<int64_t>(rt()) >> (sa() + 32)));
            break;
        case InstrId::dsllv:
            // Only the low six bits of rs count, so a count of 65 shifts by 1. The 32-bit variable
            // shifts keep five bits in the same way.
            set_rd(rt() << (rs() & 63));
            break;
        case InstrId::dsrlv:
            set_rd(rt() >> (rs() & 63));
            break;
        case InstrId::dsrav:
            set_rd(static_cast<uint64_t>(static_cast<int64_t>(rt()) >> (rs() & 63)));
            break;

        // hi/lo and the moves between register files.
        case InstrId::mthi:
            s_.hi = rs();
            break;
        case InstrId::mtlo:
            s_.lo = rs();
            break;
        case InstrId::mfhi:
            set_rd(s_.hi);
            break;
        case InstrId::mflo:
            set_rd(s_.lo);
            break;
        case InstrId::mtc1:
            // Raw bits move through the FR-dependent word view, in both directions; no float
            // conversion takes place.
            set_word(fs(), static_cast<uint32_t>(rt()));
            break;
        case InstrId::mfc1:
            set_rt(sext32(word(fs())));
            break;
        case InstrId::dmtc1:
            // Moves the full 64 bits of the numbered slot, without regard to FR.
            s_.fpr[fs()] = rt();
            break;
        case InstrId::dmfc1:
            set_rt(s_.fpr[fs()]);
            break;

        // Loads and stores.
        case InstrId::lb:
            return load_into_rt(1, true);
        case InstrId::lbu:
            return load_into_rt(1, false);
        case InstrId::lh:
            return load_into_rt(2, true);
        case InstrId::lhu:
            return load_into_rt(2, false);
        case InstrId::lw:
            return load_into_rt(4, true);
        case InstrId::lwu:
            return load_into_rt(4, false);
        case InstrId::ld:
            // All 64 bits come from memory, so there is nothing to extend.
            return load_into_rt(8, false);
        case InstrId::lwl:
            return load_unaligned(4, true);
        case InstrId::lwr:
            return load_unaligned(4, false);
        case InstrId::ldl:
            return load_unaligned(8, true);
        case InstrId::ldr:
            return load_unaligned(8, false);
        case InstrId::lwc1: {
            const auto v = load(rs() + imm_s(), 4);
            if (!v) return Outcome::AddressError;
            // Uses the same word view as mtc1 and swc1, so a value loaded here is stored back
            // unchanged under the same FR setting.
            set_word(ft(), static_cast<uint32_t>(*v));
            break;
        }
        case InstrId::ldc1: {
            const auto v = load(rs() + imm_s(), 8);
            if (!v) return Outcome::AddressError;
            s_.fpr[ft()] = *v;
            break;
        }
        case InstrId::sb:
            return store(rs() + imm_s(), 1, rt()) ? Outcome::Done : Outcome::AddressError;
        case InstrId::sh:
            return store(rs() + imm_s(), 2, rt()) ? Outcome::Done : Outcome::AddressError;
        case InstrId::sw:
            return store(rs() + imm_s(), 4, rt()) ? Outcome::Done : Outcome::AddressError;
        case InstrId::sd:
            return store(rs() + imm_s(), 8, rt()) ? Outcome::Done : Outcome::AddressError;
        case InstrId::swc1:
            return store(rs() + imm_s(), 4, word(ft())) ? Outcome::Done : Outcome::AddressError;
        case InstrId::sdc1:
            return store(rs() + imm_s(), 8, s_.fpr[ft()]) ? Outcome::Done : Outcome::AddressError;
        case InstrId::swl:
            return store_unaligned(4, true);
        case InstrId::swr:
            return store_unaligned(4, false);
        case InstrId::sdl:
            return store_unaligned(8, true);
        case InstrId::sdr:
            return store_unaligned(8, false);

        // Conditional branches: the caller runs the delay slot and moves on.
        case InstrId::beq:
        // The likely forms share the result of the plain ones. The outcome does not tell them
        // apart, so a caller that treats their delay slots differently has to look at the
        // instruction itself.
        case InstrId::beql:
            return branch(rs() == rt(), false);
        case InstrId::bne:
        case InstrId::bnel:
            return branch(rs() != rt(), false);
        case InstrId::bgez:
        case InstrId::bgezl:
            return branch(srs >= 0, false);
        case InstrId::bgtz:
        case InstrId::bgtzl:
            return branch(srs > 0, false);
        case InstrId::blez:
        case InstrId::blezl:
            return branch(srs <= 0, false);
        case InstrId::bltz:
        case InstrId::bltzl:
            return branch(srs < 0, false);
        case InstrId::bgezal:
        case InstrId::bgezall:
            return branch(srs >= 0, true);
        case InstrId::bltzal:
        case InstrId::bltzall:
            return branch(srs < 0, true);
        case InstrId::bc1f:
        case InstrId::bc1fl:
            return branch(!s_.fp_condition, false);
        case InstrId::bc1t:
        case InstrId::bc1tl:
            return branch(s_.fp_condition, false);

        // Float arithmetic in the console's rounding mode.
        case InstrId::add_s:
            // Both operands are floats and the result is rounded to float, in the mode that
            // RoundingScope has set.
            set_single(fd(), single(fs()) + single(ft()));
            break;
        case InstrId::sub_s:
            set_single(fd(), single(fs()) - single(ft()));
            break;
        case InstrId::mul_s:
            set_single(fd(), single(fs()) * single(ft()));
            break;
        case InstrId::div_s:
            set_single(fd(), single(fs()) / single(ft()));
            break;
        case InstrId::add_d:
            set_double(fd(), dbl(fs()) + dbl(ft()));
            break;
        case InstrId::sub_d:
            set_double(fd(), dbl(fs()) - dbl(ft()));
            break;
        case InstrId::mul_d:
            set_double(fd(), dbl(fs()) * dbl(ft()));
            break;
        case InstrId::div_d:
            set_double(fd(), dbl(fs()) / dbl(ft()));
            break;
        case InstrId::sqrt_s:
            set_single(fd(), std::sqrt(single(fs())));
            break;
        case InstrId::sqrt_d:
            set_double(fd(), std::sqrt(dbl(fs())));
            break;
        // Negate and absolute value change the sign bit alone, NaNs included.
        case InstrId::neg_s:
            // Unary minus rather than 0 - x, because the subtraction would give +0 instead of -0
            // for a zero operand when rounding to nearest.
            set_single(fd(), -single(fs()));
            break;
        case InstrId::neg_d:
            set_double(fd(), -dbl(fs()));
            break;
        case InstrId::abs_s:
            set_single(fd(), std::fabs(single(fs())));
            break;
        case InstrId::abs_d:
            set_double(fd(), std::fabs(dbl(fs())));
            break;
        case InstrId::mov_s:
            // Copies the low word only and keeps the upper half of fd, whereas mov_d copies the
            // full slot as raw bits.
            set_single(fd(), single(fs()));
            break;
        case InstrId::mov_d:
            s_.fpr[fd()] = s_.fpr[fs()];
            break;

        // Conversions. From a word, the register's 32-bit word view; from a
        // doubleword, the whole slot.
        case InstrId::cvt_s_w:
            // A float has 24 significant bits, so larger words are rounded in the console's mode:
            // 16777217 becomes 16777216 to nearest and 16777218 upward. cvt_d_w is exact for every
            // word.
            set_single(fd(), static_cast<float>(static_cast<int32_t>(word(fs()))));
            break;
        case InstrId::cvt_d_w:
            set_double(fd(), static_cast<double>(static_cast<int32_t>(word(fs()))));
            break;
        case InstrId::cvt_s_l:
            // Goes from the integer straight to float, so it is rounded once; passing through
            // double could round twice and give another result.
            set_single(fd(), static_cast<float>(static_cast<int64_t>(s_.fpr[fs()])));
            break;
        case InstrId::cvt_d_l:
            set_double(fd(), static_cast<double>(static_cast<int64_t>(s_.fpr[fs()])));
            break;
        case InstrId::cvt_d_s:
            set_double(fd(), static_cast<double>(single(fs())));
            break;
        case InstrId::cvt_s_d:
            set_single(fd(), static_cast<float>(dbl(fs())));
            break;
        case InstrId::cvt_w_s:
            // nearbyint follows the current rounding mode: 2.5 becomes 2 to nearest and 3 upward.
            // Widening the single to double first is exact, so it does not affect the result.
            set_word(fd(), to_word(std::nearbyint(static_cast<double>(single(fs())))));
            break;
        case InstrId::cvt_w_d:
            set_word(fd(), to_word(std::nearbyint(dbl(fs()))));
            break;
        case InstrId::cvt_l_s:
            s_.fpr[fd()] = to_doubleword(std::nearbyint(static_cast<double>(single(fs()))));
            break;
        case InstrId::cvt_l_d:
            s_.fpr[fd()] = to_doubleword(std::nearbyint(dbl(fs())));
            break;
        case InstrId::trunc_w_s:
            // trunc, like ceil and floor below, has a fixed direction and ignores the rounding
            // mode. -1.5 gives -1 here, -1 with ceil and -2 with floor.
            set_word(fd(), to_word(std::trunc(static_cast<double>(single(fs())))));
            break;
        case InstrId::trunc_w_d:
            set_word(fd(), to_word(std::trunc(dbl(fs()))));
            break;
        case InstrId::round_w_s:
            set_word(fd(), to_word(std::round(static_cast<double>(single(fs())))));
            break;
        case InstrId::round_w_d:
            set_word(fd(), to_word(std::round(dbl(fs()))));
            break;
        case InstrId::ceil_w_s:
            set_word(fd(), to_word(std::ceil(static_cast<double>(single(fs())))));
            break;
        case InstrId::ceil_w_d:
            set_word(fd(), to_word(std::ceil(dbl(fs()))));
            break;
        case InstrId::floor_w_s:
            set_word(fd(), to_word(std::floor(static_cast<double>(single(fs())))));
            break;
        case InstrId::floor_w_d:
            set_word(fd(), to_word(std::floor(dbl(fs()))));
            break;

        // Compares: each unordered and signalling form acts as its ordered
        // one, so c.un and its kin always clear the flag.
        case InstrId::c_f_s:
        case InstrId::c_un_s:
        case InstrId::c_sf_s:
        case InstrId::c_ngle_s:
        case InstrId::c_f_d:
        case InstrId::c_un_d:
        case InstrId::c_sf_d:
        case InstrId::c_ngle_d:
            return compare(false);
        case InstrId::c_eq_s:
        case InstrId::c_ueq_s:
        case InstrId::c_seq_s:
        case InstrId::c_ngl_s:
            // With a NaN operand the C++ operators ==, < and <= are all false, so these compares
            // clear the flag for unordered operands.
            return compare(single(fs()) == single(ft()));
        case InstrId::c_olt_s:
        case InstrId::c_ult_s:
        case InstrId::c_lt_s:
        case InstrId::c_nge_s:
            return compare(single(fs()) < single(ft()));
        case InstrId::c_ole_s:
        case InstrId::c_ule_s:
        case InstrId::c_le_s:
        case InstrId::c_ngt_s:
            return compare(single(fs()) <= single(ft()));
        case InstrId::c_eq_d:
        case InstrId::c_ueq_d:
        case InstrId::c_seq_d:
        case InstrId::c_ngl_d:
            return compare(dbl(fs()) == dbl(ft()));
        case InstrId::c_olt_d:
        case InstrId::c_ult_d:
        case InstrId::c_lt_d:
        case InstrId::c_nge_d:
            return compare(dbl(fs()) < dbl(ft()));
        case InstrId::c_ole_d:
        case InstrId::c_ule_d:
        case InstrId::c_le_d:
        case InstrId::c_ngt_d:
            return compare(dbl(fs()) <= dbl(ft()));

        default:
            // Reached before any register or memory write, so the state is as it was on entry.
            return Outcome::NotCovered;
    }
    return Outcome::Done;
}

}  // namespace

// The Cpu is a temporary that ends with this statement, so nothing but the state and memory
// carries over from one step to the next.
Outcome step(const mips::Instruction& instruction, CpuState& state, ConsoleMemory memory) {
    return Cpu(instruction, state, memory).run();
}

}  // namespace reference
