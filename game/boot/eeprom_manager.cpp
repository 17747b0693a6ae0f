// The game's EEPROM manager: a console thread that owns the EEPROM on the
// serial bus it shares with the controllers. It keeps a shadow of the whole
// EEPROM, filled by the first read; writes send only the 8-byte blocks that
// differ from it, each followed by the pause the part needs.
#include "game/function.h"
#include "boot/system_services.h"
#include "boot/stack_check.h"
#include "libc/libc.h"

namespace {

using namespace game::boot;
using namespace game::boot::eep;

uint32_t u32_at(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }

void set_result(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

// A requester or manager that can never be served again stays parked.
[[noreturn]] void stop_for_good(uint8_t* rdram) {
    for (;;) pause_self(rdram);
}

void take_serial_lock(uint8_t* rdram, zadove_context* ctx, uint32_t mgr) {
    game::call<func_8007CDA0>(rdram, ctx, mgr);
}
void release_serial_lock(uint8_t* rdram, zadove_context* ctx, uint32_t mgr) {
    game::call<func_8007CDCC>(rdram, ctx, mgr);
}

void send_request(uint8_t* rdram, zadove_context* ctx, int16_t kind) {
    uint32_t mgr = static_cast<uint32_t>(ctx->r4), buffer = static_cast<uint32_t>(ctx->r5);
    if (rd<int16_t>(rdram, mgr + kRequest) != kKindFree) stop_for_good(rdram);
    wr<int16_t>(rdram, mgr + kRequest, kind);
    wr<uint32_t>(rdram, mgr + kRequestBuffer, buffer);
    game::call<osSendMesg_zadove>(rdram, ctx, mgr + kRequestQueue, mgr + kRequest, kMesgBlock);
}

}  // namespace

// (record, controller manager, type, shadow address).
GAME_ROUTINE(eepmgr_Setup) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), owner = f.arg_u32(1);
    uint32_t type = f.arg_u32(2) & 0xFF, shadow = f.arg_u32(3);
    f.call<_blkclr>(mgr, kRecordSize);
    wr<uint32_t>(rdram, mgr + kOwner, owner);
    wr<uint8_t>(rdram, mgr + kType, type);
    wr<uint32_t>(rdram, mgr + kShadow, shadow);
    wr<uint16_t>(rdram, mgr + kBlockCount, rd<uint16_t>(rdram, kBlockCountTable + 2 * type));
}

// (record, controller manager, type, shadow, thread id, priority, stack top).
GAME_ROUTINE(eepmgr_Create) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), owner = f.arg_u32(1);
    uint32_t type = f.arg_u32(2), shadow = f.arg_u32(3);
    uint32_t id = f.arg_u32(4), priority = f.arg_u32(5), stack = f.arg_u32(6);
    f.call<eepmgr_Setup>(mgr, owner, type, shadow);
    f.call<osCreateMesgQueue_zadove>(mgr + kRequestQueue, mgr + kRequestSlots, kRequestQueueSlots);
    f.call<osCreateMesgQueue_zadove>(mgr + kReplyQueue, mgr + kReplySlot, 1u);
    f.call<osCreateThread_zadove>(mgr + kThread, id, kEepMgrThreadEntryAddr, mgr, stack, priority);
    f.call<osStartThread_zadove>(mgr + kThread);
}

GAME_ROUTINE(eepmgr_Probe) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    take_serial_lock(rdram, ctx, mgr);
    wr<uint8_t>(rdram, mgr + kBusy, kBusyReading);
    int32_t result = static_cast<int32_t>(f.call<osEepromProbe_zadove>(u32_at(rdram, mgr + kSerialQueue)));
    wr<uint8_t>(rdram, mgr + kBusy, 0);
    release_serial_lock(rdram, ctx, mgr);
    if (result < 0 || result > 2 || result != rd<uint8_t>(rdram, mgr + kType)) stop_for_good(rdram);
}

// (record, block, buffer): r2 = 0 or -1.
GAME_ROUTINE(eepmgr_Read) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), block = f.arg_u32(1) & 0xFF;
    uint32_t buffer = f.arg_u32(2);
    take_serial_lock(rdram, ctx, mgr);
    wr<uint8_t>(rdram, mgr + kBusy, kBusyReading);
    int32_t r = static_cast<int32_t>(
        f.call<osEepromRead_zadove>(u32_at(rdram, mgr + kSerialQueue), block, buffer));
    wr<uint8_t>(rdram, mgr + kBusy, 0);
    release_serial_lock(rdram, ctx, mgr);
    set_result(ctx, r == 0 ? 0 : -1);
}

