// game/include/game/records/spoked_wheel.h
// The turning wheel of ten spokes: its work record and where its overlay
// keeps its tables.
#pragma once

#include "game/record.h"

namespace game {

struct SpokedWheelWork {
    static constexpr uint32_t kSize = 2648;
    static constexpr uint32_t kSpokes = 10;
    static constexpr ArrayField<float, 10> angles{0x000};                  // degrees
    static constexpr ArrayField<uint32_t, 10> platforms{0x028};            // rim platforms, 0 = none
    static constexpr uint32_t kLists = 0x050, kListSize = 800;             // display list per buffer
    static constexpr Field<int32_t> current{0x690};                        // buffer drawn now (0 or 1)
    static constexpr uint32_t kVertices = 0x698, kVertexBufferSize = 480;  // 3 Vtx per spoke
};

struct SpokedWheelOverlay {
    static constexpr uint32_t kCodeSize = 0x1C10;
    static constexpr uint32_t kStaticList = 0x1C10;  // drawn before the spokes
    static constexpr uint32_t kMotions = 0x1E04;     // per sub-state
    static constexpr uint32_t kEntries = 0x1E28;     // step entries per sub-state
    static constexpr uint32_t kGfxRecord = 0x1E08;
    static constexpr uint32_t kRoutines = 0x1E2C;  // mode x 4 + sub-state x 4
    static constexpr uint32_t kTurnStep = 0x1EDC;  // degrees per frame
    static constexpr uint16_t kPlatformKind = 0x41C5;
    static constexpr uint32_t kNoInstance = 1023;
};

}  // namespace game
