// The console library's printf engine: _Printf walks the format and hands
// the text to the caller's output routine in pieces; one conversion at a
// time is laid out in a PrintField record on its frame. The game's debug
// print, osSyncPrintf, goes to the port's host printer instead.
#include "game/function.h"
#include "game/hooks.h"
#include "game/sections.h"
#include "game/console_args.h"
#include "libc/libc.h"

namespace {

using console_args::set_result;

// PrintField, one conversion's state.
namespace pf {
constexpr uint32_t kValue = 0x00;  // s64 or double
constexpr uint32_t kS = 0x08;
constexpr uint32_t kPrefixLen = 0x0C;
constexpr uint32_t kPrefixZeros = 0x10;
constexpr uint32_t kFirstLen = 0x14;
constexpr uint32_t kFirstZeros = 0x18;
constexpr uint32_t kSecondLen = 0x1C;
constexpr uint32_t kSecondZeros = 0x20;
constexpr uint32_t kPrec = 0x24;
constexpr uint32_t kWidth = 0x28;
constexpr uint32_t kNchar = 0x2C;
constexpr uint32_t kFlags = 0x30;
constexpr uint32_t kQual = 0x34;
constexpr uint32_t kSize = 0x38;
}  // namespace pf

constexpr uint32_t kPrefixBufferSize = 32;
constexpr uint32_t kLitobBufferSize = 24;
constexpr uint32_t kLdtobBufferSize = 32;

enum Flag : uint32_t { kSpace = 0x01, kPlus = 0x02, kMinus = 0x04, kHash = 0x08, kZero = 0x10 };

// The engine's tables and texts in the game's data.
constexpr uint32_t kQualifierChars = 0x800B32F0;
constexpr uint32_t kFlagChars = 0x800B32F4;
constexpr uint32_t kFlagBits = 0x800B32FC;
constexpr uint32_t kSpaces = 0x800AB9D0;
constexpr uint32_t kZeros = 0x800AB9F4;
constexpr uint32_t kFillRun = 32;
constexpr uint32_t kLowerDigits = 0x800ABB90;
constexpr uint32_t kUpperDigits = 0x800ABBA4;
constexpr uint32_t kPowersOfTen = 0x800B3450;  // entry i = 10^(2^i)
constexpr uint32_t kNaNText = 0x800B3498;
constexpr uint32_t kInfText = 0x800B349C;
constexpr uint32_t kZeroText = 0x800B34A0;
constexpr uint32_t kOneE8 = 0x800B34A8;
constexpr int kMaxWidthDigitsValue = 999;
constexpr int kMaxSignificant = 19;

// A PrintField in console memory.
struct Field {
    uint8_t* rdram;
    uint32_t at;
    int32_t get(uint32_t off) const { return rd<int32_t>(rdram, at + off); }
    void set(uint32_t off, int32_t v) const { wr<int32_t>(rdram, at + off, v); }
    void add(uint32_t off, int32_t v) const { set(off, get(off) + v); }
    uint32_t s() const { return static_cast<uint32_t>(get(pf::kS)); }
    uint8_t qual() const { return rd<uint8_t>(rdram, at + pf::kQual); }
    // Appends one character to the first run.
    void push_first(uint8_t c) const {
        wr<uint8_t>(rdram, s() + get(pf::kFirstLen), c);
        add(pf::kFirstLen, 1);
    }
};

uint8_t byte_at(uint8_t* rdram, uint32_t addr) { return rd<uint8_t>(rdram, addr); }

// Index of c in a NUL-terminated table, or -1; NUL itself is never found.
int find_char(uint8_t* rdram, uint32_t table, uint8_t c) {
    if (c == 0) return -1;
    for (int k = 0;; k++) {
        uint8_t t = byte_at(rdram, table + k);
        if (t == 0) return -1;
        if (t == c) return k;
    }
}

void copy(uint8_t* rdram, zadove_context* ctx, uint32_t dst, uint32_t src, int32_t n) {
    if (n > 0) game::call<memcpy_zadove>(rdram, ctx, dst, src, static_cast<uint32_t>(n));
}

// Argument list: words at 4-byte, 64-bit values at 8-byte boundaries.
uint32_t next_word(uint8_t* rdram, uint32_t pap) {
    uint32_t ap = (rd<uint32_t>(rdram, pap) + 3) & ~3u;
    wr<uint32_t>(rdram, pap, ap + 4);
    return rd<uint32_t>(rdram, ap);
}
uint64_t next_dword(uint8_t* rdram, uint32_t pap) {
    uint32_t ap = (rd<uint32_t>(rdram, pap) + 7) & ~7u;
    wr<uint32_t>(rdram, pap, ap + 8);
    return rd<uint64_t>(rdram, ap);
}

}  // namespace

