// Small word helpers of the stage bookkeeping.
#include "game/function.h"

// func_8006D340(address): marks the word as used (-1).
GAME_FUNC(0x8006D340, 0xC) {
    Frame f(rdram, ctx);
    f.wr<uint32_t>(f.arg_u32(0), 0xFFFFFFFFu);
}
