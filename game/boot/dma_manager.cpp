// The game's DMA manager: a console thread serving cartridge reads in order
// of arrival. Every request's first 16 bytes are read on the caller's thread
// so the manager can tell a compressed file by its header; the body read
// then runs from the manager. The request queue and the PI completion queue
// are received in pairs: each queued request is matched by exactly one
// completion.
#include "game/function.h"
#include "game/os.h"
#include "game/records/dma_manager.h"
#include "game/records/os.h"

namespace {

using game::CmprHeader;
using game::DmaMgr;
using game::DmaRequest;
using game::OSIoMesg;
using game::OSMesgQueue;

constexpr int32_t kThreadId = 18;
constexpr int32_t kThreadPriority = 18;
constexpr uint32_t kStackMinFree = 256;
constexpr uint32_t kBlock = OSMesgQueue::kBlock, kNoBlock = OSMesgQueue::kNoBlock;
constexpr uint32_t kPiRead = OSIoMesg::kRead;

}  // namespace

GAME_ROUTINE(DmaMgr_Init) {
    Frame f(rdram, ctx);
    f.call<osCreateMesgQueue_zadove>(DmaMgr::kPiQueue, DmaMgr::pi_slots.addr, DmaMgr::kQueueSlots);
    f.call<osCreateMesgQueue_zadove>(DmaMgr::kRequestQueue, DmaMgr::request_slots.addr, DmaMgr::kQueueSlots);
    f.call<StackCheck_Init>(DmaMgr::kStackCheck, DmaMgr::kStackBottom, DmaMgr::kStackTop, 0u, kStackMinFree,
                            DmaMgr::kStackName);
    f.call<osCreateThread_zadove>(DmaMgr::kThread, kThreadId, game::function_address<&DmaMgr_ThreadEntry>, 0u,
                                  DmaMgr::kStackTop, kThreadPriority);
    f.call<osStartThread_zadove>(DmaMgr::kThread);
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
    ZadoveStackFrame frame(ctx, OSMesgQueue::kSize + 8);
    uint32_t local = frame.addr(0), slot = frame.addr(OSMesgQueue::kSize);
    f.call<osCreateMesgQueue_zadove>(local, slot, 1u);
    while (piece < size) {
        f.call<osPiStartDma_zadove>(msg, priority, direction, device, address, piece, local);
        f.call<osRecvMesg_zadove>(local, 0u, kBlock);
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
    f.set(req, DmaRequest::vrom, vrom);
    f.set(req, DmaRequest::dest, dest);
    f.set(req, DmaRequest::size, size);
    f.set(req, DmaRequest::work, work);
    f.set(req, DmaRequest::priority, 0u);
    f.set(req, DmaRequest::notify_queue, queue);
    f.set(req, DmaRequest::notify_mesg, message);
    f.set(req, DmaRequest::compressed, 0);
    f.set(req, DmaRequest::cur_vrom, vrom);
    f.set(req, DmaRequest::cur_addr, dest);
    if (size < CmprHeader::kSize) {
        f.set(req, DmaRequest::header_phase, 0);
        f.set(req, DmaRequest::cur_len, size);
    } else {
        f.set(req, DmaRequest::header_phase, 1);
        f.set(req, DmaRequest::cur_len, CmprHeader::kSize);
    }
    f.call<osSendMesg_zadove>(DmaMgr::kRequestQueue, req, kBlock);
    uint32_t len = f.get(req, DmaRequest::cur_len);
    f.call<DmaMgr_Read>(DmaRequest::io_mesg.at(req), 1u, kPiRead, f.get(req, DmaRequest::cur_vrom),
                        f.get(req, DmaRequest::cur_addr), len, DmaMgr::kPiQueue, len);
}

// dma_request_continue: looks at what the transfer just finished brought: 0 when the request is
// complete, 1 when the body read was started, -1 when a compressed body
// found no work buffer (the request is dropped).
GAME_FUNC(0x8007DC5C, 0x3D4, dma_request_continue) {
    Frame f(rdram, ctx);
    uint32_t req = f.arg_u32(0);
    if (f.get(req, DmaRequest::header_phase) == 0) {
        f.ret(0);
        return;
    }
    f.set(req, DmaRequest::header_phase, 0);
    uint32_t cur = f.get(req, DmaRequest::cur_addr);
    if (f.get(cur, CmprHeader::magic) == CmprHeader::kMagic) {
        f.set(req, DmaRequest::compressed, 1);
        f.set(req, DmaRequest::cur_vrom, f.get(req, DmaRequest::vrom) + CmprHeader::kSize);
        const uint32_t body = f.get(cur, CmprHeader::body_size);
        f.set(req, DmaRequest::cur_len, body);
        uint32_t work = f.get(req, DmaRequest::work);
        if (work == 0) work = static_cast<uint32_t>(f.call<heap_alloc>(body));
        f.set(req, DmaRequest::cur_addr, work);
        if (work == 0) {
            f.ret(-1);
            return;
        }
    } else {
        f.set(req, DmaRequest::cur_len, f.get(req, DmaRequest::size));
    }
    f.call<osSendMesg_zadove>(DmaMgr::kRequestQueue, req, kBlock);
    f.call<DmaMgr_Read>(DmaRequest::io_mesg.at(req), f.get(req, DmaRequest::priority), kPiRead,
                        f.get(req, DmaRequest::cur_vrom), f.get(req, DmaRequest::cur_addr),
                        f.get(req, DmaRequest::cur_len), DmaMgr::kPiQueue, DmaMgr::kPieceSize);
    f.ret(1);
}

GAME_ENTRY(DmaMgr_ThreadEntry, 0x8E000100) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    for (;;) {
        f.call<osRecvMesg_zadove>(DmaMgr::kPiQueue, 0u, kBlock);
        f.call<osRecvMesg_zadove>(DmaMgr::kRequestQueue, slot, kBlock);
        const uint32_t req = f.rd<uint32_t>(slot);
        if (static_cast<int32_t>(f.call<dma_request_continue>(req)) != 0) continue;
        if (f.get(req, DmaRequest::compressed) != 0) {
            uint32_t body = f.get(req, DmaRequest::cur_addr);
            f.call<compressed_body_expand>(body, f.get(req, DmaRequest::dest));
            if (f.get(req, DmaRequest::work) == 0) f.call<heap_release>(body);
        }
        uint32_t queue = f.get(req, DmaRequest::notify_queue);
        if (queue != 0) f.call<osSendMesg_zadove>(queue, f.get(req, DmaRequest::notify_mesg), kNoBlock);
    }
}

