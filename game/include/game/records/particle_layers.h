// The screen particle layers (ovl_B93D10): three kinds of one design, each
// with its own copy of every routine and of its data. Image offsets are
// from the start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ParticleLayerOverlay {
    static constexpr uint32_t kCodeSize = 0x27F0;
    static constexpr uint32_t kSharedList = 0x27F0;  // called before each layer's own list
    static constexpr uint16_t kOnePixelKind = 0x4093, kTwoPixelKind = 0x4094, kSpriteKind = 0x4095;
    static constexpr uint8_t kMode = 1, kSubWaiting = 0, kSubFallingIn = 1, kSubSteady = 2;
    static constexpr uint32_t kRoutineRow = 12;   // three sub-states a mode
    static constexpr uint32_t kDriftPeriod = 50;  // one particle in 50 gets an impulse a frame
    static constexpr float kScreenWidth = 320.0f, kScreenHeight = 240.0f;
    // The parallax depth: the camera's z from this plane, and the eye's.
    static constexpr float kParallaxPlane = 600.0f, kParallaxBack = 500.0f, kHalfScreenHeight = 120.0f;
};

// The layout of one layer kind: its work record and its overlay data.
struct ParticleLayerLayout {
    uint32_t count;  // particles
    uint32_t work_size;
    uint32_t buffer_size;                  // each of the two display-list buffers at work +0
    uint32_t list_start;                   // where the particle commands start in a buffer
    uint32_t buffer_index;                 // s32: the buffer built last
    uint32_t positions;                    // f32 x, y per particle
    uint32_t drift;                        // f32 dx, dy per particle
    uint32_t phase;                        // s32 0..49
    uint32_t motions, steps, states, gfx;  // image offsets
    uint32_t impulse, lower, upper;        // image offsets of the drift floats
};

inline constexpr ParticleLayerLayout kOnePixelLayer{120,    3896,   976,    8,      0x7A0,  0x7AC,  0xB6C, 0xF2C,
                                                    0x2920, 0x294C, 0x2958, 0x292C, 0x2AC0, 0x2AC4, 0x2AC8};
inline constexpr ParticleLayerLayout kTwoPixelLayer{90,     2928,   736,    8,      0x5C0,  0x5CC,  0x89C, 0xB6C,
                                                    0x29C8, 0x29F4, 0x2A00, 0x29D4, 0x2ACC, 0x2AD0, 0x2AD4};
inline constexpr ParticleLayerLayout kSpriteLayer{60,     4944,   1856,   0,      0xE80,  0xE8C,  0x106C, 0x134C,
                                                  0x2A70, 0x2A9C, 0x2AA8, 0x2A7C, 0x2AE4, 0x2AE8, 0x2AEC};

struct ParticleLayerData {
    static constexpr uint32_t kTwoPixelRight = 0x2AE0;  // f32: the two-pixel layer's visible x limit
    static constexpr float kTwoPixelBottom = 239.0f;
    static constexpr float kSpriteRight = 312.0f, kSpriteBottom = 232.0f;  // an 8 x 8 sprite stays inside
};

// The sprite layer's animation, in its work record.
struct SpriteLayerWork {
    static constexpr uint32_t kGroups = 4, kFrames = 4;
    static constexpr ArrayField<uint32_t, kGroups> counters{0x124C};  // frame of each group
    static constexpr ArrayField<uint32_t, 60> groups{0x125C};         // group of each particle
};

}  // namespace game
