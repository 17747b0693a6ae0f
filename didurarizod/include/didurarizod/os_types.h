// Console records the OS layer shares with the runtime and the renderer.
#pragma once

#include <cstdint>

// The console thread record in console memory; the OS layer reaches its
// fields by console address, so host code only ever holds a pointer to it.
struct OSThread_t;

// The 64-byte RSP task record. Console memory holds 32-bit words in host
// order, so a record in console memory and a copy of its 64 bytes both read
// correctly through this view.
struct OSTask {
    uint32_t type;  // 1 graphics, 2 audio
    uint32_t flags;
    uint32_t ucode_boot;
    uint32_t ucode_boot_size;
    uint32_t ucode;
    uint32_t ucode_size;
    uint32_t ucode_data;
    uint32_t ucode_data_size;
    uint32_t dram_stack;
    uint32_t dram_stack_size;
    uint32_t output_buff;
    uint32_t output_buff_size;
    uint32_t data_ptr;  // display list or audio command list
    uint32_t data_size;
    uint32_t yield_data_ptr;
    uint32_t yield_data_size;
};
static_assert(sizeof(OSTask) == 64);

namespace didurarizod {

constexpr uint32_t kOsTaskGraphics = 1;
constexpr uint32_t kOsTaskAudio = 2;

// The console's blocking flag for message-queue calls; any other value
// means do not block.
constexpr int32_t OS_MESG_BLOCK = 1;
constexpr int32_t OS_MESG_NOBLOCK = 0;

}  // namespace didurarizod
