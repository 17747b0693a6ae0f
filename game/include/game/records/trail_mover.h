// game/include/game/records/trail_mover.h
// The trail movers: a leading mover that records where its body has been,
// the body bobbing above it, and fifteen segments that take the places of
// that record a fixed number of frames late. The offsets of the overlay's
// image (its data comes with the code), the mover's work record, a
// segment's work record and a waypoint of a path.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TrailMoverOverlay {
    static constexpr uint32_t kCodeSize = 0x1460;
    static constexpr uint16_t kSegmentKind = 0x4626, kHolderKind = 0x4636, kBodyKind = 0x4637;
    // The kinds that follow paths, two a path; the second starts halfway.
    static constexpr uint16_t kPathA = 0x4621, kPathB = 0x4623, kPathC = 0x4677, kPathD = 0x4679;
    // Offsets in the image: the data follows the code.
    static constexpr uint32_t kPoseLists = kCodeSize + 0xC0;  // one word a set: its 20-byte entries
    static constexpr uint32_t kDisplay = kCodeSize + 0xE8;    // ObjGfx +0 of all its kinds
    static constexpr uint32_t kPathTableA = kCodeSize + 0xF0, kPathTableB = kCodeSize + 0x190;
    static constexpr uint32_t kPathTableC = kCodeSize + 0x210, kPathTableD = kCodeSize + 0x2B0;
    static constexpr uint32_t kStates = kCodeSize + 0x330;  // routine word a set
    // f32: the speed steps toward +x and -x (the vertical one is the first).
    static constexpr uint32_t kStepPlus = kCodeSize + 0x410, kStepMinus = kCodeSize + 0x414;
    // f32: depth between segments on a leg whose waypoint has its depth flag, and without it.
    static constexpr uint32_t kDepthFlagged = kCodeSize + 0x418, kDepthPlain = kCodeSize + 0x41C;
    static constexpr uint32_t kAirFactor = kCodeSize + 0x420;     // f32: x speed factor off the ground
    static constexpr uint32_t kSegmentDepth = kCodeSize + 0x424;  // f32: z of a new segment above the mover's

    static constexpr uint8_t kMode = 1;
    // Sets: 0 assembly, 1 facing the player, 2-7 the walk (each way a walk
    // set, then the two poses that end its stride), 8 and 9 paths.
    static constexpr uint8_t kAssemble = 0, kFace = 1, kWalkLeft = 2, kWalkRight = 3, kRightPose1 = 4, kLeftPose2 = 5,
                             kLeftPose1 = 6, kRightPose2 = 7, kPathFirst = 8, kPathSecond = 9;
    static constexpr int32_t kSegments = 15, kBatch = 5, kAssemblyFrames = 3;
    static constexpr float kWalkSpeed = 1.5f, kFallSpeed = 2.0f, kBodyScale = 1.5f;
    static constexpr float kProgressStep = 1.5f;
    static constexpr int16_t kBobStart = 45, kBobPeriod = 60;
    static constexpr float kBobDegrees = 6.0f, kBobHeight = 8.0f, kBobLift = 6.0f;
    static constexpr uint32_t kSoundRow = 46;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint16_t kSegmentFrame = 10;
    // A segment shows once the ring has run this far past its delay.
    static constexpr int32_t kShowAfter = 169;
    // Pose frames in which the body is seen side-on.
    static constexpr uint16_t kSideFirst = 3, kSideLast = 7;
};

// 0x600 bytes from the heap: the record of the last 160 places of the
// body, then the parts and the path.
struct TrailMoverWork {
    static constexpr uint32_t kSize = 0x600;
    static constexpr int32_t kRing = 160;
    static constexpr uint32_t kRingX = 0x000, kRingY = 0x280, kRingLayer = 0x500;  // f32, f32, u8 by entry
    static constexpr Field<uint32_t> body{0x5A0};
    static constexpr ArrayField<uint32_t, 15> segments{0x5A4};
    static constexpr Field<int16_t> ring_index{0x5E0};
    static constexpr Field<int16_t> bob_phase{0x5E2};  // 1-60
    static constexpr Field<float> origin_x{0x5E4}, origin_y{0x5E8};
    static constexpr Field<int32_t> waypoint{0x5EC};
    static constexpr Field<float> progress{0x5F0}, progress_step{0x5F4};  // frames along the leg
    static constexpr Field<uint32_t> path{0x5F8};                         // TrailWaypoint[count], 0: none
    static constexpr Field<int16_t> waypoint_count{0x5FC};
    static constexpr Field<uint16_t> wrapped{0x5FE};  // 1 once the ring has gone round
};

// 12 bytes, inline.
struct TrailSegmentWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> mover{0x0};
    static constexpr Field<int16_t> delay{0x4};  // frames behind the newest entry, 10 (k + 1)
    static constexpr Field<uint8_t> layer{0x6};  // of the place it took
};

// 16 bytes; x and y from the path's origin (the mover's place at its start).
struct TrailWaypoint {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> x{0x0}, y{0x4};
    static constexpr Field<int16_t> leg_frames{0x8};  // of the leg from this waypoint
    static constexpr Field<uint16_t> frame{0xA};      // pose frame of the leg that ends here
    static constexpr Field<uint8_t> depth_flag{0xC};
    static constexpr Field<uint8_t> layer{0xD};
};

}  // namespace game
