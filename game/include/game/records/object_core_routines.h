// game/include/game/records/object_core_routines.h
// Routines of other parts of the game that the object core reaches through
// their console addresses and that have no translation yet: called with
// call_addr, or stored as data.
#pragma once

#include <cstdint>

namespace game {

struct ObjectCoreRoutines {
    static constexpr uint32_t kGfxTeardown = 0x80045414;  // (object)
    static constexpr uint32_t kGfxRebuild = 0x80045520;   // (object) -> 0 when its display record could not be made
    static constexpr uint32_t kGfxCreate = 0x80045730;    // (object) -> non-zero on success
};

}  // namespace game
