// The update of every note and the per-update synthesis record.
#include "fixture.h"
#include "game/records/note.h"

namespace a5_test {
namespace {

constexpr uint32_t kLayer2 = 0x80311100;
constexpr uint32_t kPoints = 0x80320100;

// Adds what a note needs to sound: an enabled channel, two enabled layers on it and an envelope
// whose first point is a hang. There is a single note, so each allocation concerns note 0 and a
// second layer can get a note only by stealing it. The volume scale of 1000 makes expected volumes
// easy to read.
class NoteUpdate : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        mem().write<float>(data::kEnvK, 32767.0f);
        mem().write<float>(data::kEnvFloor, 0.001f);
        mem().write<float>(data::kPitchLimitLow, 1.99f);
        mem().write<float>(data::kVolumeScale, 1000.0f);
        mem().write<float>(drv::kFreqScale, 1.0f);
        mem().write<int16_t>(kPoints, -1);  // hang
        mem().write<uint32_t>(kChannel + chan::kPoints, kPoints);
        mem().write<uint8_t>(kChannel + chan::kFlags, 0x80);
        mem().write<uint8_t>(kChannel + chan::kNotePriority, 4);
        mem().write<uint8_t>(kLayer + layer::kFlags, 0x80);
        mem().write<uint32_t>(kLayer2 + layer::kChannel, kChannel);
        mem().write<uint8_t>(kLayer2 + layer::kFlags, 0x80);
        start_notes(1);
    }
};

TEST_F(NoteUpdate, EnvelopeEndedWhileHeldFreesTheNoteAndMarksTheLayer) {
    const uint32_t n = static_cast<uint32_t>(caller.call(func_8000C560, kLayer));
    ASSERT_EQ(n, note_at(0));
    // Clearing the flags puts the envelope in its ended state while the layer still holds the
    // note. The update must then return the note to the free list and set bit 0x02 on the layer,
    // which would otherwise go on counting on it.
    mem().write<uint8_t>(n + note::kEnv + env::kFlags, 0);
    caller.call(func_8000B338);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kPriority), 0u);
    EXPECT_EQ(mem().read<uint8_t>(kLayer + layer::kFlags) & 0x02, 0x02);
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kFree), 1u);
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kActive), 0u);
}

// Follows a stolen note through its quick fade. The level stays at 0.5 in the update that takes up
// the release, then falls by 0.25 per update to 0.25 and 0.0. Only the update after that gives the
// note to the waiting layer, so the old sound has ended before the new one starts.
TEST_F(NoteUpdate, StolenNoteSoundsOnKeptAttributesThenPassesToTheNewLayer) {
    const uint32_t n = static_cast<uint32_t>(caller.call(func_8000C560, kLayer));
    mem().write<float>(kLayer + layer::kNoteFreq, 1.0f);
    mem().write<float>(kLayer + layer::kNoteVel, 1.0f);
    caller.call(func_8000B338);  // envelope on its hang point at level 0
    mem().write<float>(n + note::kEnv + env::kLevel, 0.5f);
    // The layer lets go; the new layer waits for the release to end.
    caller.call(func_8000BC14, kLayer);
    caller.call(func_8000C3A0, n, kLayer2);
    // Letting go copied the layer's attributes into the note. Were the layer's velocity still
    // read, the volume below would be 0 instead of 1.0 * 0.5 * 1000 = 500.
    mem().write<float>(kLayer + layer::kNoteVel, 0.0f);  // the kept attributes stand
    mem().write<int8_t>(drv::kOutputMode, 3);
    // A mono factor of 1.0 leaves the volume unscaled in this output mode.
    mem().write<float>(data::kMonoFactor, 1.0f);
    caller.call(func_8000B338);  // the release request turns the hang into a release
    EXPECT_EQ(mem().read<uint32_t>(n + note::kLayer), kNone);
    EXPECT_EQ(mem().read<int16_t>(kRecords + rec::kVolL), 500) << "kept velocity 1.0 at level 0.5";
    caller.call(func_8000B338);
    EXPECT_FLOAT_EQ(mem().read<float>(n + note::kEnv + env::kLevel), 0.25f);
    caller.call(func_8000B338);  // 0.0 after the second fade step
    EXPECT_EQ(mem().read<uint8_t>(n + note::kEnv + env::kFlags) & env::kStateMask, 0u);
    caller.call(func_8000B338);
    EXPECT_EQ(mem().read<uint32_t>(n + note::kLayer), kLayer2);
    EXPECT_EQ(mem().read<uint32_t>(kLayer2 + layer::kNote), n);
    EXPECT_EQ(mem().read<uint32_t>(n + note::kWanted), kNone);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kRelease), 0u);
    // The note now has the channel's own priority, 4, and neither a wanted layer nor a pending
    // release, so it can be stolen again like a new one.
    EXPECT_EQ(mem().read<uint8_t>(n + note::kPriority), 4u);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kEnv + env::kFlags) & env::kStateMask, 5u);
}

