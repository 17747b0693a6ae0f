// The console library's controller-pak state record and the library
// records at fixed places that the game's copy of the library keeps.
#pragma once

#include "game/record.h"

namespace game {

struct PakRecord {
    static constexpr Field<uint32_t> queue{0x04};
    static constexpr Field<int32_t> channel{0x08};
    static constexpr Field<int32_t> first_file_page{0x60};  // bank 0
    static constexpr Field<uint8_t> active_bank{0x65};
};

// The pak's page table: 128 big-endian units, one per page of a bank;
// a unit is a link (bank, page) or one of the two marks.
struct PakInodeTable {
    static constexpr uint32_t kSize = 256;
    static constexpr int32_t kPagesPerBank = 128;
    static constexpr uint16_t kUnitEndOfFile = 1, kUnitNotUsed = 3;
    static constexpr ArrayField<uint16_t, kPagesPerBank> units{0x0};
};

// Pak geometry: pages of eight 32-byte blocks.
struct PakPage {
    static constexpr uint32_t kBlockSize = 32, kBlocksPerPage = 8;
};

struct PakLibrary {
    static constexpr uint32_t kDriveRomHandle = 0x801101D0;  // OSPiHandle
    static constexpr uint32_t kDriveRomBase = 0xA6000000;
    static constexpr uint32_t kTaskCopy = 0x8010F0C0;  // OSTask made physical
};

// The game's own note on a controller pak: 256 bytes, of which the game
// reads and writes the first 32.
struct PakNote {
    static constexpr uint32_t kFileSystem = 0x800DB290;  // OSPfs
    static constexpr uint32_t kState = 0x800DB2F8;       // OSPfsState
    static constexpr Global<uint16_t> company{0x800A5CC0};
    static constexpr Global<uint32_t> game_code{0x800A5CC4};
    static constexpr uint32_t kGameName = 0x800A0AC0, kExtName = 0x800B0AD0;
    static constexpr uint32_t kInitialData = 0x800A5CC8;
    static constexpr uint32_t kLength = 256, kDataSize = 32;
    static constexpr uint8_t kNameSeparator = 60;
    // Codes of the pak file system.
    static constexpr int32_t kNoPak = 1, kFileNotFound = 5, kPakFull = 7, kDirectoryFull = 8;
    static constexpr uint8_t kCardInserted = 1;  // status bit of a controller
};

// The console library's note state record.
struct PakFileState {
    static constexpr Field<uint32_t> file_size{0x00};
    static constexpr ArrayField<uint8_t, 4> ext_name{0x0C};
    static constexpr ArrayField<uint8_t, 16> game_name{0x10};
};

}  // namespace game
