// The SDL audio output behind the OS layer's audio callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

extern uint32_t g_audio_device;
extern uint32_t g_audio_freq;
extern float g_audio_volume;
extern bool g_audio_muted;
extern std::mutex g_audio_mutex;

// Nothing opens the device before the first buffer is queued, which opens
// it at the rate set last; open_audio_device opens it at once.
void open_audio_device(uint32_t rate);
// Closes the device; the next buffer opens it again.
void close_audio_device();
void audio_set_frequency(uint32_t rate);
// `count` is a number of 16-bit samples; the buffer is scaled in place.
void audio_queue_samples(int16_t* samples, size_t count);
size_t audio_get_frames_remaining();
void audio_set_paused(bool paused);
void audio_set_volume(float v);
float audio_get_volume();
void audio_set_muted(bool m);
bool audio_get_muted();
