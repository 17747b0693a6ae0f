// game/include/game/records/spinning_selector.h
// The four-way spinning selector and the pieces it shows: the data of its
// overlay (offsets in its image, whose contents come with it) and the kinds
// and values it works with.
#pragma once

#include <cstdint>

namespace game {

struct SpinningSelectorOverlay {
    static constexpr uint32_t kCodeSize = 0x560;
    static constexpr uint32_t kGraphics = 0x560;        // display descriptor of the pieces and the status piece
    static constexpr uint32_t kStateTable = 0x568;      // routine word per mode, modes 0 to 6
    static constexpr uint32_t kSlowingStep = 0x590;     // f32
    static constexpr uint32_t kPlainScale = 0x5B4;      // f32: a piece not highlighted
    static constexpr uint32_t kHighlightScale = 0x5B8;  // f32

    // Kind codes this overlay serves.
    static constexpr uint16_t kSelector = 0x459F;
    static constexpr uint16_t kFirstPiece = 0x45DE, kLastPiece = 0x45E1;  // poses 0 to 3
    static constexpr uint16_t kStatusPiece = 0x45DA;                      // pose from the option word's bits 26-27
    static constexpr uint32_t kFirstPieceId = 0x45DE0200;                 // the next pieces' ids follow 0x10000 apart
    static constexpr uint32_t kPanelId = 0x40140200;                      // the fade panel, a kind of its own
    static constexpr uint32_t kPieces = 4, kPanelSlot = 4;                // child slots 0-3 the pieces, 4 the panel
    static constexpr float kPieceX[kPieces] = {-90.0f, -30.0f, 30.0f, 90.0f};
    static constexpr float kPieceY = 18.0f, kPieceZ = -0.1f;

    // Modes.
    static constexpr uint8_t kPieceMode = 1, kFadeOut = 2, kSpinning = 3, kSlowing = 4, kPause = 5, kFadeIn = 6;
    static constexpr float kStartSpeed = 1.5f, kStartPhase = 1.0f;  // phase units a frame; 8 units a piece
    static constexpr uint32_t kTickSound = 53, kStopPressSound = 515, kChosenSound = 531;
    static constexpr uint16_t kStopButtons = 0x9000;  // A or START
    static constexpr uint8_t kRumbleStrength = 50, kRumbleHold = 10, kRumbleDecay = 9;
    static constexpr int kFadeStep = 5;
    static constexpr int kFadeInFull = 250;  // from this level the panel is set full
    static constexpr int32_t kPauseFrames = 60;
    static constexpr uint32_t kRequestCode = 6, kRequestValue = 2;  // the game-state change at the end
};

}  // namespace game
