// The name entry screen: a character grid with a cursor on which a name of
// up to six characters is entered for the ranking tables, and the flip of
// a grid cell. The data of its overlay (offsets in its image; the data
// part from kCodeSize on) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct NameEntryOverlay {
    static constexpr uint32_t kCodeSize = 0x1EC0;
    // Cursor places: f32 x and word y by row; 8-byte entries and f32
    // scales by table selector; f32 x by character count.
    static constexpr uint32_t kRowX = 0x1EC0, kRowY = 0x1EF4;
    static constexpr uint32_t kSelectorEntries = 0x1F08, kSelectorScales = 0x1F30;
    static constexpr uint32_t kCountX = 0x1F44;
    static constexpr uint32_t kGraphics = 0x1F5C;
    // s16 image tables of 13 columns a row, by table selector 1, 2 and 0.
    static constexpr uint32_t kImagesFirst = 0x2148, kImagesSecond = 0x21CC, kImagesPlain = 0x2250;
    static constexpr uint32_t kKeyPoses = 0x22E0;  // s32 pose number by grid key
    static constexpr uint32_t kStateTable = 0x2454;
    // f32 places of the children: the text line, the cursor, the cell.
    static constexpr uint32_t kTextPlace = 0x2480, kCursorPlace = 0x2488, kCellPlace = 0x2490;
    static constexpr uint32_t kLowerRowScale = 0x2498;
    static constexpr uint32_t kShrinkStep = 0x249C, kScaleCeiling = 0x24A0, kGrowthStep = 0x24A4;

    static constexpr uint32_t kWorkSize = 72, kBufferBytes = 352;
    static constexpr uint32_t kColumns = 13, kLastColumn = 12, kLastRow = 5, kLowerRow = 5, kLastLowerColumn = 4;
    static constexpr uint32_t kNameLength = 6, kLastSlot = 5, kGlyphWidth = 8;
    // Keys: 0-4 the lower row's (3 delete, 4 end), then the grid's five a row.
    static constexpr uint32_t kDeleteKey = 3, kEndKey = 4, kKeysPerRow = 5;
    static constexpr uint16_t kBackCode = 67, kForwardCode = 68;
    static constexpr uint16_t kTextKind = 0x4024, kCursorKind = 0x40F1, kFadeKind = 0x4014;
    static constexpr uint32_t kFadeId = 0x40140200;
    static constexpr uint8_t kFadeInMode = 2, kInputMode = 3, kChosenMode = 4, kLeavingMode = 7;
    static constexpr uint32_t kFlipStates = 6;  // state indexes below this take the confirm button
    static constexpr uint32_t kStepSound = 0x204, kCancelSound = 0x205, kEndSound = 0x203, kKeySound = 196,
                              kSameKeySound = 197, kCharacterSound = 0x289;
    static constexpr uint16_t kConfirm = 0x8000, kCancel = 0x4000;
    static constexpr uint8_t kFadeStep = 16, kLeaveStep = 5, kLeaveDone = 250;
    // Game-state requests after the entry: a stage record by the screen
    // layout, or the ranking. The request keeps a value's low byte: the
    // 0x143 the screen's code loads for the ranking arrives as 0x43.
    static constexpr uint32_t kWideRecordState = 9, kRecordState = 41, kRankingState = 0x43;
    static constexpr uint32_t kRankingEntries = 5;
};

struct NameEntryWork {
    static constexpr ArrayField<uint32_t, 2> buffers{0x00};
    static constexpr Field<uint32_t> buffer_index{0x08};  // the buffer built last
    // The grid key last chosen; in a cell, the image table selector.
    static constexpr Field<int32_t> key{0x0C};
    // Characters entered (the index of the next); in a cell, its state index.
    static constexpr Field<int32_t> count{0x10};
    static constexpr Field<int32_t> flip_frames{0x14};
    static constexpr Field<uint16_t> code{0x18};  // the character under the cursor; a cell's image
    static constexpr ArrayField<uint16_t, 6> name{0x1A};
    static constexpr Field<float> cursor_x{0x28}, cursor_y{0x2C};
    static constexpr Field<float> fade_hold{0x34};
    static constexpr Field<uint32_t> cursor{0x38}, text{0x3C}, cell{0x40};
    static constexpr Field<uint32_t> fade{0x44};  // the object that fades the screen out
};

}  // namespace game
