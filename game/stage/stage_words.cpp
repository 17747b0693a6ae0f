// Small word helpers of the stage bookkeeping.
#include "game/function.h"
#include "game/sections.h"
#include "zadove/translated.h"

// func_8006D340(address): marks the word as used (-1).
GAME_FUNC(0x8006D340, 0xC) { wr<uint32_t>(rdram, U32(ctx->r4), 0xFFFFFFFFu); }

