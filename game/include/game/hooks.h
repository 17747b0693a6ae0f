// Hooks of the port that translated game code calls where the console code
// did something the port does its own way. The shell defines them.
#pragma once

#include "zadove/translated.h"

// r4 = console address of the source-file name, r5 = line.
extern "C" void tavik_report_hungup(uint8_t* rdram, zadove_context* ctx);
// The host printer behind osSyncPrintf: r4 = format, arguments as the
// console's variable-argument convention places them.
extern "C" void tavik_sync_printf(uint8_t* rdram, zadove_context* ctx);

// r4-r7 = vromStart, vromEnd, vramStart, vramEnd, sp+16 = load address:
// registers the overlay's translated functions at the load address.
extern "C" void tavik_overlay_load(uint8_t* rdram, zadove_context* ctx);

// r4 = sample buffer, r5 = length in bytes: queues signed 16-bit stereo
// samples at the host audio output.
extern "C" void tavik_ai_set_next_buffer(uint8_t* rdram, zadove_context* ctx);
