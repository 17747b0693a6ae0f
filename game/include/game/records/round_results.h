// game/include/game/records/round_results.h
// The round results tally: the data of its overlay (offsets in its image,
// whose contents come with it), its companions and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RoundResultsOverlay {
    static constexpr uint32_t kCodeSize = 0x18B0;
    static constexpr uint32_t kGraphics = 0x18B0;  // ObjGfx word 0
    // f32 highlight values: bit 3 of the highlight counter clear, then set.
    static constexpr uint32_t kHighlight = 0x18B8, kHighlightSet = 0x18BC;
    // Blink bytes (blue of the display's colour), indexed 0 or 2.
    static constexpr uint32_t kTotalBlink = 0x18C0, kBestBlink = 0x18C4;
    static constexpr uint32_t kStateTable = 0x18C8;    // routine word per mode 0..12
    static constexpr uint32_t kServiceDepth = 0x1900;  // f32: z of the object slot 43 gives
    // Words handed to the three display spawns.
    static constexpr uint32_t kRowsWord = 0x1904, kTotalWord = 0x1908, kBestWord = 0x190C;

    static constexpr uint32_t kServiceSlot = 43;
    // The displays: kind, colour key and place.
    static constexpr uint16_t kRowsKind = 0x4024, kTotalKind = 0x40F1, kBestKind = 0x40F2;
    static constexpr uint32_t kRowsKey = 73, kNumbersKey = 75;
    static constexpr float kRowsX = 22.0f, kRowsY = 0.0f, kNumbersX = 78.0f, kTotalY = 57.0f, kBestY = 73.0f;
    // The fade over the whole screen.
    static constexpr uint32_t kFadeId = 0x40140000;
    static constexpr float kFadeX = 160.0f, kFadeY = 120.0f;
    static constexpr uint32_t kFadeDepthBits = 0x7F7FFFFF;  // the largest finite f32
    static constexpr int32_t kFadeFull = 255, kFadeInStep = 12, kFadeOutStep = 8;

    // Rows: one per round, then the total's.
    static constexpr uint32_t kRounds = 6, kTotalRow = 6, kRowSize = 48;
    static constexpr uint32_t kRowHighlightA = 0x1A, kRowHighlightB = 0x22;  // u16 in a row block
    static constexpr int32_t kRowX = 56, kRowFirstY = 16, kRowStep = 16;
    // Digits: five in all, the rows show four; glyph keys 16 + digit, 0 blank.
    static constexpr uint32_t kDigits = 5, kRowDigits = 4;
    static constexpr uint32_t kBlankKey = 0, kDigitKey = 16;
    static constexpr int32_t kDigitStep = 8, kRowDigitsX = 9;  // the rows' first digit at x + 9
    static constexpr int32_t kRowOnesX = 89, kTotalOnesX = 32;
    static constexpr int32_t kRowEndBase = kRowOnesX - kTotalOnesX;  // the end test's x base for a row
    static constexpr int32_t kRollFrames = 20;                       // each digit two frames

    // Modes, and the frames some of them wait.
    static constexpr uint8_t kModeShow = 1, kModeFadeIn = 2, kModeWait = 3, kModeRollRow = 4, kModeRollRowFrom = 5,
                             kModeSettleRow = 6, kModeRollTotal = 7, kModeRollTotalFrom = 8, kModeSettleTotal = 9,
                             kModeRanked = 10, kModeDone = 11, kModeFadeOut = 12;
    static constexpr int32_t kWaitFrames = 60, kRowFirstFrames = 60, kDigitFrames = 20, kTotalFirstFrames = 30,
                             kRankedFrames = 60;
    static constexpr uint32_t kTallyRow = 31, kTallyColumn = 0;  // the table sound under the tally
    static constexpr uint32_t kDigitSound = 190, kNumberSound = 191, kBestSound = 518;
    static constexpr uint16_t kButtons = 0x8000 | 0x4000 | 0x1000;
    static constexpr uint32_t kRanks = 5;
    static constexpr int32_t kLastPackedRound = 4;  // later rounds end the game's run of rounds
    static constexpr uint32_t kStateNextRound = 4, kStateRunEnd = 7;
};

struct RoundResultsWork {
    static constexpr uint32_t kSize = 72;
    static constexpr Field<int32_t> highlight_frames{0x00};
    static constexpr Field<int32_t> blink_frames{0x04};
    static constexpr Field<uint32_t> rows{0x08}, total_display{0x0C}, best_display{0x10}, fade{0x14};
    static constexpr ArrayField<int32_t, 6> scores{0x18};  // the round slots as the screen opened
    static constexpr ArrayField<int32_t, 5> digits{0x30};  // of the number tallied, units first
    static constexpr Field<int32_t> total{0x44};
};

}  // namespace game
