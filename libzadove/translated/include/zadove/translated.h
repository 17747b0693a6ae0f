// The one header that translated game code includes. Keep it light: it is
// included by thousands of files, so no JSON, fmt, gtest or standard
// containers here.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "didurarizod/console_address.h"

// ---------------------------------------------------------------------------
// Register context and function shape
// ---------------------------------------------------------------------------

typedef uint64_t gpr;

union fpr {
    double d;
    struct {
        float fl;
        float fl_hi;
    };
    struct {
        uint32_t u32l;
        uint32_t u32h;
    };
    uint64_t u64;
};
static_assert(sizeof(fpr) == 8);

typedef struct {
    gpr r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17, r18, r19, r20, r21, r22, r23,
        r24, r25, r26, r27, r28, r29, r30, r31;
    fpr f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23,
        f24, f25, f26, f27, f28, f29, f30, f31;
    uint64_t hi, lo;
    uint32_t* f_odd;
    uint32_t status_reg;
    uint8_t mips3_float_mode;
} zadove_context;

typedef void (*zadove_func_ptr)(uint8_t* rdram, zadove_context* ctx);

// General register n of a context (0-31). The fields are one contiguous run
// of gprs, so indexing from r0 is how generic code (tests, call helpers)
// reaches them.
inline gpr& zadove_reg(zadove_context* ctx, int n) { return (&ctx->r0)[n]; }
inline fpr& zadove_freg(zadove_context* ctx, int n) { return (&ctx->f0)[n]; }

// Puts a context into the state every fresh console thread starts in:
// zero-filled, 16 even double registers, odd singles in the high halves.
inline void zadove_context_reset(zadove_context* ctx) {
    std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
    ctx->mips3_float_mode = 0;
    ctx->f_odd = &ctx->f0.u32h;
}

// ---------------------------------------------------------------------------
// Narrowing forms
// ---------------------------------------------------------------------------

#define S32(val) ((int32_t)(val))
#define U32(val) ((uint32_t)(val))
#define S64(val) ((int64_t)(val))
#define U64(val) ((uint64_t)(val))
#define SIGNED(val) ((int64_t)(val))
#define ADD32(a, b) ((gpr)(int32_t)((uint32_t)(a) + (uint32_t)(b)))
#define SUB32(a, b) ((gpr)(int32_t)((uint32_t)(a) - (uint32_t)(b)))

// ---------------------------------------------------------------------------
// Console memory
//
// Console address A (sign-extended) is at host offset A - 0x80000000 (low
// 32 bits) from rdram; memory holds 32-bit words in host order, so bytes are
// reached through A ^ 3 and halfwords through A ^ 2. The rule itself is the
// OS layer's console_address.h.
// ---------------------------------------------------------------------------

#define ZADOVE_MEM_OFFSET(addr) ((uint64_t)::didurarizod::console_address::offset((uint64_t)(addr)))

#define MEM_W(offset, reg) (*(int32_t*)(rdram + ZADOVE_MEM_OFFSET((reg) + (offset))))
#define MEM_WU(offset, reg) (*(uint32_t*)(rdram + ZADOVE_MEM_OFFSET((reg) + (offset))))
#define MEM_H(offset, reg) (*(int16_t*)(rdram + ZADOVE_MEM_OFFSET(((reg) + (offset)) ^ 2)))
#define MEM_HU(offset, reg) (*(uint16_t*)(rdram + ZADOVE_MEM_OFFSET(((reg) + (offset)) ^ 2)))
#define MEM_B(offset, reg) (*(int8_t*)(rdram + ZADOVE_MEM_OFFSET(((reg) + (offset)) ^ 3)))
#define MEM_BU(offset, reg) (*(uint8_t*)(rdram + ZADOVE_MEM_OFFSET(((reg) + (offset)) ^ 3)))

// 64-bit console values: high word at A, low word at A + 4.
inline uint64_t load_doubleword(uint8_t* rdram, gpr offset, gpr reg) {
    uint64_t hi = (uint32_t)MEM_W(offset, reg);
    uint64_t lo = (uint32_t)MEM_W(offset + 4, reg);
    return (hi << 32) | lo;
}
inline void store_doubleword(uint8_t* rdram, gpr offset, gpr reg, uint64_t value) {
    MEM_W(offset, reg) = (int32_t)(uint32_t)(value >> 32);
    MEM_W(offset + 4, reg) = (int32_t)(uint32_t)value;
}
#define LD(offset, reg) load_doubleword(rdram, offset, reg)
#define SD(val, offset, reg) store_doubleword(rdram, offset, reg, val)

