// game/include/game/records/squash_emitters.h
// The emitters that squash out a pooled mover each cycle and the receivers
// that catch them: the data of their overlay (offsets in its image, whose
// contents come with it) and their work record.
#pragma once

#include "game/record.h"

namespace game {

struct SquashEmitterOverlay {
    static constexpr uint32_t kCodeSize = 0xBE0;
    static constexpr uint32_t kGraphics = 0xBE0;                            // per-facing draw-flag words
    static constexpr uint32_t kSquashScales = 0xBE8, kSquashTimes = 0xC30;  // (f32, f32) and s32 per step
    static constexpr uint32_t kCatchScales = 0xC54, kCatchTimes = 0xC9C;    // the receivers' squash
    static constexpr uint32_t kEntries = 0xCD0;                             // the kinds' one ObjStateEntry
    static constexpr uint32_t kStateTable = 0xCE4;                          // routine word per mode 0-8
    static constexpr uint32_t kPuffDepth = 0xD30;                           // f32, taken off z
    // f32 of the emitted kinds: the small and the large line's scale x and
    // depth offsets, the middle line's depth offset, the trampolines' depths.
    static constexpr uint32_t kLargeScale = 0xDC8, kLargeDepth = 0xDCC, kMiddleDepth = 0xDD0, kSmallScale = 0xDD4,
                              kSmallDepth = 0xDD8, kTrampolineUpZ = 0xDDC, kTrampolineDownZ = 0xDE0;
    static constexpr uint32_t kSpawnSlot = 11, kEffectSlot = 4;
    static constexpr uint32_t kSteps = 9;
    static constexpr int32_t kFireStep = 4;  // the emission once the step index reaches it
    static constexpr int32_t kPause = 50, kHiddenInterval = 100;
    static constexpr float kCatchFactor = 1.5f;
    static constexpr float kSpawnOffset = 8.0f, kPuffOffset = 20.0f;
    static constexpr int32_t kEmitSound = 170, kCatchSound = 171;
    static constexpr uint32_t kWorkSize = 16;

    static constexpr uint16_t kEmitters[3] = {0x4174, 0x4175, 0x4176};
    static constexpr uint16_t kMirroredEmitters[3] = {0x4177, 0x4178, 0x4179};
    static constexpr uint16_t kEmitted[3] = {0x4159, 0x4165, 0x4171};
    static constexpr uint16_t kMirroredEmitted[3] = {0x415A, 0x4166, 0x4172};
    static constexpr uint16_t kReceiver = 0x417B, kMirroredReceiver = 0x417A;
    static constexpr uint16_t kHiddenEmitterUp = 0x4682, kHiddenEmitterDown = 0x4683;
    static constexpr uint16_t kHiddenReceiver = 0x4687, kHiddenReceiverB = 0x4688;
    static constexpr uint16_t kTrampolineUp = 0x417C, kTrampolineDown = 0x417D;

    static constexpr uint8_t kModeEmit = 1, kModeEmitMirrored = 2, kModeWait = 3, kModeCatch = 4, kModeHiddenUp = 5,
                             kModeHiddenDown = 6, kModeHiddenWait = 7, kModeHiddenCatch = 8;
};

// 16 bytes of work (inline), zero at init.
struct SquashEmitterWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int32_t> step{0x0};       // squash step index 0-8
    static constexpr Field<int32_t> countdown{0x4};  // pause between cycles, or the hidden emitters' interval
    static constexpr Field<int32_t> step_left{0x8};  // frames left of the step
    static constexpr Field<int32_t> emitted{0xC};    // 1 once this cycle's object is out
};

}  // namespace game
