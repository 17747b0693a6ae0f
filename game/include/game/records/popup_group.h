// ovl_C6A300: the pop-up group, four kinds that emerge from hiding on their
// start signals, idle, and withdraw when touched or when the group ends.
// Image offsets are from the start of the overlay, wherever the game loaded
// it; the contents come from the cartridge, the group record and the pool
// lie in the storage past the image.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PopupGroupOverlay {
    static constexpr uint32_t kCodeSize = 0x15B0;
    static constexpr uint32_t kPoolFlag = 0x15B0;      // u32: 1 once the pool is set up
    static constexpr uint32_t kBurstKinds = 0x15B4;    // 7 u16: kinds the burst's touch makes in the pool
    static constexpr uint32_t kScatterRise = 0x15C4;   // 8 f32: vertical speed by depth & 7
    static constexpr uint32_t kScatterSides = 0x15E4;  // 2 f32: direction factor by a random bit
    static constexpr uint32_t kFrames = 0x15EC;        // PopupFrame by frame number
    // By sequence 0 and 1: s32 frame numbers and body display frames by
    // step, and four s32 idle display frames.
    static constexpr uint32_t kSequenceFrames = 0x1D0C, kSequenceFrames1 = 0x1D5C;
    static constexpr uint32_t kBodyFrames = 0x1DA4, kBodyFrames1 = 0x1DF4;
    static constexpr uint32_t kGfx = 0x1E3C;  // the display source
    static constexpr uint32_t kIdleFrames = 0x1E44, kIdleFrames1 = 0x1E54;
    static constexpr uint32_t kLastSteps = 0x1E64;   // 2 s32: the last step of each sequence
    static constexpr uint32_t kStateTable = 0x1E6C;  // routine word by state 0-9
    // f32 scale x, y of each kind that sets its own.
    static constexpr uint32_t kCollectorScale = 0x1EA0, kPassageScale = 0x1EA8, kPlainScale = 0x1EB0;
    static constexpr uint32_t kGroup = 0x20C0;  // PopupGroupRecord
    static constexpr uint32_t kPool = 0x20D0;   // ObjPool
    static constexpr uint32_t kPoolStorage = 0x20E0;
    static constexpr uint32_t kPoolElements = 7;

    // The burst ends the group's play and gives out what the pool holds;
    // the collector takes what the player carries; the passage lets the
    // player by once; the plain one only withdraws.
    static constexpr uint16_t kBurstKind = 0x4147, kCollectorKind = 0x414A, kPassageKind = 0x414B, kPlainKind = 0x4719;
    static constexpr uint16_t kBodyKind = 0x4146;
    static constexpr uint16_t kBannerKind = 0x4733;     // made on its own by the burst's touch
    static constexpr uint16_t kCarriedKind = 0x4115;    // what the collector hands over
    static constexpr uint16_t kScatteredKind = 0x4034;  // what each handed-over object becomes
    static constexpr uint32_t kIdLow = 0x2000;
    static constexpr uint32_t kWorkSize = 36;
    static constexpr uint32_t kScatterService = 21;

    static constexpr uint8_t kStateBurst = 1, kStateBurstRetreat = 3, kStateCollector = 4, kStateCollectorRetreat = 5,
                             kStatePlain = 6, kStatePlainRetreat = 7, kStatePassageWait = 8, kStatePassage = 9;
    static constexpr int32_t kPhaseEmerging = 0, kPhaseIdle = 1, kPhaseRetreating = 2;
    static constexpr int32_t kRetreatFrom = 19, kCollectorRetreatFrom = 17;
    static constexpr int32_t kIdleFrameTime = 8;
    static constexpr int32_t kGroupRunning = 0, kGroupBurst = 1, kGroupCollected = 2;
    static constexpr int32_t kPassed = 777;  // the group's passage word once the player went by
    static constexpr uint32_t kTouchSound = 194;
    static constexpr uint32_t kEventTouch = 9, kEventCollect = 10, kEventPassed = 18, kEventCollectMany = 19;
    static constexpr int32_t kManyCollected = 7;
    static constexpr float kFrameOffsetX = 18.0f, kBaseDrop = 6.0f, kScreenAngle = 12.0f;
    static constexpr float kBannerX = 110.0f, kBannerY = -160.0f, kPoolY = -70.0f, kFrontZ = 0.5f;
    static constexpr float kScatterSpeed = 7.0f, kScatterAngle = 90.0f, kChildAngleStep = 4.0f;
};

// The work record (36 bytes, inline).
struct PopupWork {
    static constexpr Field<uint32_t> body{0x00};  // 0 when none was made
    static constexpr Field<float> base_x{0x04}, base_y{0x08};
    static constexpr Field<int32_t> ended{0x0C};  // 1 once touched or told to end
    static constexpr Field<int32_t> phase{0x10};  // PopupGroupOverlay::kPhase...
    static constexpr Field<int32_t> idle_countdown{0x14};
    static constexpr Field<int32_t> step{0x18};  // sequence step, or the idle frame 0-3
    static constexpr Field<int32_t> spare{0x1C};
    static constexpr Field<int32_t> signalled{0x20};  // collector: started by the third signal word
};

// The group's shared record (16 bytes in the overlay's storage); its address
// is GameGlobals::count_record while the overlay is loaded.
struct PopupGroupRecord {
    static constexpr Field<int32_t> handed_over{0x0};  // objects the collector took, plus one
    static constexpr Field<int32_t> counter{0x4};
    static constexpr Field<int32_t> phase{0x8};  // PopupGroupOverlay::kGroup...; kept across entries
    static constexpr Field<int32_t> passage{0xC};
};

// A frame of the sequences (48 bytes at kFrames + 48 n).
struct PopupFrame {
    static constexpr uint32_t kSize = 48;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};
    static constexpr Field<int32_t> body_x{0x18}, body_y{0x1C};
    static constexpr Field<float> body_scale_x{0x20}, body_scale_y{0x24};
    static constexpr Field<int32_t> body_hidden{0x2C};
};

// The record the scatter service is handed (32 bytes).
struct PopupScatterRequest {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> object{0x00};
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr ArrayField<float, 3> position{0x08};
    static constexpr Field<float> speed_x{0x14}, speed_y{0x18};
    static constexpr Field<int32_t> count{0x1C};
};

}  // namespace game
