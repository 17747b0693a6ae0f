// ovl_C2A620: two circular platforms that the player's weight spins
// (kinds 0x4124 and 0x4125), the creature that walks the rim of the second
// (kind 0x4123) and the decoration each disc carries (kind 0x4126). Image
// offsets are from the start of the overlay, wherever the game loaded it;
// the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SpunDiscOverlay {
    static constexpr uint32_t kCodeSize = 0x1960;
    static constexpr uint16_t kWalkerKind = 0x4123, kDiscKind = 0x4124, kWalkerDiscKind = 0x4125,
                              kDecorationKind = 0x4126;
    // The walker: motions and pose entries per sub-state, routines three a mode.
    static constexpr uint32_t kWalkerMotions = 0x19B8;
    static constexpr uint32_t kWalkerGfx = 0x19C4;
    static constexpr uint32_t kWalkerEntries = 0x1A28;
    static constexpr uint32_t kWalkerRoutines = 0x1A34, kWalkerRoutineRow = 12;
    // The decoration: one routine word per mode + sub-state.
    static constexpr uint32_t kDecorationGfx = 0x1A4C;
    static constexpr uint32_t kDecorationRoutines = 0x1A50;
    // The walker's rim steps, f32 per frame by facing (0: added, else subtracted).
    static constexpr uint32_t kRimStepForward = 0x1AF0, kRimStepBack = 0x1AF4;
    // Contact: the band of squared distances counted as the centre, the push-out.
    static constexpr uint32_t kCentreUpper = 0x1AF8, kCentreLower = 0x1AFC;
    static constexpr uint32_t kPushFactor = 0x1B00;
    static constexpr uint32_t kPressSpeedFactor = 0x1B04;

    static constexpr uint32_t kDiscRoutineRow = 8;
    static constexpr float kWalkerRimMargin = 18.0f;
    static constexpr uint32_t kCycleSound = 634, kTurnSound = 564;
    // Chances out of 32768 at each end of a walking sweep.
    static constexpr int32_t kTurnChanceForward = 3000, kTurnChanceBack = 6000;
    // Step results of the back-and-forth stepper.
    static constexpr uint32_t kBackwardEnd = 1, kForwardEnd = 2;
};

// What differs between the two discs: where their data sits.
struct SpunDiscData {
    uint32_t motions, gfx, routines;
    uint32_t decay;  // SpinDecay
    uint32_t drive;  // SpinDrive
    uint32_t rider;  // RiderCarry
};

inline constexpr SpunDiscData kPlainDiscData{0x1A84, 0x1A8C, 0x1A90, 0x1B08, 0x1B1C, 0x1B2C};
inline constexpr SpunDiscData kWalkerDiscData{0x1ACC, 0x1AD4, 0x1AD8, 0x1B40, 0x1B54, 0x1B64};

// f32 block of a disc's spin decay.
struct SpinDecay {
    static constexpr Field<float> rest{0x00};                    // |speed| below it stops
    static constexpr Field<float> floor{0x04}, step_down{0x08};  // positive speed
    static constexpr Field<float> ceiling{0x0C}, step_up{0x10};  // negative speed
};

// f32 block of a disc's spin drive by its rider.
struct SpinDrive {
    static constexpr Field<float> cap{0x00}, step_up{0x04};      // rider left of the centre
    static constexpr Field<float> floor{0x08}, step_down{0x0C};  // at or right of it
};

// f32 block of a disc's rider carry.
struct RiderCarry {
    static constexpr Field<float> angle_to_distance{0x00};
    static constexpr Field<float> away_a{0x04}, away_b{0x08};  // rider moving away from the centre
    static constexpr Field<float> other_a{0x0C}, other_b{0x10};
};

// Heap work of the rim walker (20 bytes, zeroed).
struct RimWalkerWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> radius{0x00};        // set by the disc each frame
    static constexpr Field<float> angle_offset{0x04};  // the disc's wheel angle
    static constexpr Field<float> own_angle{0x08};     // [0, 360)
    static constexpr Field<float> rim_angle{0x0C};     // offset + own, [0, 360)
    static constexpr Field<int32_t> saved_facing{0x10};
};

// Heap work of a disc (8 bytes, zeroed).
struct SpunDiscWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<float> angle{0x00};  // degrees, [0, 360)
    static constexpr Field<float> speed{0x04};  // degrees per frame
};

}  // namespace game
