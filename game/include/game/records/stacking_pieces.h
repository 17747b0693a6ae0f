// game/include/game/records/stacking_pieces.h
// The stacking pieces the player carries as a swaying tower: their work
// record and the data of their overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a stacking piece (16 bytes, inline).
struct StackingPieceWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int32_t> above_slot{0x4};     // child slot of the piece stacked on this one
    static constexpr Field<float> side_offset{0x8};      // of the piece on the player: toward -20 or +20
    static constexpr Field<int16_t> routine_index{0xC};  // into StackingPieceOverlay::kRoutines
};

// Offsets into the stacking pieces' overlay image (contents from the ROM).
struct StackingPieceOverlay {
    static constexpr uint32_t kCodeSize = 0x1260;
    static constexpr uint16_t kPieceKind = 0x4115, kMadeKind = 0x453C;
    // The kind another kind makes.
    static constexpr uint32_t kMotions = 0x128C;  // descriptor array per sub-kind
    static constexpr uint32_t kMadeGraphics = 0x1290;
    static constexpr uint32_t kMadeEntries = 0x1298;
    static constexpr uint32_t kMadeStates = 0x12AC;  // routine at 4 x (mode + sub-kind)
    // The piece.
    static constexpr uint32_t kPieceGraphics = 0x12B4;
    static constexpr uint32_t kThrowFactors = 0x137C;  // two f32, by a random bit
    static constexpr uint32_t kRoutines = 0x1384;      // three routine words
    static constexpr uint32_t kPieceStates = 0x1390;   // routine at 12 x mode + 4 x sub-kind
    static constexpr uint32_t kPieceStateRow = 12;
    static constexpr uint32_t kDrag = 0x13C0;
    static constexpr uint32_t kGravity = 0x13C4;
    static constexpr uint32_t kThrownGravity = 0x13F8;
    static constexpr uint32_t kFallTerm = 0x13FC;  // constant term of the vertical acceleration
    static constexpr uint32_t kCarriedDepth = 0x1400;
};

// The constants of one of the three sway routines.
struct PieceSway {
    uint32_t push_factor, restoring, restoring_rising, limit, fast, slow, band_high, band_low;
};
inline constexpr PieceSway kCarriedSway{0x12D0, 0x12E8, 0x1300, 0x1318, 0x13C8, 0x13CC, 0x13D0, 0x13D4};
inline constexpr PieceSway kStackedSway{0x1330, 0x1348, 0x1360, 0x1378, 0x13D8, 0x13DC, 0x13E0, 0x13E4};
inline constexpr PieceSway kStackedSnapSway{0x1330, 0x1348, 0x1360, 0x1378, 0x13E8, 0x13EC, 0x13F0, 0x13F4};

}  // namespace game
