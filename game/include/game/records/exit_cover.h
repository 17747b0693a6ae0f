// The exit cover: an object that keeps a screen fader over the camera's
// view and, once the exit is armed, fades it in and hands over to the next
// game state. The data of its overlay and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ExitCoverOverlay {
    static constexpr uint32_t kCodeSize = 0x270;
    static constexpr uint32_t kStateTable = 0x270;  // routine word by mode
    static constexpr uint32_t kFaderId = 0x40140200;
    static constexpr float kFaderZ = -0.1f;
    static constexpr uint8_t kWaitMode = 1, kFadeMode = 2;
    static constexpr uint32_t kArmedBit = 0x1000;  // of the play record's slot flags
    static constexpr uint8_t kArmedLevel = 2, kFadeStep = 8, kFadeTop = 254;
    static constexpr uint32_t kNextState = 4;
    static constexpr int32_t kStageMode = 0;  // the stage mode the next state starts with
};

struct ExitCoverWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> fader{0x00};
};

}  // namespace game
