// game/include/game/records/pooled_flyer.h
// The data of the pooled flyer's overlay: offsets in its image, whose
// contents come with the image, and its pool in the storage past it.
#pragma once

#include <cstdint>

namespace game {

struct PooledFlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x400;
    static constexpr uint32_t kGraphics = 0x400;     // the kind's display descriptor
    static constexpr uint32_t kChildValues = 0x408;  // word per pose frame value, handed to the child
    static constexpr uint32_t kPoseEntries = 0x45C;  // 20-byte step entries by GameObject +0x134
    static constexpr uint32_t kMotions = 0x470;      // 44-byte motion descriptors
    static constexpr uint32_t kMotionSize = 44;
    static constexpr uint32_t kStateTable = 0x4C8;  // one routine word at mode + variant
    static constexpr uint32_t kCosFactor = 0x4D0;   // f32: horizontal target speed per cosine
    static constexpr uint32_t kSinFactor = 0x4D4;   // f32: vertical target speed per sine
    static constexpr uint32_t kPool = 0x580;        // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x590;
    static constexpr uint32_t kPoolElements = 3;
    static constexpr uint32_t kServiceSlot = 14;
    static constexpr uint16_t kKind = 0x40A0;
    static constexpr uint32_t kIdLow = 0x0200;
    static constexpr uint16_t kChildMode = 3;
    static constexpr uint32_t kWorkSize = 4;  // word 0: the child
};

}  // namespace game
