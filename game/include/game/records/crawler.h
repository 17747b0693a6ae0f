// game/include/game/records/crawler.h
// The crawler: its work record, its animation frames and the data of its
// overlay image.
#pragma once

#include "game/record.h"

namespace game {

struct CrawlerWork {
    static constexpr uint32_t kSize = 12;
    static constexpr uint16_t kOnFloor = 0x1, kTurnDue = 0x4;
    static constexpr Field<uint16_t> flags{0x0};  // rebuilt by every motion step
    static constexpr Field<uint16_t> actions{0x2};
    static constexpr Field<uint32_t> thrown{0x4};  // 10 after a throw
    static constexpr Field<uint32_t> frames{0x8};  // CrawlerFrame table of the animation
};

// One animation frame: how far it moves the crawler and how it shows it.
struct CrawlerFrame {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int32_t> dx{0x0}, dy{0x4};
    static constexpr Field<float> scale_x{0x8}, scale_y{0xC}, angle{0x10};
};

// Offsets into the crawler overlay's image (contents from the ROM).
struct CrawlerOverlay {
    static constexpr uint32_t kCodeSize = 0xCE0;
    static constexpr uint32_t kDisplayTable = 0xCE0;
    static constexpr uint32_t kProbeHandlers = 0xCE8;  // routine words for probes 0-3
    static constexpr uint32_t kHandledProbes = 4, kProbes = 5;
    static constexpr uint32_t kStepEntries = 0x131C;  // ObjStateEntry by step index
    static constexpr uint32_t kFrameTables = 0x1380;  // CrawlerFrame table by step index
    static constexpr uint32_t kBurstScale = 0x1394;   // 3 f32
    static constexpr uint32_t kMotions = 0x1400;      // per sub-state: two CompactMotion
    static constexpr uint32_t kStepIndexes = 0x1414;  // per sub-state
    static constexpr uint32_t kStateTable = 0x1428;   // rows of five routine words by mode
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kHeldScale = 0x1470;
    static constexpr uint32_t kThrowY = 0x1474, kThrowX = 0x1478, kThrowScale = 0x147C;
    static constexpr uint32_t kSlopeAbove = 0x1480;  // also the easing fraction
    static constexpr uint32_t kSlopeBelow = 0x1484;
    static constexpr uint32_t kDownhillFactor = 0x1488;  // facing 1, slope below 0
    static constexpr uint32_t kUphillFactor = 0x148C;    // facing 0, slope above 0
    static constexpr uint32_t kRegrowth = 0x1490;
    static constexpr uint32_t kActionSpin = 0x1494, kActionDepth = 0x1498;
};

}  // namespace game
