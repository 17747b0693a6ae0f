// game/include/game/records/swinging_assembly.h
// The swinging seven-part assembly: its work record and the data of its
// overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record (32 bytes, inline): the seven parts, then the home height.
struct SwingingAssemblyWork {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kParts = 7;
    static constexpr ArrayField<uint32_t, kParts> parts{0x00};  // 0 when not made
    static constexpr Field<float> home_y{0x1C};
};

// Offsets into the assembly's overlay image (contents from the ROM).
struct SwingingAssemblyOverlay {
    static constexpr uint32_t kCodeSize = 0x540;
    static constexpr uint32_t kStates = 0x548;       // routine word per mode
    static constexpr uint32_t kSwingTarget = 0x550;  // f32 each
    static constexpr uint32_t kSwingStep = 0x554;
    static constexpr uint32_t kSwingSpeed = 0x558;
    static constexpr uint32_t kBobStep = 0x55C;
};

}  // namespace game
