// game/include/game/records/patrol_walker.h
// The patrolling walker's overlay (ovl_B7A460, kind 0x4075): the offsets
// of its tables in the loaded image (contents from the cartridge) and its
// work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PatrolWalkerOverlay {
    static constexpr uint16_t kKind = 0x4075;
    static constexpr uint32_t kCodeSize = 0xC50;
    static constexpr uint32_t kSubStates = 5;
    static constexpr uint32_t kMotionTables = 0xC50;    // by sub-state: MotionDescriptor arrays
    static constexpr uint32_t kModel = 0xC64;           // stored at ObjGfx +0
    static constexpr uint32_t kEntryTables = 0xCEC;     // by sub-state: ObjStateEntry arrays
    static constexpr uint32_t kResultHandlers = 0xD00;  // row by sub-state, column by motion index
    static constexpr uint32_t kResultRow = 8;
    static constexpr uint32_t kPreStepRoutines = 0xD28;  // by motion index
    static constexpr uint32_t kStateRoutines = 0xD30;    // row by mode, column by sub-state
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kJumpB = 0xD68, kJumpF = 0xD6C;  // f32 coefficients of the jump
};

struct PatrolWalkerWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int32_t> restarts{0x00};  // pose-sequence restarts in this state
    static constexpr ArrayField<float, 3> home{0x04};
    static constexpr Field<float> wait_frames{0x10};
};

}  // namespace game
