// The 2D camera: the 256-byte record every projection, culling and screen
// test reads, the routines a camera is handed, and the game data the camera
// routines read.
#pragma once

#include "game/record.h"

namespace game {

// All positions are f32 world units (one unit is one screen pixel at the
// view record's depth origin). The current record is GameGlobals::camera;
// the records are GameGlobals::camera_records.
struct CameraRecord {
    static constexpr uint32_t kSize = 0x100;
    // Bytes the save copies: the five vectors top_left..centre.
    static constexpr uint32_t kVectorBytes = 0x3C;

    // The view rectangle; x, y, z each. The corner is what handlers move;
    // the other four are derived from it and the screen size.
    static constexpr ArrayField<float, 3> top_left{0x00}, bottom_left{0x0C}, top_right{0x18}, bottom_right{0x24},
        centre{0x30};
    static constexpr ArrayField<float, 3> prev_centre{0x3C};  // centre before the last derivation
    // Copies of the five vectors as they were at the last save.
    static constexpr ArrayField<float, 3> saved_top_left{0x48}, saved_bottom_left{0x54}, saved_top_right{0x60},
        saved_bottom_right{0x6C}, saved_centre{0x78};
    static constexpr ArrayField<float, 3> start{0x84};  // the stage's start position
    static constexpr Field<int32_t> half_width{0x90}, half_height{0x94};
    static constexpr Field<float> screen_width{0x9C}, screen_height{0xA0};  // 320.0 x 240.0
    static constexpr Field<uint8_t> mode{0xA8};       // stored by the scroll step; 1 makes displays follow
    static constexpr Field<uint8_t> direction{0xA9};  // movement bits, rebuilt by every derivation
    // Per-axis scroll speed (the frame's motion); the shake adds its offset
    // into speed[1].
    static constexpr ArrayField<float, 3> speed{0xAC};
    static constexpr Field<float> moved_x{0xB8}, moved_y{0xBC};  // centre minus saved centre
    static constexpr ArrayField<float, 2> drift{0xC0};           // drift velocity x, y
    static constexpr Field<float> depth_speed{0xC8};
    static constexpr Field<int32_t> countdown{0xCC};         // state-change countdown
    static constexpr Field<int32_t> vertical_state{0xD0};    // 0, 1 or 2
    static constexpr Field<uint32_t> stage_desc{0xD8};       // StageDesc the camera was set up from
    static constexpr ArrayField<float, 3> target_pos{0xDC};  // target's world position when it was set
    static constexpr Field<uint32_t> target{0xE8};           // GameObject, 0 none
    static constexpr Field<uint32_t> follow{0xEC};           // follow handler, called every frame
    static constexpr Field<uint8_t> shake_left{0xF0};        // shake frames left
    static constexpr Field<uint8_t> tail_left{0xF1};         // tail frames left
    static constexpr Field<uint8_t> shake_row{0xF2};         // row of the shake table
    static constexpr Field<uint32_t> second{0xF4};           // second handler, 0 none
    static constexpr Field<uint8_t> landed{0xF8};            // set for the frame after a heavy landing
    static constexpr Field<uint8_t> landed_next{0xF9};       // request: becomes `landed` next frame
    // The stage's camera word; 1 selects the second set of vertical base lines.
    static constexpr Field<int32_t> stage_camera_word{0xFC};
};

// Game data the camera routines read.
struct CameraData {
    // Per axis (x, y): the bit for positive and for negative movement.
    static constexpr GlobalArray<uint8_t, 4> direction_bits{0x800A6140};
    // Dead zone of the derived speeds, and of a scroll step.
    static constexpr Global<float> speed_low{0x800B0BE4}, speed_high{0x800B0BE8};
    static constexpr Global<float> step_high{0x800B0BEC}, step_low{0x800B0BF0}, step_low2{0x800B0BF4};
    // The shake offsets by shake_row are CameraShake (records/rumble.h).
};

}  // namespace game
