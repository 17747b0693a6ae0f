// The layer script and the steps from a note command to a note.
#include <gtest/gtest.h>

#include "game/records/note.h"
#include "sequence_fixture.h"

namespace audio_sequence {
namespace {

using game::Drum;
using game::Note;
using game::SampleRecord;
using game::Sound;

// Velocities are squared and divided by this, so 127 gives 1.0 and 64 gives 4096 / 16129, about
// 0.25.
constexpr float kVelocityK = 127.0f * 127.0f;

// Starts channel 0 with a script of its own and claims its layer 0, then feeds that layer short
// byte scripts. A test can stop after the script run, the parse or the resolve step and read what
// the layer record holds at that point.
class LayerScriptTest : public SequenceTest {
protected:
    LayerScriptTest() {
        mem().write<float>(AudioData::layer_velocity_k.addr, kVelocityK);
        mem().write<float>(AudioData::large_note_velocity_k.addr, kVelocityK);
        // A straight line in place of real pitch ratios: pitch p reads 1 + p / 16, exact in a
        // float, so a frequency ratio shows which pitch was looked up. Pitch 0x70 gives 8.
        for (uint32_t p = 0; p < 128; p++) mem().write<float>(AudioData::kNoteTable + 4 * p, 1.0f + p / 16.0f);
        // The channel's script sits at 0x1000 so that layer scripts can be written from offset 0
        // without overwriting it.
        script(0x1000, {0xFE});
        start_channel(0, 0x1000);
        // The layer record can only be fetched after the claim has succeeded, hence the check
        // before layer().
        EXPECT_EQ(call_s32(channel_claim_layer, ch(), 0), 0);
        l_ = layer(ch(), 0);
    }
    uint32_t ch() const { return channel(0); }
    uint32_t l() const { return l_; }
    void layer_at(uint32_t offset, std::initializer_list<uint8_t> bytes) {
        put(SeqLayer::script.at(l_), ScriptState::position, script(offset, bytes));
    }
    // One note command through the script and the parse.
    int32_t next_note() {
        const int32_t cmd = call_s32(layer_script_run, l_);
        // The -2 keeps a script that gave no note apart from the -1 of the parse, which means a
        // note command that is silent.
        if (cmd < 0) return -2;
        return call_s32(layer_note_parse, l_, cmd);
    }
    int32_t resolve(int32_t pitch) { return call_s32(layer_note_resolve, l_, pitch); }
    // The flag has to go with the code for the layer to take the channel's instrument. With 0x90
    // the layer resolves without a sound record, so a test needs no instrument or sample data.
    void channel_plays_raw_code(uint8_t code) {
        put(ch(), SeqChannel::instrument, code);
        put(ch(), SeqChannel::flags, get(ch(), SeqChannel::flags) | SeqChannel::kInstrumentSet);
    }
    bool silent() const { return (get(l_, SeqLayer::flags) & SeqLayer::kSilent) != 0; }

private:
    uint32_t l_ = 0;
};

TEST_F(LayerScriptTest, DurationsAndGatesOfTheNormalEncoding) {
    // C3 sets the short duration to 10 and C9 the gate to 0x80. A note below 0x40 brings its own
    // duration, one from 0x40 takes the short one, and one from 0x80 repeats the last explicit
    // one. Gate ticks are duration x gate / 256, rounded down: 20 x 0x80 gives 10, and 20 x 0xFF
    // gives 19.
    layer_at(0, {0xC3, 10, 0xC9, 0x80, 0x05, 20, 0x45, 0x85, 0xC9, 0, 0x85, 0xC9, 0xFF, 0x85});
    struct Row {
        int32_t pitch;
        int16_t delay, gate_ticks;
    };
    const Row rows[] = {{5, 20, 10}, {5, 10, 5}, {5, 20, 10}, {5, 20, 0}, {5, 20, 19}};
    for (const Row& r : rows) {
        EXPECT_EQ(next_note(), r.pitch);
        EXPECT_EQ(get(l(), SeqLayer::delay), r.delay);
        EXPECT_EQ(get(l(), SeqLayer::gate_ticks), r.gate_ticks);
    }
    // The short note of 10 ticks did not replace the last explicit duration, which is why the
    // third row is 20 long again.
    EXPECT_EQ(get(l(), SeqLayer::last_duration), 20);
}

TEST_F(LayerScriptTest, LargeNotesCarryTheirVelocityAndGate) {
    put(ch(), SeqChannel::flags, get(ch(), SeqChannel::flags) | SeqChannel::kLargeNotes);
    // With large notes the velocity follows the duration in the note itself. The first form also
    // carries a gate, 10 x 0x40 / 256 = 2; the second has none and gets 0; the third has a gate
    // but no duration, so 12 x 0xFF / 256 = 11.
    layer_at(0, {0x05, 10, 200, 0x40, 0x47, 12, 80, 0x87, 0x7F, 0xFF});
    EXPECT_EQ(next_note(), 5);
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::velocity), 1.0f) << "200 counts as 127";
    EXPECT_EQ(get(l(), SeqLayer::gate_ticks), 2);
    EXPECT_EQ(next_note(), 7);
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::velocity), 80.0f * 80.0f / kVelocityK);
    EXPECT_EQ(get(l(), SeqLayer::gate_ticks), 0);
    EXPECT_EQ(next_note(), 7);
    EXPECT_EQ(get(l(), SeqLayer::delay), 12) << "the last explicit duration";
    EXPECT_EQ(get(l(), SeqLayer::gate_ticks), 11);
}

