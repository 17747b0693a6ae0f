// Reading a sequence script through its cursor, shared by the sequence,
// channel and layer interpreters, and the one warning a player's scripts
// give when they go wrong.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/audio_data.h"
#include "game/records/sequence_player.h"

namespace game::audio {

inline uint8_t script_u8(const Frame& f, uint32_t cursor) {
    const uint32_t pos = f.get(cursor, ScriptState::position);
    f.set(cursor, ScriptState::position, pos + 1);
    return f.rd<uint8_t>(pos);
}

inline int16_t script_s16(const Frame& f, uint32_t cursor) {
    const uint8_t high = script_u8(f, cursor);
    return static_cast<int16_t>(high << 8 | script_u8(f, cursor));
}

// One byte below 0x80, else 15 bits in two bytes.
inline uint16_t script_var(const Frame& f, uint32_t cursor) {
    const uint8_t b = script_u8(f, cursor);
    if (b < 0x80) return b;
    return static_cast<uint16_t>((b & 0x7F) << 8 | script_u8(f, cursor));
}

// A big-endian u16 of the sequence data, at any byte address.
inline uint16_t script_data_u16(const Frame& f, uint32_t addr) {
    const uint32_t low = addr + 1;
    return static_cast<uint16_t>(f.rd<uint8_t>(addr) << 8 | f.rd<uint8_t>(low));
}

inline uint8_t script_arg_bits(const Frame& f, uint8_t opcode) {
    return f.rd<uint8_t>(AudioData::kScriptArgTable + opcode);
}

// The arguments of one command as the argument table describes them.
struct ScriptArgs {
    int32_t a[3] = {0, 0, 0};
};
inline ScriptArgs script_table_args(const Frame& f, uint32_t cursor, uint8_t opcode) {
    const uint8_t bits = script_arg_bits(f, opcode);
    ScriptArgs args;
    for (int i = 0; i < (bits & 3); i++) {
        args.a[i] = (bits & (0x80 >> i)) ? script_s16(f, cursor) : script_u8(f, cursor);
    }
    return args;
}

// A script that would nest past its four stack entries, unwind below none,
// or run a tick without end: the command is refused and the player's
// scripts say so once until the player is reset.
void script_warn(uint32_t player, uint32_t position, const char* what);
void script_warnings_rearm(uint32_t player);

// A tick runs at most this many commands of one script; a script that
// only jumps would otherwise never give the frame back.
constexpr int kMaxCommandsPerTick = 0x10000;

}  // namespace game::audio
