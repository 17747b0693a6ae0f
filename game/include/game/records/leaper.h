// game/include/game/records/leaper.h
// The leaper, its follower and its trail effects: their work records and
// the data of their overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of the leaper (24 bytes).
struct LeaperWork {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> counter{0x0};  // frames waited, or frames since the last trail
    static constexpr Field<float> home_x{0x4}, home_y{0x8};
    static constexpr Field<uint32_t> splashed{0x10};  // 1 once this leap's splash is made
};

// Work record of the follower (20 bytes).
struct LeaperFollowerWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> companion{0x10};  // 0 none
};

// Work record of a trail effect (16 bytes).
struct LeaperTrailWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> counter{0x0};
};

// Offsets into the leaper's overlay image (contents from the ROM) and its
// pool past it.
struct LeaperOverlay {
    static constexpr uint32_t kCodeSize = 0xF90;
    static constexpr uint16_t kLeaperKind = 0x413A, kFollowerKind = 0x413B, kTrailKind = 0x413C;
    static constexpr uint32_t kSplashParameters = 0xF90;
    static constexpr uint32_t kLeaperMotions = 0x101C;  // descriptor array per sub-kind
    static constexpr uint32_t kLeaperGraphics = 0x102C;
    static constexpr uint32_t kLeaperEntries = 0x1050;  // step table per sub-kind
    static constexpr uint32_t kLeaperStates = 0x1060;   // routine at 16 x mode + 4 x sub-kind
    static constexpr uint32_t kLeaperStateRow = 16;
    static constexpr uint32_t kFollowerGraphics = 0x1080;
    static constexpr uint32_t kFollowerEntries = 0x10AC;
    static constexpr uint32_t kCompanionColours = 0x10B0;  // R, G, B per step index
    static constexpr uint32_t kFollowerScales = 0x10C8;    // word per step index
    static constexpr uint32_t kFollowerStates = 0x10E8;    // routine at 4 x mode + 4 x sub-kind
    static constexpr uint32_t kTrailMotions = 0x111C;
    static constexpr uint32_t kTrailGraphics = 0x1120;
    static constexpr uint32_t kTrailEntries = 0x114C;
    static constexpr uint32_t kTrailScales = 0x1150;   // f32 factor per step index
    static constexpr uint32_t kTrailOpacity = 0x1170;  // byte per step index
    static constexpr uint32_t kTrailStates = 0x1178;
    static constexpr uint32_t kAngleEasing = 0x1180;
    static constexpr uint32_t kOddLeapFactor = 0x1184;
    static constexpr uint32_t kTopFactor = 0x1188;  // on the acceleration near the top of a leap
    static constexpr uint32_t kTrailZRight = 0x118C, kTrailZLeft = 0x1190;
    static constexpr uint32_t kFollowerZ = 0x1194;  // taken from the leaper's z
    static constexpr uint32_t kTrailPool = 0x1390;
    static constexpr uint32_t kTrailPoolStorage = 0x13A0;
    static constexpr uint32_t kTrailPoolElements = 20;
};

}  // namespace game
