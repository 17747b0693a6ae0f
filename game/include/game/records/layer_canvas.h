// game/include/game/records/layer_canvas.h
// The background layer of a draw-type-5 object: its display record, the
// wrapped 8-bit canvas that follows the view, the pending tile-run requests
// and the queue of posted tile runs.
#pragma once

#include "game/record.h"

namespace game {

// A strip of tiles fetched for painting.
struct TileRunRequest {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint8_t> pending{0x0};                // 1 = fetched, waiting to be painted
    static constexpr Field<int16_t> cell_x{0x2}, cell_y{0x4};    // first cell, in map cells
    static constexpr Field<int16_t> image_x{0x6}, image_y{0x8};  // pixels in the wrapped image
    static constexpr Field<int16_t> cols{0xA}, rows{0xC};
    static constexpr Field<uint32_t> buffer_kind{0x10};
    static constexpr uint32_t kBufferNone = 0, kBufferSlot = 1, kBufferHeap = 2;
    static constexpr Field<uint32_t> buffer{0x14};  // u16 tile codes, row after row
};

// A tile run handed to the painter.
struct TileRun {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int16_t> map_x{0x0}, map_y{0x2};
    static constexpr Field<int16_t> image_x{0x4}, image_y{0x6};
    static constexpr Field<int16_t> cols{0x8}, rows{0xA};
    static constexpr Field<uint32_t> codes{0xC};
};

// The queue of tile runs, in the layer's display record and copied whole
// into its draw record each frame.
struct TileRunQueue {
    static constexpr uint32_t kSize = 324;
    static constexpr int kMaxRuns = 20;
    static constexpr Field<uint8_t> count{0x0};
    static constexpr Field<uint8_t> handed{0x1};  // handed to the painter this frame
    static constexpr ArrayField<TileRun, kMaxRuns, TileRun::kSize> runs{0x4};
};

// The display record of a layer object (ObjGfx of draw type 5); it starts
// with ObjGfx's prefix up to the slot.
struct LayerGfx {
    static constexpr uint32_t kSize = 452;
    // High nibble 1: a depth-scaled layer; the build clears it.
    static constexpr Field<uint8_t> depth_kind{0x24};
    static constexpr uint8_t kDepthScaled = 1;
    static constexpr ArrayField<TileRunRequest, 2, TileRunRequest::kSize> requests{0x38};  // rows, columns
    static constexpr Embedded<TileRunQueue> queue{0x68};
    static constexpr Field<uint32_t> kind_desc{0x1AC};
    static constexpr Field<uint32_t> holder{0x1B0};       // MapLayer (kind descriptor +0x4C)
    static constexpr Field<uint32_t> holder_word{0x1B4};  // the holder's word +0x1C, for the tile copier
    static constexpr Field<uint32_t> canvas{0x1B8};       // 0 = none
    static constexpr Field<uint32_t> image{0x1BC};        // BgLayer
    static constexpr Field<uint32_t> draw_routine{0x1C0};
    static constexpr uint32_t kPaintAndShow = 0x8005F5D0, kShowOnly = 0x8005F690;
};

// The canvas: a wrapped 8-bit image (w + 16 by h + 18) that follows the view.
struct LayerCanvas {
    static constexpr uint32_t kSize = 104;
    static constexpr Field<uint8_t> changed{0x00};
    // The four corners (left, top), (left, bottom), (right, top), (right, bottom).
    static constexpr ArrayField<int16_t, 8> corners{0x02};
    static constexpr Field<int16_t> left{0x02}, top{0x04}, left2{0x06}, bottom{0x08};
    static constexpr Field<int16_t> right{0x0A}, top2{0x0C}, right2{0x0E}, bottom2{0x10};
    static constexpr Field<int16_t> centre_ix{0x12}, centre_iy{0x14};
    static constexpr Field<float> centre_x{0x18}, centre_y{0x1C};
    static constexpr Field<float> edge_left{0x20}, edge_top{0x24};
    static constexpr Field<uint8_t> scroll_mode{0x28};  // from the parallax record's byte +0xC
    static constexpr Field<float> step_x{0x2C}, step_y{0x30};
    static constexpr Field<float> step_scale_x{0x34}, step_scale_y{0x38};
    static constexpr Field<uint8_t> mask{0x3C};
    static constexpr Field<int16_t> prev_left{0x3E}, prev_top{0x40};
    static constexpr Field<float> prev_edge_left{0x44}, prev_edge_top{0x48};
    static constexpr Field<uint8_t> prev_mask{0x4C};
    static constexpr Field<uint8_t> forced{0x4D};
    static constexpr Field<int16_t> shown_w{0x4E}, shown_h{0x50};
    static constexpr Field<int16_t> width{0x52}, height{0x54};
    static constexpr Field<int16_t> image_w{0x56}, image_h{0x58};
    static constexpr Field<int32_t> image_size{0x5C};
    static constexpr Field<uint32_t> pixels{0x60};  // block rounded up to 64
    static constexpr Field<uint32_t> block{0x64};
    static constexpr uint8_t kMaskStart = 9;
};

// A layer kind's parallax record (the kind's second header block).
struct LayerParallax {
    static constexpr Field<int16_t> offset_x{0x0}, offset_y{0x2};  // at the view's depth origin
    static constexpr Field<uint8_t> scroll_mode{0xC};              // to LayerCanvas::scroll_mode
};

// Globals and game data of the layer canvases.
struct LayerCanvases {
    static constexpr uint32_t kSlots = 0x800D9AA0;  // ten strip buffers, handed out in turn
    static constexpr uint32_t kSlotSize = 104;
    static constexpr int32_t kSlotCount = 10;
    static constexpr int32_t kSlotTiles = 52;
    static constexpr Global<int32_t> slot_index{0x800A108C};
    static constexpr GlobalArray<int32_t, 4> strip_sizes{0x800D9A90};  // {0, w, 0, h}
    static constexpr uint32_t kMaskBits = 0x800A1020;                  // per axis: positive bit, negative bit
    static constexpr uint32_t kActions = 0x800A1024;                   // redraw action by request row and mask
    static constexpr uint32_t kActionRowSize = 11;
    static constexpr uint32_t kSetUpRoutines = 0x800A103C, kSetUpArgs = 0x800A1058;
    static constexpr uint32_t kSecondRoutines = 0x800A1070;
    static constexpr Global<float> dead_high{0x800B0984}, dead_low_x{0x800B0988}, dead_low_y{0x800B098C};
    static constexpr Global<float> mask_high{0x800B09A0}, mask_low{0x800B09A4};
    static constexpr Global<float> strip_threshold{0x800B09A8};
    // Fatal stops: file name records by line.
    static constexpr uint32_t kFile157 = 0x800B090C, kFile189 = 0x800B0918, kFile222 = 0x800B0924,
                              kFile240 = 0x800B0930, kFile345 = 0x800B093C, kFile414 = 0x800B0948,
                              kFile1220 = 0x800B0954, kFile1284 = 0x800B0960, kFile1291 = 0x800B096C,
                              kFile1297 = 0x800B0978;
};

}  // namespace game
