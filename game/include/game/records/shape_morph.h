// game/include/game/records/shape_morph.h
// The shape morph: its work record and the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a shape morph (a heap block, not cleared). The old form is
// the morph's parent at init, the new form the object left in its work word
// by the spawner. Frames are 8-bit colour indices, two to a bank.
struct MorphWork {
    static constexpr uint32_t kSize = 0x2D80;
    static constexpr uint32_t kOutlinePoints = 500;
    static constexpr int32_t kMaxFrameBytes = 2016, kMaxRows = 101;  // a frame, and a picture's row table
    static constexpr uint8_t kOutside = 0x00, kOutline = 0x30, kInside = 0x40;
    static constexpr uint32_t kBankStride = 0xFC0;  // bank 1 to bank 2
    static constexpr uint32_t kVertexCount = 8;

    static constexpr Field<uint32_t> mesh{0x0000};                              // grid mesh record, 0 on the plain path
    static constexpr Field<uint32_t> old_routine{0x0004}, new_routine{0x0008};  // saved while frozen
    static constexpr Field<uint32_t> old_form{0x000C}, new_form{0x0010};
    static constexpr Field<int16_t> old_pose{0x0014}, new_pose{0x0016};
    static constexpr Field<int16_t> width{0x0018}, height{0x001A};  // the frame's; also a size record
    static constexpr uint32_t kBank1 = 0x001C, kBank2 = 0x0FDC;
    static constexpr Field<int32_t> shown{0x1F9C}, building{0x1FA0};  // frame index 0 or 1
    static constexpr uint32_t kOldX = 0x1FA4, kOldY = 0x2198;
    static constexpr Field<uint8_t> old_top{0x238C}, old_bottom{0x238D};  // rows of the old picture
    static constexpr uint32_t kOldRows = 0x238E;
    static constexpr Field<int32_t> old_count{0x2410};
    static constexpr uint32_t kNewX = 0x2414, kNewY = 0x2608;
    static constexpr Field<uint8_t> new_top{0x27FC}, new_bottom{0x27FD};
    static constexpr uint32_t kNewRows = 0x27FE;
    static constexpr Field<int32_t> new_count{0x2880};
    static constexpr uint32_t kBlendX = 0x2884, kBlendY = 0x2A78;
    static constexpr Field<int32_t> blend_count{0x2C6C};
    static constexpr uint32_t kShapeRows = 0x2C70;
    static constexpr Field<uint8_t> shape_top{0x2CF0}, shape_bottom{0x2CF1};
    static constexpr Field<float> blend{0x2CF4};    // 0.0 to 1.0 in sixteenths
    static constexpr Field<int32_t> steps{0x2CF8};  // steps taken
    static constexpr uint32_t kVertices = 0x2D00;   // Vtx[8] of the plain path
};

// Offsets into the shape morph overlay's image (contents from the ROM).
struct ShapeMorphOverlay {
    static constexpr uint32_t kCodeSize = 0x1DB0;
    static constexpr uint32_t kStateTable = 0x1DB0;  // two modes of eight routine words
    static constexpr uint32_t kStateRow = 32;
    static constexpr uint32_t kGfxTable = 0x1DF0;
};

}  // namespace game