// Unaligned loads as the MIPS instructions define them on big-endian memory.
// lwl fills the register from the most significant byte down with the bytes
// from addr up to the end of its word; lwr fills it from the least
// significant byte up with the bytes from the start of the word to addr.
inline gpr do_lwl(uint8_t* rdram, gpr initial, gpr offset, gpr reg) {
    gpr addr = reg + offset;
    uint32_t k = (uint32_t)addr & 3;
    uint32_t word = (uint32_t)MEM_W(0, addr & ~(gpr)3);
    uint32_t loaded = word << (8 * k);
    uint32_t keep = k == 0 ? 0 : ((uint32_t)initial & (0xFFFFFFFFu >> (32 - 8 * k)));
    return (gpr)(int32_t)(loaded | keep);
}
inline gpr do_lwr(uint8_t* rdram, gpr initial, gpr offset, gpr reg) {
    gpr addr = reg + offset;
    uint32_t k = (uint32_t)addr & 3;
    uint32_t word = (uint32_t)MEM_W(0, addr & ~(gpr)3);
    uint32_t loaded = word >> (8 * (3 - k));
    uint32_t keep = k == 3 ? 0 : ((uint32_t)initial & (0xFFFFFFFFu << (8 * (k + 1))));
    // Only a load that reaches bit 31 (all four bytes) sign-extends; a partial
    // one leaves the upper half of the register as it was.
    if (k == 3) return (gpr)(int32_t)(loaded | keep);
    return (initial & 0xFFFFFFFF00000000ULL) | (uint32_t)(loaded | keep);
}
inline gpr do_ldl(uint8_t* rdram, gpr initial, gpr offset, gpr reg) {
    gpr addr = reg + offset;
    uint32_t k = (uint32_t)addr & 7;
    uint64_t dw = load_doubleword(rdram, 0, addr & ~(gpr)7);
    uint64_t loaded = dw << (8 * k);
    uint64_t keep = k == 0 ? 0 : (initial & (~0ULL >> (64 - 8 * k)));
    return loaded | keep;
}
inline gpr do_ldr(uint8_t* rdram, gpr initial, gpr offset, gpr reg) {
    gpr addr = reg + offset;
    uint32_t k = (uint32_t)addr & 7;
    uint64_t dw = load_doubleword(rdram, 0, addr & ~(gpr)7);
    uint64_t loaded = dw >> (8 * (7 - k));
    uint64_t keep = k == 7 ? 0 : (initial & (~0ULL << (8 * (k + 1))));
    return loaded | keep;
}

// Unaligned stores: swl/sdl write the register's most significant bytes (of
// its low word, for swl) from addr to the end of the aligned unit; swr/sdr
// write its least significant bytes from the start of the unit up to addr.
inline void do_swl(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    gpr addr = reg + offset;
    uint32_t shift = 8 * ((uint32_t)addr & 3);
    gpr aligned = addr & ~(gpr)3;
    uint32_t mask = 0xFFFFFFFFu >> shift;
    uint32_t word = (uint32_t)MEM_W(0, aligned);
    MEM_W(0, aligned) = (int32_t)((word & ~mask) | (((uint32_t)value >> shift) & mask));
}
inline void do_swr(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    gpr addr = reg + offset;
    uint32_t shift = 8 * (3 - ((uint32_t)addr & 3));
    gpr aligned = addr & ~(gpr)3;
    uint32_t mask = 0xFFFFFFFFu << shift;
    uint32_t word = (uint32_t)MEM_W(0, aligned);
    MEM_W(0, aligned) = (int32_t)((word & ~mask) | (((uint32_t)value << shift) & mask));
}
inline void do_sdl(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    gpr addr = reg + offset;
    uint32_t shift = 8 * ((uint32_t)addr & 7);
    gpr aligned = addr & ~(gpr)7;
    uint64_t mask = ~0ULL >> shift;
    uint64_t dw = load_doubleword(rdram, 0, aligned);
    store_doubleword(rdram, 0, aligned, (dw & ~mask) | ((value >> shift) & mask));
}
inline void do_sdr(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    gpr addr = reg + offset;
    uint32_t shift = 8 * (7 - ((uint32_t)addr & 7));
    gpr aligned = addr & ~(gpr)7;
    uint64_t mask = ~0ULL << shift;
    uint64_t dw = load_doubleword(rdram, 0, aligned);
    store_doubleword(rdram, 0, aligned, (dw & ~mask) | ((value << shift) & mask));
}

// Typed access by console address for hand-written translations:
//   rd<uint16_t>(rdram, obj + 0x17E), wr<float>(rdram, addr, 1.0f)
// 8- and 16-bit values follow the byte rule; 64-bit values are two words,
// high word first.
namespace zadove_mem {
inline uint8_t* host(uint8_t* rdram, uint32_t addr) { return ::didurarizod::console_address::host(rdram, addr); }
}  // namespace zadove_mem