TEST_F(LayerScriptTest, RestsAndSuppressedNotesAreSilent) {
    layer_at(0, {0xC0, 5, 0x05, 3});
    EXPECT_EQ(next_note(), -1);
    EXPECT_EQ(get(l(), SeqLayer::delay), 5);
    EXPECT_TRUE(silent());
    // The flag is set between the two commands, so the rest is parsed without it and the note with
    // it. The note still uses up its duration, which keeps the layer in time with the others.
    put(ch(), SeqChannel::flags, get(ch(), SeqChannel::flags) | SeqChannel::kNoNewNotes);
    EXPECT_EQ(next_note(), -1);
    EXPECT_EQ(get(l(), SeqLayer::delay), 3) << "the delay still runs";
    EXPECT_TRUE(silent());
}

TEST_F(LayerScriptTest, VelocityAndGateFromThePlayersTables) {
    script(0x200, {0, 0, 0, 64});
    script(0x300, {0, 0, 0x40});
    put(player(), MusicPlayer::velocity_table, kSeq + 0x200);
    put(player(), MusicPlayer::gate_table, kSeq + 0x300);
    // D3 takes entry 3 of the velocity table (64) and E2 entry 2 of the gate table (0x40, so 8 x
    // 0x40 / 256 = 2 ticks). A later C1 overrides the table's velocity for the next note.
    layer_at(0, {0xD3, 0xE2, 0x05, 8, 0xC1, 127, 0x05, 8});
    EXPECT_EQ(next_note(), 5);
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::velocity), 64.0f * 64.0f / kVelocityK);
    EXPECT_EQ(get(l(), SeqLayer::gate_ticks), 2);
    EXPECT_EQ(next_note(), 5);
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::velocity), 1.0f);
}

TEST_F(LayerScriptTest, ADelayCommandEndsTheLayer) {
    // The note after FE must not be reached: the run returns -1 with the layer marked finished and
    // no longer enabled.
    layer_at(0, {0xC9, 3, 0xFE, 0x05, 1});
    EXPECT_EQ(call_s32(layer_script_run, l()), -1);
    EXPECT_EQ(get(l(), SeqLayer::flags) & (SeqLayer::kEnabled | SeqLayer::kFinished), SeqLayer::kFinished);
}

TEST_F(LayerScriptTest, AScriptWithoutANoteRestsATick) {
    // The jump counts from the byte after its operand, so -2 lands on the jump itself and the
    // script would loop for ever. The run gives up, and a silent one-tick delay keeps the layer
    // enabled so that it is tried again later.
    layer_at(0, {0xF4, static_cast<uint8_t>(-2)});
    // Keeps whatever the run prints out of the test log; the text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(call_s32(layer_script_run, l()), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(get(l(), SeqLayer::flags) & (SeqLayer::kEnabled | SeqLayer::kSilent),
              SeqLayer::kEnabled | SeqLayer::kSilent);
    EXPECT_EQ(get(l(), SeqLayer::delay), 1);
}

TEST_F(LayerScriptTest, TransposedPitchesPastTheTableAreSilent) {
    channel_plays_raw_code(0x90);
    put(player(), MusicPlayer::transposition, 0x50);
    // 0x3F + 0x50 = 0x8F is past the 128 table entries, while 0x20 + 0x50 = 0x70 is still inside
    // and reads 8.
    EXPECT_EQ(resolve(0x3F), -1);
    EXPECT_TRUE(silent());
    EXPECT_EQ(resolve(0x20), 1);
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::freq_ratio), 1.0f + 0x70 / 16.0f);
    EXPECT_EQ(get(l(), SeqLayer::sound), 0u);
    EXPECT_EQ(get(l(), SeqLayer::duration), get(l(), SeqLayer::delay));
}

