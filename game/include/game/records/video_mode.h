// The game's video-mode state, from which it builds the console mode.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

struct ViModeState {
    static constexpr uint32_t kAddress = 0x8010D970;  // the game's, in its graphics context
    static constexpr uint32_t kLetterboxModeType = 28;
    static constexpr uint32_t kInitialFeatures = 0x42;
    static constexpr Embedded<OSViMode> mode{0x00};
    static constexpr Field<int32_t> height{0x50}, width{0x54};
    static constexpr Field<int32_t> right{0x58}, left{0x5C}, lower{0x60}, upper{0x64};  // adjustments
    static constexpr Field<int32_t> editor_state{0x68}, tv_type{0x6C};
    static constexpr Field<int32_t> low_res{0x70}, aa_off{0x74}, mode_n{0x78}, fb16{0x7C};
    static constexpr Field<uint32_t> features{0x80};
};

}  // namespace game
