// game/include/game/records/counter_ring.h
// The counter ring meter (kind 0x4010) and its marks (kind 0x4011): the
// work records of both, the marks' pool and the game data they read.
#pragma once

#include "game/record.h"

namespace game {

// 60 bytes, cleared at creation.
struct RingMeterWork {
    static constexpr uint32_t kSize = 60;
    static constexpr uint32_t kMaxMarks = 8;
    static constexpr ArrayField<uint32_t, kMaxMarks> marks{0x00};  // in ring order
    static constexpr Field<int32_t> mark_count{0x20};
    static constexpr Field<int32_t> emptying{0x24};  // frames left in state 1
    // Command byte of each mark: 0 hold, 1 grow, 2 shrink.
    static constexpr ArrayField<uint8_t, kMaxMarks> commands{0x28};
    static constexpr Field<uint8_t> parity{0x30};  // of the alternating blink
    static constexpr Field<uint8_t> phase{0x31};
    static constexpr Field<int32_t> facing_wait{0x34};
};

// 16 bytes.
struct RingMarkWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> meter{0x0};
    static constexpr Field<float> fall_x{0x4}, fall_y{0x8};  // screen offset while falling
    static constexpr Field<int32_t> leave_delay{0xC};        // frames left on the ring in state 3
};

struct CounterRing {
    static constexpr uint16_t kMeterKind = 0x4010;
    static constexpr uint32_t kMeterId = 0x40102000, kMarkId = 0x40110200;
    static constexpr uint32_t kWorkMarker = 0xEDCBA987;
    static constexpr uint32_t kMarkPool = 0x800C1540, kMarkStorage = 0x800C1550, kMarkPoolSize = 16;
    static constexpr uint32_t kMarkDisplay = 0x80099650, kMeterDisplay = 0x80099698;
    static constexpr GlobalArray<float, 2> mark_step{0x80099658};  // by size variant
    static constexpr GlobalArray<float, 2> grow_limit{0x80099660};
    static constexpr GlobalArray<float, 2> shrink_limit{0x80099668};
    static constexpr GlobalArray<uint32_t, 5> mark_states{0x80099670};     // routine by mark state
    static constexpr GlobalArray<uint32_t, 5> meter_selector{0x80099684};  // pose-selector index by state
    static constexpr GlobalArray<int16_t, 5> meter_base_pose{0x800996A0};
    static constexpr GlobalArray<uint8_t, 2> blink_states{0x800996AC};  // mark state by blink phase
    static constexpr GlobalArray<int32_t, 2> blink_frames{0x800996B0};  // by blink phase
    static constexpr uint32_t kWantedMarks = 0x800996B8;                // s32 by counter value
    static constexpr GlobalArray<int32_t, 2> facings{0x800996E0};
    static constexpr GlobalArray<uint32_t, 5> meter_states{0x800996E8};  // routine by meter state
    static constexpr Global<float> mark_depth_step{0x800AFB90}, mark_fall{0x800AFB94};
    static constexpr Global<float> meter_scale_step{0x800AFB98};
    static constexpr Global<float> pulse_low{0x800AFB9C}, pulse_down{0x800AFBA0}, pulse_high{0x800AFBA4},
        pulse_up{0x800AFBA8};
    static constexpr Global<float> meter_depth{0x800AFBAC};
    static constexpr float kScreenX = -100.0f, kScreenY = -70.0f;
};

}  // namespace game
