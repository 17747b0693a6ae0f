// game/include/game/records/inert_kind.h
// The inert kind's overlay: its code, then data its code does not read.
#pragma once

#include <cstdint>

namespace game {

struct InertKindOverlay {
    static constexpr uint32_t kCodeSize = 0x20;
    static constexpr uint32_t kImageSize = 0x40;
};

}  // namespace game
