// The console library's printf engine: _Printf walks the format and hands
// the text to the caller's output routine in pieces; one conversion at a
// time is laid out in a PrintField record on its frame. The game's debug
// print, osSyncPrintf, goes to the port's host printer instead.
#include "game/function.h"
#include <initializer_list>

#include "game/hooks.h"
#include "game/sections.h"
#include "game/console_args.h"
#include "game/records/division.h"
#include "game/records/printf.h"

namespace {

using game::PrintField;
using game::PrintfTables;

// Shared by the prefix and the converted text: s is pointed just behind the prefix, so both have
// to fit. The longest integer case is 64-bit octal with its leading '0', 1 + 22 characters.
constexpr uint32_t kPrefixBufferSize = 32;
constexpr uint32_t kLitobBufferSize = 24;
constexpr uint32_t kLdtobBufferSize = 32;
// Tested before another digit is taken in, so it stops the growth rather than capping the value:
// "12345" is read as 1234, because 123 still admits a digit and 1234 does not. The remaining
// digits are consumed without effect, and the result can't overflow.
constexpr int kMaxWidthDigitsValue = 999;
// Upper bound on the digits asked for in _Ldtob. They come in groups of eight, so 19 leads to at
// most three groups, 24 characters after the leading '0' in its buffer.
constexpr int kMaxSignificant = 19;

// One conversion's PrintField in console memory.
struct Conversion {
    uint8_t* rdram;
    uint32_t at;
    int32_t get(game::Field<int32_t> field) const { return field.get(rdram, at); }
    void set(game::Field<int32_t> field, int32_t v) const { field.set(rdram, at, v); }
    void add(game::Field<int32_t> field, int32_t v) const { set(field, get(field) + v); }
    uint32_t s() const { return PrintField::s.get(rdram, at); }
    uint32_t flags() const { return static_cast<uint32_t>(get(PrintField::flags)); }
    // Appends one character to the first run.
    void push_first(uint8_t c) const {
        // s must already point at the output text, and the character lands behind what the run
        // holds so far, so calls and copies have to follow reading order.
        wr<uint8_t>(rdram, s() + get(PrintField::first_len), c);
        add(PrintField::first_len, 1);
    }
};

// Index of c in a NUL-terminated table, or -1; NUL itself is never found.
int find_char(uint8_t* rdram, uint32_t table, uint8_t c) {
    // The flag loop and the qualifier test therefore stop at the end of the format instead of
    // stepping over its terminator.
    if (c == 0) return -1;
    for (int k = 0;; k++) {
        uint8_t t = rd<uint8_t>(rdram, table + k);
        if (t == 0) return -1;
        if (t == c) return k;
    }
}

void copy(uint8_t* rdram, zadove_context* ctx, uint32_t dst, uint32_t src, int32_t n) {
    // Callers pass computed lengths that may be zero. The test also keeps a negative length from
    // turning into a huge unsigned count.
    if (n > 0) game::call<memcpy_zadove>(rdram, ctx, dst, src, static_cast<uint32_t>(n));
}

// Argument list: words at 4-byte, 64-bit values at 8-byte boundaries.
uint32_t next_word(uint8_t* rdram, uint32_t pap) {
    // pap is the address of the list pointer, not the pointer itself, so an advance made in a
    // nested call is seen by the caller. A pointer of 0x1002 is first rounded up to 0x1004 and
    // left at 0x1008.
    uint32_t ap = (rd<uint32_t>(rdram, pap) + 3) & ~3u;
    wr<uint32_t>(rdram, pap, ap + 4);
    return rd<uint32_t>(rdram, ap);
}
uint64_t next_dword(uint8_t* rdram, uint32_t pap) {
    // Rounding up skips a padding word when needed: from 0x1004 the value is read at 0x1008 and
    // the pointer is left at 0x1010.
    uint32_t ap = (rd<uint32_t>(rdram, pap) + 7) & ~7u;
    wr<uint32_t>(rdram, pap, ap + 8);
    return rd<uint64_t>(rdram, ap);
}

}  // namespace

