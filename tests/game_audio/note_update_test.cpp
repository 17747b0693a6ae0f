// The update of every note and the per-update synthesis record.
#include "note_fixture.h"

namespace audio_notes {
namespace {

// A single note is allocated to a layer, its envelope, priority or owner is steered by hand, and
// the driver's update is run to see where the note ends up. Ownership shows in three places that
// have to agree: the note's layer fields, the layer's own fields and the pool list the note is
// linked in. Other tests call the parameter writer, the decay routine or the player's volume
// update directly and check the arithmetic that turns volumes, pan and frequency into what the
// synthesiser reads.
constexpr uint32_t kLayer2 = 0x80311100;
constexpr uint32_t kPoints = 0x80320100;

// Both layers sit on one channel, so a note can pass between them and still find the same envelope
// and priority.
class NoteUpdate : public NoteTest {
protected:
    void SetUp() override {
        mem().write<float>(AudioData::envelope_k.addr, 32767.0f);
        mem().write<float>(AudioData::envelope_floor.addr, 0.001f);
        mem().write<float>(AudioData::pitch_low_cap.addr, 1.99f);
        // With a scale of 1000, an expected volume reads as thousandths of full level.
        mem().write<float>(AudioData::volume_scale.addr, 1000.0f);
        mem().write<float>(Driver::resample_rate.at(kDriver), 1.0f);
        // The envelope is this one point, so a held note stays on it until something asks for a
        // release or a decay.
        mem().write<int16_t>(kPoints, -1);  // hang
        mem().write<uint32_t>(EnvelopeSettings::points.at(SeqChannel::envelope.at(kChannel)), kPoints);
        mem().write<uint8_t>(SeqChannel::flags.at(kChannel), 0x80);
        mem().write<uint8_t>(SeqChannel::note_priority.at(kChannel), 4);
        mem().write<uint8_t>(SeqLayer::flags.at(kLayer), 0x80);
        mem().write<uint32_t>(SeqLayer::channel.at(kLayer2), kChannel);
        mem().write<uint8_t>(SeqLayer::flags.at(kLayer2), 0x80);
        start_notes(1);
    }
};

TEST_F(NoteUpdate, EnvelopeEndedWhileHeldFreesTheNoteAndMarksTheLayer) {
    const uint32_t n = static_cast<uint32_t>(caller.call(layer_note_alloc, kLayer));
    ASSERT_EQ(n, note_at(0));
    // State 0 is an ended envelope. The layer has not let go of its note here, so the update has
    // to do the freeing itself.
    mem().write<uint8_t>(Envelope::state.at(Note::envelope.at(n)), 0);
    caller.call(notes_update);
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(n)), 0u);
    // Bit 0x02 is set on the layer, and the note moves from the active list back to the free one.
    EXPECT_EQ(mem().read<uint8_t>(SeqLayer::flags.at(kLayer)) & 0x02, 0x02);
    EXPECT_EQ(walk_length(NotePool::free.at(kGlobalPool)), 1u);
    EXPECT_EQ(walk_length(NotePool::active.at(kGlobalPool)), 0u);
}

