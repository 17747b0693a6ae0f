// game/include/game/records/facing_marker.h
// The facing markers: four still kinds that differ only in the facing they
// take, and the routine that hangs a new object of a kind on a parent. The
// data of their overlay.
#pragma once

#include <cstdint>

namespace game {

struct FacingMarkerOverlay {
    static constexpr uint32_t kCodeSize = 0x1C0;    // the data follows
    static constexpr uint32_t kGraphics = 0x1C0;    // the display data
    static constexpr uint32_t kStateTable = 0x1D0;  // routine word by mode and sub-state, 2 a mode

    static constexpr uint16_t kFirstKind = 0x4735;        // the four kinds from here
    static constexpr int32_t kFacings[4] = {2, 0, 3, 1};  // by kind - kFirstKind
    static constexpr float kDrop = 8.0f;                  // the markers sit this much higher than placed
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint16_t kChildIdClass = 0x2000;  // the class bits of a hung child's id
};

}  // namespace game
