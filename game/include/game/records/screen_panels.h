// The screen-panel and picture-box overlay (ovl_CB55A0): the box group
// with its picture boxes and marker, the decorations around them, and the
// camera-pinned panels (backdrop, relay, static panel, icon row, counter,
// banner, ranking board). Image offsets are from the start of the overlay,
// wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenPanelsOverlay {
    static constexpr uint32_t kCodeSize = 0x4190;

    // Kinds.
    static constexpr uint16_t kBoxGroupKind = 0x4505, kPictureBoxKind = 0x4504, kMarkerKind = 0x40ED,
                              kDecorationKind = 0x40EE, kPlainDecorationKind = 0x4710, kBlinkerKind = 0x40EF,
                              kBackdropKind = 0x40F0, kRowsTextKind = 0x40F1, kLineTextKind = 0x40F2,
                              kIconRowKind = 0x40F3, kCounterKind = 0x40F4, kBannerKind = 0x40F5, kRelayKind = 0x40F6,
                              kStaticPanelKind = 0x40F7, kRankingBoardKind = 0x40F8;
    // Kinds these find among their children or request: the effect of
    // another overlay, and the text windows they write or fade.
    static constexpr uint16_t kEffectKind = 0x40EC, kFadingChildKind = 0x4024, kNumberKind = 0x4023,
                              kCompanionKindA = 0x4021, kCompanionKindB = 0x4022;
    // The entry's jump table covers the kinds from the marker on.
    static constexpr uint16_t kFirstTableKind = 0x40ED, kLastTableKind = 0x40F8;
    static constexpr uint32_t kEntryTable = 0x4798;  // 12 words, by kind - kFirstTableKind
    static constexpr uint32_t kEffectSlot = 6;       // the effect service, by kind
    static constexpr uint32_t kEffectRecord = 0x41A8;
    static constexpr uint16_t kCreatedIdClass = 0x2000;
    static constexpr uint8_t kMode = 1;

    // Camera pins: the depth offset and the three words of +0xB4, one set
    // for the panels and one for the banner.
    static constexpr uint32_t kPanelPin = 0x47E4, kBannerPin = 0x47F4;
    // The fade ramp's full value.
    static constexpr float kFullAlpha = 255.0f;

    // The box group.
    static constexpr uint32_t kGroupRoutines = 0x41BC, kGroupRoutineRow = 8;
    static constexpr uint8_t kGroupSubShown = 0, kGroupSubWaiting = 1;
    static constexpr uint32_t kBoxGrowFactor = 0x47C8;
    static constexpr float kMarkerRise = 30.0f;  // the marker stands this much lower in y
    // The byte's last group index is clamped so that it indexes the
    // work's four-entry arrays.
    static constexpr uint32_t kLastGroupIndex = 3;

    // The picture box.
    static constexpr uint32_t kBoxMotions = 0x41F8, kBoxGfxRecord = 0x4208, kBoxVertices = 0x4248,
                              kBoxIdleList = 0x4458, kBoxActiveList = 0x4498;
    static constexpr uint32_t kBoxRoutines = 0x44D8, kBoxRoutineRow = 16;
    static constexpr uint8_t kBoxSubIdle = 0, kBoxSubHighlighted = 1, kBoxSubChosen = 2, kBoxSubDone = 3;
    static constexpr uint32_t kSpinEase = 0x47CC, kRestSize = 0x47D0, kPulseMin = 0x47D4, kPulseMax = 0x47D8,
                              kChosenSize = 0x47DC;
    static constexpr uint32_t kBoxStartSound = 513, kBoxLeaveSound = 516, kBoxChosenSound = 167;
    static constexpr float kHighlightSpin = 12.0f, kChosenSpin = 10.0f, kSpinTarget = 1.0f;
    static constexpr float kSlowSteps = 100.0f, kFastSteps = 10.0f, kChosenSteps = 4.0f;
    static constexpr float kFullTurn = 360.0f;
    static constexpr uint32_t kUnmarkedFrameOffset = 4;  // the frame of an item not yet marked
    static constexpr uint32_t kPages = 6, kItemsPerPage = 4;

    // The marker and the decorations: motions, display records, entries
    // and state routines by kind.
    static constexpr uint32_t kMarkerExtra = 0x4190;
    static constexpr uint32_t kMarkerMotions = 0x4524, kMarkerGfxRecord = 0x4528, kMarkerEntries = 0x454C,
                              kMarkerRoutines = 0x4550;
    static constexpr uint32_t kDecorationMotions = 0x4584, kDecorationGfxRecord = 0x4588, kDecorationEntries = 0x45AC,
                              kDecorationRoutines = 0x45B0;
    static constexpr uint32_t kBlinkerMotions = 0x45E4, kBlinkerGfxRecord = 0x45E8, kBlinkerEntries = 0x4608,
                              kBlinkerRoutines = 0x460C;
    static constexpr uint32_t kFacingScale = 0x47E0;  // radians to the marker's angle
    static constexpr float kDecorationTurn = 90.0f;
    static constexpr float kBlinkFrames = 20.0f, kBlinkLift = 1.0f;

    // The backdrop, the relay and the static panel.
    static constexpr uint32_t kBackdropRoutines = 0x4614, kBackdropRoutineRow = 16, kBackdropGfxRecord = 0x4634;
    static constexpr uint8_t kBackdropSubIdle = 0, kBackdropSubFadeIn = 1, kBackdropSubFadeOut = 2,
                             kBackdropSubWait = 3;
    static constexpr float kBackdropFadeFrames = 14.0f, kBoardFadeFrames = 14.0f;
    static constexpr float kBackdropPivotX = 11.0f, kBackdropPivotY = 2.0f, kBackdropScaleX = 15.0f,
                           kBackdropScaleY = 3.0f;
    static constexpr uint8_t kChildReadyMode = 2, kChildGoMode = 3;
    static constexpr uint32_t kRelayRoutines = 0x46FC, kRelayRoutineRow = 8;
    static constexpr uint32_t kStaticRoutines = 0x4744, kStaticGfxRecord = 0x474C, kStaticScaleY = 0x4814;
    static constexpr float kStaticPivotX = 12.0f, kStaticPivotY = -31.0f, kStaticScaleX = 14.0f;
    static constexpr uint8_t kStaticAlpha = 200;

    // The icon row and the counter.
    static constexpr uint32_t kIconKinds = 0x4638, kIcons = 4;
    static constexpr uint32_t kIconRoutines = 0x4640, kIconRoutineRow = 12, kIconGfxRecord = 0x4658;
    static constexpr uint32_t kCounterRoutines = 0x465C, kCounterRoutineRow = 12, kCounterGfxRecord = 0x4674;
    static constexpr uint8_t kPanelSubShown = 0, kPanelSubFadeIn = 1, kPanelSubFadeOut = 2;
    static constexpr float kPanelFadeFrames = 5.0f;
    static constexpr float kPanelPivotX = 11.0f, kIconPivotY = -121.0f, kCounterPivotY = -70.0f, kPanelScaleX = 15.0f,
                           kPanelScaleY = 1.5f;
    static constexpr uint32_t kDigitCode = 16;  // a digit's text code is the digit + this
    static constexpr uint32_t kCounterColumn = 160, kCounterColumnStep = 16;

    // The banner.
    static constexpr uint32_t kBannerMotions = 0x46D0, kBannerGfxRecord = 0x46DC, kBannerRoutines = 0x46E4,
                              kBannerRoutineRow = 12;
    static constexpr uint32_t kBounce = 0x4804, kBannerScale = 0x4808;
    static constexpr uint8_t kBannerSubResting = 0, kBannerSubDropping = 1, kBannerSubLeaving = 2;
    static constexpr float kBannerPivotX = -159.0f, kBannerTop = 280.0f, kBannerRest = 147.0f;
    static constexpr int32_t kBannerLandings = 3;
    static constexpr uint32_t kLandingSound = 102;

    // The ranking board.
    static constexpr uint32_t kBoardRoutines = 0x4710, kBoardRoutineRow = 12, kBoardGfxRecord = 0x4728,
                              kRankLabel = 0x472C, kBoardScaleX = 0x480C, kBoardScaleY = 0x4810;
    static constexpr uint8_t kBoardSubResting = 0;
    static constexpr float kBoardPivotX = 14.0f, kBoardPivotY = -8.0f;
    static constexpr uint32_t kLabelCells = 12, kNameCells = 6, kScoreDigits = 5, kRankingRows = 5;
    static constexpr int32_t kCellWidth = 8, kRowHeight = 48, kLineGap = 16;
    static constexpr int32_t kWideIndent = 24, kScoreColumn = 48, kCurrentLineY = 32, kRankRowsTop = 64,
                             kTableTop = 112;
    static constexpr float kBlinkHalf = 8.0f, kBlinkCycle = 16.0f;
    static constexpr uint8_t kBlinkBlue = 64;
};

