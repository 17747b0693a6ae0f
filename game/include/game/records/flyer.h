// The flyer overlay (ovl_B7D930): two-part flyers that cross the stage,
// enter to a home point or bob across the view, some carrying a payload or
// dropping objects; the breakable cargo block; and the timed ride platform.
// Image offsets are from the start of the overlay, wherever the game loaded
// it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x2FE0;
    static constexpr uint32_t kInitDispatch = 0xA8;
    // Kinds served.
    static constexpr uint16_t kCrossA = 0x40AF, kCrossB = 0x40B0, kCrossC = 0x45A0;
    static constexpr uint16_t kHoming = 0x45CB, kBobRight = 0x45F0, kBobLeft = 0x4638;
    static constexpr uint16_t kCargo = 0x45A5, kRide = 0x40B1, kEscort = 0x45B4;
    static constexpr uint16_t kDropKind = 0x4034;
    static constexpr uint32_t kHomingIdLow = 0x2000;
    // Data.
    static constexpr uint32_t kCrossCount = 0x2FE0, kCrossCountSet = 0x2FE4;  // s32 each
    static constexpr int32_t kCrossers = 5;
    static constexpr uint32_t kCargoGfx = 0x2FE8;
    static constexpr uint32_t kCargoRoutines = 0x2FF8, kCargoRow = 12;
    static constexpr uint32_t kPoses = 0x3010, kPoseSetSize = 48;
    static constexpr uint32_t kPartDepths = 0x3290;                                             // two f32 a pose set
    static constexpr uint32_t kCrossParts = 0x32E0, kHomingParts = 0x32E4, kBobParts = 0x32E8;  // two u16 each
    static constexpr uint32_t kDispatch = 0x31F0;                                               // routines by pose set
    static constexpr uint32_t kRoutines = 0x3324, kRoutineRow = 76;
    static constexpr uint32_t kRideGfx = 0x346C, kRideMotions = 0x3494, kRideEntries = 0x349C;
    static constexpr uint32_t kRiderHeights = 0x34A4, kRideRoutines = 0x34BC, kRideRow = 8;
    static constexpr uint32_t kBreakDepth = 0x34D0;
    static constexpr uint32_t kCrossStepX = 0x34D4, kCrossStepY = 0x34D8;
    static constexpr uint32_t kHomingStepX = 0x34DC, kHomingStepY = 0x34E0;
    static constexpr uint32_t kEnterRise = 0x34E4, kEnterStepX = 0x34E8;
    static constexpr uint32_t kBobSpeedY = 0x34EC, kBobTargetY = 0x34F0, kBobStepFactor = 0x34F4;
    static constexpr uint32_t kHomingViewFactor = 0x34F8;
    static constexpr uint32_t kPayloadScale = 0x3508, kPayloadDepth = 0x350C;
    static constexpr uint32_t kLower = 0x3510;  // descent, margin, shrink, growth
    static constexpr uint32_t kDropDepth = 0x3520;
    static constexpr uint32_t kCarriedDepth = 0x3528;
    static constexpr uint32_t kLowerThird = 0x352C;  // descent, margin
    static constexpr uint32_t kPayload2Scale = 0x3534, kPayload2Depth = 0x3538;
    static constexpr uint32_t kLowerSecond = 0x353C;  // as kLower
    static constexpr uint32_t kBurstDepth = 0x354C;
    static constexpr uint32_t kHookBlock = 0x3A40;  // after the code and data
    // Table sounds and sounds.
    static constexpr uint32_t kSoundRow = 0x21;
    static constexpr uint32_t kLetGoSound = 0x43, kDropSound = 0x95;
    static constexpr uint32_t kBeepSound = 0xA9, kBoardSound = 0x7B, kBurstSound = 0xA3;
    // Service slots.
    static constexpr uint32_t kEffectSlot = 10, kPayloadSlot = 13, kDropSlot = 32;
    // Sub-states of state 1 that these routines enter.
    static constexpr uint32_t kPatrol = 1, kTake = 2, kDropWait = 3, kLowerSub = 4, kWait = 5, kDropRun = 6,
                              kFlyAway = 7, kGoHome = 8, kSettle = 9, kAtHome = 10, kCross = 11, kNextLoad = 12,
                              kTakeSecond = 13, kLowerThirdSub = 14, kLetGoSub = 15, kMakeCarried = 16,
                              kLowerSecondSub = 17, kLetGoSecond = 18;
};

// One part's entry of a pose set.
struct FlyerPose {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr ArrayField<float, 2> scale{0x08};
    static constexpr Field<float> angle{0x10};
    static constexpr Field<uint32_t> facing_mask{0x14};
};

// Work of every flyer kind (GameObject::work), zeroed at init.
struct FlyerWork {
    static constexpr uint32_t kSize = 52;
    static constexpr ArrayField<uint32_t, 2> parts{0x00};
    static constexpr Field<uint32_t> payload{0x08};  // carried below, 0 none
    static constexpr Field<int16_t> pose_set{0x0C};
    // Crossing kinds: leave bounds; the homing kind: the home point.
    static constexpr ArrayField<float, 2> bounds{0x14};
    static constexpr ArrayField<float, 2> band_x{0x1C};  // low, high; homing: the home box in x
    static constexpr ArrayField<float, 2> band_y{0x24};  // low, high; homing: the home box in y
    static constexpr Field<float> bob{0x24};             // bobbing kinds: offset from the bob's centre
    // 0 not yet in view, 1 in view, 2 left bound passed, 3 right bound passed.
    static constexpr Field<int16_t> edge{0x2C};
    static constexpr Field<int16_t> countdown{0x2E};
    static constexpr Field<int16_t> drops{0x30};
    static constexpr Field<int16_t> interval{0x32};
    static constexpr int16_t kEdgeUnseen = 0, kEdgeInView = 1, kEdgeLeft = 2, kEdgeRight = 3;
};

// Work of the timed ride platform.
struct RideWork {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> held{0x00};            // 1 while a rider is held
    static constexpr ArrayField<float, 3> rider_pos{0x04};  // where the rider got on
    static constexpr Field<uint32_t> ridden{0x10}, ridden_before{0x14};
    static constexpr int32_t kBurstFrames = 1200, kBeepBelow = 180;
};

// The hook block after the homing flyer's overlay: the stage spawns the
// flyer through `routine` with a record of three words.
struct FlyerHook {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> caller{0x00};
    static constexpr ArrayField<uint32_t, 3> record{0x04};
    static constexpr Field<uint32_t> routine{0x10};
};

}  // namespace game
