// game/include/game/records/steered_train.h
// The stick-steered train, a leader and the four segments that replay its
// path: the data of their overlay (offsets in its image, whose contents
// come with it) and their work records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SteeredTrainOverlay {
    static constexpr uint32_t kCodeSize = 0x1030;
    static constexpr uint32_t kMotions = 0x10E0;     // word per sub-state: its 44-byte descriptors, one a side
    static constexpr uint32_t kEntries = 0x115C;     // word per sub-state: its 20-byte step entries, one a side
    static constexpr uint32_t kGraphics = 0x1184;    // the kinds' display table
    static constexpr uint32_t kStateTable = 0x118C;  // routine word at 40 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 40;
    static constexpr uint32_t kSpring = 0x11E0;       // f32: the bob's spring constant
    static constexpr uint32_t kStillSpeedX = 0x11E4;  // f32: speeds above which a still leader records
    static constexpr uint32_t kStillSpeedY = 0x11E8;
    static constexpr uint32_t kLeaderBob = 0x11EC;         // f32: start bob velocity of the leader
    static constexpr uint32_t kSegmentDepth = 0x11F0;      // f32: added to the leader's z for a segment
    static constexpr uint32_t kSegmentBob = 0x11F4;        // f32: start bob velocity of a segment
    static constexpr uint32_t kCarriedScale = 0x11F8;      // f32: the carried object's request
    static constexpr uint32_t kSecondSegmentBob = 0x11FC;  // f32: of the segment that carries

    static constexpr uint16_t kSegmentKind = 0x4598;
    static constexpr uint16_t kCarriedKind = 0x4034;
    static constexpr uint32_t kChildIdLow = 0x2000;
    static constexpr uint32_t kSegments = 4;
    static constexpr uint32_t kCarryingSegment = 1;
    static constexpr uint32_t kBobSpread = 20;  // bob steps between one segment's start and the next
    static constexpr uint32_t kRequestSlot = 21;
    static constexpr int32_t kRequestFlags = 2;
    static constexpr uint32_t kPaletteStep = 512;  // past the kind's image data
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t {
        kRest = 0,
        kRestStepA = 1,
        kRestStepB = 2,
        kMove = 3,
        kAfterTurn = 4,
        kTurn = 5,
        kWait = 6,
        kFollow = 7,
        kWaitStepA = 8,
        kWaitStepB = 9,
    };
    static constexpr uint32_t kIdleChanceMask = 0x3F;  // 1 in 64
    static constexpr float kTopSpeed = 2.0f;
    static constexpr int32_t kStickDeadZone = 20;
    static constexpr float kStickRange = 60.0f;  // stick travel past the dead zone to the top speed
    static constexpr uint32_t kMoveSound = 39;
    static constexpr int16_t kStartLook = 5;
    static constexpr uint32_t kLookSide = 8;   // look = side x 8 + pose
    static constexpr float kPathScale = 4.0f;  // path positions in quarter units
    // A segment shows the leader as it was this many records ago, and
    // this many more for each segment behind.
    static constexpr int32_t kFirstDelay = 24, kDelayStep = 16;
};

// The leader's 452 bytes from the heap.
struct TrainLeaderWork {
    static constexpr uint32_t kSize = 452;
    static constexpr uint32_t kPath = 72;  // entries of the path ring
    static constexpr uint16_t kMoving = 0x1;
    static constexpr Field<float> bob_velocity{0x000};
    static constexpr Field<float> bob_offset{0x004};
    static constexpr Field<float> last_speed_y{0x008};  // of the last moving frame, 0.0 when still
    static constexpr ArrayField<int16_t, kPath> path_x{0x00C};
    static constexpr ArrayField<int16_t, kPath> path_y{0x09C};  // less the bob
    static constexpr ArrayField<int16_t, kPath> path_look{0x12C};
    static constexpr Field<int16_t> write_index{0x1BC};
    static constexpr Field<int16_t> newest{0x1BE};
    static constexpr Field<uint16_t> flags{0x1C0};
};

// A segment's 20 bytes in the inline work area.
struct TrainSegmentWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> bob_velocity{0x0};
    static constexpr Field<float> bob_offset{0x4};
    static constexpr Field<int16_t> index{0x8};  // 0 behind the leader to 3 at the end
    static constexpr Field<uint32_t> carried{0xC};
};

}  // namespace game
