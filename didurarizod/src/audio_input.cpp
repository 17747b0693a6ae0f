/*
 * Hands audio and controller requests made in console terms to callbacks installed from outside,
 * and writes the answers back into console memory or the caller's records. Any callback may be
 * null and is tested before it is called; the fallback is an answer of nothing connected, or a
 * request that is dropped. The callbacks, the sample rate and the port count are plain globals
 * without a lock. Port queries and reads cover nothing until osContInit or osContSetCh has set the
 * count, and rumble is refused until osMotorInit has succeeded on the same record.
 */
#include "didurarizod/audio_input.h"

#include <algorithm>
#include <cmath>

#include "console_memory.h"
#include "didurarizod/events.h"

namespace didurarizod {
namespace {

audio_callbacks_t audio_callbacks{};
input::callbacks_t input_callbacks{};

uint32_t sample_rate = 48000;
constexpr float kBufferOffsetFrames = 0.5f;

// Bound of the query and read loops: osContInit sets it to kMaxControllers, osContSetCh to a count
// no larger than that.
int32_t max_controllers = 0;

// Controller status record (4 bytes a port).
constexpr uint32_t kStatusSize = 4;
constexpr uint32_t kStatusType = 0x00;
constexpr uint32_t kStatusStatus = 0x02;
constexpr uint32_t kStatusError = 0x03;
constexpr uint16_t kContTypeStandard = 5;

// Rumble accessory (PFS) record.
constexpr uint32_t kPfsStatus = 0x00;
constexpr uint32_t kPfsQueue = 0x04;
constexpr uint32_t kPfsChannel = 0x08;
constexpr uint32_t kPfsActiveBank = 0x65;
constexpr uint32_t kPfsMotorInitialised = 8;

constexpr uint32_t kDeviceStandard = 1;
constexpr uint32_t kAccessoryRumble = 1;

// One port's status record; false when nothing answers on it.
bool query_port(uint8_t* rdram, uint32_t status, int port) {
    uint32_t rec = status + kStatusSize * static_cast<uint32_t>(port);
    uint64_t info = input_callbacks.get_connected_device_info(port);
    uint32_t device = static_cast<uint32_t>(info);
    uint32_t accessory = static_cast<uint32_t>(info >> 32);
    if (device == 0) {
        mem::w8(rdram, rec + kStatusError, kContErrNoResponse);
        return false;
    }
    mem::w8(rdram, rec + kStatusError, 0);
    mem::w8(rdram, rec + kStatusStatus, accessory != 0 ? 1 : 0);
    mem::w16(rdram, rec + kStatusType, device == kDeviceStandard ? kContTypeStandard : 0);
    return true;
}

void mark_unanswered_from(uint8_t* rdram, uint32_t status, int port, int end) {
    for (int i = port; i < end; i++) {
        mem::w8(rdram, status + kStatusSize * static_cast<uint32_t>(i) + kStatusError, kContErrNoResponse);
    }
}

// Returns 5 while the record lacks the bit that osMotorInit sets last. With no rumble callback the
// call still returns 0.
int32_t motor_access(uint8_t* rdram, uint32_t pfs, bool on) {
    if ((mem::r32(rdram, pfs + kPfsStatus) & kPfsMotorInitialised) == 0) return 5;
    if (input_callbacks.set_rumble != nullptr) {
        input_callbacks.set_rumble(mem::s32(rdram, pfs + kPfsChannel), on);
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Audio
// ---------------------------------------------------------------------------

void set_audio_callbacks(const audio_callbacks_t& callbacks) { audio_callbacks = callbacks; }

void init_audio() { set_audio_frequency(48000); }

void set_audio_frequency(uint32_t rate) {
    if (audio_callbacks.set_frequency != nullptr) audio_callbacks.set_frequency(rate);
    // Kept even without a callback, since get_remaining_audio_bytes derives its offset from it.
    sample_rate = rate;
}

void queue_audio_buffer(uint8_t* rdram, uint32_t buffer, uint32_t byte_count) {
    // One byte holds no whole 16-bit sample. The callback gets a count of samples, not bytes, and
    // an odd last byte is dropped: 5 bytes give 2 samples.
    if (byte_count <= 1 || audio_callbacks.queue_samples == nullptr) return;
    audio_callbacks.queue_samples(reinterpret_cast<int16_t*>(mem::host(rdram, buffer)), byte_count / 2);
}

uint32_t get_remaining_audio_bytes() {
    uint32_t buffered = audio_callbacks.get_frames_remaining != nullptr
                            ? static_cast<uint32_t>(audio_callbacks.get_frames_remaining() * 4)
                            : 100;
    // Report a little less than the shell holds, so the game keeps the
    // output fed half a frame ahead.
    uint32_t offset = static_cast<uint32_t>(static_cast<float>(sample_rate / 60) * (kBufferOffsetFrames * 2));
    // The test keeps the unsigned subtraction from wrapping. At 48000 the offset is 800 bytes, so
    // 1000 frames (4000 bytes) are reported as 3200, and 150 frames (600 bytes) as 0.
    return buffered > offset ? buffered - offset : 0;
}

// ---------------------------------------------------------------------------
// Controllers
// ---------------------------------------------------------------------------

namespace input {
void set_callbacks(const callbacks_t& callbacks) { input_callbacks = callbacks; }
}  // namespace input

int32_t osContInit(uint8_t* rdram, uint32_t, uint8_t* bitpattern, uint32_t status) {
    *bitpattern = 0;
    max_controllers = kMaxControllers;
    for (int i = 0; i < kMaxControllers; i++) {
        if (input_callbacks.get_connected_device_info == nullptr) {
            mark_unanswered_from(rdram, status, i, kMaxControllers);
            break;
        }
        // Bit i stands for port i: devices on ports 0 and 2 give 5.
        if (query_port(rdram, status, i)) *bitpattern |= static_cast<uint8_t>(1u << i);
    }
    return 0;
}

int32_t osContReset(uint8_t*, uint32_t) { return 0; }

int32_t osContStartQuery(uint8_t*, uint32_t) {
    send_si_message();
    return 0;
}

int32_t osContStartReadData(uint8_t*, uint32_t) {
    // Polled before the message goes out, so that whoever wakes on it reads the new input.
    if (input_callbacks.poll_input != nullptr) input_callbacks.poll_input();
    send_si_message();
    return 0;
}

int32_t osContSetCh(uint8_t*, uint32_t count) {
    // Only the low 8 bits of the count matter: 256 becomes 0. The cap keeps the later loops within
    // kMaxControllers records.
    max_controllers = std::min<int32_t>(static_cast<uint8_t>(count), kMaxControllers);
    return 0;
}

void osContGetQuery(uint8_t* rdram, uint32_t status) {
    for (int i = 0; i < max_controllers; i++) {
        if (input_callbacks.get_connected_device_info == nullptr) {
            mark_unanswered_from(rdram, status, i, max_controllers);
            break;
        }
        query_port(rdram, status, i);
    }
}

void osContGetReadData(OSContPad* pads) {
    for (int i = 0; i < max_controllers; i++) {
        if (input_callbacks.get_input == nullptr) {
            for (int j = i; j < max_controllers; j++) pads[j].err_no = kContErrNoResponse;
            return;
        }
        uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        if (input_callbacks.get_input(i, &buttons, &x, &y)) {
            convert_to_vexon_range(x, y, &pads[i].stick_x, &pads[i].stick_y);
            pads[i].err_no = 0;
            pads[i].button = buttons;
        } else {
            // Buttons and stick keep their former values here, so a reader has to look at err_no
            // first.
            pads[i].err_no = kContErrNoResponse;
        }
    }
}

void convert_to_vexon_range(float x, float y, int8_t* out_x, int8_t* out_y) {
    // Maps the unit circle onto the console stick's octagonal gate.
    float m = std::min(1.0f, std::sqrt(x * x + y * y));
    float a = std::atan2(y, x);
    // Adding a full turn makes atan2's result positive before fmod; the next line mirrors the
    // upper half of the quadrant, leaving r between 0 and 45 degrees from the nearest axis.
    float r = std::fmod(6.2831855f + a, 1.5707964f);
    if (r > 0.7853982f) r = 1.5707964f - r;
    float angle = 3.1415927f - r - 1.3941457f;
    // Law of sines: the distance from the centre to the gate's edge in this direction. It is about
    // 82 along an axis and 98.4 on a diagonal, so an input of (1, 1), its magnitude cut to 1,
    // gives (69, 69) after truncation. Both fit in int8_t.
    float length = static_cast<float>(80.72390081142709 / std::sin(static_cast<double>(angle)));
    *out_x = static_cast<int8_t>(static_cast<int32_t>(std::cos(a) * (length * m)));
    *out_y = static_cast<int8_t>(static_cast<int32_t>(std::sin(a) * (length * m)));
}

// ---------------------------------------------------------------------------
// Rumble
// ---------------------------------------------------------------------------

int32_t osMotorInit(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel) {
    mem::w32(rdram, pfs + kPfsQueue, queue);
    mem::w32(rdram, pfs + kPfsChannel, static_cast<uint32_t>(channel));
    mem::w8(rdram, pfs + kPfsActiveBank, 0xFF);
    // Cleared before the checks, so that a failed init also revokes an earlier success and
    // motor_access refuses the record.
    mem::w32(rdram, pfs + kPfsStatus, 0);
    if (input_callbacks.get_connected_device_info == nullptr) return 4;
    uint64_t info = input_callbacks.get_connected_device_info(channel);
    if (static_cast<uint32_t>(info) != kDeviceStandard) return 4;
    uint32_t accessory = static_cast<uint32_t>(info >> 32);
    if (accessory == 0) return 1;
    if (accessory != kAccessoryRumble) return 11;
    mem::w32(rdram, pfs + kPfsStatus, kPfsMotorInitialised);
    return 0;
}

int32_t osMotorStart(uint8_t* rdram, uint32_t pfs) { return motor_access(rdram, pfs, true); }
int32_t osMotorStop(uint8_t* rdram, uint32_t pfs) { return motor_access(rdram, pfs, false); }
int32_t __osMotorAccess(uint8_t* rdram, uint32_t pfs, int32_t flag) { return motor_access(rdram, pfs, flag != 0); }

void measure_input_latency() {}

uint32_t osVirtualToPhysical(uint32_t addr) {
    // Both address windows of this range fold onto the same low 29 bits: 0x80001000 and 0xA0001000
    // each give 0x1000. Other addresses come back unchanged.
    if (addr >= 0x80000000u && addr <= 0xBFFFFFFFu) return addr & 0x1FFFFFFF;
    return addr;
}

}  // namespace didurarizod
