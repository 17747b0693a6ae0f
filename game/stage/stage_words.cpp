// Small word helpers of the stage bookkeeping.
#include "game/function.h"

// word_mark_used(address): marks the word as used (-1).
GAME_FUNC(0x8006D340, 0xC, word_mark_used) {
    Frame f(rdram, ctx);
    f.wr<uint32_t>(f.arg_u32(0), 0xFFFFFFFFu);
}
