// game/include/game/records/text_windows.h
// Text windows: the work record of a window object, the text table's
// headers, and the globals and game data of the windows.
#pragma once

#include "game/record.h"

namespace game {

struct TextWindowWork {
    static constexpr uint32_t kSize = 60;
    static constexpr Field<uint32_t> three_layer{0x00};
    static constexpr Field<uint32_t> text_id{0x04};
    static constexpr Field<int32_t> minus_one{0x08};  // -1 at creation
    static constexpr Field<int32_t> index{0x0C};      // next code of the text
    static constexpr Field<uint16_t> wait{0x10};
    static constexpr Field<uint32_t> text{0x14};            // heap block
    static constexpr Field<uint32_t> widths{0x18};          // glyph width table
    static constexpr ArrayField<uint32_t, 3> layers{0x1C};  // (H + 16) x (W / 2) bytes each
    static constexpr Field<uint32_t> image{0x28};
    static constexpr Field<uint16_t> kind{0x2C};
    static constexpr Field<int32_t> shown_layer{0x30};
    static constexpr Field<int32_t> frame{0x34}, total{0x38};  // flashing counters
};

// A header of the text table in the ROM.
struct TextHeader {
    static constexpr uint32_t kSize = 12;
    static constexpr uint32_t kTable = 0x0360DA90;  // segment address
    static constexpr Field<uint32_t> text{0x0};     // segment address of the codes
    static constexpr Field<uint16_t> bytes{0x4};
    static constexpr Field<int16_t> width{0x6}, height{0x8};
};

struct TextWindows {
    // Codes.
    static constexpr uint16_t kLineEnd = 0x1000;
    static constexpr uint16_t kWaitBase = 0x2000;
    static constexpr uint16_t kTextEnd = 0xFFFF;
    // Glyphs: 16 rows of 8 bytes, 4 bits a pixel.
    static constexpr uint32_t kGlyphBanks[3] = {0x0319555C, 0x0319D560, 0x031A5564};
    static constexpr uint32_t kGlyphBytes = 128;
    static constexpr uint32_t kGlyphRow = 8;
    static constexpr int kGlyphRows = 16;
    static constexpr int32_t kLineRows = 16;
    static constexpr uint32_t kWidthTable = 0x800A61C0;  // bytes copied per glyph row, by code
    static constexpr uint32_t kAltTextOffset = 177;
    static constexpr uint16_t kUniqueKind = 0x4024;
    static constexpr uint8_t kNoDisplay = 7;  // draw type of a hidden window

    static constexpr Global<uint8_t> unique_open{0x800A62C0};  // a window of kUniqueKind exists
    static constexpr uint32_t kGfxWord = 0x800A62C4;           // the windows' ObjGfx word +0
    static constexpr uint32_t kFixedStates = 0x800A62C8;       // state routine by mode 0..3
    static constexpr uint32_t kFollowStates = 0x800A62D8;
    static constexpr Global<uint16_t> pending_wait{0x800E8080};
    static constexpr Global<float> camera_z_offset{0x800B0C90};
    // The projection cache a following window takes: scale, then the margins.
    static constexpr GlobalArray<float, 3> follow_scale{0x800B0C94};
    // Routines stored into the window object.
    static constexpr uint32_t kRemoval = 0x80045BD8, kWorkRelease = 0x8005CBE0;
    // Objects of the windows have class 8.
    static constexpr uint16_t kObjectClassBits = 0x2000;
};

}  // namespace game
