// game/include/game/records/rolling_object.h
// The rolling ground object and its timed spawner: the data of their
// overlay (offsets in its image, whose contents come with it) and the
// rolling object's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RollingObjectOverlay {
    static constexpr uint32_t kCodeSize = 0x6F0;
    static constexpr uint32_t kProfiles = 0x6F8;  // s16 height per 20 degrees, a row per pose
    static constexpr uint32_t kProfileRow = 36;
    static constexpr uint32_t kGraphics = 0x7AC;    // the rolling kind's display resource
    static constexpr uint32_t kStateTable = 0x7B4;  // routine word at 12 x mode + 4 x sub-kind
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kMotionLists = 0x87C;  // per sub-kind: address of its 44-byte descriptors
    static constexpr uint32_t kStepEntries = 0x894;  // 20-byte step entries by GameObject +0x134
    static constexpr uint32_t kProfileScale = 0x8C0, kRiseLoss = 0x8C4;  // f32

    static constexpr uint16_t kRollingKind = 0x404A, kSpawnerKind = 0x404B;
    static constexpr uint8_t kChoosing = 0, kRolling = 1, kSpawning = 2;
    static constexpr int32_t kTurnUp = 1;  // the descriptor number that turns the angle up
    static constexpr int32_t kDegreesPerColumn = 20, kLastColumn = 17;
    static constexpr int32_t kSpawnAfter = 120;
    static constexpr uint32_t kProbes = 3;
    static constexpr float kProbeReach = 64.0f, kProbeStep = 16.0f;
    static constexpr float kStartProfile = 64.0f;
    static constexpr uint32_t kWorkSize = 8;
};

struct RollingObjectWork {
    static constexpr Field<float> profile{0x0}, previous{0x4};
};

}  // namespace game
