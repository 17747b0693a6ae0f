// game/include/game/records/note.h
// A note: one sounding voice of the fixed note array, with its envelope,
// portamento and vibrato, and the attribute block the note update passes on.
#pragma once

#include "game/record.h"
#include "game/records/audio_lists.h"
#include "game/records/voice_synth.h"

namespace game {

// One point of an envelope's point list (bank data).
struct EnvelopePoint {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int16_t> time{0x0}, value{0x2};
};

struct Envelope {
    static constexpr uint32_t kSize = 0x20;
    // state: the state in the low four bits, requests above them.
    static constexpr uint8_t kStateMask = 0x0F;
    static constexpr uint8_t kHangAtStart = 0x40, kDecayRequest = 0x20, kReleaseRequest = 0x10;
    static constexpr uint8_t kOff = 0, kStart = 1, kRestart = 2, kNextPoint = 3, kRamp = 4, kHang = 5, kDecay = 6,
                             kRelease = 7, kSustain = 8;
    // Point times with a meaning of their own.
    static constexpr int16_t kPointEnd = 0, kPointHang = -1, kPointGoto = -2, kPointRestart = -3;
    static constexpr Field<uint8_t> state{0x00};
    static constexpr Field<uint8_t> next_point{0x01};
    static constexpr Field<int16_t> steps_left{0x02};
    static constexpr Field<float> sustain{0x04}, step{0x08}, fade_rate{0x0C}, level{0x10}, target{0x14};
    static constexpr Field<uint32_t> points{0x1C};  // EnvelopePoint list
};

// Pitch slide; a note's copy of its layer's.
struct Portamento {
    static constexpr uint32_t kSize = 12;
    static constexpr uint8_t kTempoRelative = 0x80;  // mode bit: time in tempo-relative units
    static constexpr Field<uint8_t> mode{0x0};       // 0: off
    static constexpr Field<uint16_t> position{0x2};  // 8.8 fixed point
    static constexpr Field<uint16_t> speed{0x4};
    static constexpr Field<float> extent{0x8};  // frequency ratio minus 1
};

struct Vibrato {
    static constexpr uint32_t kSize = 0x1C;
    static constexpr uint32_t kNoChannel = 0xFFFFFFFF;
    static constexpr Field<uint32_t> channel{0x00};
    static constexpr Field<uint32_t> phase{0x04};
    static constexpr Field<uint32_t> wave{0x08};  // 64 s16 samples
    static constexpr Field<float> depth{0x0C}, rate{0x10};
    static constexpr Field<uint8_t> active{0x14};
    static constexpr Field<uint16_t> rate_time{0x16}, depth_time{0x18};  // updates left to reach the targets
    static constexpr Field<uint16_t> delay{0x1A};
};

// What a note sounds with in one update, as the note update passes it to
// the writer of the per-update record.
struct NoteAttributes {
    static constexpr uint32_t kSize = 0x10;
    static constexpr Field<uint8_t> reverb{0x0}, gain{0x1}, pan{0x2}, stereo{0x3};
    static constexpr Field<float> frequency{0x4}, velocity{0x8};
    static constexpr Field<uint32_t> filter{0xC};
};

struct Note {
    static constexpr uint32_t kSize = 0xD0;
    static constexpr uint32_t kNoLayer = 0xFFFFFFFF;
    static constexpr uint8_t kHeld = 0, kDecaying = 1, kReleasing = 2;  // release_state
    static constexpr Embedded<AudioListNode> link{0x00};                // item: the note itself; owner: its pool
    static constexpr Embedded<VoiceSynthState> synth_state{0x10};
    static constexpr Field<uint8_t> priority{0x30};  // 0: free
    static constexpr Field<uint8_t> wave_id{0x31};   // synthetic waves 0x80 and up
    static constexpr Field<uint8_t> harmonic{0x32};
    static constexpr Field<uint8_t> bank{0x33};
    static constexpr Field<uint8_t> release_state{0x34};
    static constexpr Field<int16_t> cleared_at_start{0x36};
    static constexpr Field<float> portamento_factor{0x38}, vibrato_factor{0x3C};  // 1.0: none
    static constexpr Field<uint32_t> prev_layer{0x40}, layer{0x44};
    static constexpr Field<uint32_t> wanted_layer{0x48};  // takes the note once its release ends
    // Attributes kept at release (20 bytes from +0x4C).
    static constexpr Field<uint8_t> kept_reverb{0x4C}, kept_gain{0x4D}, kept_pan{0x4E}, kept_stereo{0x4F};
    static constexpr Field<float> kept_frequency{0x54}, kept_velocity{0x58};
    static constexpr Field<uint32_t> kept_filter{0x5C};
    static constexpr Embedded<Envelope> envelope{0x60};
    static constexpr Embedded<Portamento> portamento{0x80};
    static constexpr Embedded<Vibrato> vibrato{0x8C};
    static constexpr Embedded<VoiceSynthParams> synth{0xB0};
};

}  // namespace game