TEST_F(NoteUpdate, StolenNoteSoundsOnKeptAttributesThenPassesToTheNewLayer) {
    const uint32_t n = static_cast<uint32_t>(caller.call(layer_note_alloc, kLayer));
    mem().write<float>(SeqLayer::note_freq.at(kLayer), 1.0f);
    mem().write<float>(SeqLayer::note_velocity.at(kLayer), 1.0f);
    caller.call(notes_update);  // envelope on its hang point at level 0
    // Sets the level the release will fall from, as the hang left it at 0.
    mem().write<float>(Envelope::level.at(Note::envelope.at(n)), 0.5f);
    // The layer lets go; the new layer waits for the release to end.
    caller.call(layer_note_release, kLayer);
    caller.call(note_hand_over, n, kLayer2);
    // Zeroing the old layer's velocity tells the two sources apart: reading the layer would give
    // volume 0, while the copy kept at release gives 500.
    mem().write<float>(SeqLayer::note_velocity.at(kLayer), 0.0f);  // the kept attributes stand
    mem().write<int8_t>(Driver::output_mode.at(kDriver), 3);
    mem().write<float>(AudioData::mono_factor.addr, 1.0f);
    caller.call(notes_update);  // the release request turns the hang into a release
    EXPECT_EQ(mem().read<uint32_t>(Note::layer.at(n)), Note::kNoLayer);
    // 1000 scale x 1.0 kept velocity x 0.5 level x 1.0 mono factor = 500. The level is still 0.5
    // in this update; it starts to fall in the next one.
    EXPECT_EQ(mem().read<int16_t>(Params::volume_left.at(kRecords)), 500) << "kept velocity 1.0 at level 0.5";
    caller.call(notes_update);
    EXPECT_FLOAT_EQ(mem().read<float>(Envelope::level.at(Note::envelope.at(n))), 0.25f);
    caller.call(notes_update);  // 0.0 after the second fade step
    // The envelope has ended, but the hand-over takes one more update.
    EXPECT_EQ(mem().read<uint8_t>(Envelope::state.at(Note::envelope.at(n))) & Envelope::kStateMask, 0u);
    caller.call(notes_update);
    EXPECT_EQ(mem().read<uint32_t>(Note::layer.at(n)), kLayer2);
    EXPECT_EQ(mem().read<uint32_t>(SeqLayer::note.at(kLayer2)), n);
    EXPECT_EQ(mem().read<uint32_t>(Note::wanted_layer.at(n)), Note::kNoLayer);
    EXPECT_EQ(mem().read<uint8_t>(Note::release_state.at(n)), 0u);
    // The priority comes from the new layer's channel, where SetUp wrote 4.
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(n)), 4u);
    EXPECT_EQ(mem().read<uint8_t>(Envelope::state.at(Note::envelope.at(n))) & Envelope::kStateMask, 5u);
}

// Entry i holds i / 1000 and the scale is 1000, so a volume equals the table index it came from.
// That makes the expected numbers the indices themselves.
TEST_F(NoteUpdate, PanSelectsTableEndsAndIgnoresBitSeven) {
    const uint32_t n = note_at(0), a = 0x80330000;
    // One table read from both ends: the right side mirrors the left.
    for (uint32_t i = 0; i < 128; i++)
        mem().write<float>(AudioData::kPlainLeft + 4 * i, static_cast<float>(i) / 1000.0f);
    mem().write<int8_t>(Driver::output_mode.at(kDriver), 2);
    mem().write<float>(NoteAttributes::frequency.at(a), 1.0f);
    // Without the clamp the volumes would come out three times as large, 381 instead of 127 at the
    // loud end.
    mem().write<float>(NoteAttributes::velocity.at(a), 3.0f);  // clamped to 1.0
    struct Case {
        uint8_t pan;
        int16_t left, right;
    };
    // Left reads entry pan & 0x7F and right reads 127 minus that. 0x40 gives 64 and 63, so there
    // is no index at which both sides are equal.
    for (Case c : {Case{0, 0, 127}, Case{0x7F, 127, 0}, Case{0xFF, 127, 0}, Case{0x80, 0, 127}, Case{0x40, 64, 63}}) {
        mem().write<uint8_t>(NoteAttributes::pan.at(a), c.pan);
        caller.call(note_write_update_params, n, kRecords, a);
        EXPECT_EQ(mem().read<int16_t>(Params::volume_left.at(kRecords)), c.left) << int(c.pan);
        EXPECT_EQ(mem().read<int16_t>(Params::volume_right.at(kRecords)), c.right) << int(c.pan);
    }
}

