// Hooks of the port that translated game code calls where the console code
// did something the port does its own way. The shell installs its
// tavik_* functions here at start; the game calls through the table, so it
// never links the shell and a test installs what it needs.
#pragma once

#include "zadove/translated.h"

namespace game::hooks {

struct callbacks_t {
    using hook_t = void(uint8_t* rdram, zadove_context* ctx);
    // r4-r7 = vromStart, vromEnd, vramStart, vramEnd, sp+16 = load address:
    // registers the overlay's translated functions at the load address.
    hook_t* overlay_load;
    // r4 = sample buffer, r5 = length in bytes: queues signed 16-bit stereo
    // samples at the host audio output.
    hook_t* ai_set_next_buffer;
    // r4 = console address of the source-file name, r5 = line.
    hook_t* report_hungup;
    // The host printer behind osSyncPrintf: r4 = format, arguments as the
    // console's variable-argument convention places them.
    hook_t* sync_printf;
};

void set_callbacks(const callbacks_t& callbacks);
const callbacks_t& installed_callbacks();

// The game's calls of the hooks, on the caller's registers. A hook that was
// never installed stops the program with a message naming it.
void overlay_load(uint8_t* rdram, zadove_context* ctx);
void ai_set_next_buffer(uint8_t* rdram, zadove_context* ctx);
void report_hungup(uint8_t* rdram, zadove_context* ctx);
void sync_printf(uint8_t* rdram, zadove_context* ctx);

}  // namespace game::hooks
