// 24-byte records read from the ROM into heap blocks of their own by id.
#include "game/function.h"
#include "game/records/record_blocks.h"

using namespace game;

// record_block_load(id): a new block holding the record, or 0.
GAME_FUNC(0x80064850, 0x54, record_block_load) {
    Frame f(rdram, ctx);
    const uint32_t entry = U32(f.call<kind_table_entry_find>(static_cast<uint16_t>(f.arg_u32(0))));
    const uint32_t source = f.get(entry, RecordIdEntry::source);
    const uint32_t block = U32(f.call<heap_alloc_back>(RecordBlock::kSize));
    if (block != 0) f.call<routine_call_three>(block, source, RecordBlock::kSize, function_address<rom_read_segmented>);
    f.ret(block);
}

// record_block_free(block): frees it.
GAME_FUNC(0x80064830, 0x20, record_block_free) {
    Frame f(rdram, ctx);
    f.call<heap_release>(f.arg_u32(0));
}

// record_block_holder_release(holder): frees the held block and clears the holder.
GAME_FUNC(0x800648A4, 0x38, record_block_holder_release) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), block = f.rd<uint32_t>(holder);
    if (block == 0) return;
    f.call<record_block_free>(block);
    f.wr<uint32_t>(holder, 0);
}

// record_block_holder_load(holder, id): 1 with the holder set, or 0 with it unchanged.
GAME_FUNC(0x800648DC, 0x44, record_block_holder_load) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t block = U32(f.call<record_block_load>(f.arg_u32(1)));
    if (block == 0) return f.ret(0);
    f.wr<uint32_t>(holder, block);
    f.ret(1);
}
