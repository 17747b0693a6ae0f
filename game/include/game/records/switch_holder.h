// game/include/game/records/switch_holder.h
// The switch holder (kind 0x46E3), whose child of the stage's kind is shown
// only while the switch timer runs, and the touch-taken object (kind
// 0x46E2) that the player in his pressing pose takes into the stage's
// creation hook. Their work record and the data of their overlay (offsets
// in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 12 bytes, in the object's inline work area.
struct SwitchHolderWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> home_x{0x0}, home_y{0x4};  // where the child stands while shown
    static constexpr Field<uint16_t> child_kind{0x8};
};

struct SwitchHolderOverlay {
    static constexpr uint32_t kCodeSize = 0x5E0;
    static constexpr uint32_t kStateTable = 0x5E0;     // three routine words a mode, one per sub-state
    static constexpr uint32_t kAnnounceDepth = 0x600;  // f32: taken off the announce record's depth
    static constexpr uint32_t kTouchReach = 0x604;     // f32: the player's reach along x

    static constexpr uint16_t kHolderKind = 0x46E3, kTouchKind = 0x46E2;
    static constexpr uint16_t kChildClass = 0x2000;
    static constexpr uint8_t kTouchClassBits = 0x18;  // class 6 in the id's low byte, the instance's top bits kept
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kHidden = 0, kShown = 1, kTouchable = 2 };
    static constexpr uint32_t kAnnounceSlot = 4;  // service: effect request of a 40-byte record
    static constexpr float kAnnounceSize = 5.0f;
    static constexpr uint32_t kSound = 0x251, kSoundLevel = 9;
    static constexpr uint8_t kPressingMode = 1, kPressingSubState = 15;  // the player's
};

}  // namespace game
