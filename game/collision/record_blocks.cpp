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
    Frame f(rdram, ctx);
    uint32_t entry = U32(f.call_addr(kFindId, static_cast<uint16_t>(f.arg_u32(0))));
    uint32_t source = rd<uint32_t>(rdram, entry + kEntrySource);
    uint32_t block = U32(f.call<func_80064DD0>(kRecordSize));
    if (block != 0) f.call<func_800675D0>(block, source, kRecordSize, kRomRead);
    f.ret((int32_t)block);
}

// func_80064830(block): frees it.
GAME_FUNC(0x80064830, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80064E84>(f.arg_u32(0));
}

// func_800648A4(holder): frees the held block and clears the holder.
GAME_FUNC(0x800648A4, 0x38) {
    Frame f(rdram, ctx);
    uint32_t holder = f.arg_u32(0), block = rd<uint32_t>(rdram, holder);
    if (block == 0) return;
    f.call<func_80064830>(block);
    wr<uint32_t>(rdram, holder, 0);
}

// func_800648DC(holder, id): 1 with the holder set, or 0 with it unchanged.
GAME_FUNC(0x800648DC, 0x44) {
    Frame f(rdram, ctx);
    uint32_t holder = f.arg_u32(0);
    uint32_t block = U32(f.call<func_80064850>(f.arg_u32(1)));
    if (block == 0) {
        f.ret(0);
        return;
    }
    wr<uint32_t>(rdram, holder, block);
    f.ret(1);
}

