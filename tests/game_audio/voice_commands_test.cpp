// One voice's command list on small sample fixtures: decode passes, loop
// restarts, the finish, and the mix and delay stages.
#include <gtest/gtest.h>

#include <vector>

#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/note.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::FakeFunction;
using Driver = game::AudioDriverState;
using Note = game::Note;
using Params = game::VoiceSynthParams;
using State = game::VoiceSynthState;

// The update records lie 32 bytes apart here, since the fixture sets one note: update k of the
// voice is at kParamsArray + 32 * k.
constexpr uint32_t kParamsArray = 0x80200000;
constexpr uint32_t kNote = 0x80210000;
// The state is part of the note record, so clearing the note's bytes in the fixture clears it too.
constexpr uint32_t kState = Note::synth_state.at(kNote);
constexpr uint32_t kParams = kParamsArray;  // update 0, voice 0
constexpr uint32_t kBuffers = 0x80212000;
constexpr uint32_t kSound = 0x80213000;
constexpr uint32_t kSample = 0x80213100;
constexpr uint32_t kLoop = 0x80213200;
constexpr uint32_t kBook = 0x80213300;
constexpr uint32_t kData = 0x80214004;  // not 16-aligned: the load rounds down
constexpr uint32_t kList = 0x80300000;

// The fixture describes one enabled voice that plays a 1000-sample ADPCM sound from memory without
// looping. Everything else is zero: position, volumes, gain, delays and last loaded codebook. A
// test overrides the fields it is about before it runs the voice.
class VoiceCommandsTest : public zadove::test::GameTest {
protected:
    VoiceCommandsTest() {
        // The block is zeroed before its fields are written, as the reverse order would wipe them.
        // It also leaves last_codebook at zero, so a voice loads its codebook unless a test
        // presets that field.
        mem().write_bytes(Driver::kAddress, std::vector<uint8_t>(0x2A30, 0));
        mem().write_bytes(kParamsArray, std::vector<uint8_t>(0x400, 0));
        mem().write_bytes(kNote, std::vector<uint8_t>(Note::kSize, 0));
        mem().write<uint32_t>(Driver::update_voice_params.at(Driver::kAddress), kParamsArray);
        mem().write<int32_t>(Driver::note_count.at(Driver::kAddress), 1);
        mem().write<int16_t>(Driver::updates_per_frame.at(Driver::kAddress), 4);
        mem().write<uint32_t>(State::buffers.at(kState), kBuffers);
        mem().write<uint32_t>(Params::source.at(kParams), kSound);
        mem().write<uint32_t>(kSound, kSample);
        mem().write<uint32_t>(kSample, 0x00000000);  // ADPCM, in memory
        mem().write<uint32_t>(game::SampleRecord::data.at(kSample), kData);
        mem().write<uint32_t>(game::SampleRecord::loop.at(kSample), kLoop);
        mem().write<uint32_t>(game::SampleRecord::book.at(kSample), kBook);
        mem().write<uint32_t>(game::SampleLoop::end.at(kLoop), 1000);
        // Order 2 and 2 predictors make a codebook of 2 x 2 x 16 = 64 bytes, the 0x40 in the load
        // command.
        mem().write<int32_t>(game::SampleCodebook::order.at(kBook), 2);
        mem().write<int32_t>(game::SampleCodebook::predictors.at(kBook), 2);
        // 0x8000 takes one source sample per output sample, so 16 samples out move the position by
        // 16.
        mem().write<uint16_t>(Params::rate.at(kParams), 0x8000);
        mem().write<uint8_t>(kParams, Params::kEnabled);
        // The frame's list at kList, with room to spare.
        mem().write<uint32_t>(Driver::command_write.at(Driver::kAddress), kList);
        mem().write<int32_t>(Driver::max_commands.at(Driver::kAddress), 4096);
    }
    // Synthesizes c output samples of update 0 and returns the words written. The call returns the
    // address just past the list's end. The list starts at kList again on a second call, but the
    // voice's state and the driver's last codebook carry over from the first.
    std::vector<uint32_t> run_voice(uint32_t c) {
        const uint32_t end =
            static_cast<uint32_t>(caller.call(voice_synthesize, 0, kParams, kState, 0x80310000, c, kList, 0));
        return words(kList, end);
    }
    // Reads the half-open range from `from` to `to`, one word per 4 bytes; equal bounds give an
    // empty vector. A command is two words, so a list's command count is half its size.
    std::vector<uint32_t> words(uint32_t from, uint32_t to) {
        std::vector<uint32_t> w;
        for (uint32_t a = from; a < to; a += 4) w.push_back(mem().read<uint32_t>(a));
        return w;
    }
    // The next source sample to play, counted from the start of the sample.
    int32_t position() { return mem().read<int32_t>(State::position.at(kState)); }
};

