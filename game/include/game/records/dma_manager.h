// The DMA manager: a request record, the compressed-file header it
// recognises, and the manager's fixed placements.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

// One file read, owned by the caller until it is notified.
struct DmaRequest {
    static constexpr uint32_t kSize = 68;
    static constexpr Field<uint32_t> vrom{0x00}, dest{0x04}, size{0x08}, work{0x0C};
    static constexpr Field<uint8_t> header_phase{0x10}, compressed{0x11};
    static constexpr Field<uint32_t> cur_vrom{0x14}, cur_addr{0x18}, cur_len{0x1C};
    static constexpr Embedded<OSIoMesg> io_mesg{0x20};
    static constexpr Field<uint32_t> priority{0x38}, notify_queue{0x3C}, notify_mesg{0x40};
};

// The 16 bytes in front of a compressed file's body, and the body's own
// header (offsets from the body).
struct CmprHeader {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kMagic = 0x434D5052;  // "CMPR"
    static constexpr Field<uint32_t> magic{0x0}, body_size{0x4};
    struct Body {
        static constexpr Field<uint32_t> decompressed_size{0x08}, literal_offset{0x0C};
        static constexpr uint32_t kCodeStream = 0x10;  // literal_offset counts from here
    };
};

// The manager's placements.
struct DmaMgr {
    static constexpr uint32_t kQueueSlots = 10;
    static constexpr uint32_t kPieceSize = 4096;
    static constexpr uint32_t kPiQueue = 0x8010ED10;  // OSMesgQueue of PI completions
    static constexpr GlobalArray<uint32_t, kQueueSlots> pi_slots{0x8010ED28};
    static constexpr uint32_t kRequestQueue = 0x8010ED50;  // OSMesgQueue of requests
    static constexpr GlobalArray<uint32_t, kQueueSlots> request_slots{0x8010ED68};
    static constexpr uint32_t kThread = 0x8010E840;  // its OSThread
    static constexpr uint32_t kStackBottom = 0x8010E9F0, kStackTop = 0x8010ECF0;
    static constexpr uint32_t kStackCheck = 0x8010ECF0;  // its StackCheckEntry
    static constexpr uint32_t kStackName = 0x800B2E98;   // text in game data
};

}  // namespace game