template <class T>
inline T rd(uint8_t* rdram, uint32_t addr) {
    static_assert(std::is_arithmetic_v<T>, "rd<T> reads arithmetic console values");
    if constexpr (sizeof(T) == 1) {
        return *reinterpret_cast<T*>(zadove_mem::host(rdram, ::didurarizod::console_address::byte(addr)));
    } else if constexpr (sizeof(T) == 2) {
        return *reinterpret_cast<T*>(zadove_mem::host(rdram, ::didurarizod::console_address::halfword(addr)));
    } else if constexpr (sizeof(T) == 4) {
        T v;
        std::memcpy(&v, zadove_mem::host(rdram, addr), 4);
        return v;
    } else {
        static_assert(sizeof(T) == 8);
        uint64_t hi = *reinterpret_cast<uint32_t*>(zadove_mem::host(rdram, addr));
        uint64_t lo = *reinterpret_cast<uint32_t*>(zadove_mem::host(rdram, addr + 4));
        uint64_t bits = (hi << 32) | lo;
        T v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
}

template <class T, class V>
inline void wr(uint8_t* rdram, uint32_t addr, V value) {
    static_assert(std::is_arithmetic_v<T>, "wr<T> writes arithmetic console values");
    T v = static_cast<T>(value);
    if constexpr (sizeof(T) == 1) {
        *reinterpret_cast<T*>(zadove_mem::host(rdram, ::didurarizod::console_address::byte(addr))) = v;
    } else if constexpr (sizeof(T) == 2) {
        *reinterpret_cast<T*>(zadove_mem::host(rdram, ::didurarizod::console_address::halfword(addr))) = v;
    } else if constexpr (sizeof(T) == 4) {
        std::memcpy(zadove_mem::host(rdram, addr), &v, 4);
    } else {
        static_assert(sizeof(T) == 8);
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        *reinterpret_cast<uint32_t*>(zadove_mem::host(rdram, addr)) = (uint32_t)(bits >> 32);
        *reinterpret_cast<uint32_t*>(zadove_mem::host(rdram, addr + 4)) = (uint32_t)bits;
    }
}

// Runs of console words. Word i of a run at A is the host-order word at
// host(A) + 4 i, so a run is one stretch of host memory: these forms cost a
// memcpy where a loop of rd/wr, whose 32-bit addresses may wrap, is never
// vectorised. Each gives exactly what the word-by-word loop from the first
// word up gives, for any count (0 included) and any overlap.

// The words a loop stepping 4 bytes at a time from 0 up to `bytes` touches.
constexpr uint32_t words_covering(uint32_t bytes) { return bytes / 4 + (bytes % 4 != 0); }

inline void copy_words(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t n) {
    uint8_t* to = zadove_mem::host(rdram, dst);
    const uint8_t* from = zadove_mem::host(rdram, src);
    const size_t bytes = (size_t)n * 4;
    // A destination inside the source run ahead of it sees words the loop
    // has already written, as the console's loop would.
    if (to > from && to < from + bytes) [[unlikely]] {
        for (size_t i = 0; i < bytes; i += 4) std::memcpy(to + i, from + i, 4);
        return;
    }
    std::memmove(to, from, bytes);
}
inline void fill_words(uint8_t* rdram, uint32_t dst, uint32_t value, uint32_t n) {
    uint8_t* to = zadove_mem::host(rdram, dst);
    const uint32_t block[4] = {value, value, value, value};
    for (uint32_t b = 0; b < n / 4; b++) std::memcpy(to + 16 * (size_t)b, block, 16);
    uint8_t* tail = to + 16 * (size_t)(n / 4);
    for (uint32_t k = 0; k < (n & 3); k++) std::memcpy(tail + 4 * k, &value, 4);
}
// Words as values (host order) to and from a host array.
inline void read_words(uint8_t* rdram, uint32_t src, uint32_t* out, uint32_t n) {
    std::memcpy(out, zadove_mem::host(rdram, src), (size_t)n * 4);
}
inline void write_words(uint8_t* rdram, uint32_t dst, const uint32_t* in, uint32_t n) {
    std::memcpy(zadove_mem::host(rdram, dst), in, (size_t)n * 4);
}

// Runs of console bytes, likewise: exactly what the byte-by-byte loop from
// the first byte up gives. Where both sides sit alike in their words, the
// whole words between the ends are one stretch of host memory in the same
// order and move at once; the ends, and runs whose sides sit differently,
// go byte by byte.
inline void copy_byte_run(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t n) {
    // A destination inside the source run ahead of it sees bytes the loop has
    // already written; below it, or clear of it, the loop reads only bytes
    // it has not yet overwritten, which is what a block move does.
    const uint32_t ahead = dst - src;
    if (((dst ^ src) & 3) != 0 || n < 8 || (ahead != 0 && ahead < n)) [[unlikely]] {
        for (uint32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, src + i));
        return;
    }
    const uint32_t head = (0u - dst) & 3, words = (n - head) / 4;
    for (uint32_t i = 0; i < head; i++) wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, src + i));
    std::memmove(zadove_mem::host(rdram, dst + head), zadove_mem::host(rdram, src + head), (size_t)words * 4);
    for (uint32_t i = head + 4 * words; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, src + i));
}
inline void fill_byte_run(uint8_t* rdram, uint32_t dst, uint8_t value, uint32_t n) {
    const uint32_t head = n < 8 ? n : (0u - dst) & 3, words = (n - head) / 4;
    for (uint32_t i = 0; i < head; i++) wr<uint8_t>(rdram, dst + i, value);
    std::memset(zadove_mem::host(rdram, dst + head), value, (size_t)words * 4);
    for (uint32_t i = head + 4 * words; i < n; i++) wr<uint8_t>(rdram, dst + i, value);
}

// Floats travel through integer argument words and memory as their bits.
inline float zadove_bits_to_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline uint32_t zadove_float_to_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// ---------------------------------------------------------------------------
// Sections and calls through addresses
//
// A mod library built ahead of time (ZADOVE_MOD_LIBRARY defined before this
// header) reaches the runtime only through variables that the mod loader
// fills when it opens the library: its own section addresses, the game's,
// and the runtime's entry points. Everything else links against the runtime
// directly.
// ---------------------------------------------------------------------------

#define ZADOVE_EXPORT __attribute__((visibility("default")))
// The shape and linkage of a function of generated C text. A mod library's
// functions are protected: its calls among them reach its own whatever the
// process that loads it exports.
#ifdef ZADOVE_MOD_LIBRARY
#define ZADOVE_FUNC extern "C" __attribute__((visibility("protected")))
#else
#define ZADOVE_FUNC extern "C" ZADOVE_EXPORT
#endif

#define ZADOVE_RELOC_HI16_IN(table, index, offset) \
    ((((uint32_t)(table)[(index)] + (offset)) >> 16) + ((((uint32_t)(table)[(index)] + (offset)) >> 15) & 1))
// The low half unsigned: ori takes it as it is, signed immediates cast it.
#define ZADOVE_RELOC_LO16_IN(table, index, offset) ((uint16_t)((uint32_t)(table)[(index)] + (offset)))

#ifndef ZADOVE_MOD_LIBRARY

extern "C" int32_t* section_addresses;

// Console address -> function, behind every call through an address. All
// game code and overlays live in RDRAM, so the common case is one load from
// a flat table of one slot per RDRAM word, inline at the call; any other
// address, and an empty slot, take the one out-of-line path (the few
// addresses outside RDRAM, then the missing-function exit).
constexpr uint32_t kFunctionTableSpan = 0x00800000;
extern "C" zadove_func_ptr zadove_function_table[kFunctionTableSpan / 4];
extern "C" zadove_func_ptr get_function_slow(int32_t vram);

