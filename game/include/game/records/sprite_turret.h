// game/include/game/records/sprite_turret.h
// The sprite turret (kind 0x458E), the child of every sequence sprite: the
// offsets of its data in the overlay's image (contents from the cartridge)
// and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SpriteTurretOverlay {
    static constexpr uint32_t kCodeSize = 0xFC0;
    static constexpr uint32_t kMotionTables = 0x1044;   // by sub-state: MotionDescriptor arrays by facing
    static constexpr uint32_t kCorners = 0x1054;        // f32 (x, y) of the four quad corners
    static constexpr uint32_t kVertices = 0x1078;       // the work's eight vertices as they start
    static constexpr uint32_t kTailList = 0x10F8;       // display list called at the end of each draw
    static constexpr uint32_t kFrames = 0x1120;         // SpriteTurretFrame records
    static constexpr uint32_t kFramePoses = 0x1840;     // s32 by display frame: pose and image of the strip
    static constexpr uint32_t kShotAngles = 0x18D8;     // f32 by firing mode 1-3
    static constexpr uint32_t kMuzzleHeights = 0x18E8;  // f32 by firing mode, entry 4 for its own angle
    static constexpr uint32_t kScales = 0x18FC;         // f32 by scale index
    static constexpr uint32_t kGraphics = 0x1904;       // stored at ObjGfx +0
    static constexpr uint32_t kStateTable = 0x1910;     // routine word at 16 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 16;
    static constexpr uint32_t kMuzzleSteps = 0x1930;  // f32: both speed steps of the muzzle effect
    static constexpr uint32_t kShotDepth = 0x1934;    // f32: added to the world z of a shot
    static constexpr uint32_t kTurnStep = 0x1938;     // f32: degrees a turn of the rotating state
    static constexpr uint32_t kStartAngle = 0x1960;   // f32: the angle under a 0x4588 parent
    static constexpr uint32_t kCornerCount = 4;
    static constexpr uint32_t kImageBytes = 2016;  // one image of the texture strip

    static constexpr uint16_t kShotKind = 0x458F;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kFixed = 0, kAiming = 1, kRotating = 2;
    static constexpr int32_t kOwnAngle = 777;  // the firing mode that shoots along its own angle
    static constexpr uint32_t kOwnAngleMuzzle = 4;
    static constexpr int32_t kFireFrameA = 13, kFireFrameB = 32, kCooldown = 20;
    static constexpr float kAimStep = 2.0f, kAimClose = 2.0f;
    static constexpr float kShotSpeed = 2.0f, kMuzzleReach = 30.0f, kMuzzleDepth = -0.01f, kMuzzleSize = 6.0f;
    static constexpr float kHighShotRaise = 5.0f, kLowShotDrop = 17.0f;
    static constexpr uint32_t kShotSound = 35;
    static constexpr uint32_t kEffectSlot = 10;
};

// A frame record: half A places vertices 0-3, half B vertices 4-7.
struct SpriteTurretFrame {
    static constexpr uint32_t kSize = 48, kHalfSize = 24;
    static constexpr Field<int32_t> x_origin{0x0}, y_origin{0x4};
    static constexpr Field<float> x_scale{0x8}, y_scale{0xC}, angle{0x10};
    static constexpr Field<int32_t> x_scale_index{0x14};
};

struct SpriteTurretWork {
    static constexpr uint32_t kSize = 152;
    static constexpr uint32_t kVertexCount = 8, kVertexBytes = 128;
    static constexpr Field<float> turn_step{0x0};   // degrees a frame-0 moment while aiming, 0 settled
    static constexpr Field<float> aim_target{0x4};  // degrees
    static constexpr Field<int32_t> frame{0x8};     // the display frame, written by the parent at each step
    static constexpr Field<int32_t> y_scale_index{0xC};
    static constexpr Field<int32_t> fire_mode{0x10};  // 1-3 or SpriteTurretOverlay::kOwnAngle
    static constexpr Field<int32_t> cooldown{0x14};
    static constexpr uint32_t kVertices = 0x18;  // eight Vtx, x and y rewritten at every draw
};

}  // namespace game
