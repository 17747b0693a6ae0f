// The console library's entry points: each takes its arguments from the
// console registers and stack, calls the OS layer and puts the result where
// the console caller expects it.
#pragma once

#include <cstdint>

#include "zadove/console_library.h"
#include "zadove/translated.h"

extern "C" {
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
