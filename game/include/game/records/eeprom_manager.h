// The EEPROM manager: its record with the request slot, and the game's
// instance.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

// The one request slot of the manager.
struct EepRequest {
    static constexpr uint32_t kSize = 8;
    static constexpr int16_t kFree = 0, kStop = 4, kRead = 8, kWrite = 9;  // `kind`
    static constexpr Field<int16_t> kind{0x0};
    static constexpr Field<uint32_t> buffer{0x4};  // the whole EEPROM image
};

struct EepMgr {
    static constexpr uint32_t kSize = 552;
    static constexpr uint32_t kBlockSize = 8;
    static constexpr uint32_t kRequestQueueSlots = 4;
    static constexpr uint8_t kType4k = 1, kType16k = 2;           // `type`
    static constexpr uint8_t kBusyReading = 1, kBusyWriting = 2;  // `busy`
    static constexpr uint64_t kWriteSettleMs = 15;

    static constexpr ArrayField<uint32_t, kRequestQueueSlots> request_slots{0x000};
    static constexpr Field<uint32_t> reply_slot{0x010};
    static constexpr Embedded<OSMesgQueue> request_queue{0x014}, reply_queue{0x02C};
    static constexpr Field<uint32_t> serial_queue{0x044};  // while the serial lock is held, else 0
    static constexpr Embedded<EepRequest> request{0x048};
    static constexpr Embedded<OSThread> thread{0x068};
    static constexpr Field<uint32_t> owner{0x218};  // the PadMgr that owns the serial lock
    static constexpr Field<uint8_t> type{0x21C};
    static constexpr Field<uint16_t> block_count{0x21E};
    static constexpr Field<uint32_t> shadow{0x220};
    static constexpr Field<uint8_t> shadow_valid{0x224}, busy{0x225};
};

struct GameEeprom {
    static constexpr GlobalArray<uint16_t, 3> block_counts{0x800A9A24};  // by type, game data
    // The game's instance and its thread's placements.
    static constexpr uint32_t kGameRecord = 0x800F95D0;
    static constexpr uint32_t kShadow = 0x800FA2F8;  // 2048 bytes, just above the stack
    static constexpr uint32_t kStackBottom = 0x800F9FF8, kStackTop = 0x800FA2F8;
    static constexpr uint32_t kStackCheck = 0x800FAB00;  // its StackCheckEntry
    static constexpr uint32_t kStackName = 0x800B0EC4;   // text in game data
};

}  // namespace game
