// game/include/game/records/rising_panel.h
// The rising panel: its work record and the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

struct RisePanelWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> base_y{0x0};  // the local y at init
};

// Offsets into the rising panel overlay's image (contents from the ROM).
struct RisingPanelOverlay {
    static constexpr uint32_t kCodeSize = 0x380;
    static constexpr uint32_t kDisplayTable = 0x380;
    static constexpr uint32_t kStepEntry = 0x390;  // an ObjStateEntry
    static constexpr uint32_t kSoundArgs = 0x3A4;  // 7 words handed with the start sound
    static constexpr uint32_t kSoundArgsBytes = 28;
    static constexpr uint32_t kStateTable = 0x3C0;  // routine words by mode 0-3
    static constexpr uint32_t kStartScale = 0x3D0;  // f32
    static constexpr uint32_t kSoundScale = 0x3D4;  // f32
    static constexpr uint32_t kGrowth = 0x3D8;      // f32
};

}  // namespace game