TEST_F(LayerScriptTest, InstrumentSoundsAndTheirTuning) {
    constexpr uint32_t kIns = 0x80500000, kSample = 0x80500100;
    mem().write<uint8_t>(game::Instrument::low_key.at(kIns), 10);
    mem().write<uint8_t>(game::Instrument::high_key.at(kIns), 40);
    // The three sounds share a sample and differ in their tuning, so the sound address and the
    // ratio tell which one was chosen.
    for (auto sound : {game::Instrument::low_sound, game::Instrument::sound, game::Instrument::high_sound}) {
        mem().write<uint32_t>(Sound::sample.at(sound.at(kIns)), kSample);
    }
    mem().write<float>(Sound::tuning.at(game::Instrument::sound.at(kIns)), 2.0f);
    mem().write<float>(Sound::tuning.at(game::Instrument::high_sound.at(kIns)), 0.5f);
    put(ch(), SeqChannel::instrument, 1);
    put(ch(), SeqChannel::instrument_record, kIns);
    put(ch(), SeqChannel::flags, get(ch(), SeqChannel::flags) | SeqChannel::kInstrumentSet);
    put(l(), SeqLayer::freq_scale, 1.5f);
    // Pitch 20 lies between the keys 10 and 40 and takes the middle sound: table ratio 2.25 x
    // tuning 2 x layer scale 1.5 = 6.75. Pitch 50 is above the high key and takes the high sound.
    EXPECT_EQ(resolve(20), 0) << "a new sound";
    EXPECT_EQ(get(l(), SeqLayer::sound), game::Instrument::sound.at(kIns));
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::freq_ratio), (1.0f + 20 / 16.0f) * 2.0f * 1.5f);
    EXPECT_EQ(resolve(22), 1) << "the same sound again";
    EXPECT_EQ(resolve(50), 0);
    EXPECT_EQ(get(l(), SeqLayer::sound), game::Instrument::high_sound.at(kIns));
}

TEST_F(LayerScriptTest, DrumsTakeTheirEnvelopePanAndSound) {
    auto& drums = replace<bank_drum>("drum lookup");
    constexpr uint32_t kDrum = 0x80500000;
    mem().write<uint8_t>(Drum::release_rate.at(kDrum), 0x21);
    mem().write<uint8_t>(Drum::pan.at(kDrum), 0x10);
    mem().write<float>(Sound::tuning.at(Drum::sound.at(kDrum)), 1.25f);
    mem().write<uint32_t>(Drum::envelope.at(kDrum), 0x80501000u);
    // C6 7F selects drums and C2 sets the layer transposition to 2. The script has to run before
    // resolve(), which goes by the instrument it leaves in the layer.
    layer_at(0, {0xC6, 0x7F, 0xC2, 2, 0x05, 4});
    put(ch(), SeqChannel::transposition, 1);
    put(ch(), SeqChannel::bank_id, 3);
    drums.returns(kDrum);
    EXPECT_EQ(next_note(), 5);
    EXPECT_EQ(get(l(), SeqLayer::instrument), SeqLayer::kDrums);
    EXPECT_EQ(resolve(5), 0);
    EXPECT_EQ(drums.last_call().arg(0), 3u);
    EXPECT_EQ(drums.last_call().arg(1), 8u) << "pitch + channel + layer transposition";
    EXPECT_EQ(get(l(), SeqLayer::pan), 0x10);
    EXPECT_EQ(get(SeqLayer::envelope.at(l()), EnvelopeSettings::release_rate), 0x21);
    EXPECT_EQ(get(SeqLayer::envelope.at(l()), EnvelopeSettings::points), 0x80501000u);
    // For a drum the pitch picks the record and not the speed, so the ratio is the tuning alone,
    // without the note table.
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::freq_ratio), 1.25f);
    // An empty drum slot makes the note silent instead of being read as a record.
    drums.returns(0);
    EXPECT_EQ(resolve(5), -1);
    EXPECT_TRUE(silent());
}

