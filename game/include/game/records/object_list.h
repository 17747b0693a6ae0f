// game/include/game/records/object_list.h
// The game's one container, the 20-byte ObjList header in front of a
// caller's slot array; the shared iterator over it; and the service
// registry, the ObjList through which the current stage hands routines to
// the main segment.
#pragma once

#include "game/record.h"

namespace game {

// A slot holds 0 (empty), 1 (vacated: still counted until a compaction) or
// an item pointer with address bits 24-27 clear. The same header serves a
// table with chosen slots, a ring queue (read and write cursors) and a plain
// array walked by a callback.
struct ObjList {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kEmpty = 0, kVacated = 1;
    static constexpr int16_t kNone = 150;        // "no index" from every search and enqueue
    static constexpr Field<int16_t> read{0x2};   // ring read cursor
    static constexpr Field<int16_t> write{0x4};  // ring write cursor, also the step cursor
    static constexpr Field<int16_t> count{0x6};  // slots holding an item or the vacated mark
    static constexpr Field<int16_t> capacity{0x8};
    static constexpr Field<uint32_t> counter{0xC};  // the owner's s16 in-use counter, 0 if none
    static constexpr Field<uint32_t> slots{0x10};   // capacity x u32
};

// One iterator walk at a time in the whole game.
struct ObjListIterator {
    static constexpr Global<uint32_t> list{0x800A6130};  // the list being walked
    static constexpr Global<uint32_t> next{0x800DB320};  // next slot index
};

// The record at GameGlobals +0xA68: `current` names entry [play index] of
// the lists behind it; only entry 0 is set up, over 50 slots. The current
// stage installs its routines in the slots.
struct ServiceRegistry {
    static constexpr Field<uint32_t> current{0x0};
    static constexpr ArrayField<ObjList, 1, ObjList::kSize> lists{0x4};
    static constexpr GlobalArray<uint32_t, 50> slots{0x800DB328};
    static constexpr uint32_t kDebrisSlot = 3;          // (9-float debris record)
    static constexpr uint32_t kEffectSlot = 4;          // (10-word effect block)
    static constexpr uint32_t kPlaceSlot = 5;           // (kind code, 3-float position, 0)
    static constexpr uint32_t kStageHookSlot = 8;       // (16-byte trigger block) -> non-zero when taken
    static constexpr uint32_t kLandingEffectSlot = 28;  // (x, y, z, speed, 1, object) dust of a landing
    static constexpr uint32_t kSplashSlot = 39;         // (world position, scale, 2) on entering a medium
};

}  // namespace game
