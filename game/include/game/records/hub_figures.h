// game/include/game/records/hub_figures.h
// The figures of the hub scene and the cursor that picks one: their work
// records and the data of their overlay images.
#pragma once

#include "game/record.h"

namespace game {

struct HubFigure {
    static constexpr uint16_t kFirstKind = 0x41F1;   // figure n is kind 0x41F0 + n, n = 1..8
    static constexpr uint16_t kMarkerKind = 0x41F9;  // a child of the group that is no figure
    static constexpr uint16_t kCompanionKind = 0x41FB;
    static constexpr uint16_t kGroupKind = 0x41FC;
    static constexpr uint16_t kFadeKind = 0x4014;
};

struct FigureWork {
    static constexpr uint32_t kSize = 44;
    static constexpr uint32_t kNeighbours = 7, kTestedNeighbours = 6;
    static constexpr int32_t kCursorOn = 1, kChosen = -1;
    static constexpr Field<int32_t> cursor{0x00};  // written by the cursor
    static constexpr Field<int32_t> phase{0x04};   // picks one of each pair of walk states
    static constexpr Field<float> ground_y{0x08};
    static constexpr ArrayField<uint32_t, kNeighbours> neighbours{0x0C};  // 0 = empty
    static constexpr Field<uint32_t> fade{0x28};
};

// Offsets into the hub figures' overlay image (contents from the ROM).
struct FigureOverlay {
    static constexpr uint32_t kCodeSize = 0x2530;
    static constexpr uint32_t kDisplay = 0x2530;
    static constexpr uint32_t kPoses = 0x2550;  // rows of 8 words by state, by direction
    static constexpr uint32_t kPoseRow = 32;
    static constexpr uint32_t kStartFrames = 0x2AA8;             // u16, taken 2 apart
    static constexpr uint32_t kStepEntries = 0x2B2C;             // ObjStateEntry by pose index
    static constexpr uint32_t kNeighbourTests = 0x2FDC;          // routine words by direction
    static constexpr uint32_t kSoundWords = 0x2FFC;              // by figure
    static constexpr uint32_t kLookX = 0x301C, kLookY = 0x303C;  // f32 by direction
    static constexpr uint32_t kMoves = 0x305C;                   // routine words by direction
    static constexpr uint32_t kTurnedTo = 0x307C;                // direction by direction
    static constexpr uint32_t kFallSpeed = 0x309C;               // f32, one for all figures
    static constexpr uint32_t kDestinations = 0x30A0;            // bytes, rows of 4
    static constexpr uint32_t kDestinationRow = 4;
    static constexpr uint32_t kStateTable = 0x30B8;  // rows of 23 routine words by mode
    static constexpr uint32_t kStates = 23;
    static constexpr uint32_t kScaleGain = 0x3170, kDepthGain = 0x3174, kDepthOffset = 0x3178;
    static constexpr uint32_t kArrivalScale = 0x317C;
    static constexpr uint32_t kLookYFactor = 0x3180, kDownStep = 0x3184, kUpStep = 0x3188;
    static constexpr uint32_t kDimLeft = 0x318C, kDimRight = 0x3190, kDimTop = 0x3194, kDimBottom = 0x3198;
    static constexpr uint32_t kRunStep = 0x319C, kTurnSpeed = 0x31A0, kTurnStep = 0x31A4, kSecondLegStep = 0x31A8;
    static constexpr uint32_t kHopStep = 0x31AC, kFallGain = 0x31B0;
};

// The selection cursor.
struct CursorWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> stick{0x0};    // mask of the last reading: 1 up, 2 down, 4 left, 8 right
    static constexpr Field<uint32_t> target{0x4};  // the child it hangs above
};

// Offsets into the cursor's overlay image (contents from the ROM).
struct CursorOverlay {
    static constexpr uint32_t kCodeSize = 0x1020;
    static constexpr uint32_t kDisplay = 0x1020;
    static constexpr uint32_t kStateTable = 0x1028;  // rows of 5 routine words by mode
    static constexpr uint32_t kStates = 5;
    static constexpr uint32_t kStepEntries = 0x105C;  // ObjStateEntry by pose index
};

}  // namespace game
