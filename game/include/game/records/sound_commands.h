// The queued driver changes of the sound layer: one pool of records in one
// ordered list, turned into driver commands once a frame.
#pragma once

#include "game/record.h"

namespace game {

struct SoundCmdRecord {
    static constexpr uint32_t kSize = 0x48;

    // Record types. Who owns the record decides what types 6, 8 and 10
    // address: a music slot's player or an effect slot's channel.
    static constexpr int32_t kTypeStartSequence = 0;
    static constexpr int32_t kTypeStopPlayer = 1;
    static constexpr int32_t kTypePauseAll = 2;
    static constexpr int32_t kTypeResumeAll = 3;
    static constexpr int32_t kTypeResumeAllNotes = 4;
    static constexpr int32_t kTypeOutputMode = 5;
    static constexpr int32_t kTypeVolume = 6;
    static constexpr int32_t kTypePan = 7;
    static constexpr int32_t kTypeFrequency = 8;  // a music slot's is its channel-volume ramp on the masked channels
    static constexpr int32_t kTypeFourth = 10;
    static constexpr int32_t kTypeChannelFlags = 11;
    static constexpr int32_t kTypeChannelPort = 12;
    static constexpr int32_t kTypePlayerVolume = 13;
    static constexpr int32_t kTypePlayerParam = 15;
    static constexpr int32_t kTypeSequencePort = 17;
    static constexpr int32_t kTypeResetWait = 18;
    static constexpr int32_t kTypeReset = 19;
    static constexpr int32_t kLastType = 19;

    static constexpr int32_t kOwnerNone = 0;
    static constexpr int32_t kOwnerMusic = 1;
    static constexpr int32_t kOwnerEffect = 2;

    static constexpr Field<int32_t> type{0x00}, owner_kind{0x04};
    static constexpr Field<uint32_t> music_owner{0x08}, effect_owner{0x0C};  // MusicSlot, EffectSlot
    static constexpr Field<int16_t> player{0x10}, channel{0x12};
    static constexpr Field<int16_t> param{0x14};         // sequence, port, output mode or configuration
    static constexpr Field<float> value{0x18};           // posted as its bits by the single-value types
    static constexpr Field<int32_t> ramp_length{0x1C};   // the value word of types 0 and 1
    static constexpr Field<uint32_t> ramp_source{0x20};  // the owner's RampTriple that filled value
    static constexpr Field<uint32_t> mask_addr{0x24};    // the owner's u16 channel mask
    static constexpr Field<float> ramp_start{0x28}, ramp_current{0x2C}, ramp_target{0x30}, ramp_step{0x34};
    static constexpr Field<int32_t> ramp_done{0x38};  // frames done
    static constexpr Field<int32_t> in_use{0x3C};
    static constexpr Field<uint32_t> prev{0x40}, next{0x44};
};

// Globals of the command records.
struct SoundCommands {
    static constexpr GlobalArray<SoundCmdRecord, 256, SoundCmdRecord::kSize> pool{0x800BB7E0};
    static constexpr Global<uint32_t> head{0x800BFFE0};
    // Set from the posting of a driver reset until the driver reports it
    // done; holds back later records, the ring flush and one-shot effects.
    static constexpr Global<uint8_t> reset_pending{0x80099300};
};

}  // namespace game