// A glide whose speed would divide by zero takes the fastest speed.
TEST_F(LayerScriptTest, GlideSpeeds) {
    channel_plays_raw_code(0x90);
    put(kDriver, Driver::updates_per_frame, 4);
    struct Row {
        std::initializer_list<uint8_t> glide;
        int32_t speed;
    };
    const Row rows[] = {
        {{0xC7, 0x01, 0x30, 0}, 0x7FFF},      // glide time 0
        {{0xC7, 0x81, 0x30, 0}, 0x7FFF},      // tempo-relative, time 0
        {{0xC7, 0x01, 0x30, 8}, 0x1000},      // 0x20000 / (4 x 8)
        {{0xC7, 0x81, 0x30, 2}, 0x4000},      // ((5760 << 15) / 5760 << 8) / (2 x 0x100)
        {{0xC7, 0x01, 0x30, 0xFF, 0xFF}, 1},  // at least 1
    };
    // With the tempo equal to kThreshold the two 5760 factors in the tempo-relative row cancel. In
    // the last row FF FF is the two-byte time 0x7FFF, and 0x20000 / (4 x 0x7FFF) rounds down to 1.
    put(player(), MusicPlayer::tempo, kThreshold);
    uint32_t at = 0;
    for (const Row& r : rows) {
        script(at, r.glide);
        // The glide command is four or five bytes long, so the note goes directly behind it. At
        // most eight bytes are used, and the step of 0x10 keeps the rows apart.
        const uint32_t note = at + static_cast<uint32_t>(r.glide.size());
        script(note, {0x10, 0x81, 0x00});  // duration 0x100
        put(SeqLayer::script.at(l()), ScriptState::position, kSeq + at);
        EXPECT_EQ(resolve(next_note()), 1);
        EXPECT_EQ(get(SeqLayer::portamento.at(l()), Portamento::speed), r.speed) << "row at " << at;
        at += 0x10;
    }
}

TEST_F(LayerScriptTest, GlideModeOneLastsOneNoteAndModeFiveChains) {
    channel_plays_raw_code(0x90);
    const uint32_t glide = SeqLayer::portamento.at(l());
    layer_at(0, {0xC7, 0x01, 0x30, 4, 0x10, 4});
    EXPECT_EQ(resolve(next_note()), 1);
    EXPECT_FLOAT_EQ(get(l(), SeqLayer::freq_ratio), 1.0f + 0x30 / 16.0f) << "mode 1 starts at the target";
    // The ratio starts at 4 for pitch 0x30 and the note's own is 2 for pitch 0x10. The extent is
    // the relative change between them, 2 / 4 - 1 = -0.5.
    EXPECT_FLOAT_EQ(get(glide, Portamento::extent), (1.0f + 0x10 / 16.0f) / (1.0f + 0x30 / 16.0f) - 1.0f);
    // Preparing for the next note clears mode 1, so a glide has to be asked for again; mode 5
    // below survives the same call.
    caller.call(layer_note_prepare, l());
    EXPECT_EQ(get(glide, Portamento::mode), 0);

    layer_at(0x10, {0xC7, 0x05, 0x30, 4, 0x10, 4});
    EXPECT_EQ(resolve(next_note()), 1);
    EXPECT_EQ(get(l(), SeqLayer::glide_target), 0x10) << "the next note glides from this one";
    caller.call(layer_note_prepare, l());
    EXPECT_EQ(get(glide, Portamento::mode), 5);
}

TEST_F(LayerScriptTest, NoteStartAllocatesAndStartsTheNote) {
    constexpr uint32_t kNote = 0x80520000;
    auto& alloc = replace<layer_note_alloc>("allocate").returns(kNote);
    auto& vibrato = replace<note_vibrato_start>("vibrato start");
    auto& glide = replace<note_portamento_start>("portamento start");
    // The allocator is faked and does not link the record to the layer. The link is made by hand,
    // so that the note is this layer's when the continuous case below looks at it.
    mem().write<uint32_t>(Note::layer.at(kNote), l());
    EXPECT_EQ(call_s32(layer_note_start, l(), 0), 0);
    EXPECT_EQ(get(l(), SeqLayer::note), kNote);
    EXPECT_EQ(alloc.call_count(), 1u);
    EXPECT_EQ(vibrato.call_count(), 1u);
    EXPECT_EQ(glide.call_count(), 1u);

    // Continuous notes with the same sound keep the sounding note.
    put(l(), SeqLayer::flags, get(l(), SeqLayer::flags) | SeqLayer::kContinuous | SeqLayer::kSounding);
    replace<note_wave_update_harmonic>("wave update");
    EXPECT_EQ(call_s32(layer_note_start, l(), 1), 0);
    EXPECT_EQ(alloc.call_count(), 1u);
    EXPECT_EQ(vibrato.call_count(), 1u);
    EXPECT_EQ(glide.call_count(), 2u);

    // A sample still to be loaded starts nothing.
    constexpr uint32_t kSound = 0x80530000, kSample = 0x80530100;
    mem().write<uint32_t>(Sound::sample.at(kSound), kSample);
    mem().write<uint32_t>(SampleRecord::bits.at(kSample), (2u << SampleRecord::kCodecShift) | (1u << 26));
    put(l(), SeqLayer::sound, kSound);
    // Overwriting the flags drops continuous, sounding and silent, so the start cannot keep the
    // old note and the silent flag seen afterwards was set by this call.
    put(l(), SeqLayer::flags, SeqLayer::kEnabled);
    EXPECT_EQ(call_s32(layer_note_start, l(), 0), -1);
    EXPECT_TRUE(silent());
    // The start fails before it allocates, so no note is taken for a sample that cannot play yet.
    EXPECT_EQ(alloc.call_count(), 1u);
}

