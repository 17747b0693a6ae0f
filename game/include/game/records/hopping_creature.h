// game/include/game/records/hopping_creature.h
// The hopping creature, its two pieces and its spawner: their work
// records, the pose and sequence records of the overlay's data and the
// data's offsets in the overlay's image (whose contents come with it).
#pragma once

#include "game/record.h"

namespace game {

struct HoppingCreatureWork {
    static constexpr uint32_t kSize = 20;
    // flags
    static constexpr uint16_t kPlayerNear = 0x1, kLanded = 0x2, kRelaunched = 0x4, kMissedFrame = 0x8;
    static constexpr Field<int32_t> frame{0x00};  // within the sequence of the sub-state
    static constexpr Field<int32_t> ticks{0x04};
    static constexpr Field<uint16_t> flags{0x08};
    static constexpr Field<uint16_t> landings{0x0A};
    static constexpr Field<uint32_t> image_piece{0x0C};
    static constexpr Field<uint32_t> model_piece{0x10};
};

struct HoppingSpawnerWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint16_t> unused{0x08};
    static constexpr Field<uint32_t> tracked{0x0C};  // the creature it watches, 0 none
};

struct HoppingImageWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> block{0x00};  // the screen-image block, 0 none
};

// A piece's place, scale, angle and frame code at one frame of the creature.
struct HoppingPiecePose {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};
    static constexpr Field<float> angle{0x10};
    static constexpr Field<int16_t> frame_code{0x14};
};

// The frames of a sub-state: durations, and a pose per frame for each piece.
struct HoppingSequence {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x00};  // u8 ticks per frame
    static constexpr Field<uint8_t> frames{0x04};
    static constexpr Field<uint32_t> image_poses{0x08};  // s16 per frame
    static constexpr Field<uint32_t> model_poses{0x0C};  // s16 per frame
};

struct HoppingCreatureOverlay {
    static constexpr uint32_t kCodeSize = 0x14A0;
    static constexpr uint32_t kImagePoses = 0x14A0;  // HoppingPiecePose table of the image piece
    static constexpr uint32_t kModelPoses = 0x1740;  // of the model piece
    static constexpr uint32_t kSequences = 0x1C0C;   // HoppingSequence per sub-state
    static constexpr uint32_t kDrawFlags = 0x1CCC;   // word per facing, the pieces'
    static constexpr uint32_t kImage = 0x1CD4;       // the image piece's screen image
    static constexpr uint32_t kMotions = 0x1D94;     // word per sub-state: its 44-byte motion descriptors
    static constexpr uint32_t kStateTable = 0x1DB4;  // routine word at 32 * mode + 4 * sub-state
    static constexpr uint32_t kStateRow = 32;
    static constexpr uint32_t kRelaunch = 0x1E00;  // f32: relaunch speed per landing speed
    static constexpr uint16_t kCreatureKind = 0x4059, kImageKind = 0x405A, kSpawnerKind = 0x44FF, kModelKind = 0x44FD;
    static constexpr uint32_t kBurstSlot = 19;
    static constexpr int32_t kSpawnFrames = 120, kRetryAfterFall = 60;
    static constexpr int32_t kLostScreenY = 480;
    static constexpr float kLostDepth = 160.0f;  // below the spawner's y
    static constexpr uint32_t kImageWidth = 64, kImageColumns = 1, kImageCell = 16, kImageRows = 4;
    static constexpr uint32_t kModelZ = 0xBA83126F;  // f32 -0.001: the model piece just in front
    static constexpr uint32_t kLandSound = 71, kBurstSound = 177;
    static constexpr uint16_t kMaxLandings = 4;
    static constexpr int32_t kRelaunchFrame = 5;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kReact = 4, kRise = 7, kAfterFall = 6, kIdle1 = 1, kIdle2 = 2, kIdle3 = 3;
};

}  // namespace game