// Alternates between literal text and conversions until the format ends or the output routine
// returns zero. Each conversion is parsed into the record, turned into lengths and text by
// static_4_80089EA0, then emitted here in a fixed order. The result is the number of characters
// accepted, also after a failure.
GAME_ROUTINE(_Printf) {
    Frame f(rdram, ctx);
    uint32_t pfn = f.arg_u32(0);
    uint32_t arg = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2);
    uint32_t ap = f.arg_u32(3);

    // One frame holds the record, then the prefix buffer, then the argument-list pointer.
    ZadoveStackFrame frame(ctx, PrintField::kSize + kPrefixBufferSize + 8);
    const Conversion x{rdram, frame.addr(0)};
    const uint32_t prefix = frame.addr(PrintField::kSize);
    const uint32_t pap = frame.addr(PrintField::kSize + kPrefixBufferSize);
    // The list pointer lives in console memory so that static_4_80089EA0 can advance it through
    // pap.
    wr<uint32_t>(rdram, pap, ap);
    // Cleared once per call, not per conversion: %n and the return value both need the running
    // total.
    x.set(PrintField::nchar, 0);

    // Hands n characters to the output routine; false when it failed.
    auto put = [&](uint32_t text, int32_t n) {
        // Empty runs are normal and count as success. Without this the output routine would be
        // called with nothing to write.
        if (n <= 0) return true;
        // The routine's return value becomes its first argument on the next call, so it can carry
        // its own state, such as a write position. Zero means failure.
        arg = static_cast<uint32_t>(f.call_addr(pfn, arg, text, static_cast<uint32_t>(n)));
        if (arg == 0) return false;
        // Counted only after success, so a refused piece is not in the total.
        x.add(PrintField::nchar, n);
        return true;
    };
    auto pad = [&](uint32_t fill, int32_t n) {
        // The fill text is only kFillRun characters long, so longer padding goes out in several
        // pieces; 2 * kFillRun + 3 takes three calls. A zero or negative n writes nothing and
        // succeeds.
        for (; n > 0; n -= PrintfTables::kFillRun) {
            if (!put(fill, n < static_cast<int32_t>(PrintfTables::kFillRun) ? n : PrintfTables::kFillRun)) return false;
        }
        return true;
    };
    auto finish = [&] { f.ret(x.get(PrintField::nchar)); };

    for (;;) {
        uint32_t s = fmt;
        while (rd<uint8_t>(rdram, s) != 0 && rd<uint8_t>(rdram, s) != '%') s++;
        if (!put(fmt, static_cast<int32_t>(s - fmt))) return finish();
        if (rd<uint8_t>(rdram, s) == 0) return finish();
        fmt = s + 1;

        uint32_t flags = 0;
        // A character's index in the flag table selects its bit word. Flags may come in any order,
        // and repeating one changes nothing.
        for (int k; (k = find_char(rdram, PrintfTables::kFlagChars, rd<uint8_t>(rdram, fmt))) >= 0; fmt++) {
            flags |= rd<uint32_t>(rdram, PrintfTables::kFlagBits + 4 * static_cast<uint32_t>(k));
        }
        int32_t width = 0;
        if (rd<uint8_t>(rdram, fmt) == '*') {
            // A negative '*' width means left alignment: -8 acts as width 8 with the minus flag.
            width = static_cast<int32_t>(next_word(rdram, pap));
            if (width < 0) {
                width = -width;
                flags |= PrintField::kFlagMinus;
            }
            fmt++;
        } else {
            for (uint8_t c; (c = rd<uint8_t>(rdram, fmt)) >= '0' && c <= '9'; fmt++) {
                if (width < kMaxWidthDigitsValue) width = width * 10 + (c - '0');
            }
        }
        // -1 stands for "no precision given" and must stay distinct from 0, which a bare '.'
        // yields. The converters test for a negative value, so a negative '*' precision also
        // counts as not given.
        int32_t prec = -1;
        if (rd<uint8_t>(rdram, fmt) == '.') {
            fmt++;
            if (rd<uint8_t>(rdram, fmt) == '*') {
                prec = static_cast<int32_t>(next_word(rdram, pap));
                fmt++;
            } else {
                prec = 0;
                for (uint8_t c; (c = rd<uint8_t>(rdram, fmt)) >= '0' && c <= '9'; fmt++) {
                    if (prec < kMaxWidthDigitsValue) prec = prec * 10 + (c - '0');
                }
            }
        }
        uint8_t qual = 0;
        if (find_char(rdram, PrintfTables::kQualifierChars, rd<uint8_t>(rdram, fmt)) >= 0) {
            qual = rd<uint8_t>(rdram, fmt++);
            // "ll" is folded into 'L', the one qualifier that makes the integer conversions read
            // 64 bits. A single 'l' still reads one word.
            if (qual == 'l' && rd<uint8_t>(rdram, fmt) == 'l') {
                qual = 'L';
                fmt++;
            }
        }
        uint8_t code = rd<uint8_t>(rdram, fmt);
        // A format that ends inside a conversion ends the output.
        if (code == 0) return finish();

        // The converter takes these from the record, so they have to be stored before the call.
        x.set(PrintField::flags, static_cast<int32_t>(flags));
        x.set(PrintField::width, width);
        x.set(PrintField::prec, prec);
        PrintField::qual.set(rdram, x.at, qual);
        f.call<static_4_80089EA0>(x.at, static_cast<uint32_t>(code), pap, prefix);

        // What is left of the width after all six runs. For "%5d" with -42 the prefix is 1 and the
        // first run 2, which leaves 2 spaces. It goes negative when the text is wider than the
        // field, and pad then writes nothing.
        width = x.get(PrintField::width) -
                (x.get(PrintField::prefix_len) + x.get(PrintField::prefix_zeros) + x.get(PrintField::first_len) +
                 x.get(PrintField::first_zeros) + x.get(PrintField::second_len) + x.get(PrintField::second_zeros));
        bool left = (x.flags() & PrintField::kFlagMinus) != 0;
        if (!left && !pad(PrintfTables::kSpaces, width)) return finish();
        if (!put(prefix, x.get(PrintField::prefix_len))) return finish();
        // These zeros follow the prefix so that a sign or "0x" stays in front of them, as in
        // "-0042".
        if (!pad(PrintfTables::kZeros, x.get(PrintField::prefix_zeros))) return finish();
        if (!put(x.s(), x.get(PrintField::first_len))) return finish();
        if (!pad(PrintfTables::kZeros, x.get(PrintField::first_zeros))) return finish();
        // The second run has no pointer of its own: its text must lie directly behind the first
        // run's characters. Zeros between the two are counted, not stored.
        if (!put(x.s() + x.get(PrintField::first_len), x.get(PrintField::second_len))) return finish();
        if (!pad(PrintfTables::kZeros, x.get(PrintField::second_zeros))) return finish();
        if (left && !pad(PrintfTables::kSpaces, width)) return finish();
        // fmt still points at the conversion character here.
        fmt++;
    }
}

