// game/include/game/records/reverb.h
// A reverb unit of the synthesis: a stereo ring buffer, optionally at a
// reduced rate, with the ring items that carry each update's part of it.
#pragma once

#include "game/record.h"
#include "game/records/audio_banks.h"

namespace game {

// One update's part of a unit's ring.
struct ReverbRingItem {
    static constexpr uint32_t kSize = 20;
    // The left and right full-rate buffers lie together and are invalidated as one.
    static constexpr uint32_t kWetBufferBytes = 0x340;
    static constexpr Field<int16_t> samples{0x00};       // after downsampling
    static constexpr Field<int16_t> full_samples{0x02};  // the update's sample count
    static constexpr Field<uint32_t> left{0x04}, right{0x08};
    static constexpr Field<int32_t> start{0x0C};
    static constexpr Field<int16_t> length_a{0x10};  // bytes before the ring end
    static constexpr Field<int16_t> length_b{0x12};  // bytes after wrapping to the ring start
};

struct SynthReverb {
    static constexpr uint32_t kSize = 0x158;
    static constexpr uint32_t kItemsPerBank = 5;  // one per update, so at most 5 updates per frame
    static constexpr uint32_t kBankBytes = kItemsPerBank * ReverbRingItem::kSize;
    static constexpr uint8_t kInUse = 8;                  // what the rebuild writes to in_use
    static constexpr Field<uint8_t> command_flags{0x00};  // resample and filter flags: 1 on the first use
    static constexpr Field<uint8_t> in_use{0x01};
    static constexpr Field<uint8_t> frames_to_ignore{0x02};
    static constexpr Field<uint8_t> frame_half{0x03};  // selects the item bank
    static constexpr Field<uint8_t> downsample_rate{0x04};
    static constexpr Field<int8_t> feed_index{0x05};  // the unit this one feeds, -1: none
    static constexpr Field<uint16_t> window{0x06};    // ring length per channel as configured
    static constexpr Field<uint16_t> feed_gain{0x08};
    static constexpr Field<uint16_t> wet_gain{0x0A};  // into the main mix, Q15
    static constexpr Field<uint16_t> decay{0x0C};
    static constexpr Field<uint16_t> resample_rate{0x0E};
    static constexpr Field<uint16_t> cross_right_left{0x10}, cross_left_right{0x12};
    static constexpr Field<int32_t> next_pos{0x14};
    static constexpr Field<int32_t> next_pos_companion{0x18};
    static constexpr Field<int32_t> ring_length{0x1C};
    static constexpr Field<uint32_t> ring_left{0x20}, ring_right{0x24};
    static constexpr ArrayField<uint32_t, 4> resampler_states{0x28};  // 32 bytes each, rate above 1 only
    // Bank b, update k: items[b * kItemsPerBank + k].
    static constexpr ArrayField<ReverbRingItem, 2 * kItemsPerBank, ReverbRingItem::kSize> items{0x38};
    static constexpr ArrayField<uint32_t, 2> filters{0x100};        // left, right coefficients; 0: no filter
    static constexpr ArrayField<uint32_t, 2> filter_states{0x108};  // left, right
    // The unit played as a sample by instrument codes 0xC0 + unit.
    static constexpr Embedded<Sound> sound{0x110};
    static constexpr Embedded<SampleRecord> sample{0x118};
    static constexpr Embedded<SampleLoop> loop{0x128};
};

}  // namespace game
