// The translated audio microcode and the selector that gives the runtime a
// microcode for each RSP task.
#pragma once

#include <cstdint>

#include "zadove/rsp.h"

// Exit codes of aspMain.
constexpr int kAspExitListDone = 1;
constexpr int kAspExitStopLabel = 2;
constexpr int kAspExitBadJump = 3;

extern "C" {
// Runs the task's audio command list against dmem. The ucode address is
// not used.
int aspMain(uint8_t* rdram, uint32_t ucode_addr);
// Does nothing and reports success: the microcode of every task that is not
// an audio task.
int stub_rsp_run(uint8_t* rdram, uint32_t ucode_addr);
}

// aspMain for audio tasks (type 2), stub_rsp_run for any other.
zadove::rsp::RspUcodeFunc* get_rsp_microcode(const OSTask* task);
