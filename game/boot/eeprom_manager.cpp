// The game's EEPROM manager: a console thread that owns the EEPROM on the
// serial bus it shares with the controllers. It keeps a shadow of the whole
// EEPROM, filled by the first read; writes send only the 8-byte blocks that
// differ from it, each followed by the pause the part needs.
#include "game/function.h"
#include "game/os.h"
#include "game/records/eeprom_manager.h"
#include "game/records/os.h"

namespace {

using game::EepMgr;
using game::EepRequest;
using game::OSMesgQueue;

constexpr uint32_t kBlock = OSMesgQueue::kBlock;

// A requester or manager that can never be served again stays parked.
[[noreturn]] void stop_for_good(uint8_t* rdram) {
    for (;;) pause_self(rdram);
}

// One transfer of a block over the serial bus, under the controller
// manager's lock, with `busy` telling the crash screen what is under way.
// The library call's result: 0 when it went through.
template <auto Transfer>
int32_t transfer(const Frame& f, uint32_t mgr, uint8_t busy, uint32_t block, uint32_t buffer) {
    f.call<eeprom_serial_lock_take>(mgr);
    f.set(mgr, EepMgr::busy, busy);
    const auto r = static_cast<int32_t>(f.call<Transfer>(f.get(mgr, EepMgr::serial_queue), block, buffer));
    f.set(mgr, EepMgr::busy, 0);
    f.call<eeprom_serial_lock_give>(mgr);
    return r;
}

// The two words of a block agree.
bool same_block(const Frame& f, uint32_t a, uint32_t b) {
    for (uint32_t w = 0; w < EepMgr::kBlockSize; w += 4) {
        if (f.rd<uint32_t>(a + w) != f.rd<uint32_t>(b + w)) return false;
    }
    return true;
}

// (record, buffer): the manager's one request slot must be free.
void send_request(uint8_t* rdram, zadove_context* ctx, int16_t kind) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), buffer = f.arg_u32(1);
    const uint32_t request = EepMgr::request.at(mgr);
    if (f.get(request, EepRequest::kind) != EepRequest::kFree) stop_for_good(rdram);
    f.set(request, EepRequest::kind, kind);
    f.set(request, EepRequest::buffer, buffer);
    f.call<osSendMesg_zadove>(EepMgr::request_queue.at(mgr), request, kBlock);
}

}  // namespace

// (record, controller manager, type, shadow address).
GAME_ROUTINE(eepmgr_Setup) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), owner = f.arg_u32(1);
    const uint32_t type = f.arg_u32(2) & 0xFF, shadow = f.arg_u32(3);
    f.call<_blkclr>(mgr, EepMgr::kSize);
    f.set(mgr, EepMgr::owner, owner);
    f.set(mgr, EepMgr::type, type);
    f.set(mgr, EepMgr::shadow, shadow);
    f.set(mgr, EepMgr::block_count, game::GameEeprom::block_counts.get(rdram, type));
}

// (record, controller manager, type, shadow, thread id, priority, stack top).
GAME_ROUTINE(eepmgr_Create) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), owner = f.arg_u32(1);
    const uint32_t type = f.arg_u32(2), shadow = f.arg_u32(3);
    const uint32_t id = f.arg_u32(4), priority = f.arg_u32(5), stack = f.arg_u32(6);
    f.call<eepmgr_Setup>(mgr, owner, type, shadow);
    f.call<osCreateMesgQueue_zadove>(EepMgr::request_queue.at(mgr), EepMgr::request_slots.at(mgr),
                                     EepMgr::kRequestQueueSlots);
    f.call<osCreateMesgQueue_zadove>(EepMgr::reply_queue.at(mgr), EepMgr::reply_slot.at(mgr), 1u);
    f.call<osCreateThread_zadove>(EepMgr::thread.at(mgr), id, game::function_address<&eepmgr_ThreadEntry>, mgr, stack,
                                  priority);
    f.call<osStartThread_zadove>(EepMgr::thread.at(mgr));
}

GAME_ROUTINE(eepmgr_Probe) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0);
    f.call<eeprom_serial_lock_take>(mgr);
    f.set(mgr, EepMgr::busy, EepMgr::kBusyReading);
    const auto result = static_cast<int32_t>(f.call<osEepromProbe_zadove>(f.get(mgr, EepMgr::serial_queue)));
    f.set(mgr, EepMgr::busy, 0);
    f.call<eeprom_serial_lock_give>(mgr);
    if (result < 0 || result > 2 || result != f.get(mgr, EepMgr::type)) stop_for_good(rdram);
}

