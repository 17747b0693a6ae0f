// The audio driver's buffer hand-off goes straight to the console library
// entry point, which queues it to the audio output.
#include "game_hooks.h"

extern "C" void osAiSetNextBuffer_zadove(uint8_t* rdram, zadove_context* ctx);

extern "C" void tavik_ai_set_next_buffer(uint8_t* rdram, zadove_context* ctx) { osAiSetNextBuffer_zadove(rdram, ctx); }
