// The game's RSP task entry points: tasks go to the OS layer, which copies
// the record and dispatches it by type.
#include "didurarizod/external_messages.h"
#include "zadove/rsp.h"

extern "C" void osSpTaskStartGo_zadove(uint8_t* rdram, zadove_context* ctx) {
    didurarizod::submit_rsp_task(rdram, static_cast<int32_t>(ctx->r4));
}

extern "C" void osSpTaskLoad_zadove(uint8_t*, zadove_context*) {}
extern "C" void osSpTaskYield_zadove(uint8_t*, zadove_context*) {}
extern "C" void __osSpSetPc_zadove(uint8_t*, zadove_context*) {}
extern "C" void osSpTaskYielded_zadove(uint8_t*, zadove_context* ctx) { ctx->r2 = 0; }