// (record, block, buffer): r2 = 0 or -1.
GAME_ROUTINE(eepmgr_Read) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), block = f.arg_u32(1) & 0xFF, buffer = f.arg_u32(2);
    const int32_t r = transfer<osEepromRead_zadove>(f, mgr, EepMgr::kBusyReading, block, buffer);
    f.ret(r == 0 ? 0 : -1);
}

// (record, block, buffer): r2 = 0 or -1; a written block is followed by
// 15 ms of quiet.
GAME_ROUTINE(eepmgr_Write) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), block = f.arg_u32(1) & 0xFF, buffer = f.arg_u32(2);
    if (transfer<osEepromWrite_zadove>(f, mgr, EepMgr::kBusyWriting, block, buffer) != 0) return f.ret(-1);
    const uint64_t ticks = EepMgr::kWriteSettleMs * f.get(game::OsGlobals::clock_rate) / 1000;
    f.call<csleep>(zadove_u64{ticks});
    f.ret(0);
}

// (record, buffer): r2 = 0 or -1.
GAME_ROUTINE(eepmgr_HandleRead) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), buffer = f.arg_u32(1);
    if (f.get(mgr, EepMgr::type) == 0) return f.ret(-1);
    const uint32_t shadow = f.get(mgr, EepMgr::shadow);
    if (f.get(mgr, EepMgr::shadow_valid) == 0) {
        for (uint32_t block = 0; block < f.get(mgr, EepMgr::block_count); block++) {
            if (static_cast<int32_t>(f.call<eepmgr_Read>(mgr, block, shadow + EepMgr::kBlockSize * block)) != 0) {
                return f.ret(-1);
            }
        }
        f.set(mgr, EepMgr::shadow_valid, 1);
    }
    f.call<bcopy_zadove>(shadow, buffer, f.get(mgr, EepMgr::block_count) * EepMgr::kBlockSize);
    f.ret(0);
}

// (record, buffer): r2 = 0 or -1.
GAME_ROUTINE(eepmgr_HandleWrite) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0), buffer = f.arg_u32(1);
    if (f.get(mgr, EepMgr::type) == 0 || f.get(mgr, EepMgr::shadow_valid) == 0) return f.ret(-1);
    const uint32_t shadow = f.get(mgr, EepMgr::shadow);
    for (uint32_t block = 0; block < f.get(mgr, EepMgr::block_count); block++) {
        const uint32_t src = buffer + EepMgr::kBlockSize * block, dst = shadow + EepMgr::kBlockSize * block;
        if (same_block(f, src, dst)) continue;
        if (static_cast<int32_t>(f.call<eepmgr_Write>(mgr, block, src)) != 0) return f.ret(-1);
        copy_words(rdram, dst, src, words_covering(EepMgr::kBlockSize));
    }
    f.ret(0);
}

// (record): serves requests until a stop request.
GAME_ENTRY(eepmgr_ThreadEntry, 0x8E000110) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0);
    f.call<eepmgr_Probe>(mgr);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t slot = frame.addr(0);
    for (;;) {
        f.call<osRecvMesg_zadove>(EepMgr::request_queue.at(mgr), slot, kBlock);
        const uint32_t req = f.rd<uint32_t>(slot);
        const int16_t kind = f.get(req, EepRequest::kind);
        if (kind == EepRequest::kRead || kind == EepRequest::kWrite) {
            const uint32_t buffer = f.get(req, EepRequest::buffer);
            const auto r = static_cast<uint32_t>(kind == EepRequest::kRead ? f.call<eepmgr_HandleRead>(mgr, buffer)
                                                                           : f.call<eepmgr_HandleWrite>(mgr, buffer));
            f.call<osSendMesg_zadove>(EepMgr::reply_queue.at(mgr), r, kBlock);
        }
        if (f.get(req, EepRequest::kind) == EepRequest::kStop) return;
    }
}

GAME_ROUTINE(eepmgr_SendRead) { send_request(rdram, ctx, EepRequest::kRead); }
GAME_ROUTINE(eepmgr_SendWrite) { send_request(rdram, ctx, EepRequest::kWrite); }

// eeprom_reply_wait: (record): r2 = the reply; the request slot is free again.
GAME_FUNC(0x8007D508, 0xD8, eeprom_reply_wait) {
    Frame f(rdram, ctx);
    const uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t slot = frame.addr(0);
    f.call<osRecvMesg_zadove>(EepMgr::reply_queue.at(mgr), slot, kBlock);
    f.set(EepMgr::request.at(mgr), EepRequest::kind, EepRequest::kFree);
    f.ret(f.rd<uint32_t>(slot));
}
