// game/include/game/records/swinging_pickup.h
// The swinging pick-ups, their shimmer holder and their shimmer parts: the
// data of their overlay (offsets in its image, whose contents come with
// it), their kinds and modes.
#pragma once

#include <cstdint>

namespace game {

struct SwingingPickupOverlay {
    static constexpr uint32_t kCodeSize = 0xE80;
    static constexpr uint32_t kShimmerFactors = 0xE80;       // 4 x (f32 x, f32 y) scale factors, one per phase
    static constexpr uint32_t kGraphics = 0xEA0;             // display data of every kind
    static constexpr uint32_t kHolderShimmerOffset = 0xEA4;  // 3 x f32
    static constexpr uint32_t kPickupShimmerOffset = 0xEB0;  // 3 x f32
    static constexpr uint32_t kModeTable = 0xEBC;            // one routine word per mode 0-8
    static constexpr uint32_t kShimmerTable = 0xEE0;         // two routine words per mode row
    static constexpr uint32_t kShimmerRow = 8;
    static constexpr uint32_t kTakeEffectZ = 0xEF0;   // f32
    static constexpr uint32_t kAppearDepth = 0xEF4;   // f32: taken off the local z for the appear effect
    static constexpr uint32_t kGrowStep = 0xEF8;      // f32 a frame
    static constexpr uint32_t kReleaseReach = 0xEFC;  // f32: |x| distance within which the player releases
    static constexpr uint32_t kDropScale = 0xF00;     // f32: start scale of a dropped pick-up
    static constexpr uint32_t kPhases = 4;

    static constexpr uint16_t kDroppedKind = 0x40C5, kTimerKind = 0x466C, kPlayerReleasedKind = 0x4689,
                              kHolderKind = 0x473B, kShimmerKind = 0x4027;
    static constexpr uint16_t kHunterKind = 0x4002;  // takes a pick-up in its mode kHunterMode
    static constexpr uint8_t kHunterMode = 104;
    // The shimmer's id low half: class bits, then a free instance number.
    static constexpr uint16_t kShimmerClassBits = 0x2000, kDroppedClassBits = 0x2000;

    static constexpr uint8_t kModeSwingDown = 1, kModeSwingUp = 2, kModeTaken = 3, kModeWaitClear = 4, kModeGrow = 5,
                             kModeWaitTimer = 6, kModeWaitPlayer = 7, kModeHolder = 8;
    static constexpr uint8_t kShimmerMode = 1, kShimmerSub = 1;
    static constexpr float kSwingLimit = 30.0f;

    // The looping sound's row of the table sounds, and the one-shots.
    static constexpr uint32_t kLoopRow = 78, kAppearSound = 593, kTakeSound = 505;
    static constexpr uint32_t kEffectSlot = 6, kAppearSlot = 10;  // service slots
    static constexpr uint32_t kTakeEffectKind = 0x400E;
    static constexpr uint32_t kTakenTally = 2;  // GameGlobals::tallies index counted up when taken
    static constexpr uint32_t kGaugeOnTake = 8;

    // The class byte of the player-released kind (GameObject::id_class_byte,
    // its low two bits kept): class 6 while it waits, class 8 once released.
    static constexpr uint8_t kWaitingClassByte = 0x18, kReleasedClassByte = 0x20;
    // What the player does while it releases one: mode 1, sub-state 15.
    static constexpr uint8_t kReleaseMode = 1, kReleaseSubState = 15;
    // Classes of the objects that keep a cleared-area pick-up waiting.
    static constexpr bool hostile_class(uint32_t c) { return c == 0 || c == 9 || c == 10 || c == 11; }
};

}  // namespace game
