// game/include/game/records/graphics_context.h
// The graphics context of the frame being built, the two graphics buffers
// it is built in (each a header with prebuilt lists, then list space), the
// microcode table, and the globals of the per-frame display-list build.
#pragma once

#include "game/record.h"

namespace game {

// The current frame's framebuffer, z-buffer, scissor, projection and
// viewport; the buffer headers copy it when a frame is closed.
struct GfxContext {
    static constexpr uint32_t kSize = 120;
    // +0x00..+0x02 are cleared and +0x03 set to 1 at set-up; nothing reads them.
    static constexpr Field<uint8_t> set_up{0x03};
    static constexpr Field<uint8_t> format{0x04};  // colour image format code, from FrameRecord::format
    static constexpr Field<uint8_t> size{0x05};    // colour image size code (2 = 16 bit)
    static constexpr Field<uint16_t> width{0x06}, height{0x08};
    static constexpr Field<uint32_t> framebuffer{0x0C};  // 0 until the frame takes a FrameRecord
    static constexpr Field<uint32_t> z_buffer{0x10};     // 0 = none
    static constexpr Field<uint32_t> frame_record{0x14};
    // The clip window in pixels: left, top, right, bottom.
    static constexpr ArrayField<uint16_t, 4> scissor{0x18};
    static constexpr Field<uint16_t> scissor_left{0x18}, scissor_top{0x1A}, scissor_right{0x1C}, scissor_bottom{0x1E};
    static constexpr uint32_t kProjectionBytes = 64;
    static constexpr uint32_t kProjection = 0x20;  // Mtx: projection and view of the frame
    static constexpr Field<uint16_t> persp_norm{0x60};
    static constexpr uint32_t kViewportBytes = 16;
    static constexpr ArrayField<int16_t, 4> viewport_scale{0x68};
    static constexpr ArrayField<int16_t, 4> viewport_translation{0x70};
    static constexpr uint32_t kViewport = 0x68;
};

// One graphics buffer: the header the RSP task reads through segment 13,
// then the display list itself.
struct GfxBuffer {
    static constexpr uint32_t kSize = 105336;     // 0x19B78
    static constexpr Field<uint32_t> busy{0x00};  // 1 from the frame's start until its marker completes
    static constexpr Field<uint32_t> index{0x04};
    static constexpr Field<uint32_t> cursor{0x08};  // next free command; the kind-9 routines write here
    static constexpr Field<uint32_t> end{0x0C};
    // Copy of GfxContext +0x04..+0x17, taken at the close.
    static constexpr uint32_t kContextCopy = 0x10;
    static constexpr uint32_t kContextCopyBytes = 0x14;
    static constexpr Field<uint8_t> format{0x10}, size{0x11};  // size: the pixel size code
    static constexpr Field<uint16_t> width{0x12}, height{0x14};
    static constexpr Field<uint32_t> framebuffer{0x18}, z_buffer{0x1C}, frame_record{0x20};
    static constexpr ArrayField<uint16_t, 4> scissor{0x24};
    static constexpr ArrayField<uint32_t, 16> segments{0x2C};  // copy of FrameBuild::segment_table
    static constexpr uint32_t kProjection = 0x70;              // copy of the context's Mtx
    static constexpr uint32_t kViewport = 0xB0;
    // Prebuilt lists, called through segment 13.
    static constexpr uint32_t kSegmentsList = 0xC0;
    static constexpr uint32_t kColorImageList = 0x150;
    static constexpr uint32_t kDepthImageList = 0x168;
    static constexpr uint32_t kScissorList = 0x180;
    static constexpr uint32_t kFullScissorList = 0x198;
    static constexpr uint32_t kFillScreenList = 0x1B0;
    static constexpr uint32_t kFillScreenAltList = 0x1C8;
    static constexpr uint32_t kListStart = 0x1E0;
    static constexpr uint32_t kListBytes = 104856;
};

// A row of the microcode table.
struct UcodeRow {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint8_t> wants_3d{0x1};  // the open adds the 3D set-up
    static constexpr Field<uint32_t> text{0x4}, data{0x8};
};

// The debug value line drawn at the end of the frame.
struct DebugValueLine {
    static constexpr uint32_t kAddress = 0x8010DA00;
    static constexpr Field<int32_t> value{0x0};
    static constexpr Field<uint32_t> shown{0x4};
};

// A rectangle of screen pixels by its upper-left and lower-right corners.
struct ScreenRect {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int16_t> ulx{0x0}, uly{0x2}, lrx{0x4}, lry{0x6};
};
// An entry of the game's table of screen borders: three rectangles filled
// around the picture (one whose lower-right corner is negative fills
// nothing), then the scissor of the picture.
struct ScreenBorderRecord {
    static constexpr uint32_t kSize = 32;
    static constexpr ArrayField<ScreenRect, 3, ScreenRect::kSize> borders{0x00};
    static constexpr Embedded<ScreenRect> scissor{0x18};
};

// Globals of the per-frame display-list build.
struct FrameBuild {
    static constexpr Global<uint32_t> context{0x800A8510};  // the current GfxContext
    static constexpr Global<uint32_t> draw_entries{0x800A8514};
    static constexpr Global<uint32_t> draw_entry_count{0x800A8518};
    // 1 frame requested, 2 reply received, 0 frame end reached on the RSP.
    static constexpr Global<int32_t> graphics_state{0x800A851C};
    static constexpr int32_t kStateFrameEnd = 0, kStateRequested = 1, kStateReplied = 2;
    static constexpr Global<uint8_t> retraces_per_frame{0x800A8520};
    static constexpr Global<uint32_t> task_ucode_row{0x800A8524};    // row of the next graphics task
    static constexpr Global<uint32_t> loaded_ucode_row{0x800A8528};  // row loaded in the list
    static constexpr Global<uint32_t> buffer_index{0x800A852C};
    // Set when the next 2D entry must re-open the list (after a kind-9
    // record, and when a sheet frame called its own list).
    static constexpr Global<uint32_t> reopen{0x800A85E0};
    static constexpr Global<uint32_t> cached_texture{0x800A85E4};  // last texture image loaded, 0 = none
    static constexpr Global<uint32_t> cached_palette{0x800A85E8};  // last palette loaded, 0 = none
    static constexpr Global<uint32_t> frame_counter{0x800A8628};
    static constexpr Global<uint32_t> list_start{0x8010D960};  // start of the list being built
    static constexpr Global<uint32_t> current_buffer{0x8010D9F4};

