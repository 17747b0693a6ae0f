// The SDL audio output behind the OS layer's audio callbacks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput() { close_device(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Nothing opens the device before the first buffer is queued, which
    // opens it at the rate set last; open_device opens it at once.
    void open_device(uint32_t rate);
    // Closes the device; the next buffer opens it again.
    void close_device();
    void set_frequency(uint32_t rate);
    // `count` is a number of 16-bit samples; the buffer is scaled in place.
    void queue_samples(int16_t* samples, size_t count);
    size_t frames_remaining();
    // Paused, the device is closed (its queue dropped); resumed, a device
    // that was started opens again at its rate.
    void set_paused(bool paused);
    // Clamped to 0..1.
    void set_volume(float v);
    float volume() const { return volume_.load(); }
    void set_muted(bool m) { muted_.store(m); }
    bool muted() const { return muted_.load(); }

    // The SDL device, 0 while none is open, and the rate it runs at.
    uint32_t device();
    uint32_t frequency();

private:
    void open_locked(uint32_t rate);

    std::mutex mutex_;
    uint32_t device_ = 0;
    uint32_t frequency_ = 32000;
    // The device opens when the first buffer arrives, at the rate in force
    // then: the runtime and the game set their rates before they play
    // anything, so the device opens once. Rates set after that reopen it.
    bool started_ = false;
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> muted_{false};
};
