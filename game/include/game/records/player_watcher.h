// game/include/game/records/player_watcher.h
// The player watcher: a solid box that hops about at random, keeps an eye
// on the player and leaves once it strays past its bounds. Its work record
// and the data of its overlay (offsets in its image, whose contents come
// with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 28 bytes, in the object's inline work area.
struct PlayerWatcherWork {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<uint32_t> hopping{0x04}, resting{0x08};  // while either is set it does not roam
    static constexpr Field<uint32_t> spare_a{0x0C}, spare_b{0x10};
    static constexpr Field<float> seen_x{0x14}, seen_y{0x18};  // where the player was when it last looked
};

struct PlayerWatcherOverlay {
    static constexpr uint32_t kCodeSize = 0xA40;
    static constexpr uint32_t kGraphics = 0xA40;
    static constexpr uint32_t kNearX = 0xA48, kNearSpread = 0xA4C, kNearY = 0xA50;         // f32
    static constexpr uint32_t kStateTable = 0xA58;                                         // mode * 2 + sub-state
    static constexpr uint32_t kSlowSpeed = 0xA70;                                          // f32
    static constexpr uint32_t kSide1Speed = 0xA74, kSide2Speed = 0xA78;                    // f32: the push-out's
    static constexpr uint32_t kTopSpeed = 0xA80, kBottomSpeed = 0xA88;                     // f32: given on the y sides
    static constexpr uint32_t kHopSpeed = 0xA8C, kHopRise = 0xA90, kHopFall = 0xA98;       // f32
    static constexpr uint32_t kLeftBound = 0xAB0, kRightBound = 0xAB4, kLowBound = 0xAB8;  // f32

    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kRoaming = 0, kWatching = 1, kLeaving = 2 };
    static constexpr float kFastSpeed = 3.0f, kSlowStep = 1.0f, kMiddleStep = 4.0f, kFastStep = 5.0f;
    static constexpr float kCloseX = 10.0f;
    static constexpr uint32_t kSoundRow = 115;
    static constexpr uint8_t kPlayerHeld = 9;  // the player's mode while something holds him
};

}  // namespace game
