// game/include/game/records/pattern_hopper.h
// The pattern hopper: a ground creature that jumps in a repeating pattern
// of three jumps, squashing and stretching as it goes, and turns to face
// the player between jumps. The data of its overlay (offsets in its image,
// whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PatternHopperOverlay {
    static constexpr uint32_t kCodeSize = 0xC00;
    // Per sub-state: the word address of its list of 44-byte motion
    // descriptors, one per facing.
    static constexpr uint32_t kMotions = 0xC58;
    // Per pose p: f32 horizontal and vertical scale, s16 pose number.
    static constexpr uint32_t kScaleX = 0xCA0, kScaleY = 0xCD4, kPoses = 0xD08;
    // Per sub-state: the word address of its frame list (a pose byte a
    // frame) and the byte count of its frames.
    static constexpr uint32_t kFrameLists = 0xD24, kFrameCounts = 0xD48;
    // One 4-byte jump pattern per kind of kPatternKinds, in that order.
    static constexpr uint32_t kPatterns = 0xD54;
    static constexpr uint32_t kPatternSize = 4;
    static constexpr uint32_t kGraphics = 0xD6C;    // the kind's display data
    static constexpr uint32_t kStateTable = 0xD74;  // routine word per sub-state
    // f32: the landing slide, the high jump's speed, the turn's slides and
    // the bounce of a partner's strike.
    static constexpr uint32_t kLandingSlide = 0xDA0, kHighJumpSpeed = 0xDA4, kTurnSlide = 0xDA8, kTurnEndSlide = 0xDAC,
                              kStrikeBounce = 0xDB0;

    static constexpr uint16_t kPatternKinds[6] = {0x403B, 0x403C, 0x403D, 0x4516, 0x4517, 0x4518};
    static constexpr uint16_t kPusherKind = 0x400C;
    static constexpr uint8_t kStrikeMode = 104;  // the partner's mode in which it strikes

    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kStart = 0, kCrouch = 1, kRise = 2, kApex = 3, kFall = 4, kDecide = 5, kTurn = 6,
                             kTurnEnd = 7, kPause = 8;
    static constexpr int32_t kPauseTicks = 10;  // the pause ends on the tick after this many
    static constexpr uint32_t kJumpsInPattern = 3;
    static constexpr uint8_t kHighJump = 0x01, kTravellingJump = 0x10;  // bits of a pattern byte
    static constexpr float kJumpSpeed = -3.0f, kTravelSpeed = 1.0f, kPushSpeed = 1.0f;
    static constexpr int32_t kPushFrames = 10;
    static constexpr int32_t kTicksPerFrame = 2;
    static constexpr uint32_t kJumpSound = 589, kLandingSound = 599, kStrikeSound = 192;
    // Probe entries whose push-out says it stands on ground, and that it met a side.
    static constexpr uint32_t kGroundProbe = 1, kSideProbe = 2;
    static constexpr int32_t kTowardPlusX = 1, kTowardMinusX = 0;  // facing words
    static constexpr uint32_t kWrapped = 2;                        // the animation tick's result at a wrap
};

// 16 bytes, in the object's inline work area.
struct PatternHopperWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int32_t> frame{0x00};  // index in the sub-state's frame list
    static constexpr Field<int32_t> tick{0x04};   // each frame lasts two ticks
    static constexpr Field<uint32_t> pattern{0x08};
    static constexpr Field<uint8_t> jump{0x0C};  // index in the pattern, 0-2
    static constexpr Field<uint16_t> flags{0x0E};
    static constexpr uint16_t kSideMet = 0x1;  // a side was met during the fall
};

}  // namespace game
