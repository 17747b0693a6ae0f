// game/include/game/records/spin_particle.h
// The pooled spinning fade-out particle: the data of its overlay (offsets in
// its image, whose contents come with it, and its pool in the storage past
// it). Its request is a ParticleRequest.
#pragma once

#include <cstdint>

namespace game {

struct SpinParticleOverlay {
    static constexpr uint32_t kCodeSize = 0x3A0;
    static constexpr uint32_t kGraphics = 0x3A0;    // the kind's display descriptor
    static constexpr uint32_t kStateTable = 0x3A8;  // routine word at 8 x mode + 4 x variant
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kPool = 0x430;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x440;
    static constexpr uint32_t kPoolElements = 8;
    static constexpr uint32_t kServiceSlot = 3;
    static constexpr uint32_t kId = 0x400A0200;  // kind 0x400A, class 0
    static constexpr int32_t kLife = 20;         // frames before the last one
    static constexpr int32_t kFadeFrames = 5;    // the fade runs while the life is below this
    static constexpr float kSpin = 5.0f;         // degrees a frame
    static constexpr float kPace = 2.5f;         // speed x scale x this is the step a frame
    static constexpr uint8_t kVariantAlive = 0, kVariantRelease = 1;
};

}  // namespace game
