// game/include/game/records/wheeled_body.h
// The wheeled body's overlay (ovl_B76820): the offsets of its data in the
// loaded image (contents from the cartridge), and the work records of the
// body and of its two wheels.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WheeledBodyOverlay {
    static constexpr uint32_t kCodeSize = 0xF70;
    static constexpr uint16_t kWheelKind = 0x409C;
    static constexpr uint32_t kWheelId = 0x409C0200;
    static constexpr uint16_t kStrikerKind = 0x4002, kToucherKind = 0x400C;
    static constexpr uint32_t kModel = 0xF70;                                // ObjGfx +0 of body and wheels
    static constexpr uint32_t kProbeHandlers = 0xF78;                        // by probe 0-3
    static constexpr uint32_t kDebrisScaleX = 0xF88, kDebrisScaleY = 0xF98;  // f32 by piece 0-3
    static constexpr uint32_t kDebrisPieces = 4;
    static constexpr uint32_t kHopA = 0xFA8, kHopB = 0x1128;  // rows of 16 bytes
    static constexpr uint32_t kHopRow = 16;
    static constexpr int32_t kHopASteps = 24, kHopBSteps = 9;
    static constexpr uint32_t kWheelRoutines = 0x11B8;   // by sub-state
    static constexpr uint32_t kMotionTables = 0x1328;    // by sub-state: MotionDescriptor arrays
    static constexpr uint32_t kMotionRoutines = 0x1338;  // by motion set
    static constexpr uint32_t kPoseEntry = 0x1344;       // ObjStateEntry
    static constexpr uint32_t kBodyRoutines = 0x1358;    // row by state, column by sub-state
    static constexpr uint32_t kBodyRow = 16;
    static constexpr uint32_t kDebrisB = 0x1370, kDebrisA = 0x1374;  // f32 of the debris request
    static constexpr uint32_t kLandingStepX = 0x1378;                // f32
};

struct WheeledBodyWork {
    static constexpr uint32_t kSize = 4;
    static constexpr uint16_t kLanded = 1;
    static constexpr Field<uint16_t> ground{0x00};      // cleared by each probe pass
    static constexpr Field<int16_t> struck_from{0x02};  // 1: the striker was left of the body
};

struct WheelWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> number{0x00};   // 1 or 2
    static constexpr Field<int32_t> hop_step{0x04};  // 0 when idle
    static constexpr ArrayField<float, 2> base{0x08};
};

// The record the debris request hands the effect service.
struct WheelDebrisRequest {
    static constexpr uint32_t kSize = 40;
    static constexpr ArrayField<float, 3> pos{0x00};
    static constexpr ArrayField<float, 2> scale{0x0C};
    static constexpr ArrayField<float, 2> piece_scale{0x14};
    static constexpr Field<float> a{0x1C}, b{0x20};
};

}  // namespace game
