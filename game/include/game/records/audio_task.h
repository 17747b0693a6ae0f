// game/include/game/records/audio_task.h
// The audio driver's task record: a console OSTask followed by two words
// of the game's scheduler.
#pragma once

#include "game/record.h"
#include "game/records/audio_banks.h"

namespace game {

// Console library record, declared with the console OS records.
struct OSTask;

struct AudioTask {
    static constexpr uint32_t kSize = 0x50;
    static constexpr uint32_t kType = 2;                                 // OSTask type of an audio task
    static constexpr uint32_t kUcode = 0x80094260, kUcodeSize = 0x1000;  // also the boot microcode
    // The microcode's data runs up to the instrument bank table.
    static constexpr uint32_t kUcodeData = 0x800B4080, kUcodeDataEnd = AssetTable::kBankTable;
    static constexpr uint32_t kUcodeDataSize = ((kUcodeDataEnd - kUcodeData) & ~7u) - 1;
    static constexpr uint32_t kAbiCmdSize = 8;  // data size = commands x 8
    static constexpr Embedded<OSTask> task{0x00};
    static constexpr Field<uint32_t> sched_word0{0x40}, sched_word1{0x44};
};

}  // namespace game
