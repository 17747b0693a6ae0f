// 24-byte records read from the ROM into heap blocks of their own by id.
#include "game/function.h"
#include "boot/main_loop.h"
#include "camera/camera_view.h"
#include "game/sections.h"
#include "objects/objects.h"

namespace {
constexpr uint32_t kFindId = 0x80050C8C;    // id table search; stops on an unknown id
constexpr uint32_t kRomRead = 0x8006758C;   // (ram, segmented rom, size)
constexpr uint32_t kEntrySource = 0x04;     // id table entry: segmented ROM address
constexpr uint32_t kRecordSize = 24;
}  // namespace

// func_80064850(id): a new block holding the record, or 0.
GAME_FUNC(0x80064850, 0x54) {
    uint32_t entry = U32(game::call_addr(rdram, ctx, kFindId, static_cast<uint16_t>(ctx->r4)));
    uint32_t source = rd<uint32_t>(rdram, entry + kEntrySource);
    uint32_t block = U32(game::call<func_80064DD0>(rdram, ctx, kRecordSize));
    if (block != 0) game::call<func_800675D0>(rdram, ctx, block, source, kRecordSize, kRomRead);
    game::ret(ctx, (int32_t)block);
}

// func_80064830(block): frees it.
GAME_FUNC(0x80064830, 0x20) {
    game::call<func_80064E84>(rdram, ctx, U32(ctx->r4));
}

// func_800648A4(holder): frees the held block and clears the holder.
GAME_FUNC(0x800648A4, 0x38) {
    uint32_t holder = U32(ctx->r4), block = rd<uint32_t>(rdram, holder);
    if (block == 0) return;
    game::call<func_80064830>(rdram, ctx, block);
    wr<uint32_t>(rdram, holder, 0);
}

// func_800648DC(holder, id): 1 with the holder set, or 0 with it unchanged.
GAME_FUNC(0x800648DC, 0x44) {
    uint32_t holder = U32(ctx->r4);
    uint32_t block = U32(game::call<func_80064850>(rdram, ctx, U32(ctx->r5)));
    if (block == 0) {
        game::ret(ctx, 0);
        return;
    }
    wr<uint32_t>(rdram, holder, block);
    game::ret(ctx, 1);
}

