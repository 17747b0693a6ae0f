// The 3D view record (eye, rotation, look-at, zoom and the view routine that
// builds the frame's projection), the scratch matrices of the projection
// builders and the game data that the projection and view tests read.
#pragma once

#include "game/record.h"

namespace game {

struct ViewRecord {
    // The records are GameGlobals::view_records (one), the current one
    // GameGlobals::view.
    static constexpr uint32_t kSize = 128;
    // flags
    static constexpr uint16_t kZooming = 1;
    static constexpr uint16_t kZoomUp = 2;  // zoom toward larger z
    static constexpr uint16_t kLock = 4;
    static constexpr uint16_t kMarkerShown = 0x40;  // the view-target marker is drawn

    static constexpr Field<float> field_of_view{0x00};  // vertical, degrees
    // tan(field_of_view / 2): the depth scale of projection; the eye steps
    // back by 120 / tan_half_fov.
    static constexpr Field<float> tan_half_fov{0x04};
    // eye[2] is the eye's distance: the depth origin, the value the zoom moves.
    static constexpr ArrayField<float, 3> eye{0x08};
    // The eye after the last step; the third holds eye z minus 500. The
    // first two are the margins' horizontal and vertical offsets.
    static constexpr ArrayField<float, 3> last_eye{0x14};
    static constexpr ArrayField<float, 3> rotation{0x20};       // degrees about x, y, z
    static constexpr ArrayField<float, 3> eye_step{0x2C};       // per-step movement; only z is applied
    static constexpr ArrayField<float, 3> rotation_step{0x38};  // per-step rotation change
    static constexpr ArrayField<float, 3> target{0x44};
    static constexpr ArrayField<float, 3> up{0x50};
    static constexpr Field<float> zoom_target{0x5C}, zoom_speed{0x60};
    static constexpr Field<uint16_t> flags{0x64};
    static constexpr Field<uint32_t> second_object{0x68};         // GameObject kept in view, 0 none
    static constexpr Field<float> nearest{0x6C}, farthest{0x70};  // two-object framing limits
    static constexpr Field<uint32_t> moved{0x74};                 // 1 when the last step changed the eye
    static constexpr Field<uint32_t> routine{0x78};               // view routine, called every step
};

// Game data of the view routines.
struct ViewData {
    static constexpr Global<float> initial_tan_half_fov{0x800B1078};
    static constexpr Global<float> deg_to_rad{0x800B107C};
    static constexpr Global<float> creep_limit{0x800B1080};
    static constexpr Global<float> follow_factor{0x800B1084};
    static constexpr Global<float> fit_sign{0x800B1088};
    static constexpr Global<float> fit_scale{0x800A7760};
};

// The projection builders' scratch matrices (64 bytes each) and far planes.
struct ProjectionScratch {
    static constexpr uint32_t kRotation = 0x80100530;
    static constexpr uint32_t kBackStepPerspective = 0x80100570, kBackStepLookAt = 0x801005B0;
    static constexpr uint32_t kPerspective = 0x80100630, kLookAt = 0x80100670;
    static constexpr uint32_t kMatrixSize = 64;
    static constexpr uint32_t kAspect = 0x3FAAAAAB;  // 4/3 as f32 bits
    static constexpr float kNear = 40.0f, kScale = 1.0f;
};
struct ProjectionData {
    static constexpr Global<float> far_rotation{0x800B1060};
    static constexpr Global<float> rotation_x_scale{0x800B1064}, rotation_y_scale{0x800B1068},
        rotation_z_scale{0x800B106C};
    static constexpr Global<float> far_back_step{0x800B1070}, far_look_at{0x800B1074};
};

// Game data of the world-to-screen, margin, edge and step tests.
struct ViewTestData {
    static constexpr Global<float> width_factor{0x800B0B90};  // half width per half height at a depth
    static constexpr Global<float> projection_width{0x800B0B94};
    static constexpr Global<float> left_past{0x800B0B98}, wholly_left{0x800B0B9C};
    static constexpr Global<float> right_past{0x800B0BA0}, wholly_right{0x800B0BA4};
    static constexpr Global<float> inside_left{0x800B0BA8}, inside_right{0x800B0BAC};
    static constexpr Global<float> below_margin{0x800B0BB0}, above_margin{0x800B0BB4};
    static constexpr GlobalArray<float, 3> step_x{0x800B0BB8}, step_y{0x800B0BC4};
    static constexpr Global<float> step_z_low{0x800B0BD0}, step_z_high{0x800B0BD4};
    static constexpr Global<float> tile_step_low{0x800B0BD8}, tile_step_high{0x800B0BDC};
    static constexpr Global<float> depth_bias{0x800B0BE0};  // spawn-area test: zoom target minus this
};

}  // namespace game