// Carries out one conversion: takes its argument through pap, puts sign or base marks in the
// prefix buffer, and leaves s and the run lengths in the record for _Printf to emit. Numbers are
// passed on to _Litob or _Ldtob.
GAME_NAMED_FUNC(static_4_80089EA0, 0x80089EA0, 0x4A0) {
    Frame f(rdram, ctx);
    const Conversion x{rdram, f.arg_u32(0)};
    uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    uint32_t pap = f.arg_u32(2);
    uint32_t prefix = f.arg_u32(3);
    // The record is reused for every conversion, and later steps add to these lengths, so
    // leftovers would print stale text.
    for (auto run : {PrintField::prefix_len, PrintField::prefix_zeros, PrintField::first_len, PrintField::first_zeros,
                     PrintField::second_len, PrintField::second_zeros}) {
        x.set(run, 0);
    }
    uint32_t flags = x.flags();
    uint8_t qual = PrintField::qual.get(rdram, x.at);

    auto push_prefix = [&](uint8_t c) {
        wr<uint8_t>(rdram, prefix + x.get(PrintField::prefix_len), c);
        x.add(PrintField::prefix_len, 1);
    };
    // Call this only after the last push_prefix; a later push would overwrite the first digit.
    auto text_after_prefix = [&] { PrintField::s.set(rdram, x.at, prefix + x.get(PrintField::prefix_len)); };

    switch (code) {
        case 'c':
            // The character travels as the prefix, so s is not needed, and a NUL character is
            // still written because lengths are counted.
            push_prefix(static_cast<uint8_t>(next_word(rdram, pap)));
            break;
        case 'd':
        case 'i': {
            int64_t v = qual == 'L' ? static_cast<int64_t>(next_dword(rdram, pap))
                                    : static_cast<int64_t>(static_cast<int32_t>(next_word(rdram, pap)));
            // 'h' keeps the low 16 bits with their sign, so 70000 prints as 4464.
            if (qual == 'h') v = static_cast<int16_t>(v);
            PrintField::value.set(rdram, x.at, v);
            // The sign is kept apart from the digits, and _Litob negates the value for itself.
            if (v < 0) {
                push_prefix('-');
            } else if (flags & PrintField::kFlagPlus) {
                push_prefix('+');
            } else if (flags & PrintField::kFlagSpace) {
                push_prefix(' ');
            }
            text_after_prefix();
            f.call<_Litob>(x.at, static_cast<uint32_t>(code));
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            // The word is zero-extended, so %x of -1 gives eight f's, not sixteen.
            uint64_t v = qual == 'L' ? next_dword(rdram, pap) : next_word(rdram, pap);
            if (qual == 'h') v = static_cast<uint16_t>(v);
            PrintField::value.set(rdram, x.at, v);
            // The marks are not counted by the precision: "%#.4x" of 255 gives prefix "0x", two
            // zeros and "ff".
            if (flags & PrintField::kFlagAlternate) {
                push_prefix('0');
                if (code == 'x' || code == 'X') push_prefix(code);
            }
            text_after_prefix();
            f.call<_Litob>(x.at, static_cast<uint32_t>(code));
            break;
        }
        case 'p': {
            int64_t v = static_cast<int32_t>(next_word(rdram, pap));
            PrintField::value.set(rdram, x.at, v);
            text_after_prefix();
            // Passing 'x' selects lowercase hexadecimal. No "0x" is added.
            f.call<_Litob>(x.at, static_cast<uint32_t>('x'));
            break;
        }
        case 'n': {
            uint32_t p = next_word(rdram, pap);
            // Covers everything put out before this conversion: "abc%n" stores 3.
            int32_t n = x.get(PrintField::nchar);
            if (qual == 'h') {
                wr<uint16_t>(rdram, p, static_cast<uint16_t>(n));
            } else if (qual == 'L') {
                // A long long whose high word is 0, as the console's store of the count did.
                wr<uint64_t>(rdram, p, static_cast<uint32_t>(n));
            } else {
                wr<int32_t>(rdram, p, n);
            }
            break;
        }
        case 's': {
            uint32_t s = next_word(rdram, pap);
            // The caller's string is used in place, not copied.
            PrintField::s.set(rdram, x.at, s);
            // The length is measured before the precision is applied, so the string needs its
            // terminator even with a precision. "%.3s" of "hello" then prints "hel".
            int32_t len = static_cast<int32_t>(f.call<strlen_zadove>(s));
            int32_t prec = x.get(PrintField::prec);
            if (prec >= 0 && prec < len) len = prec;
            x.set(PrintField::first_len, len);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': {
            uint64_t bits = next_dword(rdram, pap);
            PrintField::value.set(rdram, x.at, bits);
            // Testing the sign bit also catches -0.0, which a comparison with zero would miss.
            if (bits >> 63) {
                push_prefix('-');
            } else if (flags & PrintField::kFlagPlus) {
                push_prefix('+');
            } else if (flags & PrintField::kFlagSpace) {
                push_prefix(' ');
            }
            text_after_prefix();
            f.call<_Ldtob>(x.at, static_cast<uint32_t>(code));
            break;
        }
        default:  // '%' and any unknown conversion print themselves
            // No argument is consumed.
            push_prefix(code);
            break;
    }
}

