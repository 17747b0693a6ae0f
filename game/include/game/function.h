// The one form of a translated game function. Every file of game code
// includes this header (and the record headers it reads).
//
//   // Split: keeps `size` bytes as the block; a rest above 32 bytes
//   // becomes a new free block behind it.
//   GAME_FUNC(0x80064C14, 0x78, heap_block_split) {
//       Frame f(rdram, ctx);
//       const uint32_t block = f.arg_u32(0), size = f.arg_u32(1);
//       if (block == 0) {
//           f.call<heap_report_failure>(0u, size);
//           return f.ret(0);
//       }
//       const uint32_t old_size = f.get(block, HeapBlockHeader::size);
//       ...
//       f.ret(block);
//   }
//
// GAME_FUNC declares, defines and registers heap_block_split with C linkage:
// its address, size and name are written once, the offset in its section
// is derived. Declarations of every game function (for callers in any file)
// are generated from these lines into game/functions.h (an overlay's into
// game/overlay_functions/ovl_XXXXXX.h), so adding a
// function is one edit in one place. The func_ symbol is the console's
// name for it (the lookup, mods and the game's own tables know it by its
// address); `heap_block_split` is ours, and callers, fakes and tests use it
// so that a call site says what it calls.
//
// How a function is named (the generator refuses a GAME_FUNC without a
// name, and a name given twice):
//   - snake_case, subject first, then what it does: heap_block_split,
//     object_destroy, stage_lane_step, camera_hold_release;
//   - a main-segment function's subject is the record or service it works
//     on (heap, object, pool, probe, camera, stage, sound, note, ...);
//   - an overlay's functions start with the overlay's content name, which
//     its file name carries after the ROM address
//     (ovl_B9BEA0_tile_panel.cpp: tile_panel_init, tile_panel_draw);
//   - routines reached through tables say their role (swarm_state_scatter,
//     flyer_draw_hook), with a number where only the role is known
//     (swarm_order_3);
//   - the console library's functions keep their source names
//     (GAME_NAMED_FUNC: osCreateThread, DmaMgr_SendRequest).
// Every function's heading comment is one form: `// Subject: what it does,
// and why where it is not plain`, directly above its GAME_FUNC line.
//
// The other forms:
//   GAME_NAMED_FUNC(Name, 0xADDRESS, 0xSIZE)  a function with a source name
//   GAME_ENTRY(Name, 0xADDRESS)  a routine the game passes by code address
//       (a thread entry) whose console address is not known: it gets one of
//       its own from kNamedEntryBase up
//   GAME_ROUTINE(Name)  a game routine with no console address (nothing
//       calls it through an address); called directly
//   GAME_ALIAS(Name, Target);  a second name of a function
//   GAME_FUNC_SAME(0xADDRESS, 0xSIZE, name, target);  target's body
//       registered again at a second address of its section, as `name`
//
// A file of an overlay (game/overlays/ovl_BA4640.cpp) defines its section
// before it includes this header, and declares it once after:
//   #define GAME_SECTION_ROM 0xBA4640u
//   #define GAME_SECTION_RAM 0x804443E0u
//   #include "game/function.h"
//   GAME_OVERLAY_SECTION(0x13000);  // the size of its code
// The game copies an overlay to a heap block of its choosing, so the
// overlay's code never uses its link addresses as they stand:
// overlay_address(0x8045751C) is where that link address lies now,
// overlay_base() + 0x131D8 an offset into the overlay's image, and
// address_of<swarm_draw_hook>() the current address of a function (of any
// section) that the code hands out as data. call<name> finds a function
// of an overlay where that overlay is loaded now.
// Every other file is in the main section.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "game/overlays.h"
#include "game/record.h"
#include "game/sections.h"
#include "zadove/translated.h"

#ifndef GAME_SECTION_ROM
#define GAME_SECTION_ROM ::game::kMainRom
#define GAME_SECTION_RAM ::game::kMainRam
#endif

