// game/include/game/records/results_tally.h
// The stage results tally: the data of its overlay (offsets in its image,
// whose contents come with it), the displays it makes and its work record.
#pragma once

#include "game/record.h"

namespace game {

struct ResultsTallyOverlay {
    static constexpr uint32_t kCodeSize = 0x2180;
    static constexpr uint32_t kGraphics = 0x2180;  // ObjGfx word +0
    // Label records painted into the lines display: layout 1, and any other.
    static constexpr uint32_t kLabelsLayout1 = 0x2188, kLabelsOther = 0x21B8;
    // The title's x (f32 words, one per world): layouts other than 0, and 0.
    static constexpr uint32_t kTitleXOther = 0x21A0, kTitleXLayout0 = 0x21D8;
    // Blink bytes (blue of the display's colour), each pair 2 apart: phase
    // bit 4 clear, then set.
    static constexpr uint32_t kTotalBlink = 0x21F0, kBestBlink = 0x21F4, kBlinkSecond = 2;
    static constexpr uint32_t kStateTable = 0x21F8;  // routine word per mode 0..21
    // Depths (the fifth spawn argument) and scales of the children, f32.
    static constexpr uint32_t kTitleDepthLayout0 = 0x2250, kTitleDepthOther = 0x2254, kTitleDepthSpecial = 0x2258;
    static constexpr uint32_t kTitleScaleX = 0x225C, kTitleScaleY = 0x2260;
    static constexpr uint32_t kServiceObjectZ = 0x2264;
    static constexpr uint32_t kLinesDepth = 0x2268, kLinesScale = 0x226C;
    static constexpr uint32_t kTotalDepth = 0x2270, kTotalScale = 0x2274;
    static constexpr uint32_t kBestDepth = 0x2278, kBestScaleX = 0x227C, kBestScaleY = 0x2280;

    // The displays: kind codes, resource numbers and places.
    static constexpr uint16_t kTitleKind = 0x4021, kLinesKind = 0x4024, kTotalKind = 0x40F1, kBestKind = 0x40F2;
    static constexpr uint32_t kTitleSpecialResource = 59, kTitleResource = 60;  // + world
    static constexpr uint32_t kLinesResource = 71, kNumbersResource = 72;
    static constexpr float kTitleY = -70.0f, kLinesX = 12.0f, kNumbersX = 54.0f, kTotalBelowLines = 52.0f,
                           kBestY = 66.0f;
    static constexpr float kLowered = 16.0f;  // the displays' drop without a best-score display
    static constexpr uint32_t kLabelsX = 0, kLabelsRow = 0x90;
    static constexpr uint32_t kServiceSlot = 43;  // supplies one more child
    static constexpr uint32_t kClosingId = 0x40140200;
    // The tally's own sprite tiles lowered to make room: the first eight of
    // each table, by 16 pixels (S10.2).
    static constexpr uint32_t kLoweredTiles = 8;
    static constexpr int16_t kTileLowering = 64;
    static constexpr uint32_t kShownTile = 7;  // the tile that shows the kind's image outside record mode

    // Digits: glyph keys, places in the displays, the spin.
    static constexpr uint32_t kDigits = 4, kLines = 6;
    static constexpr int32_t kMaxValue = 9999, kCountWorth = 100;
    static constexpr uint32_t kBlankKey = 0, kDigitKey = 0x10;
    static constexpr int32_t kLinesOnesX = 0x60, kNumbersOnesX = 0x18, kDigitStep = 8;
    static constexpr int32_t kLineRowStep = 16;  // line k in row 16k
    static constexpr int32_t kSpinFrames = 20;   // each digit shown two frames
    static constexpr uint32_t kWorldTypeSpecial = 3;

    // Stage flag word bits the tally settles outside record mode.
    static constexpr uint32_t kFlagCountShift = 14, kFlagCountMask = 7, kFlagCountMax = 7;
    static constexpr uint32_t kFlagCounted = 0x200, kFlagCountedDone = 0x100;
    static constexpr uint32_t kFlagBonusA = 0x400, kFlagBonusADone = 0x40 | 0x1000;
    static constexpr uint32_t kFlagBonusB = 0x800, kFlagBonusBDone = 0x80 | 0x2000;
    static constexpr uint32_t kBonusLine = 5;  // the line the bonus flags add a count to

    // Modes and their lengths in frames.
    static constexpr uint8_t kModeCompute = 1, kModeShow = 2, kModeStartSound = 3, kModeFirstPause = 4,
                             kModeTotalPause = 16, kModeTotal = 17, kModeRecord = 18, kModeRecordBlink = 19,
                             kModeWait = 20, kModeFade = 21;
    static constexpr int32_t kFirstPauseFrames = 60, kPauseFrames = 20, kRecordFrames = 60;
    static constexpr uint32_t kCountingRow = 31, kCountingColumn = 0;
    static constexpr uint32_t kLineSound = 190, kTotalSound = 191, kRecordSound = 518;
    static constexpr uint16_t kWaitButtons = 0x8000 | 0x4000 | 0x1000;
    static constexpr int32_t kFadeStep = 12, kFadeFull = 255;
    // Next game states.
    static constexpr uint32_t kStateRanked = 1, kStateSpecial = 4, kStateNext = 6, kStateNextLayout1 = 9,
                              kStateWorldEnd = 26, kStateNextOther = 41;
    static constexpr uint32_t kWorldEndA = 2, kWorldEndB = 5;
    static constexpr int32_t kSpecialStageMode = 2;
    static constexpr uint32_t kRanks = 5;
};

struct ResultsTallyWork {
    static constexpr uint32_t kSize = 176;
    static constexpr Field<int32_t> hidden_lines{0x00};  // 6, less one as each line and the total is reached
    static constexpr Field<int32_t> digit{0x04};         // the next digit to reveal, 0 = ones
    static constexpr Field<int32_t> unused{0x08};
    static constexpr Field<int32_t> blink_phase{0x0C};
    static constexpr Field<int32_t> new_record{0x10};
    static constexpr Field<uint32_t> title{0x14}, closing{0x18}, lines{0x1C}, total_display{0x20}, best_display{0x24};
    static constexpr Field<int32_t> total{0x28}, best{0x2C};
    // Digits ones first: four per line, then the total's and the best's.
    static constexpr ArrayField<int32_t, 24> line_digits{0x30};
    static constexpr ArrayField<int32_t, 4> total_digits{0x90}, best_digits{0xA0};
};

}  // namespace game
