// The song of synthetic_song.h played end to end: loaded through the asset
// tables from the ROM image, run by the driver frame by frame and turned
// into samples by the translated microcode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "didurarizod/threads.h"
#include "game/hooks.h"
#include "game/records/effect_slot.h"
#include "synthetic_song.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace synthetic_song;
using game::MusicPlayer;
using Frames = std::vector<std::vector<int16_t>>;  // left samples of each frame

constexpr int kEffectPitch = 57;

// The sequence: two channels, a few layers. Ticks: one per update (three
// per frame) at tempo 120 until tick 120, then one per two updates.
//   channel 0 (ADPCM): pitch 39 over ticks 0-30, rest, pitch 39 over 40-70
//     (a loop of two calls), rest, pitch 51 over 110-140;
//   channel 1 (8-bit, softer): pitch 45 over 80-120, bent up two semitones
//     at tick 100;
//   the sequence ends at tick 180.
std::vector<uint8_t> sequence(uint8_t reverb_send) {
    std::vector<uint8_t> s(kSeqSize, 0);
    auto at = [&](uint32_t offset, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) s[offset++] = b;
    };
    at(0x00, {0xDD, 120,  0xDB, 127,  0xD7, 0x00, 0x03, 0x90, 0x00, 0x20,
              0x91, 0x00, 0x50, 0xFD, 120,  0xDD, 60,   0xFD, 60,   0xFF});
    at(0x20, {0xC1, 0, 0xDF, 127, 0xD4, reverb_send, 0x88, 0x00, 0x80, 0xFD, 0x81, 0x00, 0xFF});
    at(0x50, {0xC1, 1, 0xDF, 100, 0xFD, 80, 0x88, 0x00, 0xB0, 0xFD, 20, 0xD3, 0x40, 0xFD, 0x81, 0x00, 0xFF});
    at(0x80, {0xC1, 127, 0xC9, 0, 0xF8, 2, 0xFC, 0x00, 0xA0, 0xF7, 0xC0, 30, 0x33, 30, 0xFF});
    at(0xA0, {0x27, 30, 0xC0, 10, 0xFF});
    at(0xB0, {0xC1, 127, 0xC9, 0, 0x2D, 40, 0xC0, 40, 0xFF});
    return s;
}

// The sound-effect sequence: channel 0 waits for the effect number the
// sound layer writes into its port 4, then plays one layer (pitch 57 over
// 20 ticks of the 8-bit instrument) and waits for it to finish before it
// frees it.
std::vector<uint8_t> effect_sequence() {
    std::vector<uint8_t> s(kSeqSize, 0);
    auto at = [&](uint32_t offset, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) s[offset++] = b;
    };
    at(0x00, {0xD7, 0x00, 0x01, 0x90, 0x00, 0x10, 0xFE, 0xF4, static_cast<uint8_t>(-3)});
    at(0x10, {0xC1, 1,    0xDF, 127,  0xFE, 0x64, 0xF2, static_cast<uint8_t>(-4), 0xCC, 0xFF,
              0x74, 0x88, 0x00, 0x30, 0xFE, 0x80, 0xF3, static_cast<uint8_t>(-4), 0x90, 0xFB,
              0x00, 0x14});
    at(0x30, {0xC1, 127, 0xC9, 0, kEffectPitch, 20, 0xFF});
    return s;
}

class MusicTest : public zadove::test::GameTest {
protected:
    zadove::test::UncachedRdram uncached_;

    void start(uint8_t reverb_send = 0) {
        didurarizod::set_entrypoint_thread();
        place_song(rdram(), effect_sequence(), sequence(reverb_send));
        fake(kDmaRoutine, "dma start").does(dma_through_the_runtime);
        zadove::test::stand_in_hook<&game::hooks::callbacks_t::ai_set_next_buffer>([](uint8_t*, zadove_context*) {});
        start_sound(rdram(), [&](auto fn, auto... args) { return caller.call(fn, args...); });
    }

    // One pass of the game: the sound layer's tick, then an audio frame
    // through driver and microcode. The frame's left samples.
    std::vector<int16_t> frame() {
        caller.call(sound_tick);
        const uint32_t task = call_u32(audio_driver_frame);
        if (task == 0) return {};
        EXPECT_TRUE(run_audio_task(rdram(), task));
        const uint32_t index = static_cast<uint32_t>(get(kDriver, Driver::output_index));
        const uint32_t out = Driver::output_buffers.get(rdram(), kDriver, index);
        const int count = Driver::output_lengths.get(rdram(), kDriver, index);
        std::vector<int16_t> left;
        for (int i = 0; i < count; i++) left.push_back(mem().read<int16_t>(out + 4 * static_cast<uint32_t>(i)));
        return left;
    }
    Frames play(int frames) {
        Frames out;
        for (int i = 0; i < frames; i++) out.push_back(frame());
        return out;
    }