// Builds the digits from the last to the first in a local buffer, then copies them to s as the
// first run. Zeros demanded by precision or width are only recorded in prefix_zeros.
GAME_ROUTINE(_Litob) {
    Frame f(rdram, ctx);
    const Conversion x{rdram, f.arg_u32(0)};
    uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    uint32_t base = code == 'o' ? 8 : (code == 'x' || code == 'X') ? 16 : 10;
    uint32_t digits = code == 'X' ? PrintfTables::kUpperDigits : PrintfTables::kLowerDigits;

    ZadoveStackFrame frame(ctx, kLitobBufferSize + 16);
    uint32_t buf = frame.addr(0);
    uint32_t qr = frame.addr(kLitobBufferSize);  // lldiv result record

    uint64_t v = static_cast<uint64_t>(PrintField::value.get(rdram, x.at));
    // Negating as unsigned also works for the smallest 64-bit value, whose magnitude doesn't fit a
    // signed one.
    if ((code == 'd' || code == 'i') && static_cast<int64_t>(v) < 0) v = 0 - v;
    int32_t prec = x.get(PrintField::prec);
    uint32_t i = kLitobBufferSize;
    // Zero with precision 0 yields no digits at all; with no precision it yields "0". The first
    // digit is split off with unsigned arithmetic because v may exceed the signed range. After one
    // division by at least 8 the rest fits the signed lldiv.
    if (v != 0 || prec != 0)
        wr<uint8_t>(rdram, buf + --i, rd<uint8_t>(rdram, digits + static_cast<uint32_t>(v % base)));
    int64_t rest = static_cast<int64_t>(v / base);
    while (rest > 0 && i > 0) {
        f.call<lldiv_zadove>(qr, zadove_u64{static_cast<uint64_t>(rest)}, zadove_u64{base});
        rest = f.get(qr, game::LldivResult::quot);
        uint32_t digit = static_cast<uint32_t>(f.get(qr, game::LldivResult::rem));
        wr<uint8_t>(rdram, buf + --i, rd<uint8_t>(rdram, digits + digit));
    }
    PrintField::value.set(rdram, x.at, rest);

    int32_t n = static_cast<int32_t>(kLitobBufferSize - i);
    x.set(PrintField::first_len, n);
    copy(rdram, ctx, x.s(), buf + i, n);
    // "%.5d" of -42 has n = 2, so 3 zeros go between sign and digits: "-00042".
    if (n < prec) x.set(PrintField::prefix_zeros, prec - n);
    uint32_t flags = x.flags();
    // The zero flag counts only without a precision and without the minus flag. "%08d" of -42
    // gives 8 - 1 - 0 - 2 = 5 zeros, "-0000042", and _Printf then finds no width left to pad.
    if (prec < 0 && (flags & (PrintField::kFlagMinus | PrintField::kFlagZero)) == PrintField::kFlagZero) {
        int32_t z = x.get(PrintField::width) - x.get(PrintField::prefix_len) - x.get(PrintField::prefix_zeros) - n;
        if (z > 0) x.set(PrintField::prefix_zeros, z);
    }
}

