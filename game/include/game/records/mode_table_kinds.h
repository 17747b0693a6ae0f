// game/include/game/records/mode_table_kinds.h
// Kinds whose tables are indexed by mode: the stationary animated object
// and the horizontally pulsing object. The data of their overlays (offsets
// in each image, whose contents come with it) and the pulsing kind's work.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// What both kinds share: the motion descriptor each mode's list is read at.
struct ModeTableKind {
    static constexpr uint32_t kFacing = 1;
};

struct StillAnimatedOverlay {
    static constexpr uint32_t kCodeSize = 0x1E0;
    static constexpr uint32_t kGraphics = 0x1E0;    // display descriptor
    static constexpr uint32_t kMotions = 0x23C;     // per mode: address of its 44-byte motion descriptors
    static constexpr uint32_t kEntry = 0x260;       // word: address of the kind's 20-byte step entry
    static constexpr uint32_t kStateTable = 0x264;  // routine word per mode
    static constexpr uint8_t kModeRunning = 1;
};

struct PulsingOverlay {
    static constexpr uint32_t kCodeSize = 0x2D0;
    static constexpr uint32_t kGraphics = 0x2D0;     // display descriptor
    static constexpr uint32_t kMotions = 0x384;      // per mode: address of its 44-byte motion descriptors
    static constexpr uint32_t kEntries = 0x398;      // 20-byte step entries by the descriptor's word 0
    static constexpr uint32_t kStateTable = 0x3C0;   // routine word per mode
    static constexpr uint32_t kPulseSum = 0x3D0;     // f32 S: a reached target T becomes S - T
    static constexpr uint32_t kFirstTarget = 0x3D4;  // f32
    static constexpr uint32_t kPulseStep = 0x3D8;    // f32 a frame
    static constexpr uint32_t kPulseAxis = 1;        // the speed slot the pulse factor lives in
};

// 4 bytes (inline work).
struct PulsingWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> origin_x{0x0};  // local x at init, scaled by the pulse
};

}  // namespace game
