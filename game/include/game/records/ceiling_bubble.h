// game/include/game/records/ceiling_bubble.h
// The bubble spawner and the bubble it makes, which rises to a ceiling and
// rolls along it: the data of their overlay (offsets in its image, whose
// contents come with it) and the work record both kinds share.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct CeilingBubbleOverlay {
    static constexpr uint32_t kCodeSize = 0xFF0;
    static constexpr uint32_t kRollPictures = 0xFF0;  // word per step, 7 steps per side row
    static constexpr uint32_t kRollPictureRow = 28;
    static constexpr uint32_t kRollDurations = 0x1028;  // word per step
    static constexpr uint32_t kFadePictures = 0x1040;   // word per step, 4 steps
    static constexpr uint32_t kWorkBlocks = 0x1050;     // 64 bytes copied into the work
    static constexpr uint32_t kWorkBlocksSize = 64;
    static constexpr uint32_t kVertices = 0x1090;  // four console vertices
    static constexpr uint32_t kGraphics = 0x10A8;  // facing flags
    static constexpr uint32_t kBurstArgs = 0x10B0;
    static constexpr uint32_t kStateTable = 0x10BC;  // routine word at 24 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 24;
    static constexpr uint32_t kBurstDepth = 0x10F0;  // f32
    static constexpr uint32_t kGrowStep = 0x10F4;    // f32
    static constexpr uint32_t kRiseStep = 0x10F8;    // f32
    static constexpr uint32_t kRollStep = 0x10FC;    // f32
    static constexpr uint32_t kStartScale = 0x1100;  // f32

    static constexpr uint16_t kBubbleKind = 0x4718;
    static constexpr uint16_t kBurstingKind = 0x4002;  // a touch by it bursts the bubble
    static constexpr uint32_t kBurstKind = 0x400E;     // what the touch burst makes
    static constexpr uint32_t kEffectSlot = 4, kTouchBurstSlot = 6;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kFadeIn = 0, kRise = 1, kTurn = 2, kRollStart = 3, kRoll = 4, kSpawn = 5 };
    static constexpr uint32_t kRollSteps = 6;  // the side is taken again at the last
    static constexpr int32_t kRollTime = 500, kSpawnInterval = 300, kFadeFrames = 5;
    static constexpr float kSpawnReach = 300.0f;
    static constexpr int16_t kMaxLive = 150;  // live entries of the current list
    static constexpr uint32_t kSoundRow = 82, kCeilingSound = 642, kBurstSound = 199;
    static constexpr float kRollSpeed = 2.5f;
    static constexpr uint32_t kBlockedBits = 0xF00;  // of the contact words
    static constexpr uint32_t kCeilingProbe = 1;     // the entry whose tile gives the angle
    static constexpr uint32_t kWallProbes[2] = {2, 3};
    static constexpr uint16_t kTextureKey = 0, kPaletteKey = 1;
    // The sprite's texture: 32 x 32 texels of 4 bits, one block.
    static constexpr uint32_t kTextureSize = 32;
};

// 104 bytes from the heap.
struct BubbleWork {
    static constexpr uint32_t kSize = 104;
    static constexpr Field<int32_t> countdown{0x00};
    static constexpr Field<int32_t> step{0x04};
    static constexpr Field<int32_t> side{0x0C};  // 1: the player was to the right
    static constexpr Field<int32_t> roll_time{0x10};
    static constexpr Field<float> target_angle{0x14};
    static constexpr Field<float> angle_step{0x18};
    static constexpr ArrayField<uint8_t, 3> colour{0x1C};
    static constexpr ArrayField<uint8_t, 3> second_colour{0x20};
    static constexpr uint32_t kBlocks = 0x28;
};

}  // namespace game
