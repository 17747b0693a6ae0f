// game/include/game/records/frame_services.h
// Game data of the player's frame services, turning helpers and move
// selection: the tables and constants they index. Contents come from the
// ROM.
#pragma once

#include "game/record.h"

namespace game {

struct FrameServiceData {
    // Sparkles of the supply countdown.
    static constexpr GlobalArray<float, 8> sparkle_radius{0x800A04F8};
    static constexpr Global<float> sparkle_angle_even{0x800B0304}, sparkle_angle_odd{0x800B0308};
    static constexpr Global<float> sparkle_depth{0x800B030C};
    // The stick window in which standing still counts as holding ground.
    static constexpr Global<float> hold_stick_high{0x800B0310}, hold_stick_low{0x800B0314};
    // The tracked level by sub-state.
    static constexpr GlobalArray<int32_t, 80> level_target{0x800A0138};
    static constexpr GlobalArray<int32_t, 80> level_rise{0x800A0278};
    static constexpr GlobalArray<int32_t, 80> level_fall{0x800A03B8};
    // Event bubbles by bubble slot.
    static constexpr uint32_t kBubbleSlots = 3;
    static constexpr GlobalArray<float, 3> bubble_height{0x800A0518};
    static constexpr GlobalArray<float, 3> bubble_scale_x{0x800A0524};
    static constexpr GlobalArray<float, 3> bubble_scale_y{0x800A0530};
    static constexpr Global<float> bubble_depth_step{0x800B0318};
    static constexpr uint32_t kBubbleService = 16;
};

struct TurnData {
    // The window of differences in which the object counts as turned.
    static constexpr Global<float> turned_high{0x800B02E8}, turned_low{0x800B02EC};
    // Sway: start factors, damping on stop and on turning back, and the
    // gains of the two draw scales by the sign of the angle.
    static constexpr Global<float> sway_rise_factor{0x800B02F0}, sway_value_factor{0x800B02F4};
    static constexpr Global<float> sway_stop_damping{0x800B02F8}, sway_flip_damping{0x800B02FC};
    static constexpr GlobalArray<float, 2> sway_gain_x{0x8009F54C}, sway_gain_y{0x8009F554};
};

struct MoveTables {
    static constexpr uint32_t kRoutines = 0x8009EFD8;  // routine by move number
    static constexpr uint32_t kArguments = 0x8009F034;  // u8 by move number
    static constexpr uint32_t kSets = 0x8009F4FC;       // routine table by move set
};

}  // namespace game
