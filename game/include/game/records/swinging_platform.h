// game/include/game/records/swinging_platform.h
// The swinging platforms, their arms and the tile-stamping pieces: the data
// of their overlay (offsets in its image, whose contents come with it) and
// their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SwingingPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0xD10;
    static constexpr uint32_t kPatternA = 0xD10, kPatternB = 0xD48;  // 14 stamp entries of two u16
    static constexpr uint32_t kPatternEntries = 14;
    static constexpr uint32_t kGraphics = 0xD80;
    static constexpr uint32_t kStateTable = 0xD88;  // routine word at 16 x mode + 4 x sub-kind
    static constexpr uint32_t kStateRow = 16;
    static constexpr uint32_t kMotionLists = 0xE00;               // by sub-kind: address of its motion descriptors
    static constexpr uint32_t kStepEntries = 0xE14;               // 20-byte step entries, one table for all
    static constexpr uint32_t kSpring = 0xE40, kDamping = 0xE44;  // f32
    static constexpr uint32_t kPushA = 0xE48, kPushB = 0xE4C;     // f32 per rider, by platform kind

    static constexpr uint16_t kPlatformA = 0x4050, kPlatformB = 0x4051;
    static constexpr uint16_t kArmA = 0x404C, kStamperA = 0x404D, kArmB = 0x404E, kStamperB = 0x404F;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kStill = 0, kArm = 1, kPlatform = 2, kStamper = 3;  // sub-kinds
    static constexpr float kRadius = 80.0f;
    // The stamp's block of the tile map: 7 columns by 8 rows.
    static constexpr uint32_t kStampColumns = 7, kStampRows = 8;
    static constexpr uint16_t kUnread = 0xFFFF;
    static constexpr uint16_t kKindMask = 0xF800, kPlainKind = 0x5800;
};

struct SwingingPlatformWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<uint32_t> mesh{0x00};  // grid mesh block (pieces), 0 none
    static constexpr Field<float> speed{0x04};    // degrees a frame
    static constexpr ArrayField<float, 3> pivot{0x08};
    static constexpr Field<float> min_angle{0x14}, max_angle{0x18}, rest_angle{0x1C};
    static constexpr Field<float> push{0x20};  // added to the speed per rider a frame
};

}  // namespace game
