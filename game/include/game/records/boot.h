// Fixed placements of the game's boot: its thread records, stacks with
// their stack-check entries, the start-up queues and the words the
// bring-up sets.
#pragma once

#include "game/record.h"

namespace game {

// A stack and its registration; `name` is text in game data.
struct StackPlacement {
    uint32_t check_entry, bottom, top;
    int32_t min_free;
    uint32_t name;
};

struct BootPlacements {
    static constexpr StackPlacement kBootStack{0x800FD018, 0x800FB018, 0x800FD018, -1, 0x800B0DE4};
    static constexpr StackPlacement kIdleStack{0x800FD3E8, 0x800FD1E8, 0x800FD3E8, 256, 0x800B0DEC};
    static constexpr StackPlacement kMainStack{0x800FFCB8, 0x800FD5B8, 0x800FFCB8, 4096, 0x800B0DDC};
    static constexpr StackPlacement kIrqStack{0x801001D8, 0x800FFCD8, 0x801001D8, 256, 0x800B0DF4};
    static constexpr uint32_t kIdleThread = 0x800FD038;  // OSThread
    static constexpr uint32_t kMainThread = 0x800FD408;  // OSThread
    // Everything from here to the end of memory is cleared at boot.
    static constexpr uint32_t kBootClearStart = 0x80112CA0;
    // The PI manager's queue and its eight slots.
    static constexpr uint32_t kPiQueue = 0x80100490;
    static constexpr uint32_t kPiSlots = 0x80100470;
    // Start-up queues A and B, one slot each; B receives the SI event until
    // the controller manager takes it over.
    static constexpr uint32_t kStartQueueA = 0x801004C8, kStartSlotA = 0x801004E0;
    static constexpr uint32_t kStartQueueB = 0x801004B0, kStartSlotB = 0x801004A8;
    // The value of FrameBuild::segment_table[1] at start (segment 0 is 0).
    static constexpr uint32_t kHeapArenaPhysical = 0x002078B0;
    // The frame's draw-entry array (FrameBuild::draw_entries, DrawEntry::kArray
    // and kCapacity) and the three frame records (ViThread::kFrameRecords)
    // are the graphics framework's.
    // Game data: the ROM segment table.
    static constexpr GlobalArray<uint32_t, 16> segment_table{0x800A6DD4};
    // The three video modes of the game data, by TV type.
    static constexpr uint32_t kViModes[3] = {0x800AB160, 0x800AAD00, 0x800AB5C0};
};

}  // namespace game
