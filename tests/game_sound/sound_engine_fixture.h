// The sound engines' tests: player 2 of the driver with its 16 channel
// records, and the command-record makers and channel routines the engines
// queue through replaced, so that the tests see what was queued.
#pragma once

#include <vector>

#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/effect_slot.h"
#include "game/records/music_slot.h"
#include "game/records/ramp_triple.h"
#include "game/records/sequence_player.h"
#include "game/records/sfx_table.h"
#include "game/records/sound_args.h"
#include "game/records/sound_commands.h"
#include "game/records/sound_globals.h"
#include "game/records/sound_scales.h"
#include "zadove_test/game_fixture.h"

namespace game_sound_test {

using zadove::test::FakeFunction;
using E = game::EffectSlot;
using M = game::MusicSlot;

// One channel port command, with its fields in the order of the call's arguments.
struct PortWrite {
    int player, channel, port, value;
    // Lets a test compare a whole list of writes with one EXPECT_EQ.
    bool operator==(const PortWrite&) const = default;
};

inline uint32_t player_record(uint32_t p) {
    return game::AudioDriverState::players.at(game::AudioDriverState::kAddress, p);
}

// A derived fixture must call this SetUp before its own steps: the pointers to the replaced
// functions are null until then, and the accessors below dereference them.
class SoundEngineTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kChannelRecords = 0x80200000;
    static constexpr uint32_t kChannelStride = 0x100;
    static constexpr uint32_t kRecords = 0x80210000;
    static constexpr uint32_t kPlayer2 = 2;

    void SetUp() override {
        auto player = record<game::MusicPlayer>(player_record(kPlayer2));
        player.set(game::MusicPlayer::flags, game::MusicPlayer::kEnabled);
        // Channel c gets its record at 0x80200000 + 0x100 * c, so channel 3 is at 0x80200300. All
        // 16 end well below the command records at kRecords.
        for (uint32_t c = 0; c < 16; c++)
            player.set(game::MusicPlayer::channels, c, kChannelRecords + kChannelStride * c);
        // Fewer than the 16 channels that have records, so that a test can run out of channels
        // with a few starts; a derived fixture may raise it.
        put(game::EffectEngine::channel_count, 4);
        make_record_ = &replace<sound_command_for_effect>("effect record");
        drop_ = &replace<sound_commands_drop_effect>("drop effect records");
        channel_port_ = &replace<sound_command_channel_port>("channel port");
        start_sequence_ = &replace<sound_command_start_sequence>("start sequence");
        sequence_port_ = &replace<sound_command_sequence_port>("sequence port");
        // Every call gets a fresh record and is noted with the slot it was made for, the first
        // argument in r4. The engine fills the record in after the call, so its fields are to be
        // read from memory later.
        make_record().does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t r = kRecords + game::SoundCmdRecord::kSize * static_cast<uint32_t>(made.size());
            made.push_back({static_cast<uint32_t>(ctx->r4), r});
            game::ret(ctx, r);
        });
    }

    // A channel sounds while its first layer is in use.
    void set_sounding(int ch, bool on) {
        // The 1 only marks the layer as present; there is no layer record behind it.
        put(kChannelRecords + kChannelStride * static_cast<uint32_t>(ch), game::SeqChannel::layers[0], on ? 1u : 0u);
    }

    // Lists the writes since the test began, oldest first, unless the recorded calls were cleared
    // in between.
    std::vector<PortWrite> port_writes() const {
        std::vector<PortWrite> out;
        for (const auto& c : channel_port().calls())
            out.push_back({static_cast<int>(c.arg(0)), static_cast<int>(c.arg(1)), static_cast<int>(c.arg(2)),
                           static_cast<int>(c.arg(3))});
        return out;
    }

    // The slot is read from last_slot, so this has to happen before another start replaces it. A
    // held start returns its slot directly.
    uint32_t start_one_shot(int number, int group, int priority, int pan = 63, float volume = 1.0f) {
        caller.call(effect_start, number, group, priority, pan, volume);
        return get(game::EffectEngine::last_slot);
    }
    uint32_t start_held(int number, int group, int priority, int pan = 63, float volume = 1.0f) {
        return call_u32(effect_start_held, number, group, priority, pan, volume);
    }
    int32_t state(uint32_t s) { return get(s, E::state); }
    int16_t channel(uint32_t s) { return get(s, E::channel); }
    // The current value and the target of one of a slot's ramps.
    float current(uint32_t s, game::Embedded<game::RampTriple> t) { return get(t.at(s), game::RampTriple::current); }
    // The second argument names which ramp inside the slot is meant; at(s) turns it into that
    // ramp's address.
    float target(uint32_t s, game::Embedded<game::RampTriple> t) { return get(t.at(s), game::RampTriple::target); }

    struct Made {
        uint32_t slot, record;
    };
    std::vector<Made> made;
    FakeFunction *make_record_ = nullptr, *drop_ = nullptr, *channel_port_ = nullptr, *start_sequence_ = nullptr,
                 *sequence_port_ = nullptr;
    FakeFunction& make_record() { return *make_record_; }
    FakeFunction& drop() { return *drop_; }
    FakeFunction& channel_port() const { return *channel_port_; }
    FakeFunction& start_sequence() { return *start_sequence_; }
    FakeFunction& sequence_port() { return *sequence_port_; }
};

}  // namespace game_sound_test