TEST_F(NoteUpdate, ChannelWithoutPlayerIsStoppedAndTheNoteWaits) {
    const uint32_t n = static_cast<uint32_t>(caller.call(layer_note_alloc, kLayer));
    // The fake only records the call, so the changes to the note checked below come from the
    // update and not from stopping the channel.
    FakeFunction& stop = replace<channel_stop>("channel stop");
    // Cleared after the allocation, so the update meets a note in use whose channel has lost its
    // player.
    mem().write<uint32_t>(SeqChannel::player.at(kChannel), 0);
    caller.call(notes_update);
    ASSERT_EQ(stop.calls().size(), 1u);
    EXPECT_EQ(stop.calls()[0].arg(0), kChannel);
    // The note is not freed at once: it keeps priority 1, above the 0 of a free note, and is
    // marked as releasing.
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(n)), 1u);
    EXPECT_EQ(mem().read<uint8_t>(Note::release_state.at(n)), 1u);
}

TEST_F(NoteUpdate, DecayKeepsAttributesAndSetsTheSustainLevel) {
    const uint32_t n = static_cast<uint32_t>(caller.call(layer_note_alloc, kLayer));
    const uint32_t rates = 0x80334000;
    mem().write<uint32_t>(Driver::envelope_rate_table.at(kDriver), rates);
    // The envelope's release_rate is an index into this table of floats: 3 selects the value at
    // byte 12, which becomes the fade rate.
    mem().write<float>(rates + 4 * 3, 0.125f);
    mem().write<uint8_t>(EnvelopeSettings::release_rate.at(SeqChannel::envelope.at(kChannel)), 3);
    // Sustain is a fraction of 256 applied to the current level: 128 / 256 x 0.5 = 0.25.
    mem().write<uint8_t>(EnvelopeSettings::sustain.at(SeqChannel::envelope.at(kChannel)), 128);
    mem().write<uint8_t>(SeqChannel::release_priority.at(kChannel), 2);
    mem().write<uint8_t>(SeqChannel::gain.at(kChannel), 9);
    mem().write<float>(SeqLayer::note_freq.at(kLayer), 1.5f);
    mem().write<uint8_t>(SeqLayer::note_pan.at(kLayer), 0x30);
    mem().write<float>(Envelope::level.at(Note::envelope.at(n)), 0.5f);
    // The kept block has a gap after the stereo bits: frequency, velocity and
    // filter start at +0x54, and the word at +0x50 is not the note's to write.
    const uint32_t gap = game::Note::kept_stereo.offset + 1;
    // A pattern in the gap shows up a copy that runs straight through the kept block.
    mem().write<uint32_t>(n + gap, 0xA5A5A5A5u);
    caller.call(layer_note_decay, kLayer);
    EXPECT_EQ(mem().read<uint8_t>(Note::release_state.at(n)), 1u);
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(n)), 2u);
    // The note remembers where it came from in prev_layer while layer is cleared, so the old layer
    // no longer owns it.
    EXPECT_EQ(mem().read<uint32_t>(Note::prev_layer.at(n)), kLayer);
    EXPECT_EQ(mem().read<uint32_t>(Note::layer.at(n)), Note::kNoLayer);
    EXPECT_FLOAT_EQ(game::Note::kept_frequency.get(rdram(), n), 1.5f);
    EXPECT_EQ(game::Note::kept_frequency.offset, 0x54u);
    EXPECT_EQ(game::Note::kept_pan.get(rdram(), n), 0x30u);
    EXPECT_EQ(game::Note::kept_gain.get(rdram(), n), 9u);
    EXPECT_EQ(mem().read<uint32_t>(n + gap), 0xA5A5A5A5u);
    EXPECT_FLOAT_EQ(mem().read<float>(Envelope::fade_rate.at(Note::envelope.at(n))), 0.125f);
    EXPECT_FLOAT_EQ(mem().read<float>(Envelope::sustain.at(Note::envelope.at(n))), 0.25f);
    // Decay is only requested here; the state byte gets a request bit for a later envelope step to
    // act on.
    EXPECT_NE(mem().read<uint8_t>(Envelope::state.at(Note::envelope.at(n))) & Envelope::kDecayRequest, 0);
    // The note changes list as well as state: it leaves the active list and is linked in the
    // decaying one.
    EXPECT_EQ(walk_length(NotePool::decaying.at(kGlobalPool)), 1u);
    EXPECT_EQ(walk_length(NotePool::active.at(kGlobalPool)), 0u);
}

