// game/include/game/records/object_core_routines.h
// Routines of other parts of the game that the object core reaches through
// their console addresses and that have no translation yet: called with
// call_addr, or stored as data.
#pragma once

#include <cstdint>

namespace game {

struct ObjectCoreRoutines {
    static constexpr uint32_t kKindSlot = 0x80051100;       // (kind) -> slot of its ObjKindDesc, or 0
    static constexpr uint32_t kGfxCreate = 0x80045730;      // (object) -> non-zero on success
    static constexpr uint32_t kGfxTeardown = 0x80045414;    // (object)
    static constexpr uint32_t kProbesCreate = 0x80052B04;   // (object) -> 1 / 0
    static constexpr uint32_t kProbesRelease = 0x800528C8;  // (object)
    static constexpr uint32_t kKindValue = 0x8005B238;      // (type record, draw type, key, object)
    static constexpr uint32_t kLayeredContact = 0x8003DC78;  // (object A, object B): a contact of a layered B
    static constexpr uint32_t kKindBoxRecord = 0x8005BB78;     // (kind code) -> the kind's box record
    static constexpr uint32_t kKindSurfaceRecord = 0x8005BCB8;  // (kind code) -> the kind's surface record
};

}  // namespace game
