// game/include/game/records/jointed_climber.h
// The jointed climber: an undrawn body that climbs up and down its
// parent's span and the seven parts that draw it. The data of their overlay
// (offsets in its image, whose contents come with it), its keyframe and
// animation records, and the body's work.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct JointedClimberOverlay {
    static constexpr uint32_t kCodeSize = 0xBD0;
    static constexpr uint32_t kMotions = 0xC28;      // word per sub-state: its 44-byte descriptors, one a side
    static constexpr uint32_t kPairKeys = 0xC3C;     // ClimberPose [2] a keyframe
    static constexpr uint32_t kRowKeys = 0x15C4;     // ClimberPose [5] a keyframe
    static constexpr uint32_t kAnimations = 0x2F40;  // ClimberAnimation by sub-state 0-3
    static constexpr uint32_t kGraphics = 0x2FB8;    // display table of the body and its parts
    static constexpr uint32_t kStateTable = 0x2FC0;  // routine word at 20 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kClimbSpeed = 0x2FF8;    // f32: y speed once turned at the lower end
    static constexpr uint32_t kDescentSpeed = 0x2FFC;  // f32: y speed once turned at the upper end
    static constexpr uint32_t kPartDepth = 0x3000;     // f32: local z of the pair parts, base of the rows
    static constexpr uint32_t kRowDepthStep = 0x3004;  // f32: local z between row parts

    static constexpr uint16_t kPairKind = 0x459E, kRowKind = 0x459D;
    static constexpr uint32_t kPairIdLow = 0x0000, kRowIdLow = 0x2000;
    static constexpr uint32_t kPairs = 2, kRows = 5;
    // The pose that leaves a part undrawn, by group.
    static constexpr uint16_t kPairHiddenPose = 1, kRowHiddenPose = 3;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kDescend = 0, kTurnAtFoot = 1, kClimb = 2, kTurnAtTop = 3, kPart = 4 };
    static constexpr uint8_t kPartAttach = 2;
    static constexpr float kEndMargin = 16.0f;  // from either end of the span
    static constexpr uint32_t kTurnSound = 624;
    // What the animation clock says.
    enum Clock : uint32_t { kWithinStep = 0, kNewStep = 1, kCycleEnd = 2 };
};

// One part's place in a keyframe, 20 bytes.
struct ClimberPose {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<uint8_t> side{0xE};
    static constexpr Field<int16_t> pose{0x10};
};

// A sub-state's animation, 24 bytes.
struct ClimberAnimation {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> frames{0x0};  // u8 per step: frames it lasts
    static constexpr Field<uint8_t> steps{0x4};
    static constexpr Field<uint32_t> pair_keys{0x8};  // s16 per step: the pair keyframe
    static constexpr Field<uint32_t> row_keys{0xC};   // s16 per step: the row keyframe
};

// The body's 36 bytes in its inline work area. Its parent's work begins
// the same way: the span the body climbs and the flag that lets the
// player's height end a climb early.
struct ClimberWork {
    static constexpr uint32_t kSize = 36;
    static constexpr uint16_t kTopReached = 0x1, kFootReached = 0x2;
    static constexpr uint16_t kPlayerEnds = 0x2;  // of the parent's flags
    static constexpr Field<uint16_t> flags{0x00};
    static constexpr Field<int16_t> span{0x02};
    static constexpr Field<int16_t> step{0x04};
    static constexpr Field<int16_t> frames{0x06};
    static constexpr ArrayField<uint32_t, 2> pairs{0x08};
    static constexpr ArrayField<uint32_t, 5> rows{0x10};
};

}  // namespace game
