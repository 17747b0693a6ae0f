// game/include/game/records/audio_config.h
// The driver's configurations (game data): one record per configuration,
// and the settings of each reverb unit it makes.
#pragma once

#include "game/record.h"

namespace game {

struct AudioConfig {
    static constexpr uint32_t kTable = 0x80099164;
    static constexpr uint32_t kSize = 48;
    static constexpr Field<uint32_t> frequency{0x00};
    static constexpr Field<uint8_t> frame_multiple{0x04};
    static constexpr Field<uint8_t> notes{0x05};
    static constexpr Field<uint8_t> players{0x06};  // more than 3 is cut to 3
    static constexpr Field<uint8_t> reverbs{0x07};
    static constexpr Field<uint32_t> reverb_settings{0x08};  // ReverbSettings, one per unit
    static constexpr Field<uint16_t> driver_halfword{0x0C};  // copied to AudioDriverState::config_halfword
    // Sequence, bank and sample-bank cache sizes, in that order.
    static constexpr ArrayField<uint32_t, 3> persistent_sizes{0x10};
    static constexpr ArrayField<uint32_t, 3> temporary_sizes{0x1C};
    static constexpr Field<uint32_t> persistent_samples{0x28}, temporary_samples{0x2C};
};

struct ReverbSettings {
    static constexpr uint32_t kSize = 18;
    static constexpr Field<uint8_t> downsample_rate{0x00};
    static constexpr Field<uint8_t> window{0x01};  // in units of 64 samples
    static constexpr Field<uint16_t> decay{0x02};
    static constexpr Field<uint16_t> wet_gain{0x04};
    static constexpr Field<uint16_t> cross_right_left{0x06}, cross_left_right{0x08};
    static constexpr Field<int8_t> feed_index{0x0A};
    static constexpr Field<uint16_t> feed_gain{0x0C};
    static constexpr Field<int16_t> cutoff_left{0x0E}, cutoff_right{0x10};  // 0: no filter
};

}  // namespace game