TEST_F(NoteUpdate, PanSelectsTableEndsAndIgnoresBitSeven) {
    const uint32_t n = note_at(0), a = 0x80330000;
    // One table read from both ends: the right side mirrors the left.
    for (uint32_t i = 0; i < 128; i++) mem().write<float>(data::kPlainLeft + 4 * i, static_cast<float>(i) / 1000.0f);
    mem().write<int8_t>(drv::kOutputMode, 2);
    mem().write<float>(a + attr::kFreq, 1.0f);
    // Without the clamp every volume below would come out three times as large.
    mem().write<float>(a + attr::kVelocity, 3.0f);  // clamped to 1.0
    struct Case {
        uint8_t pan;
        int16_t left, right;
    };
    // Left reads index pan & 0x7F and right reads 127 minus that. Pan 0x40 gives 64 and 63, and
    // 0xFF gives the same result as 0x7F.
    for (Case c : {Case{0, 0, 127}, Case{0x7F, 127, 0}, Case{0xFF, 127, 0}, Case{0x80, 0, 127}, Case{0x40, 64, 63}}) {
        mem().write<uint8_t>(a + attr::kPan, c.pan);
        caller.call(func_8000ADA0, n, kRecords, a);
        EXPECT_EQ(mem().read<int16_t>(kRecords + rec::kVolL), c.left) << int(c.pan);
        EXPECT_EQ(mem().read<int16_t>(kRecords + rec::kVolR), c.right) << int(c.pan);
    }
}

// When the channel has lost its player, the update stops the channel once and lets the note go.
// The note is not freed at once: it keeps priority 1 with its release pending, so it can still
// fade out.
TEST_F(NoteUpdate, ChannelWithoutPlayerIsStoppedAndTheNoteWaits) {
    const uint32_t n = static_cast<uint32_t>(caller.call(func_8000C560, kLayer));
    FakeFunction stop(neighbour::kChannelStop, "channel stop");
    mem().write<uint32_t>(kChannel + chan::kPlayer, 0);
    caller.call(func_8000B338);
    ASSERT_EQ(stop.calls().size(), 1u);
    EXPECT_EQ(stop.calls()[0].arg(0), kChannel);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kPriority), 1u);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kRelease), 1u);
}

TEST_F(NoteUpdate, DecayKeepsAttributesAndSetsTheSustainLevel) {
    const uint32_t n = static_cast<uint32_t>(caller.call(func_8000C560, kLayer));
    const uint32_t rates = 0x80334000;
    mem().write<uint32_t>(drv::kBase + 0x2A28, rates);
    // The channel's release rate is an index into this table of floats, so rate 3 reads the word
    // at offset 12.
    mem().write<float>(rates + 4 * 3, 0.125f);
    mem().write<uint8_t>(kChannel + chan::kReleaseRate, 3);
    mem().write<uint8_t>(kChannel + chan::kSustain, 128);
    mem().write<uint8_t>(kChannel + chan::kReleasePriority, 2);
    mem().write<uint8_t>(kChannel + chan::kGain, 9);
    mem().write<float>(kLayer + layer::kNoteFreq, 1.5f);
    mem().write<uint8_t>(kLayer + layer::kNotePan, 0x30);
    mem().write<float>(n + note::kEnv + env::kLevel, 0.5f);
    // The kept block has a gap after the stereo bits: frequency, velocity and
    // filter start at +0x54, and the word at +0x50 is not the note's to write.
    const uint32_t gap = game::Note::kept_stereo.offset + 1;
    // A marker value in the gap shows whether the copy of the attributes writes past the stereo
    // bits.
    mem().write<uint32_t>(n + gap, 0xA5A5A5A5u);
    caller.call(func_8000BBF4, kLayer);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kRelease), 1u);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kPriority), 2u);
    // The layer is detached, but the note remembers it as its previous layer. From here on it
    // sounds on the kept frequency, pan and gain.
    EXPECT_EQ(mem().read<uint32_t>(n + note::kPrevLayer), kLayer);
    EXPECT_EQ(mem().read<uint32_t>(n + note::kLayer), kNone);
    EXPECT_FLOAT_EQ(game::Note::kept_frequency.get(rdram(), n), 1.5f);
    EXPECT_EQ(game::Note::kept_frequency.offset, 0x54u);
    EXPECT_EQ(game::Note::kept_pan.get(rdram(), n), 0x30u);
    EXPECT_EQ(game::Note::kept_gain.get(rdram(), n), 9u);
    EXPECT_EQ(mem().read<uint32_t>(n + gap), 0xA5A5A5A5u);
    EXPECT_FLOAT_EQ(mem().read<float>(n + note::kEnv + env::kFade), 0.125f);
    // The sustain level is the channel's 128 taken as 128 / 256 and multiplied by the current
    // level 0.5, giving 0.25.
    EXPECT_FLOAT_EQ(mem().read<float>(n + note::kEnv + env::kSustain), 0.25f);
    EXPECT_NE(mem().read<uint8_t>(n + note::kEnv + env::kFlags) & env::kDecayReq, 0);
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kDecaying), 1u);
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kActive), 0u);
}

