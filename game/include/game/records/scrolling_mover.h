// game/include/game/records/scrolling_mover.h
// The scrolling mover and the pose-cycling objects it carries: their work
// records and the data of their overlays (offsets in their images, whose
// contents come with them).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// The mover's work record (a heap block).
struct ScrollingMoverWork {
    static constexpr uint32_t kSize = 0x238;
    static constexpr uint32_t kVertices = 16;
    static constexpr ArrayField<uint32_t, 2> children{0x000};  // upper, lower
    static constexpr uint32_t kBaseVertices = 0x008;           // texture coordinates scaled at the init
    static constexpr uint32_t kDrawnVertices = 0x108;          // the draw's copy, scrolled
    static constexpr Field<float> home_y{0x208}, home_x{0x20C};
    static constexpr Field<float> scroll{0x210}, scroll_speed{0x214}, scroll_target{0x218};
    static constexpr Field<uint32_t> at_rest{0x21C};  // non-zero while it stands still
    static constexpr Field<uint32_t> row{0x220};      // of the offset table
    static constexpr ArrayField<float, 2> spare{0x224};
    static constexpr Field<uint32_t> sound_param{0x22C};  // the last taken from the sound table
    static constexpr Field<uint32_t> selector{0x230};     // the last seen
};

struct ScrollingMoverOverlay {
    static constexpr uint32_t kCodeSize = 0x9E0;
    static constexpr uint32_t kVertexData = 0x9E0;  // the sixteen vertices
    // f32 offset and step by selector and row: (selector * 4 + row * 2) * 4.
    static constexpr uint32_t kOffsets = 0xB28;
    static constexpr uint32_t kSoundParams = 0xCE8;  // u32 by selector
    static constexpr uint32_t kGraphics = 0xD58;     // the kind's display data
    static constexpr uint32_t kList = 0xAE0;         // the triangles of the sixteen vertices
    static constexpr uint32_t kStateTable = 0xD60;   // two routine words per mode
    static constexpr uint32_t kStateRow = 8;
    // f32 (s, t) scale of the base vertices, then of the drawn ones.
    static constexpr uint32_t kTextureScales = 0xD70;
    static constexpr uint16_t kOwnKind = 0x467E, kChildKind = 0x46EC, kPlayerKind = 0x4001;
    static constexpr uint32_t kSoundRow = 117, kSelectorSound = 560;
    static constexpr int16_t kNoColumn = 10;  // of the table sound: none
    static constexpr float kUpperY = 28.0f, kUpperZ = -0.01f, kLowerY = -51.0f, kLowerZ = 0.01f;
    static constexpr uint16_t kLowerPose = 4;
    static constexpr uint8_t kMode = 1, kSub = 1;
    static constexpr float kScrollHigh = 2.0f;
    static constexpr float kScrollTexels = 32.0f;  // texture units (10.5) of one scroll unit
};

// 28 bytes, in the object's inline work area: a pose cycler's, or a holder's
// of two objects.
struct PoseCyclerWork {
    static constexpr uint32_t kSize = 28;
    static constexpr ArrayField<uint32_t, 2> held{0x00};  // the holder's left and right object
    static constexpr Field<uint32_t> paused{0x0C};        // no pose step while non-zero
    static constexpr Field<int32_t> countdown{0x10};      // frames to the next pose step
    static constexpr Field<int32_t> step{0x14};           // of the cycle
    static constexpr Field<uint32_t> row{0x18};           // of the pose table
};

struct PoseCyclerOverlay {
    static constexpr uint32_t kCodeSize = 0x410;
    static constexpr uint32_t kPoses = 0x410;  // rows of sixteen u32 pose words
    static constexpr uint32_t kPoseRow = 64;
    static constexpr uint32_t kGraphics = 0x490;    // the display data of both uses
    static constexpr uint32_t kStateTable = 0x498;  // two routine words per mode
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint16_t kCyclerKind = 0x46EC, kHeldKind = 0x4645;
    static constexpr float kHeldOffset = 46.0f;  // either side of the holder
    static constexpr int32_t kStepFrames = 2;
    static constexpr int32_t kFacingAfter = 5, kLastStep = 13;
    static constexpr uint32_t kVariantStep = 512;  // display values per variant
    static constexpr uint8_t kMode = 1, kHolderSub = 0, kCyclerSub = 1;
};

}  // namespace game
