// Sample caches, sample DMA buffers and reverb stages.
#pragma once

#include "game/function.h"
#include "audio/driver_frame.h"

namespace game::audio::a7 {

// SampleCache: a pool and up to 32 entries of 20 bytes.
namespace scache {
constexpr uint32_t kPersistent = 0x23F8, kTemporary = 0x268C;
constexpr uint32_t kEntries = 0x10, kEntrySize = 20, kMaxEntries = 32, kCount = 0x290;
constexpr uint32_t kInUse = 0x0, kMedium = 0x1, kBankId = 0x2, kCopy = 0x8, kHome = 0xC, kSize = 0x10;
}  // namespace scache

// Bank and preload records the restore walks read.
namespace banks {
constexpr uint32_t kCountPtr = 0x1D68, kInfoPtr = 0x1D78, kInfoSize = 12;
constexpr uint32_t kInstCount = 0x0, kDrumCount = 0x1, kId1 = 0x2, kId2 = 0x3;
constexpr uint8_t kNoId = 255;
constexpr uint32_t kPreloads = 0x380, kPreloadCount = 0xD84, kPreloadSize = 20;
constexpr uint32_t kPreloadSample = 0x4, kPreloadStart = 0x8, kPreloadFree = 0x10;
}  // namespace banks

// SampleDmaBuffer and its two reuse queues.
namespace dmabuf {
constexpr uint32_t kArray = 0x1B50, kCount = 0x1B54, kShortCount = 0x1B58, kAsked = 0x1B5C;
constexpr uint32_t kQueue1 = 0x1B60, kQueue2 = 0x1C60;
constexpr uint32_t kRead1 = 0x1D60, kRead2 = 0x1D61, kWrite1 = 0x1D62, kWrite2 = 0x1D63;
constexpr uint32_t kBufferSize = 0x1DA4, kIoMessages = 0x151C, kIoMessageSize = 24;
constexpr uint32_t kReplyQueue = 0x800B6114;
constexpr uint32_t kAddr = 0x0, kRom = 0x4, kFilled = 0x8, kSize = 0xA, kZero = 0xC, kPos = 0xD, kTtl = 0xE;
constexpr uint32_t kRecSize = 16;
constexpr uint32_t kShortSize = 1024, kLongSize = 1280;
constexpr uint8_t kTtlLong = 32, kTtlShort = 2, kTtlFill = 3;
}  // namespace dmabuf

}  // namespace game::audio::a7

