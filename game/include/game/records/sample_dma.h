// game/include/game/records/sample_dma.h
// The sample DMA buffers: small windows of ROM sample data for the voices
// that play from the ROM, reused through two queues.
#pragma once

#include "game/record.h"

namespace game {

struct SampleDmaBuffer {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kShortBytes = 1024, kLongBytes = 1280;
    static constexpr uint32_t kMaxPerQueue = 255, kMaxBuffers = 256;  // indices are bytes
    static constexpr uint8_t kTtlLong = 32, kTtlShort = 2, kTtlFill = 3;
    static constexpr Field<uint32_t> addr{0x0};    // uncached view
    static constexpr Field<uint32_t> rom{0x4};     // a multiple of 16, 0: empty
    static constexpr Field<uint16_t> filled{0x8};  // bytes of the last fill
    static constexpr Field<uint16_t> size{0xA};
    static constexpr Field<uint8_t> zero{0xC};
    static constexpr Field<uint8_t> queue_pos{0xD};
    static constexpr Field<uint8_t> ttl{0xE};  // frames to live, 0: in its reuse queue
};

}  // namespace game
