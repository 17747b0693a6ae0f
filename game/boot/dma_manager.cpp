// The game's DMA manager: a console thread serving cartridge reads in order
// of arrival. Every request's first 16 bytes are read on the caller's thread
// so the manager can tell a compressed file by its header; the body read
// then runs from the manager. The request queue and the PI completion queue
// are received in pairs: each queued request is matched by exactly one
// completion.
#include "game/function.h"
#include "boot/system_services.h"
#include "boot/stack_check.h"
#include "objects/objects.h"

namespace {

using namespace game::boot;
using namespace game::boot::dma;

uint32_t u32_at(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }

}  // namespace

GAME_ROUTINE(DmaMgr_Init) {
    Frame f(rdram, ctx);
    f.call<osCreateMesgQueue_zadove>(kPiQueue, kPiSlots, kQueueSlots);
    f.call<osCreateMesgQueue_zadove>(kRequestQueue, kRequestSlots, kQueueSlots);
    f.call<StackCheck_Init>(kStackCheckEntry, kStackBottom, kStackTop, 0u, kStackMinFree, kName);
    f.call<osCreateThread_zadove>(kThread, kThreadId, kDmaMgrThreadEntryAddr, 0u, kStackTop,
                kThreadPriority);
    f.call<osStartThread_zadove>(kThread);
}

// (I/O message, priority, direction, device address, console address, size,
// queue, piece size): all pieces but the last complete to a local queue, so
// only the last one reaches the caller's queue.
GAME_ROUTINE(DmaMgr_Read) {
    Frame f(rdram, ctx);
    uint32_t msg = f.arg_u32(0), priority = f.arg_u32(1);
    uint32_t direction = f.arg_u32(2), device = f.arg_u32(3);
    uint32_t address = f.arg_u32(4), size = f.arg_u32(5);
    uint32_t queue = f.arg_u32(6), piece = f.arg_u32(7);
    ZadoveStackFrame frame(ctx, kMesgQueueSize + 8);
    uint32_t local = frame.addr(0), slot = frame.addr(kMesgQueueSize);
    f.call<osCreateMesgQueue_zadove>(local, slot, 1u);
    while (piece < size) {
        f.call<osPiStartDma_zadove>(msg, priority, direction, device, address, piece, local);
        f.call<osRecvMesg_zadove>(local, 0u, kMesgBlock);
        size -= piece;
        device += piece;
        address += piece;
    }
    f.call<osPiStartDma_zadove>(msg, priority, direction, device, address, size, queue);
}

// (request, destination, vrom, size, work buffer, notify queue, message).
GAME_ROUTINE(DmaMgr_SendRequest) {
    Frame f(rdram, ctx);
    uint32_t req = f.arg_u32(0), dest = f.arg_u32(1);
    uint32_t vrom = f.arg_u32(2), size = f.arg_u32(3);
    uint32_t work = f.arg_u32(4), queue = f.arg_u32(5);
    uint32_t message = f.arg_u32(6);
    wr<uint32_t>(rdram, req + kVrom, vrom);
    wr<uint32_t>(rdram, req + kDest, dest);
    wr<uint32_t>(rdram, req + kSize, size);
    wr<uint32_t>(rdram, req + kWork, work);
    wr<uint32_t>(rdram, req + kPriority, 0);
    wr<uint32_t>(rdram, req + kNotifyQueue, queue);
    wr<uint32_t>(rdram, req + kNotifyMesg, message);
    wr<uint8_t>(rdram, req + kCompressed, 0);
    wr<uint32_t>(rdram, req + kCurVrom, vrom);
    wr<uint32_t>(rdram, req + kCurAddr, dest);
    if (size < kHeaderSize) {
        wr<uint8_t>(rdram, req + kHeaderPhase, 0);
        wr<uint32_t>(rdram, req + kCurLen, size);
    } else {
        wr<uint8_t>(rdram, req + kHeaderPhase, 1);
        wr<uint32_t>(rdram, req + kCurLen, kHeaderSize);
    }
    f.call<osSendMesg_zadove>(kRequestQueue, req, kMesgBlock);
    uint32_t len = u32_at(rdram, req + kCurLen);
    f.call<DmaMgr_Read>(req + kIoMesg, 1u, kPiRead, u32_at(rdram, req + kCurVrom),
                u32_at(rdram, req + kCurAddr), len, kPiQueue, len);
}

