// game/include/game/records/ribbon_creature.h
// The ribbon creature: the ribbon's work record, the anchor's work record
// with its ribbon slots, the slots' motion records and the data of their
// overlay image.
#pragma once

#include "game/record.h"

namespace game {

// A ribbon's work record: its 42 display vertices, the two Bezier arcs it
// is bent along, its 21 points and what its anchor steers.
struct RibbonWork {
    static constexpr uint32_t kSize = 888;
    static constexpr uint32_t kVertexSize = 16, kVertexCount = 42;
    static constexpr uint32_t kPoints = 21, kPointSize = 6;
    static constexpr uint32_t kControlPoints = 4;
    static constexpr uint32_t kVertices = 0x000;
    // Vertex fields (F3DEX): x, y, z, flag, s, t, four colour bytes.
    static constexpr uint32_t kVertexX = 0, kVertexS = 8, kVertexT = 10, kVertexColour = 12;
    static constexpr ArrayField<float, 12> control{0x2A0};   // CP0..CP3, x, y, z each
    static constexpr ArrayField<int16_t, 63> points{0x2D0};  // P0..P20, x, y, z each
    static constexpr Field<int32_t> bump_index{0x350};
    static constexpr Field<float> bump_position{0x354};
    static constexpr Field<int32_t> bump_running{0x358};
    static constexpr Field<uint32_t> counter{0x35C};  // address of the live-ribbon counter
    static constexpr Field<float> length{0x360}, angle{0x364};
    static constexpr Field<float> target_length{0x368}, target_angle{0x36C};
    static constexpr Field<uint32_t> tip{0x370};
    static constexpr Field<int32_t> player_attached{0x374};  // written by the tip
};

// One ribbon as its anchor steers it.
struct RibbonSlot {
    static constexpr uint32_t kSize = 76;
    static constexpr Field<uint32_t> ribbon{0x00};  // 0 once it is gone
    static constexpr Field<float> length_speed{0x04}, angle_speed{0x08};
    static constexpr Field<float> length_high{0x0C}, angle_high{0x10};
    static constexpr Field<float> length_low{0x14}, angle_low{0x18};
    static constexpr Field<float> scale{0x1C};
    static constexpr Field<float> timer_a{0x20}, timer_b{0x24};  // count down while not 0
    static constexpr Field<int16_t> attacking{0x28};
    static constexpr Field<int16_t> attached{0x2A}, was_attached{0x2C};
    static constexpr Field<int16_t> step{0x2E};         // frame step of the animation playing
    static constexpr Field<int16_t> repeats{0x30};      // further runs of the animation
    static constexpr Field<int16_t> rider_hurts{0x32};  // above 0: a rider can hurt the ribbon
    static constexpr Field<int16_t> hurts{0x34};
    // 1 when the tip caught something, 2 while the slot reacts.
    static constexpr Field<int16_t> caught{0x36};
    static constexpr int16_t kCaught = 1, kReacting = 2;
    static constexpr Field<int16_t> recoil{0x38};
    static constexpr Field<int32_t> blink{0x3C};
    static constexpr Field<uint32_t> main_routine{0x40}, second_routine{0x44}, behaviour{0x48};
};

// An anchor's work record: one or three ribbon slots.
struct AnchorWork {
    static constexpr uint32_t kSize = 240;
    static constexpr uint32_t kSlots = 3;
    static constexpr uint32_t slot(uint32_t w, uint32_t k) { return w + RibbonSlot::kSize * k; }
    static constexpr Field<int16_t> attack_running{0xE4};
    static constexpr Field<float> effect_timer{0xE8};
    static constexpr Field<float> body_scale{0xEC};
};

// The 32-byte motion record of a slot (or a one-ribbon variant).
struct RibbonMotion {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<float> length_speed{0x00}, length{0x04}, length_high{0x08}, length_low{0x0C};
    static constexpr Field<float> angle_speed{0x10}, angle{0x14}, angle_high{0x18}, angle_low{0x1C};
};

// Offsets into the ribbon creature's overlay image (contents from the ROM;
// "low, high" pairs bound a timer's run-out test).
struct RibbonCreatureOverlay {
    static constexpr uint32_t kCodeSize = 0x3C80;
    static constexpr uint16_t kAnchorKind = 0x4129, kTipKind = 0x412A, kRibbonKind = 0x412B;
    static constexpr uint16_t kFirstKind = 0x4129, kLastKind = 0x4130, kFirstSingleKind = 0x412E;
    static constexpr uint32_t kTipClass = 0x0800, kRibbonClass = 0x2400;

