// game/include/game/records/lurking_hazard.h
// The lurking hazard of seven kinds, each hidden beyond its placed spot
// until the player comes level: the data of its overlay (offsets in its
// image, whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LurkingHazardOverlay {
    static constexpr uint32_t kCodeSize = 0x2CE0;
    static constexpr uint32_t kSteps = 0x2CE4;  // 20-byte step entries by GameObject +0x134

    // What each kind's block of data holds: its lists of motion descriptors
    // (one pointer per sub-state, indexed by pose), its facing flags and its
    // state table with the row's width in bytes.
    struct KindData {
        uint32_t motions, graphics, states, row;
    };
    static constexpr KindData kDown{0x2DA8, 0x2DC0, 0x2DC4, 24};
    static constexpr KindData kUp{0x2EA4, 0x2EBC, 0x2EC0, 24};
    static constexpr KindData kRight{0x2FA0, 0x2FB8, 0x2FBC, 24};
    static constexpr KindData kLeft{0x309C, 0x30B4, 0x30B8, 24};
    static constexpr KindData kRisingRight{0x321C, 0x3240, 0x3244, 36};
    static constexpr KindData kRisingLeft{0x33C0, 0x33E4, 0x33E8, 36};
    static constexpr KindData kShuttle{0x3590, 0x35C0, 0x35C4, 48};

    // f32 speeds set as the rising kinds fall back from their rise.
    static constexpr uint32_t kRisingRightTripSpeed = 0x364C;  // both x and y
    static constexpr uint32_t kRisingLeftTripSpeedY = 0x3650, kRisingLeftTripSpeedX = 0x3654;
    static constexpr uint32_t kShuttleOutSpeedX = 0x3658, kShuttleBackSpeedX = 0x365C;

    static constexpr uint16_t kDownKind = 0x453E, kUpKind = 0x453F, kRightKind = 0x4540, kLeftKind = 0x4541;
    static constexpr uint16_t kRisingRightKind = 0x4542, kRisingLeftKind = 0x4543, kShuttleKind = 0x4544;
    static constexpr uint8_t kMode = 1;
    static constexpr uint32_t kOutSound = 50;
};

// 4 bytes for the kinds that move on one axis, 8 for the rising ones.
struct LurkingHazardWork {
    static constexpr uint32_t kStraightSize = 4, kRisingSize = 8;
    // The hiding place: the coordinate on their axis for the kinds of one
    // axis ([0] only), x then y for the rising kinds.
    static constexpr ArrayField<float, 2> home{0x0};
};

}  // namespace game
