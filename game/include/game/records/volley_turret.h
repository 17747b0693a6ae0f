// ovl_C640F0: the background turret that fires volleys of walking bombs at
// the player. Image offsets are from the start of the overlay, wherever the
// game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

namespace game {

struct VolleyTurretOverlay {
    static constexpr uint32_t kCodeSize = 0x480;
    static constexpr uint32_t kGfx = 0x480;
    static constexpr uint32_t kMuzzleX = 0x488;  // f32 [mirrored][muzzle]
    static constexpr uint32_t kAimX = 0x4A0;     // f32 [player's facing][muzzle]
    static constexpr uint32_t kRowSize = 12;
    static constexpr uint32_t kMotions = 0x5BC;      // per mode: a list of motion descriptors
    static constexpr uint32_t kEntries = 0x5F0;      // ObjStateEntry by state entry index
    static constexpr uint32_t kRoutines = 0x62C;     // per mode
    static constexpr uint32_t kMuzzleDepth = 0x640;  // f32 added to the turret's world z

    static constexpr uint32_t kBombService = 9;  // the walking bomb's spawner
    static constexpr uint32_t kMuzzles = 3;
    static constexpr int32_t kShotSpacing = 16;   // counted frames between the muzzles
    static constexpr int32_t kCycleMask = 0x1FF;  // a volley every 512 counted frames
    static constexpr int32_t kWarningCount = 470;
    static constexpr uint32_t kWarningSound = 158;
    static constexpr int32_t kScreenLeft = 0, kScreenRight = 319;
    static constexpr float kMuzzleHeight = 18.0f;
    static constexpr float kBombDepthSpeed = -5.5f, kBombFallSpeed = -6.0f;
    static constexpr float kMaxSideSpeed = 3.0f;
    static constexpr int32_t kFullness = 255;
    static constexpr uint32_t kMotionIndex = 1;
};

}  // namespace game