GAME_ROUTINE(_Printf) {
    Frame f(rdram, ctx);
    uint32_t pfn = f.arg_u32(0);
    uint32_t arg = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2);
    uint32_t ap = f.arg_u32(3);

    ZadoveStackFrame frame(ctx, pf::kSize + kPrefixBufferSize + 8);
    const Field x{rdram, frame.addr(0)};
    const uint32_t prefix = frame.addr(pf::kSize);
    const uint32_t pap = frame.addr(pf::kSize + kPrefixBufferSize);
    wr<uint32_t>(rdram, pap, ap);
    x.set(pf::kNchar, 0);

    // Hands n characters to the output routine; false when it failed.
    auto put = [&](uint32_t text, int32_t n) {
        if (n <= 0) return true;
        arg = static_cast<uint32_t>(f.call_addr(pfn, arg, text, static_cast<uint32_t>(n)));
        if (arg == 0) return false;
        x.add(pf::kNchar, n);
        return true;
    };
    auto pad = [&](uint32_t fill, int32_t n) {
        for (; n > 0; n -= kFillRun) {
            if (!put(fill, n < static_cast<int32_t>(kFillRun) ? n : kFillRun)) return false;
        }
        return true;
    };
    auto finish = [&] { set_result(ctx, static_cast<uint32_t>(x.get(pf::kNchar))); };

    for (;;) {
        uint32_t s = fmt;
        while (byte_at(rdram, s) != 0 && byte_at(rdram, s) != '%') s++;
        if (!put(fmt, static_cast<int32_t>(s - fmt))) return finish();
        if (byte_at(rdram, s) == 0) return finish();
        fmt = s + 1;

        uint32_t flags = 0;
        for (int k; (k = find_char(rdram, kFlagChars, byte_at(rdram, fmt))) >= 0; fmt++) {
            flags |= rd<uint32_t>(rdram, kFlagBits + 4 * k);
        }
        int32_t width = 0;
        if (byte_at(rdram, fmt) == '*') {
            width = static_cast<int32_t>(next_word(rdram, pap));
            if (width < 0) {
                width = -width;
                flags |= kMinus;
            }
            fmt++;
        } else {
            for (uint8_t c; (c = byte_at(rdram, fmt)) >= '0' && c <= '9'; fmt++) {
                if (width < kMaxWidthDigitsValue) width = width * 10 + (c - '0');
            }
        }
        int32_t prec = -1;
        if (byte_at(rdram, fmt) == '.') {
            fmt++;
            if (byte_at(rdram, fmt) == '*') {
                prec = static_cast<int32_t>(next_word(rdram, pap));
                fmt++;
            } else {
                prec = 0;
                for (uint8_t c; (c = byte_at(rdram, fmt)) >= '0' && c <= '9'; fmt++) {
                    if (prec < kMaxWidthDigitsValue) prec = prec * 10 + (c - '0');
                }
            }
        }
        uint8_t qual = 0;
        if (find_char(rdram, kQualifierChars, byte_at(rdram, fmt)) >= 0) {
            qual = byte_at(rdram, fmt++);
            if (qual == 'l' && byte_at(rdram, fmt) == 'l') {
                qual = 'L';
                fmt++;
            }
        }
        uint8_t code = byte_at(rdram, fmt);
        // A format that ends inside a conversion ends the output.
        if (code == 0) return finish();

        x.set(pf::kFlags, static_cast<int32_t>(flags));
        x.set(pf::kWidth, width);
        x.set(pf::kPrec, prec);
        wr<uint8_t>(rdram, x.at + pf::kQual, qual);
        f.call<static_4_80089EA0>(x.at, static_cast<uint32_t>(code), pap, prefix);

        width = x.get(pf::kWidth) - (x.get(pf::kPrefixLen) + x.get(pf::kPrefixZeros) + x.get(pf::kFirstLen) +
                                     x.get(pf::kFirstZeros) + x.get(pf::kSecondLen) + x.get(pf::kSecondZeros));
        bool left = (static_cast<uint32_t>(x.get(pf::kFlags)) & kMinus) != 0;
        if (!left && !pad(kSpaces, width)) return finish();
        if (!put(prefix, x.get(pf::kPrefixLen))) return finish();
        if (!pad(kZeros, x.get(pf::kPrefixZeros))) return finish();
        if (!put(x.s(), x.get(pf::kFirstLen))) return finish();
        if (!pad(kZeros, x.get(pf::kFirstZeros))) return finish();
        if (!put(x.s() + x.get(pf::kFirstLen), x.get(pf::kSecondLen))) return finish();
        if (!pad(kZeros, x.get(pf::kSecondZeros))) return finish();
        if (left && !pad(kSpaces, width)) return finish();
        fmt++;
    }
}

