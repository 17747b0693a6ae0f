// The audio output on SDL's dummy driver: gain in place, mute as silence,
// pausing drops what is queued, reopening only on a new rate.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "audio.h"
#include "didurarizod/threads.h"
#include "zadove_test/harness.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    void SetUp() override {
        game_pause::set_paused(false);
        ::testing::internal::CaptureStderr();
        audio.open_device(48000);
        ::testing::internal::GetCapturedStderr();
        ASSERT_NE(audio.device(), 0u);
        // Keep the dummy device from draining so the queue can be measured.
        SDL_PauseAudioDevice(audio.device(), 1);
        SDL_ClearQueuedAudio(audio.device());
    }
    void TearDown() override {
        audio.close_device();
        game_pause::set_paused(false);
    }
    AudioOutput audio;
};

// The buffers come straight from console memory: each stereo pair is one
// host-order word there.
TEST_F(AudioTest, ConsoleStereoPairsReachSdlLeftFirst) {
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    const uint32_t buffer = 0x80200000;
    wr<int16_t>(rdram, buffer + 0, 0x1111);  // left
    wr<int16_t>(rdram, buffer + 2, 0x2222);  // right
    wr<int16_t>(rdram, buffer + 4, -3);
    wr<int16_t>(rdram, buffer + 6, 4);
    auto* samples = reinterpret_cast<int16_t*>(zadove_mem::host(rdram, buffer));
    audio.queue_samples(samples, 4);
    EXPECT_EQ(samples[0], 0x1111);
    EXPECT_EQ(samples[1], 0x2222);
    EXPECT_EQ(samples[2], -3);
    EXPECT_EQ(samples[3], 4);
    EXPECT_EQ(audio.frames_remaining(), 2u);
}

TEST_F(AudioTest, GainScalesInPlaceAndTruncatesTowardZero) {
    // Pairs as they lie in console memory: right, left.
    std::vector<int16_t> samples = {-1001, 1001, -32768, 32767};
    audio.set_volume(0.5f);
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(samples, (std::vector<int16_t>{500, -500, 16383, -16384}));

    audio.set_volume(0.99995f);
    samples = {-7, 7};
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(samples, (std::vector<int16_t>{7, -7})) << "0.99995 counts as unity: only the order changes";
}

TEST_F(AudioTest, MutedBuffersBecomeSilenceAndAreStillQueued) {
    audio.set_muted(true);
    std::vector<int16_t> samples(64, 1234);
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(samples, std::vector<int16_t>(64, 0));
    EXPECT_EQ(audio.frames_remaining(), 32u);
}

TEST_F(AudioTest, PauseDropsTheQueueAndNewBuffers) {
    std::vector<int16_t> samples(64, 1);
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(audio.frames_remaining(), 32u);
    game_pause::set_paused(true);
    audio.set_paused(true);
    EXPECT_EQ(audio.frames_remaining(), 0u);
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(audio.frames_remaining(), 0u);
}

// Held, the device is closed so that no audio thread wakes; resumed, it is
// back at its rate and plays. A device never started stays closed: the first
// buffer still decides its rate.
TEST_F(AudioTest, PauseClosesTheDeviceAndResumeOpensItAtItsRate) {
    ::testing::internal::CaptureStderr();
    audio.set_frequency(32000);
    game_pause::set_paused(true);
    audio.set_paused(true);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio.device(), 0u) << out;
    EXPECT_EQ(audio.frequency(), 32000u);
    std::vector<int16_t> samples(64, 1);
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(audio.device(), 0u) << "a held game's buffer opens nothing";

    game_pause::set_paused(false);
    ::testing::internal::CaptureStderr();
    audio.set_paused(false);
    out = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(audio.device(), 0u) << out;
    EXPECT_NE(out.find("freq=32000"), std::string::npos) << out;
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device()), SDL_AUDIO_PLAYING);

    audio.close_device();
    game_pause::set_paused(true);
    audio.set_paused(true);
    game_pause::set_paused(false);
    audio.set_paused(false);
    EXPECT_EQ(audio.device(), 0u) << "not started: the first buffer opens it";
}

TEST_F(AudioTest, FrequencyChangesReopenOnlyWhenTheRateDiffers) {
    const uint32_t device = audio.device();
    ::testing::internal::CaptureStderr();
    audio.set_frequency(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    audio.set_frequency(48000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[AUDIO] set_frequency 48000 Hz\n");
    EXPECT_EQ(audio.device(), device);
    ::testing::internal::CaptureStderr();
    audio.set_frequency(32000);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[AUDIO] opened device"), std::string::npos) << out;
    EXPECT_EQ(audio.frequency(), 32000u);
    EXPECT_EQ(audio.frames_remaining(), 0u);
}

// At start-up the runtime sets its rate and the game its own before any
// sound: the device opens once, with the first buffer, at the rate set
// last; a rate set after that still reopens it.
TEST_F(AudioTest, TheDeviceOpensOnceWithTheFirstBufferAtTheRateInForce) {
    audio.close_device();
    ::testing::internal::CaptureStderr();
    audio.set_frequency(48000);
    audio.set_frequency(32000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[AUDIO] set_frequency 48000 Hz\n[AUDIO] set_frequency 32000 Hz\n");
    EXPECT_EQ(audio.device(), 0u);
    EXPECT_EQ(audio.frames_remaining(), 0u);

    game_pause::set_paused(true);  // keeps the dummy device from draining
    std::vector<int16_t> samples(64, 1);
    ::testing::internal::CaptureStderr();
    audio.queue_samples(samples.data(), samples.size());
    std::string out = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(audio.device(), 0u) << out;
    EXPECT_NE(out.find("freq=32000"), std::string::npos) << out;
    EXPECT_EQ(audio.frequency(), 32000u);
    const uint32_t device = audio.device();
    game_pause::set_paused(false);
    ::testing::internal::CaptureStderr();
    audio.queue_samples(samples.data(), samples.size());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "opened once";
    EXPECT_EQ(audio.device(), device);

    ::testing::internal::CaptureStderr();
    audio.set_frequency(44100);
    out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("freq=44100"), std::string::npos) << out;
    EXPECT_EQ(audio.frequency(), 44100u);
}

TEST_F(AudioTest, ARateSdlCannotTakeKeepsThePreviousDevice) {
    audio.set_frequency(32000);
    const uint32_t device = audio.device();
    ::testing::internal::CaptureStderr();
    audio.set_frequency(3036492741u);  // what a ROM of random bytes asked for
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[AUDIO] refused a rate of 3036492741 Hz (at most 384000); the output stays at 32000 Hz\n");
    EXPECT_EQ(audio.device(), device);
    EXPECT_EQ(audio.frequency(), 32000u);
}

TEST_F(AudioTest, VolumeIsClamped) {
    audio.set_volume(1.5f);
    EXPECT_EQ(audio.volume(), 1.0f);
    audio.set_volume(-0.2f);
    EXPECT_EQ(audio.volume(), 0.0f);
}

}  // namespace
