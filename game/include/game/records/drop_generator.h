// game/include/game/records/drop_generator.h
// The drop generator and the pooled drops it hangs on itself: the work
// record of the generator and the data of their overlay (offsets in its
// image, whose contents come with it; the pool lies in the zero-filled area
// behind it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// The generator's work: the drops hanging on it, 0 for a free slot.
struct DropGeneratorWork {
    static constexpr uint32_t kSize = 36;
    static constexpr uint32_t kSlots = 8;
    static constexpr ArrayField<uint32_t, kSlots> drops{0x0};
};

struct DropGeneratorOverlay {
    static constexpr uint32_t kCodeSize = 0xA30;
    static constexpr uint32_t kPoolReady = 0xA30;    // u32: 0 until the pool is set up
    static constexpr uint32_t kDropMotions = 0xAE4;  // per sub-state: 44-byte motion descriptors
    static constexpr uint32_t kDropGraphics = 0xAF4;
    static constexpr uint32_t kDropStates = 0xAFC;  // a routine word per sub-state 0-3
    // f32: a drop's first bounce speed, what each later bounce keeps of it,
    // and the bounce speed below which it rests.
    static constexpr uint32_t kBounceSpeed = 0xB10, kBounceKeep = 0xB14, kBounceLeast = 0xB18;
    static constexpr uint32_t kPool = 0xC20, kPoolStorage = 0xC30, kPoolElements = 8;

    static constexpr uint16_t kGenerator = 0x46B1, kDrop = 0x41A7, kReleased = 0x4144;
    static constexpr uint16_t kListedClass = 0x2000;  // class 8 in the id's low half
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kResting = 0, kFalling = 1, kBouncing = 2, kHanging = 3;
    static constexpr uint8_t kGeneratorSubState = 1;
    static constexpr uint8_t kTouchMode = 104;  // the toucher's mode that lets a drop fall
    static constexpr int32_t kPeriod = 495;     // frames counted before the generator's next round
    // Where the released object starts: this far left of the generator plus
    // a random 0-15 steps, and this far below it.
    static constexpr float kReleaseLeft = 224.0f, kReleaseStep = 30.0f, kReleaseBelow = 64.0f;
    static constexpr uint32_t kVanishSlot = 6, kVanishEffect = 0x400E;
    static constexpr uint32_t kTouchSound = 183;
};

}  // namespace game
