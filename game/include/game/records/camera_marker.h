// game/include/game/records/camera_marker.h
// The camera-riding marker: it slides up into place below the camera's
// centre, waits there drifting and blinking, and shrinks away when the
// stage's count ends. The data of its overlay and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct CameraMarkerOverlay {
    static constexpr uint32_t kCodeSize = 0x928;    // the data follows
    static constexpr uint32_t kEffectArgs = 0x928;  // what the vanish effect is given
    static constexpr uint32_t kStateTable = 0x934;  // routine word by mode and sub-state, 5 a mode
    static constexpr uint32_t kSlideShrink = 0x960;
    static constexpr uint32_t kDriftA = 0x964, kDriftB = 0x968;  // f32 set by the two waits
    static constexpr uint32_t kSmallestScale = 0x96C, kExitShrink = 0x970;

    static constexpr uint8_t kMode = 1, kSlideSubState = 0, kWaitSubState = 1, kBlinkSubState = 3, kExitSubState = 4;
    static constexpr int32_t kFirstInterval = 1500;
    static constexpr float kSlideStart = -150.0f;  // the slide-in's first y offset, below its place
    static constexpr float kBelowCentre = -70.0f;  // the marker's place from the camera's centre
    static constexpr float kSlideSpeed = 2.0f;
    static constexpr int32_t kInterval = 100, kBlinkFrames = 6;
    static constexpr uint32_t kBlinkSound = 0xCF;
    static constexpr int32_t kLeaveState = 2;  // of the count record: the marker goes
    static constexpr uint8_t kPlayerWatchedMode = 10;
    // The player's sub-states of that mode that stop the marker's frame.
    static constexpr uint8_t kHoldingSubStates[15] = {0x00, 0x07, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x11,
                                                      0x12, 0x14, 0x16, 0x18, 0x1A, 0x1D, 0x20};
    static constexpr uint16_t kVanishKind = 0x400E;
    static constexpr uint32_t kVanishSlot = 6;
};

struct CameraMarkerWork {
    static constexpr uint32_t kSize = 0x24;
    static constexpr Field<int32_t> first{0x00};  // cleared at the start, not read
    static constexpr Field<int32_t> blink_timer{0x04}, interval_timer{0x08};
    static constexpr Field<int32_t> held{0x10};                    // 1 once the player was seen in a holding sub-state
    static constexpr Field<float> offset_x{0x14}, offset_y{0x18};  // from the camera's centre
    static constexpr Field<float> drift{0x20};                     // x a frame
};

}  // namespace game
