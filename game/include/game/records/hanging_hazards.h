// game/include/game/records/hanging_hazards.h
// The dropping block and the arc pendulum with the ropes they hang from:
// their work records and the data of their two overlay images.
#pragma once

#include "game/record.h"

namespace game {

// Work record of the dropping block (8 bytes).
struct DroppingBlockWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<float> rest_y{0x0};       // its y at init; falls end here
    static constexpr Field<int16_t> pose_step{0x4};  // record of the 14-step pose table
};

// Work record of the arc pendulum (20 bytes).
struct ArcPendulumWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> angle{0x0};  // degrees
    static constexpr Field<float> angular_speed{0x4};
    static constexpr Field<float> low_x{0x8}, low_y{0xC};  // lowest point of the arc
    static constexpr Field<int16_t> pose_step{0x10};
};

// One record of the hazards' 14-step pose tables.
struct HazardPoseStep {
    static constexpr uint32_t kSize = 8;
    static constexpr uint32_t kLast = 13;
    static constexpr Field<int32_t> step{0x0};
    static constexpr Field<uint32_t> frames{0x4};  // compared unsigned
};

// Offsets into the hazards' overlay image (contents from the ROM).
struct HangingHazardOverlay {
    static constexpr uint32_t kCodeSize = 0xE00;
    static constexpr uint16_t kBlockKind = 0x411F, kPendulumKind = 0x4120;
    static constexpr uint16_t kBlockRopeKind = 0x4121, kPendulumRopeKind = 0x4122;
    // The dropping block.
    static constexpr uint32_t kBlockSteps = 0xE00;
    static constexpr uint32_t kBlockMotions = 0xFD0;  // descriptor array per variant
    static constexpr uint32_t kBlockGraphics = 0xFE4;
    static constexpr uint32_t kBlockEntries = 0xFFC;  // ObjStateEntry by GameObject +0x134
    static constexpr uint32_t kBlockStates = 0x1010;  // routine at 20 x mode + 4 x variant
    static constexpr uint32_t kBlockStateRow = 20;
    static constexpr uint32_t kHearing = 0x1140;       // f32 squared distance of the impact sound
    static constexpr uint32_t kImpactFactor = 0x1144;  // f32 on the speed at the first impact
    static constexpr uint32_t kReboundFactor = 0x1148;
    // The arc pendulum.
    static constexpr uint32_t kPendulumSteps = 0x1038;
    static constexpr uint32_t kPendulumMotions = 0x1100;
    static constexpr uint32_t kPendulumGraphics = 0x1104;
    static constexpr uint32_t kPendulumEntries = 0x111C;
    static constexpr uint32_t kPendulumStates = 0x1130;  // routine at 4 x (mode + variant)
    static constexpr uint32_t kSineFactor = 0x114C;      // f32 of the sine in the angular acceleration
    static constexpr uint32_t kStartSpeed = 0x1150;      // f32 angular speed at init
};

// Work record of the dropping block's rope (0x6D8 bytes): two display
// lists used in turn and the 15 rows of its strip.
struct BlockRopeWork {
    static constexpr uint32_t kSize = 0x6D8;
    static constexpr uint32_t kListSize = 0x140;
    static constexpr uint32_t kRows = 15;
    static constexpr uint32_t kVertices = 0x288;  // 64 bytes a row
    static constexpr float kImpactAmplitude = 16.0f, kImpactFrames = 90.0f;
    static constexpr Field<int32_t> built{0x280};  // list built last
    static constexpr Field<float> quiver{0x6C8};
    static constexpr Field<float> amplitude{0x6CC};  // its sign flips every frame
    static constexpr Field<float> frames_left{0x6D0};
    static constexpr Field<float> reference_y{0x6D4};  // world y at the reset
};

// Work record of the pendulum's rope (0x910 bytes).
struct PendulumRopeWork {
    static constexpr uint32_t kSize = 0x910;
    static constexpr uint32_t kListSize = 0x180;
    static constexpr uint32_t kRows = 24;
    static constexpr uint32_t kVertices = 0x308;
    static constexpr Field<int32_t> built{0x300};
    static constexpr Field<float> angle{0x908};  // the pendulum's, every frame
};

// Offsets into the ropes' overlay image (contents from the ROM).
struct HangingRopeOverlay {
    static constexpr uint32_t kCodeSize = 0x13F0;
    static constexpr uint32_t kBlockRopeGraphics = 0x13F0;
    static constexpr uint32_t kBlockRopeStates = 0x13F4;  // routine at 12 x mode + 4 x variant
    static constexpr uint32_t kBlockRopeStateRow = 12;
    static constexpr uint32_t kPendulumRopeMotions = 0x1438;  // descriptor array per variant
    static constexpr uint32_t kPendulumRopeGraphics = 0x143C;
    static constexpr uint32_t kPendulumRopeStates = 0x1440;                   // routine at 4 x (mode + variant)
    static constexpr uint32_t kDeadBandLow = 0x1450, kDeadBandHigh = 0x1454;  // f32 of the quiver
    static constexpr uint32_t kPushSpeedRight = 0x1458;  // f32: faster than this into side 1 is pushed back
    static constexpr uint32_t kPushSpeedLeft = 0x145C;   // f32: slower than this into side 2
};

}  // namespace game
