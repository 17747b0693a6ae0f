// The launcher kind 0x40C7 (ovl_B92540): it holds up to ten objects of its
// own kind and sends them out one at a time. Image offsets are from the
// start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LauncherOverlay {
    static constexpr uint32_t kCodeSize = 0x430;
    static constexpr uint32_t kInit = 0x328;
    // Rows of three words: one row per mode, one column per sub-kind.
    static constexpr uint32_t kRoutines = 0x430, kRoutineRow = 12;
    static constexpr uint32_t kAimFactor = 0x450;  // f32
    static constexpr uint16_t kKind = 0x40C7;
    static constexpr uint32_t kHeldId = 0x40C71C00;  // class 7; the instance is filled in after
    static constexpr uint32_t kLaunchSound = 32;
    static constexpr int32_t kLaunchGap = 6;  // frames counted after a launch before the next
    static constexpr float kMaxSpeedX = 6.0f, kMaxSpeedY = 4.0f, kLift = 2.0f;
};

// Heap work of a launcher (GameObject::work).
struct LauncherWork {
    static constexpr uint32_t kSize = 52;
    static constexpr uint32_t kSlots = 10;
    static constexpr Field<int32_t> turn{0x00};                // the held object whose turn it is
    static constexpr Field<int32_t> count{0x04};               // held objects made
    static constexpr Field<int32_t> frames{0x08};              // since the last launch, up to kLaunchGap
    static constexpr ArrayField<uint32_t, kSlots> held{0x0C};  // 0 where making one failed
};

}  // namespace game
