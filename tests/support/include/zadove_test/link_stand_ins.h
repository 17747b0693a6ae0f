// Stand-ins for routines that game code calls directly, by C name: the
// console-library entry points and the named managers have no console
// address, so a FakeFunction cannot take their place. A test program links
// with "LINKER:--wrap=<name>" for each and defines its stand-in here:
//
//   ZADOVE_LINK_STAND_IN(osGetTime_zadove, clock().scripted) {
//       ctx->r2 = ...;  // runs only while the condition holds
//   }
//
// While `when` is false the call goes on to the runtime's own routine,
// which the body may also call itself as __real_<name>(rdram, ctx).
#pragma once

#include "zadove/translated.h"

#define ZADOVE_LINK_STAND_IN(name, when)                                     \
    extern "C" void __real_##name(uint8_t* rdram, zadove_context* ctx);      \
    static void zadove_stand_in_##name(uint8_t* rdram, zadove_context* ctx); \
    extern "C" void __wrap_##name(uint8_t* rdram, zadove_context* ctx) {     \
        if (!(when)) return __real_##name(rdram, ctx);                       \
        zadove_stand_in_##name(rdram, ctx);                                  \
    }                                                                        \
    static void zadove_stand_in_##name([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zadove_context* ctx)
