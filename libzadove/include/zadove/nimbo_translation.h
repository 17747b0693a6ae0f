// The console library's entry points: each takes its arguments from the
// console registers and stack, calls the OS layer and puts the result where
// the console caller expects it.
#pragma once

#include <cstdint>

#include "zadove/translated.h"

extern "C" {
void osInitialize_zadove(uint8_t* rdram, zadove_context* ctx);
void __osInitialize_common_zadove(uint8_t* rdram, zadove_context* ctx);
void osCreateThread_zadove(uint8_t* rdram, zadove_context* ctx);
void osStartThread_zadove(uint8_t* rdram, zadove_context* ctx);
void osStopThread_zadove(uint8_t* rdram, zadove_context* ctx);
void osDestroyThread_zadove(uint8_t* rdram, zadove_context* ctx);
void osYieldThread_zadove(uint8_t* rdram, zadove_context* ctx);
void osSetThreadPri_zadove(uint8_t* rdram, zadove_context* ctx);
void osGetThreadPri_zadove(uint8_t* rdram, zadove_context* ctx);
void osGetThreadId_zadove(uint8_t* rdram, zadove_context* ctx);
void osCreateMesgQueue_zadove(uint8_t* rdram, zadove_context* ctx);
void osSendMesg_zadove(uint8_t* rdram, zadove_context* ctx);
void osJamMesg_zadove(uint8_t* rdram, zadove_context* ctx);
void osRecvMesg_zadove(uint8_t* rdram, zadove_context* ctx);
void osSetEventMesg_zadove(uint8_t* rdram, zadove_context* ctx);
void osGetCount_zadove(uint8_t* rdram, zadove_context* ctx);
void osSetCount_zadove(uint8_t* rdram, zadove_context* ctx);
void osGetTime_zadove(uint8_t* rdram, zadove_context* ctx);
void osSetTime_zadove(uint8_t* rdram, zadove_context* ctx);
void osSetTimer_zadove(uint8_t* rdram, zadove_context* ctx);
void osStopTimer_zadove(uint8_t* rdram, zadove_context* ctx);
void osViSetEvent_zadove(uint8_t* rdram, zadove_context* ctx);
void osViSwapBuffer_zadove(uint8_t* rdram, zadove_context* ctx);
void osViSetMode_zadove(uint8_t* rdram, zadove_context* ctx);
void osViBlack_zadove(uint8_t* rdram, zadove_context* ctx);
void osViRepeatLine_zadove(uint8_t* rdram, zadove_context* ctx);
void osViSetSpecialFeatures_zadove(uint8_t* rdram, zadove_context* ctx);
void osViSetXScale_zadove(uint8_t* rdram, zadove_context* ctx);
void osViSetYScale_zadove(uint8_t* rdram, zadove_context* ctx);
void osViGetCurrentFramebuffer_zadove(uint8_t* rdram, zadove_context* ctx);
void osViGetNextFramebuffer_zadove(uint8_t* rdram, zadove_context* ctx);
void osCreateViManager_zadove(uint8_t* rdram, zadove_context* ctx);
void osVirtualToPhysical_zadove(uint8_t* rdram, zadove_context* ctx);
void osAiSetFrequency_zadove(uint8_t* rdram, zadove_context* ctx);
void osAiSetNextBuffer_zadove(uint8_t* rdram, zadove_context* ctx);
void osAiGetLength_zadove(uint8_t* rdram, zadove_context* ctx);
void osAiGetStatus_zadove(uint8_t* rdram, zadove_context* ctx);
void osContInit_zadove(uint8_t* rdram, zadove_context* ctx);
void osContReset_zadove(uint8_t* rdram, zadove_context* ctx);
void osContStartReadData_zadove(uint8_t* rdram, zadove_context* ctx);
void osContGetReadData_zadove(uint8_t* rdram, zadove_context* ctx);
void osContStartQuery_zadove(uint8_t* rdram, zadove_context* ctx);
void osContGetQuery_zadove(uint8_t* rdram, zadove_context* ctx);
void osContSetCh_zadove(uint8_t* rdram, zadove_context* ctx);
void __osMotorAccess_zadove(uint8_t* rdram, zadove_context* ctx);
void osMotorInit_zadove(uint8_t* rdram, zadove_context* ctx);
void osMotorStart_zadove(uint8_t* rdram, zadove_context* ctx);
void osMotorStop_zadove(uint8_t* rdram, zadove_context* ctx);
void osDpSetNextBuffer_zadove(uint8_t* rdram, zadove_context* ctx);
void osDpGetCounters_zadove(uint8_t* rdram, zadove_context* ctx);
void osDpGetStatus_zadove(uint8_t* rdram, zadove_context* ctx);
void osDpSetStatus_zadove(uint8_t* rdram, zadove_context* ctx);
void osInvalDCache_zadove(uint8_t* rdram, zadove_context* ctx);
void osInvalICache_zadove(uint8_t* rdram, zadove_context* ctx);
void osWritebackDCache_zadove(uint8_t* rdram, zadove_context* ctx);
void osWritebackDCacheAll_zadove(uint8_t* rdram, zadove_context* ctx);
void osSetIntMask_zadove(uint8_t* rdram, zadove_context* ctx);
void __osDisableInt_zadove(uint8_t* rdram, zadove_context* ctx);
void __osRestoreInt_zadove(uint8_t* rdram, zadove_context* ctx);
void __osSetFpcCsr_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsInitPak_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsFreeBlocks_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsAllocateFile_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsDeleteFile_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsFileState_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsFindFile_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsReadWriteFile_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsChecker_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsRepairId_zadove(uint8_t* rdram, zadove_context* ctx);
void osPfsNumFiles_zadove(uint8_t* rdram, zadove_context* ctx);
void __osPfsSelectBank_zadove(uint8_t* rdram, zadove_context* ctx);
void __osContRamRead_zadove(uint8_t* rdram, zadove_context* ctx);
void __osContRamWrite_zadove(uint8_t* rdram, zadove_context* ctx);
void __udivdi3_zadove(uint8_t* rdram, zadove_context* ctx);
void __ull_div_zadove(uint8_t* rdram, zadove_context* ctx);
void __divdi3_zadove(uint8_t* rdram, zadove_context* ctx);
void __ll_div_zadove(uint8_t* rdram, zadove_context* ctx);
void __umoddi3_zadove(uint8_t* rdram, zadove_context* ctx);
void __ull_rem_zadove(uint8_t* rdram, zadove_context* ctx);
void __ll_mul_zadove(uint8_t* rdram, zadove_context* ctx);
void __ull_rshift_zadove(uint8_t* rdram, zadove_context* ctx);
void __ll_lshift_zadove(uint8_t* rdram, zadove_context* ctx);
void __ull_to_d_zadove(uint8_t* rdram, zadove_context* ctx);
void __ull_to_f_zadove(uint8_t* rdram, zadove_context* ctx);
void __ll_to_f_zadove(uint8_t* rdram, zadove_context* ctx);
void __f_to_ll_zadove(uint8_t* rdram, zadove_context* ctx);
void __d_to_ull_zadove(uint8_t* rdram, zadove_context* ctx);
void zadove_measure_latency(uint8_t* rdram, zadove_context* ctx);
void zadove_set_current_frame_poll_id(uint8_t* rdram, zadove_context* ctx);
}

namespace zadove {

// Runs a console thread's entry: a fresh register context with r4 = arg and
// sp, then the translated function at `entry`. The runtime's start installs
// it as the OS layer's entry runner once a game is selected.
void run_thread_entry(uint8_t* rdram, uint32_t entry, uint32_t sp, uint32_t arg);

// The RDP status register as the game sees it (bit 7 always set).
uint32_t get_rdp_state();

// Yields the host processor until the next VI tick.
void wait_one_frame();

// What the 64-bit division helpers give for a zero divisor, where the
// console compiler's run time leaves the result undefined: the quotient
// has every bit set and the remainder is the dividend. The one signed
// overflow, INT64_MIN / -1, gives INT64_MIN.
constexpr uint64_t kDivideByZeroQuotient = ~uint64_t{0};

}  // namespace zadove
