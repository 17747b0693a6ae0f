// The four category lists of the interaction passes: 0 contact seekers,
// 1 contact targets, 2 carriers, 3 possible riders. An object asks for them
// through flags in its probe header; one in-list byte per list guards
// against double entries.
#include "objects/objects.h"

namespace {

using namespace game::objects;
namespace L = game::objects::list;
namespace S = game::objects::set;

// Probe-header fields (the header is reached afresh through +0x174 each
// time: the lists never hold the header itself).
constexpr uint32_t kWantList0 = 16, kWantList1 = 18, kWantList3 = 20;  // s16
constexpr uint32_t kHonourWants = 116, kWantList2 = 117;               // u8
constexpr uint32_t kInList[4] = {118, 119, 120, 121};                  // u8 per list
constexpr int kRemoveScan = 150;

uint32_t header(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kProbes)); }
uint32_t head(uint8_t* rdram, uint32_t k) { return rd<uint32_t>(rdram, S::kCategoryHeadWords + 4 * k); }

void add_to(uint8_t* rdram, zadove_context* ctx, uint32_t k, uint32_t o) {
    if (rd<uint8_t>(rdram, header(rdram, o) + kInList[k]) != 0) return;
    // A full list refuses the object and the flag stays clear.
    if (zadove_call(rdram, ctx, func_8005F9A8, k, o) == 0) return;
    wr<uint8_t>(rdram, header(rdram, o) + kInList[k], 1);
}

void remove_from(uint8_t* rdram, zadove_context* ctx, uint32_t k, uint32_t o) {
    if (rd<uint8_t>(rdram, header(rdram, o) + kInList[k]) == 0) return;
    zadove_call(rdram, ctx, func_8005F9F4, k, o);
    wr<uint8_t>(rdram, header(rdram, o) + kInList[k], 0);
}

}  // namespace

// Stores the object in the first free slot; result 1, or 0 when the list has
// no free slot.
ZADOVE_FUNC void func_8005F9A8(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t k = U32(ctx->r4);
    const uint32_t o = U32(ctx->r5);
    const uint32_t l = head(rdram, k);
    const uint32_t slot = U32(zadove_call(rdram, ctx, func_800579A0, l));
    if (slot == 0) {
        ctx->r2 = 0;
        return;
    }
    wr<uint32_t>(rdram, slot, o);
    wr<int16_t>(rdram, l + L::kCount, static_cast<int16_t>(rd<int16_t>(rdram, l + L::kCount) + 1));
    ctx->r2 = 1;
}

ZADOVE_FUNC void func_8005F9F4(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t l = head(rdram, U32(ctx->r4));
    const uint32_t o = U32(ctx->r5);
    const uint32_t slots = rd<uint32_t>(rdram, l + L::kSlots);
    for (int i = 0; i < kRemoveScan; i++) {
        if (rd<uint32_t>(rdram, slots + 4u * i) != o) continue;
        wr<uint32_t>(rdram, slots + 4u * i, 0);
        wr<int16_t>(rdram, l + L::kCount, static_cast<int16_t>(rd<int16_t>(rdram, l + L::kCount) - 1));
        return;
    }
}

ZADOVE_FUNC void func_8005FA48(uint8_t* rdram, zadove_context* ctx) { add_to(rdram, ctx, 0, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FA94(uint8_t* rdram, zadove_context* ctx) { remove_from(rdram, ctx, 0, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FAE0(uint8_t* rdram, zadove_context* ctx) { add_to(rdram, ctx, 1, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FB2C(uint8_t* rdram, zadove_context* ctx) { remove_from(rdram, ctx, 1, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FC0C(uint8_t* rdram, zadove_context* ctx) { add_to(rdram, ctx, 2, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FC5C(uint8_t* rdram, zadove_context* ctx) { remove_from(rdram, ctx, 2, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FB74(uint8_t* rdram, zadove_context* ctx) { add_to(rdram, ctx, 3, U32(ctx->r4)); }
ZADOVE_FUNC void func_8005FBC0(uint8_t* rdram, zadove_context* ctx) { remove_from(rdram, ctx, 3, U32(ctx->r4)); }

ZADOVE_FUNC void func_8005FCA8(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t o = U32(ctx->r4);
    if (rd<int16_t>(rdram, header(rdram, o) + kWantList0) != 0) zadove_call(rdram, ctx, func_8005FA48, o);
    if (rd<int16_t>(rdram, header(rdram, o) + kWantList1) != 0) zadove_call(rdram, ctx, func_8005FAE0, o);
    if (rd<int16_t>(rdram, header(rdram, o) + kWantList3) != 0) zadove_call(rdram, ctx, func_8005FB74, o);
}

ZADOVE_FUNC void func_8005FD1C(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t o = U32(ctx->r4);
    zadove_call(rdram, ctx, func_8005FA94, o);
    zadove_call(rdram, ctx, func_8005FB2C, o);
    zadove_call(rdram, ctx, func_8005FBC0, o);
}

ZADOVE_FUNC void func_8005FDC4(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t o = U32(ctx->r4);
    if (rd<uint32_t>(rdram, o + obj::kProbes) == 0) return;
    if (rd<uint8_t>(rdram, header(rdram, o) + kHonourWants) != 0) zadove_call(rdram, ctx, func_8005FCA8, o);
    if (rd<uint8_t>(rdram, header(rdram, o) + kWantList2) != 0) zadove_call(rdram, ctx, func_8005FC0C, o);
}

ZADOVE_FUNC void func_8005FE48(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t o = U32(ctx->r4);
    if (rd<uint32_t>(rdram, o + obj::kProbes) == 0) return;
    if (rd<uint8_t>(rdram, header(rdram, o) + kHonourWants) != 0) zadove_call(rdram, ctx, func_8005FD1C, o);
    zadove_call(rdram, ctx, func_8005FC5C, o);
}

using game::objects::main_offset;
ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_8005F9A8, main_offset(0x8005F9A8), 0x4C},
    {func_8005F9F4, main_offset(0x8005F9F4), 0x54},
    {func_8005FA48, main_offset(0x8005FA48), 0x4C},
    {func_8005FA94, main_offset(0x8005FA94), 0x4C},
    {func_8005FAE0, main_offset(0x8005FAE0), 0x4C},
    {func_8005FB2C, main_offset(0x8005FB2C), 0x48},
    {func_8005FB74, main_offset(0x8005FB74), 0x4C},
    {func_8005FBC0, main_offset(0x8005FBC0), 0x4C},
    {func_8005FC0C, main_offset(0x8005FC0C), 0x50},
    {func_8005FC5C, main_offset(0x8005FC5C), 0x4C},
    {func_8005FCA8, main_offset(0x8005FCA8), 0x74},
    {func_8005FD1C, main_offset(0x8005FD1C), 0xA8},
    {func_8005FDC4, main_offset(0x8005FDC4), 0x84},
    {func_8005FE48, main_offset(0x8005FE48), 0x74},
});
