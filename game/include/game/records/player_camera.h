// game/include/game/records/player_camera.h
// Game data of the player camera: the screen thresholds of the follow,
// drift and vertical-state rules by camera mode, the mode's limit and
// drift routines, dead zones, drift steps, map-edge ranges and the depth
// goals, speeds and caps.
#pragma once

#include "game/record.h"

namespace game {

struct PlayerCameraData {
    static constexpr uint32_t kModes = 6;
    // Screen-x thresholds by mode.
    static constexpr GlobalArray<int32_t, kModes> x_near_right{0x8009DD84}, x_right_middle{0x8009DD9C},
        x_right_reset{0x8009DDB4}, x_centre{0x8009DDCC}, x_far_left{0x8009DDE4}, x_left_reset{0x8009DDFC};
    // Screen-y thresholds (from the vertical base line) by mode.
    static constexpr GlobalArray<int32_t, kModes> y_low{0x8009DE14}, y_low_reset{0x8009DE2C}, y_high{0x8009DE44},
        y_high_reset{0x8009DE5C};
    // Vertical base lines by vertical state, the second set from index 3.
    static constexpr GlobalArray<int32_t, 6> base_lines{0x8009DE74};
    static constexpr GlobalArray<uint32_t, kModes> limit_routines{0x8009DED0}, drift_routines{0x8009DEE8};

    // The target's offset and the vertical state.
    static constexpr Global<float> offset_dead_high{0x800AFDA8}, offset_dead_low_x{0x800AFDAC},
        offset_dead_low_y{0x800AFDB0};
    static constexpr Global<float> support_speed_high{0x800AFDB4}, support_speed_low{0x800AFDB8};
    static constexpr Global<float> state2_offset_high{0x800AFDBC}, state2_offset_low{0x800AFDC0};

    // Dead zones of the limit steps (high, low) and the ranges they read.
    static constexpr Global<float> limit_a_high{0x800AFDC4}, limit_a_low{0x800AFDC8}, limit_a_goal_low{0x800AFDCC};
    static constexpr Global<float> limit_b_high{0x800AFDD0}, limit_b_low{0x800AFDD4};
    static constexpr Global<float> limit_linked_x_high{0x800AFDD8}, linked_x_low{0x800AFDDC},
        limit_linked_x_low{0x800AFDE0};
    static constexpr Global<float> limit_d_high{0x800AFDE4}, limit_d_low{0x800AFDE8};
    static constexpr Global<float> limit_y_high{0x800AFDEC}, limit_y_low{0x800AFDF0};
    static constexpr Global<float> limit_linked_y_high{0x800AFDF4}, linked_y_low{0x800AFDF8},
        limit_linked_y_low{0x800AFDFC};

    // Drift steps and the ranges of a goal counted as zero.
    static constexpr Global<float> drift_far_left{0x800AFE00}, drift_zero_left_high{0x800AFE04},
        drift_zero_left_low{0x800AFE08}, drift_from_left{0x800AFE0C};
    static constexpr Global<float> drift_far_right{0x800AFE10}, drift_far_right_set{0x800AFE14},
        drift_zero_right_high{0x800AFE18}, drift_zero_right_low{0x800AFE1C}, drift_from_right{0x800AFE20};
    static constexpr Global<float> drift_left_other{0x800AFE24}, drift_right_other{0x800AFE28};
    static constexpr Global<float> drift_up{0x800AFE2C}, drift_down{0x800AFE30};
    static constexpr Global<float> drift_up_other{0x800AFE34}, drift_down_other{0x800AFE38};
    static constexpr Global<float> drift_down_landing{0x800AFE3C}, drift_up_landing{0x800AFE40};

    // Depth: the factor while the depth rises.
    static constexpr Global<float> depth_rise_factor{0x800AFE44};

    // Map-edge ranges (high, low) of a distance counted as in the map.
    static constexpr Global<float> edge_left_high{0x800AFE48}, edge_left_bottom_low{0x800AFE4C},
        edge_left_top_low{0x800AFE50};
    static constexpr Global<float> edge_right_high{0x800AFE54}, edge_right_low{0x800AFE58};
    static constexpr Global<float> edge_bottom_high{0x800AFE5C}, edge_bottom_left_low{0x800AFE60},
        edge_bottom_right_low{0x800AFE64};
    static constexpr Global<float> edge_top_high{0x800AFE68}, edge_top_low{0x800AFE6C};

    // Depth goals by depth setting (also the upper and lower depth bounds),
    // largest speeds and accelerations of the following and of the fixed
    // camera, and the goal caps.
    static constexpr GlobalArray<float, 2> depth_goals{0x8009DE8C};
    static constexpr GlobalArray<float, 2> depth_speeds{0x8009DE94}, fixed_depth_speeds{0x8009DE9C};
    static constexpr GlobalArray<float, 2> depth_accels{0x8009DEA4}, fixed_depth_accels{0x8009DEAC};
    static constexpr GlobalArray<float, 7> depth_caps{0x8009DEB4};
    static constexpr uint32_t kLastDepthCap = 6;
};

// The depth step's record, on the stack of its caller.
struct DepthStep {
    static constexpr uint32_t kSize = 0x1C;
    static constexpr Field<int32_t> setting{0x00};
    static constexpr Field<uint32_t> view{0x04};
    static constexpr Field<float> goal{0x08}, current{0x0C}, largest{0x10}, velocity{0x14};
    static constexpr Field<uint32_t> work{0x18};
};

}  // namespace game
