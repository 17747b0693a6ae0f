// game/include/game/records/pause_board.h
// The pause board (kind 0x4020): its work record of child objects and the
// data of its overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 40 bytes, in the object's inline work area: the children it shows.
struct PauseBoardWork {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint32_t> frame{0x00}, second_frame{0x04};  // kind 0x402C
    static constexpr Field<uint32_t> backdrop{0x08};                   // kind 0x4025
    static constexpr Field<uint32_t> name_panel{0x0C}, status_panel{0x10}, record_panel{0x14};
    static constexpr Field<uint32_t> extra_panel{0x18};  // play mode 1 only
    static constexpr uint32_t kMarks = 3;
    static constexpr ArrayField<uint32_t, kMarks> marks{0x1C};  // not in play mode 1
};

struct PauseBoardOverlay {
    static constexpr uint32_t kCodeSize = 0x2C70;
    // Texts (16-bit codes, ended by a code of 0x100 or more).
    static constexpr uint32_t kStatusTitle = 0x2C70, kSlotTitleLow = 0x2C90, kSlotTitleHigh = 0x2CB8;
    static constexpr uint32_t kTotalTitle = 0x2CDC, kExtraText = 0x2CFC;
    static constexpr uint32_t kScoreTitle = 0x2D34, kRecordTitle = 0x2D64;
    static constexpr uint32_t kLineScoreTitle = 0x2D94, kLineRecordTitle = 0x2DB4;
    static constexpr uint32_t kHeaderText = 0x2DD8, kExtraHeaderText = 0x2DF4;
    static constexpr uint32_t kWideScoreTitle = 0x2E18, kWideRecordTitle = 0x2E38;
    static constexpr uint32_t kFixedScoreTitle = 0x2E58, kFixedRecordTitle = 0x2E70, kWideTotalText = 0x2E88;
    static constexpr uint32_t kModeTable = 0x2EAC;  // one routine word per mode
    static constexpr uint32_t kSecondFrameScale = 0x2EC0, kMarkScale = 0x2EC4, kFrameScale = 0x2EC8;
    static constexpr uint32_t kNameDepth = 0x2ECC, kStatusDepth = 0x2ED0, kRecordDepth = 0x2ED4;
    static constexpr uint32_t kRecordScale = 0x2ED8, kExtraDepth = 0x2EDC, kRecordScaleWithExtra = 0x2EE4;
    static constexpr uint32_t kPool = 0x31B0, kPoolStorage = 0x31C0, kPoolElements = 1;

    static constexpr uint16_t kKind = 0x4020, kMarkKind = 0x473B, kHistoryKind = 0x4013;
    static constexpr uint16_t kNamePanelKind = 0x4021, kStatusPanelKind = 0x4022, kRecordPanelKind = 0x4023;
    static constexpr uint16_t kExtraPanelKind = 0x40F2;
    static constexpr uint32_t kId = 0x40202200, kFrameId = 0x402C0200, kSecondFrameId = 0x402C0201;
    static constexpr uint32_t kBackdropId = 0x40250200, kMarkIdClass = 0x0200;
    static constexpr uint32_t kServiceSlot = 44;
    static constexpr uint8_t kClosed = 1, kOpen = 2;
    static constexpr uint8_t kPaused = 2;
    static constexpr uint16_t kStart = 0x1000;
    static constexpr float kLift = 25.0f;
    // The ROM's text headers of the area names and the sub-area names.
    static constexpr uint32_t kAreaNames = 0x0360DD60, kSubAreaNames = 0x0360DC04;
    // Glyphs: blank, the four-digit number's closing mark, the name frame,
    // the digits from 0x10; codes from 0x100 end a text, 0x1000 is its mark.
    static constexpr uint16_t kBlank = 0, kNumberEnd = 2, kFrameMark = 0x3B, kSkipped = 0x39, kDigits = 0x10;
    static constexpr uint16_t kEndMark = 0x1000, kFirstEnd = 0x100;
    static constexpr uint32_t kCells = 16, kCellWidth = 8, kRowWidth = 128;
    static constexpr uint32_t kNameCodes = 49;
    static constexpr int32_t kMaxScore = 9999;
    static constexpr uint32_t kBlinkOff = 60, kBlinkOn = 90, kPulsePeriod = 120;
};

}  // namespace game
