// game/include/game/records/audio_data.h
// Tables and constants of the game's data that the audio driver reads at
// fixed addresses. Their values come with the game image; the code reads
// them there.
#pragma once

#include "game/record.h"

namespace game {

struct AudioData {
    // Reset and start-up.
    static constexpr Global<float> tempo_numerator{0x800ABC00};
    static constexpr Global<int16_t> tempo_denominator{0x800AC3B2};
    static constexpr Global<float> tempo_divisor{0x800ABC38};  // copied to AudioDriverState::tempo_divisor
    static constexpr Global<float> coefficient_series{0x800ABBE8};
    // Filter coefficients, 8 s16 per cutoff; the high-pass table starts at cutoff 1.
    static constexpr uint32_t kLowPassTable = 0x80097448, kHighPassTable = 0x80097638;
    static constexpr uint32_t kFilterEntryBytes = 16;
    // Envelope rate table.
    static constexpr Global<float> rate_254{0x800ABBE0}, rate_252{0x800ABBE4};

    // Voice commands.
    static constexpr uint32_t kBuiltinCodebook = 0x80096CCA;
    static constexpr uint32_t kWavePeriods = 0x80097788;  // u8 period length by harmonic index
    static constexpr Global<uint32_t> mix_base_word{0x80097730};
    static constexpr Global<uint32_t> mix_out_delay_left{0x80097734}, mix_out_delay_right{0x80097738},
        mix_out_plain{0x8009773C};

    // Note playback.
    static constexpr Global<float> pitch_low_cap{0x800ABD18}, pitch_high_above{0x800ABD1C}, pitch_high_cap{0x800ABD20};
    static constexpr Global<float> mono_factor{0x800ABD10}, volume_scale{0x800ABD14};
    // Pan volume tables (f32, indexed by pan) and the headphone delays (u16).
    static constexpr uint32_t kStereoLeft = 0x80096F48, kStereoRight = 0x80097144;
    static constexpr uint32_t kHeadphoneDelays = 0x80096C44, kHeadphoneLeft = 0x80096D48, kHeadphoneRight = 0x80096F44;
    static constexpr uint32_t kPlainLeft = 0x80097148, kPlainRight = 0x80097344;
    // 32-byte templates of a note's VoiceSynthParams.
    static constexpr uint32_t kSynthTemplateAttach = 0x80096C24, kSynthTemplateStart = 0x80096C04;
    static constexpr uint32_t kWaveTable = 0x80095FB0;  // u32 wave address per synthetic-wave id
    static constexpr GlobalArray<float, 3, 8> harmonic_thresholds{0x800ABD24};
    static constexpr GlobalArray<float, 3, 8> harmonic_scales{0x800ABD28};
    static constexpr Global<float> harmonic_scale_top{0x800ABD3C};
    // Envelopes and vibrato.
    static constexpr Global<float> envelope_k{0x800ABD64}, envelope_floor{0x800ABD68};
    // 256 f32, indexed -128..127: portamento, vibrato and the channel's bend.
    static constexpr uint32_t kPitchBend = 0x800963D4;
    static constexpr Global<uint32_t> vibrato_wave{0x800961B8};  // the 64-sample wave every vibrato starts with

    // Sequence scripts.
    // One byte per opcode: bits 0-1 the number of arguments, bits 7, 6, 5
    // the width of the first, second, third (1: s16, 0: u8).
    static constexpr uint32_t kScriptArgTable = 0x80098D10;
    // A second table of 256 f32 frequency scales after kPitchBend, indexed
    // by a signed byte + 0x80 (channel command 0xEE, layer command 0xCE).
    static constexpr uint32_t kFineBendTable = 0x800965D4;
    static constexpr uint32_t kNoteTable = 0x800969D4;  // f32 frequency ratio per pitch
    // A velocity byte v gives v x v / K.
    static constexpr Global<float> layer_velocity_k{0x800ABDA8}, large_note_velocity_k{0x800ABDFC};

    // Label texts of the transfer requests (not read by the transfers).
    static constexpr uint32_t kCopyLabel = 0x80097FE4, kCopyRestLabel = 0x80097FF0;
    static constexpr uint32_t kItemPieceLabel = 0x80098340, kScriptPieceLabel = 0x8009825C;
};

}  // namespace game
