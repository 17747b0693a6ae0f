// game/include/game/records/state_handler_data.h
// Game data that the handlers of the shared states, their per-frame
// routines, the carrying code and the aim-and-launch state read: chain
// pairs, tables and float constants, all loaded from the ROM.
#pragma once

#include "game/record.h"

namespace game {

// Step chains that these handlers start (StepChain addresses).
struct HandlerChains {
    // The rest chain these handlers start is SharedStateChains::kWindDown.
    static constexpr uint32_t kLandingFirst = 0x8009CA88;
    static constexpr uint32_t kLift = 0x8009CAA8;
    static constexpr uint32_t kCarryHold = 0x8009CEDC, kCarryHoldTaken = 0x8009CF0C;
    static constexpr uint32_t kKnockDown = 0x8009CEB8;
    static constexpr uint32_t kAimAlternative = 0x8009CF34, kAim = 0x8009CF4C;
    static constexpr uint32_t kSquat = 0x8009D4EC, kSquatStill = 0x8009D4FC;
    static constexpr uint32_t kCrouch = 0x8009D540, kCrouchStill = 0x8009D550;
    static constexpr uint32_t kLandingSecond = 0x8009D768;
    static constexpr uint32_t kStill = 0x8009D798, kRise = 0x8009D7A8, kPushed = 0x8009D7B8;
    static constexpr uint32_t kScene = 0x8009DAF4;
};

// Constants of the scene handlers and chain-pair entries.
struct EntryData {
    static constexpr Global<float> thrown_speed_y{0x800AFF84}, thrown_step_y{0x800AFF88}, thrown_depth{0x800AFF8C},
        lift_step_y{0x800AFF90}, lift_scale{0x800AFF94}, pushed_squash{0x800AFF98};
    static constexpr Global<float> scene_hook_depth{0x800AFFA4};
    static constexpr Global<float> off_support_factor{0x800AFFA8};
    static constexpr Global<float> bounce_speed_y{0x800AFFAC};
    // By the requester's facing copy.
    static constexpr GlobalArray<float, 2> push_speeds{0x8009E6C4}, drift_speeds{0x8009E74C};
    static constexpr GlobalArray<uint8_t, 2> climb_phase{0x8009E7EC};    // by the stick's lift
    static constexpr GlobalArray<int32_t, 4> climb_times{0x8009E7DC};    // by boost x 2 + lift
    static constexpr GlobalArray<float, 2> bounce_speeds_x{0x8009E7F0};  // by the side of the hit
    static constexpr GlobalArray<uint32_t, 8> slot_masks{0x8009E7F8};    // by current slot
};

// The numbered states of the indexed start: sub-state, per-frame routine
// and entry routine by number.
struct IndexedStates {
    static constexpr uint32_t kCount = 14;
    static constexpr GlobalArray<uint8_t, kCount> sub_states{0x8009E754};
    static constexpr GlobalArray<uint32_t, kCount> routines{0x8009E764};
    static constexpr GlobalArray<uint32_t, kCount> entries{0x8009E79C};
    // The two numbers whose state fixes the camera on the object.
    static constexpr uint32_t kFixedCameraA = 10, kFixedCameraB = 13;
};

// Constants of the per-frame routines and their end tests.
struct StateFrameData {
    static constexpr Global<float> shrink_floor{0x800AFFEC}, shrink_step{0x800AFFF0};
    static constexpr Global<float> scale_window_a{0x800AFFF4}, scale_window_b{0x800AFFF8};
    static constexpr Global<float> aligned_scale{0x800AFFFC};
    static constexpr GlobalArray<int32_t, 2> return_point{0x8009E870};  // screen x, y
};

// Destination records of the stage exits (RoomDestination, 24 bytes).
struct ExitDestinations {
    static constexpr uint32_t kFixedA = 0x8009E858, kFixedB = 0x8009E8F0;
    static constexpr uint32_t kByExit = 0x8009E878;  // five, chosen by the exit selector
    static constexpr uint32_t kByExitCount = 5;
};

// Constants of the fall, fly-off, shrink and squash routines.
struct FallData {
    static constexpr Global<float> lift_step_y{0x800AFFC0}, lift_speed_y{0x800AFFC4};
    static constexpr Global<float> fly_pull{0x800AFFC8}, fly_depth_step{0x800AFFCC};
    static constexpr Global<float> shrink_floor{0x800AFFD0}, shrink_factor{0x800AFFD4};
    static constexpr Global<float> squash_limit{0x800AFFD8}, squash_gain{0x800AFFDC};
    static constexpr Global<float> squash_floor_y{0x800AFFE0}, squash_rate_y{0x800AFFE4};
    static constexpr Global<float> follower_scale{0x800AFFE8};
};

// Constants of carrying and the ground follow-up tests.
struct CarryData {
    // The frame of the carry pose at which a held object is used, by carry
    // type.
    static constexpr GlobalArray<int16_t, 2> use_frames{0x8009E908};
    static constexpr Global<float> placement_depth{0x800B0040};
    static constexpr Global<float> ending_speed_high{0x800B0044}, ending_speed_low{0x800B0048};
    static constexpr Global<float> copy_depth{0x800B004C}, copy_scale{0x800B0050};
};

// Constants of the aim-and-launch state.
struct AimData {
    static constexpr Global<float> launch_depth{0x800B0054};
    static constexpr Global<float> ground_speed_high{0x800B0058}, ground_speed_low{0x800B005C};
    static constexpr Global<float> slide_speed_high{0x800B0060}, slide_speed_low{0x800B0064};
    static constexpr Global<float> gauge_target{0x800B0068}, gauge_gain{0x800B006C};
    static constexpr Global<float> gauge_rebound{0x800B0070}, gauge_fall{0x800B0074};
    static constexpr Global<float> aim_high{0x800B0078}, aim_low{0x800B007C}, aim_half_turn{0x800B0080};
    static constexpr Global<float> flight_half_turn{0x800B0084};
    static constexpr Global<float> held_high{0x800B0088}, held_low{0x800B008C};
    static constexpr Global<float> tumble_high{0x800B0090}, tumble_low{0x800B0094};
    // The launched effect's parameter, by the top two bits of the stage's
    // flags, is SharedStateTables::spawn_args.
    // Probe height by the folded angle 0..180.
    static constexpr GlobalArray<int16_t, 181> tilt_heights{0x8009E914};
};

}  // namespace game
