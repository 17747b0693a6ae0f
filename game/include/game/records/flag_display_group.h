// game/include/game/records/flag_display_group.h
// The flag-driven display group: the data of its overlay (offsets in its
// image, whose contents come with it) and the kinds its controller makes.
#pragma once

#include <cstdint>

namespace game {

struct FlagDisplayGroupOverlay {
    static constexpr uint32_t kCodeSize = 0x330;
    static constexpr uint32_t kDrawFlags = 0x330;   // word per facing
    static constexpr uint32_t kFlagKinds = 0x338;   // u16 kind code per flag bit 0..7
    static constexpr uint32_t kFlagX = 0x348;       // f32 per flag bit
    static constexpr uint32_t kFlagY = 0x368;       // f32 per flag bit
    static constexpr uint32_t kStateTable = 0x388;  // routine word per mode 0 and 1
    static constexpr uint32_t kFlagBits = 8;
    static constexpr uint32_t kSuppressedFrom = 6;  // bits 6 and 7 are not shown while GameGlobals::record_mode is set
    static constexpr uint32_t kRowShift = 14, kRowMask = 7;    // of the flag word: the row's length
    static constexpr uint32_t kPoseShift = 26, kPoseMask = 3;  // of the save area's option word
    static constexpr uint16_t kControllerKind = 0x41FC, kRowKind = 0x41F9, kMarkKind = 0x41FA;
    static constexpr uint16_t kFirstInstance = 512;
    static constexpr float kRowX = 330.0f, kRowY = 120.0f;
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
