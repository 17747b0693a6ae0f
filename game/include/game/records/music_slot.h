// The music slots that take turns on sequence players 0 and 1, the queue of
// waiting starts and the table of who owns which player.
#pragma once

#include "game/record.h"
#include "game/records/ramp_triple.h"

namespace game {

struct MusicSlot {
    static constexpr uint32_t kSize = 0x90;

    // States; 0, 3 and 5 are live.
    static constexpr int32_t kPlaying = 0, kPending = 1, kStarting = 2, kStopping = 3, kQueued = 4, kLive5 = 5,
                             kEnded = 6, kFree = 7;
    // Start modes; other values stop nothing.
    static constexpr int32_t kExclusive = 0, kTakeFree = 1;

    static constexpr Field<int16_t> player{0x00};  // 0 or 1 once assigned
    static constexpr Field<int16_t> sequence{0x02};
    static constexpr Field<int16_t> start_arg{0x04};    // the value word of the sequence start
    static constexpr Field<int16_t> start_delay{0x06};  // frames
    static constexpr Embedded<RampTriple> volume{0x08}, player_param{0x14};
    static constexpr Field<uint16_t> enable_mask_wanted{0x20}, enable_mask_seen{0x22};  // bit n = channel n
    static constexpr Field<uint16_t> volume_mask_wanted{0x30}, volume_mask_applied{0x32};
    static constexpr Embedded<RampTriple> channel_volume{0x34};
    static constexpr ArrayField<float, 16> channel_values{0x40};  // written by the volume records
    static constexpr Field<float> fourth{0x80};                   // written by the fourth-parameter records
    static constexpr Field<int32_t> state{0x84}, start_mode{0x88};
    static constexpr Field<int32_t> keep{0x8C};  // 1: ends in kEnded instead of kFree
};

// A node of the queue of waiting music starts.
struct MusicRequest {
    static constexpr uint32_t kSize = 0x10;
    static constexpr Field<uint8_t> in_use{0x0};
    static constexpr Field<uint32_t> slot{0x4}, newer{0x8}, older{0xC};
};

// Globals of music control.
struct MusicControl {
    static constexpr GlobalArray<MusicSlot, 10, MusicSlot::kSize> slots{0x800BFFF0};
    static constexpr Global<uint32_t> current{0x800C0590};                // the slot the game hears, 0 none
    static constexpr GlobalArray<uint32_t, 2> player_owners{0x800C05A0};  // of players 0 and 1, 0 free
    static constexpr GlobalArray<MusicRequest, 10, MusicRequest::kSize> requests{0x800C05B0};
    static constexpr Global<uint32_t> newest_request{0x800C0650};
};

}  // namespace game
