// game/include/game/records/audio_loads.h
// The audio driver's background loads: item loads in pieces, sample
// preloads, and the loads a sequence script asks for.
#pragma once

#include "game/record.h"

namespace game {

// Console library records, declared with the console OS records.
struct OSMesgQueue;
struct OSIoMesg;

struct AsyncLoad {
    static constexpr uint32_t kSize = 0x54;
    static constexpr int kCount = 16;
    static constexpr uint8_t kStartCountdown = 3;
    static constexpr int32_t kDefaultPiece = 4096, kMinPiece = 256;
    static constexpr Field<uint8_t> in_use{0x00};
    static constexpr Field<int8_t> countdown{0x01};
    static constexpr Field<int8_t> medium{0x02};
    static constexpr Field<uint32_t> ram_start{0x04};
    static constexpr Field<uint32_t> dev_next{0x08}, ram_next{0x0C};
    static constexpr Field<int32_t> bytes_left{0x10};
    static constexpr Field<int32_t> piece_size{0x14};
    // Bits 24-31 requester's data, 16-23 table kind, 8-15 item id, 0-7 the
    // status to set when done.
    static constexpr Field<uint32_t> message{0x18};
    static constexpr Field<uint32_t> requester_queue{0x1C};
    static constexpr Embedded<OSMesgQueue> reply_queue{0x20};
    static constexpr Field<uint32_t> reply_slot{0x38};
    static constexpr Embedded<OSIoMesg> io{0x3C};
};

struct SamplePreload {
    static constexpr uint32_t kSize = 20;
    static constexpr int kCount = 120;
    static constexpr int32_t kPending = 0, kDone = 1;
    // Size + device address + medium of the sample record when queued: a
    // changed record drops the preload.
    static constexpr Field<uint32_t> check{0x0};
    static constexpr Field<uint32_t> sample{0x4};  // SampleRecord
    static constexpr Field<uint32_t> dest{0x8};
    static constexpr Field<uint32_t> message{0xC};  // index << 24 | 0xFFFFFF
    static constexpr Field<int32_t> state{0x10};
};

struct ScriptLoad {
    static constexpr uint32_t kSize = 0x60;
    static constexpr int kCount = 2;
    static constexpr int32_t kIdle = 0, kRequested = 1, kRunning = 2, kDone = 3;
    static constexpr int32_t kPiece = 1024;
    static constexpr Field<uint8_t> medium{0x00};
    static constexpr Field<uint8_t> id{0x01};     // bank id of a sample load, sequence id of a sequence load
    static constexpr Field<uint8_t> index{0x02};  // below 128 an instrument, else drum index + 128
    static constexpr Field<uint32_t> dev_next{0x04}, ram_next{0x08};
    static constexpr Field<uint32_t> ram_start{0x0C};
    static constexpr Field<int32_t> state{0x10};
    static constexpr Field<int32_t> bytes_left{0x14};
    static constexpr Field<uint32_t> status{0x18};  // address of the requester's status byte
    // A copy of the sample record's four words; its data word is 0 for a
    // sequence load.
    static constexpr ArrayField<uint32_t, 4> sample_copy{0x1C};
    static constexpr Embedded<OSMesgQueue> reply_queue{0x2C};
    static constexpr Field<uint32_t> reply_slot{0x44};
    static constexpr Embedded<OSIoMesg> io{0x48};
};

}  // namespace game
