// Sequence player set-up, free-layer list, tempo ticks and layer gates.
#include <memory>
#include <vector>

#include "audio/sequence_player.h"
#include "zadove_test/harness.h"

namespace {

using namespace game::audio::seq;
using zadove::test::FakeFunction;

// Runs the sequence player with the routines it calls in other parts of the driver faked. The
// fakes go in before the reset at the end of SetUp, so each test starts with freshly reset players
// and a full free-layer list. The two loaded checks answer 1 by default; a test that needs missing
// data changes that answer.
class SequencePlayerTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        for (uint32_t a : {neighbour::kNotePoolInit, neighbour::kNotePoolRelease, neighbour::kSetSeqStatus,
                           neighbour::kSetBankStatus, neighbour::kNoteProcessing, neighbour::kPlayerVolumeUpdate}) {
            fakes_.push_back(std::make_unique<FakeFunction>(a));
        }
        release_ = std::make_unique<FakeFunction>(neighbour::kReleaseLayerNote, "release note");
        seq_loaded_ = std::make_unique<FakeFunction>(neighbour::kSeqLoaded, "seq loaded");
        seq_loaded_->returns(1);
        bank_loaded_ = std::make_unique<FakeFunction>(neighbour::kBankLoaded, "bank loaded");
        bank_loaded_->returns(1);
        caller.call(func_800104A4);
    }
    // The list head is a node too, and its item field holds the number of linked layers instead of
    // a pointer to one.
    uint32_t free_count() { return mem().read<uint32_t>(kFreeLayers + node::kItem); }
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
    std::unique_ptr<FakeFunction> release_, seq_loaded_, bank_loaded_;
};

TEST_F(SequencePlayerTest, ResetLinksAllLayersAndPointsChannelsAtTheDummy) {
    EXPECT_EQ(free_count(), 64u);
    caller.call(func_800104A4);
    EXPECT_EQ(free_count(), 64u) << "a second reset must not lose linked layers";
    uint32_t p = player_addr(1);
    // Channel 15 and port 7 are looked at because high indexes show that the reset loops run far
    // enough. The tempo 0x1680 is 5760, the same number the tempo test uses as its threshold.
    EXPECT_EQ(mem().read<uint32_t>(p + player::kChannels + 4 * 15), kDummyChannel);
    EXPECT_EQ(mem().read<uint16_t>(p + player::kTempo), 0x1680);
    EXPECT_EQ(mem().read<uint8_t>(p + player::kMuteBehaviour), 0x60);
    EXPECT_EQ(mem().read<int8_t>(p + player::kPorts + 7), -1);
    EXPECT_FLOAT_EQ(mem().read<float>(p + player::kVolumeFactor2), 0.5f);
    EXPECT_EQ(mem().read<uint8_t>(p + player::kFlags) & flag::kFinished, flag::kFinished);
}

TEST_F(SequencePlayerTest, LayerClaimsStopWhenTheFreeListIsEmpty) {
    constexpr uint32_t kChannel = 0x80300000;
    mem().write<uint8_t>(kChannel + channel::kEnvelope, 0xF0);
    mem().write<uint32_t>(kChannel + channel::kEnvelopeAddr, 0x80123450);
    for (int i = 0; i < 64; i++) {
        // Six layers go to each pretend channel, 0x100 bytes apart, so claim 63 is slot 3 of
        // channel 10.
        uint32_t ch = kChannel + 0x100 * static_cast<uint32_t>(i / 6);
        EXPECT_EQ(static_cast<int32_t>(caller.call(func_8000D6BC, ch, i % 6)), 0) << i;
    }
    uint32_t first = mem().read<uint32_t>(kChannel + channel::kLayers);
    EXPECT_EQ(first, layer_addr(63)) << "claims pop the tail";
    EXPECT_EQ(mem().read<uint8_t>(first + layer::kFlags), flag::kEnabled);
    // The channel's envelope byte is 0xF0 but the layer's is set to 0. Only the envelope address
    // is inherited.
    EXPECT_EQ(mem().read<uint8_t>(first + layer::kEnvelope), 0);
    EXPECT_EQ(mem().read<uint32_t>(first + layer::kEnvelopeAddr), 0x80123450u);
    EXPECT_EQ(mem().read<uint8_t>(first + layer::kSelector), 0xFF);
    constexpr uint32_t kOther = 0x80310000;
    // The 65th claim finds nothing, returns -1 and leaves a null layer pointer in the slot.
    // Freeing one layer below makes the same claim succeed.
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8000D6BC, kOther, 0)), -1);
    EXPECT_EQ(mem().read<uint32_t>(kOther + channel::kLayers), 0u);
    caller.call(func_8000D81C, kChannel, 0);
    EXPECT_EQ(free_count(), 1u);
    EXPECT_EQ(mem().read<uint8_t>(first + layer::kFlags), flag::kFinished);
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8000D6BC, kOther, 0)), 0);
}

// Each update adds the tempo of 2000 to the accumulator, which reads 2000, then 4000. The third
// sum, 6000, passes 5760, so the threshold is taken off and 240 is carried over. The remainder has
// to be kept or the tempo would drift. The update counter goes up on every call, not only on
// ticks, and both run on while the player is paused.
TEST_F(SequencePlayerTest, TempoTicksOnceThresholdIsReached) {
    uint32_t p = player_addr(0);
    mem().write<int16_t>(kTempoThreshold, 5760);
    mem().write<uint8_t>(p + player::kFlags, flag::kEnabled | player::kPaused);
    mem().write<int16_t>(p + player::kTempo, 2000);
    for (uint16_t acc : {2000, 4000, 240}) {
        caller.call(func_8000F984, p);
        EXPECT_EQ(mem().read<uint16_t>(p + player::kTempoAcc), acc);
    }
    EXPECT_EQ(mem().read<uint32_t>(p + player::kUpdateCounter), 3u);
    // A player whose bank is no longer loaded is switched off at its next update.
    bank_loaded_->returns(0);
    caller.call(func_8000F984, p);
    EXPECT_EQ(mem().read<uint8_t>(p + player::kFlags) & flag::kEnabled, 0);
}

// The delay is lowered before it is compared with the gate: 6 becomes 5, which equals the gate
// ticks, so the note is released in that same update. Comparing first would release it one update
// late. The silent flag records that the gate has closed.
TEST_F(SequencePlayerTest, GateTicksEqualToTheDelayReleaseOnTheFirstDecrement) {
    uint32_t l = layer_addr(0);
    mem().write<uint8_t>(l + layer::kFlags, flag::kEnabled);
    mem().write<int16_t>(l + layer::kDelay, 6);
    mem().write<int16_t>(l + layer::kGateTicks, 5);
    caller.call(func_8000DD40, l);
    EXPECT_EQ(mem().read<int16_t>(l + layer::kDelay), 5);
    EXPECT_EQ(release_->call_count(), 1u);
    EXPECT_EQ(mem().read<uint8_t>(l + layer::kFlags) & layer::kSilent, layer::kSilent);
}

}  // namespace
