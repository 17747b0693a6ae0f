// The reset handshake with the sound layer, the stop before a console
// reset, read-only queries on players and loads, and two cache helpers.
#include "game/function.h"
#include "game/os.h"
#include "game/records/audio_commands.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

constexpr uint32_t kNoBlock = 0, kBlock = 1;

uint32_t reset_done_queue(uint8_t* rdram) { return Driver::reset_done_queue.get(rdram, Driver::kAddress); }
uint32_t player_at(uint32_t i) { return Driver::players.at(Driver::kAddress, i); }

}  // namespace
}  // namespace game::audio

using namespace game::audio;

GAME_FUNC(0x8000A8A4, 0x54) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    while (static_cast<int32_t>(f.call<osRecvMesg_zadove>(reset_done_queue(rdram), frame.addr(), kNoBlock)) == 0) {
    }
}

GAME_FUNC(0x8000A84C, 0x58) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    bool got = static_cast<int32_t>(f.call<osRecvMesg_zadove>(reset_done_queue(rdram), frame.addr(), kNoBlock)) == 0;
    f.ret((got && f.rd<uint32_t>(frame.addr()) == f.get(Driver::kAddress, Driver::config_index)) ? 1 : 0);
}

GAME_FUNC(0x8000A8F8, 0x98) {
    Frame f(rdram, ctx);
    uint32_t k = f.arg_u32(0);
    f.call<func_8000A8A4>();
    uint8_t state = f.get(Driver::kAddress, Driver::reset_state);
    if (state != Driver::kResetIdle) {
        f.call<func_8000A468>();
        if (k == f.get(Driver::kAddress, Driver::config_index)) return;
        // Early in its fade the pending reset is still running; the request is dropped.
        if (state > Driver::kResetSilence) return;
        ZadoveStackFrame frame(ctx, 8);
        f.call<osRecvMesg_zadove>(reset_done_queue(rdram), frame.addr(), kBlock);
    }
    f.call<func_8000A8A4>();
    f.call<func_8000A364>(game::AudioCmdEntry::word(game::AudioCmdEntry::kReset, 0, 0, 0), k);
    f.call<func_8000A3E8>();
}

GAME_FUNC(0x8000A990, 0x3C) {
    Frame f(rdram, ctx);
    f.set(Driver::kAddress, Driver::stop_timer, 1);
    f.call<func_8000A8F8>(0u);
    f.set(Driver::kAddress, Driver::reset_state, Driver::kResetIdle);
}

GAME_FUNC(0x8000A9CC, 0x54) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    uint32_t p = player_at(f.arg_u32(0));
    if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) == 0) {
        f.ret(-1);
        return;
    }
    uint32_t c = f.rd<uint32_t>(MusicPlayer::channels.at(p, f.arg_u32(1)));
    f.ret(f.rd<int8_t>(game::SeqChannel::ports.at(c, f.arg_u32(2))));
}

GAME_FUNC(0x8000AA20, 0x28) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_u32(0));
    f.ret(f.rd<int8_t>(game::MusicPlayer::ports.at(p, f.arg_u32(1))));
}

GAME_FUNC(0x8000A7C8, 0x64) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    if (static_cast<int32_t>(f.call<osRecvMesg_zadove>(Driver::finished_load_queue.at(Driver::kAddress), frame.addr(),
                                                       kNoBlock)) != 0) {
        f.wr<uint32_t>(out, 0);
        f.ret(0);
        return;
    }
    uint32_t msg = f.rd<uint32_t>(frame.addr());
    f.wr<uint32_t>(out, msg & 0x00FFFFFF);
    f.ret(msg >> 24);
}

GAME_FUNC(0x8000A82C, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80006C40>(f.arg_u32(0), f.arg_u32(1)));
}

GAME_FUNC(0x8000AA48, 0x30) {
    Frame f(rdram, ctx);
    f.call<func_800036F0>(Driver::spare_pool.at(Driver::kAddress), f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8000AA78, 0x174) {
    Frame f(rdram, ctx);
    f.set(Driver::spare_pool.at(Driver::kAddress), game::AudioPool::start, 0);
}

GAME_FUNC(0x8000AC90, 0x40) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0), len = f.arg_u32(1);
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osInvalDCache_zadove>(addr, len);
    f.call<osSetIntMask_zadove>(mask);
}

GAME_FUNC(0x8000ACD0, 0x40) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0), len = f.arg_u32(1);
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osWritebackDCache_zadove>(addr, len);
    f.call<osSetIntMask_zadove>(mask);
}