// The lookup inline at a call of translated code.
inline zadove_func_ptr lookup_function(int32_t vram) {
    const uint32_t offset = ::didurarizod::console_address::offset(vram);
    // In RDRAM and word-aligned, in one test.
    if ((offset & ~(kFunctionTableSpan - 4)) == 0) [[likely]] {
        if (zadove_func_ptr f = zadove_function_table[offset >> 2]) [[likely]]
            return f;
    }
    return get_function_slow(vram);
}

// The same lookup with C linkage, out of line: native mod code and mod
// libraries built apart from this program link against it by name.
extern "C" zadove_func_ptr get_function(int32_t vram);

#define LOOKUP_FUNC(val) lookup_function((int32_t)(val))

// Address of offset in section number `index` wherever that section is
// loaded now.
inline uint32_t section_addr(size_t index, uint32_t offset) { return (uint32_t)section_addresses[index] + offset; }
#define RELOC_HI16(index, offset) ZADOVE_RELOC_HI16_IN(section_addresses, index, offset)
#define RELOC_LO16(index, offset) ZADOVE_RELOC_LO16_IN(section_addresses, index, offset)
// The game's own sections are the reference sections of code that runs in
// this program.
#define REF_RELOC_HI16(index, offset) ZADOVE_RELOC_HI16_IN(section_addresses, index, offset)
#define REF_RELOC_LO16(index, offset) ZADOVE_RELOC_LO16_IN(section_addresses, index, offset)

// ---------------------------------------------------------------------------
// Runtime traps and coprocessor state
// ---------------------------------------------------------------------------

extern "C" {
void cop0_status_write(zadove_context* ctx, gpr value);
gpr cop0_status_read(zadove_context* ctx);
[[noreturn]] void switch_error(const char* func, uint32_t vram, uint32_t jtbl);
[[noreturn]] void do_break(uint32_t vram);
void pause_self(uint8_t* rdram);
// Runs the callbacks of mod event `event_index` (the mod's base index added).
void zadove_trigger_event(uint8_t* rdram, zadove_context* ctx, uint32_t event_index);
}

// Code built into this program raises the game's own events, which come
// first in the global numbering; a mod's come after, from its base index.
constexpr uint32_t base_event_index = 0;

#else  // ZADOVE_MOD_LIBRARY

