// game/include/game/records/content_container.h
// The container that releases a content object when it bursts: the data of
// its overlay (offsets in its image, whose contents come with it) and the
// content kinds its burst knows.
#pragma once

#include <cstdint>

namespace game {

struct ContentContainerOverlay {
    static constexpr uint32_t kCodeSize = 0x7A0;
    static constexpr uint32_t kDrawFlags = 0x7F8;         // a word per facing
    static constexpr uint32_t kMotionLists = 0x7FC;       // per sub-state 0-2: its motion descriptors
    static constexpr uint32_t kMotionStride = 12;         // between the descriptors of the two facings
    static constexpr uint32_t kContentBySubKind = 0x808;  // u16 for sub-kinds 0-20
    static constexpr uint32_t kContentByDrop = 0x834;     // u16 by GameGlobals::drop_kind, above 20
    static constexpr uint32_t kStateTable = 0x840, kStateRow = 12;
    static constexpr uint32_t kContentDepth = 0x860;  // f32: the depth of a content of kind 0x4127
    static constexpr uint32_t kWorkSize = 2;
    static constexpr uint8_t kLastSubKind = 20;
    static constexpr uint8_t kMode = 1, kHanging = 1, kFree = 2;

    static constexpr uint32_t kBurstSlot = 5, kBurstEffect = 0x4008, kContentSlot = 22;
    static constexpr int32_t kContentSound = 593, kSoundLevel = 6;
    static constexpr uint16_t kCompanionA = 0x401C, kCompanionB = 0x401D, kPooled = 0x401F, kSlotKind = 0x403A,
                              kHookedA = 0x4074, kBlock = 0x40B8, kHookedB = 0x40C5, kFaller = 0x4127,
                              kTriggered = 0x41FD, kKey = 0x4301, kBadgeFirst = 0x4507, kBadgeLast = 0x450A,
                              kHookedC = 0x45E6;
    static constexpr uint32_t kBlockDepth = 0x43FA30A4;  // f32 500.38
    static constexpr uint16_t kListedClass = 0x2000;     // class 8 in the id's low half
    // The content kinds of the trigger hook: u16 by stage slot (8 bytes a
    // slot) and sub-slot.
    static constexpr uint32_t kTriggeredKinds = 0x800A630C;
};

}  // namespace game