namespace game {

// The console address of a translated function named in code, or 0 for a
// routine that has none. Specialised for every game function in the
// generated game/functions.h.
template <auto Fn>
inline constexpr uint32_t function_address = 0;
// The section that defines it (specialised in game/functions.h for the
// functions of overlays).
template <auto Fn>
inline constexpr SectionSite function_section = kMainSite;

// Where a link-time address of an overlay's section lies now: the runtime
// keeps each section's current load address.
template <SectionSite Site>
inline uint32_t relocated(uint32_t link) {
    if constexpr (Site.rom == kMainRom) {
        return link;
    } else {
        return section_addr(overlay_section_number(Site.rom), link - Site.ram);
    }
}

// The console address of a named translated function as the game would
// hand it out now (a routine pointer stored in a record, an entry's
// result): the link address in the main section, the load address in an
// overlay.
template <auto Fn>
inline uint32_t address_of() {
    static_assert(function_address<Fn> != 0, "a function with a console address");
    return relocated<function_section<Fn>>(function_address<Fn>);
}

struct FunctionRegistrar {
    FunctionRegistrar(uint32_t section_rom, zadove_func_ptr fn, uint32_t offset, uint32_t size) {
        const FuncEntry entry{fn, offset, size};
        zadove::gen::contribute_functions(section_rom, &entry, 1);
    }
};

// ---------------------------------------------------------------------------
// Results and arguments
// ---------------------------------------------------------------------------

// A 32-bit result goes to r2 sign-extended, as every MIPS load and ALU
// result is: the memory forms place a zero-extended address outside the
// console reservation.
// A wider integer (a register value) gives its low word, as a 32-bit
// result of the console would.
template <class T>
inline void ret(zadove_context* ctx, T value) {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "an integer result; use ret_f or ret_d for floats");
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}
// A 64-bit result: high word in r2, low word in r3, each sign-extended.
inline void ret_u64(zadove_context* ctx, uint64_t value) {
    ret(ctx, static_cast<uint32_t>(value >> 32));
    ctx->r3 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}
inline void ret_f(zadove_context* ctx, float value) { ctx->f0.fl = value; }
inline void ret_d(zadove_context* ctx, double value) { ctx->f0.d = value; }

// Argument word n (0-3 in r4-r7, from 4 on the caller's stack at
// sp + 16 + 4 (n - 4)).
inline uint32_t arg_u32(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_arg(rdram, ctx, n); }
inline int32_t arg_s32(uint8_t* rdram, zadove_context* ctx, int n) {
    return static_cast<int32_t>(zadove_arg(rdram, ctx, n));
}
// A float passed in an integer argument word (after a leading integer).
inline float arg_word_f(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_arg_f(rdram, ctx, n); }
// Leading float arguments: the first in f12, the second in f14.
inline float arg_f(zadove_context* ctx, int n) { return zadove_freg(ctx, 12 + 2 * n).fl; }
inline double arg_d(zadove_context* ctx, int n) { return zadove_freg(ctx, 12 + 2 * n).d; }
// A 64-bit argument in the word pair starting at word n (n even).
inline uint64_t arg_u64(uint8_t* rdram, zadove_context* ctx, int n) {
    return (static_cast<uint64_t>(arg_u32(rdram, ctx, n)) << 32) | arg_u32(rdram, ctx, n + 1);
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

// The function a call names, looked up through its console address at the
// moment of the call, so that a mod or a test that replaced it is called.
// Routines without an address are called directly.
template <auto Fn>
inline zadove_func_ptr resolve() {
    static_assert(std::is_same_v<decltype(Fn), zadove_func_ptr> ||
                      std::is_same_v<decltype(Fn), void (*)(uint8_t*, zadove_context*)>,
                  "a translated function");
    if constexpr (function_address<Fn> != 0) {
        return LOOKUP_FUNC(address_of<Fn>());
    } else {
        return Fn;
    }
}

// call<heap_report_failure>(rdram, ctx, args...): a named translated function.
template <auto Fn, class... Args>
inline gpr call(uint8_t* rdram, zadove_context* ctx, Args... args) {
    return zadove_call(rdram, ctx, resolve<Fn>(), args...);
}
template <auto Fn, class... Args>
inline float call_f(uint8_t* rdram, zadove_context* ctx, Args... args) {
    return zadove_call_f(rdram, ctx, resolve<Fn>(), args...);
}
template <auto Fn, class... Args>
inline double call_d(uint8_t* rdram, zadove_context* ctx, Args... args) {
    return zadove_call_d(rdram, ctx, resolve<Fn>(), args...);
}
// A 64-bit result: high word from r2, low word from r3.
template <auto Fn, class... Args>
inline uint64_t call_u64(uint8_t* rdram, zadove_context* ctx, Args... args) {
    const uint64_t high = static_cast<uint32_t>(zadove_call(rdram, ctx, resolve<Fn>(), args...));
    return (high << 32) | static_cast<uint32_t>(ctx->r3);
}
// A function whose address is read from data (a routine table, a record's
// callback, an overlay's entry).
template <class... Args>
inline gpr call_addr(uint8_t* rdram, zadove_context* ctx, uint32_t addr, Args... args) {
    return zadove_call(rdram, ctx, LOOKUP_FUNC(addr), args...);
}
template <class... Args>
inline float call_addr_f(uint8_t* rdram, zadove_context* ctx, uint32_t addr, Args... args) {
    return zadove_call_f(rdram, ctx, LOOKUP_FUNC(addr), args...);
}

}  // namespace game

