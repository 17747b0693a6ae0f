// A sequence player ready to run scripts that a test writes into console
// memory: the argument table of the script commands, the players and
// layers set up by the driver's own reset, player 0's channels from the
// work pool, every update a tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/sequence_player.h"
#include "synthetic_song.h"
#include "zadove_test/game_fixture.h"

namespace audio_sequence {

using game::AudioData;
using game::EnvelopeSettings;
using game::MusicPlayer;
using game::Portamento;
using game::ScriptState;
using game::SeqChannel;
using game::SeqLayer;
using Driver = game::AudioDriverState;

constexpr uint32_t kDriver = Driver::kAddress;
constexpr uint32_t kSeq = 0x80400000;  // the sequence's base
constexpr uint32_t kChannelPool = 0x80380000;
constexpr int16_t kThreshold = 5760;

class SequenceTest : public zadove::test::GameTest {
protected:
    SequenceTest() {
        replace<sequence_is_loaded>("sequence loaded").returns(1);
        replace<bank_is_loaded>("bank loaded").returns(1);
        synthetic_song::place_argument_table(rdram());
        put(kDriver, Driver::tempo_factor, kThreshold);
        put(kDriver, Driver::player_count, 1);
        put(kDriver, Driver::updates_per_frame, 1);
        mem().write<uint32_t>(Driver::work_pool.at(kDriver) + game::AudioPool::start.offset, kChannelPool);
        mem().write<uint32_t>(Driver::work_pool.at(kDriver) + game::AudioPool::cur.offset, kChannelPool);
        mem().write<int32_t>(Driver::work_pool.at(kDriver) + game::AudioPool::size.offset, 0x10000);
        caller.call(sequence_players_init);
        caller.call(music_player_alloc_channels, 0);
        caller.call(music_player_reset, player());
    }
    static uint32_t player() { return Driver::players.at(kDriver, 0); }
    uint32_t channel(uint32_t n) const { return MusicPlayer::channels.get(rdram(), player(), n); }
    uint32_t layer(uint32_t ch, uint32_t k) const { return SeqChannel::layers.get(rdram(), ch, k); }

    // Script bytes at an offset from the sequence base; returns the address.
    uint32_t script(uint32_t offset, std::initializer_list<uint8_t> bytes) {
        uint32_t a = kSeq + offset;
        for (uint8_t b : bytes) mem().write<uint8_t>(a++, b);
        return kSeq + offset;
    }
    // One row of a table of commands: its bytes and a check of what it left.
    struct CommandRow {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void()> check;
    };
    // A command's bytes at an offset, then the bytes that follow it; the
    // offset just past the command.
    uint32_t command_at(uint32_t offset, const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> then) {
        uint32_t a = kSeq + offset;
        for (uint8_t b : bytes) mem().write<uint8_t>(a++, b);
        const uint32_t end = a - kSeq;
        for (uint8_t b : then) mem().write<uint8_t>(a++, b);
        return end;
    }
    // Player 0 enabled at the sequence's start, every update a tick.
    void start_player(uint32_t offset = 0) {
        const uint32_t p = player();
        put(p, MusicPlayer::flags, MusicPlayer::kEnabled);
        put(p, MusicPlayer::seq_data, kSeq);
        put(p, MusicPlayer::tempo, kThreshold);
        put(p, MusicPlayer::delay, 0);
        put(player_cursor(), ScriptState::position, kSeq + offset);
        put(player_cursor(), ScriptState::depth, 0);
    }
    // Channel n started at an offset of the sequence.
    void start_channel(uint32_t n, uint32_t offset) {
        put(player(), MusicPlayer::seq_data, kSeq);
        caller.call(channel_start, player(), n, kSeq + offset);
    }
    void tick_player() { caller.call(music_player_update, player()); }
    void tick_channel(uint32_t n) { caller.call(channel_tick, channel(n)); }
    int8_t value_of(uint32_t cursor) const { return get(cursor, ScriptState::value); }
    uint32_t position_of(uint32_t cursor) const { return get(cursor, ScriptState::position); }
    static uint32_t player_cursor() { return MusicPlayer::script.at(player()); }
    uint32_t channel_cursor(uint32_t n) const { return SeqChannel::script.at(channel(n)); }
};

}  // namespace audio_sequence
