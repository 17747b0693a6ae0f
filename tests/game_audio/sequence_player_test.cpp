// Sequence player set-up, free-layer list, tempo ticks and layer gates.
#include <gtest/gtest.h>

#include "game/records/audio_driver.h"
#include "game/records/audio_lists.h"
#include "game/records/sequence_player.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AudioListNode;
using game::EnvelopeSettings;
using game::MusicPlayer;
using game::SeqChannel;
using game::SeqLayer;
using Driver = game::AudioDriverState;

// Runs the driver's reset and then exercises the list of free layers, the tempo accumulator and
// the release of a layer's note. The release and the two loaded checks are fakes, so a test can
// count releases and make a bank seem to vanish. The fixture resets once before each test, which
// leaves all 64 layers free. Claims and frees move layers between that list and the channels.
constexpr uint32_t kDriver = Driver::kAddress;
uint32_t player_addr(uint32_t n) { return Driver::players.at(kDriver, n); }
uint32_t layer_addr(uint32_t n) { return Driver::layers.at(kDriver, n); }

class SequencePlayerTest : public zadove::test::GameTest {
protected:
    SequencePlayerTest()
        : release_(replace<layer_note_release>("release note")),
          seq_loaded_(replace<sequence_is_loaded>("seq loaded")),
          bank_loaded_(replace<bank_is_loaded>("bank loaded")) {
        seq_loaded_.returns(1);
        bank_loaded_.returns(1);
        caller.call(sequence_players_init);
    }
    // The head node of the list keeps the number of linked nodes in its item field.
    uint32_t free_count() { return get(Driver::free_layers.at(kDriver), AudioListNode::item); }
    zadove::test::FakeFunction &release_, &seq_loaded_, &bank_loaded_;
};

TEST_F(SequencePlayerTest, ResetLinksAllLayersAndPointsChannelsAtTheDummy) {
    EXPECT_EQ(free_count(), 64u);
    caller.call(sequence_players_init);
    EXPECT_EQ(free_count(), 64u) << "a second reset must not lose linked layers";
    uint32_t p = player_addr(1);
    // A player without channels of its own points at the shared dummy, so its channel pointers are
    // not null.
    EXPECT_EQ(MusicPlayer::channels.get(rdram(), p, 15), Driver::dummy_channel.at(kDriver));
    EXPECT_EQ(get(p, MusicPlayer::tempo), 0x1680);
    EXPECT_EQ(get(p, MusicPlayer::mute_behaviour), 0x60);
    EXPECT_EQ(MusicPlayer::ports.get(rdram(), p, 7), -1);
    EXPECT_FLOAT_EQ(get(p, MusicPlayer::mute_volume_scale), 0.5f);
    EXPECT_EQ(get(p, MusicPlayer::flags) & MusicPlayer::kFinished, MusicPlayer::kFinished);
}

TEST_F(SequencePlayerTest, LayerClaimsStopWhenTheFreeListIsEmpty) {
    constexpr uint32_t kChannel = 0x80300000;
    put(SeqChannel::envelope.at(kChannel), EnvelopeSettings::release_rate, 0xF0);
    put(SeqChannel::envelope.at(kChannel), EnvelopeSettings::points, 0x80123450u);
    for (int i = 0; i < 64; i++) {
        // A channel has its layers in slots 0 to 5, so the 64 claims spread over 11 channels
        // placed 0x100 apart; the last, i = 63, is slot 3 of the eleventh.
        uint32_t ch = kChannel + 0x100 * static_cast<uint32_t>(i / 6);
        EXPECT_EQ(call_s32(channel_claim_layer, ch, i % 6), 0) << i;
    }
    uint32_t first = SeqChannel::layers.get(rdram(), kChannel, 0);
    EXPECT_EQ(first, layer_addr(63)) << "claims pop the tail";
    EXPECT_EQ(get(first, SeqLayer::flags), SeqLayer::kEnabled);
    // The layer takes over the channel's envelope points but not its release rate, which is 0xF0
    // there and 0 here.
    EXPECT_EQ(get(SeqLayer::envelope.at(first), EnvelopeSettings::release_rate), 0);
    EXPECT_EQ(get(SeqLayer::envelope.at(first), EnvelopeSettings::points), 0x80123450u);
    EXPECT_EQ(get(first, SeqLayer::instrument), 0xFF);
    constexpr uint32_t kOther = 0x80310000;
    EXPECT_EQ(call_s32(channel_claim_layer, kOther, 0), -1);
    // A failed claim leaves a null pointer in the slot.
    EXPECT_EQ(SeqChannel::layers.get(rdram(), kOther, 0), 0u);
    caller.call(channel_free_layer, kChannel, 0);
    EXPECT_EQ(free_count(), 1u);
    EXPECT_EQ(get(first, SeqLayer::flags), SeqLayer::kFinished);
    EXPECT_EQ(call_s32(channel_claim_layer, kOther, 0), 0);
}

TEST_F(SequencePlayerTest, TempoTicksOnceThresholdIsReached) {
    uint32_t p = player_addr(0);
    put(kDriver, Driver::tempo_factor, 5760);
    put(p, MusicPlayer::flags, MusicPlayer::kEnabled | MusicPlayer::kPaused);
    put(p, MusicPlayer::tempo, 2000);
    // The tempo is added at each update and the threshold taken off once reached: 2000, 4000, then
    // 6000 - 5760 = 240. The remainder is carried over, so ticks do not drift.
    for (uint16_t acc : {2000, 4000, 240}) {
        caller.call(music_player_update, p);
        EXPECT_EQ(get(p, MusicPlayer::tempo_acc), acc);
    }
    // The counter rises with each update, not with each tick.
    EXPECT_EQ(get(p, MusicPlayer::update_counter), 3u);
    // A player whose bank is no longer loaded is disabled at its next update.
    bank_loaded_.returns(0);
    caller.call(music_player_update, p);
    EXPECT_EQ(get(p, MusicPlayer::flags) & MusicPlayer::kEnabled, 0);
}

TEST_F(SequencePlayerTest, GateTicksEqualToTheDelayReleaseOnTheFirstDecrement) {
    uint32_t l = layer_addr(0);
    put(l, SeqLayer::flags, SeqLayer::kEnabled);
    put(l, SeqLayer::delay, 6);
    // The delay goes from 6 to 5 first and is compared with the gate ticks after that, so the note
    // is released with 5 ticks still to wait.
    put(l, SeqLayer::gate_ticks, 5);
    caller.call(layer_tick, l);
    EXPECT_EQ(get(l, SeqLayer::delay), 5);
    EXPECT_EQ(release_.call_count(), 1u);
    EXPECT_EQ(get(l, SeqLayer::flags) & SeqLayer::kSilent, SeqLayer::kSilent);
}

}  // namespace