// (record, block, buffer): r2 = 0 or -1; a written block is followed by
// 15 ms of quiet.
GAME_ROUTINE(eepmgr_Write) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), block = f.arg_u32(1) & 0xFF;
    uint32_t buffer = f.arg_u32(2);
    take_serial_lock(rdram, ctx, mgr);
    wr<uint8_t>(rdram, mgr + kBusy, kBusyWriting);
    int32_t r = static_cast<int32_t>(
        f.call<osEepromWrite_zadove>(u32_at(rdram, mgr + kSerialQueue), block, buffer));
    wr<uint8_t>(rdram, mgr + kBusy, 0);
    release_serial_lock(rdram, ctx, mgr);
    if (r != 0) {
        set_result(ctx, -1);
        return;
    }
    uint64_t ticks = kWriteSettleMs * rd<uint64_t>(rdram, kClockRate) / 1000;
    f.call<csleep>(zadove_u64{ticks});
    set_result(ctx, 0);
}

// (record, buffer): r2 = 0 or -1.
GAME_ROUTINE(eepmgr_HandleRead) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), buffer = f.arg_u32(1);
    if (rd<uint8_t>(rdram, mgr + kType) == 0) return set_result(ctx, -1);
    uint32_t shadow = u32_at(rdram, mgr + kShadow);
    if (rd<uint8_t>(rdram, mgr + kShadowValid) == 0) {
        for (uint32_t block = 0; block < rd<uint16_t>(rdram, mgr + kBlockCount); block++) {
            if (static_cast<int32_t>(f.call<eepmgr_Read>(mgr, block, shadow + kBlockSize * block)) != 0)
                return set_result(ctx, -1);
        }
        wr<uint8_t>(rdram, mgr + kShadowValid, 1);
    }
    f.call<bcopy_zadove>(shadow, buffer, rd<uint16_t>(rdram, mgr + kBlockCount) * kBlockSize);
    set_result(ctx, 0);
}

// (record, buffer): r2 = 0 or -1.
GAME_ROUTINE(eepmgr_HandleWrite) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), buffer = f.arg_u32(1);
    if (rd<uint8_t>(rdram, mgr + kType) == 0 || rd<uint8_t>(rdram, mgr + kShadowValid) == 0)
        return set_result(ctx, -1);
    uint32_t shadow = u32_at(rdram, mgr + kShadow);
    for (uint32_t block = 0; block < rd<uint16_t>(rdram, mgr + kBlockCount); block++) {
        uint32_t src = buffer + kBlockSize * block, dst = shadow + kBlockSize * block;
        if (u32_at(rdram, src) == u32_at(rdram, dst) && u32_at(rdram, src + 4) == u32_at(rdram, dst + 4)) continue;
        if (static_cast<int32_t>(f.call<eepmgr_Write>(mgr, block, src)) != 0) return set_result(ctx, -1);
        wr<uint32_t>(rdram, dst, u32_at(rdram, src));
        wr<uint32_t>(rdram, dst + 4, u32_at(rdram, src + 4));
    }
    set_result(ctx, 0);
}

// (record): serves requests until a stop request.
GAME_ENTRY(eepmgr_ThreadEntry, 0x8E000110) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    f.call<eepmgr_Probe>(mgr);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    for (;;) {
        f.call<osRecvMesg_zadove>(mgr + kRequestQueue, slot, kMesgBlock);
        uint32_t req = u32_at(rdram, slot);
        int16_t kind = rd<int16_t>(rdram, req);
        if (kind == kKindRead || kind == kKindWrite) {
            zadove_func_ptr handler = kind == kKindRead ? eepmgr_HandleRead : eepmgr_HandleWrite;
            uint32_t r = static_cast<uint32_t>(zadove_call(rdram, ctx, handler, mgr, u32_at(rdram, req + 4)));
            f.call<osSendMesg_zadove>(mgr + kReplyQueue, r, kMesgBlock);
        }
        if (rd<int16_t>(rdram, req) == kKindStop) return;
    }
}

GAME_ROUTINE(eepmgr_SendRead) { send_request(rdram, ctx, kKindRead); }
GAME_ROUTINE(eepmgr_SendWrite) { send_request(rdram, ctx, kKindWrite); }

// (record): r2 = the reply; the request slot is free again.
GAME_FUNC(0x8007D508, 0xD8) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    f.call<osRecvMesg_zadove>(mgr + kReplyQueue, slot, kMesgBlock);
    wr<int16_t>(rdram, mgr + kRequest, kKindFree);
    set_result(ctx, static_cast<int32_t>(u32_at(rdram, slot)));
}