    // Anchors.
    static constexpr uint32_t kRibbonX = 0x3C80, kRibbonY = 0x3C8C, kRibbonZ = 0x3C98;  // 3 x f32
    static constexpr uint32_t kMotions = 0x3CA4;                                        // 3 x RibbonMotion
    static constexpr uint32_t kRiderHurts = 0x3D04;                                     // 3 x s16
    static constexpr uint32_t kEffectRecord = 0x3D0C;                                   // 12 bytes
    static constexpr uint32_t kPalettes = 0x3D18;                                       // s32 normal, flash
    static constexpr uint32_t kAnchorDisplay = 0x3D78;
    static constexpr uint32_t kSixFrames = 0x3D94, kFourFrames = 0x3DA0;  // s16
    static constexpr uint32_t kAttackFrames = 0x3DA8, kLaunchFrames = 0x3DB0, kCloseFrames = 0x3DC0;
    static constexpr uint32_t kAnchorEntries = 0x3DD4;
    // Ribbons and tips.
    static constexpr uint32_t kTemplateVertex = 0x3DE0;
    static constexpr uint32_t kStripList16 = 0x3DF0, kStripList14 = 0x3E68;
    static constexpr uint32_t kRibbonDisplay = 0x3F28;
    static constexpr uint32_t kRibbonMotions = 0x3F44, kRibbonEntries = 0x3F4C;
    static constexpr uint32_t kRibbonCount = 0x3F54;
    static constexpr uint32_t kWeights = 0x3F58;  // 10 rows of 4 f32
    static constexpr uint32_t kWeightRows = 10, kWeightRowSize = 16;
    static constexpr uint32_t kBulge = 0x3FF8;  // 5 x f32
    static constexpr uint32_t kBulgeCount = 5;
    static constexpr uint32_t kRibbonStates = 0x400C, kRibbonStateRow = 8;
    static constexpr uint32_t kTipDisplay = 0x4074;
    static constexpr uint32_t kTipMotions = 0x4090, kTipEntries = 0x4098;
    static constexpr uint32_t kTipStates = 0x40A0, kTipStateRow = 8;
    static constexpr uint32_t kPicks = 0x40B0;  // 8 behaviour setters
    static constexpr uint32_t kAnchorStates = 0x40D0, kAnchorStateRow = 12;
    static constexpr uint32_t kPieces = 0x40E8, kPieceCount = 5, kPieceSize = 12;
    static constexpr uint32_t kSingleStates = 0x4124;
    static constexpr uint32_t kTaper = 0x4160;
    static constexpr uint32_t kFoldLimit = 0x4164, kArcHeight = 0x4168, kFirstArcX = 0x416C;
    static constexpr uint32_t kSecondArcX1 = 0x4174, kSecondArcX2 = 0x4178;
    static constexpr uint32_t kEaseRate = 0x417C, kEaseHigh = 0x4180, kEaseAngleLow = 0x4184, kEaseLengthLow = 0x4188;
    static constexpr uint32_t kTipZ = 0x418C;
    static constexpr uint32_t kRibbonCatchZ = 0x4190, kTipHeight = 0x4194, kTipCatchZ = 0x4198;
    static constexpr uint32_t kWaitHigh = 0x419C, kWaitLow = 0x41A0;
    static constexpr uint32_t kFourHigh = 0x41A4, kFourLow = 0x41A8, kSixHigh = 0x41AC, kSixLow = 0x41B0;
    static constexpr uint32_t kAttackHigh = 0x41B4, kAttackLow = 0x41B8, kLaunchHigh = 0x41BC, kLaunchLow = 0x41C0;
    static constexpr uint32_t kLaunchZ = 0x41C4, kShotZ = 0x41C8;
    static constexpr uint32_t kPauseHigh = 0x41CC, kPauseLow = 0x41D0, kCloseHigh = 0x41D4, kCloseLow = 0x41D8;
    static constexpr uint32_t kRideHigh = 0x41DC, kRideLow = 0x41E0, kSettleHigh = 0x41E4, kSettleLow = 0x41E8;
    static constexpr uint32_t kEndHigh = 0x41EC, kEndLow = 0x41F0;
    static constexpr uint32_t kSmallestScale = 0x41F4, kRibbonEffectZ = 0x41F8, kShrinkStep = 0x41FC,
                              kTipEffectZ = 0x4200;
    static constexpr uint32_t kDyingEffectZ = 0x4204, kSmallestBody = 0x4208, kBodyShrink = 0x420C;
    static constexpr uint32_t kRibbonScaleX = 0x4210, kRibbonScaleY = 0x4214;
    static constexpr uint32_t kAnchorRibbonScale = 0x4218, kSingleRibbonScale = 0x421C;
    static constexpr uint32_t kSingleZ = 0x4220, kSingleScale = 0x4224;
};

}  // namespace game
