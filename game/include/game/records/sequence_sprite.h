// game/include/game/records/sequence_sprite.h
// The sequence sprite (kinds 0x4584-0x458D) with its attached child: the
// offsets of its data in the overlay's image (contents from the cartridge)
// and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SequenceSpriteOverlay {
    static constexpr uint32_t kCodeSize = 0xC80;
    static constexpr uint32_t kMotionTables = 0xCD8;  // by sub-state: MotionDescriptor arrays by facing
    static constexpr uint32_t kCorners = 0xCEC;       // f32 (x, y) of the four quad corners
    static constexpr uint32_t kVertices = 0xD10;      // the work's eight vertices as they start
    static constexpr uint32_t kTailList = 0xD90;      // display list called at the end of each draw
    static constexpr uint32_t kFrames = 0xDB8;        // SequenceSpriteFrame records
    static constexpr uint32_t kSequenceAFrames = 0x14D8, kSequenceADurations = 0x1528;
    static constexpr uint32_t kSequenceBFrames = 0x1578, kSequenceBDurations = 0x15C8;
    static constexpr uint32_t kGraphics = 0x1618;    // stored at ObjGfx +0
    static constexpr uint32_t kStateTable = 0x1620;  // routine word at 20 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kSteps = 20;  // of a sequence; after the last it goes on at step 1
    static constexpr uint32_t kCornerCount = 4;

    static constexpr uint16_t kFirstKind = 0x4584, kLastKind = 0x458D;
    static constexpr uint16_t kLowKindA = 0x458C, kLowKindB = 0x458D;  // their child sits lower
    static constexpr uint16_t kChildKind = 0x458E;
    static constexpr float kChildZ = 0.001f, kLowChildY = -17.0f;
    static constexpr uint8_t kMode = 1;
    // The stage (slot, sub-slot) where some kinds stand further right.
    static constexpr uint8_t kShiftedSlot = 4, kShiftedSubSlot = 3;
    static constexpr uint16_t kShiftKindA = 0x4584, kShiftKindB = 0x458D, kShiftKindC = 0x4586;
    static constexpr float kShiftAB = 4.0f, kShiftC = 11.0f;
};

// A frame record: half A places vertices 0-3, half B vertices 4-7.
struct SequenceSpriteFrame {
    static constexpr uint32_t kSize = 48, kHalfSize = 24;
    static constexpr Field<int32_t> x_origin{0x0}, y_origin{0x4};
    static constexpr Field<float> x_scale{0x8}, y_scale{0xC};
};

struct SequenceSpriteWork {
    static constexpr uint32_t kSize = 144;
    static constexpr uint32_t kVertexCount = 8, kVertexBytes = 128;
    static constexpr Field<uint32_t> child{0x0};
    static constexpr Field<int32_t> frame{0x4};      // the frame record shown
    static constexpr Field<int32_t> countdown{0x8};  // frames left of the step; the child's frame word too
    static constexpr Field<int32_t> step{0xC};       // next step of the sequence
    static constexpr uint32_t kVertices = 0x10;      // eight Vtx, x and y rewritten at every draw
};

}  // namespace game
