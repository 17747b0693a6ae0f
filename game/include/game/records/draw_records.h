// game/include/game/records/draw_records.h
// The frame's 2D draw entries and the draw records they point at, by kind
// (3 scaled image, 4 matrix image, 5 sprite image, 6 and 7 sprite sheet,
// 8 model, 9 generic call node), the parameter records of the row-shift
// drawers, and the object draw-type pools that fill them.
#pragma once

#include "game/record.h"

namespace game {

// One entry of the frame's draw-entry array.
struct DrawEntry {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint8_t> kind{0x0};     // 3..9; 0 = nothing drawn
    static constexpr Field<uint32_t> record{0x4};  // 0 = skip
    static constexpr uint32_t kArray = 0x800FAB28;
    static constexpr int32_t kCapacity = 150;
};

// The header every 2D draw record begins with.
struct Draw2DRecord {
    static constexpr Field<uint8_t> kind{0x0};
    static constexpr Field<uint32_t> draw{0x4};  // the draw routine
    // Flags byte of kinds 3, 4, 6, 7 and 8: the record's own list is called.
    static constexpr uint8_t kFlagOwnList = 0x04;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;       // initial primitive colour
    static constexpr uint32_t kDefaultEnv = 0x01010101;  // initial environment colour
};

// Kind 9: a draw routine or a display list, with flags that choose the
// microcode and whether the routine runs on the CPU between tasks.
struct DrawCallNode {
    static constexpr uint32_t kSize = 20;
    static constexpr uint8_t kKind = 9;
    static constexpr Field<uint8_t> kind{0x00};
    static constexpr Field<uint32_t> routine{0x08};  // 0 = none
    static constexpr Field<uint32_t> arg{0x0C};      // display list when there is no routine
    static constexpr Field<uint16_t> flags{0x10};
    static constexpr uint16_t kCpuTask = 0x02;
    static constexpr uint16_t kKeepUcode = 0x04;
    static constexpr uint16_t kUcodeRow1 = 0x08 | 0x80;
    static constexpr uint16_t kUcodeRow0 = 0x20;
    static constexpr uint16_t kNoReopen = 0x40;
};

// Kind 3: a scaled image rectangle.
struct ScaledImageRecord {
    static constexpr uint32_t kSize = 48;
    static constexpr uint8_t kKind = 3;
    static constexpr uint32_t kDraw = 0x800787F8;
    static constexpr Field<uint8_t> flags{0x08}, frame{0x09};
    static constexpr Field<float> x{0x0C}, y{0x10};              // the image centre on screen
    static constexpr Field<float> scale_x{0x14}, scale_y{0x18};  // negative mirrors
    static constexpr Field<uint32_t> image{0x1C};                // SpriteImage
    static constexpr Field<uint32_t> list{0x20};                 // 0 = none
    static constexpr Field<uint8_t> render_entry{0x24};
    static constexpr Field<uint32_t> prim{0x28}, env{0x2C};
    static constexpr uint32_t kMirrorS = 1, kMirrorT = 2;
};

// Kind 4: a sprite image under a modelview matrix.
struct MatrixImageRecord {
    static constexpr uint32_t kSize = 36;
    static constexpr uint8_t kKind = 4;
    static constexpr uint32_t kDraw = 0x80078C20;
    static constexpr Field<uint8_t> flags{0x08}, frame{0x09};
    static constexpr Field<uint32_t> image{0x0C};  // SpriteImage
    static constexpr Field<uint32_t> mtx{0x10};
    static constexpr Field<uint32_t> list{0x14};
    static constexpr Field<uint8_t> render_entry{0x18};
    static constexpr Field<uint32_t> prim{0x1C}, env{0x20};
};

// Kind 5: a sprite image drawn with S2DEX objects.
struct SpriteImageRecord {
    static constexpr uint32_t kSize = 56;
    static constexpr uint8_t kKind = 5;
    static constexpr uint32_t kDraw = 0x80077930;
    static constexpr Field<uint32_t> image{0x08};         // SpriteImage
    static constexpr Field<uint32_t> pixel_base{0x0C};    // segment 12; 0 = the image's pixels
    static constexpr Field<uint32_t> palette_base{0x10};  // segment 11; 0 = the image's palette
    static constexpr Field<float> x{0x14}, y{0x18}, scale_x{0x1C}, scale_y{0x20}, angle{0x24};
    static constexpr Field<uint32_t> list{0x28};
    static constexpr Field<uint8_t> render_entry{0x2C};
    static constexpr Field<uint32_t> prim{0x30}, env{0x34};
    static constexpr uint32_t kRenderModeBilerp = 0x18;
};

// Kind 6: a sprite-sheet frame placed on screen.
struct SheetScreenRecord {
    static constexpr uint32_t kSize = 48;
    static constexpr uint8_t kKind = 6;
    static constexpr uint32_t kDraw = 0x80078A40;
    static constexpr Field<uint8_t> flags{0x08}, frame{0x09};
    static constexpr Field<uint32_t> sheet{0x0C};
    static constexpr Field<uint32_t> list{0x10};
    static constexpr Field<float> x{0x14}, y{0x18}, scale_x{0x1C}, scale_y{0x20};
    static constexpr Field<uint8_t> render_entry{0x24};
    static constexpr Field<uint32_t> prim{0x28}, env{0x2C};
};

// Kind 7: a sprite-sheet frame under a modelview matrix.
struct SheetMatrixRecord {
    static constexpr uint32_t kSize = 36;
    static constexpr uint8_t kKind = 7;
    static constexpr uint32_t kDraw = 0x80077F30;
    static constexpr Field<uint8_t> flags{0x08}, frame{0x09};
    static constexpr Field<uint32_t> sheet{0x0C};
    static constexpr Field<uint32_t> mtx{0x10};
    static constexpr Field<uint32_t> list{0x14};
    static constexpr Field<uint8_t> render_entry{0x18};
    static constexpr Field<uint32_t> prim{0x1C}, env{0x20};
};

// Kind 8: a model list, optionally under a matrix.
struct ModelRecord {
    static constexpr uint32_t kSize = 40;
    static constexpr uint8_t kKind = 8;
    static constexpr uint32_t kDraw = 0x8007BEE8;
    static constexpr Field<uint8_t> flags{0x08};
    static constexpr Field<uint32_t> list{0x10};      // KSEG0 address of the list
    static constexpr Field<uint32_t> built_at{0x14};  // segmented address it was built at; 0 = none
    static constexpr Field<uint32_t> mtx{0x18};       // 0 = no matrix command
    static constexpr Field<uint8_t> render_entry{0x1C};
    static constexpr Field<uint32_t> prim{0x20}, env{0x24};
    static constexpr uint16_t kKeepLutMode = 0x8000;
};

// Globals of the 2D draw records: angle conversions of the game's data.
struct Draw2D {
    static constexpr Global<float> sprite_angle_to_units{0x800B27F0};
    static constexpr Global<float> sprite_cos_fraction{0x800B27F4}, sprite_sin_fraction{0x800B27F8};
    static constexpr Global<float> float_sin_angle{0x800B27E0}, float_sin_fraction{0x800B27E4};
    static constexpr Global<float> float_cos_angle{0x800B27E8}, float_cos_fraction{0x800B27EC};
    // The scratch area of the frame is taken from the top of the current
    // buffer: FrameBuild::current_buffer, then its GfxBuffer::end.
};

// The parameter record of the row-shift drawers (which only read it), as
// the framework's setters fill it: the defaults cover the whole screen,
// then the wave, the window and the texture are set. The windowed drawer
// reads the window and not first_row and rows; the band drawer the
// reverse.
struct RowShiftRecord {
    static constexpr uint32_t kSize = 0x34;
    // Phase of the first row (radians), its step per row, the amplitude in
    // pixels; the step's default is FrameBuild::row_shift_default_step.
    static constexpr Field<float> phase{0x00}, step{0x04}, amplitude{0x08};
    static constexpr Field<int32_t> first_row{0x0C};
    static constexpr Field<uint32_t> texture{0x10};   // 16-bit texels
    static constexpr Field<uint32_t> format{0x14};    // low 3 bits used
    static constexpr Field<uint32_t> reserved{0x18};  // 2 at the defaults; neither drawer reads it
    static constexpr Field<int32_t> width{0x1C};      // texels per row in memory
    static constexpr Field<int32_t> rows{0x20};       // the screen's height at the defaults
    static constexpr Field<int32_t> left{0x24}, top{0x28}, right{0x2C}, bottom{0x30};  // inclusive
    static constexpr uint32_t kFrameImage = 0x0F000000;  // the framebuffer (segment 15) as the texture
};

// One draw type's record pool: a slot flag array and a record array per
// frame parity.
struct DrawTypePool {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kPools = 0x800A6344;  // one per draw type 0..6
    static constexpr int kTypes = 7;
    static constexpr Field<int32_t> slots{0x0};
    static constexpr Field<uint32_t> in_use{0x4};  // byte per slot
    static constexpr Field<uint32_t> records_even{0xC}, records_odd{0x10};
    // Record sizes by draw type.
    static constexpr uint32_t kRecordSize[kTypes] = {56, 36, 88, 40, 20, 436, 20};
    static constexpr uint32_t kType0Records = 300;
    static constexpr uint32_t kType1Records = 75;
};

// The type-2 record: a matrix, then a call node.
struct MatrixCallRecord {
    static constexpr uint32_t kSize = 88;
    static constexpr uint32_t kMtx = 0x00;
    static constexpr uint32_t kNode = 0x40;  // DrawCallNode
};

// Tables and globals of the object draw records.
struct ObjectDraw {
    static constexpr uint32_t kRoutineTable = 0x800A64A0;  // fill routine by draw type
    static constexpr uint32_t kType7Routine = 0x800A64BC;
    static constexpr uint32_t kKindTable = 0x800A64C0;  // 2D kind byte by draw type
    static constexpr uint32_t kModeTable = 0x800A63D0;  // blend-mode word by mode index
    static constexpr uint32_t kAdjustPair1 = 0x800A6430, kAdjustPair3 = 0x800A6438;
    static constexpr uint32_t kWorkBufferRoutine = 0x800A6400;  // an adjustment that needs the work buffer
    // Matrix slots of the type-1 and type-3 records.
    static constexpr uint32_t kSlotPool = 0x800F5858;
    static constexpr uint32_t kSlotSize = 64;
    static constexpr int32_t kLastSlot = 151;
    static constexpr Global<int32_t> slot_index{0x800A6340};
    static constexpr uint8_t kDrawType7 = 7;
    // ObjId top bits 01: culled against the screen.
    static constexpr uint32_t kCullClass = 1;
    // Fatal stops: file name records and lines.
    static constexpr uint32_t kSlotFile = 0x800B0D00;
    static constexpr int32_t kSlotLine = 46;
    static constexpr uint32_t kMarkFile = 0x800B0D10;
    static constexpr int32_t kMarkLine = 220;
    static constexpr uint32_t kWorkFile = 0x800B0D20;
    static constexpr int32_t kWorkLine = 670;
    static constexpr uint32_t kRangeFile = 0x800B0D30;
    static constexpr int32_t kRangeLine = 897;
    static constexpr uint32_t kMagicFile = 0x800B0D40;
    static constexpr int32_t kMagicLine = 1577;
};

}  // namespace game
