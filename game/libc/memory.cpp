// Block and string routines and the quotient-remainder helpers of the
// console library. Console memory holds big-endian words in host order, so
// word-aligned runs are copied or cleared as host words and only the ragged
// ends go byte by byte.
#include "game/function.h"
#include <cstring>

#include "game/os.h"
#include "game/sections.h"
#include "game/records/division.h"

namespace {

uint8_t* host(uint8_t* rdram, uint32_t addr) { return zadove_mem::host(rdram, addr); }

// An n-byte run starting at addr, split into the bytes before the first word
// boundary, whole words, and the bytes after them.
struct Split {
    uint32_t head, words, tail;
};
Split split(uint32_t addr, uint32_t n) {
    uint32_t head = (4 - (addr & 3)) & 3;
    if (head > n) head = n;
    uint32_t words = (n - head) / 4;
    return {head, words, n - head - 4 * words};
}

void bytes_forward(uint8_t* rdram, uint32_t src, uint32_t dst, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, src + i));
}
void bytes_backward(uint8_t* rdram, uint32_t src, uint32_t dst, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, src + i));
}

// Short copies and copies between differently aligned areas go byte by byte.
constexpr int32_t kBcopyWordMinimum = 16;

}  // namespace

GAME_NAMED_FUNC(bcopy_zadove, 0x8008C1F0, 0x320) {
    Frame f(rdram, ctx);
    uint32_t src = f.arg_u32(0);
    uint32_t dst = f.arg_u32(1);
    int32_t count = static_cast<int32_t>(f.arg_u32(2));
    f.ret(dst);
    if (count <= 0 || src == dst) return;
    uint32_t n = static_cast<uint32_t>(count);
    // The destination starts inside the source: copy from the end down.
    bool backward = dst > src && dst - src < n;
    if (count < kBcopyWordMinimum || ((src ^ dst) & 3) != 0) {
        if (backward) {
            bytes_backward(rdram, src, dst, n);
        } else {
            bytes_forward(rdram, src, dst, n);
        }
        return;
    }
    Split s = split(src, n);
    uint32_t mid = s.head, end = s.head + 4 * s.words;
    if (backward) {
        bytes_backward(rdram, src + end, dst + end, s.tail);
        std::memmove(host(rdram, dst + mid), host(rdram, src + mid), 4 * s.words);
        bytes_backward(rdram, src, dst, s.head);
    } else {
        bytes_forward(rdram, src, dst, s.head);
        std::memmove(host(rdram, dst + mid), host(rdram, src + mid), 4 * s.words);
        bytes_forward(rdram, src + end, dst + end, s.tail);
    }
}
GAME_ALIAS(_bcopy, bcopy_zadove);

GAME_NAMED_FUNC(blkclr, 0x80084820, 0xA0) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0);
    int32_t count = static_cast<int32_t>(f.arg_u32(1));
    if (count <= 0) return;
    Split s = split(addr, static_cast<uint32_t>(count));
    for (uint32_t i = 0; i < s.head; i++) wr<uint8_t>(rdram, addr + i, 0);
    std::memset(host(rdram, addr + s.head), 0, 4 * s.words);
    uint32_t end = s.head + 4 * s.words;
    for (uint32_t i = 0; i < s.tail; i++) wr<uint8_t>(rdram, addr + end + i, 0);
}
GAME_ALIAS(_blkclr, blkclr);
GAME_ALIAS(_bzero, blkclr);
GAME_ALIAS(bzero_zadove, blkclr);

GAME_NAMED_FUNC(_bcmp, 0x8008B800, 0x110) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0);
    uint32_t b = f.arg_u32(1);
    int32_t count = static_cast<int32_t>(f.arg_u32(2));
    for (int32_t i = 0; i < count; i++) {
        if (rd<uint8_t>(rdram, a + i) != rd<uint8_t>(rdram, b + i)) {
            f.ret(1);
            return;
        }
    }
    f.ret(0);
}
GAME_ALIAS(bcmp_zadove, _bcmp);

GAME_ROUTINE(memcpy_zadove) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    uint32_t src = f.arg_u32(1);
    uint32_t n = f.arg_u32(2);
    // Upward one byte at a time, so an overlapping copy upward repeats the
    // leading bytes as the console's did.
    bytes_forward(rdram, src, dst, n);
    f.ret(dst);
}

GAME_ROUTINE(strlen_zadove) {
    Frame f(rdram, ctx);
    uint32_t s = f.arg_u32(0);
    uint32_t n = 0;
    while (rd<uint8_t>(rdram, s + n) != 0) n++;
    f.ret(n);
}

GAME_ROUTINE(strchr_zadove) {
    Frame f(rdram, ctx);
    uint32_t s = f.arg_u32(0);
    uint8_t c = static_cast<uint8_t>(f.arg_u32(1));
    for (;; s++) {
        uint8_t b = rd<uint8_t>(rdram, s);
        if (b == c) {
            f.ret(s);
            return;
        }
        if (b == 0) {
            f.ret(0);
            return;
        }
    }
}

namespace {
// Neither division routine is in the function table, so their trap reports
// carry no address of their own.
constexpr uint32_t kDivisionTrapVram = 0;

}  // namespace

GAME_ROUTINE(ldiv_zadove) {
    Frame f(rdram, ctx);
    uint32_t result = f.arg_u32(0);
    int32_t num = static_cast<int32_t>(f.arg_u32(1));
    int32_t den = static_cast<int32_t>(f.arg_u32(2));
    // The console's divide traps on both; the host's would raise SIGFPE.
    if (den == 0 || (num == INT32_MIN && den == -1)) do_break(kDivisionTrapVram);
    int32_t quot = num / den;
    f.set(result, game::LdivResult::quot, quot);
    f.set(result, game::LdivResult::rem, num - quot * den);
    f.ret(result);
}

GAME_ROUTINE(lldiv_zadove) {
    Frame f(rdram, ctx);
    uint32_t result = f.arg_u32(0);
    // 64-bit arguments take even/odd pairs: r6:r7 and sp + 16.
    uint64_t num = f.arg_u64(2);
    uint64_t den = f.arg_u64(4);
    const uint64_t quot = f.call_u64<__ll_div_zadove>(zadove_u64{num}, zadove_u64{den});
    const uint64_t prod = f.call_u64<__ll_mul_zadove>(zadove_u64{quot}, zadove_u64{den});
    f.set(result, game::LldivResult::quot, quot);
    f.set(result, game::LldivResult::rem, num - prod);
    f.ret(result);
}
