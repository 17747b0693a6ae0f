// game/include/game/records/sequence_player.h
// The sequence player's three levels: a MusicPlayer runs the sequence script
// and owns 16 channels, a SeqChannel runs a channel script and owns up to six
// layers, a SeqLayer runs a layer script that starts notes.
#pragma once

#include "game/record.h"
#include "game/records/audio_lists.h"
#include "game/records/note.h"

namespace game {

// A script cursor, shared by the three levels.
struct ScriptState {
    static constexpr uint32_t kSize = 26;
    static constexpr uint8_t kMaxDepth = 4;
    static constexpr Field<uint32_t> position{0x00};
    static constexpr ArrayField<uint32_t, kMaxDepth> stack{0x04};    // call and loop returns
    static constexpr ArrayField<uint8_t, kMaxDepth> counters{0x14};  // loop counter k pairs with stack entry k
    static constexpr Field<uint8_t> depth{0x18};
    static constexpr Field<int8_t> value{0x19};  // the register the conditional branches test
};

// Envelope settings a channel hands to each new layer (8 bytes).
struct EnvelopeSettings {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint8_t> release_rate{
        0x0};  // index into the envelope rate table; 0 on a layer: the channel's
    static constexpr Field<uint8_t> sustain{0x1};
    static constexpr Field<uint32_t> points{0x4};
};

struct MusicPlayer {
    static constexpr uint32_t kSize = 0x160;
    static constexpr int kCount = 3;
    static constexpr int kNumChannels = 16;
    static constexpr int kNumPorts = 8;
    // flags (bit 31 of the word at +0 is kEnabled)
    static constexpr uint8_t kEnabled = 0x80, kFinished = 0x40, kMuted = 0x20, kCleared10 = 0x10, kCleared08 = 0x08,
                             kVolumeChanged = 0x04, kPaused = 0x02;
    static constexpr uint8_t kFading = 0, kFadeInPending = 1, kFadingToStop = 2;  // fade_state
    static constexpr uint8_t kMuteStopsScript = 0x80;                             // mute_behaviour
    // Reset values.
    static constexpr uint16_t kResetTempo = 0x1680;  // 120 x 48
    static constexpr uint8_t kResetMuteBehaviour = 0x60;
    static constexpr uint32_t kDefaultVelocityTable = 0x80096BD4, kDefaultGateTable = 0x80096BE4;
    static constexpr Field<uint8_t> flags{0x00};
    static constexpr Field<uint8_t> fade_state{0x01};
    static constexpr Field<uint8_t> alloc_policy{0x02};
    static constexpr Field<uint8_t> mute_behaviour{0x03};
    static constexpr Field<uint8_t> seq_id{0x04};
    static constexpr Field<uint8_t> bank_id{0x05};  // 0xFF: none
    static constexpr Field<int16_t> tempo{0x08};
    static constexpr Field<uint16_t> tempo_acc{0x0A};
    static constexpr Field<int16_t> tempo_offset{0x0C};
    static constexpr Field<int16_t> transposition{0x0E};
    static constexpr Field<uint16_t> delay{0x10};
    static constexpr Field<uint16_t> fade_timer{0x12};
    static constexpr Field<uint16_t> fade_in_time{0x14};
    static constexpr Field<uint32_t> seq_data{0x18};
    static constexpr Field<float> volume{0x1C};  // the fade volume, 0.0-1.0
    static constexpr Field<float> volume_step{0x20};
    static constexpr Field<float> saved_volume{0x24};
    static constexpr Field<float> mute_volume_scale{0x28};
    static constexpr Field<float> volume_scale{0x2C};
    static constexpr Field<float> applied_volume{0x30};
    static constexpr ArrayField<uint32_t, kNumChannels> channels{0x34};
    static constexpr Embedded<ScriptState> script{0x74};
    static constexpr Field<uint32_t> velocity_table{0x90}, gate_table{0x94};
    static constexpr Embedded<NotePool> note_pool{0x98};
    static constexpr Field<int32_t> skip_counter{0xD8};
    static constexpr Field<uint32_t> update_counter{0xDC};
    static constexpr ArrayField<int8_t, kNumPorts> ports{0x154};  // -1: empty
};

struct SeqChannel {
    static constexpr uint32_t kSize = 0xD8;
    static constexpr int kNumLayers = 6;
    static constexpr int kNumPorts = 8;
    // flags
    static constexpr uint8_t kEnabled = 0x80, kFinished = 0x40, kScriptStopped = 0x20, kNoNewNotes = 0x10,
                             kInstrumentSet = 0x08, kStereoEffects = 0x04, kLargeNotes = 0x02, kCleared01 = 0x01;
    // changes
    static constexpr uint8_t kFreqChanged = 0x80, kVolumeChanged = 0x40, kPanChanged = 0x20;
    // mute_behaviour
    static constexpr uint8_t kMuteStopsScript = 0x80, kMuteReleasesNotes = 0x40, kMuteLowersVolume = 0x20,
                             kMuteNoNewNotes = 0x10, kMuteStopsSamples = 0x08;
    // Reset values.
    static constexpr uint32_t kDefaultEnvelope = 0x80096BF4;
    static constexpr Field<uint8_t> flags{0x00};
    static constexpr Field<uint8_t> changes{0x01};
    // alloc_policy: where a layer's note comes from (the first matching bit
    // of kPolicyChannelOnly .. kPolicyGlobalOnly; none: channel, then global).
    static constexpr uint8_t kPolicyReuseNote = 0x01, kPolicyChannelOnly = 0x02, kPolicyChannelThenPlayer = 0x04,
                             kPolicyGlobalOnly = 0x08;
    static constexpr Field<uint8_t> alloc_policy{0x02};
    static constexpr Field<uint8_t> mute_behaviour{0x03};
    static constexpr Field<uint8_t> reverb{0x04};
    static constexpr Field<uint8_t> note_priority{0x05}, release_priority{0x06};  // 4 bits each
    static constexpr Field<uint8_t> bank_id{0x07};
    static constexpr Field<uint8_t> reverb_index{0x08};  // bits 0-1
    static constexpr Field<uint8_t> effect_mode{0x09};   // bits 0-2
    static constexpr Field<uint8_t> pan{0x0A}, pan_weight{0x0B};
    static constexpr Field<uint8_t> gain{0x0C};
    static constexpr Field<uint8_t> velocity_range{0x0D};  // percent, 0: off
    static constexpr Field<uint8_t> gate_random{0x0E};
    static constexpr Field<uint8_t> param_pair_a{0x0F};  // set with param_pair_b by command 0xBB
    static constexpr Field<uint16_t> vibrato_rate_start{0x10}, vibrato_depth_start{0x12};
    static constexpr Field<uint16_t> vibrato_rate_target{0x14}, vibrato_depth_target{0x16};
    static constexpr Field<uint16_t> vibrato_rate_time{0x18}, vibrato_depth_time{0x1A};
    static constexpr Field<uint16_t> vibrato_delay{0x1C};
    static constexpr Field<uint16_t> delay{0x1E};
    static constexpr Field<int16_t> param_pair_b{0x20};
    static constexpr Field<uint16_t> script_register{0x22};
    // 0 none, 1-0x7F instrument number + 1, 0x80 and up a raw instrument code.
    static constexpr Field<int16_t> instrument{0x24};
    static constexpr Field<int16_t> transposition{0x26};
    static constexpr Field<float> volume_scale{0x28}, volume{0x2C};
    static constexpr Field<int32_t> weighted_pan{0x30};
    static constexpr Field<float> applied_volume{0x34};
    static constexpr Field<float> freq_scale{0x38};
    static constexpr Field<uint32_t> lookup_table{0x3C};
    static constexpr Field<uint32_t> last_note{0x40}, last_layer{0x44};
    static constexpr Field<uint32_t> instrument_record{0x48};  // 1 marks the special instrument 0x7F
    static constexpr Field<uint32_t> player{0x4C};
    static constexpr ArrayField<uint32_t, kNumLayers> layers{0x50};  // 0: empty
    static constexpr Embedded<ScriptState> script{0x68};
    static constexpr Embedded<EnvelopeSettings> envelope{0x84};
    static constexpr Embedded<NotePool> note_pool{0x8C};
    static constexpr ArrayField<int8_t, kNumPorts> ports{0xCC};  // -1: empty
    static constexpr Field<uint32_t> filter{0xD4};
};

struct SeqLayer {
    static constexpr uint32_t kSize = 0x80;
    static constexpr int kCount = 64;
    // flags
    static constexpr uint8_t kEnabled = 0x80, kFinished = 0x40, kSilent = 0x20, kContinuous = 0x10, kSounding = 0x08,
                             kOwnPan = 0x04, kBlocked = 0x02, kNoteStep = 0x01;
    static constexpr uint8_t kChannelInstrument = 0xFF, kDrums = 0;  // instrument
    static constexpr Field<uint8_t> flags{0x00};
    static constexpr Field<uint8_t> stereo{0x01};
    static constexpr Field<uint8_t> instrument{0x02};
    static constexpr Field<uint8_t> gate{0x03};  // 1/256 of the duration
    static constexpr Field<uint8_t> glide_target{0x04};
    static constexpr Field<uint8_t> pan{0x05};
    static constexpr Field<uint8_t> note_pan{0x06};
    static constexpr Field<int16_t> delay{0x08};
    static constexpr Field<int16_t> gate_ticks{0x0A};
    static constexpr Field<int16_t> duration{0x0C};
    static constexpr Field<int16_t> glide_time{0x0E};
    static constexpr Field<int16_t> transposition{0x10};
    static constexpr Field<int16_t> short_duration{0x12};
    static constexpr Field<int16_t> last_duration{0x14};
    static constexpr Embedded<EnvelopeSettings> envelope{0x18};
    static constexpr Embedded<Portamento> portamento{0x20};
    static constexpr Field<uint32_t> note{0x2C};
    static constexpr Field<float> freq_ratio{0x30};
    static constexpr Field<float> freq_scale{0x34};
    static constexpr Field<float> random_velocity{0x38};
    static constexpr Field<float> velocity{0x3C};
    static constexpr Field<float> note_velocity{0x40}, note_freq{0x44};
    static constexpr Field<uint32_t> instrument_record{0x48};
    static constexpr Field<uint32_t> sound{0x4C};
    static constexpr Field<uint32_t> channel{0x50};
    static constexpr Embedded<ScriptState> script{0x54};
    static constexpr Embedded<AudioListNode> node{0x70};  // item: the layer itself
};

}  // namespace game
