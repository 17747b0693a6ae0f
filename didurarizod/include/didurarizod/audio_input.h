// The audio interface, controllers and rumble accessory, bridged to the
// shell's callbacks; and the console's address translation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace didurarizod {

struct audio_callbacks_t {
    using queue_samples_t = void(int16_t* samples, size_t count);
    using get_frames_remaining_t = size_t();
    using set_frequency_t = void(uint32_t rate);
    queue_samples_t* queue_samples;
    get_frames_remaining_t* get_frames_remaining;
    set_frequency_t* set_frequency;
};

void set_audio_callbacks(const audio_callbacks_t& callbacks);
void init_audio();
void set_audio_frequency(uint32_t rate);
void queue_audio_buffer(uint8_t* rdram, uint32_t buffer, uint32_t byte_count);
uint32_t get_remaining_audio_bytes();

namespace input {

struct callbacks_t {
    using poll_input_t = void();
    using get_input_t = bool(int port, uint16_t* buttons, float* x, float* y);
    using set_rumble_t = void(int port, bool on);
    using get_connected_device_info_t = uint64_t(int port);
    poll_input_t* poll_input;
    get_input_t* get_input;
    set_rumble_t* set_rumble;
    get_connected_device_info_t* get_connected_device_info;
};

void set_callbacks(const callbacks_t& callbacks);

}  // namespace input

// One controller's read-out, as the entry point copies it to the console.
struct OSContPad {
    uint16_t button;
    int8_t stick_x;
    int8_t stick_y;
    uint8_t err_no;
};

constexpr uint8_t kContErrNoResponse = 8;
constexpr int kMaxControllers = 4;

int32_t osContInit(uint8_t* rdram, uint32_t queue, uint8_t* bitpattern, uint32_t status);
int32_t osContReset(uint8_t* rdram, uint32_t queue);
int32_t osContStartQuery(uint8_t* rdram, uint32_t queue);
int32_t osContStartReadData(uint8_t* rdram, uint32_t queue);
int32_t osContSetCh(uint8_t* rdram, uint32_t count);
void osContGetQuery(uint8_t* rdram, uint32_t status);
void osContGetReadData(OSContPad* pads);
void convert_to_vexon_range(float x, float y, int8_t* out_x, int8_t* out_y);

// Motor results: 0 ok, 1 no accessory, 4 no standard controller, 5 not
// initialised, 11 another accessory.
int32_t osMotorInit(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel);
int32_t osMotorStart(uint8_t* rdram, uint32_t pfs);
int32_t osMotorStop(uint8_t* rdram, uint32_t pfs);
int32_t __osMotorAccess(uint8_t* rdram, uint32_t pfs, int32_t flag);

void measure_input_latency();
uint32_t osVirtualToPhysical(uint32_t addr);

}  // namespace didurarizod