// Scales the double by a power of ten, cuts it into groups of eight decimal digits, rounds, and
// passes digits, digit count and decimal exponent to static_4_8008F7B0 for layout. Infinity and
// NaN are finished here.
GAME_ROUTINE(_Ldtob) {
    Frame f(rdram, ctx);
    const Conversion x{rdram, f.arg_u32(0)};
    uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    ZadoveStackFrame frame(ctx, kLdtobBufferSize + 8);
    const uint32_t buf = frame.addr(0);
    const uint32_t ldiv_result = frame.addr(kLdtobBufferSize);

    int32_t prec = x.get(PrintField::prec);
    if (prec < 0) {
        prec = 6;
    } else if (prec == 0 && (code == 'g' || code == 'G')) {
        prec = 1;
    }
    // Stored back because the layout routine reads the precision from the record.
    x.set(PrintField::prec, prec);

    uint64_t bits = static_cast<uint64_t>(PrintField::value.get(rdram, x.at));
    double value = PrintField::value_double.get(rdram, x.at);
    uint32_t field = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    int32_t nsig = 0, xexp = 0;
    uint32_t p = buf;
    if (field == 0x7FF) {
        bool nan = (bits & 0x000FFFFFFFFFFFFFull) != 0;
        copy(rdram, ctx, x.s(), nan ? PrintfTables::kNaNText : PrintfTables::kInfText, 3);
        // prefix_zeros stays 0 on this path, so the zero flag has no effect and padding is done
        // with spaces.
        x.set(PrintField::first_len, 3);
        return;
    }
    // Zero and denormals skip the digit work; with nsig 0 the layout routine prints them as zero.
    if (field != 0) {
        xexp = static_cast<int32_t>(field) - 1022;
        if (value < 0) value = -value;
        // 30103 / 100000 approximates log10(2) and turns the binary exponent into a decimal one.
        // The 4 subtracted, with the rounding to multiples of four below, leaves a scaled value
        // under 10^8, so its whole part has at most eight digits. 1234.5 has binary exponent 11,
        // which gives 3 - 4 = -1, rounded to -4, and is scaled to 12345000.
        xexp = xexp * 30103 / 100000 - 4;
        auto power = [&](int k) { return rd<double>(rdram, PrintfTables::kPowersOfTen + 8 * k); };
        if (xexp < 0) {
            int32_t n = (-xexp + 3) & ~3;
            xexp = -n;
            // The bits of n pick the factors, so table entry k has to hold 10 to the power 2^k.
            for (int k = 0; n > 0; n >>= 1, k++) {
                if (n & 1) value *= power(k);
            }
        } else if (xexp > 0) {
            double factor = 1.0;
            xexp &= ~3;
            for (int32_t n = xexp, k = 0; n > 0; n >>= 1, k++) {
                if (n & 1) factor *= power(k);
            }
            value /= factor;
        }
        // For 'f' the digits needed depend on the size of the number as well as on the precision.
        int32_t gen = prec + (code == 'f' ? 10 + xexp : 6);
        if (gen > kMaxSignificant) gen = kMaxSignificant;
        // Spare position in front of the digits, which takes the carry when rounding overflows the
        // first digit.
        wr<uint8_t>(rdram, p++, '0');
        while (gen > 0 && value > 0.0) {
            int32_t lo = console_args::to_s32(value);
            // Moves the next eight decimals in front of the point. It is skipped when no further
            // group is wanted, and the reduced gen then ends the loop.
            if ((gen -= 8) > 0) value = (value - lo) * PrintfTables::one_e8.get(rdram);
            p += 8;
            int j = 8;
            // Each group is written backwards and filled with zeros to exactly eight characters,
            // so 10000 becomes "00010000". Without the fill, later groups would shift.
            while (lo > 0 && --j >= 0) {
                f.call<ldiv_zadove>(ldiv_result, lo, 10);
                wr<uint8_t>(rdram, --p, static_cast<uint8_t>(game::LdivResult::rem.get(rdram, ldiv_result) + '0'));
                lo = game::LdivResult::quot.get(rdram, ldiv_result);
            }
            while (--j >= 0) wr<uint8_t>(rdram, --p, '0');
            p += 8;
        }
        gen = static_cast<int32_t>(p - (buf + 1));
        // The first character of a group weighs 10^7, hence the 7; each leading zero dropped
        // lowers the exponent by one. 1.0 is scaled to "00010000" with exponent -4, and -4 + 7 - 3
        // = 0.
        for (p = buf + 1, xexp += 7; rd<uint8_t>(rdram, p) == '0'; p++) {
            --gen;
            --xexp;
        }
        // 'f' needs the digits before the point plus the precision, 'e' one digit plus the
        // precision, 'g' just the precision.
        nsig = prec + (code == 'f' ? xexp + 1 : (code == 'e' || code == 'E') ? 1 : 0);
        if (gen < nsig) nsig = gen;
        if (nsig > 0) {
            // When the first digit cut off is 5 or more, trailing 9s are dropped and the digit
            // before them is raised; otherwise trailing 0s are dropped. Layout puts dropped zeros
            // back as counted runs.
            uint8_t drop = (nsig < gen && rd<uint8_t>(rdram, p + nsig) >= '5') ? '9' : '0';
            int32_t n2 = nsig;
            while (rd<uint8_t>(rdram, p + --n2) == drop) --nsig;
            if (drop == '9') wr<uint8_t>(rdram, p + n2, rd<uint8_t>(rdram, p + n2) + 1);
            // The carry ran past the first digit: "%.2f" of 9.996 keeps "999", which becomes a
            // single "1" in the position ahead, with the exponent one higher, and prints as
            // "10.00".
            if (n2 < 0) {
                --p;
                ++nsig;
                ++xexp;
            }
        }
    }
    f.call<static_4_8008F7B0>(x.at, static_cast<uint32_t>(code), p, nsig, xexp);
}

