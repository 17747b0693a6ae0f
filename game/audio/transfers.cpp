// Every ROM transfer of the audio driver: the request routine and the
// synchronous copy in 1 KB pieces, so other users of the ROM interface are
// served between them.
#include "game/function.h"
#include "game/os.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/os.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

constexpr int32_t kRead = 0;
constexpr int32_t kCopyPriority = 1;
constexpr int32_t kBlock = 1;
constexpr uint32_t kCopyPiece = 1024;
constexpr uint32_t kPiTransferMode = 2;

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// DMA request: a0 = I/O message, a1 = priority, a2 = direction, a3 = device
// address, a4 = RAM address, a5 = size, a6 = reply queue, a7 = medium, a8 =
// label text; through the game's DMA routine. -1 while the driver is stopping.
GAME_FUNC(0x800077AC, 0xE8, audio_dma_request) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::OSIoMesg;
    uint32_t mesg = f.arg_u32(0);
    uint32_t priority = f.arg_u32(1);
    uint32_t direction = f.arg_u32(2);
    uint32_t device = f.arg_u32(3);
    uint32_t ram = f.arg_u32(4);
    uint32_t size = f.arg_u32(5);
    uint32_t queue = f.arg_u32(6);
    int32_t medium = f.arg_s32(7);
    if (f.get(Driver::kAddress, Driver::stop_timer) > Driver::kStopTimerLimit) return f.ret(-1);
    uint32_t handle;
    if (medium == AssetEntry::kMediumCart) {
        handle = f.get(Driver::kAddress, Driver::cart_handle);
    } else if (medium == AssetEntry::kMediumDrive) {
        handle = f.get(Driver::kAddress, Driver::drive_handle);
    } else {
        return f.ret(0);
    }
    size = (size + 15) & ~15u;
    f.set(mesg, OSIoMesg::priority, static_cast<uint8_t>(priority));
    f.set(mesg, OSIoMesg::reply_queue, queue);
    f.set(mesg, OSIoMesg::dram_addr, ram);
    f.set(mesg, OSIoMesg::dev_addr, device);
    f.set(mesg, OSIoMesg::size, size);
    f.set(handle, game::OSPiHandle::transfer_mode, kPiTransferMode);
    f.call_addr(f.get(game::AudioDriverGlobals::dma_routine), handle, mesg, direction);
    f.ret(0);
}

// Synchronous copy: a0 = device address, a1 = RAM address, a2 = size, a3 =
// medium; in pieces, each waited for.
GAME_FUNC(0x80007674, 0x124, audio_copy_sync) {
    Frame f(rdram, ctx);
    using game::AudioData;
    uint32_t device = f.arg_u32(0);
    uint32_t ram = f.arg_u32(1);
    uint32_t left = (f.arg_u32(2) + 15) & ~15u;
    int32_t medium = f.arg_s32(3);
    f.call<audio_dcache_invalidate>(ram, left);
    const uint32_t queue = Driver::copy_queue.at(Driver::kAddress);
    // Only a started cartridge transfer posts a reply: waiting after a refused
    // request (driver stopping, unknown medium) or a disk-drive one, which
    // copies nothing and posts nothing here, would block the thread for good.
    auto piece = [&](uint32_t size, uint32_t label) {
        gpr r = f.call<audio_dma_request>(Driver::copy_io.at(Driver::kAddress), kCopyPriority, kRead, device, ram, size,
                                          queue, medium, label);
        if (r == 0 && medium == game::AssetEntry::kMediumCart) f.call<osRecvMesg_zadove>(queue, 0u, kBlock);
    };
    while (left >= kCopyPiece) {
        piece(kCopyPiece, AudioData::kCopyLabel);
        device += kCopyPiece;
        ram += kCopyPiece;
        left -= kCopyPiece;
    }
    if (left != 0) piece(left, AudioData::kCopyRestLabel);
}

// Medium-1 copy: the medium holds nothing to copy.
GAME_FUNC(0x80007798, 0x14, audio_copy_medium1) {}

// DMA routine: a0 = the routine every request goes through.
GAME_FUNC(0x80007B74, 0xC, audio_dma_routine_set) {
    Frame f(rdram, ctx);
    f.set(game::AudioDriverGlobals::dma_routine, f.arg_u32(0));
}

// Second hook: a0 = routine address, stored only.
GAME_FUNC(0x80007B80, 0xC, audio_second_hook_set) {
    Frame f(rdram, ctx);
    f.set(game::AudioDriverGlobals::second_hook, f.arg_u32(0));
}