// The box group's work (108 bytes), written by its creator but for the
// boxes, their poses and highlight flags and the marker.
struct BoxGroupWork {
    static constexpr uint32_t kSize = 108;
    static constexpr uint32_t kBoxes = 4;
    static constexpr ArrayField<uint32_t, 5> boxes{0x00};  // 0 = none
    static constexpr ArrayField<int16_t, kBoxes> poses{0x14};
    static constexpr ArrayField<uint32_t, kBoxes> highlighted{0x1C};
    static constexpr ArrayField<float, 3 * kBoxes> positions{0x2C};  // x, y, z a box
    static constexpr Field<uint32_t> selected{0x5C};
    static constexpr Field<uint32_t> active{0x60};
    static constexpr Field<uint32_t> marker{0x64};  // 0 = none
    static constexpr Field<uint32_t> chosen{0x68};
};

// A picture box's work (16 bytes).
struct PictureBoxWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> shrinking{0x0};  // the pulse's way: 1 shrinking, 0 growing
    static constexpr ArrayField<float, 2> spin{0x8};  // added to the two angles each frame
};

// The 4-byte work of the panels and decorations: a frame counter.
struct PanelWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> counter{0x0};
};

// The banner's work (8 bytes).
struct BannerWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> landings{0x4};
};

}  // namespace game
