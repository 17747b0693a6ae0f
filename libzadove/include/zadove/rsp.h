// Non-graphics RSP tasks run as translated microcode on the host, and the
// game's task entry points.
#pragma once

#include <cstdint>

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

// Console task record (OSTask) field offsets.
constexpr uint32_t kTaskType = 0x00;
constexpr uint32_t kTaskUcode = 0x10;
constexpr uint32_t kTaskUcodeData = 0x18;
constexpr uint32_t kTaskSize = 0x40;
// Where run_task places the task record in DMEM.
constexpr uint32_t kDmemTaskOffset = 0xFC0;

// The 64-byte task record as host words (field k at word k / 4).
struct OSTask {
    uint32_t words[kTaskSize / 4];
    uint32_t type() const { return words[kTaskType / 4]; }
    uint32_t ucode() const { return words[kTaskUcode / 4]; }
    uint32_t ucode_data() const { return words[kTaskUcodeData / 4]; }
};
static_assert(sizeof(OSTask) == kTaskSize);

// A translated microcode: returns its exit reason, 1 for a normal end.
using RspUcodeFunc = int(uint8_t* rdram, uint32_t ucode_addr);

struct callbacks_t {
    using get_rsp_microcode_t = RspUcodeFunc*(const OSTask* task);
    get_rsp_microcode_t* get_rsp_microcode;
};

void set_callbacks(const callbacks_t& callbacks);
void constants_init();
// True when the task's microcode ended normally.
bool run_task(uint8_t* rdram, const OSTask* task);

}  // namespace zadove::rsp

extern "C" {
void osSpTaskStartGo_zadove(uint8_t* rdram, zadove_context* ctx);
void osSpTaskLoad_zadove(uint8_t* rdram, zadove_context* ctx);
void osSpTaskYield_zadove(uint8_t* rdram, zadove_context* ctx);
void __osSpSetPc_zadove(uint8_t* rdram, zadove_context* ctx);
void osSpTaskYielded_zadove(uint8_t* rdram, zadove_context* ctx);
}
