// The stage-data overlays of the scenery lanes: each image holds its code,
// then the lane's StageDataTable and the scenery data behind it. Offsets
// are from the start of the image, wherever the game loaded it.
#pragma once

#include <cstdint>

namespace game {

// Lane 0's stage data (ovl_BD4A20).
struct StageDataOverlayBD4A20 {
    static constexpr uint32_t kImageSize = 0x2A3C0;
    static constexpr uint32_t kCodeSize = 0x1840;
    static constexpr uint32_t kStageDataTable = 0x1840;
};

}  // namespace game
