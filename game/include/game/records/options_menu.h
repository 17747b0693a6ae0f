// game/include/game/records/options_menu.h
// The options menu: a screen object that fades in, shows pages of text
// panels with a cursor highlight, edits the options of the save block (the
// sound output and the layout), resets parts of the saved data, and on
// leaving writes the save when it changed. The data of its overlay
// (offsets in its image, whose contents come with it) and its work record.
#pragma once

#include <bit>
#include <cstdint>

#include "game/record.h"

namespace game {

struct OptionsMenuOverlay {
    static constexpr uint32_t kCodeSize = 0x1C10;
    // Two sets of six u16 panel kind codes, by the panel set toggle.
    static constexpr uint32_t kPanelKinds = 0x1C10, kPanelSetSize = 12;
    // Text codes (u16): 12 per sound option, 5 per layout option.
    static constexpr uint32_t kSoundTexts = 0x1C28, kSoundTextLength = 12;
    static constexpr uint32_t kLayoutTexts = 0x1C70, kLayoutTextLength = 5;
    static constexpr uint32_t kResetGraphics = 0x1C84;  // u32 graphic number per reset choice
    // Highlight positions {f32 x, f32 y} per choice, of pages 5-9.
    static constexpr uint32_t kHighlightPositions[5] = {0x1C94, 0x1CAC, 0x1CC4, 0x1CDC, 0x1CFC};
    static constexpr uint32_t kRankingName = 0x1D0C, kTableName = 0x1D18;  // six u16 each
    static constexpr uint32_t kPageBuilders = 0x1D24;                      // routine word per page, 0 = none
    static constexpr uint32_t kTopPages = 0x1D4C;                          // u8: the page of each top entry
    static constexpr uint32_t kStateTable = 0x1D50, kStateRow = 40;
    static constexpr uint32_t kPanelScale = 0x1DA0;     // f32
    static constexpr uint32_t kBackdropDepth = 0x1DCC;  // f32

    static constexpr uint16_t kKind = 0x470A, kHighlightKind = 0x4710, kFaderKind = 0x4014;
    static constexpr uint16_t kIdClass = 0x2000;
    // The slot of the service registry whose item makes the backdrop, and
    // the item's word holding the routine.
    static constexpr uint32_t kBackdropSlot = 0, kBackdropMaker = 0xAC;

    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kOpening = 0, kClosing = 1, kPageOut = 2, kPageIn = 3, kWait = 4, kTopPage = 5,
                             kSoundPage = 6, kLayoutPage = 7, kResetPage = 8, kConfirmPage = 9;
    // Stick directions.
    static constexpr int32_t kRight = 1, kLeft = 2, kUp = 3, kDown = 4;
    static constexpr int8_t kStickDeadZone = 30;
    // Panel graphic numbers; the layout adds kAltGraphics to them.
    static constexpr uint32_t kTopGraphic = 0x57, kResetTitleGraphic = 0x5B, kEntryGraphic = 0x60, kAltGraphics = 0xB1;
    static constexpr uint32_t kPageGraphics[3] = {88, 89, 90};
    static constexpr float kTitleX = std::bit_cast<float>(0x418851EBu), kEntryX = 16.0f;  // 17.04
    static constexpr float kTopEntryY[2] = {-40.0f, 56.0f};
    static constexpr float kPageEntryY[3] = {-40.0f, -24.0f, -40.0f};
    static constexpr float kResetChoiceY = -48.0f, kResetEntryY = -24.0f;
    // The top page's text: the sound option's codes along row 0x30 from
    // x 0xC0 and the layout's along row 0x50 from x 0xD8, 8 apart.
    static constexpr int32_t kSoundTextX = 0xC0, kSoundTextRow = 0x30, kLayoutTextX = 0xD8, kLayoutTextRow = 0x50,
                             kGlyphStep = 8;
    static constexpr uint32_t kMoveSound = 0x204, kConfirmSound = 0x203, kCancelSound = 0x205, kResetSound = 0xA1;
    static constexpr int32_t kFaderStep = 8, kPanelFadeStep = 16, kPageWait = 8, kResetWait = 50;
    // Rumble of a confirm or cancel, and of a reset: strength, hold, decay.
    static constexpr uint8_t kPressRumble[3] = {0x32, 10, 9}, kResetRumble[3] = {100, 0x1E, 5};
    static constexpr uint8_t kLayoutBits = 0x0C, kLayoutOne = 0x04;  // in the option byte
    static constexpr int32_t kLeaveState = 4, kLeaveStageMode = 2;
    static constexpr uint32_t kRankingEntries = 5, kTableRows = 24, kTableColumns = 5;
    static constexpr uint32_t kStageParamsSize = 14;
};

// 0x44C bytes from the heap.
struct OptionsMenuWork {
    static constexpr uint32_t kSize = 0x44C;
    static constexpr uint32_t kPanels = 6;
    static constexpr Field<uint8_t> row{0x00};  // the page in progress; a page fade ends on it
    static constexpr Field<int32_t> top_choice{0x04};
    static constexpr Field<int32_t> sound_choice{0x08};
    static constexpr Field<int32_t> layout_choice{0x0C};
    static constexpr Field<int32_t> reset_choice{0x10};
    static constexpr Field<int32_t> confirm_choice{0x14};  // 0 confirms
    static constexpr Field<uint32_t> backdrop{0x18}, highlight{0x1C}, fader{0x20};
    static constexpr ArrayField<uint32_t, kPanels> panels{0x24};
    static constexpr Field<int32_t> panel_count{0x3C};
    static constexpr Field<int32_t> panel_fade{0x40};
    static constexpr Field<int32_t> panel_set{0x44};  // 0 or 1, flipped at each page build
    static constexpr Field<int32_t> stick{0x48};      // the last stick direction
    static constexpr uint32_t kSnapshot = 0x4C;       // the save block as last taken
    static constexpr uint32_t kClearedFirst = 0x04, kClearedEnd = 0x4C;
    // The choice words of pages 5-9, by page.
    static constexpr Field<int32_t> kChoices[5] = {top_choice, sound_choice, layout_choice, reset_choice,
                                                   confirm_choice};
    static constexpr int32_t kChoiceCounts[5] = {3, 3, 2, 4, 2};
};

}  // namespace game
