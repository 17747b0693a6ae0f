// game/include/game/records/six_part_actor.h
// The big actor of kind 0x41A4, built of six part objects that it poses
// from key-frame tables: its work record, a part key record and the data of
// its overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 68 bytes on the heap.
struct SixPartActorWork {
    static constexpr uint32_t kSize = 68;
    static constexpr uint32_t kParts = 6;
    static constexpr Field<uint16_t> first{0x00};  // 0 at set-up
    static constexpr Field<uint32_t> key{0x04};    // key frame of the state's animation
    static constexpr Field<uint32_t> ticks{0x08};  // frames spent in it
    static constexpr Field<float> target_y{0x0C};  // the height a climb aims for
    static constexpr Field<uint8_t> resume{0x10};  // sub-state to go on with after a turn
    static constexpr ArrayField<uint32_t, kParts> parts{0x14};
    // Bookkeeping of the part creation: parts made, the first and the last
    // part's instance number.
    static constexpr Field<int16_t> parts_made{0x34}, first_instance{0x36}, last_instance{0x38};
    static constexpr Field<uint32_t> countdown{0x3C};  // one less per animation step
};

// One part's pose in a key: six of them (one per part) per key.
struct PartKey {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x00}, y{0x02};
    static constexpr Field<float> scale_x{0x04}, scale_y{0x08};
    static constexpr Field<int16_t> angle{0x0C};
    static constexpr Field<uint8_t> variant{0x0E};  // inverted when the actor is mirrored
    static constexpr Field<int16_t> frame{0x10};
};

// A sub-state's animation: the duration of each key frame, the key count
// and the number of each key frame's key.
struct KeyAnimation {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x00};  // u8 per key frame
    static constexpr Field<uint8_t> count{0x04};
    static constexpr Field<uint32_t> keys{0x08};  // u16 per key frame
};

struct SixPartActorOverlay {
    static constexpr uint32_t kCodeSize = 0x36E0;
    static constexpr uint32_t kMotionLists = 0x3898;  // per sub-state: address of its motion descriptors
    static constexpr uint32_t kPartKeys = 0x3928;     // PartKey records, six per key
    static constexpr uint32_t kAnimations = 0x766C;   // KeyAnimation per sub-state
    static constexpr uint32_t kRetreatStates = 0x79CC, kRetreatSpeeds = 0x79D8;  // three u32, three f32
    static constexpr uint32_t kGraphics = 0x79E4;    // display data of the actor and its parts
    static constexpr uint32_t kStateTable = 0x79EC;  // one routine word per sub-state
    static constexpr uint32_t kAimOffsets = 0x7A9C;  // eight f32, degrees
    static constexpr uint32_t kJumpGravity = 0x7ABC, kJumpSpeed = 0x7AC0, kHopSpeed = 0x7AC4;
    static constexpr uint32_t kShotLift = 0x7AC8, kPushGravity = 0x7ACC;
    static constexpr uint32_t kEndingLift = 0x7AE4, kEndingFall = 0x7AE8;
    static constexpr uint32_t kLeapGravity = 0x7AEC, kLeapSpeed = 0x7AF0;
    static constexpr uint32_t kClimbFactor = 0x7AF4, kRetreatLift = 0x7AF8;
    static constexpr uint32_t kDropLine = 0x7AFC, kChargeLine = 0x7B00, kChargeSpeed = 0x7B04, kEdgeLine = 0x7B08;
    static constexpr uint32_t kPartSpacingX = 0x7B10, kPartSpacingY = 0x7B14;

    static constexpr uint16_t kKind = 0x41A4, kPartKind = 0x41A5, kBoltKind = 0x41A7;
    static constexpr uint16_t kPartnerKind = 0x4002, kThrownKind = 0x4144, kEndingKind = 0x4014;
    static constexpr uint32_t kIdClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kPartState = 35, kTurnState = 5;
    static constexpr int32_t kHits = 7;
    static constexpr int16_t kNoColumn = 10;
    static constexpr float kNear = 200.0f, kViewWide = 500.0f, kViewClose = 200.0f;
    // Service registry slots: the shot, its flash, and the opening's end.
    static constexpr uint32_t kShotSlot = 0, kFlashSlot = 1, kOpeningSlot = 12;
    static constexpr uint32_t kSelectorBlink = 512;
    // Sounds and table-sound rows.
    static constexpr uint32_t kSoundLand = 195, kSoundCaught = 655, kSoundShot = 32, kSoundHit = 180;
    static constexpr uint32_t kSoundLunge = 178, kSoundStomp = 179, kSoundRoar = 0x291, kSoundTouch = 0x22F;
    static constexpr uint32_t kSoundSlam = 181, kSoundFlee = 98, kSoundRetreat = 97, kSoundCharge = 0x271;
    static constexpr uint32_t kSoundEnd = 187;
    static constexpr uint32_t kRowHover = 92, kRowIntro = 99, kRowRumble = 106, kRowOpening = 110;
    static constexpr uint32_t kEventIntro = 30, kEventIntroEnd = 31, kEventHit = 32, kEventHitEnd = 33, kEventWait = 34,
                              kEventTurn = 38;
};

}  // namespace game
