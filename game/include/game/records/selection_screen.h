// game/include/game/records/selection_screen.h
// The selection screen and its animated child groups: the screen parent's
// work record, the entries of the children's layout and motion tables, and
// the data of their overlay (offsets in its image, whose contents come
// with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 12 bytes, in the screen parent's inline work area.
struct SelectionScreenWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> fade_in{0x0};  // while non-zero the backdrop fades in
    static constexpr Field<uint32_t> backdrop{0x4};
    // The object whose parent's work holds the selection (word +0x48) and
    // the flag the screen raises in it once it is done (word +0x44).
    static constexpr Field<uint32_t> selection_holder{0x8};
};

// The work of the selection holder's parent, as the screen reads it.
struct SelectionHolderWork {
    static constexpr Field<uint32_t> done{0x44};
    static constexpr Field<uint32_t> selection{0x48};
};

// One child's entry of a layout frame (16 entries a frame, 55 frames).
struct SelectionLayoutEntry {
    static constexpr uint32_t kSize = 24, kFrameSize = 384, kEntries = 16;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};
    static constexpr Field<float> angle{0x10};
    static constexpr Field<int32_t> facing{0x14};
};

// A sub-state's motion record.
struct SelectionMotion {
    static constexpr Field<float> target_x{0x0}, target_y{0x4}, speed_x{0x8}, speed_y{0xC};
};

struct SelectionScreenOverlay {
    static constexpr uint32_t kCodeSize = 0x1260;
    static constexpr uint32_t kLayouts = 0x1260;
    static constexpr int32_t kLastFrame = 54;
    static constexpr uint32_t kGraphics = 0x64E0;
    static constexpr uint32_t kSlotKinds = 0x64E8;  // the ObjId of the eleventh child, by the current slot
    static constexpr uint32_t kMotions = 0x6548;    // a record address a sub-state
    static constexpr uint32_t kStateTable = 0x6568, kStateRow = 32;
    static constexpr uint32_t kRiseStep = 0x6660;
    static constexpr uint32_t kShrinkStep = 0x665C;
    static constexpr uint32_t kRiseShrink = 0x6664, kRestartScale = 0x6668;
    static constexpr uint32_t kFlySmallest = 0x666C, kFlyShrink = 0x6670;
    static constexpr uint32_t kSoundScale = 0x6674;
    static constexpr uint32_t kStepX = 0x6678, kStepY = 0x667C;

    static constexpr uint16_t kFirstKind = 0x463B;
    static constexpr uint32_t kScreenIndex = 16, kSoundIndex = 1, kPoseFourIndex = 23;
    static constexpr uint32_t kBackdropId = 0x40140200;
    static constexpr uint8_t kScreenMode = 2;
    static constexpr uint32_t kSoundRow = 93;
    static constexpr int16_t kNoColumn = 10;  // sound_column while no loop plays
    static constexpr int32_t kFadeStep = 5, kFadeFloor = 6;
    static constexpr uint8_t kFirstColourFloor = 155, kSecondColourTop = 100;
    static constexpr float kFadedScale = 1.5f;
    static constexpr int32_t kRiseFrames = 20, kFadeEvery = 2;
    static constexpr float kRiseTop = -30.0f, kRestartX = 160.0f, kRestartY = -10.0f;
    static constexpr float kLandMinX = 220.0f, kLandMaxX = 228.0f, kLandMinY = 31.0f, kLandMaxY = 35.0f;
    static constexpr int16_t kSoundFrames = 4;
    static constexpr uint32_t kSlotMaskCleared = 0xE00;
};

}  // namespace game