// Commands carry physical addresses. This holds for addresses from 0x80000000 up, as in 0x80213308
// to 0x00213308; a lower one would wrap around.
constexpr uint32_t phys(uint32_t a) { return a - 0x80000000u; }

TEST_F(VoiceCommandsTest, FirstUpdateLoadsCodebookDecodesOneFrameAndMixesPlainly) {
    mem().write<uint8_t>(kParams, Params::kEnabled | Params::kNeedsInit);
    mem().write<uint8_t>(Note::synth.at(kNote), Params::kFinished);
    mem().write<int32_t>(State::position.at(kState), 77);  // stale: initialisation resets it
    const std::vector<uint32_t> expect = {
        0x0B000040, phys(kBook + 8),     // order 2 x 2 predictors x 16 bytes
        0x14020920, phys(kData & ~15u),  // one 9-byte frame in 32 bytes, ending at 0x940
        0x08000924, 0x05800020,          // decode from the unaligned start, 16 samples
        0x01010000, phys(kBuffers),      // initialise the decoder state
        0x080005A0, 0x03C00020,          // resample from past the 32-byte skip
        0x05018000, phys(kBuffers + 0x20),
        0x0C020000, 0x03C00940,
        0x0C020000, 0x03C00AE0,
    };
    // Position 77 is reset to 0 and 16 samples are played, so 16 is left. Without the reset it
    // would be 93.
    EXPECT_EQ(run_voice(16), expect);
    EXPECT_EQ(position(), 16);
    EXPECT_EQ(mem().read<uint32_t>(Driver::last_codebook.at(Driver::kAddress)), kBook + 8);
    EXPECT_EQ(mem().read<uint8_t>(kParams), Params::kEnabled) << "needs-init cleared";
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(kNote)), 0) << "finished cleared";
    // The same codebook is not loaded again.
    EXPECT_NE(run_voice(16).front(), 0x0B000040u);
}

// With rate 0 no source sample is consumed: the 32 bytes at 0x3C0, where the resampler would write
// its 16 samples, are cleared and the position stays at 40.
TEST_F(VoiceCommandsTest, RateZeroIsSilenceAndTheVoiceStays) {
    mem().write<uint16_t>(Params::rate.at(kParams), 0);
    mem().write<int32_t>(State::position.at(kState), 40);
    const auto w = run_voice(16);
    ASSERT_GE(w.size(), 4u);
    // The last four words are the two mix commands, so the pair before them is the last step on
    // the voice itself.
    EXPECT_EQ(std::vector<uint32_t>(w.end() - 6, w.end() - 4), (std::vector<uint32_t>{0x020003C0, 0x20}));
    EXPECT_EQ(position(), 40);
}

// From position 8 in a 16-sample loop, an update of 16 samples takes samples 8 to 15, then 0 to 7
// after the restart.
TEST_F(VoiceCommandsTest, LoopEndMidUpdateRestartsWithLoopStateAndFollowsOn) {
    mem().write<uint32_t>(game::SampleLoop::end.at(kLoop), 16);
    mem().write<uint32_t>(game::SampleLoop::count.at(kLoop), 1);
    mem().write<int32_t>(State::position.at(kState), 8);
    // Presetting the codebook keeps its load out of the list, which then opens with the first
    // decode pass.
    mem().write<uint32_t>(Driver::last_codebook.at(Driver::kAddress), kBook + 8);
    const auto w = run_voice(16);
    const std::vector<uint32_t> passes = {
        0x08000940, 0x05800000,         0x01000000, phys(kBuffers),  // first pass: the 8 samples already decoded
        0x0F000000, phys(kLoop + 0x10),                              // loop predictor state
        0x08000940, 0x05B00000,         0x01020000, phys(kBuffers),  // decode at the next aligned offset, flags loop
        0x0A0005B0, 0x05A00010,                                      // 8 samples moved to follow the first 8
        0x08000590, 0x03C00020,                                      // resampler input past the 16-byte skip
    };
    ASSERT_GE(w.size(), passes.size());
    EXPECT_EQ(std::vector<uint32_t>(w.begin(), w.begin() + passes.size()), passes);
    // The restart goes to sample 0 and 8 more are played, so the position ends where it began. The
    // passes checked above show that the loop was really taken.
    EXPECT_EQ(position(), 8);
    EXPECT_EQ(mem().read<uint8_t>(State::restart.at(kState)), 0);
}

