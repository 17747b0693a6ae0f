// The drifting wave strip: a band of 46 columns whose surface carries a
// travelling wave and gives under the player, drifting sideways with a
// rider on it. The data of its overlay (offsets in its image, whose
// contents come with it, the pool past it) and the strip's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct DriftingStripOverlay {
    static constexpr uint32_t kCodeSize = 0x1640;
    static constexpr uint32_t kPoolReady = 0x1640;    // word: 1 once the pool and the service exist
    static constexpr uint32_t kRestShape = 0x1644;    // u8 per column
    static constexpr uint32_t kUpperVertex = 0x1678;  // Vtx templates of a column's pair
    static constexpr uint32_t kLowerVertex = 0x1688;
    static constexpr uint32_t kGraphics = 0x1698;                           // display table of both kinds
    static constexpr uint32_t kStateTable = 0x16A0;                         // routine words by mode + state
    static constexpr uint32_t kRestScale = 0x16B0;                          // f32: a rest shape byte's value
    static constexpr uint32_t kRelaxRest = 0x16B4, kRelaxCurrent = 0x16B8;  // f32 weights of the relaxation
    static constexpr uint32_t kSmoothScale = 0x16BC, kSmoothWeight = 0x16C0;
    static constexpr uint32_t kBobFactor = 0x16C4;
    // f32 of the rider, mirrored and not: x scale, rotation kept, slope.
    static constexpr uint32_t kRiderMirrored = 0x16C8, kRiderPlain = 0x16D4;
    static constexpr uint32_t kRiderLowerHeight = 0x16E0, kRiderUpperHeight = 0x16E4;
    static constexpr uint32_t kFallDamping = 0x16E8;
    static constexpr uint32_t kDentShareLimit = 0x16EC, kDentSharePerUnit = 0x16F0;
    static constexpr uint32_t kPool = 0x1890;
    static constexpr uint32_t kPoolStorage = 0x18A0;
    static constexpr uint32_t kPoolElements = 5;
    static constexpr uint32_t kServiceSlot = 37;

    static constexpr uint16_t kKind = 0x44E1, kRiderKind = 0x45D0;
    static constexpr uint32_t kClass = 0x2000;
    static constexpr uint8_t kMode = 1, kState = 0;
    static constexpr uint32_t kRiderDepthBits = 0xBA83126F;  // -0.001: just before the strip
    static constexpr int32_t kContactPause = 10;
    static constexpr float kUnits = 50.0f;  // vertex units a world unit
    static constexpr uint32_t kVertexBytes = 0x5C0;
};

// 1500 bytes: three x and three y buffers of 46 column pairs (the one in
// use was written this frame), the wave and the surface.
struct DriftingStripWork {
    static constexpr uint32_t kSize = 1500;
    static constexpr uint32_t kColumns = 46, kBuffers = 3;
    static constexpr uint32_t kXBuffers = 0x000, kYBuffers = 0x228, kBufferBytes = 184;
    static constexpr Field<int32_t> in_use{0x450}, counter{0x454};
    static constexpr ArrayField<float, 46> heights{0x458};
    static constexpr ArrayField<float, 46> offsets{0x510};  // rest shape and the dents of contacts
    static constexpr Field<int16_t> timer{0x5C8};           // 45 down to 0: the column the wave starts at
    static constexpr Field<float> phase{0x5CC};
    static constexpr Field<float> spacing{0x5D0}, first_x{0x5D4};
    static constexpr Field<int16_t> spare{0x5D8};

    // Pair c of buffer b: (upper, lower) x and (upper, lower) y.
    static constexpr uint32_t x_pair(uint32_t w, uint32_t b, uint32_t c) {
        return w + kXBuffers + kBufferBytes * b + 4 * c;
    }
    static constexpr uint32_t y_pair(uint32_t w, uint32_t b, uint32_t c) {
        return w + kYBuffers + kBufferBytes * b + 4 * c;
    }
};

}  // namespace game
