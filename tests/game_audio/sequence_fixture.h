// A sequence player ready to run scripts that a test writes into console
// memory: the argument table of the script commands, the players and
// layers set up by the driver's own reset, player 0's channels from the
// work pool, every update a tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/sequence_player.h"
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

// The argument description of every opcode the scripts read through the
// table: count in bits 0-1, s16 widths in bits 7, 6, 5.
inline void place_argument_table(zadove::test::ConsoleArena& mem) {
    struct Row {
        uint8_t first, last, bits;
    };
    constexpr Row rows[] = {
        {0xB0, 0xB0, 0x81}, {0xB2, 0xB3, 0x81}, {0xB3, 0xB3, 0x01}, {0xB7, 0xB7, 0x81}, {0xB8, 0xBA, 0x01},
        {0xBB, 0xBB, 0x42}, {0xBC, 0xBC, 0x81}, {0xC1, 0xC1, 0x01}, {0xC2, 0xC2, 0x81}, {0xC6, 0xC6, 0x01},
        {0xC7, 0xC7, 0x42}, {0xC8, 0xCA, 0x01}, {0xCB, 0xCB, 0x81}, {0xCC, 0xCD, 0x01}, {0xCE, 0xCF, 0x81},
        {0xD0, 0xD9, 0x01}, {0xDA, 0xDA, 0x81}, {0xDB, 0xDD, 0x01}, {0xDE, 0xDE, 0x81}, {0xDF, 0xE0, 0x01},
        {0xE1, 0xE2, 0x03}, {0xE3, 0xE3, 0x01}, {0xE5, 0xE6, 0x01}, {0xE7, 0xE7, 0x81}, {0xE8, 0xE8, 0x03},
        {0xE9, 0xE9, 0x01}, {0xEB, 0xEB, 0x02}, {0xED, 0xEE, 0x01}, {0xF1, 0xF4, 0x01}, {0xF5, 0xF5, 0x81},
        {0xF8, 0xF8, 0x01}, {0xF9, 0xFC, 0x81},
    };
    for (uint32_t op = 0; op < 256; op++) mem.write<uint8_t>(AudioData::kScriptArgTable + op, 0);
    for (const Row& r : rows) {
        for (uint32_t op = r.first; op <= r.last; op++) mem.write<uint8_t>(AudioData::kScriptArgTable + op, r.bits);
    }
}

class SequenceTest : public zadove::test::GameTest {
protected:
    SequenceTest() {
        replace<func_800066E4>("sequence loaded").returns(1);
        replace<func_800066A8>("bank loaded").returns(1);
        place_argument_table(mem());
        put(kDriver, Driver::tempo_factor, kThreshold);
        put(kDriver, Driver::player_count, 1);
        put(kDriver, Driver::updates_per_frame, 1);
        mem().write<uint32_t>(Driver::work_pool.at(kDriver) + game::AudioPool::start.offset, kChannelPool);
        mem().write<uint32_t>(Driver::work_pool.at(kDriver) + game::AudioPool::cur.offset, kChannelPool);
        mem().write<int32_t>(Driver::work_pool.at(kDriver) + game::AudioPool::size.offset, 0x10000);
        caller.call(func_800104A4);
        caller.call(func_80010300, 0);
        caller.call(func_80010230, player());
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
        caller.call(func_8000DA50, player(), n, kSeq + offset);
    }
    void tick_player() { caller.call(func_8000F984, player()); }
    void tick_channel(uint32_t n) { caller.call(func_8000ED6C, channel(n)); }
    int8_t value_of(uint32_t cursor) const { return get(cursor, ScriptState::value); }
    uint32_t position_of(uint32_t cursor) const { return get(cursor, ScriptState::position); }
    static uint32_t player_cursor() { return MusicPlayer::script.at(player()); }
    uint32_t channel_cursor(uint32_t n) const { return SeqChannel::script.at(channel(n)); }
};

}  // namespace audio_sequence
