// game/include/game/records/jointed_flyer.h
// The jointed flyer: an enemy of four children, a panel drawn as screen
// image quads and three limbs, that it moves, scales, turns and fades from
// pose tables every frame. The data of its overlay (offsets in its image,
// whose contents come with it), its sequence and pose records, and its
// work. The names say "jointed" to keep them apart from the two-part
// flyers' records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct JointedFlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x1990;
    static constexpr uint32_t kLimbPoses = 0x1990;  // rows of three JointedFlyerPose
    static constexpr uint32_t kLimbRow = 60;
    static constexpr uint32_t kPanelPoses = 0x1BAC;  // JointedFlyerPose by panel pose
    static constexpr uint32_t kSequences = 0x1DEC;   // JointedFlyerSequence by state
    static constexpr uint32_t kGraphics = 0x1EC4;    // display table of the panel and the limbs
    static constexpr uint32_t kPanelImage = 0x1ECC;  // the panel's image data
    static constexpr uint32_t kStateTable = 0x1EFC;  // routine word by state
    // f32 constants.
    static constexpr uint32_t kSeekNearX = 0x1F68, kSeekNearXOffset = 0x1F6C, kSeekFarX = 0x1F70, kSeekStepX = 0x1F74;
    static constexpr uint32_t kSeekNearY = 0x1F78, kSeekNearYOffset = 0x1F7C, kSeekFarY = 0x1F80, kSeekStepY = 0x1F84;
    static constexpr uint32_t kSeekDamping = 0x1F88, kDriftDamping = 0x1F8C;
    static constexpr uint32_t kRecoilLateStep = 0x1F90, kRecoilDownStep = 0x1F94, kRecoilUpStep = 0x1F98;
    static constexpr uint32_t kEntrySlide = 0x1F9C, kShrink = 0x1FA0, kVanishScale = 0x1FA4;
    static constexpr uint32_t kHitSpeedUp = 0x1FA8, kLimbDepth = 0x1FAC;

    static constexpr uint16_t kFlyerKind = 0x4599, kPanelKind = 0x459A, kLimbKind = 0x459B;
    static constexpr uint32_t kChildIdLow = 0x2000;
    static constexpr uint32_t kLimbs = 3;
    static constexpr uint8_t kChildAttach = 2;
    static constexpr uint8_t kMode = 1;
    enum State : uint8_t {
        kEntry = 0,
        kHurt = 1,
        kThird = 3,  // entered at the entry's end and after several states, with its sound
        kTouched = 5,
        kTimedEnd = 6,
        kDefeated = 7,
        kChild = 8,
    };
    static constexpr uint8_t kAfterFirst = 2, kAfterSecond = 4;  // states entered at sequence ends
    static constexpr int32_t kHitPoints = 2;
    static constexpr int32_t kSoundPitchTop = 3;  // its sounds carry this less the hit points left
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kRoamRow = 94, kEntryRow = 103;  // looping table sounds
    static constexpr uint32_t kThirdSound = 643, kHitSound = 644, kTouchSound = 652, kDefeatSound = 653;
    static constexpr uint32_t kSlideEvent = 27, kEntryEndEvent = 28, kTimedEvent = 29;
    static constexpr int32_t kEntryStageCode = -100;
    static constexpr float kLimbLift = 37.0f;
    static constexpr int32_t kFadeStep = 5;
    static constexpr int32_t kDecisionFrames = 59;  // a decision once the counter passes it
    static constexpr float kNearX = 160.0f, kNearY = 120.0f, kAboveY = 48.0f, kRecoilReach = 120.0f;
    static constexpr float kEntryStop = 184.0f;
    static constexpr int32_t kEntryLoops = 7, kSlideLoops = 6;
    static constexpr int32_t kEntryEndSound = 4, kEntryEndFrames = 68;
    static constexpr int32_t kRecoilFrames = 120, kRecoilLate = 60, kFlashFrames = 50;
    static constexpr int32_t kTimedHook = 30, kTimedFrames = 210;
    static constexpr uint16_t kEntryRemoved = 0x4528;  // the screen slot let go at the defeat
    static constexpr uint16_t kAttackerKind = 0x4002;
    static constexpr uint8_t kThrownMode = 104;
    // The player's mode and sub-states while something holds it.
    static constexpr uint8_t kHeldMode = 10, kHeldSubStates[3] = {10, 11, 17};
    // Panel image: its size and cells.
    static constexpr uint32_t kImageWidth = 128, kImageColumns = 1, kImageCell = 11, kImageRows = 12;
    // What the bounced attacker shakes the controller by.
    static constexpr uint8_t kShakeStrength = 80, kShakeHold = 30, kShakeDecay = 9;
};

// A state's sequence of keys, 24 bytes.
struct JointedFlyerSequence {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x0};  // u8 per key: frames
    static constexpr Field<uint8_t> keys{0x4};
    static constexpr Field<uint32_t> limb_rows{0x8};    // s16 per key, one more: the limbs' pose row
    static constexpr Field<uint32_t> panel_poses{0xC};  // s16 per key
};

// One child's pose, 20 bytes.
struct JointedFlyerPose {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<uint8_t> flag{0xE};  // panel: fade the limbs out; limb: mirrored
    static constexpr Field<int16_t> frame{0x10};
};

// The flyer's 44 bytes in its inline work area.
struct JointedFlyerWork {
    static constexpr uint32_t kSize = 44;
    static constexpr Field<uint16_t> cleared{0x00};
    static constexpr Field<uint32_t> key{0x04};
    static constexpr Field<uint32_t> frame{0x08};
    static constexpr Field<uint32_t> fade{0x0C};   // the limbs' alpha, 0..255
    static constexpr Field<uint32_t> logic{0x10};  // motion logic run by the states, 0 none
    static constexpr Field<uint32_t> decision{0x14};
    static constexpr Field<float> speed_factor{0x18};
    static constexpr ArrayField<uint32_t, 3> limbs{0x1C};
    static constexpr Field<uint32_t> panel{0x28};
};

// The panel's 4 bytes: its screen-image block.
struct JointedFlyerPanelWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> block{0x0};
};

}  // namespace game
