// 24-byte records loaded from the ROM by id into heap blocks of their own.
#pragma once

#include "game/record.h"

namespace game {

// 12-byte entries of the game's id table.
struct RecordIdEntry {
    static constexpr uint32_t kSize = 12;
    static constexpr uint32_t kTable = 0x800A1090;
    static constexpr uint32_t kMaxEntries = 1582;  // the search gives up after these
    static constexpr Field<uint16_t> id{0x0};
    static constexpr Field<uint32_t> source{0x4};  // segmented ROM address (a kind's type data)
    static constexpr Field<uint32_t> header{0x8};  // a kind's 60-byte header record, 0 if none
};

struct RecordBlock {
    static constexpr uint32_t kSize = 24;
};

// The base of each segment of a segmented ROM address (bits 24-27) is
// BootPlacements::segment_table.

}  // namespace game