GAME_NAMED_FUNC(static_4_80089EA0, 0x80089EA0, 0x4A0) {
    const Field x{rdram, zadove_arg(rdram, ctx, 0)};
    uint8_t code = static_cast<uint8_t>(zadove_arg(rdram, ctx, 1));
    uint32_t pap = zadove_arg(rdram, ctx, 2);
    uint32_t prefix = zadove_arg(rdram, ctx, 3);
    for (uint32_t off = pf::kPrefixLen; off <= pf::kSecondZeros; off += 4) x.set(off, 0);
    uint32_t flags = static_cast<uint32_t>(x.get(pf::kFlags));
    uint8_t qual = x.qual();

    auto push_prefix = [&](uint8_t c) {
        wr<uint8_t>(rdram, prefix + x.get(pf::kPrefixLen), c);
        x.add(pf::kPrefixLen, 1);
    };
    auto text_after_prefix = [&] { x.set(pf::kS, static_cast<int32_t>(prefix + x.get(pf::kPrefixLen))); };

    switch (code) {
        case 'c':
            push_prefix(static_cast<uint8_t>(next_word(rdram, pap)));
            break;
        case 'd':
        case 'i': {
            int64_t v = qual == 'L' ? static_cast<int64_t>(next_dword(rdram, pap))
                                    : static_cast<int64_t>(static_cast<int32_t>(next_word(rdram, pap)));
            if (qual == 'h') v = static_cast<int16_t>(v);
            wr<int64_t>(rdram, x.at + pf::kValue, v);
            if (v < 0) {
                push_prefix('-');
            } else if (flags & kPlus) {
                push_prefix('+');
            } else if (flags & kSpace) {
                push_prefix(' ');
            }
            text_after_prefix();
            game::call<_Litob>(rdram, ctx, x.at, static_cast<uint32_t>(code));
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            uint64_t v = qual == 'L' ? next_dword(rdram, pap) : next_word(rdram, pap);
            if (qual == 'h') v = static_cast<uint16_t>(v);
            wr<uint64_t>(rdram, x.at + pf::kValue, v);
            if (flags & kHash) {
                push_prefix('0');
                if (code == 'x' || code == 'X') push_prefix(code);
            }
            text_after_prefix();
            game::call<_Litob>(rdram, ctx, x.at, static_cast<uint32_t>(code));
            break;
        }
        case 'p': {
            int64_t v = static_cast<int32_t>(next_word(rdram, pap));
            wr<int64_t>(rdram, x.at + pf::kValue, v);
            text_after_prefix();
            game::call<_Litob>(rdram, ctx, x.at, static_cast<uint32_t>('x'));
            break;
        }
        case 'n': {
            uint32_t p = next_word(rdram, pap);
            int32_t n = x.get(pf::kNchar);
            if (qual == 'h') {
                wr<uint16_t>(rdram, p, static_cast<uint16_t>(n));
            } else if (qual == 'L') {
                wr<uint32_t>(rdram, p, 0u);
                wr<int32_t>(rdram, p + 4, n);
            } else {
                wr<int32_t>(rdram, p, n);
            }
            break;
        }
        case 's': {
            uint32_t s = next_word(rdram, pap);
            x.set(pf::kS, static_cast<int32_t>(s));
            int32_t len = static_cast<int32_t>(game::call<strlen_zadove>(rdram, ctx, s));
            int32_t prec = x.get(pf::kPrec);
            if (prec >= 0 && prec < len) len = prec;
            x.set(pf::kFirstLen, len);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': {
            uint64_t bits = next_dword(rdram, pap);
            wr<uint64_t>(rdram, x.at + pf::kValue, bits);
            if (bits >> 63) {
                push_prefix('-');
            } else if (flags & kPlus) {
                push_prefix('+');
            } else if (flags & kSpace) {
                push_prefix(' ');
            }
            text_after_prefix();
            game::call<_Ldtob>(rdram, ctx, x.at, static_cast<uint32_t>(code));
            break;
        }
        default:  // '%' and any unknown conversion print themselves
            push_prefix(code);
            break;
    }
}

