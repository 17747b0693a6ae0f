// The game's fatal stop, for every check in translated code.
#pragma once

#include "zadove/translated.h"

// r4 = console address of the source-file name, r5 = line; never returns.
ZADOVE_FUNC void Fault_HungUp(uint8_t* rdram, zadove_context* ctx);

// Stops the game with the given source-file name (a console address in the
// game's data) and line.
inline void hung_up(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line) {
    zadove_call(rdram, ctx, Fault_HungUp, file, line);
}
