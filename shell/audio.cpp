// SDL audio output fed through SDL's queue: the queue is the only buffer,
// and the game paces itself by asking how much is still queued.
#include "audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <cstdio>

#include "didurarizod/threads.h"
#include "launcher.h"

uint32_t g_audio_device = 0;
uint32_t g_audio_freq = 32000;
float g_audio_volume = 1.0f;
bool g_audio_muted = false;
std::mutex g_audio_mutex;

namespace {

// The device opens when the first buffer arrives, at the rate in force
// then: the runtime and the game set their rates before they play
// anything, so the device opens once. Rates set after that reopen it.
bool output_started = false;

void open_device_locked(uint32_t rate) {
    output_started = true;
    if (rate == g_audio_freq && g_audio_device != 0) return;
    if (g_audio_device != 0) {
        SDL_CloseAudioDevice(g_audio_device);
        g_audio_device = 0;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have;
    SDL_zero(have);
    g_audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_audio_device == 0) {
        std::fprintf(stderr, "[AUDIO] SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        std::fflush(stderr);
        return;
    }
    g_audio_freq = rate;
    std::fprintf(stderr, "[AUDIO] opened device %u: freq=%d fmt=0x%04x ch=%d\n", g_audio_device, have.freq,
                 have.format, have.channels);
    std::fflush(stderr);
    SDL_PauseAudioDevice(g_audio_device, game_pause::is_paused() ? 1 : 0);
}

}  // namespace

void open_audio_device(uint32_t rate) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    open_device_locked(rate);
}

void close_audio_device() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (g_audio_device != 0) SDL_CloseAudioDevice(g_audio_device);
    g_audio_device = 0;
    output_started = false;
}

// SDL takes the rate as a positive int, and no output device or resampler
// here does anything useful above this; a game that asks for more (a ROM of
// random bytes does) keeps the device it has.
constexpr uint32_t kMaxAudioRate = 384000;

void audio_set_frequency(uint32_t rate) {
    if (rate == 0) return;
    if (rate > kMaxAudioRate) {
        std::lock_guard<std::mutex> lock(g_audio_mutex);
        std::fprintf(stderr, "[AUDIO] refused a rate of %u Hz (at most %u); the output stays at %u Hz\n", rate,
                     kMaxAudioRate, g_audio_freq);
        std::fflush(stderr);
        return;
    }
    std::fprintf(stderr, "[AUDIO] set_frequency %u Hz\n", rate);
    std::fflush(stderr);
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (output_started) {
        open_device_locked(rate);
    } else {
        g_audio_freq = rate;
    }
}

void audio_queue_samples(int16_t* samples, size_t count) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (!output_started) open_device_locked(g_audio_freq);
    if (game_pause::is_paused() || g_audio_device == 0 || samples == nullptr || count == 0) return;
    // Console memory holds each left/right pair as one host-order word, so
    // the halfwords lie right first; SDL wants left first.
    for (size_t i = 0; i + 1 < count; i += 2) std::swap(samples[i], samples[i + 1]);
    const float gain = g_audio_muted ? 0.0f : g_audio_volume;
    if (g_audio_muted || gain < 0.9999f) {
        for (size_t i = 0; i < count; i++) {
            const float v = static_cast<float>(samples[i]) * gain;
            samples[i] = v < -32768.0f ? int16_t{-32768} : v > 32767.0f ? int16_t{32767} : static_cast<int16_t>(v);
        }
    }
    SDL_QueueAudio(g_audio_device, samples, static_cast<uint32_t>(count * 2));
}

size_t audio_get_frames_remaining() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return g_audio_device != 0 ? SDL_GetQueuedAudioSize(g_audio_device) / 4 : 0;
}

void audio_set_paused(bool paused) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (g_audio_device == 0) return;
    SDL_PauseAudioDevice(g_audio_device, paused ? 1 : 0);
    if (paused) SDL_ClearQueuedAudio(g_audio_device);
}

void audio_set_volume(float v) {
    g_audio_volume = std::clamp(v, 0.0f, 1.0f);
    g_settings.volume = g_audio_volume;
}
float audio_get_volume() { return g_audio_volume; }
void audio_set_muted(bool m) {
    g_audio_muted = m;
    g_settings.muted = m;
}
bool audio_get_muted() { return g_audio_muted; }
