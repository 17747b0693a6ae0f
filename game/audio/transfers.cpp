// Every ROM transfer of the audio driver: the request routine and the
// synchronous copy in 1 KB pieces, so other users of the ROM interface are
// served between them.
#include "game/function.h"
#include "audio/asset_loads.h"
#include "game/os.h"

namespace {

using namespace game::audio::a2;

constexpr int32_t kRead = 0;
constexpr int32_t kCopyPriority = 1;
constexpr int32_t kBlock = 1;

}  // namespace


// DMA request: a0 = I/O message, a1 = priority, a2 = direction, a3 = device
// address; stack: RAM address, size, reply queue, medium, label text.
GAME_FUNC(0x800077AC, 0xE8) {
    Frame f(rdram, ctx);
    uint32_t mesg = f.arg_u32(0);
    uint32_t priority = f.arg_u32(1);
    uint32_t direction = f.arg_u32(2);
    uint32_t device = f.arg_u32(3);
    uint32_t ram = f.arg_u32(4);
    uint32_t size = f.arg_u32(5);
    uint32_t queue = f.arg_u32(6);
    int32_t medium = static_cast<int32_t>(f.arg_u32(7));
    if (rd<int32_t>(rdram, kStopTimer) > kStopTimerNoTransfers) {
        f.ret(-1);
        return;
    }
    uint32_t handle;
    if (medium == kMediumCart) {
        handle = rd<uint32_t>(rdram, kCartHandlePtr);
    } else if (medium == kMediumDrive) {
        handle = rd<uint32_t>(rdram, kDriveHandlePtr);
    } else {
        f.ret(0);
        return;
    }
    size = (size + 15) & ~15u;
    wr<uint8_t>(rdram, mesg + io::kPriority, static_cast<uint8_t>(priority));
    wr<uint32_t>(rdram, mesg + io::kQueue, queue);
    wr<uint32_t>(rdram, mesg + io::kRam, ram);
    wr<uint32_t>(rdram, mesg + io::kDevice, device);
    wr<uint32_t>(rdram, mesg + io::kSize, size);
    wr<uint32_t>(rdram, handle + io::kHandleXferMode, 2);
    f.call_addr(rd<uint32_t>(rdram, kDmaRoutineWord), handle, mesg, direction);
    f.ret(0);
}

// Synchronous copy: a0 = device address, a1 = RAM address, a2 = size, a3 = medium.
GAME_FUNC(0x80007674, 0x124) {
    Frame f(rdram, ctx);
    uint32_t device = f.arg_u32(0);
    uint32_t ram = f.arg_u32(1);
    uint32_t left = (f.arg_u32(2) + 15) & ~15u;
    int32_t medium = f.arg_s32(3);
    f.call<func_8000AC90>(ram, left);
    // Only a started cartridge transfer posts a reply: waiting after a refused
    // request (driver stopping, unknown medium) or a disk-drive one, which
    // copies nothing and posts nothing here, would block the thread for good.
    auto piece = [&](uint32_t size, uint32_t label) {
        gpr r = f.call<func_800077AC>(kCopyIoMesg, kCopyPriority, kRead, device, ram, size,
                            kCopyQueue, medium, label);
        if (r == 0 && medium == kMediumCart) f.call<osRecvMesg_zadove>(kCopyQueue, 0u, kBlock);
    };
    while (left >= kCopyPiece) {
        piece(kCopyPiece, kCopyLabel);
        device += kCopyPiece;
        ram += kCopyPiece;
        left -= kCopyPiece;
    }
    if (left != 0) piece(left, kCopyRestLabel);
}

// Medium-1 copy: the medium holds nothing to copy.
GAME_FUNC(0x80007798, 0x14) {}

// Set the DMA routine every request goes through: a0 = routine address.
GAME_FUNC(0x80007B74, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kDmaRoutineWord, f.arg_u32(0));
}

// Set the second hook (stored only): a0 = routine address.
GAME_FUNC(0x80007B80, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kSecondHookWord, f.arg_u32(0));
}


