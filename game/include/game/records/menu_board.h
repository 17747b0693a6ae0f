// The menu board: a board with a title, two markers, ten buttons and a
// drifting piece, read from the pad to choose a side, save or leave. The
// data of its overlay (offsets in its image; the data part from kCodeSize
// on) and the board's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct MenuBoardOverlay {
    static constexpr uint32_t kCodeSize = 0x1030;
    static constexpr uint32_t kSteps = 0x1094;  // ObjStateEntry records
    static constexpr uint32_t kGraphics = 0x10BC;
    static constexpr uint32_t kButtonX = 0x10CC, kButtonY = 0x10F4;       // f32 by button
    static constexpr uint32_t kMarkerSpeeds = 0x1144;                     // f32 x-speed target by marker instance
    static constexpr uint32_t kStickLatch = 0x1150, kSelection = 0x1154;  // words
    static constexpr uint32_t kStateTable = 0x1158, kStateRow = 24;
    static constexpr uint32_t kMarkerScaleA = 0x11D0, kMarkerScaleB = 0x11D4, kButtonScale = 0x11D8;
    static constexpr uint32_t kMarkerStep = 0x11DC;
    static constexpr uint32_t kPieceScale = 0x11E0, kPieceStepX = 0x11E4, kPieceStepY = 0x11E8;
    static constexpr uint32_t kTextDepth = 0x11F0;
    static constexpr uint32_t kPieceStopX = 0x11F4, kPieceStopY = 0x11F8;

    static constexpr uint16_t kBoard = 0x4639, kTitle = 0x463A, kButton = 0x463D, kMarker = 0x463F, kPiece = 0x4672;
    static constexpr uint16_t kPartner = 0x464B, kTextKind = 0x4024;
    static constexpr uint16_t kFirstInstance = 512;
    static constexpr uint32_t kButtons = 10, kWorkSize = 80;
    static constexpr uint32_t kPieceId = 0x46720200;
    static constexpr uint32_t kTextId = 86;
    static constexpr int32_t kButtonWaitFrames = 34, kTitleWaitFrames = 180, kPieceRestFrames = 20;
    static constexpr int8_t kStickDeadZone = 30;
    static constexpr uint32_t kLeft = 1, kRight = 2;
    static constexpr uint16_t kConfirm = 0x8000, kCancel = 0x4000, kStart = 0x1000;
    static constexpr uint32_t kChooseSound = 0x203, kStepSound = 0x204, kBackSound = 0x205, kBellSound = 93;
    static constexpr uint8_t kLeavingMenuEntry = 3;
    static constexpr uint32_t kWideRecordState = 9, kRecordState = 41, kTitleState = 4;
    static constexpr uint8_t kRumbleStrength = 50;
    static constexpr uint16_t kSelectGlyph = 12;
    static constexpr uint32_t kSideGlyphX = 64;  // the right side's glyph x in the text line
};

struct MenuBoardWork {
    static constexpr Field<uint32_t> title{0x00}, marker_a{0x04}, marker_b{0x08}, marker_c{0x0C};
    static constexpr ArrayField<uint32_t, 10> buttons{0x10};
    static constexpr Field<uint32_t> piece{0x38}, text{0x3C}, partner{0x40}, bell{0x44};
    static constexpr Field<int32_t> result{0x48};
    static constexpr Field<uint32_t> text_made{0x4C};
    static constexpr uint32_t kClearedStart = 0x40, kClearedEnd = 0x50;
};

// What the board's partner (kind 0x464B) keeps: the go word the board sets
// and the object that found it.
struct MenuBoardPartnerWork {
    static constexpr Field<uint32_t> go{0x00};
    static constexpr Field<uint32_t> finder{0x08};
};

}  // namespace game
