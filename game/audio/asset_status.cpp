// Load status bytes of sequences, banks and sample banks. Id 0xFF stands
// for "none" and always reads as loaded; a resident item stays resident.
#include "audio/a2.h"

namespace {

using namespace game::audio::a2;



void is_loaded(uint8_t* rdram, zadove_context* ctx, uint32_t table) {
    uint32_t id = static_cast<uint32_t>(ctx->r4) & 0xFF;
    if (id == kNoItem) {
        ctx->r2 = 1;
        return;
    }
    ctx->r2 = rd<uint8_t>(rdram, table + id) >= kLoaded ? 1 : 0;
}

void set_status(uint8_t* rdram, zadove_context* ctx, uint32_t table) {
    uint32_t id = static_cast<uint32_t>(ctx->r4) & 0xFF;
    if (id == kNoItem) return;
    if (rd<uint8_t>(rdram, table + id) == kResidentStatus) return;
    wr<uint8_t>(rdram, table + id, static_cast<uint8_t>(ctx->r5));
}

}  // namespace

extern "C" {

void func_800066A8(uint8_t* rdram, zadove_context* ctx) { is_loaded(rdram, ctx, kBankStatus); }
void func_800066E4(uint8_t* rdram, zadove_context* ctx) { is_loaded(rdram, ctx, kSequenceStatus); }
void func_80006720(uint8_t* rdram, zadove_context* ctx) { is_loaded(rdram, ctx, kSampleBankStatus); }
void func_8000675C(uint8_t* rdram, zadove_context* ctx) { set_status(rdram, ctx, kBankStatus); }
void func_8000678C(uint8_t* rdram, zadove_context* ctx) { set_status(rdram, ctx, kSequenceStatus); }
void func_800067BC(uint8_t* rdram, zadove_context* ctx) { set_status(rdram, ctx, kSampleBankStatus); }

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_800066A8, main_offset(0x800066A8), 0x3C},
    {func_800066E4, main_offset(0x800066E4), 0x3C},
    {func_80006720, main_offset(0x80006720), 0x3C},
    {func_8000675C, main_offset(0x8000675C), 0x30},
    {func_8000678C, main_offset(0x8000678C), 0x30},
    {func_800067BC, main_offset(0x800067BC), 0x30},
});