// (destination, vrom, size): returns with the file in place.
GAME_ROUTINE(DmaMgr_RequestSync) {
    Frame f(rdram, ctx);
    uint32_t dest = f.arg_u32(0), vrom = f.arg_u32(1), size = f.arg_u32(2);
    constexpr uint32_t kRequestSpace = (DmaRequest::kSize + 7) & ~7u;
    ZadoveStackFrame frame(ctx, kRequestSpace + OSMesgQueue::kSize + 8);
    uint32_t req = frame.addr(0), queue = frame.addr(kRequestSpace),
             slot = frame.addr(kRequestSpace + OSMesgQueue::kSize);
    f.call<osCreateMesgQueue_zadove>(queue, slot, 1u);
    f.call<DmaMgr_SendRequest>(req, dest, vrom, size, 0u, queue, 0u);
    f.call<osRecvMesg_zadove>(queue, 0u, kBlock);
}

// compressed_body_expand: (body, destination): LZ expansion. Flag words are used from bit 15 down;
// a set flag is a literal from the literal stream, a clear one a 16-bit
// back-reference (length 3-18, distance 1-4096) copied byte by byte so that
// overlapping references repeat the latest bytes.
GAME_FUNC(0x8006F560, 0x100, compressed_body_expand) {
    Frame f(rdram, ctx);
    uint32_t body = f.arg_u32(0), dest = f.arg_u32(1);
    const uint32_t out_end = dest + f.get(body, CmprHeader::Body::decompressed_size);
    uint32_t code = body + CmprHeader::Body::kCodeStream;
    uint32_t lit = code + f.get(body, CmprHeader::Body::literal_offset);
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
