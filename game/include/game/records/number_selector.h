// game/include/game/records/number_selector.h
// The two-digit number selector: its work record and the values it steps
// through. The start number is the value last requested with the state
// code it confirms with (StageDescSet::request_values).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct NumberSelector {
    static constexpr uint32_t kCodeSize = 0x2F0;
    static constexpr uint32_t kDisplayId = 0x804B0200;     // the read-out's object id word
    static constexpr uint32_t kDisplayDepth = 0x7F7FFFFF;  // the largest f32
    static constexpr uint8_t kLowest = 11, kHighest = 80;
    static constexpr uint8_t kRequestCode = 7;                // confirms in other modes; its value is the start number
    static constexpr uint8_t kLastNumberCode = 0;             // confirms the highest number in other modes
    static constexpr int32_t kFirstRepeat = 33, kRepeat = 3;  // frames
    static constexpr int8_t kStickDeadZone = 5;
    static constexpr uint16_t kConfirm = 0x9000;  // A or START
};

struct NumberSelectorWork {
    static constexpr uint32_t kSize = 16;
    static constexpr int32_t kStartTimeout = 200;
    static constexpr Field<uint8_t> flag{0x0};
    static constexpr Field<uint8_t> number{0x1};
    static constexpr Field<int32_t> timeout{0x4};   // not read by the selector
    static constexpr Field<uint32_t> display{0x8};  // 0 when it could not be made
    static constexpr Field<int16_t> idle_frames{0xC};
};

}  // namespace game