GAME_ROUTINE(_Litob) {
    Frame f(rdram, ctx);
    const Field x{rdram, f.arg_u32(0)};
    uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    uint32_t base = code == 'o' ? 8 : (code == 'x' || code == 'X') ? 16 : 10;
    uint32_t digits = code == 'X' ? kUpperDigits : kLowerDigits;

    ZadoveStackFrame frame(ctx, kLitobBufferSize + 16);
    uint32_t buf = frame.addr(0);
    uint32_t qr = frame.addr(kLitobBufferSize);  // lldiv result record

    uint64_t v = rd<uint64_t>(rdram, x.at + pf::kValue);
    if ((code == 'd' || code == 'i') && static_cast<int64_t>(v) < 0) v = 0 - v;
    int32_t prec = x.get(pf::kPrec);
    uint32_t i = kLitobBufferSize;
    if (v != 0 || prec != 0) wr<uint8_t>(rdram, buf + --i, byte_at(rdram, digits + static_cast<uint32_t>(v % base)));
    int64_t rest = static_cast<int64_t>(v / base);
    while (rest > 0 && i > 0) {
        f.call<lldiv_zadove>(qr, zadove_u64{static_cast<uint64_t>(rest)}, zadove_u64{base});
        rest = rd<int64_t>(rdram, qr);
        uint32_t digit = static_cast<uint32_t>(rd<int64_t>(rdram, qr + 8));
        wr<uint8_t>(rdram, buf + --i, byte_at(rdram, digits + digit));
    }
    wr<int64_t>(rdram, x.at + pf::kValue, rest);

    int32_t n = static_cast<int32_t>(kLitobBufferSize - i);
    x.set(pf::kFirstLen, n);
    copy(rdram, ctx, x.s(), buf + i, n);
    if (n < prec) x.set(pf::kPrefixZeros, prec - n);
    uint32_t flags = static_cast<uint32_t>(x.get(pf::kFlags));
    if (prec < 0 && (flags & (kMinus | kZero)) == kZero) {
        int32_t z = x.get(pf::kWidth) - x.get(pf::kPrefixLen) - x.get(pf::kPrefixZeros) - n;
        if (z > 0) x.set(pf::kPrefixZeros, z);
    }
}

