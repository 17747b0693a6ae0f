// game/include/game/records/audio_microcode.h
// The command list the audio driver writes for its microcode: one 8-byte
// command per step, the opcodes, and where the microcode's data memory
// keeps the mix and a voice's buffers.
#pragma once

#include "game/record.h"

namespace game {

// One command: the opcode in word 0's top byte.
struct AudioCommand {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> word0{0x0}, word1{0x4};

    static constexpr uint32_t kDecode = 0x01, kClear = 0x02, kEffect = 0x03, kDelayMix = 0x04, kResample = 0x05,
                              kStretch = 0x06, kFilter = 0x07, kSetBuffers = 0x08, kRepeat = 0x09, kMove = 0x0A,
                              kCodebook = 0x0B, kMix = 0x0C, kInterleave = 0x0D, kGain = 0x0E, kLoopState = 0x0F,
                              kJoin = 0x11, kRamp = 0x12, kLoad = 0x14, kSave = 0x15, kVolumes = 0x16,
                              kPcmDecode = 0x17, kEffect2 = 0x19;
    static constexpr uint32_t opcode(uint32_t code) { return code << 24; }
    // Commands name console memory by its physical address.
    static constexpr uint32_t physical(uint32_t addr) { return addr - 0x80000000u; }
};

// The microcode's data memory as the driver lays it out.
struct AudioDmem {
    // The mix of one update.
    static constexpr uint32_t kOut = 0x3C0;
    static constexpr uint32_t kMainLeft = 0x940, kMainRight = 0xAE0;
    static constexpr uint32_t kMainMixBytes = 0x340;  // both channels
    // One voice's work areas.
    static constexpr uint32_t kJoined = 0x3E0;
    static constexpr uint32_t kDecoded = 0x580;
    static constexpr uint32_t kDelay = 0x5C0, kDelayBytes = 0x1A0;
    static constexpr uint32_t kWaveCopies = 0x600;
    static constexpr uint32_t kLoadEnd = 0x940;
};

}  // namespace game