// A loop of 16 samples needs a decode pass per 16 samples; passes the list
// has no room for leave the rest of the update silent, and the list is
// never written past.
TEST_F(VoiceCommandsTest, DecodePassesStopWhereTheListEnds) {
    mem().write<uint32_t>(game::SampleLoop::end.at(kLoop), 16);
    mem().write<uint32_t>(game::SampleLoop::count.at(kLoop), 1);
    mem().write<uint32_t>(Driver::last_codebook.at(Driver::kAddress), kBook + 8);
    mem().write<uint16_t>(Params::rate.at(kParams), 0xFFFF);  // twice the update's samples
    const size_t unbounded = run_voice(176).size() / 2;
    // The second run must start from the same sample, restart flag and fraction as the first, or
    // the two command counts could not be compared.
    mem().write<int32_t>(State::position.at(kState), 0);
    mem().write<uint8_t>(State::restart.at(kState), 0);
    mem().write<uint16_t>(State::fraction.at(kState), 0);
    // Four updates set aside 4 x 3 commands; room for the voice and two passes.
    const int32_t max = 12 + 48 + 2 * 5;
    mem().write<int32_t>(Driver::max_commands.at(Driver::kAddress), max);
    const std::vector<uint32_t> w = run_voice(176);
    EXPECT_GT(unbounded, static_cast<size_t>(max)) << "the fault: more commands than the list holds";
    EXPECT_LE(w.size() / 2, static_cast<size_t>(max - 12));
    size_t decodes = 0, clears = 0;
    // Steps by two words, so w[i] is a command's first word with the opcode in its top byte.
    // Clears count from 0x580 up, where decoded samples go, which leaves out a clear of the
    // resampler's output at 0x3C0.
    for (size_t i = 0; i < w.size(); i += 2) {
        if (w[i] >> 24 == 0x01) decodes++;
        if (w[i] >> 24 == 0x02 && (w[i] & 0xFFFFFF) >= 0x580) clears++;
    }
    // `unbounded` counts commands and not passes, so the bound is a quarter of the long list's
    // commands.
    EXPECT_LT(decodes, unbounded / 4);
    EXPECT_EQ(clears, 1u) << "the rest of the update is silence";
}

// Four samples remain between position 16 and the end at 20. They lie in the second 9-byte frame,
// at kData + 9, whose low four bits are 13, so decoding starts at 0x920 + 13 = 0x92D. The 4
// samples fill 8 bytes from 0x5A0, and the silence starts at 0x5A8.
TEST_F(VoiceCommandsTest, EndWithoutLoopClearsTheRestAndStopsLaterUpdates) {
    mem().write<uint32_t>(game::SampleLoop::end.at(kLoop), 20);
    mem().write<int32_t>(State::position.at(kState), 16);
    mem().write<uint32_t>(Driver::last_codebook.at(Driver::kAddress), kBook + 8);
    // Update 1 belongs to the finished sound and is cleared. Update 2 starts a new one, so it and
    // update 3 after it must survive.
    const uint8_t later[] = {Params::kEnabled, Params::kEnabled | Params::kNeedsInit, Params::kEnabled};
    for (int k = 1; k <= 3; k++) mem().write<uint8_t>(kParamsArray + 32 * k, later[k - 1]);
    const auto w = run_voice(16);
    const std::vector<uint32_t> expect = {
        0x14020920,
        phys((kData + 9) & ~15u),
        0x08000000u | (0x920 + ((kData + 9) & 15)),
        0x05800008,
        0x01000000,
        phys(kBuffers),
        0x020005A8,
        24,  // 12 samples of silence after the last 4
    };
    ASSERT_GE(w.size(), expect.size());
    EXPECT_EQ(std::vector<uint32_t>(w.begin(), w.begin() + expect.size()), expect);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(kNote)) & Params::kFinished, Params::kFinished);
    EXPECT_EQ(mem().read<uint8_t>(kParamsArray + 32 * 1), 0);
    EXPECT_EQ(mem().read<uint8_t>(kParamsArray + 32 * 2), later[1]) << "a restart stops the clearing";
    EXPECT_EQ(mem().read<uint8_t>(kParamsArray + 32 * 3), later[2]);
}

// This codec yields no samples, so following the loop would never fill the update. The whole
// update is cleared instead, 16 samples in 32 bytes, and the voice is marked finished although its
// loop count is not zero.
TEST_F(VoiceCommandsTest, CodecWithoutDecodingAndALoopFinishesInsteadOfSpinning) {
    mem().write<uint32_t>(kSample, 0x20000000);
    mem().write<uint32_t>(game::SampleLoop::end.at(kLoop), 20);
    mem().write<uint32_t>(game::SampleLoop::count.at(kLoop), 1);
    const auto w = run_voice(16);
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0], 0x02000580u);
    EXPECT_EQ(w[1], 32u);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(kNote)) & Params::kFinished, Params::kFinished);
}

