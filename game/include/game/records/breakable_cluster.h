// game/include/game/records/breakable_cluster.h
// The breakable cluster (kinds 0x4580, 0x4581) and its three children: the
// offsets of its data in the overlay's image (contents from the cartridge),
// its placement records and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct BreakableClusterOverlay {
    static constexpr uint32_t kCodeSize = 0x730;
    static constexpr uint32_t kPlacements = 0x730;  // ClusterPlacement records
    static constexpr uint32_t kSequence = 0xC40;    // ClusterStep entries
    static constexpr uint32_t kGraphics = 0xD30;    // stored at ObjGfx +0
    static constexpr uint32_t kChildKinds = 0xD40;  // u16 of children 1 and 2
    static constexpr uint32_t kChildArgs = 0xD48;   // u32 creation argument of children 1 and 2
    static constexpr uint32_t kStateTable = 0xD54;  // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kFallTarget = 0xD70, kFallStep = 0xD74;   // f32: target y speed, its step
    static constexpr uint32_t kBurstSize = 0xD78, kBurstDepth = 0xD7C;  // f32: burst effect size, z taken off
    static constexpr uint32_t kSteps = 30;
    static constexpr uint32_t kChildren = 3;

    static constexpr uint16_t kPickupCluster = 0x4580, kServedCluster = 0x4581;
    static constexpr uint16_t kPickupKind = 0x457D;  // the resting pick-up it carries
    static constexpr uint16_t kServedKind = 0x4034;  // what the object service makes for the other cluster
    static constexpr uint32_t kObjectSlot = 21, kEffectSlot = 10;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint8_t kBreakingMode = 104;      // a touch in this mode bursts it
    static constexpr uint32_t kBurstContacts = 0xF00;  // contact bits that burst it
    static constexpr uint32_t kBurstSound = 631;
};

// One child's place in a placement record (three a record).
struct ClusterPlacement {
    static constexpr uint32_t kSize = 24, kRecordSize = 72;
    static constexpr Field<int32_t> x{0x0}, y{0x4};
    static constexpr Field<float> x_scale{0x8}, y_scale{0xC}, angle{0x10};
    static constexpr Field<int32_t> facing{0x14};
};

struct ClusterStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> placement{0x0}, duration{0x4};
};

struct BreakableClusterWork {
    static constexpr uint32_t kSize = 24;
    static constexpr ArrayField<uint32_t, 3> children{0x0};
    static constexpr Field<int32_t> placement{0xC};
    static constexpr Field<int32_t> step{0x10};
    static constexpr Field<int32_t> countdown{0x14};
};

}  // namespace game
