// game/include/game/records/pickup_kinds.h
// The request other kinds hand the pick-up spawn service.
#pragma once

#include "game/record.h"

namespace game {

// What a kind hands the pick-up spawn service.
struct PickupSpawnRequest {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<uint32_t> parent{0x00};  // placements 2 and 3
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr ArrayField<float, 3> position{0x08};
    static constexpr ArrayField<float, 2> speed{0x14};
    static constexpr Field<int32_t> placement{0x1C};
    // Placements: listed or attached, with the free instance number or 50 past it.
    static constexpr int32_t kListedShifted = 0, kListed = 1, kAttachedShifted = 2, kAttached = 3;
};

}  // namespace game
