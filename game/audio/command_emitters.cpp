// Leaf routines that each fill one 8-byte audio command slot (a0); the
// caller advances its own write pointer.
#include "game/function.h"
#include "game/records/audio_microcode.h"
#include "audio/command_list.h"

namespace game::audio {
namespace {

using Cmd = AudioCommand;

uint32_t u8(uint32_t x) { return x & 0xFFu; }
uint32_t u16(uint32_t x) { return x & 0xFFFFu; }

void put(const Frame& f, uint32_t w0, uint32_t w1) { put_command(f, f.arg_u32(0), w0, w1); }

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Clear: a1 = DMEM address, a2 = bytes to zero.
GAME_FUNC(0x80000FA0, 0x20, audio_command_clear) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kClear) | (f.arg_u32(1) & 0xFFFFFFu), f.arg_u32(2));
}

// audio_command_voice_effect: voice effect (source option 2): a1, a2 = the buffer, a3 = bytes.
GAME_FUNC(0x800011EC, 0x24, audio_command_voice_effect) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kEffect) | u16(f.arg_u32(3)), f.arg_u32(1) << 16 | u16(f.arg_u32(2)));
}

// Filter: a1 = flags, a2 = buffer or byte count, a3 = filter state or
// coefficients.
GAME_FUNC(0x80001228, 0x24, audio_command_filter) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kFilter) | u8(f.arg_u32(1)) << 16 | u16(f.arg_u32(2)), f.arg_u32(3));
}

// audio_command_filter_coefficients: filter coefficients (flags 2): a1 = byte count, a2 = coefficient block.
GAME_FUNC(0x8000124C, 0x18, audio_command_filter_coefficients) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kFilter) | 0x020000u | u16(f.arg_u32(1)), f.arg_u32(2));
}

// Set buffers: a1 = flags byte, a2 = input, a3 = output, a4 = bytes.
GAME_FUNC(0x80000FF8, 0x34, audio_command_set_buffers) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kSetBuffers) | u8(f.arg_u32(1)) << 16 | u16(f.arg_u32(2)),
        f.arg_u32(3) << 16 | u16(f.arg_u32(4)));
}

// Gain: a1 = gain (4.4 fixed point), a2 = buffer, a3 = its low half,
// a4 = bytes.
GAME_FUNC(0x80001164, 0x34, audio_command_gain) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kGain) | u8(f.arg_u32(1)) << 16 | u16(f.arg_u32(4)),
        f.arg_u32(2) << 16 | u16(f.arg_u32(3)));
}

// audio_command_join: join (every second sample): a1 = source, a2 = destination, a3 = output
// sample count.
GAME_FUNC(0x80001064, 0x24, audio_command_join) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kJoin) | u16(f.arg_u32(3)), f.arg_u32(1) << 16 | u16(f.arg_u32(2)));
}

// Envelope ramps: a1 = send start level, a2 = send ramp, a3 = left ramp,
// a4 = right ramp.
GAME_FUNC(0x80001088, 0x34, audio_command_envelope_ramps) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kRamp) | u8(f.arg_u32(1)) << 16 | u16(f.arg_u32(2)),
        f.arg_u32(3) << 16 | u16(f.arg_u32(4)));
}

// Load into DMEM: a1 = DMEM address, a2 = bytes (carried in 16-byte units),
// a3 = physical source.
GAME_FUNC(0x800010C4, 0x28, audio_command_load) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kLoad) | u8(f.arg_u32(2) >> 4) << 16 | u16(f.arg_u32(1)), f.arg_u32(3));
}

// Store from DMEM: a1 = DMEM address, a2 = bytes (in 16-byte units),
// a3 = physical destination.
GAME_FUNC(0x800010EC, 0x28, audio_command_store) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kSave) | u8(f.arg_u32(2) >> 4) << 16 | u16(f.arg_u32(1)), f.arg_u32(3));
}

// Envelope start levels: a1 = left, a2 = right.
GAME_FUNC(0x80001114, 0x1C, audio_command_envelope_levels) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kVolumes), f.arg_u32(1) << 16 | u16(f.arg_u32(2)));
}

// 8-bit sample decode: a1 = flags, a2 = decoder state.
GAME_FUNC(0x80001148, 0x1C, audio_command_pcm_decode) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kPcmDecode) | u8(f.arg_u32(1)) << 16, f.arg_u32(2));
}

// audio_command_voice_effect_2: voice effect (source option 3): a1, a2 = the buffer, a3 = bytes,
// a4 = its byte argument.
GAME_FUNC(0x80001198, 0x34, audio_command_voice_effect_2) {
    Frame f(rdram, ctx);
    put(f, Cmd::opcode(Cmd::kEffect2) | u8(f.arg_u32(4)) << 16 | u16(f.arg_u32(3)),
        f.arg_u32(1) << 16 | u16(f.arg_u32(2)));
}

// Empty emitter: one of the entry points among the emitters that do nothing
// and that nothing calls.
GAME_FUNC(0x80000FC0, 0x38, audio_command_empty_1) {}

// Empty emitter: does nothing.
GAME_FUNC(0x8000102C, 0x38, audio_command_empty_2) {}

// Empty emitter: does nothing.
GAME_FUNC(0x800010BC, 0x8, audio_command_empty_3) {}

// Empty emitter: does nothing.
GAME_FUNC(0x80001130, 0x18, audio_command_empty_4) {}

// Empty emitter: does nothing.
GAME_FUNC(0x800011CC, 0x20, audio_command_empty_5) {}

// Empty emitter: does nothing.
GAME_FUNC(0x80001210, 0x18, audio_command_empty_6) {}
