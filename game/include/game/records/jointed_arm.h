// game/include/game/records/jointed_arm.h
// The jointed arm: a textured strip of 16 segments that lies coiled below
// its rest place, rises and uncoils when the player comes near, sways and
// aims its tip at him, and falls apart when the tip is struck; and the tip,
// its child at the end of the chain. Their work record and the data of
// their overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct JointedArmOverlay {
    static constexpr uint32_t kCodeSize = 0x1870;
    static constexpr uint32_t kBaseVertices = 0x1870;     // two Vtx templates of the strip's base
    static constexpr uint32_t kSegmentVertices = 0x1890;  // two Vtx templates of each further segment
    static constexpr uint32_t kStripList = 0x1A90, kTipList = 0x1B88;
    static constexpr uint32_t kGraphics = 0x1BA0;       // both kinds' display data
    static constexpr uint32_t kTipPoses = 0x1BB0;       // 8 s16 pose numbers of the tip
    static constexpr uint32_t kArmStateTable = 0x1BC0;  // six words per state
    static constexpr uint32_t kTipStateTable = 0x1BF0;  // two words per state
    static constexpr uint32_t kContactExtent = 0x1C00;  // f32 handed to a struck toucher's handler
    static constexpr uint32_t kAimLimit = 0x1C04;       // f32: aims below it clamp to the top of the range
    static constexpr uint32_t kRiseTolerance = 0x1C08, kRiseStep = 0x1C0C;
    static constexpr uint32_t kCurlLimit = 0x1C10, kCurlStep = 0x1C14;
    static constexpr uint32_t kSwayOutTolerance = 0x1C18, kSwayOutStep = 0x1C1C;
    static constexpr uint32_t kSwayBackLimit = 0x1C20, kSwayBackStep = 0x1C24;
    static constexpr uint32_t kStraightenTolerance = 0x1C28, kStraightenStep = 0x1C2C;
    static constexpr uint32_t kFallStep = 0x1C30;
    static constexpr uint32_t kHitDepth = 0x1C40;  // f32 third coordinate of the hit effect

    static constexpr uint16_t kArmKind = 0x4107, kTipKind = 0x46E4;
    static constexpr uint32_t kTipIdLow = 0x2400;
    static constexpr float kTipZ = -0.001f, kTipPivot = 16.0f;
    static constexpr uint8_t kState = 1;
    static constexpr uint8_t kRise = 1, kCurl = 2, kSway = 3, kStraighten = 4, kFall = 5;

    static constexpr uint32_t kSegments = 16, kVertices = 34;
    static constexpr uint32_t kVertexArea = 16 * kVertices;
    static constexpr float kSegmentHalfLength = 16.0f, kSegmentHalfWidth = 8.0f;

    static constexpr float kStartDrop = 128.0f;  // below its rest place at creation
    static constexpr float kNear = 200.0f;       // the player's horizontal distance that wakes it
    static constexpr float kRiseSpeed = 2.0f;    // a frame
    static constexpr uint32_t kWakeSound = 0x274, kSwaySound = 619, kBreakSound = 620, kDebrisSound = 54;
    static constexpr uint32_t kHitEffectKind = 0x400E;
    static constexpr uint32_t kEffectByKindSlot = 6;  // service (position, 0, kind)
    static constexpr float kDebrisFirst = 4.0f, kDebrisApart = 16.0f;
    static constexpr uint8_t kHittingMode = 104;  // a toucher's mode that strikes the tip
    static constexpr uint16_t kPlayerKind = 0x4001, kPartnerKind = 0x4002, kIgnoredKind = 0x4018;
    static constexpr float kTouchReach = 4.0f;  // segment-centre distance of a toucher, times the scale
    static constexpr float kAimTop = 135.0f, kAimStep = 1.0f, kStraightenTurn = 10.0f;
    static constexpr float kFallSpeedLowest = -5.0f, kFallAngleEnd = -50.0f;
    static constexpr uint8_t kShakeStrength = 70, kShakeHold = 30, kShakeDecay = 5;
    static constexpr int32_t kStepFrames = 4, kStraightenedFrames = 30, kDebrisFrames = 4;
    static constexpr uint32_t kTipPoseLast = 7;
};

// 252 bytes, cleared at init.
struct JointedArmWork {
    static constexpr uint32_t kSize = 252;
    static constexpr Field<uint32_t> tip{0x00};
    static constexpr uint32_t kCentres = 0x04;  // 16 x (f32 x, f32 y): the segment centres the builder keeps
    static constexpr ArrayField<float, 16> angles{0x84};
    static constexpr Field<float> last_angle{0xC0};  // angles[15]
    static constexpr Field<float> bend{0xC4};        // degrees a segment
    static constexpr Field<uint32_t> woken{0xC8};
    static constexpr Field<float> level{0xCC};  // progress of a movement, 0.0-1.0
    static constexpr Field<float> tip_angle{0xD0}, tip_target{0xD4};
    static constexpr Field<int32_t> timer{0xD8};
    static constexpr Field<int16_t> sway_back{0xDC};
    static constexpr Field<int32_t> pose_step{0xE0}, pose_wait{0xE4};
    static constexpr Field<float> kept_angle{0xE8}, kept_bend{0xEC};
    static constexpr Field<uint32_t> struck{0xF0};
    static constexpr Field<float> fall_speed{0xF4};
    static constexpr Field<float> rest_y{0xF8};
    static constexpr uint32_t centre(uint32_t w, uint32_t k) { return w + kCentres + 8 * k; }
};

}  // namespace game
