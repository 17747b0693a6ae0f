// game/include/game/records/growing_sway.h
// The growing object that then sways through scale keyframes: the data of
// its overlay (offsets in its image, whose contents come with it) and the
// records of its keyframe lists.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct GrowingSwayOverlay {
    static constexpr uint32_t kCodeSize = 0x240;
    static constexpr uint32_t kGraphics = 0x240;   // the kind's display descriptor
    static constexpr uint32_t kPoses = 0x248;      // SwayPose by a keyframe's pose index
    static constexpr uint32_t kShortList = 0x338;  // SwayKeyframe list of kShortKind
    static constexpr uint32_t kShortCount = 14;
    static constexpr uint32_t kLongList = 0x3A8;  // SwayKeyframe list of every other kind
    static constexpr uint32_t kLongCount = 20;
    static constexpr uint32_t kStateTable = 0x448;  // routine word per mode
    static constexpr uint32_t kStartScale = 0x460;  // f32
    static constexpr uint32_t kGrowth = 0x464;      // f32: scale gained a frame
    static constexpr uint16_t kShortKind = 0x41DA;
    static constexpr uint8_t kGrowing = 1, kSwaying = 2;  // modes
    static constexpr float kJoinScale = 0.5f;             // from this scale on it takes part in contacts
};

struct SwayKeyframe {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> pose{0x0};     // index of its SwayPose
    static constexpr Field<uint32_t> frames{0x4};  // held for this many frames, at least one
};

struct SwayPose {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> scale_x{0x0}, scale_y{0x4}, angle{0x8};
};

}  // namespace game