// The game's fatal stop: r4 = console address of the source-file name,
// r5 = line.
extern "C" [[noreturn]] void Fault_HungUp(uint8_t* rdram, zadove_context* ctx);

namespace game {

// Stops the game with the given source-file name (a console address in the
// game's data) and line.
[[noreturn]] inline void hung_up(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line) {
    zadove_call(rdram, ctx, Fault_HungUp, file, line);
    std::abort();  // Fault_HungUp never returns; this keeps the promise if it ever did
}

// ---------------------------------------------------------------------------
// Frame: one function's view of its context
// ---------------------------------------------------------------------------

class Frame {
public:
    Frame(uint8_t* rdram, zadove_context* ctx) : rdram(rdram), ctx(ctx) {}

    uint8_t* const rdram;
    zadove_context* const ctx;

    uint32_t arg_u32(int n) const { return game::arg_u32(rdram, ctx, n); }
    int32_t arg_s32(int n) const { return game::arg_s32(rdram, ctx, n); }
    float arg_word_f(int n) const { return game::arg_word_f(rdram, ctx, n); }
    float arg_f(int n) const { return game::arg_f(ctx, n); }
    double arg_d(int n) const { return game::arg_d(ctx, n); }
    uint64_t arg_u64(int n) const { return game::arg_u64(rdram, ctx, n); }

    template <class T>
    void ret(T value) const {
        game::ret(ctx, value);
    }
    void ret_u64(uint64_t value) const { game::ret_u64(ctx, value); }
    void ret_f(float value) const { game::ret_f(ctx, value); }
    void ret_d(double value) const { game::ret_d(ctx, value); }

    template <class T>
    T rd(uint32_t addr) const {
        return ::rd<T>(rdram, addr);
    }
    template <class T, class V>
    void wr(uint32_t addr, V value) const {
        ::wr<T>(rdram, addr, value);
    }
    template <class T>
    T get(uint32_t record, Field<T> field) const {
        return field.get(rdram, record);
    }
    template <class T, class V>
    void set(uint32_t record, Field<T> field, V value) const {
        field.set(rdram, record, value);
    }
    template <class T>
    T get(Global<T> global) const {
        return global.get(rdram);
    }
    template <class T, class V>
    void set(Global<T> global, V value) const {
        global.set(rdram, value);
    }

    // f.call<heap_report_failure>(args...): a named translated function.
    template <auto Fn, class... Args>
    gpr call(Args... args) const {
        return game::call<Fn>(rdram, ctx, args...);
    }
    template <auto Fn, class... Args>
    float call_f(Args... args) const {
        return game::call_f<Fn>(rdram, ctx, args...);
    }
    template <auto Fn, class... Args>
    double call_d(Args... args) const {
        return game::call_d<Fn>(rdram, ctx, args...);
    }
    template <auto Fn, class... Args>
    uint64_t call_u64(Args... args) const {
        return game::call_u64<Fn>(rdram, ctx, args...);
    }
    template <class... Args>
    gpr call_addr(uint32_t addr, Args... args) const {
        return game::call_addr(rdram, ctx, addr, args...);
    }
    template <class... Args>
    float call_addr_f(uint32_t addr, Args... args) const {
        return game::call_addr_f(rdram, ctx, addr, args...);
    }

    [[noreturn]] void hung_up(uint32_t file, int32_t line) const { game::hung_up(rdram, ctx, file, line); }
};

}  // namespace game

// ---------------------------------------------------------------------------
// Definition forms
// ---------------------------------------------------------------------------

