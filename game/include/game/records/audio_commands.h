// game/include/game/records/audio_commands.h
// The 8-byte commands the sound layer posts into the driver's ring, and
// their opcodes.
#pragma once

#include "game/record.h"

namespace game {

// Word 0 is opcode << 24 | player << 16 | channel << 8 | argument; word 1
// the value (a u8 or s8 value in its top byte, a u16 in its top half).
struct AudioCmdEntry {
    static constexpr uint32_t kSize = 8;
    static constexpr uint32_t kRingEntries = 256;  // at most 255 unflushed
    static constexpr uint32_t kBatchSlots = 4;
    static constexpr uint8_t kAllChannels = 0xFF;  // channel byte: the player's channel mask

    // Channel commands (0x00-0x3F).
    static constexpr uint8_t kVolumeScale = 0x01, kVolume = 0x02, kPan = 0x03, kFreqScale = 0x04, kReverb = 0x05,
                             kChannelPort = 0x06, kNoNewNotes = 0x08, kMuteBehaviour = 0x09, kVibratoDepth = 0x0A,
                             kVibratoRate = 0x0B;
    // Player commands (0x40-0x7F).
    static constexpr uint8_t kPlayerVolume = 0x41, kPlayerPort = 0x46, kTempo = 0x47, kTranspose = 0x48,
                             kTempoChange = 0x49, kFadeTo = 0x4A, kFadeScaled = 0x4B, kFadeBack = 0x4C;
    // Global commands with a player (0x80-0xEF).
    static constexpr uint8_t kLoadSequence = 0x81, kStartSequence = 0x82, kStopPlayer = 0x83, kStartWithValue = 0x85,
                             kStartSequence2 = 0x88, kChannelMask = 0x90;
    // Global commands (0xF0-0xFF).
    static constexpr uint8_t kOutputMode = 0xF0, kMuteAll = 0xF1, kUnmuteAll = 0xF2, kLoadSound = 0xF3,
                             kAsyncLoadSampleBank = 0xF4, kAsyncLoadSequenceBanks = 0xF5, kUnloadSequenceBanks = 0xF6,
                             kStopBatch = 0xF8, kReset = 0xF9, kProbe = 0xFA, kPerCallRoutine = 0xFB;

    static constexpr Field<uint8_t> opcode{0x0}, player{0x1}, channel{0x2}, argument{0x3};
    static constexpr Field<uint32_t> value{0x4};

    static constexpr uint32_t word(uint32_t op, uint32_t player_index, uint32_t channel_index, uint32_t arg) {
        return op << 24 | (player_index & 0xFF) << 16 | (channel_index & 0xFF) << 8 | (arg & 0xFF);
    }
    // A batch message: bits 8-15 the first slot, bits 0-7 the slot after the last.
    static constexpr uint32_t batch(uint32_t first, uint32_t end) { return (first & 0xFF) << 8 | (end & 0xFF); }
};

}  // namespace game
