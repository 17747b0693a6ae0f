// game/include/game/records/surface_strip.h
// The rippling surface strip, its two wakes and the splash trigger: the
// data of their overlay (offsets in its image, whose contents come with
// it) and their work records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SurfaceOverlay {
    static constexpr uint32_t kCodeSize = 0x2B90;
    static constexpr uint32_t kStripList = 0x2B90;      // display list of one 16-vertex strip segment
    static constexpr uint32_t kStripTailList = 0x2C08;  // the last 6-vertex segment
    static constexpr uint32_t kTopColours = 0x2C30;     // 16 bytes, by bits 4-7 of the frame counter
    static constexpr uint32_t kBottomColours = 0x2C40;
    static constexpr uint32_t kGraphics = 0x2C7C;        // the surface's display descriptor
    static constexpr uint32_t kSurfaceMotions = 0x2C98;  // per sub-state: 44-byte motion descriptors
    static constexpr uint32_t kLeftWakeShape = 0x2CA0;   // 12 f32, one per 8 units
    static constexpr uint32_t kRightWakeShape = 0x2CD0;
    static constexpr uint32_t kSplashShape = 0x2D00;  // f32 from the centre outward
    static constexpr uint32_t kWakeMotions = 0x2D54;  // per sub-state 0-4
    static constexpr uint32_t kWakeStates = 0x2D68;   // routine at 20 x mode + 4 x sub-state
    static constexpr uint32_t kWakeStateRow = 20;
    static constexpr uint32_t kSplashStates = 0x2DC8;
    static constexpr uint32_t kSplashStateRow = 12;
    static constexpr uint32_t kSurfaceEntries = 0x2DE0;  // per sub-state: 20-byte step entries
    static constexpr uint32_t kSwingRoutines = 0x2DE8;   // by SurfaceWork::falling
    static constexpr uint32_t kSurfaceStates = 0x2DF0;   // routine at 8 x mode + 4 x sub-state
    static constexpr uint32_t kSurfaceStateRow = 8;
    static constexpr uint32_t kWakeGrowth = 0x2E00;  // f32 per frame
    static constexpr uint32_t kWakeFade = 0x2E04;
    static constexpr uint32_t kSplashMax = 0x2E08;
    static constexpr uint32_t kSplashGrowth = 0x2E0C;
    static constexpr uint32_t kSwingRise = 0x2E10;
    static constexpr uint32_t kSwingFall = 0x2E14;
    static constexpr uint32_t kStandingFactor = 0x2E18;  // amplitude of a spawned standing wave per parent's
    static constexpr uint32_t kWakeDecays = 0x2E1C;      // 4 f32, by a wave's place in its group of four
    static constexpr uint16_t kSurfaceKind = 0x4103, kLeftWakeKind = 0x4104, kRightWakeKind = 0x4105,
                              kSplashKind = 0x4106, kSurfaceChildKind = 0x405E;
};

// One wave of the surface; free while its update routine is 0.
struct SurfaceWave {
    static constexpr uint32_t kSize = 48;
    static constexpr Field<float> x{0x00}, amplitude{0x04}, velocity{0x08}, decay{0x0C}, step{0x10}, start_x{0x14};
    static constexpr Field<uint32_t> travelling{0x18}, spawns_left{0x1C}, spawn_timer{0x20};
    static constexpr Field<int32_t> half_width{0x24};  // columns either side
    static constexpr Field<uint32_t> update{0x28}, profile{0x2C};
};

// What other objects reach through the published word.
struct SurfaceService {
    static constexpr Field<uint32_t> surface{0x00}, left_wake{0x04}, right_wake{0x08}, waves{0x0C}, add_pair{0x10},
        launch_wakes{0x14};
};

struct SurfaceWork {
    static constexpr uint32_t kSize = 4456;
    static constexpr uint32_t kVertices = 0x000;  // 160 Vtx: top and bottom of each column
    static constexpr int kColumns = 80, kVertexCount = 160;
    static constexpr int kColumnWidth = 8;
    static constexpr ArrayField<float, 80> profile{0xA00};
    static constexpr uint32_t kProfileEnd = 0xB40;
    static constexpr Field<float> phase{0xB40}, phase_step{0xB44}, amplitude{0xB48};
    static constexpr Field<uint32_t> falling{0xB4C};
    static constexpr uint32_t kWaves = 0xB50;
    static constexpr int kWaveCount = 32;
    static constexpr uint32_t kService = 0x1150;
};

struct WakeWork {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint32_t> surface{0x00}, wave{0x04}, shape{0x08};
    static constexpr Field<float> start_x{0x0C}, speed{0x10}, max_amplitude{0x14};
    static constexpr Field<uint32_t> add_wave{0x20}, active{0x24};
};

struct SplashWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> surface{0x00}, wave{0x04};
    static constexpr Field<float> x{0x08};
    static constexpr Field<uint32_t> unused{0x0C};
    static constexpr Field<float> max_amplitude{0x10};
};

}  // namespace game