    static constexpr uint32_t kBuffers = 0x801940C0;  // two GfxBuffers
    static constexpr uint32_t kBuffersBytes = 0x336F0;
    static constexpr uint32_t kDefaultColour = 0x8010D964;  // four bytes R, G, B, A
    static constexpr uint32_t kBlendColour = 0x8010D968;
    static constexpr uint32_t kGraphicsTaskTemplate = 0x800A8490;  // 64-byte OSTask, game data
    static constexpr uint32_t kGraphicsTaskFlags = 4;              // OSTask::flags of every graphics task
    static constexpr uint32_t kOutputBuffer = 0x801834C0, kOutputBufferEnd = 0x801934C0;

    // Physical base of each segment; 13 = the current buffer, 14 = the
    // z-buffer, 15 = the framebuffer.
    static constexpr GlobalArray<uint32_t, 16> segment_table{0x800FAFD8};
    static constexpr uint32_t kSegBuffer = 13, kSegZBuffer = 14, kSegFramebuffer = 15;

    // Game data.
    static constexpr uint32_t kUcodeTable = 0x800A9A30;  // UcodeRows
    // The frame's modelview is the constant matrix GameMatrices::kConstantA.
    static constexpr Global<float> ortho_near{0x800B26C4}, ortho_far{0x800B26C8};
    static constexpr GlobalArray<int16_t, 33> dxt_table{0x800A85F0};  // by 64-bit words per row 0..32
    static constexpr uint32_t kRenderStateTable = 0x800A8638;         // 128-byte entries, two lists each
    static constexpr uint32_t kRenderStateEntrySize = 128;
    static constexpr uint32_t kBlendColourList = 0x800A8530;
    static constexpr GlobalArray<ScreenBorderRecord, 10, ScreenBorderRecord::kSize> screen_borders{0x800A94B8};
    static constexpr uint32_t kFramebufferCopyList = 0x800A9600;
    static constexpr uint32_t kDebugLineFormat = 0x800B2890;
    static constexpr Global<uint32_t> row_shift_default_step{0x800B29F0};  // f32 bits: RowShiftRecord::step
    static constexpr Global<float> scissor_limit{0x800B1FC8};              // bound of the ring-layer scissor
};

}  // namespace game
