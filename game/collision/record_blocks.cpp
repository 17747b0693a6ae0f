// 24-byte records read from the ROM into heap blocks of their own by id.
#include "game/function.h"
#include "game/records/record_blocks.h"

using namespace game;

// func_80064850(id): a new block holding the record, or 0.
GAME_FUNC(0x80064850, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t entry = U32(f.call<func_80050C8C>(static_cast<uint16_t>(f.arg_u32(0))));
    const uint32_t source = f.get(entry, RecordIdEntry::source);
    const uint32_t block = U32(f.call<func_80064DD0>(RecordBlock::kSize));
    if (block != 0) f.call<func_800675D0>(block, source, RecordBlock::kSize, function_address<func_8006758C>);
    f.ret(block);
}

// func_80064830(block): frees it.
GAME_FUNC(0x80064830, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80064E84>(f.arg_u32(0));
}

// func_800648A4(holder): frees the held block and clears the holder.
GAME_FUNC(0x800648A4, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), block = f.rd<uint32_t>(holder);
    if (block == 0) return;
    f.call<func_80064830>(block);
    f.wr<uint32_t>(holder, 0);
}

// func_800648DC(holder, id): 1 with the holder set, or 0 with it unchanged.
GAME_FUNC(0x800648DC, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t block = U32(f.call<func_80064850>(f.arg_u32(1)));
    if (block == 0) return f.ret(0);
    f.wr<uint32_t>(holder, block);
    f.ret(1);
}
