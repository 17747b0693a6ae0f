// game/include/game/records/drop_spawners.h
// The spawners that drop creatures into the view once the player has passed
// them, and their stop markers: the data of their overlay (offsets in its
// image, whose contents come with it, and in the zero-filled area behind
// it) and their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct DropSpawnersOverlay {
    static constexpr uint32_t kCodeSize = 0x630;
    static constexpr uint32_t kPoolMade = 0x630;    // u32 by line: 1 once its pool is made
    static constexpr uint32_t kGraphics = 0x638;    // the kinds' display data
    static constexpr uint32_t kStateTable = 0x640;  // routine word at 12 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kStops = 0x750;  // u32 by line: the player passed its stop marker
    static constexpr uint32_t kPools = 0x758;  // ObjPool by line, 16 bytes apart
    static constexpr uint32_t kPoolStride = 0x10;
    static constexpr uint32_t kStorage = 0x778;  // by line, 0xA00 bytes apart
    static constexpr uint32_t kStorageStride = 0xA00;
    static constexpr uint32_t kPoolRecords = 4;

    static constexpr uint16_t kFirstSpawner = 0x4608, kSecondSpawner = 0x4609;
    static constexpr uint16_t kFirstMarker = 0x460A, kSecondMarker = 0x460B;
    static constexpr uint16_t kFirstDrop = 0x4605, kSecondDrop = 0x4606, kEveryFourthDrop = 0x461F;
    static constexpr uint16_t kFirstPoolOtherKind = 0x461E;  // the other kind pool 0 takes
    static constexpr uint16_t kIdClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWaiting = 0, kDropping = 1, kIdle = 2;
    static constexpr int32_t kDropPeriod = 255;  // frames of the frame counter between drops
    static constexpr uint32_t kDropsPerCycle = 4;
    static constexpr float kEdge = 138.0f;    // beyond the view's centre
    static constexpr float kSpread = -10.0f;  // vertical spread of a step of the random
};

struct DropSpawnerWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> drops{0x0};  // 0-3: the fourth is the other kind
};

}  // namespace game
