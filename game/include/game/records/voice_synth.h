// game/include/game/records/voice_synth.h
// What the synthesis reads of one voice: its parameters for one update
// (written by the note processing) and its state kept from update to update.
#pragma once

#include "game/record.h"

namespace game {

// One voice's parameters for one update: in the per-update array
// (AudioDriverState::update_voice_params) and as the note's own copy.
struct VoiceSynthParams {
    static constexpr uint32_t kSize = 0x20;
    // flags
    static constexpr uint8_t kEnabled = 0x80, kNeedsInit = 0x40, kFinished = 0x20;
    static constexpr uint8_t kMixFlagHigh = 0x08, kMixFlagLow = 0x04;  // into the mix command's bits 1 and 0
    static constexpr uint8_t kStereoEffects = 0x02;                    // the channel's stereo-effects flag
    static constexpr uint8_t kDelayEffect = 0x01;                      // inter-aural delay
    // flags1: reverb unit in bits 5-7, source option in bits 3-4,
    // synthetic wave in bits 1-2, two-part decoding in bit 0.
    static constexpr int kReverbShift = 5;
    static constexpr int kSourceShift = 3;
    static constexpr uint8_t kSynthetic = 0x06, kTwoParts = 0x01;
    static constexpr Field<uint8_t> flags{0x00}, flags1{0x01};
    static constexpr Field<uint8_t> gain{0x02};  // 0: none, below 16 used as 16
    static constexpr Field<uint8_t> delay_left{0x03}, delay_right{0x04};
    static constexpr Field<uint8_t> reverb_send{0x05};  // level bits 0-6, bit 7 a mix flag
    static constexpr Field<uint8_t> harmonic{0x06};     // current index bits 2-7, previous bits 0-1
    static constexpr Field<uint16_t> volume_left{0x08}, volume_right{0x0A};
    static constexpr Field<uint16_t> rate{0x0C};  // input samples per output sample x 32768
    // Sampled voice: the Sound whose word 0 is the sample record;
    // synthetic voice: the 64-sample wave table.
    static constexpr Field<uint32_t> source{0x10};
    static constexpr Field<uint32_t> filter{0x14};  // coefficients, 0: none
};

// A voice's synthesis state, at note +0x10.
struct VoiceSynthState {
    static constexpr Field<uint8_t> restart{0x00};  // decode from the loop start next
    static constexpr Field<uint8_t> dma_slot{0x01};
    static constexpr Field<uint8_t> prev_delay_left{0x02}, prev_delay_right{0x03};
    static constexpr Field<uint8_t> prev_send{0x04};
    static constexpr Field<uint8_t> parts{0x05};
    static constexpr Field<uint16_t> fraction{0x06};
    static constexpr Field<int32_t> position{0x08};
    // The voice's 224-byte work buffer, taken from the work pool at start-up.
    static constexpr Field<uint32_t> buffers{0x0C};
    static constexpr Field<uint16_t> volume_left{0x10}, volume_right{0x12};
    // Inside the work buffer.
    static constexpr uint32_t kBuffersSize = 0xE0;
    static constexpr uint32_t kDecoderState = 0x00, kResamplerState = 0x20, kFilterState = 0x60, kDelayTail = 0xA0;
};

}  // namespace game