    static std::vector<int16_t> join(const Frames& frames, int from, int to) {
        std::vector<int16_t> all;
        for (int i = from; i < to; i++) all.insert(all.end(), frames[i].begin(), frames[i].end());
        return all;
    }
    static int peak(const std::vector<int16_t>& s) {
        int p = 0;
        for (int16_t x : s) p = std::max(p, std::abs(static_cast<int>(x)));
        return p;
    }
    // Power of one frequency, per sample (a single DFT bin).
    static double power(const std::vector<int16_t>& s, double hz) {
        const double w = 2 * M_PI * hz / kFrequency;
        double re = 0, im = 0;
        for (size_t i = 0; i < s.size(); i++) {
            re += s[i] * std::cos(w * static_cast<double>(i));
            im += s[i] * std::sin(w * static_cast<double>(i));
        }
        return (re * re + im * im) / static_cast<double>(s.size() * s.size());
    }
    // Frequency from the first and last sign change.
    static double frequency(const std::vector<int16_t>& s) {
        int first = -1, last = -1, changes = 0;
        for (size_t i = 1; i < s.size(); i++) {
            if ((s[i - 1] < 0) != (s[i] < 0)) {
                if (first < 0) first = static_cast<int>(i);
                last = static_cast<int>(i);
                changes++;
            }
        }
        if (changes < 3) return 0.0;
        return (changes - 1) / 2.0 * kFrequency / (last - first);
    }
};

TEST_F(MusicTest, NotesSoundAtTheirPitchesRestsAreSilentAndTheSongEnds) {
    start();
    const Frames f = play(90);
    struct Window {
        const char* what;
        int from, to;
        double hz;  // 0: silent
    };
    const Window windows[] = {
        {"pitch 39 (call in a loop)", 1, 9, pitch_hz(39)},
        {"rest after the first call", 12, 13, 0},
        {"pitch 39 again", 15, 22, pitch_hz(39)},
        {"rest of channel 0 before channel 1", 25, 26, 0},
        {"channel 1, pitch 45", 28, 33, pitch_hz(45)},
        {"channel 1 bent up two semitones", 35, 36, pitch_hz(47)},
        {"pitch 51 after channel 1 ended", 42, 52, pitch_hz(51)},
        {"after the last note", 56, 78, 0},
        {"after the sequence's end", 81, 90, 0},
    };
    for (const Window& w : windows) {
        const std::vector<int16_t> s = join(f, w.from, w.to);
        ASSERT_FALSE(s.empty()) << w.what;
        if (w.hz == 0) {
            EXPECT_LT(peak(s), 64) << w.what;
        } else {
            EXPECT_GT(peak(s), 2000) << w.what;
            EXPECT_NEAR(frequency(s), w.hz, w.hz * 0.02) << w.what;
        }
    }
    // Channel 1's 8-bit wave is 25600 high, channel 0's ADPCM one 14336; a
    // channel's volume counts squared.
    const double ratio = static_cast<double>(peak(join(f, 28, 33))) / peak(join(f, 15, 22));
    EXPECT_NEAR(ratio, 25600.0 / 14336 * (100.0 / 127) * (100.0 / 127), 0.05) << "channel 1 plays at volume 100";
    const uint32_t p = Driver::players.at(kDriver, 0);
    EXPECT_NE(get(Driver::players.at(kDriver, 2), MusicPlayer::flags) & MusicPlayer::kEnabled, 0)
        << "the effect sequence runs on";
    EXPECT_EQ(get(p, MusicPlayer::flags) & (MusicPlayer::kEnabled | MusicPlayer::kFinished), MusicPlayer::kFinished);
    EXPECT_GT(get(kDriver, Driver::dma_buffer_count), 0);
}

// Channel 0 sends into the reverb unit: its ring gives the signal back one
// ring length (512 samples) later at the unit's wet gain, and each pass
// decays it, so the rests after its notes carry a fading echo at the
// note's pitch.
TEST_F(MusicTest, AReverbSendLeavesAFadingEchoInTheRests) {
    start(0x7F);
    const Frames f = play(70);
    const std::vector<int16_t> echo = join(f, 12, 13);
    EXPECT_GT(peak(echo), 500);
    EXPECT_LT(peak(echo), peak(join(f, 1, 9)));
    EXPECT_NEAR(frequency(echo), pitch_hz(39), pitch_hz(39) * 0.03);
    EXPECT_GT(peak(join(f, 55, 57)), 8 * std::max(1, peak(join(f, 62, 70)))) << "the echo fades";
}

// An effect started through the sound layer during the first note sounds
// over the music at its own pitch, then ends and frees its slot.
TEST_F(MusicTest, AnEffectPlaysOverTheMusicAndEnds) {
    start();
    Frames f = play(2);
    caller.call(effect_start, 5u, static_cast<uint32_t>(-1), 1u, 63u, zadove_float_to_bits(1.0f));
    const uint32_t slot = get(game::EffectEngine::last_slot);
    ASSERT_NE(slot, 0u);
    for (const auto& frame_samples : play(30)) f.push_back(frame_samples);
    const double effect = pitch_hz(kEffectPitch), music = pitch_hz(39);
    const std::vector<int16_t> both = join(f, 5, 9), music_only = join(f, 15, 22);
    EXPECT_GT(power(both, effect), 50 * power(music_only, effect)) << "the effect's pitch";
    EXPECT_GT(power(both, music), power(music_only, music) / 4) << "the music goes on under it";
    EXPECT_EQ(get(slot, game::EffectSlot::state), 0) << "the effect ended";
    EXPECT_NEAR(frequency(music_only), music, music * 0.02);
}

}  // namespace
