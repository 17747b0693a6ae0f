// 24-byte records read from the ROM into heap blocks of their own by id.
#include "boot/g1.h"
#include "collision/camera_view.h"
#include "game/sections.h"
#include "objects/objects.h"

namespace {
constexpr uint32_t kFindId = 0x80050C8C;    // id table search; stops on an unknown id
constexpr uint32_t kRomRead = 0x8006758C;   // (ram, segmented rom, size)
constexpr uint32_t kEntrySource = 0x04;     // id table entry: segmented ROM address
constexpr uint32_t kRecordSize = 24;
}  // namespace

// func_80064850(id): a new block holding the record, or 0.
ZADOVE_FUNC void func_80064850(uint8_t* rdram, zadove_context* ctx) {
    uint32_t entry = U32(zadove_call_addr(rdram, ctx, kFindId, static_cast<uint16_t>(ctx->r4)));
    uint32_t source = rd<uint32_t>(rdram, entry + kEntrySource);
    uint32_t block = U32(zadove_call(rdram, ctx, func_80064DD0, kRecordSize));
    if (block != 0) zadove_call(rdram, ctx, func_800675D0, block, source, kRecordSize, kRomRead);
    ctx->r2 = (gpr)(int32_t)block;
}

// func_80064830(block): frees it.
ZADOVE_FUNC void func_80064830(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_80064E84, U32(ctx->r4));
}

// func_800648A4(holder): frees the held block and clears the holder.
ZADOVE_FUNC void func_800648A4(uint8_t* rdram, zadove_context* ctx) {
    uint32_t holder = U32(ctx->r4), block = rd<uint32_t>(rdram, holder);
    if (block == 0) return;
    zadove_call(rdram, ctx, func_80064830, block);
    wr<uint32_t>(rdram, holder, 0);
}

// func_800648DC(holder, id): 1 with the holder set, or 0 with it unchanged.
ZADOVE_FUNC void func_800648DC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t holder = U32(ctx->r4);
    uint32_t block = U32(zadove_call(rdram, ctx, func_80064850, U32(ctx->r5)));
    if (block == 0) {
        ctx->r2 = 0;
        return;
    }
    wr<uint32_t>(rdram, holder, block);
    ctx->r2 = 1;
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80064830, 0x80064830 - game::kMainRam, 0x20},
    {func_80064850, 0x80064850 - game::kMainRam, 0x54},
    {func_800648A4, 0x800648A4 - game::kMainRam, 0x38},
    {func_800648DC, 0x800648DC - game::kMainRam, 0x44},
});
