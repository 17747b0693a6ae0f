// The thread time profiler: one slot per console thread id.
#pragma once

#include "game/record.h"

namespace game {

struct ProfilerSlot {
    static constexpr uint32_t kSize = 56;
    static constexpr int16_t kRegistered = 1, kReady = 2, kRunning = 4, kWaiting = 8;  // `state`
    static constexpr uint32_t kClearEnd = 0x34;  // registration clears +0x08 up to here
    static constexpr Field<uint32_t> thread{0x00};
    static constexpr Field<int16_t> state{0x04};
    static constexpr Field<uint64_t> started{0x08}, stopped{0x10};
    static constexpr Field<uint32_t> stopped_low{0x14};  // low word of `stopped`, cleared on a start
    static constexpr Field<uint64_t> this_frame{0x18}, last_frame{0x20};
};

struct ThreadProfiler {
    static constexpr uint32_t kSlots = 21;
    static constexpr int32_t kFirstScheduled = 1, kLastSlot = 20, kFirstTotalled = 3, kIdleSlot = 1;
    static constexpr GlobalArray<ProfilerSlot, kSlots, ProfilerSlot::kSize> slots{0x8010E3A0};
    static constexpr Global<int32_t> current_slot{0x800A9A10};
};

}  // namespace game
