// The interrupt manager: its record, its clients and the retrace and reset
// words it publishes.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

// A client's registration, owned by the client.
struct IrqClient {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> next{0x0}, queue{0x4};
};

// The manager (one, at kAddress). Clients receive the address of one of
// the three s16 messages; its value says which.
struct IrqMgr {
    static constexpr uint32_t kAddress = 0x801001F8;
    static constexpr int16_t kKindRetrace = 1, kKindResetImminent = 3, kKindPreReset = 4;
    // Values posted to its own queue.
    static constexpr uint32_t kMsgRetrace = 666, kMsgPreNmi = 669, kMsgResetTimer = 670;
    static constexpr int32_t kQueueSlots = 8;
    // `reset_phase` values.
    static constexpr uint8_t kPhaseNone = 0, kPhasePreReset = 1, kPhaseResetImminent = 2;

    static constexpr Field<int16_t> retrace_msg{0x00}, pre_reset_msg{0x20}, reset_msg{0x40};
    static constexpr Embedded<OSMesgQueue> queue{0x60};
    static constexpr ArrayField<uint32_t, kQueueSlots> queue_slots{0x78};
    static constexpr Embedded<OSThread> thread{0x98};
    static constexpr Field<uint32_t> first_client{0x248};
    static constexpr Field<uint8_t> reset_phase{0x24C};
    static constexpr Field<uint64_t> pre_reset_time{0x250};
    static constexpr Embedded<OSTimerRecord> timer{0x258};
};

// Words of the main segment the manager writes.
struct IrqGlobals {
    static constexpr int32_t kResetNone = 0, kResetRequested = 1, kResetImminent = 2;
    static constexpr Global<int32_t> reset_state{0x800A84E0};
    static constexpr Global<uint64_t> pre_reset_time{0x800A84E8};
    static constexpr Global<uint64_t> retrace_period{0x800A84F0};  // 0 until measured
    static constexpr Global<int32_t> retrace_count{0x800A84F8};
    static constexpr Global<uint64_t> period_copy{0x800A8500};
    static constexpr Global<uint64_t> first_retrace{0x800A8508};
};

}  // namespace game
