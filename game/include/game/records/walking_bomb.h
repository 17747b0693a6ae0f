// ovl_C647E0: the walking bomb, fired by the volley turret from the
// background. Image offsets are from the start of the overlay, wherever the
// game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WalkingBombOverlay {
    static constexpr uint32_t kCodeSize = 0x2450;
    static constexpr uint32_t kFacingToPlayer = 0x2450;  // word [bomb x < player x]
    static constexpr uint32_t kWalkSpeed = 0x2458;       // f32 [direction]
    static constexpr uint32_t kWalkFacing = 0x2460;      // word [direction]
    static constexpr uint32_t kProbeTables = 0x24A8;     // word [table]: three s16 a probe
    static constexpr uint32_t kGfx = 0x24B0;
    static constexpr uint32_t kFreeEntries = 0x2540;                           // animation record [sub-state] of mode 1
    static constexpr uint32_t kCarriedEntries = 0x2558;                        // of mode 0x69
    static constexpr uint32_t kSentEntries = 0x2560;                           // of mode 0x68
    static constexpr uint32_t kDebrisAngles = 0x2568;                          // 8 f32, degrees
    static constexpr uint32_t kDebrisDistances = 0x2588;                       // 4 f32
    static constexpr uint32_t kDebrisSizesA = 0x25A8, kDebrisSizesB = 0x25B0;  // 2 f32 each
    static constexpr uint32_t kFreeRoutines = 0x25B8;                          // state routine [sub-state] of mode 1
    static constexpr uint32_t kCarriedRoutines = 0x25D0;                       // of mode 0x69
    static constexpr uint32_t kSentRoutines = 0x25D8;                          // of mode 0x68
    static constexpr uint32_t kGraceTimes = 0x25E0;                            // s32 [sub-state] of mode 0x68
    static constexpr uint32_t kSpawnSubStates = 0x25E8;                        // byte [spawn variant]
    static constexpr uint32_t kFallStep = 0x25F0, kFadeStep = 0x25F4, kWalkStep = 0x25F8, kPlayDepth = 0x25FC,
                              kBrakeStep = 0x2600, kPuffDepth = 0x2604;  // f32

    static constexpr uint16_t kKind = 0x4144;
    static constexpr uint16_t kKnockerKind = 0x400C;
    static constexpr uint32_t kService = 9;      // the spawner's registry slot
    static constexpr uint32_t kPuffService = 4;  // the coloured effect service
    static constexpr uint8_t kModeFree = 1, kModeSent = 0x68, kModeCarried = 0x69;
    static constexpr uint32_t kMessageFree = 1, kMessageSent = 0x68, kMessageCarried = 0x69, kMessageQuiet = 0x6B;
    static constexpr uint8_t kSubWalk = 1, kSubStopped = 2, kSubExplodeOnFree = 3, kSubReleased = 4;
    static constexpr uint8_t kSubExploding = 1;  // of mode 0x68
    static constexpr int32_t kCountdown = 250, kCarriedCountdown = 410, kDebrisFrames = 10;
    static constexpr int32_t kStopBelow = 90, kExplodeBelow = 10, kFlashBelow = 40;
    static constexpr float kShiftSpan = 50.0f;
    static constexpr uint32_t kWorkSize = 0x20C;
    static constexpr uint32_t kPaletteSize = 0x200;  // 256 RGBA5551 colours
    static constexpr uint32_t kFuseRow = 38;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kLaunchSound = 35, kArcTopSound = 103, kFootstepSound = 80, kExplosionSound = 81,
                              kContactSound = 176;
    static constexpr float kFallLimit = 6.0f, kBounceSpeed = -2.0f, kKnockSpeed = -3.0f, kPuffScale = 4.0f;
    static constexpr uint32_t kGroundContacts = 0xF00;
    static constexpr uint8_t kWideStage = 78;  // stage code whose bombs get a wider on-screen box
    static constexpr int16_t kWideView = 384;
    static constexpr uint16_t kExplosionContact = 0x101, kKnockedContact = 0x707, kReleasedKindBits = 0x112;
    static constexpr uint32_t kWalkPace = 280, kLeastTrailPace = 80;
    static constexpr float kTrailPaceScale = 100.0f;
    static constexpr int32_t kTrailStandStep = 4;
    static constexpr uint16_t kCarriedPose = 3;
};

// The bomb's work record (GameObject::work).
struct WalkingBombWork {
    static constexpr ArrayField<uint16_t, 256> palette{0x000};  // the blended colours
    static constexpr Field<float> fade{0x200};                  // 0.0 to 1.0
    static constexpr Field<int32_t> grace{0x204};               // frames before a sent bomb hurts
    static constexpr Field<uint16_t> chain_entry{0x208};        // written by the player's chain code
};

// What the bomb reads of the player's work record: its trail ring and the
// chain of objects that follows it.
struct PlayerTrail {
    static constexpr Field<uint8_t> walking{0xF5};
    static constexpr Field<uint8_t> moving_a{0x1F9}, moving_b{0x1FA};
    static constexpr uint32_t kRing = 0x1FC, kRingEntrySize = 16, kRingEntries = 256;
    static constexpr uint32_t kRingFlags = 0xD;  // byte; the high four bits are read
    static constexpr uint32_t kChain = 0x1200, kChainEntrySize = 24;
    static constexpr uint32_t kChainDelay = 0x0, kChainState = 0x2;  // u16, u8
    static constexpr Field<uint16_t> ring_index{0x12BC};
    static constexpr Field<uint16_t> chain_head{0x12BE};
};

}  // namespace game
