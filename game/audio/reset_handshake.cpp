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

uint32_t reset_done_queue(const Frame& f) { return f.get(Driver::kAddress, Driver::reset_done_queue); }
uint32_t player_at(uint32_t i) { return Driver::players.at(Driver::kAddress, i); }

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Drain reset-done: the reset-done queue emptied without waiting.
GAME_FUNC(0x8000A8A4, 0x54, audio_reset_done_drain) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    while (static_cast<int32_t>(f.call<osRecvMesg_zadove>(reset_done_queue(f), frame.addr(), kNoBlock)) == 0) {
    }
}

// Poll reset-done: 1 when the reset of the current configuration has reported
// done, else 0.
GAME_FUNC(0x8000A84C, 0x58, audio_reset_done_poll) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    bool got = static_cast<int32_t>(f.call<osRecvMesg_zadove>(reset_done_queue(f), frame.addr(), kNoBlock)) == 0;
    f.ret((got && f.rd<uint32_t>(frame.addr()) == f.get(Driver::kAddress, Driver::config_index)) ? 1 : 0);
}

// Request a reset: a0 = configuration id; unsent commands are dropped, and a
// pending reset is waited for unless it is of the same configuration or still
// early in its fade, which drops the request.
GAME_FUNC(0x8000A8F8, 0x98, audio_reset_request) {
    Frame f(rdram, ctx);
    uint32_t k = f.arg_u32(0);
    f.call<audio_reset_done_drain>();
    uint8_t state = f.get(Driver::kAddress, Driver::reset_state);
    if (state != Driver::kResetIdle) {
        f.call<audio_commands_discard>();
        if (k == f.get(Driver::kAddress, Driver::config_index)) return;
        // Early in its fade the pending reset is still running; the request is dropped.
        if (state > Driver::kResetSilence) return;
        ZadoveStackFrame frame(ctx, 8);
        f.call<osRecvMesg_zadove>(reset_done_queue(f), frame.addr(), kBlock);
    }
    f.call<audio_reset_done_drain>();
    f.call<audio_command_post_word_2>(game::AudioCmdEntry::word(game::AudioCmdEntry::kReset, 0, 0, 0), k);
    f.call<audio_commands_flush>();
}

// audio_stop_for_console_reset: stop before a console reset: the driver stops and a reset to configuration 0
// is requested.
GAME_FUNC(0x8000A990, 0x3C, audio_stop_for_console_reset) {
    Frame f(rdram, ctx);
    f.set(Driver::kAddress, Driver::stop_timer, 1);
    f.call<audio_reset_request>(0u);
    f.set(Driver::kAddress, Driver::reset_state, Driver::kResetIdle);
}

// Channel port: a0 = player, a1 = channel, a2 = port; the byte a script left
// there, -1 when the player is not enabled.
GAME_FUNC(0x8000A9CC, 0x54, audio_channel_port) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    uint32_t p = player_at(f.arg_u32(0));
    if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) == 0) {
        f.ret(-1);
        return;
    }
    uint32_t c = f.get(p, MusicPlayer::channels[f.arg_u32(1)]);
    f.ret(f.get(c, game::SeqChannel::ports[f.arg_u32(2)]));
}

// Player port: a0 = player, a1 = port 0-7; the byte a script left there,
// enabled or not.
GAME_FUNC(0x8000AA20, 0x28, audio_player_port) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_u32(0));
    f.ret(f.get(p, game::MusicPlayer::ports[f.arg_u32(1)]));
}

// Finished load: a0 = address of a word; takes one message of the
// finished-load queue, its low 24 bits stored and its top byte returned, 0
// when none came.
GAME_FUNC(0x8000A7C8, 0x64, audio_finished_load_poll) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    if (static_cast<int32_t>(
            f.call<osRecvMesg_zadove>(Driver::finished_load_queue.at(Driver::kAddress), frame.addr(), kNoBlock)) != 0) {
        f.wr<uint32_t>(out, 0);
        f.ret(0);
        return;
    }
    uint32_t msg = f.rd<uint32_t>(frame.addr());
    f.wr<uint32_t>(out, msg & 0x00FFFFFF);
    f.ret(msg >> 24);
}

// audio_sequence_bank_list: bank list of a sequence, for the game: a0 = sequence id, a1 = address of the
// count.
GAME_FUNC(0x8000A82C, 0x20, audio_sequence_bank_list) {
    Frame f(rdram, ctx);
    f.ret(f.call<sequence_bank_list>(f.arg_u32(0), f.arg_u32(1)));
}

// Lend memory: a0 = address, a1 = size; the spare pool over it.
GAME_FUNC(0x8000AA48, 0x30, audio_spare_pool_lend) {
    Frame f(rdram, ctx);
    f.call<audio_pool_init>(Driver::spare_pool.at(Driver::kAddress), f.arg_u32(0), f.arg_u32(1));
}

// audio_spare_pool_take_back: take back lent memory: the spare pool is none again.
GAME_FUNC(0x8000AA78, 0x174, audio_spare_pool_take_back) {
    Frame f(rdram, ctx);
    f.set(Driver::spare_pool.at(Driver::kAddress), game::AudioPool::start, 0);
}

// audio_dcache_invalidate: invalidate the data cache: a0 = address, a1 = length, with interrupts held.
GAME_FUNC(0x8000AC90, 0x40, audio_dcache_invalidate) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0), len = f.arg_u32(1);
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osInvalDCache_zadove>(addr, len);
    f.call<osSetIntMask_zadove>(mask);
}

// audio_dcache_write_back: write back the data cache: a0 = address, a1 = length, with interrupts held.
GAME_FUNC(0x8000ACD0, 0x40, audio_dcache_write_back) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0), len = f.arg_u32(1);
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osWritebackDCache_zadove>(addr, len);
    f.call<osSetIntMask_zadove>(mask);
}