TEST_F(NoteUpdate, ChannelChangesReachItsLayersAndPlayerFadeStops) {
    const uint32_t n = static_cast<uint32_t>(caller.call(layer_note_alloc, kLayer));
    mem().write<uint32_t>(SeqChannel::layers.at(kChannel), kLayer);
    mem().write<uint32_t>(MusicPlayer::channels.at(kPlayer), kChannel);
    mem().write<float>(SeqChannel::volume.at(kChannel), 0.5f);
    mem().write<float>(SeqChannel::volume_scale.at(kChannel), 1.0f);
    mem().write<float>(SeqChannel::freq_scale.at(kChannel), 2.0f);
    mem().write<uint8_t>(SeqChannel::pan.at(kChannel), 100);
    mem().write<uint8_t>(SeqChannel::pan_weight.at(kChannel), 64);
    // With the three change bits set, frequency, volume and pan are all recomputed for the layer
    // in one call.
    mem().write<uint8_t>(SeqChannel::changes.at(kChannel),
                         SeqChannel::kFreqChanged | SeqChannel::kVolumeChanged | SeqChannel::kPanChanged);
    mem().write<uint8_t>(SeqLayer::flags.at(kLayer), 0x80);
    mem().write<uint8_t>(SeqLayer::pan.at(kLayer), 20);
    mem().write<float>(SeqLayer::freq_ratio.at(kLayer), 1.5f);
    mem().write<float>(SeqLayer::random_velocity.at(kLayer), 0.5f);
    mem().write<float>(MusicPlayer::volume_scale.at(kPlayer), 1.0f);
    mem().write<float>(MusicPlayer::volume.at(kPlayer), 0.5f);
    mem().write<uint8_t>(MusicPlayer::flags.at(kPlayer), 0x80 | MusicPlayer::kVolumeChanged);
    caller.call(music_player_update_volume, kPlayer);
    EXPECT_FLOAT_EQ(mem().read<float>(MusicPlayer::applied_volume.at(kPlayer)), 0.5f);
    // 0.5 player x 0.5 channel x 1.0 scale = 0.25, and the value stored is its square, 0.0625.
    EXPECT_FLOAT_EQ(mem().read<float>(SeqChannel::applied_volume.at(kChannel)), 0.0625f);
    EXPECT_FLOAT_EQ(mem().read<float>(SeqLayer::note_freq.at(kLayer)), 3.0f);
    // The channel's squared volume times the layer's own 0.5: 0.0625 x 0.5 = 0.03125.
    EXPECT_FLOAT_EQ(mem().read<float>(SeqLayer::note_velocity.at(kLayer)), 0.03125f);
    // The weight is out of 128: 64 parts of the channel's 100 and 64 of the layer's 20 give 7680
    // >> 7 = 60.
    EXPECT_EQ(mem().read<uint8_t>(SeqLayer::note_pan.at(kLayer)), (100 * 64 + 64 * 20) >> 7);
    // The change bits are cleared once applied, on the channel and on the player.
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::changes.at(kChannel)), 0u);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::flags.at(kPlayer)) & MusicPlayer::kVolumeChanged, 0);
    (void)n;
    // A fade-out that runs out stops the player.
    FakeFunction& stop = replace<music_player_stop>("player stop");
    mem().write<uint8_t>(MusicPlayer::fade_state.at(kPlayer), 2);
    mem().write<int16_t>(MusicPlayer::fade_timer.at(kPlayer), 2);
    // From 0.5 the first call leaves 0.1. The second would give -0.3, so the volume is held at
    // 0.0, and as the timer runs out the player is stopped.
    mem().write<float>(MusicPlayer::volume_step.at(kPlayer), -0.4f);
    caller.call(music_player_update_volume, kPlayer);
    EXPECT_TRUE(stop.calls().empty());
    caller.call(music_player_update_volume, kPlayer);
    ASSERT_EQ(stop.calls().size(), 1u);
    EXPECT_FLOAT_EQ(mem().read<float>(MusicPlayer::volume.at(kPlayer)), 0.0f);
}

}  // namespace
}  // namespace audio_notes
