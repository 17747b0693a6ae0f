// game/include/game/records/trigger_zones.h
// The still zones that pass the player's touch to the scenery layer in the
// first slot of the current list, as a request code: the data of their
// overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TriggerZoneOverlay {
    static constexpr uint32_t kCodeSize = 0x490;
    static constexpr uint32_t kStateTable = 0x490;  // two words per state

    static constexpr uint16_t kFirstKind = 0x44CE, kSecondKind = 0x44CF, kLeftFirstKind = 0x4519,
                              kRightFirstKind = 0x451A;
    static constexpr uint16_t kPlayerKind = 0x4001;
    static constexpr int32_t kFirstRequest = 2, kSecondRequest = 3;
    // Touches nearer the middle than this, along the zone, ask nothing of the
    // sided zones.
    static constexpr float kSideMargin = 24.0f;
};

}  // namespace game