// Gain 5 reaches the command as 0x10. A gain of zero, as in the other tests, writes no gain
// command.
TEST_F(VoiceCommandsTest, SmallGainIsRaisedTo16) {
    mem().write<uint8_t>(Params::gain.at(kParams), 5);
    // Rate 0 leaves out decoding and resampling, so the gain command stands right before the two
    // mix commands.
    mem().write<uint16_t>(Params::rate.at(kParams), 0);
    const auto w = run_voice(16);
    ASSERT_GE(w.size(), 6u);
    EXPECT_EQ(std::vector<uint32_t>(w.end() - 6, w.end() - 4), (std::vector<uint32_t>{0x0E100040, 0x03C00000}));
}

TEST_F(VoiceCommandsTest, SendLevelChangeUsesTheRampedMixer) {
    mem().write<uint32_t>(game::AudioData::mix_base_word.addr, 0x13000000);
    // An arbitrary pattern that must arrive unchanged as the last word of the list.
    mem().write<uint32_t>(game::AudioData::mix_out_plain.addr, 0x11223344);
    mem().write<uint8_t>(Params::reverb_send.at(kParams), 10);
    mem().write<uint16_t>(Params::volume_left.at(kParams), 0x100);
    const uint32_t end = static_cast<uint32_t>(caller.call(voice_mix, kList, kParams, kState, 160, 0x3C0, 0, 0));
    EXPECT_EQ(words(kList, end),
              (std::vector<uint32_t>{0x12000100, 0x00CC0000, 0x16000000, 0, 0x133CA000, 0x11223344}));
    // The ramp takes one step per 8 samples, 160 / 8 = 20 steps. The target is 0x100 x 16 = 4096,
    // and 4096 / 20 rounds down to 204, or 0xCC. The state keeps the level the ramp really
    // reaches, 20 x 204 = 4080, so that the next ramp starts there without a jump.
    EXPECT_EQ(mem().read<uint16_t>(State::volume_left.at(kState)), 20 * 0xCC);
    EXPECT_EQ(mem().read<uint8_t>(State::prev_send.at(kState)), 10);
}

// Lengths and delays are in bytes here. The voice's 32 bytes are moved aside, the saved tail is
// loaded at 0x5C0 and the voice is put back 8 bytes later, at 0x5C8, so the tail fills the gap.
// What runs past 0x5E0 is saved as the next tail.
TEST_F(VoiceCommandsTest, SteadyDelayReloadsTheSavedTail) {
    mem().write<uint8_t>(Params::delay_left.at(kParams), 8);
    mem().write<uint8_t>(State::prev_delay_left.at(kState), 8);
    mem().write<uint8_t>(State::prev_delay_right.at(kState), 3);
    const uint32_t end = static_cast<uint32_t>(caller.call(voice_interaural_delay, kList, kParams, kState, 32, 0, 1));
    const uint32_t tail = phys(kBuffers + 0xA0);
    EXPECT_EQ(words(kList, end), (std::vector<uint32_t>{0x0A0005C0, 0x03C00020, 0x140105C0, tail, 0x0A0003C0,
                                                        0x05C80020, 0x150105E0, tail, 0x04047FFF, 0x05C00940}));
    // Delaying the left side zeroes the right side's previous delay, so the stale 3 cannot serve
    // as the start of a later change.
    EXPECT_EQ(mem().read<uint8_t>(State::prev_delay_right.at(kState)), 0);
}

TEST_F(VoiceCommandsTest, SyntheticWaveRescalesItsPhaseAndRepeatsTheTable) {
    mem().write<uint8_t>(Params::flags1.at(kParams), 0x02);
    // The upper field selects the new period, 64, and the low bits the old one, 32. Position 10
    // becomes 10 x 64 / 32 = 20, the same phase in the longer wave.
    mem().write<uint8_t>(Params::harmonic.at(kParams), 1 << 2 | 0);
    mem().write<uint8_t>(game::AudioData::kWavePeriods + 0, 32);
    mem().write<uint8_t>(game::AudioData::kWavePeriods + 1, 64);
    mem().write<int32_t>(State::position.at(kState), 10);
    const auto w = run_voice(64);
    ASSERT_GE(w.size(), 6u);
    // The source address is used as the wave table itself, not as a sound record. From sample 20
    // the update needs 20 + 64 = 84 samples, more than the 64 loaded, so the table is repeated
    // once at 0x600. Reading starts at 0x580 + 20 x 2 = 0x5A8.
    EXPECT_EQ(std::vector<uint32_t>(w.begin(), w.begin() + 6),
              (std::vector<uint32_t>{0x14080580, phys(kSound), 0x09010580, 0x06000080, 0x080005A8, 0x03C00080}));
    EXPECT_EQ(position(), 20 + 64);
}