// The library's code reaches its own variables whatever the process that
// loads it exports (a program linked with its symbols exported has a
// section_addresses and a get_function of its own): each is hidden under a
// name of its own, and the loader finds it through an alias of its plain
// name.
#define ZADOVE_LIBRARY_OWN(name) __asm__("zadove_library_" #name) __attribute__((visibility("hidden")))
#define ZADOVE_LIBRARY_ALIAS(type, name, extent)                  \
    extern type zadove_library_alias_##name extent __asm__(#name) \
        __attribute__((alias("zadove_library_" #name), visibility("default")));

using zadove_trigger_event_ptr = void (*)(uint8_t* rdram, zadove_context* ctx, uint32_t event_index);
using zadove_get_function_ptr = zadove_func_ptr (*)(int32_t vram);
using zadove_status_write_ptr = void (*)(zadove_context* ctx, gpr value);
using zadove_status_read_ptr = gpr (*)(zadove_context* ctx);
using zadove_switch_error_ptr = void (*)(const char* func, uint32_t vram, uint32_t jtbl);
using zadove_break_ptr = void (*)(uint32_t vram);

extern "C" {
extern int32_t section_addresses[] ZADOVE_LIBRARY_OWN(section_addresses);  // the library's own sections
extern int32_t* reference_section_addresses ZADOVE_LIBRARY_OWN(reference_section_addresses);  // the game's
extern uint32_t base_event_index ZADOVE_LIBRARY_OWN(base_event_index);
extern zadove_func_ptr imported_funcs[] ZADOVE_LIBRARY_OWN(imported_funcs);  // one per import of the mod
// One per call into a game function.
extern zadove_func_ptr reference_symbol_funcs[] ZADOVE_LIBRARY_OWN(reference_symbol_funcs);
extern zadove_trigger_event_ptr zadove_trigger_event ZADOVE_LIBRARY_OWN(zadove_trigger_event);
extern zadove_get_function_ptr get_function ZADOVE_LIBRARY_OWN(get_function);
extern zadove_status_write_ptr cop0_status_write ZADOVE_LIBRARY_OWN(cop0_status_write);
extern zadove_status_read_ptr cop0_status_read ZADOVE_LIBRARY_OWN(cop0_status_read);
extern zadove_switch_error_ptr switch_error ZADOVE_LIBRARY_OWN(switch_error);
extern zadove_break_ptr do_break ZADOVE_LIBRARY_OWN(do_break);
// The one routine the library takes from the program that loads it.
void pause_self(uint8_t* rdram);
}

#define LOOKUP_FUNC(val) get_function((int32_t)(val))
#define RELOC_HI16(index, offset) ZADOVE_RELOC_HI16_IN(section_addresses, index, offset)
#define RELOC_LO16(index, offset) ZADOVE_RELOC_LO16_IN(section_addresses, index, offset)
#define REF_RELOC_HI16(index, offset) ZADOVE_RELOC_HI16_IN(reference_section_addresses, index, offset)
#define REF_RELOC_LO16(index, offset) ZADOVE_RELOC_LO16_IN(reference_section_addresses, index, offset)

#define ZADOVE_LIBRARY_EXTENT(count) [(count) > 0 ? (count) : 1]
// The variables the loader looks up by name, defined once per library with
// the numbers of its imports, game-function call sites and sections.
#define ZADOVE_MOD_LIBRARY_GLOBALS(import_count, reference_call_count, section_count)                          \
    extern "C" {                                                                                               \
    int32_t zadove_api_version ZADOVE_LIBRARY_OWN(zadove_api_version) = 1;                                     \
    int32_t section_addresses ZADOVE_LIBRARY_EXTENT(section_count) ZADOVE_LIBRARY_OWN(section_addresses);      \
    int32_t* reference_section_addresses ZADOVE_LIBRARY_OWN(reference_section_addresses);                      \
    uint32_t base_event_index ZADOVE_LIBRARY_OWN(base_event_index);                                            \
    zadove_func_ptr imported_funcs ZADOVE_LIBRARY_EXTENT(import_count) ZADOVE_LIBRARY_OWN(imported_funcs);     \
    zadove_func_ptr reference_symbol_funcs ZADOVE_LIBRARY_EXTENT(reference_call_count)                         \
        ZADOVE_LIBRARY_OWN(reference_symbol_funcs);                                                            \
    zadove_trigger_event_ptr zadove_trigger_event ZADOVE_LIBRARY_OWN(zadove_trigger_event);                    \
    zadove_get_function_ptr get_function ZADOVE_LIBRARY_OWN(get_function);                                     \
    zadove_status_write_ptr cop0_status_write ZADOVE_LIBRARY_OWN(cop0_status_write);                           \
    zadove_status_read_ptr cop0_status_read ZADOVE_LIBRARY_OWN(cop0_status_read);                              \
    zadove_switch_error_ptr switch_error ZADOVE_LIBRARY_OWN(switch_error);                                     \
    zadove_break_ptr do_break ZADOVE_LIBRARY_OWN(do_break);                                                    \
    ZADOVE_LIBRARY_ALIAS(int32_t, zadove_api_version, )                                                        \
    ZADOVE_LIBRARY_ALIAS(int32_t, section_addresses, ZADOVE_LIBRARY_EXTENT(section_count))                     \
    ZADOVE_LIBRARY_ALIAS(int32_t*, reference_section_addresses, )                                              \
    ZADOVE_LIBRARY_ALIAS(uint32_t, base_event_index, )                                                         \
    ZADOVE_LIBRARY_ALIAS(zadove_func_ptr, imported_funcs, ZADOVE_LIBRARY_EXTENT(import_count))                 \
    ZADOVE_LIBRARY_ALIAS(zadove_func_ptr, reference_symbol_funcs, ZADOVE_LIBRARY_EXTENT(reference_call_count)) \
    ZADOVE_LIBRARY_ALIAS(zadove_trigger_event_ptr, zadove_trigger_event, )                                     \
    ZADOVE_LIBRARY_ALIAS(zadove_get_function_ptr, get_function, )                                              \
    ZADOVE_LIBRARY_ALIAS(zadove_status_write_ptr, cop0_status_write, )                                         \
    ZADOVE_LIBRARY_ALIAS(zadove_status_read_ptr, cop0_status_read, )                                           \
    ZADOVE_LIBRARY_ALIAS(zadove_switch_error_ptr, switch_error, )                                              \
    ZADOVE_LIBRARY_ALIAS(zadove_break_ptr, do_break, )                                                         \
    }

#endif  // ZADOVE_MOD_LIBRARY

// The one end of a stop of the game's code, in the program: what stopped
// said once on standard error and in a box, what the game saved written,
// status 1. A mod's library takes it from the program that loads it.
extern "C" [[noreturn]] void zadove_stop(const char* what);

// No console service stands behind a syscall: reaching one is as fatal as
// a break.
[[noreturn]] inline void zadove_syscall_handler(uint8_t*, zadove_context*, uint32_t vram) {
    char what[64];
    std::snprintf(what, sizeof what, "Encountered syscall at original vram 0x%08X", vram);
    zadove_stop(what);
}

// ---------------------------------------------------------------------------
// Tail calls of C text
//
// A call that ends a function of generated C text takes no host stack,
// whatever the compiler makes of it: a function that the trampoline below
// entered hands its tail call back to it and returns; any other runs the
// trampoline itself. A function knows it was entered so by its own address,
// which no other code compares: a target that is not C text of the same file
// runs as a plain call, once the frames that led to it are gone. The state is
// the file's own (a mod library is one file): a library with a symbol shared
// across the process could never be unloaded.
// ---------------------------------------------------------------------------

struct zadove_tail_calls {
    zadove_func_ptr next = nullptr;      // the call handed back
    zadove_func_ptr entering = nullptr;  // the function the trampoline is calling
};
static thread_local zadove_tail_calls zadove_tail_state;

// First in every function of C text: whether the trampoline entered it.
static inline bool zadove_tail_entered(zadove_func_ptr self) {
    const bool entered = zadove_tail_state.entering == self;
    zadove_tail_state.entering = nullptr;
    return entered;
}

static inline void zadove_tail_call(uint8_t* rdram, zadove_context* ctx, bool entered, zadove_func_ptr target) {
    zadove_tail_calls& state = zadove_tail_state;
    if (entered) {
        state.next = target;
        return;
    }
    while (target != nullptr) {
        state.next = nullptr;
        state.entering = target;
        target(rdram, ctx);
        state.entering = nullptr;
        target = state.next;
    }
}

// The float control register's rounding field lives in the host thread's
// rounding mode, so each console thread keeps its own.
inline int get_cop1_cs() {
    switch (std::fegetround()) {
        case FE_TOWARDZERO:
            return 1;
        case FE_UPWARD:
            return 2;
        case FE_DOWNWARD:
            return 3;
        default:
            return 0;
    }
}
inline void set_cop1_cs(uint32_t value) {
    static const int modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    std::fesetround(modes[value & 3]);
}

// ---------------------------------------------------------------------------
// Float to integer
//
// One set for translated code, generated C text and machine code alike (the
// machine code calls these by address). A NaN or a value outside the target
// range gives the x86 invalid value, 0x80000000 or 0x8000000000000000, in
// every form; the C library leaves that case open.
// ---------------------------------------------------------------------------

inline int32_t zadove_word_or_invalid(double rounded) {
    return (rounded >= -2147483648.0 && rounded <= 2147483647.0) ? (int32_t)rounded : INT32_MIN;
}
inline int64_t zadove_doubleword_or_invalid(double rounded) {
    return (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0) ? (int64_t)rounded : INT64_MIN;
}
// In the thread's current rounding mode.
inline int32_t do_cvt_w_s(float value) { return zadove_word_or_invalid(std::nearbyint((double)value)); }
inline int32_t do_cvt_w_d(double value) { return zadove_word_or_invalid(std::nearbyint(value)); }
inline int64_t do_cvt_l_s(float value) { return zadove_doubleword_or_invalid(std::nearbyint((double)value)); }
inline int64_t do_cvt_l_d(double value) { return zadove_doubleword_or_invalid(std::nearbyint(value)); }
// Toward zero.
inline int32_t do_trunc_w_s(float value) { return zadove_word_or_invalid(std::trunc((double)value)); }
inline int32_t do_trunc_w_d(double value) { return zadove_word_or_invalid(std::trunc(value)); }
inline int64_t do_trunc_l_s(float value) { return zadove_doubleword_or_invalid(std::trunc((double)value)); }
inline int64_t do_trunc_l_d(double value) { return zadove_doubleword_or_invalid(std::trunc(value)); }
// To nearest, halves away from zero.
inline int32_t do_round_w_s(float value) { return zadove_word_or_invalid(std::round((double)value)); }
inline int32_t do_round_w_d(double value) { return zadove_word_or_invalid(std::round(value)); }
inline int64_t do_round_l_s(float value) { return zadove_doubleword_or_invalid(std::round((double)value)); }
inline int64_t do_round_l_d(double value) { return zadove_doubleword_or_invalid(std::round(value)); }
// Toward plus infinity.
inline int32_t do_ceil_w_s(float value) { return zadove_word_or_invalid(std::ceil((double)value)); }
inline int32_t do_ceil_w_d(double value) { return zadove_word_or_invalid(std::ceil(value)); }
inline int64_t do_ceil_l_s(float value) { return zadove_doubleword_or_invalid(std::ceil((double)value)); }
inline int64_t do_ceil_l_d(double value) { return zadove_doubleword_or_invalid(std::ceil(value)); }
// Toward minus infinity.
inline int32_t do_floor_w_s(float value) { return zadove_word_or_invalid(std::floor((double)value)); }
inline int32_t do_floor_w_d(double value) { return zadove_word_or_invalid(std::floor(value)); }
inline int64_t do_floor_l_s(float value) { return zadove_doubleword_or_invalid(std::floor((double)value)); }
inline int64_t do_floor_l_d(double value) { return zadove_doubleword_or_invalid(std::floor(value)); }

#define CVT_W_S(val) do_cvt_w_s(val)
#define CVT_W_D(val) do_cvt_w_d(val)
#define CVT_L_S(val) do_cvt_l_s(val)
#define CVT_L_D(val) do_cvt_l_d(val)
#define TRUNC_W_S(val) do_trunc_w_s(val)
#define TRUNC_W_D(val) do_trunc_w_d(val)
#define TRUNC_L_S(val) do_trunc_l_s(val)
#define TRUNC_L_D(val) do_trunc_l_d(val)
// Integer to float, and between the float widths.
#define CVT_S_W(val) ((float)(int32_t)(val))
#define CVT_D_W(val) ((double)(int32_t)(val))
#define CVT_S_L(val) ((float)(int64_t)(val))
#define CVT_D_L(val) ((double)(int64_t)(val))
#define CVT_D_S(val) ((double)(val))
#define CVT_S_D(val) ((float)(val))

// ---------------------------------------------------------------------------
// Forms of generated C text
// ---------------------------------------------------------------------------

#define MUL_S(a, b) ((a) * (b))
#define MUL_D(a, b) ((a) * (b))
#define DIV_S(a, b) ((a) / (b))
#define DIV_D(a, b) ((a) / (b))

// Divisions never trap: a zero divisor and the one overflowing doubleword
// quotient give what the console's CPU leaves in hi and lo.
inline void do_div(gpr rs, gpr rt, uint64_t* lo, uint64_t* hi) {
    const int64_t a = (int32_t)rs, b = (int32_t)rt;
    if (b == 0) {
        *hi = (uint64_t)a;
        *lo = a >= 0 ? ~0ULL : 1;
        return;
    }
    *lo = (uint64_t)(int64_t)(int32_t)(a / b);
    *hi = (uint64_t)(int64_t)(int32_t)(a % b);
}
inline void do_divu(gpr rs, gpr rt, uint64_t* lo, uint64_t* hi) {
    const uint32_t a = (uint32_t)rs, b = (uint32_t)rt;
    if (b == 0) {
        *hi = (uint64_t)(int64_t)(int32_t)a;
        *lo = ~0ULL;
        return;
    }
    *lo = (uint64_t)(int64_t)(int32_t)(a / b);
    *hi = (uint64_t)(int64_t)(int32_t)(a % b);
}
inline void do_ddiv(gpr rs, gpr rt, uint64_t* lo, uint64_t* hi) {
    const int64_t a = (int64_t)rs;
    int64_t b = (int64_t)rt;
    if (a == INT64_MIN && b == -1) b = 1;
    if (b == 0) {
        *hi = (uint64_t)a;
        *lo = a >= 0 ? ~0ULL : 1;
        return;
    }
    *lo = (uint64_t)(a / b);
    *hi = (uint64_t)(a % b);
}
inline void do_ddivu(gpr rs, gpr rt, uint64_t* lo, uint64_t* hi) {
    if (rt == 0) {
        *hi = rs;
        *lo = ~0ULL;
        return;
    }
    *lo = rs / rt;
    *hi = rs % rt;
}
inline void do_dmult(gpr rs, gpr rt, uint64_t* lo, uint64_t* hi) {
    const __int128 p = (__int128)(int64_t)rs * (__int128)(int64_t)rt;
    *lo = (uint64_t)p;
    *hi = (uint64_t)((unsigned __int128)p >> 64);
}
inline void do_dmultu(gpr rs, gpr rt, uint64_t* lo, uint64_t* hi) {
    const unsigned __int128 p = (unsigned __int128)rs * (unsigned __int128)rt;
    *lo = (uint64_t)p;
    *hi = (uint64_t)(p >> 64);
}
#define DMULT(a, b, lo, hi) do_dmult((gpr)(a), (gpr)(b), lo, hi)
#define DMULTU(a, b, lo, hi) do_dmultu((gpr)(a), (gpr)(b), lo, hi)
#define DDIV(a, b, lo, hi) do_ddiv((gpr)(a), (gpr)(b), lo, hi)
#define DDIVU(a, b, lo, hi) do_ddivu((gpr)(a), (gpr)(b), lo, hi)

// A single or double operation on an odd register works on that register's
// own slot, which only the 32-register mode gives it.
inline void zadove_check_fr(const zadove_context* ctx, int fpr, const char* func) {
    if ((fpr & 1) != 0 && ctx->mips3_float_mode == 0) {
        char what[256];
        std::snprintf(what, sizeof what, "Odd float register f%d used in the 16-register mode in %s", fpr, func);
        zadove_stop(what);
    }
}
#define CHECK_FR(ctx, fpr) zadove_check_fr((ctx), (fpr), __func__)
// NaN inputs are ordinary values here: the float operations take them as
// the host does.
#define NAN_CHECK(val) ((void)(val))

inline void zadove_trace(const char* func, const char* what) { std::fprintf(stderr, "%s %s\n", what, func); }
#define TRACE_ENTRY() zadove_trace(__func__, "enter");
#define TRACE_RETURN() zadove_trace(__func__, "return");

// ---------------------------------------------------------------------------
// Calls from hand-written translations
//
// zadove_call(rdram, ctx, fn, args...) follows the console convention: the
// first four argument words go to r4-r7, the rest to the stack at sp + 16;
// leading float arguments (at most two) go to f12 and f14, a leading double
// to the f12 slot. The helper reserves its own outgoing area below sp, so a
// caller needs no frame of its own for arguments. It returns r2; f0 holds a
// float result (zadove_call_f / zadove_call_d).
// ---------------------------------------------------------------------------

// A 64-bit argument (an even/odd register pair, high word first). Plain
// integers of any width pass as one 32-bit word, since translated code holds
// words in 64-bit gprs.
struct zadove_u64 {
    uint64_t value;
};

namespace zadove_call_detail {
struct Slots {
    uint32_t words[16];
    int count = 0;
    int float_regs = 0;
    bool all_float_so_far = true;
};

template <class A>
inline void place(zadove_context* ctx, Slots& s, int index, A arg) {
    if constexpr (std::is_same_v<A, float>) {
        if (s.all_float_so_far && index < 2) {
            zadove_freg(ctx, 12 + 2 * s.float_regs).fl = arg;
            s.float_regs++;
        }
        uint32_t bits;
        std::memcpy(&bits, &arg, 4);
        s.words[s.count++] = bits;
    } else if constexpr (std::is_same_v<A, double>) {
        if (s.count & 1) s.words[s.count++] = 0;
        if (s.all_float_so_far && index < 2) {
            zadove_freg(ctx, 12 + 2 * s.float_regs).d = arg;
            s.float_regs++;
        }
        uint64_t bits;
        std::memcpy(&bits, &arg, 8);
        s.words[s.count++] = (uint32_t)(bits >> 32);
        s.words[s.count++] = (uint32_t)bits;
    } else if constexpr (std::is_same_v<A, zadove_u64>) {
        s.all_float_so_far = false;
        if (s.count & 1) s.words[s.count++] = 0;
        s.words[s.count++] = (uint32_t)(arg.value >> 32);
        s.words[s.count++] = (uint32_t)arg.value;
    } else {
        static_assert(std::is_integral_v<A> || std::is_enum_v<A>, "console arguments are integers or floats");
        s.all_float_so_far = false;
        s.words[s.count++] = (uint32_t)arg;
    }
}

inline void invoke(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, const Slots& s) {
    for (int i = 0; i < 4 && i < s.count; i++) zadove_reg(ctx, 4 + i) = (gpr)(int32_t)s.words[i];
    // Outgoing area: 16 bytes of home space plus the stack words, 8-aligned.
    uint32_t area = (uint32_t)((16 + 4 * (s.count > 4 ? s.count - 4 : 0) + 7) & ~7);
    gpr saved_sp = ctx->r29;
    ctx->r29 = saved_sp - area;
    for (int i = 4; i < s.count; i++) MEM_W(16 + 4 * (i - 4), ctx->r29) = (int32_t)s.words[i];
    fn(rdram, ctx);
    ctx->r29 = saved_sp;
}
}  // namespace zadove_call_detail

template <class... Args>
inline gpr zadove_call(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, Args... args) {
    zadove_call_detail::Slots s;
    int index = 0;
    (zadove_call_detail::place(ctx, s, index++, args), ...);
    zadove_call_detail::invoke(rdram, ctx, fn, s);
    return ctx->r2;
}
template <class... Args>
inline float zadove_call_f(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, Args... args) {
    zadove_call(rdram, ctx, fn, args...);
    return ctx->f0.fl;
}
template <class... Args>
inline double zadove_call_d(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, Args... args) {
    zadove_call(rdram, ctx, fn, args...);
    return ctx->f0.d;
}
// Argument word n as the console caller placed it: 0-3 in r4-r7, from 4
// on the caller's stack at sp + 16 + 4 (n - 4).
inline uint32_t zadove_arg(uint8_t* rdram, zadove_context* ctx, int n) {
    if (n < 4) return (uint32_t)zadove_reg(ctx, 4 + n);
    return rd<uint32_t>(rdram, (uint32_t)ctx->r29 + 16 + 4 * (uint32_t)(n - 4));
}
inline float zadove_arg_f(uint8_t* rdram, zadove_context* ctx, int n) {
    return zadove_bits_to_float(zadove_arg(rdram, ctx, n));
}

// A call through a console address (function pointers in game data, overlay
// entries): resolved by lookup_function at the moment of the call.
template <class... Args>
inline gpr zadove_call_addr(uint8_t* rdram, zadove_context* ctx, uint32_t addr, Args... args) {
    return zadove_call(rdram, ctx, LOOKUP_FUNC(addr), args...);
}

// Console-stack space for locals whose address is passed on. Reserves at
// least `bytes` (8-aligned) below sp for the object's lifetime:
//   ZadoveStackFrame frame(ctx, 0x20); uint32_t buf = frame.addr(0);
class ZadoveStackFrame {
public:
    ZadoveStackFrame(zadove_context* ctx, uint32_t bytes) : ctx_(ctx), saved_(ctx->r29) {
        ctx_->r29 = saved_ - ((bytes + 7u) & ~7u);
    }
    ~ZadoveStackFrame() { ctx_->r29 = saved_; }
    ZadoveStackFrame(const ZadoveStackFrame&) = delete;
    ZadoveStackFrame& operator=(const ZadoveStackFrame&) = delete;
    uint32_t addr(uint32_t offset = 0) const { return (uint32_t)ctx_->r29 + offset; }

private:
    zadove_context* ctx_;
    gpr saved_;
};

// ---------------------------------------------------------------------------
// Section tables, contributed file by file
//
// Each section is declared once and each function contributes itself (the
// game's definition forms in game/function.h do this beside every body);
// the runtime's table is assembled from all contributions at start-up, so no
// central list is ever edited.
//
//   ZADOVE_SECTION(0xB6BD00, 0x80400040, 0x1A30, 8, 0);      // once per section
// ---------------------------------------------------------------------------

struct SectionRelocEntry {
    uint32_t offset;
    uint32_t target_section_offset;
    uint32_t target_section;
    uint32_t type;
};

struct FuncEntry {
    zadove_func_ptr func;
    uint32_t offset;
    uint32_t size;
};

namespace zadove::gen {
// overlay_index: the game's overlay number (0-303), or -1 for the main section.
struct SectionDef {
    uint32_t rom;
    uint32_t ram;
    uint32_t size;
    size_t number;
    int32_t overlay_index;
    const SectionRelocEntry* relocs;
    size_t num_relocs;
};

void contribute_section(const SectionDef& def);
void contribute_functions(uint32_t section_rom, const FuncEntry* funcs, size_t count);
void contribute_named_entry(uint32_t vram, zadove_func_ptr func);

struct SectionRegistrar {
    explicit SectionRegistrar(const SectionDef& def) { contribute_section(def); }
};
struct NamedEntryRegistrar {
    NamedEntryRegistrar(uint32_t vram, zadove_func_ptr func) { contribute_named_entry(vram, func); }
};
}  // namespace zadove::gen

#define ZADOVE_CAT_(a, b) a##b
#define ZADOVE_CAT(a, b) ZADOVE_CAT_(a, b)

#define ZADOVE_SECTION(rom, ram, size, number, overlay_index)                     \
    static ::zadove::gen::SectionRegistrar ZADOVE_CAT(zadove_section_, __LINE__)( \
        ::zadove::gen::SectionDef{(rom), (ram), (size), (number), (overlay_index), nullptr, 0})
#define ZADOVE_SECTION_WITH_RELOCS(rom, ram, size, number, overlay_index, relocs)                           \
    static ::zadove::gen::SectionRegistrar ZADOVE_CAT(zadove_section_, __LINE__)(::zadove::gen::SectionDef{ \
        (rom), (ram), (size), (number), (overlay_index), (relocs), sizeof(relocs) / sizeof((relocs)[0])})
// A routine the game passes by code address (a thread entry) whose console
// address is unknown gets a fixed address of its own from
// kNamedEntryBase up, a range no game code occupies and below the manual
// patch symbols (from 0x8F000000), so a lookup never takes one for the
// other; it is callable there whenever the overlay tables are rebuilt.
constexpr uint32_t kNamedEntryBase = 0x8E000000;
constexpr uint32_t kNamedEntryEnd = 0x8F000000;
#define ZADOVE_NAMED_ENTRY(vram, func) \
    static ::zadove::gen::NamedEntryRegistrar ZADOVE_CAT(zadove_named_entry_, __LINE__)((vram), (func))
