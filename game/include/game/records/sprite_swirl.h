// game/include/game/records/sprite_swirl.h
// The sprite swirl: its work record and the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

// A heap block, not cleared. Vertex i of a grid is 9 x row + column.
struct SwirlWork {
    static constexpr uint32_t kSize = 4440;
    static constexpr uint32_t kGridSide = 9, kVertices = 81, kBuffers = 3;
    static constexpr uint32_t kBufferBytes = kVertices * 16;
    static constexpr Field<uint32_t> saved_state{0x0000};            // the parent's state routine while it is suspended
    static constexpr uint32_t kBuffersAt = 0x0008;                   // kBuffers grids of Vtx
    static constexpr Field<int32_t> drawn{0x0F38}, written{0x0F3C};  // buffer numbers 0-2
    static constexpr ArrayField<int16_t, kVertices> rest_x{0x0F40}, rest_y{0x0FE2};
    static constexpr Field<int32_t> x0{0x1084}, y0{0x1088}, x_step{0x108C}, y_step{0x1090};
    static constexpr Field<uint32_t> image{0x1094}, palette{0x1098};
    static constexpr Field<int32_t> width{0x109C}, height{0x10A0};     // texels
    static constexpr ArrayField<int16_t, kVertices> distance{0x10A4};  // scaled, from the centre
    static constexpr Field<int16_t> centre_x{0x1146}, centre_y{0x1148};
    static constexpr Field<int16_t> origin_distance{0x114A};
    static constexpr Field<uint8_t> direction{0x114C};  // 0 in, 1 out, else still
    static constexpr Field<int32_t> time{0x1150};

    static constexpr uint32_t buffer(uint32_t work, uint32_t b) { return work + kBuffersAt + kBufferBytes * b; }
};

// Offsets into the sprite swirl overlay's image (contents from the ROM).
struct SpriteSwirlOverlay {
    static constexpr uint32_t kCodeSize = 0x1210;
    static constexpr uint32_t kStateTable = 0x1210;  // two routine words per mode
    static constexpr uint32_t kDisplayTable = 0x1220;
    static constexpr uint32_t kScaleFactor = 0x1230;      // f32: of the parent's scale
    static constexpr uint32_t kDistanceFactor = 0x1234;   // f32
    static constexpr uint32_t kAmplitudeFactor = 0x1238;  // f32: per time unit left
};

}  // namespace game