// Lays out nsig digits at p with decimal exponent xexp in fixed or exponent form. Characters go to
// s as the first and second runs; zeros between and after them are only counted.
GAME_NAMED_FUNC(static_4_8008F7B0, 0x8008F7B0, 0x5C0) {
    Frame f(rdram, ctx);
    const Conversion x{rdram, f.arg_u32(0)};
    uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    uint32_t p = f.arg_u32(2);
    int32_t nsig = static_cast<int16_t>(f.arg_u32(3));
    int32_t xexp = static_cast<int16_t>(f.arg_u32(4));
    int32_t prec = x.get(PrintField::prec);
    uint32_t flags = x.flags();
    auto wants_point = [&] { return prec > 0 || (flags & PrintField::kFlagAlternate) != 0; };

    if (nsig <= 0) {
        nsig = 1;
        p = PrintfTables::kZeroText;
    }
    bool g = code == 'g' || code == 'G';
    // 'g' uses fixed form for exponents from -4 up to below the precision: with precision 6,
    // 1234.5 stays fixed and 1000000 becomes "1e+06".
    if (code == 'f' || (g && -4 <= xexp && xexp < prec)) {
        // From here on xexp is the number of digits before the point.
        xexp++;
        if (code != 'f') {
            // Without the alternate flag 'g' shows no trailing zeros. The subtraction then turns
            // the precision into a count of decimals: 1234.5 has 5 digits, 4 before the point, so
            // 1 remains.
            if ((flags & PrintField::kFlagAlternate) == 0 && nsig < prec) prec = nsig;
            prec -= xexp;
            if (prec < 0) prec = 0;
        }
        if (xexp <= 0) {
            x.push_first('0');
            if (wants_point()) x.push_first('.');
            // The zeros behind the point can't exceed the precision. "%.3f" of 0.05 gives "0.",
            // one zero, "5" and one closing zero.
            if (prec < -xexp) xexp = -prec;
            x.set(PrintField::first_zeros, -xexp);
            prec += xexp;
            if (prec < nsig) nsig = prec;
            copy(rdram, ctx, x.s() + x.get(PrintField::first_len), p, nsig);
            x.set(PrintField::second_len, nsig);
            x.set(PrintField::second_zeros, prec - nsig);
        } else if (nsig < xexp) {
            // The digits end before the point, so the missing places are counted zeros and the
            // point has to open the second run. "%.1f" of 12000 is "12", three zeros, "." and one
            // zero.
            copy(rdram, ctx, x.s() + x.get(PrintField::first_len), p, nsig);
            x.add(PrintField::first_len, nsig);
            x.set(PrintField::first_zeros, xexp - nsig);
            if (wants_point()) {
                wr<uint8_t>(rdram, x.s() + x.get(PrintField::first_len), '.');
                x.add(PrintField::second_len, 1);
            }
            x.set(PrintField::second_zeros, prec);
        } else {
            // The digits reach the point or cross it: "%.2f" of 1234.5 copies "1234", adds "." and
            // "5", and counts one zero.
            copy(rdram, ctx, x.s() + x.get(PrintField::first_len), p, xexp);
            x.add(PrintField::first_len, xexp);
            nsig -= xexp;
            if (wants_point()) x.push_first('.');
            if (prec < nsig) nsig = prec;
            copy(rdram, ctx, x.s() + x.get(PrintField::first_len), p + xexp, nsig);
            x.add(PrintField::first_len, nsig);
            x.set(PrintField::first_zeros, prec - nsig);
        }
    } else {
        if (g) {
            if (nsig < prec) prec = nsig;
            // The precision of 'g' includes the digit before the point.
            if (--prec < 0) prec = 0;
            // The code itself is written as the exponent letter below.
            code = code == 'g' ? 'e' : 'E';
        }
        x.push_first(rd<uint8_t>(rdram, p++));
        if (wants_point()) x.push_first('.');
        if (prec > 0) {
            if (prec < --nsig) nsig = prec;
            copy(rdram, ctx, x.s() + x.get(PrintField::first_len), p, nsig);
            x.add(PrintField::first_len, nsig);
            x.set(PrintField::first_zeros, prec - nsig);
        }
        // The exponent is the second run, so the mantissa's zeros fall in front of it: "%.3e" of
        // 1.5 is "1.5", two zeros, "e+00".
        uint32_t e = x.s() + x.get(PrintField::first_len), q = e;
        wr<uint8_t>(rdram, q++, code);
        if (xexp >= 0) {
            wr<uint8_t>(rdram, q++, '+');
        } else {
            wr<uint8_t>(rdram, q++, '-');
            xexp = -xexp;
        }
        // The exponent has at least two digits and grows only as needed: 5 gives "05", 123 gives
        // "123".
        if (xexp >= 100) {
            if (xexp >= 1000) {
                wr<uint8_t>(rdram, q++, static_cast<uint8_t>(xexp / 1000 + '0'));
                xexp %= 1000;
            }
            wr<uint8_t>(rdram, q++, static_cast<uint8_t>(xexp / 100 + '0'));
            xexp %= 100;
        }
        wr<uint8_t>(rdram, q++, static_cast<uint8_t>(xexp / 10 + '0'));
        wr<uint8_t>(rdram, q++, static_cast<uint8_t>(xexp % 10 + '0'));
        x.set(PrintField::second_len, static_cast<int32_t>(q - e));
    }
    x.set(PrintField::prec, prec);
    // Unlike in _Litob, a precision doesn't switch off zero filling. "%08.2f" of -3.5 has five
    // characters, so three zeros follow the sign: "-0003.50".
    if ((flags & (PrintField::kFlagZero | PrintField::kFlagMinus)) == PrintField::kFlagZero) {
        int32_t n = x.get(PrintField::prefix_len) + x.get(PrintField::first_len) + x.get(PrintField::first_zeros) +
                    x.get(PrintField::second_len) + x.get(PrintField::second_zeros);
        if (n < x.get(PrintField::width)) x.set(PrintField::prefix_zeros, x.get(PrintField::width) - n);
    }
}

GAME_ROUTINE(osSyncPrintf) {
    Frame f(rdram, ctx);
    // The host printer sees the registers as the caller left them; the
    // words are spilled only afterwards, from what the caller passed.
    gpr args[4] = {f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)};
    game::hooks::sync_printf(rdram, ctx);
    // Offsets 0 to 12 from the stack pointer are the slots the MIPS o32 convention reserves for
    // the four register arguments.
    for (int i = 0; i < 4; i++) MEM_W(4 * i, ctx->r29) = static_cast<int32_t>(args[i]);
}
