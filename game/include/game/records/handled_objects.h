// game/include/game/records/handled_objects.h
// Game data of the routines the player applies to other objects: defeats
// with their puffs, catches and spits, the reach and the hold slot. The
// contents come from the ROM.
#pragma once

#include "game/record.h"

namespace game {

struct DefeatData {
    static constexpr uint8_t kModeSquash = 0x6C, kModeSpin = 0x6D, kModeHitAway = 0x6B;
    static constexpr uint8_t kModeShrink = 0x67;
    static constexpr int32_t kCountdown = 256;
    static constexpr uint32_t kPuffService = 6;  // service slot: (position, size, kind)
    static constexpr Global<float> spin_fall_step{0x800B0220};
    static constexpr Global<float> regrow_factor{0x800B0234};
    static constexpr Global<float> shrink_factor{0x800B023C};
    static constexpr Global<float> hit_away_step{0x800B0244};
};

struct CatchData {
    static constexpr uint8_t kModeCaught = 100, kModeSpat = 103;
    static constexpr uint32_t kMessageCaught = 100, kMessageStopped = 106;
    static constexpr Global<float> least_stretch{0x800B0224};
    static constexpr Global<float> stretch_x{0x800B0228}, stretch_y{0x800B022C};
    static constexpr Global<float> caught_depth{0x800B0230};
    static constexpr Global<float> spat_fall_step{0x800B0238};
    static constexpr Global<float> spat_scale{0x800B0240};
};

struct HoldData {
    static constexpr uint16_t kThrowButtons = 0x200F;  // Z and the four C buttons
    static constexpr uint16_t kStashButton = 0x4000;   // B
    static constexpr uint16_t kHeldThrownHandlerBits = 0x153;
    static constexpr uint32_t kFirstPlacedPose = 846;
    static constexpr Global<float> radians_divisor{0x800B02D4};
    static constexpr Global<float> throw_x{0x800B02D8}, throw_y{0x800B02DC};
    static constexpr Global<float> thrown_depth{0x800B02E0}, stashed_depth{0x800B02CC};
    static constexpr GlobalArray<float, 2> throw_angle{0x8009EFC8};   // by facing side
    static constexpr GlobalArray<int32_t, 2> throw_side{0x8009EFD0};  // [vx < 0 ? 0 : 1]
    static constexpr Global<float> put_back_depth{0x800B02C8};
    static constexpr Global<float> fresh_scale{0x800B02D0};
    // {f32 x, f32 y, s32 z} per pose from kFirstPlacedPose on.
    static constexpr uint32_t kPlacements = 0x8009F5EC, kPlacementSize = 12;
};

// The companion pools and the results block the stage-end tally fills.
struct CompanionData {
    // Their pools are the carried kinds' (CarriedKinds::kFlagAPoolWord and
    // kFlagBPoolWord).
    static constexpr int32_t kVariantA = 7, kVariantB = 6;
    // Points, bonus, two counters in swapped order, the last tally, and
    // the number of items collected.
    static constexpr GlobalArray<int32_t, 6> results{0x800F8B54};
};

// The reach: the extension (segment) and end (tip) objects the player
// carries, and the player's own set-up.
struct ReachData {
    static constexpr uint32_t kKinds = 0x8009ECD0;           // u32: [0] extension, [1] end
    static constexpr uint32_t kAttachmentDraw = 0x8009ECC0;  // initial ObjGfx word 0 of both
    static constexpr uint32_t kPlayerDraw = 0x80099DD8;      // initial ObjGfx word 0 of the player
    static constexpr uint16_t kExtensionInstanceKind = 0x400B, kEndInstanceKind = 0x400C;
    static constexpr uint32_t kWorkSize = 0x1550;  // the player's ObjWork
    static constexpr uint16_t kHookKindA = 0x40B8, kHookKindB = 0x466A;
    static constexpr GlobalArray<float, 2> swing_factor{0x8009EF58};                      // by facing != 0
    static constexpr GlobalArray<float, 2> shoot_step{0x8009EF60};                        // by supply countdown != 0
    static constexpr GlobalArray<float, 256> offset_x{0x8009ECD8}, offset_y{0x8009EE18};  // by pose index
    static constexpr Global<float> half_turn{0x800B01E8};
    static constexpr Global<float> ignore_high{0x800B01EC}, ignore_low{0x800B01F0};
    static constexpr Global<float> pose_gain_up{0x800B01F4}, pose_gain_down{0x800B01F8};
    static constexpr Global<float> thickness{0x800B01FC};
    static constexpr Global<float> squash_from{0x800B0200}, squash_scale{0x800B0204};
    static constexpr Global<float> size_high{0x800B0208}, size_low{0x800B020C}, size_snap{0x800B0210};
    static constexpr Global<float> shoot_speed{0x800B0214}, shot_depth{0x800B0218};
    static constexpr Global<float> tip_depth{0x800B021C};
    // The descriptor code of the play index (StageDescSet::codes) that,
    // with form 2, puts the player on layer 1.
    static constexpr uint8_t kLayerOneCode = 81;
};

// The 20-byte work record of the reach's two objects (and of carried
// objects).
struct ReachWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> mesh{0x00};
    static constexpr Field<uint32_t> sound_latch{0x04};
    static constexpr Field<float> stretch_x{0x08}, stretch_y{0x0C};
    static constexpr Field<uint8_t> at_rest{0x10};
};

}  // namespace game
