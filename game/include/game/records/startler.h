// game/include/game/records/startler.h
// The startler: its work record, its per-frame scale and angle records and
// the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

struct StartlerWork {
    static constexpr uint32_t kSize = 24;
    static constexpr int32_t kLastAction = 15;        // the byte table's last counter
    static constexpr Field<int32_t> actions{0x00};    // timed decisions; >> 2 picks from the byte table
    static constexpr Field<int32_t> walks{0x04};      // long walks timed out since the last turn
    static constexpr Field<int32_t> pause{0x08};      // contacts to let pass
    static constexpr Field<uint8_t> wait_next{0x0C};  // entered when the wait is up
    static constexpr Field<int32_t> wait_frames{0x10};
    static constexpr Field<uint32_t> frames{0x14};  // StartlerFrame table of the step index
};

// How one animation frame shows the startler.
struct StartlerFrame {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> scale_x{0x0}, scale_y{0x4}, angle{0x8};
};

// Offsets into the startler overlay's image (contents from the ROM).
struct StartlerOverlay {
    static constexpr uint32_t kCodeSize = 0x1010;
    static constexpr uint32_t kDisplayTable = 0x1010;
    static constexpr uint32_t kStepEntries = 0x1200;  // ObjStateEntry by step index
    static constexpr uint32_t kFrameTables = 0x1354;  // StartlerFrame table by step index
    static constexpr uint32_t kDecisions = 0x1398;    // 4 sub-mode bytes
    static constexpr uint32_t kMovements = 0x139C;    // routine words by facing
    static constexpr uint32_t kBurstScale = 0x13A4;   // 3 f32
    static constexpr uint32_t kMotions = 0x1430;      // per sub-mode: two CompactMotion
    static constexpr uint32_t kStepIndexes = 0x1474;  // per sub-mode
    static constexpr uint32_t kStateTable = 0x14B8;   // rows of 17 routine words by mode
    static constexpr uint32_t kSubModes = 17;
    static constexpr uint32_t kBumpSpeedOther = 0x1590, kBumpSpeedSide1 = 0x1594;
    static constexpr uint32_t kHeldScale = 0x1598;
    static constexpr uint32_t kThrowY = 0x159C, kThrowX = 0x15A0;
    static constexpr uint32_t kRegrowth = 0x15A8;
};

}  // namespace game
