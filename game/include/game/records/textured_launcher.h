// game/include/game/records/textured_launcher.h
// The textured launcher: its work record and the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 224 bytes, a heap block.
struct TexturedLauncherWork {
    static constexpr uint32_t kSize = 224;
    static constexpr Field<uint32_t> home_x{0x00};     // bits of the local x at the init
    static constexpr Field<float> reference_y{0x04};   // the local y at the init
    static constexpr Field<uint32_t> launched{0x08};   // 1 after the one launch
    static constexpr Field<uint32_t> low_noted{0x0C};  // 1 once it came down near its start height
    static constexpr Field<int32_t> countdown{0x10};   // frames left in the current step
    static constexpr Field<int32_t> steps{0x14};       // steps run
    static constexpr uint32_t kSeeded = 0x20;          // seeded from the overlay's data
    static constexpr uint32_t kSeededSize = 192;
    static constexpr Field<uint32_t> launched_player{0x34};  // inside the seeded block
};

struct TexturedLauncherOverlay {
    static constexpr uint32_t kCodeSize = 0x860;
    static constexpr uint32_t kList = 0x860;           // the prebuilt list the draw calls last
    static constexpr uint32_t kSeed = 0xD48;           // 192 bytes: the work's seeded block
    static constexpr uint32_t kGraphics = 0xF60;       // the kind's display data
    static constexpr uint32_t kLaunchSpeedsX = 0xF70;  // u32 x speed by the player's side: 0 left, 1 right
    static constexpr uint32_t kLaunchSpeeds = 0xF78;   // 12 bytes: words 1 and 2 are the y and z speeds
    static constexpr uint32_t kStateTable = 0xF90;     // one routine word per mode + sub-state
    static constexpr uint16_t kPlayerKind = 0x4001;
    static constexpr uint8_t kRumbleStrength = 50, kRumbleHold = 30, kRumbleDecay = 9;
    static constexpr float kLowMargin = 10.0f;  // above the start height that counts as low
    static constexpr int32_t kStepFrames = 2, kLastStep = 15;
};

}  // namespace game
