// Non-graphics RSP tasks run as translated microcode on the host, and the
// game's task entry points.
#pragma once

#include <cstdint>

#include "didurarizod/os_types.h"
#include "zadove/console_library.h"
#include "zadove/translated.h"

// The RSP data memory of the task being run (byte i at index i ^ 3, as in
// console memory), and the tables of the vector unit's reciprocal and
// inverse-square-root instructions. Used by translated microcode.
extern "C" {
extern uint8_t dmem[0x1000];
extern uint16_t rspReciprocals[512];
extern uint16_t rspInverseSquareRoots[512];
}

namespace zadove::rsp {

constexpr uint32_t kTaskSize = sizeof(OSTask);
// Where run_task places the task record in DMEM.
constexpr uint32_t kDmemTaskOffset = 0xFC0;

// A translated microcode: returns its exit reason, 1 for a normal end.
using RspUcodeFunc = int(uint8_t* rdram, uint32_t ucode_addr);

struct callbacks_t {
    using get_rsp_microcode_t = RspUcodeFunc*(const OSTask* task);
    get_rsp_microcode_t* get_rsp_microcode;
};

void set_callbacks(const callbacks_t& callbacks);
void constants_init();
// True when the task's microcode ended normally. The OS layer's SP Task
// Thread calls it with its copy of the record.
bool run_task(uint8_t* rdram, const OSTask* task);

}  // namespace zadove::rsp
