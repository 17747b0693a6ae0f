// game/include/game/records/pop_in_spawner.h
// The pop-in spawner: six slots, each refilled through the stage's object
// service while its budget lasts, every new child growing in on a damped
// spring. The data of its overlay and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PopInSpawnerOverlay {
    static constexpr uint32_t kCodeSize = 0x500;                     // the data follows
    static constexpr uint32_t kChildCodes = 0x500;                   // u16 a slot
    static constexpr uint32_t kFactorsX = 0x50C, kFactorsY = 0x524;  // f32 a slot, times the spawner's scale
    static constexpr uint32_t kGraphics = 0x53C;
    static constexpr uint32_t kStateTable = 0x544;  // routine word by sub-state
    static constexpr uint32_t kRequestZ = 0x58C;    // f32 of the object request
    static constexpr uint32_t kStartScale = 0x590, kDamping = 0x594, kStiffness = 0x598, kTargetScale = 0x59C;

    static constexpr uint32_t kSlots = 6;
    static constexpr int32_t kSpawnFrames = 30;  // between two spawn steps
    static constexpr int16_t kGrowFrames = 60;
    static constexpr uint32_t kObjectSlot = 21;  // the stage's object service
    static constexpr uint32_t kRequestCount = 2;
    static constexpr uint8_t kMode = 1, kSubState = 0;
    // Children a slot makes over the spawner's life: slots 0 and 1 always
    // kFirstBudget; the others by the sub-area.
    static constexpr int16_t kFirstBudget = 2;
};

struct PopInSpawnerWork {
    static constexpr uint32_t kSize = 0x50;
    static constexpr ArrayField<uint32_t, 6> children{0x00};
    static constexpr Field<int32_t> cursor{0x18};
    static constexpr ArrayField<int16_t, 6> budgets{0x1C};
    static constexpr ArrayField<int16_t, 6> timers{0x28};
    static constexpr ArrayField<float, 6> scale_speeds{0x34};
    static constexpr Field<int16_t> spare{0x4C};  // cleared at the set-up, read by no one here
};

}  // namespace game
