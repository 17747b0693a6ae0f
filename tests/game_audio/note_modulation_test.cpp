// Envelopes, portamento and vibrato on their own state records.
#include "note_fixture.h"

namespace audio_notes {
namespace {

constexpr uint32_t kEnv = 0x80320000;
constexpr uint32_t kPoints = 0x80320100;

// Runs the step functions on bare records in console memory, with the driver's constants set to
// values that let the expected results be worked out by hand.
class Modulation : public NoteTest {
protected:
    void SetUp() override {
        // With this scale a point value of 0x7FFF comes out as level 1.0.
        mem().write<float>(AudioData::envelope_k.addr, 32767.0f);
        mem().write<float>(AudioData::envelope_floor.addr, 0.001f);
        mem().write<float>(Driver::quarter_updates_per_frame.at(kDriver), 1.0f);
        // The bend table is indexed by a signed number, so `kPitchBend` is the address of entry 0
        // and entry -128 lies 512 bytes below it. The unsigned offset wraps around to reach it.
        // Values are linear: entry 0 is 1.0, entry 64 is 1.25.
        for (int i = -128; i < 128; i++) {
            mem().write<float>(AudioData::kPitchBend + static_cast<uint32_t>(4 * i),
                               1.0f + static_cast<float>(i) / 256.0f);
        }
    }
    // Writes a list of (time, value) pairs and readies the envelope in state 1, its start state. A
    // time of 0 ends the envelope, -1 holds the level and -2 jumps to the point given as value.
    // Nothing is appended, so the list must end in one of these. The state is written after
    // `envelope_init`, which makes it independent of what that call leaves there.
    void points(std::initializer_list<std::pair<int16_t, int16_t>> list) {
        uint32_t a = kPoints;
        for (auto [t, v] : list) {
            mem().write<int16_t>(a, t);
            mem().write<int16_t>(a + 2, v);
            a += 4;
        }
        caller.call(envelope_init, kEnv, kPoints);
        mem().write<uint8_t>(Envelope::state.at(kEnv), 1);
    }
    float step() { return caller.call_f(envelope_step, kEnv); }
    // Masks off the request and hang bits that share the byte with the state.
    uint8_t state() { return mem().read<uint8_t>(Envelope::state.at(kEnv)) & Envelope::kStateMask; }
};

// A time of 2 gives two steps, 0.5 in state 4 and 1.0 with the ramp done in state 3. The third
// step reads the end point and drops to state 0.
TEST_F(Modulation, OneRampThenTheEndFreesTheNote) {
    points({{2, 0x7FFF}, {0, 0}});
    EXPECT_FLOAT_EQ(step(), 0.5f);
    EXPECT_EQ(state(), 4);
    EXPECT_FLOAT_EQ(step(), 1.0f);
    EXPECT_EQ(state(), 3);
    step();
    EXPECT_EQ(state(), 0);
}

TEST_F(Modulation, JumpToPointZeroLoopsWithoutRestart) {
    points({{1, 0x7FFF}, {-2, 0}});
    // Must follow `points`, which overwrites the whole byte with a plain 1. The second `points`
    // call below clears the flag again in the same way.
    mem().write<uint8_t>(Envelope::state.at(kEnv), 1 | Envelope::kHangAtStart);
    step();
    EXPECT_EQ(state(), 5) << "hang at start";
    points({{1, 0x7FFF}, {-2, 0}});
    step();
    EXPECT_EQ(mem().read<uint8_t>(Envelope::next_point.at(kEnv)), 1u);
    // Reads the jump, then point 0 again in the same update, ramps once and
    // waits on the next point; never back in the start state.
    EXPECT_FLOAT_EQ(step(), 1.0f);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(mem().read<uint8_t>(Envelope::next_point.at(kEnv)), 1u);
}

// Point 0 jumps to itself, so following jumps within one update would never finish. The envelope
// goes to the hold state 5 instead.
TEST_F(Modulation, JumpLoopWithoutRampHoldsTheLevel) {
    points({{-2, 0}});
    step();
    EXPECT_EQ(state(), 5);
}

TEST_F(Modulation, DecayWithoutSustainRunsDownLikeARelease) {
    points({{-1, 0}});
    step();
    mem().write<float>(Envelope::level.at(kEnv), 0.5f);
    mem().write<float>(Envelope::fade_rate.at(kEnv), 0.2f);
    mem().write<uint8_t>(Envelope::state.at(kEnv), 5 | Envelope::kDecayRequest);
    // This step only turns the request into state 6 and the level stays at 0.5. The following
    // steps give 0.3 and 0.1, then the level stops at 0 instead of going negative and the state
    // becomes 0.
    step();
    EXPECT_EQ(state(), 6);
    EXPECT_FLOAT_EQ(step(), 0.3f);
    step();
    step();
    EXPECT_FLOAT_EQ(step(), 0.0f);
    EXPECT_EQ(state(), 0);
}

TEST_F(Modulation, ReleaseWinsOverDecay) {
    points({{-1, 0}});
    mem().write<uint8_t>(Envelope::state.at(kEnv), 5 | Envelope::kDecayRequest | Envelope::kReleaseRequest);
    step();
    // Compares the whole byte, not `state()`, so a request bit left set would fail here too.
    EXPECT_EQ(mem().read<uint8_t>(Envelope::state.at(kEnv)), 7u);
}

// Speed 0x100 moves one table entry per update. Update 126 reads entry 126, and update 127 still
// returns the bend of entry 127, the last one, while it clears the mode.
TEST_F(Modulation, PortamentoEndsAfter127UpdatesAndSwitchesOff) {
    const uint32_t p = 0x80320200;
    mem().write<uint8_t>(Portamento::mode.at(p), 1);
    mem().write<uint16_t>(Portamento::speed.at(p), 0x100);
    mem().write<float>(Portamento::extent.at(p), 1.0f);
    float f = 0;
    for (int i = 0; i < 126; i++) f = caller.call_f(portamento_step, p);
    EXPECT_EQ(mem().read<uint8_t>(Portamento::mode.at(p)), 1u);
    EXPECT_FLOAT_EQ(f, 1.0f + 126.0f / 256.0f);
    f = caller.call_f(portamento_step, p);
    EXPECT_EQ(mem().read<uint8_t>(Portamento::mode.at(p)), 0u);
    EXPECT_FLOAT_EQ(f, 1.0f + 127.0f / 256.0f);
}

TEST_F(Modulation, VibratoDepthZeroLeavesThePitch) {
    const uint32_t v = 0x80320300;
    // With no channel attached there are no targets to follow, so the depth stays 0. The phase
    // must then stand still in spite of the rate.
    mem().write<uint32_t>(Vibrato::channel.at(v), Note::kNoLayer);
    mem().write<float>(Vibrato::rate.at(v), 5000.0f);
    EXPECT_FLOAT_EQ(caller.call_f(vibrato_step, v), 1.0f);
    EXPECT_EQ(mem().read<uint32_t>(Vibrato::phase.at(v)), 0u);
}

TEST_F(Modulation, VibratoFollowsTheChannelTargetsAndReadsTheWave) {
    const uint32_t n = note_at(0), wave = 0x80320400;
    // The start routine reaches the channel's vibrato settings through the note's layer, which the
    // fixture links to `kChannel`.
    mem().write<uint32_t>(Note::layer.at(n), kLayer);
    mem().write<uint32_t>(game::AudioData::vibrato_wave.addr, wave);
    mem().write<uint16_t>(SeqChannel::vibrato_depth_start.at(kChannel), 0);
    mem().write<uint16_t>(SeqChannel::vibrato_depth_target.at(kChannel), 400);
    // A ramp from 0 to 400 over 2 updates gives depth 200, then 400. The rate gets a target but no
    // time, so 1024 applies from the first sample on.
    mem().write<uint16_t>(SeqChannel::vibrato_depth_time.at(kChannel), 2);
    mem().write<uint16_t>(SeqChannel::vibrato_rate_target.at(kChannel), 1024);
    mem().write<uint16_t>(SeqChannel::vibrato_delay.at(kChannel), 1);
    // Sample i holds i * 256, so its high byte equals its index and the result shows which sample
    // was read.
    for (int i = 0; i < 64; i++) mem().write<int16_t>(wave + 2 * i, static_cast<int16_t>(i * 256));
    caller.call(note_vibrato_start, n);
    const uint32_t v = Note::vibrato.at(n);
    EXPECT_FLOAT_EQ(caller.call_f(vibrato_step, v), 1.0f) << "delay";
    caller.call_f(vibrato_step, v);
    EXPECT_FLOAT_EQ(mem().read<float>(Vibrato::depth.at(v)), 200.0f);
    const float f = caller.call_f(vibrato_step, v);
    EXPECT_FLOAT_EQ(mem().read<float>(Vibrato::depth.at(v)), 400.0f);
    // Phase 2048 after two samples at rate 1024: sample 2, high byte 2.
    EXPECT_EQ(mem().read<uint32_t>(Vibrato::phase.at(v)), 2048u);
    EXPECT_FLOAT_EQ(f, 1.0f + (400.0f / 4096.0f) * (2.0f / 256.0f));
}

}  // namespace
}  // namespace audio_notes
