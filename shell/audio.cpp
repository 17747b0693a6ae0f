// SDL audio output fed through SDL's queue: the queue is the only buffer,
// and the game paces itself by asking how much is still queued.
#include "audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <utility>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "didurarizod/threads.h"

namespace {

// The output's lines are said while the game runs: once an end is asked
// for, no device is opened and nothing is said of one.
void say_of_the_output(const std::string& line) {
    didurarizod::error_handling::say_line(line, didurarizod::error_handling::SaidUntil::TheEndIsAsked);
}

// SDL takes the rate as a positive int, and no output device or resampler
// here does anything useful above this; a game that asks for more (a ROM of
// random bytes does) keeps the device it has.
constexpr uint32_t kMaxAudioRate = 384000;

}  // namespace

void AudioOutput::open_locked(uint32_t rate) {
    started_ = true;
    if (rate == frequency_ && device_ != 0) return;
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have;
    SDL_zero(have);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        say_of_the_output(std::string("[AUDIO] SDL_OpenAudioDevice failed: ") + SDL_GetError());
        return;
    }
    frequency_ = rate;
    say_of_the_output(didurarizod::printed("[AUDIO] opened device %u: freq=%d fmt=0x%04x ch=%d", device_, have.freq,
                                           have.format, have.channels));
    SDL_PauseAudioDevice(device_, game_pause::is_paused() ? 1 : 0);
}

void AudioOutput::open_device(uint32_t rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_locked(rate);
}

void AudioOutput::close_device() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    started_ = false;
}

void AudioOutput::set_frequency(uint32_t rate) {
    // Once the end has begun no device is opened, and nothing said: the
    // game's threads run on a moment after the end's last words.
    if (rate == 0 || didurarizod::error_handling::end_asked()) return;
    if (rate > kMaxAudioRate) {
        std::lock_guard<std::mutex> lock(mutex_);
        say_of_the_output(
            didurarizod::printed("[AUDIO] refused a rate of %u Hz (at most %u); the output stays at %u Hz", rate,
                                 kMaxAudioRate, frequency_));
        return;
    }
    say_of_the_output("[AUDIO] set_frequency " + std::to_string(rate) + " Hz");
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_) {
        open_locked(rate);
    } else {
        frequency_ = rate;
    }
}

void AudioOutput::queue_samples(int16_t* samples, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) open_locked(frequency_);
    if (game_pause::is_paused() || device_ == 0 || samples == nullptr || count == 0) return;
    // Console memory holds each left/right pair as one host-order word, so
    // the halfwords lie right first; SDL wants left first.
    for (size_t i = 0; i + 1 < count; i += 2) std::swap(samples[i], samples[i + 1]);
    const bool muted = muted_.load();
    const float gain = muted ? 0.0f : volume_.load();
    if (muted || gain < 0.9999f) {
        for (size_t i = 0; i < count; i++) {
            const float v = static_cast<float>(samples[i]) * gain;
            samples[i] = v < -32768.0f ? int16_t{-32768} : v > 32767.0f ? int16_t{32767} : static_cast<int16_t>(v);
        }
    }
    SDL_QueueAudio(device_, samples, static_cast<uint32_t>(count * 2));
}

size_t AudioOutput::frames_remaining() {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_ != 0 ? SDL_GetQueuedAudioSize(device_) / 4 : 0;
}

void AudioOutput::set_paused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused) {
        // A paused SDL device still has its thread feed silence to the
        // output: closed, nothing of it wakes while the game is held. What
        // was queued goes with it.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        return;
    }
    if (device_ == 0 && started_) {
        open_locked(frequency_);
    }
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::set_volume(float v) { volume_.store(std::clamp(v, 0.0f, 1.0f)); }

uint32_t AudioOutput::device() {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_;
}

uint32_t AudioOutput::frequency() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frequency_;
}
