// game/include/game/records/strolling_figure.h
// The strolling figures: their work record and the data of their overlay
// image.
#pragma once

#include "game/record.h"

namespace game {

struct StrollerWork {
    static constexpr uint32_t kSize = 8;
    // 0 alone, 1 with a second object attached; negative once chosen.
    static constexpr Field<int32_t> attached{0x0};
    static constexpr Field<uint32_t> fader{0x4};
};

// Offsets into the strolling figures' overlay image (contents from the ROM).
struct StrollerOverlay {
    static constexpr uint32_t kCodeSize = 0xB10;
    static constexpr uint32_t kMirrors = 0xB10;
    static constexpr uint32_t kStateTable = 0xB18;  // rows of 10 routine words by mode
    static constexpr uint32_t kStateRow = 40;
    static constexpr uint32_t kEntryIndices = 0xB68;  // s32 by sub-state
    static constexpr uint32_t kStepEntries = 0xBAC;   // ObjStateEntry by index
    static constexpr uint32_t kChildScaleX = 0xC30, kChildScaleY = 0xC34;
    static constexpr uint32_t kScalePerHeight = 0xC38;
    static constexpr uint32_t kDepthFactor = 0xC3C, kDepthOffset = 0xC40;
    static constexpr uint32_t kDimLeft = 0xC44, kDimRight = 0xC48, kDimTop = 0xC4C, kDimBottom = 0xC50;
    static constexpr uint32_t kExitSpeed = 0xC54;
};

}  // namespace game