#define GAME_FUNC_DEFINE_(name, address, size)                                         \
    extern "C" void name(uint8_t* rdram, zadove_context* ctx);                         \
    static const ::game::FunctionRegistrar ZADOVE_CAT(game_function_registrar_, name)( \
        GAME_SECTION_ROM, name, (address) - (GAME_SECTION_RAM), (size));               \
    extern "C" void name([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zadove_context* ctx)

// The name of a function at an address comes from the generated map
// (GAME_NAME_0x80064C14 is heap_block_split); the generator also makes `name`
// a constant that callers use in its place, and this checks that the line
// and the generated list agree.
#define GAME_FUNC_NAMED_(name, address, size) GAME_FUNC_DEFINE_(name, address, size)
#define GAME_FUNC(address, size, name)                                                             \
    static_assert(::game::function_address<name> == (address), "the generated list names " #name); \
    GAME_FUNC_NAMED_(GAME_NAME_##address, address, size)
#define GAME_NAMED_FUNC(name, address, size) GAME_FUNC_DEFINE_(name, address, size)

// One body registered at a second address of its section (the game's
// copies of one routine): `name` at `address` is another name of `target`'s
// body, which this file defines.
#define GAME_FUNC_SAME_NAMED_(name, address, size, target)                                     \
    extern "C" void name(uint8_t* rdram, zadove_context* ctx) __attribute__((alias(#target))); \
    static const ::game::FunctionRegistrar ZADOVE_CAT(game_function_registrar_, name)(         \
        GAME_SECTION_ROM, name, (address) - (GAME_SECTION_RAM), (size))
#define GAME_FUNC_SAME_(name, address, size, target) GAME_FUNC_SAME_NAMED_(name, address, size, target)
#define GAME_FUNC_SAME(address, size, name, target)                                                \
    static_assert(::game::function_address<name> == (address), "the generated list names " #name); \
    GAME_FUNC_SAME_(GAME_NAME_##address, address, size, GAME_SYMBOL_##target)

#define GAME_ENTRY(name, address)                                                                             \
    extern "C" void name(uint8_t* rdram, zadove_context* ctx);                                                \
    static const ::zadove::gen::NamedEntryRegistrar ZADOVE_CAT(game_entry_registrar_, name)((address), name); \
    extern "C" void name([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zadove_context* ctx)

// Another name of a game function (the console library's entry names).
#define GAME_ALIAS(name, target) \
    extern "C" void name(uint8_t* rdram, zadove_context* ctx) __attribute__((alias(#target)))

#define GAME_ROUTINE(name) extern "C" void name([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zadove_context* ctx)

// The section of an overlay's file (see the top of this header): its size
// is the overlay's code, which the image on the cartridge begins with (the
// loader finds a section by its code lying inside the range it loads). overlay_address,
// overlay_base and overlay_f32 (an f32 of the overlay's image at an offset)
// have internal linkage, one set per overlay file.
#define GAME_OVERLAY_SECTION(size)                                                                               \
    ZADOVE_SECTION(GAME_SECTION_ROM, GAME_SECTION_RAM, (size), ::game::overlay_section_number(GAME_SECTION_ROM), \
                   ::game::overlay_index(GAME_SECTION_ROM));                                                     \
    GAME_OVERLAY_ADDRESSES()
// The address helpers alone, for the further files of an overlay too large
// for one (game/overlays/ovl_BA4640_stage_controller/*.cpp): one of them declares the section.
#define GAME_OVERLAY_ADDRESSES()                                                                  \
    namespace {                                                                                   \
    [[maybe_unused]] inline uint32_t overlay_address(uint32_t link) {                             \
        return ::game::relocated<::game::SectionSite{GAME_SECTION_ROM, GAME_SECTION_RAM}>(link);  \
    }                                                                                             \
    [[maybe_unused]] inline uint32_t overlay_base() { return overlay_address(GAME_SECTION_RAM); } \
    [[maybe_unused]] inline float overlay_f32(const ::game::Frame& f, uint32_t offset) {          \
        return f.rd<float>(overlay_base() + offset);                                              \
    }                                                                                             \
    }                                                                                             \
    static_assert(true, "")

// GAME_FUNC bodies stand at global scope and open with `Frame f(rdram, ctx)`.
using game::Frame;

#include "game/functions.h"
// An overlay's own functions: its sources and tests are built with the
// name of its header (game/CMakeLists.txt); code that names the functions
// of another overlay includes that overlay's header itself.
#ifdef GAME_OVERLAY_FUNCTIONS
#include GAME_OVERLAY_FUNCTIONS
#endif