// One player update passes changes down in order, from player to channel to layer, because each
// level uses the result of the one above it.
TEST_F(NoteUpdate, ChannelChangesReachItsLayersAndPlayerFadeStops) {
    const uint32_t n = static_cast<uint32_t>(caller.call(func_8000C560, kLayer));
    mem().write<uint32_t>(kChannel + chan::kLayers, kLayer);
    mem().write<uint32_t>(kPlayer + player::kChannels, kChannel);
    mem().write<float>(kChannel + chan::kVolume, 0.5f);
    mem().write<float>(kChannel + chan::kVolumeScale, 1.0f);
    mem().write<float>(kChannel + chan::kFreqScale, 2.0f);
    mem().write<uint8_t>(kChannel + chan::kPan, 100);
    mem().write<uint8_t>(kChannel + chan::kPanWeight, 64);
    // These bits tell the update which values to work out again; they are cleared once the layers
    // have the new ones.
    mem().write<uint8_t>(kChannel + chan::kChanges, chan::kChFreq | chan::kChVolume | chan::kChPan);
    mem().write<uint8_t>(kLayer + layer::kFlags, 0x80);
    mem().write<uint8_t>(kLayer + layer::kPan, 20);
    mem().write<float>(kLayer + layer::kFreq, 1.5f);
    mem().write<float>(kLayer + layer::kVelSquared, 0.5f);
    mem().write<float>(kPlayer + player::kVolume, 1.0f);
    mem().write<float>(kPlayer + player::kFadeVolume, 0.5f);
    mem().write<uint8_t>(kPlayer + player::kFlags, 0x80 | player::kVolumeChanged);
    caller.call(func_8000CAB8, kPlayer);
    EXPECT_FLOAT_EQ(mem().read<float>(kPlayer + player::kAppliedVolume), 0.5f);
    // The channel's volume is squared after the player's share is applied: 0.5 * 1.0 * 0.5 = 0.25,
    // and 0.25 * 0.25 = 0.0625. The layer's 0.5 is already squared, so its velocity becomes 0.5 *
    // 0.0625 = 0.03125.
    EXPECT_FLOAT_EQ(mem().read<float>(kChannel + chan::kAppliedVolume), 0.0625f);
    EXPECT_FLOAT_EQ(mem().read<float>(kLayer + layer::kNoteFreq), 3.0f);
    EXPECT_FLOAT_EQ(mem().read<float>(kLayer + layer::kNoteVel), 0.03125f);
    // The pan weight is out of 128, so 64 gives channel and layer equal parts: (6400 + 1280) >> 7
    // = 60.
    EXPECT_EQ(mem().read<uint8_t>(kLayer + layer::kNotePan), (100 * 64 + 64 * 20) >> 7);
    EXPECT_EQ(mem().read<uint8_t>(kChannel + chan::kChanges), 0u);
    EXPECT_EQ(mem().read<uint8_t>(kPlayer + player::kFlags) & player::kVolumeChanged, 0);
    (void)n;
    // A fade-out that runs out stops the player.
    FakeFunction stop(neighbour::kPlayerStop, "player stop");
    mem().write<uint8_t>(kPlayer + player::kFadeState, 2);
    // The timer counts updates, so the first call leaves one to go and the second ends the fade
    // and stops the player.
    mem().write<int16_t>(kPlayer + player::kFadeTimer, 2);
    mem().write<float>(kPlayer + player::kFadeStep, -0.4f);
    caller.call(func_8000CAB8, kPlayer);
    EXPECT_TRUE(stop.calls().empty());
    caller.call(func_8000CAB8, kPlayer);
    ASSERT_EQ(stop.calls().size(), 1u);
    // Two steps of -0.4 would carry 0.5 to -0.3, but the fade volume ends at 0.0, so it does not
    // go negative.
    EXPECT_FLOAT_EQ(mem().read<float>(kPlayer + player::kFadeVolume), 0.0f);
}

}  // namespace
}  // namespace a5_test
