// The controller manager: its record, the per-controller input record it
// keeps and hands out, the controller's button bits, and its fixed
// placements.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

// The controller's button bits.
struct PadButton {
    static constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000, kStart = 0x1000;
    static constexpr uint16_t kDUp = 0x0800, kDDown = 0x0400, kDLeft = 0x0200, kDRight = 0x0100;
    static constexpr uint16_t kL = 0x0020, kR = 0x0010;
    static constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
};

// One controller's input record: the last read, the one before, and the
// edges and movement since the record was last taken.
struct PadState {
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t kReadBytes = 6;  // +0x00..+0x05 are copied as one read
    static constexpr Field<uint16_t> buttons{0x00};
    static constexpr Field<int8_t> stick_x{0x02}, stick_y{0x03};
    static constexpr Field<uint8_t> error{0x04};          // OSContPadRecord error values
    static constexpr Field<uint16_t> prev_buttons{0x06};  // the previous read, +0x06..+0x0B
    static constexpr Field<int8_t> prev_stick_x{0x08}, prev_stick_y{0x09};
    static constexpr Field<uint16_t> pressed{0x0C};
    static constexpr Field<int8_t> move_x{0x0E}, move_y{0x0F};
    static constexpr Field<uint16_t> released{0x12};
    static constexpr Field<int8_t> logical_x{0x14}, logical_y{0x15};
};

// The controller manager (one, at kAddress).
struct PadMgr {
    static constexpr uint32_t kAddress = 0x8010DF40;
    static constexpr uint32_t kSize = 1120;
    static constexpr uint32_t kPorts = 4;
    static constexpr uint32_t kMotorSize = 104;  // an accessory record of the motor calls
    static constexpr int32_t kIrqQueueSlots = 4;
    // `accessory` values.
    static constexpr uint8_t kAccessoryNone = 0, kAccessoryRumble = 1, kAccessoryOther = 2;
    // `commands` values.
    static constexpr uint8_t kCommandsAfterStart = 3, kCommandsUnanswered = 255;
    static constexpr uint8_t kStopRetraces = 3, kRumbleRetraces = 240;
    // Motor results that change the accessory state.
    static constexpr int32_t kMotorOk = 0, kMotorNoController = 4, kMotorOtherAccessory = 11;

    static constexpr ArrayField<OSContStatusRecord, kPorts, OSContStatusRecord::kSize> status{0x000};
    static constexpr Field<uint32_t> si_lock_slot{0x010}, record_lock_slot{0x014};
    static constexpr ArrayField<uint32_t, kIrqQueueSlots> irq_slots{0x018};
    static constexpr Embedded<OSMesgQueue> si_lock{0x028};      // holds the SI queue while the bus is free
    static constexpr Embedded<OSMesgQueue> record_lock{0x040};  // holds a token while the records are free
    static constexpr Embedded<OSMesgQueue> irq_queue{0x058};
    static constexpr uint32_t kIrqClient = 0x070;  // its IrqClient
    static constexpr Field<uint32_t> irq_mgr{0x078};
    static constexpr Embedded<OSThread> thread{0x080};
    static constexpr ArrayField<PadState, kPorts, PadState::kSize> states{0x230};
    static constexpr ArrayField<OSContPadRecord, kPorts, OSContPadRecord::kSize> raw{0x290};
    static constexpr Field<uint8_t> connected{0x2A8}, count{0x2A9};
    static constexpr ArrayField<uint8_t, kPorts> seen{0x2AA}, accessory{0x2AE}, request{0x2B2}, commands{0x2B6};
    static constexpr ArrayField<uint8_t, kPorts, kMotorSize> motors{0x2BC};  // start of each accessory record
    static constexpr Field<uint8_t> stop_countdown{0x45C}, rumble_countdown{0x45D}, input_off{0x45E};
};

// Placements of the controller manager and the game's own input records.
struct Pads {
    static constexpr GlobalArray<PadState, PadMgr::kPorts, PadState::kSize> game_records{0x8010DEE0};
    // The copy the frame reads, and the record that replaces the first one
    // while the input is frozen (game data).
    static constexpr GlobalArray<PadState, PadMgr::kPorts, PadState::kSize> frame_records{0x800F9390};
    static constexpr uint32_t kFrozenRecord = 0x800A6594;
    static constexpr uint32_t kSiQueue = 0x8010DAA0;  // OSMesgQueue of the SI event
    static constexpr Global<uint32_t> si_queue_slot{0x8010DAB8};
    static constexpr uint32_t kStackBottom = 0x8010DAC0, kStackTop = 0x8010DEC0;
    static constexpr uint32_t kStackCheck = 0x8010DEC0;  // its StackCheckEntry
    static constexpr uint32_t kStackName = 0x800B2AA0;   // text in game data
    static constexpr uint32_t kSourceFile = 0x800B2300;  // file name of its fatal stop
    static constexpr Global<uint32_t> rumble_frame{0x8010D950};
    static constexpr Global<int32_t> accessory_errors{0x800A84D4};
};

}  // namespace game