GAME_ROUTINE(_Ldtob) {
    const Field x{rdram, zadove_arg(rdram, ctx, 0)};
    uint8_t code = static_cast<uint8_t>(zadove_arg(rdram, ctx, 1));
    ZadoveStackFrame frame(ctx, kLdtobBufferSize + 8);
    const uint32_t buf = frame.addr(0);
    const uint32_t ldiv_result = frame.addr(kLdtobBufferSize);

    int32_t prec = x.get(pf::kPrec);
    if (prec < 0) {
        prec = 6;
    } else if (prec == 0 && (code == 'g' || code == 'G')) {
        prec = 1;
    }
    x.set(pf::kPrec, prec);

    uint64_t bits = rd<uint64_t>(rdram, x.at + pf::kValue);
    double value = rd<double>(rdram, x.at + pf::kValue);
    uint32_t field = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    int32_t nsig = 0, xexp = 0;
    uint32_t p = buf;
    if (field == 0x7FF) {
        bool nan = (bits & 0x000FFFFFFFFFFFFFull) != 0;
        copy(rdram, ctx, x.s(), nan ? kNaNText : kInfText, 3);
        x.set(pf::kFirstLen, 3);
        return;
    }
    if (field != 0) {
        xexp = static_cast<int32_t>(field) - 1022;
        if (value < 0) value = -value;
        xexp = xexp * 30103 / 100000 - 4;
        auto power = [&](int k) { return rd<double>(rdram, kPowersOfTen + 8 * k); };
        if (xexp < 0) {
            int32_t n = (-xexp + 3) & ~3;
            xexp = -n;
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
        int32_t gen = prec + (code == 'f' ? 10 + xexp : 6);
        if (gen > kMaxSignificant) gen = kMaxSignificant;
        wr<uint8_t>(rdram, p++, '0');
        while (gen > 0 && value > 0.0) {
            int32_t lo = console_args::to_s32(value);
            if ((gen -= 8) > 0) value = (value - lo) * rd<double>(rdram, kOneE8);
            p += 8;
            int j = 8;
            while (lo > 0 && --j >= 0) {
                game::call<ldiv_zadove>(rdram, ctx, ldiv_result, lo, 10);
                wr<uint8_t>(rdram, --p, static_cast<uint8_t>(rd<int32_t>(rdram, ldiv_result + 4) + '0'));
                lo = rd<int32_t>(rdram, ldiv_result);
            }
            while (--j >= 0) wr<uint8_t>(rdram, --p, '0');
            p += 8;
        }
        gen = static_cast<int32_t>(p - (buf + 1));
        for (p = buf + 1, xexp += 7; byte_at(rdram, p) == '0'; p++) {
            --gen;
            --xexp;
        }
        nsig = prec + (code == 'f' ? xexp + 1 : (code == 'e' || code == 'E') ? 1 : 0);
        if (gen < nsig) nsig = gen;
        if (nsig > 0) {
            uint8_t drop = (nsig < gen && byte_at(rdram, p + nsig) >= '5') ? '9' : '0';
            int32_t n2 = nsig;
            while (byte_at(rdram, p + --n2) == drop) --nsig;
            if (drop == '9') wr<uint8_t>(rdram, p + n2, byte_at(rdram, p + n2) + 1);
            if (n2 < 0) {
                --p;
                ++nsig;
                ++xexp;
            }
        }
    }
    game::call<static_4_8008F7B0>(rdram, ctx, x.at, static_cast<uint32_t>(code), p, nsig, xexp);
}

GAME_NAMED_FUNC(static_4_8008F7B0, 0x8008F7B0, 0x5C0) {
    const Field x{rdram, zadove_arg(rdram, ctx, 0)};
    uint8_t code = static_cast<uint8_t>(zadove_arg(rdram, ctx, 1));
    uint32_t p = zadove_arg(rdram, ctx, 2);
    int32_t nsig = static_cast<int16_t>(zadove_arg(rdram, ctx, 3));
    int32_t xexp = static_cast<int16_t>(zadove_arg(rdram, ctx, 4));
    int32_t prec = x.get(pf::kPrec);
    uint32_t flags = static_cast<uint32_t>(x.get(pf::kFlags));
    auto wants_point = [&] { return prec > 0 || (flags & kHash) != 0; };

    if (nsig <= 0) {
        nsig = 1;
        p = kZeroText;
    }
    bool g = code == 'g' || code == 'G';
    if (code == 'f' || (g && -4 <= xexp && xexp < prec)) {
        xexp++;
        if (code != 'f') {
            if ((flags & kHash) == 0 && nsig < prec) prec = nsig;
            prec -= xexp;
            if (prec < 0) prec = 0;
        }
        if (xexp <= 0) {
            x.push_first('0');
            if (wants_point()) x.push_first('.');
            if (prec < -xexp) xexp = -prec;
            x.set(pf::kFirstZeros, -xexp);
            prec += xexp;
            if (prec < nsig) nsig = prec;
            copy(rdram, ctx, x.s() + x.get(pf::kFirstLen), p, nsig);
            x.set(pf::kSecondLen, nsig);
            x.set(pf::kSecondZeros, prec - nsig);
        } else if (nsig < xexp) {
            copy(rdram, ctx, x.s() + x.get(pf::kFirstLen), p, nsig);
            x.add(pf::kFirstLen, nsig);
            x.set(pf::kFirstZeros, xexp - nsig);
            if (wants_point()) {
                wr<uint8_t>(rdram, x.s() + x.get(pf::kFirstLen), '.');
                x.add(pf::kSecondLen, 1);
            }
            x.set(pf::kSecondZeros, prec);
        } else {
            copy(rdram, ctx, x.s() + x.get(pf::kFirstLen), p, xexp);
            x.add(pf::kFirstLen, xexp);
            nsig -= xexp;
            if (wants_point()) x.push_first('.');
            if (prec < nsig) nsig = prec;
            copy(rdram, ctx, x.s() + x.get(pf::kFirstLen), p + xexp, nsig);
            x.add(pf::kFirstLen, nsig);
            x.set(pf::kFirstZeros, prec - nsig);
        }
    } else {
        if (g) {
            if (nsig < prec) prec = nsig;
            if (--prec < 0) prec = 0;
            code = code == 'g' ? 'e' : 'E';
        }
        x.push_first(byte_at(rdram, p++));
        if (wants_point()) x.push_first('.');
        if (prec > 0) {
            if (prec < --nsig) nsig = prec;
            copy(rdram, ctx, x.s() + x.get(pf::kFirstLen), p, nsig);
            x.add(pf::kFirstLen, nsig);
            x.set(pf::kFirstZeros, prec - nsig);
        }
        uint32_t e = x.s() + x.get(pf::kFirstLen), q = e;
        wr<uint8_t>(rdram, q++, code);
        if (xexp >= 0) {
            wr<uint8_t>(rdram, q++, '+');
        } else {
            wr<uint8_t>(rdram, q++, '-');
            xexp = -xexp;
        }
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
        x.set(pf::kSecondLen, static_cast<int32_t>(q - e));
    }
    x.set(pf::kPrec, prec);
    if ((flags & (kZero | kMinus)) == kZero) {
        int32_t n = x.get(pf::kPrefixLen) + x.get(pf::kFirstLen) + x.get(pf::kFirstZeros) + x.get(pf::kSecondLen) +
                    x.get(pf::kSecondZeros);
        if (n < x.get(pf::kWidth)) x.set(pf::kPrefixZeros, x.get(pf::kWidth) - n);
    }
}

GAME_ROUTINE(osSyncPrintf) {
    Frame f(rdram, ctx);
    // The host printer sees the registers as the caller left them; the
    // words are spilled only afterwards, from what the caller passed.
    gpr args[4] = {f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)};
    tavik_sync_printf(rdram, ctx);
    for (int i = 0; i < 4; i++) MEM_W(4 * i, ctx->r29) = static_cast<int32_t>(args[i]);
}