// Two source samples go into one output sample, so 15 need 30. The first part's 14 shrink to 7,
// which fill 14 bytes at 0x3E0, and the second part's 16 follow at 0x3EE. The resampler then reads
// 7 + 8 = 15 samples, 0x1E bytes.
TEST_F(VoiceCommandsTest, TwoPartSampleJoinsBothHalvesAtTheInterleaveBuffer) {
    mem().write<uint32_t>(kSample, 0x10000000);  // 8-bit PCM
    mem().write<uint8_t>(Params::flags1.at(kParams), 0x01);
    const auto w = run_voice(15);  // 15 samples: parts of 14 and 16
    const std::vector<uint32_t> expect = {
        0x14020920,     phys(kData & ~15u), 0x08000924, 0x05800020,     0x17000000,
        phys(kBuffers), 0x11000008,         0x05A003E0, 0x14020920,     phys((kData + 16) & ~15u),
        0x08000924,     0x05800020,         0x17000000, phys(kBuffers), 0x11000008,
        0x059C03EE,     0x080003E0,         0x03C0001E,
    };
    ASSERT_GE(w.size(), expect.size());
    EXPECT_EQ(std::vector<uint32_t>(w.begin(), w.begin() + expect.size()), expect);
    EXPECT_EQ(position(), 30);
    EXPECT_EQ(mem().read<uint8_t>(State::parts.at(kState)), 2);
}

TEST_F(VoiceCommandsTest, SampleFromAnotherMediumIsFetchedThroughTheSampleDma) {
    FakeFunction& dma = replace<sample_dma_request>("sample dma");
    // The returned address is deliberately not 16-aligned: the load rounds it down to 0x80250000
    // and decoding starts 8 bytes in, at 0x928.
    dma.returns(static_cast<int32_t>(0x80250008u));
    mem().write<uint32_t>(kSample, 0x04000000);  // ADPCM, medium 1
    mem().write<uint32_t>(Driver::last_codebook.at(Driver::kAddress), kBook + 8);
    const auto w = run_voice(16);
    ASSERT_EQ(dma.call_count(), 1u);
    // The request gets the unrounded source address; the rounding applies to the buffer address it
    // returns.
    EXPECT_EQ(dma.last_call().arg(0), kData);
    EXPECT_EQ(dma.last_call().arg(1), 32u);
    EXPECT_EQ(dma.last_call().arg(3), State::dma_slot.at(kState));
    EXPECT_EQ(dma.last_call().arg(4), 1u);
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(w.begin(), w.begin() + 4),
              (std::vector<uint32_t>{0x14020920, phys(0x80250000), 0x08000928, 0x05800020}));
}

TEST_F(VoiceCommandsTest, ChangingDelayStretchesTheVoice) {
    mem().write<uint8_t>(Params::delay_right.at(kParams), 12);
    mem().write<uint8_t>(State::prev_delay_right.at(kState), 4);
    const uint32_t end = static_cast<uint32_t>(caller.call(voice_interaural_delay, kList, kParams, kState, 32, 0, 2));
    const uint32_t tail = phys(kBuffers + 0xA0);
    // The delay grows from 4 to 12 bytes, so 32 bytes are resampled into 32 + 12 - 4 = 40, or
    // 0x28. The ratio is 524287 / 19 = 27594, below the 0x8000 of unchanged speed, which stretches
    // the voice. It is placed at the old delay, 0x5C4, and ends at the new one, 12 bytes past
    // 0x5E0.
    const uint32_t ratio = ((32u << 15) / 2 - 1) / ((32 + 12 - 4 - 2) / 2);
    EXPECT_EQ(words(kList, end),
              (std::vector<uint32_t>{0x080005C0, 0x03C00028, 0x06000000u | (ratio & 0xFFFF), 0, 0x140105C0, tail,
                                     0x0A0003C0, 0x05C40028, 0x150105E0, tail, 0x04047FFF, 0x05C00AE0}));
    EXPECT_EQ(mem().read<uint8_t>(State::prev_delay_right.at(kState)), 12);
}

}  // namespace
