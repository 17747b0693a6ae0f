// The undulating swimmer: a long body drawn as a shaded ribbon whose wave
// runs from head to tail, with an end piece at each end; the data of its
// overlay (offsets in its image, whose contents come with it, and the pool
// in the storage past it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct UndulatingSwimmerOverlay {
    static constexpr uint32_t kCodeSize = 0x1420;
    static constexpr uint32_t kPoolReady = 0x1420;  // word: 1 once the pool and the launch exist
    static constexpr uint32_t kUpperVertex = 0x1428;
    static constexpr uint32_t kLowerVertex = 0x1438;
    static constexpr uint32_t kDisplay = 0x1448;     // facing flags of the body and both ends
    static constexpr uint32_t kStateTable = 0x1450;  // one word per sub-state
    static constexpr uint32_t kRiseBiasBelow = 0x1460, kRiseBiasAbove = 0x1464;  // tendency 2
    static constexpr uint32_t kSinkBiasBelow = 0x1468, kSinkBiasAbove = 0x146C;  // tendency 3
    static constexpr uint32_t kContactHeightScale = 0x1470;
    static constexpr uint32_t kPool = 0x15B0;
    static constexpr uint32_t kPoolStorage = 0x15C0;
    static constexpr uint32_t kPoolElements = 3;
    static constexpr uint32_t kServiceSlot = 36;

    static constexpr uint16_t kKind = 0x4564;
    static constexpr uint16_t kHeadKind = 0x4562, kTailKind = 0x4563;
    static constexpr uint16_t kEndClass = 0x2000;
    static constexpr uint32_t kSoundRow = 39;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint8_t kTileClass = 0x10;  // high byte & 0xF8 of the tiles it swims in
    static constexpr int kSearchSteps = 15;
    static constexpr int kTendencyFrames = 60;  // changed on the frame after this many
    static constexpr uint32_t kVertexBytes = 0x400;
};

// 1064 bytes: three x and three y buffers of 32 column pairs (the one drawn
// was written the frame before), the wave ring and the ribbon's shape.
struct UndulatingSwimmerWork {
    static constexpr uint32_t kSize = 1064;
    static constexpr uint32_t kColumns = 32, kRing = 64, kBuffers = 3;
    static constexpr uint32_t kXBuffers = 0x000, kYBuffers = 0x180, kBufferBytes = 0x80;
    static constexpr Field<int32_t> drawn{0x300}, written{0x304};
    static constexpr ArrayField<float, 64> ring{0x308};
    static constexpr Field<int16_t> head{0x408};
    static constexpr Field<float> phase{0x40C};
    static constexpr Field<float> half_height{0x410}, spacing{0x414}, first_x{0x418};
    static constexpr Field<uint32_t> head_end{0x41C}, tail_end{0x420};
    static constexpr Field<uint16_t> flags{0x424};  // bit 0: the body ran its frame
    static constexpr uint16_t kRan = 1;

    // Pair c of buffer b: (x, x) and (upper y, lower y).
    static constexpr uint32_t x_pair(uint32_t w, uint32_t b, uint32_t c) {
        return w + kXBuffers + kBufferBytes * b + 4 * c;
    }
    static constexpr uint32_t y_pair(uint32_t w, uint32_t b, uint32_t c) {
        return w + kYBuffers + kBufferBytes * b + 4 * c;
    }
};

}  // namespace game
