// Small word helpers of the stage bookkeeping.
#include "game/sections.h"
#include "zadove/translated.h"

// func_8006D340(address): marks the word as used (-1).
ZADOVE_FUNC void func_8006D340(uint8_t* rdram, zadove_context* ctx) { wr<uint32_t>(rdram, U32(ctx->r4), 0xFFFFFFFFu); }

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_8006D340, 0x8006D340 - game::kMainRam, 0xC},
});