// Looks at what the transfer just finished brought: 0 when the request is
// complete, 1 when the body read was started, -1 when a compressed body
// found no work buffer (the request is dropped).
GAME_FUNC(0x8007DC5C, 0x3D4) {
    Frame f(rdram, ctx);
    uint32_t req = f.arg_u32(0);
    if (rd<uint8_t>(rdram, req + kHeaderPhase) == 0) {
        f.ret(0);
        return;
    }
    wr<uint8_t>(rdram, req + kHeaderPhase, 0);
    uint32_t cur = u32_at(rdram, req + kCurAddr);
    if (u32_at(rdram, cur) == kCmprMagic) {
        wr<uint8_t>(rdram, req + kCompressed, 1);
        wr<uint32_t>(rdram, req + kCurVrom, u32_at(rdram, req + kVrom) + kHeaderSize);
        uint32_t body = u32_at(rdram, cur + 4);
        wr<uint32_t>(rdram, req + kCurLen, body);
        uint32_t work = u32_at(rdram, req + kWork);
        if (work == 0) work = static_cast<uint32_t>(f.call<func_80064D1C>(body));
        wr<uint32_t>(rdram, req + kCurAddr, work);
        if (work == 0) {
            f.ret(-1);
            return;
        }
    } else {
        wr<uint32_t>(rdram, req + kCurLen, u32_at(rdram, req + kSize));
    }
    f.call<osSendMesg_zadove>(kRequestQueue, req, kMesgBlock);
    f.call<DmaMgr_Read>(req + kIoMesg, u32_at(rdram, req + kPriority), kPiRead,
                u32_at(rdram, req + kCurVrom), u32_at(rdram, req + kCurAddr), u32_at(rdram, req + kCurLen), kPiQueue,
                kPieceSize);
    f.ret(1);
}

GAME_ENTRY(DmaMgr_ThreadEntry, 0x8E000100) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    for (;;) {
        f.call<osRecvMesg_zadove>(kPiQueue, 0u, kMesgBlock);
        f.call<osRecvMesg_zadove>(kRequestQueue, slot, kMesgBlock);
        uint32_t req = u32_at(rdram, slot);
        if (static_cast<int32_t>(f.call<func_8007DC5C>(req)) != 0) continue;
        if (rd<uint8_t>(rdram, req + kCompressed) != 0) {
            uint32_t body = u32_at(rdram, req + kCurAddr);
            f.call<func_8006F560>(body, u32_at(rdram, req + kDest));
            if (u32_at(rdram, req + kWork) == 0) f.call<func_80064E84>(body);
        }
        uint32_t queue = u32_at(rdram, req + kNotifyQueue);
        if (queue != 0) f.call<osSendMesg_zadove>(queue, u32_at(rdram, req + kNotifyMesg), kMesgNoBlock);
    }
}

// (destination, vrom, size): returns with the file in place.
GAME_ROUTINE(DmaMgr_RequestSync) {
    Frame f(rdram, ctx);
    uint32_t dest = f.arg_u32(0), vrom = f.arg_u32(1), size = f.arg_u32(2);
    constexpr uint32_t kRequestSpace = (kRequestSize + 7) & ~7u;
    ZadoveStackFrame frame(ctx, kRequestSpace + kMesgQueueSize + 8);
    uint32_t req = frame.addr(0), queue = frame.addr(kRequestSpace), slot = frame.addr(kRequestSpace + kMesgQueueSize);
    f.call<osCreateMesgQueue_zadove>(queue, slot, 1u);
    f.call<DmaMgr_SendRequest>(req, dest, vrom, size, 0u, queue, 0u);
    f.call<osRecvMesg_zadove>(queue, 0u, kMesgBlock);
}

// (body, destination): LZ expansion. Flag words are used from bit 15 down;
// a set flag is a literal from the literal stream, a clear one a 16-bit
// back-reference (length 3-18, distance 1-4096) copied byte by byte so that
// overlapping references repeat the latest bytes.
GAME_FUNC(0x8006F560, 0x100) {
    Frame f(rdram, ctx);
    uint32_t body = f.arg_u32(0), dest = f.arg_u32(1);
    uint32_t out_end = dest + u32_at(rdram, body + 8);
    uint32_t code = body + 16;
    uint32_t lit = body + 16 + u32_at(rdram, body + 12);
    uint32_t flags = 0;
    int flags_left = 0;
    do {
        if (flags_left == 0) {
            flags = rd<uint16_t>(rdram, code);
            code += 2;
            flags_left = 16;
        }
        if (flags & 0x8000u) {
            wr<uint8_t>(rdram, dest, rd<uint8_t>(rdram, lit));
            lit++;
            dest++;
        } else {
            uint32_t c = rd<uint16_t>(rdram, code);
            code += 2;
            uint32_t length = (c >> 12) + 3;
            uint32_t from = dest - ((c & 0xFFFu) + 1);
            for (uint32_t i = 0; i < length; i++) wr<uint8_t>(rdram, dest++, rd<uint8_t>(rdram, from++));
        }
        flags = (flags << 1) & 0xFFFFu;
        flags_left--;
    } while (dest < out_end);
}


