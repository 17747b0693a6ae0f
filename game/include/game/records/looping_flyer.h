// game/include/game/records/looping_flyer.h
// The looping flyer and the flyer squad: the data of their overlay (offsets
// in its image, whose contents come with it) and their work records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LoopingFlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x17B0;
    static constexpr uint32_t kMotions = 0x1834;  // by sub-state: 44-byte motion descriptors
    static constexpr uint32_t kGraphics = 0x1850;
    static constexpr uint32_t kEntries = 0x18A8;      // by sub-state: 20-byte animation entries
    static constexpr uint32_t kDefeatBlock = 0x18C4;  // three f32 passed with the defeat effect
    static constexpr uint32_t kStates = 0x18D0;       // routine at 28 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 28;
    static constexpr uint32_t kSquadStates = 0x1908;  // routine at 12 x mode + 4 x sub-state
    static constexpr uint32_t kSquadStateRow = 12;
    static constexpr uint32_t kHoverStep = 0x1920;   // f32 angle step of the bob
    static constexpr uint32_t kLoopFactor = 0x1924;  // f32: loop angle step per unit of x speed

    static constexpr uint16_t kFlyerKind = 0x4040, kSquadKind = 0x450E, kCargoKind = 0x4070, kEffectKind = 0x400E,
                              kRewardKind = 0x4034;
    static constexpr uint16_t kAttackerKind = 0x4018;  // besides the partner
    static constexpr uint8_t kAttackMode = 104;
    static constexpr uint32_t kMemberIdLow = 0x2800;
    static constexpr int32_t kSoundRow = 98, kHitSound = 36, kRewardSound = 593;
    static constexpr uint32_t kEffectSlot = 6, kRewardSlot = 21;
    static constexpr int32_t kMembers = 4;
    // sub-states of the flyer
    static constexpr uint8_t kWait = 0, kGlide = 1, kBrake = 2, kHover = 3, kSpeedUp = 4, kLoop = 5, kLeave = 6;
    // of the squad
    static constexpr uint8_t kForm = 0, kWatch = 1, kLast = 2;
};

// In the flyer's inline work area.
struct LoopingFlyerWork {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<float> home_x{0x00}, home_y{0x04};
    static constexpr Field<uint32_t> hover_frames{0x08};
    static constexpr Field<float> centre_x{0x0C}, centre_y{0x10}, angle{0x14}, angle_step{0x18};
    static constexpr Field<uint32_t> cargo{0x1C};  // kind 0x4070, 0 none
};

struct FlyerSquadWork {
    static constexpr uint32_t kSize = 0x3C;
    // By member: the value that tells the attacker that defeated it, the
    // member (0 gone) and the attacker (0 none recorded).
    static constexpr ArrayField<uint32_t, 4> hit_values{0x00}, members{0x10}, attackers{0x20};
    static constexpr Field<float> fell_x{0x30}, fell_y{0x34}, spare{0x38};
};

// The record the reward service is handed.
struct FlyerSquadReward {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<uint32_t> squad{0x00};
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr Field<float> x{0x08}, y{0x0C}, z{0x10}, extra_a{0x14}, extra_b{0x18};
    static constexpr Field<uint32_t> count{0x1C};
};

}  // namespace game