// One command per row, then a note: what the layer command leaves in the
// layer record (channel transposition 1, player transposition 2, layer
// transposition 3).
TEST_F(LayerScriptTest, CommandsLeaveTheirFields) {
    const uint32_t env = SeqLayer::envelope.at(l());
    const uint32_t glide = SeqLayer::portamento.at(l());
    auto flag = [&](uint8_t bit) { return (get(l(), SeqLayer::flags) & bit) != 0; };
    auto& release = replace<layer_note_release>("release");
    auto& lookup = replace<channel_instrument_lookup>("instrument lookup");
    // The release calls add up over the rows, so the C4 check compares with the count saved just
    // before its row.
    size_t releases = 0;
    // CE reads its argument as signed and centres it on entry 0x80: FF is -1 and takes entry 0x7F.
    mem().write<float>(AudioData::kFineBendTable + 4 * 0x7F, 0.75f);
    // Each check is a lambda that runs after its row's script, so it sees the layer as that row
    // left it. It captures by reference and reads current values, including the updated release
    // count.
    const CommandRow rows[] = {
        {"C1 squared velocity",
         {0xC1, 0x40},
         [&] { EXPECT_FLOAT_EQ(get(l(), SeqLayer::velocity), 64.0f * 64 / kVelocityK); }},
        {"C2 transposition 0-255", {0xC2, 200}, [&] { EXPECT_EQ(get(l(), SeqLayer::transposition), 200); }},
        {"C3 two-byte short duration",
         {0xC3, 0x81, 0x02},
         [&] { EXPECT_EQ(get(l(), SeqLayer::short_duration), 0x102); }},
        {"C4 continuous on",
         {0xC4},
         [&] {
             EXPECT_TRUE(flag(SeqLayer::kContinuous));
             EXPECT_FALSE(flag(SeqLayer::kBlocked));
             EXPECT_EQ(release.call_count(), releases + 1) << "the note is released";
         }},
        {"C5 continuous off",
         {0xC4, 0xC5},
         [&] {
             EXPECT_FALSE(flag(SeqLayer::kContinuous));
             EXPECT_FALSE(flag(SeqLayer::kBlocked));
         }},
        {"C6 found instrument",
         {0xC6, 0x05},
         [&] {
             // The layer stores the number the lookup returns (6), not the script's byte (5),
             // which is only passed on.
             EXPECT_EQ(get(l(), SeqLayer::instrument), 6);
             EXPECT_EQ(lookup.last_call().arg(1), 5u);
             EXPECT_EQ(lookup.last_call().arg(2), SeqLayer::instrument_record.at(l()));
             EXPECT_EQ(lookup.last_call().arg(3), env);
         }},
        {"C6 7F drums", {0xC6, 0x7F}, [&] { EXPECT_EQ(get(l(), SeqLayer::instrument), SeqLayer::kDrums); }},
        {"C6 raw code",
         {0xC6, 0x90},
         [&] {
             EXPECT_EQ(get(l(), SeqLayer::instrument), 0x90);
             EXPECT_EQ(get(l(), SeqLayer::instrument_record), 0u);
             EXPECT_EQ(get(env, EnvelopeSettings::release_rate), 0x66) << "kept below 0xFF";
         }},
        {"C6 FF the channel's",
         {0xC6, 0xFF},
         [&] {
             EXPECT_EQ(get(l(), SeqLayer::instrument), SeqLayer::kChannelInstrument);
             EXPECT_EQ(get(env, EnvelopeSettings::release_rate), 0);
         }},
        {"C7 variable-length time",
         {0xC7, 0x03, 10, 0x81, 0x00},
         [&] {
             EXPECT_EQ(get(glide, Portamento::mode), 3);
             EXPECT_EQ(get(l(), SeqLayer::glide_target), 16) << "10 + 1 + 3 + 2";
             EXPECT_EQ(get(l(), SeqLayer::glide_time), 0x100);
         }},
        {"C7 tempo-relative byte time",
         {0xC7, 0x82, 10, 0x90},
         [&] {
             // Bit 7 of the mode selects a time of one byte, so 0x90 stands for itself. Without
             // that bit it would be the first byte of a two-byte time, as 81 00 is in the row
             // above.
             EXPECT_EQ(get(glide, Portamento::mode), 0x82);
             EXPECT_EQ(get(l(), SeqLayer::glide_time), 0x90);
         }},
        {"C7 target with bit 7", {0xC7, 0x01, 0x7C, 1}, [&] { EXPECT_EQ(get(l(), SeqLayer::glide_target), 0); }},
        {"C8 glide off", {0xC7, 0x01, 1, 1, 0xC8}, [&] { EXPECT_EQ(get(glide, Portamento::mode), 0); }},
        {"C9 gate", {0xC9, 0x40}, [&] { EXPECT_EQ(get(l(), SeqLayer::gate), 0x40); }},
        {"CA pan", {0xCA, 0x22}, [&] { EXPECT_EQ(get(l(), SeqLayer::pan), 0x22); }},
        {"CB envelope at base + offset",
         {0xCB, 0x90, 0x80, 0x0C},
         [&] {
             // The offset is big-endian and unsigned: 90 80 is added as 0x9080 and not as a
             // negative number.
             EXPECT_EQ(get(env, EnvelopeSettings::points), kSeq + 0x9080);
             EXPECT_EQ(get(env, EnvelopeSettings::release_rate), 0x0C);
         }},
        {"CC own pan", {0xCC}, [&] { EXPECT_TRUE(flag(SeqLayer::kOwnPan)); }},
        {"CD stereo byte", {0xCD, 0x11}, [&] { EXPECT_EQ(get(l(), SeqLayer::stereo), 0x11); }},
        {"CE second bend table, signed", {0xCE, 0xFF}, [&] { EXPECT_FLOAT_EQ(get(l(), SeqLayer::freq_scale), 0.75f); }},
        {"CF release rate byte", {0xCF, 0x55}, [&] { EXPECT_EQ(get(env, EnvelopeSettings::release_rate), 0x55); }},
        {"F0 F1 do nothing", {0xF0, 0xF1}, [&] { EXPECT_EQ(get(l(), SeqLayer::gate), 0x80); }},
    };
    // With the layer's 3 the transpositions add up to 6. That also explains the zero target above:
    // 0x7C + 6 = 0x82 does not fit in seven bits and is stored as 0.
    put(ch(), SeqChannel::transposition, 1);
    put(player(), MusicPlayer::transposition, 2);
    lookup.returns(6);
    uint32_t at = 0;
    for (const CommandRow& r : rows) {
        SCOPED_TRACE(r.what);
        // A note (05 01) follows the row's bytes, and the result is the offset where that note
        // begins.
        const uint32_t end = command_at(at, r.bytes, {0x05, 1});
        // The rows share one layer, so the fields they change are put back first. Blocked is set
        // on purpose, so that C4 and C5 can be seen clearing it.
        put(l(), SeqLayer::flags, SeqLayer::kEnabled | SeqLayer::kBlocked);
        put(l(), SeqLayer::transposition, 3);
        put(l(), SeqLayer::gate, 0x80);
        put(env, EnvelopeSettings::release_rate, 0x66);
        put(SeqLayer::script.at(l()), ScriptState::position, kSeq + at);
        releases = release.call_count();
        EXPECT_EQ(call_s32(layer_script_run, l()), 0x05);
        // The run stops after the note's command byte and leaves its duration to the parse. A
        // command that read too many or too few arguments would end up elsewhere.
        EXPECT_EQ(position_of(SeqLayer::script.at(l())), kSeq + end + 1) << "the arguments read";
        r.check();
        at = end + 2;
    }
}

}  // namespace
}  // namespace audio_sequence
