// Load status bytes of sequences, banks and sample banks. Id 0xFF stands
// for "none" and always reads as loaded; a resident item stays resident.
#include "game/function.h"
#include "audio/asset_loads.h"

namespace {

using namespace game::audio::a2;



void is_loaded(uint8_t* rdram, zadove_context* ctx, uint32_t table) {
    uint32_t id = static_cast<uint32_t>(ctx->r4) & 0xFF;
    if (id == kNoItem) {
        game::ret(ctx, 1);
        return;
    }
    game::ret(ctx, rd<uint8_t>(rdram, table + id) >= kLoaded ? 1 : 0);
}

void set_status(uint8_t* rdram, zadove_context* ctx, uint32_t table) {
    uint32_t id = static_cast<uint32_t>(ctx->r4) & 0xFF;
    if (id == kNoItem) return;
    if (rd<uint8_t>(rdram, table + id) == kResidentStatus) return;
    wr<uint8_t>(rdram, table + id, static_cast<uint8_t>(ctx->r5));
}

}  // namespace


GAME_FUNC(0x800066A8, 0x3C) { is_loaded(rdram, ctx, kBankStatus); }
GAME_FUNC(0x800066E4, 0x3C) { is_loaded(rdram, ctx, kSequenceStatus); }
GAME_FUNC(0x80006720, 0x3C) { is_loaded(rdram, ctx, kSampleBankStatus); }
GAME_FUNC(0x8000675C, 0x30) { set_status(rdram, ctx, kBankStatus); }
GAME_FUNC(0x8000678C, 0x30) { set_status(rdram, ctx, kSequenceStatus); }
GAME_FUNC(0x800067BC, 0x30) { set_status(rdram, ctx, kSampleBankStatus); }


