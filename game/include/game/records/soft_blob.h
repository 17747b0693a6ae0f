// game/include/game/records/soft_blob.h
// The soft blob: a round body drawn as a textured disc whose rim runs
// through 16 points. Its rest shape morphs between two outlines, the
// player's circle presses its rim in, and one variant carries the player.
// Its work record and the data of its overlay (offsets in its image, whose
// contents come with it); its mesh is a MeshPanelBlock (records/mesh_panel.h).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SoftBlobOverlay {
    static constexpr uint32_t kCodeSize = 0x3220;
    static constexpr uint32_t kHome = 0x3220;                      // f32 x, y of the centre at rest
    static constexpr uint32_t kShapeA = 0x322C, kShapeB = 0x328C;  // 16 s16 triples each
    static constexpr uint32_t kCentreTexture = 0x32F0;             // s16 s, t, pad of the two centre vertices
    static constexpr uint32_t kRimTexture[2] = {0x32FC, 0x3404};   // per pass: 33 x (s16 s, t, 4 unused)
    static constexpr uint32_t kRimTextureStride = 8, kCentreTextureStride = 6;
    static constexpr uint32_t kSubLists[2] = {0x3510, 0x3588};
    static constexpr uint32_t kRadius = 0x35B0;  // f32, times the blob's scale
    static constexpr uint32_t kGraphics = 0x35C0;
    static constexpr uint32_t kWeightsSlot = 0x35C4, kUsers = 0x35C8;  // shared by every blob of the load
    static constexpr uint32_t kMotions = 0x3650;                       // per variant: 44-byte motion descriptors
    static constexpr uint32_t kEntries = 0x3674;                       // per variant: 20-byte state entries
    static constexpr uint32_t kPhaseRoutines = 0x3680;                 // 2 words, by the phase
    static constexpr uint32_t kPointRoutines = 0x3688;                 // 6 words, by a point record's stage
    static constexpr uint32_t kPointOffsets = 0x36A0;                  // 6 words: the halfword each stage steps
    static constexpr uint32_t kPointTemplate = 0x36B8, kStageTemplate = 0x38C8;
    static constexpr uint32_t kStateTable = 0x390C;  // three words per mode
    static constexpr uint32_t kBlendDown = 0x3930, kBlendUp = 0x3934;
    static constexpr uint32_t kRimEase = 0x3938, kCentreEase = 0x393C;
    static constexpr uint32_t kClampScale = 0x3940;
    static constexpr uint32_t kRimAngleFactor = 0x3944;
    // The press of the free blob, then of the carrying blob: the band of a
    // point's x offset that counts as upright; the least value, and the band
    // counted as one root, of the upright and of the general case.
    struct PressLimits {
        uint32_t band_high, band_low, upright_least, upright_one_high, upright_one_low, general_least, general_one_high,
            general_one_low;
    };
    static constexpr PressLimits kFreePress{0x3948, 0x394C, 0x3950, 0x3954, 0x3958, 0x395C, 0x3960, 0x3964};
    static constexpr PressLimits kCarryPress{0x3948, 0x394C, 0x3974, 0x3978, 0x397C, 0x3980, 0x3984, 0x3988};
    static constexpr uint32_t kContactAngleFactor = 0x398C;
    static constexpr uint32_t kPushBelowFactor = 0x3990, kPushAboveFactor = 0x3994;
    static constexpr uint32_t kNearLow = 0x3998, kNearHigh = 0x399C;
    static constexpr uint32_t kCarryLow = 0x39A0, kCarryHigh = 0x39A4;
    static constexpr uint32_t kCarriedLift = 0x39AC, kCarriedSwingFactor = 0x39B0, kDroppedLift = 0x39B4;
    static constexpr uint32_t kBounceHigh = 0x39B8, kBounceLow = 0x39BC;
    static constexpr uint32_t kPushStrengthX = 0x39C0, kPushStrengthY = 0x39C4;

    static constexpr uint32_t kRimPoints = 16, kSegments = 67, kVertices = 68;
    static constexpr uint32_t kPoints = 66;  // point records, one per rim vertex
    static constexpr uint32_t kStages = 6;
    static constexpr uint32_t kWeightSteps = 4;
    static constexpr uint32_t kWeightsSize = 16 * kWeightSteps;  // four f32 weights a step
    static constexpr float kPressReach = 32.0f;
    static constexpr uint8_t kState = 1, kFree = 1, kCarrying = 2;
    static constexpr uint8_t kPlayerRidingSubState = 15;
    static constexpr uint32_t kPlayerPushBits = 0x0700;  // of the player's contact word
    static constexpr uint32_t kProbeGroups = 4, kProbesPerGroup = 4;
};

// 972 bytes.
struct SoftBlobWork {
    static constexpr uint32_t kSize = 972;
    static constexpr Field<uint32_t> mesh{0x000};
    static constexpr uint32_t kRest = 0x004;  // 16 s16 triples: the rest shape
    static constexpr Field<float> blend{0x064};
    static constexpr Field<uint32_t> phase{0x068};
    static constexpr uint32_t kRim = 0x06C, kRimStride = 12;  // 16 x f32 x, y and a third word
    static constexpr ArrayField<float, 2> centre{0x12C};
    static constexpr Field<uint32_t> weights_slot{0x138}, users{0x13C}, radius{0x140};
    static constexpr Field<float> reach{0x144}, distance{0x148};
    static constexpr ArrayField<float, 2> to_player{0x14C};
    static constexpr Field<float> press_length{0x154};
    static constexpr ArrayField<float, 2> press{0x158};
    static constexpr ArrayField<float, 2> world_centre{0x160};
    static constexpr Field<float> player_radius{0x16C};
    static constexpr Field<uint32_t> contact{0x170}, was_contact{0x174};
    static constexpr uint32_t kPointRecords = 0x178, kPointSize = 8;  // four s16: r, g, b, a
    static constexpr uint32_t kStageBytes = 0x388;
    static constexpr uint32_t rest(uint32_t w, uint32_t i) { return w + kRest + 6 * i; }
    static constexpr uint32_t rim(uint32_t w, uint32_t i) { return w + kRim + kRimStride * i; }
};

}  // namespace game
