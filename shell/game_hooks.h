// Functions of the shell that the runtime and the translated game call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zadove/translated.h"

// Console memory, once on_init has run. It stays a global: the runtime's
// callback that sets it carries no context, and its readers are a signal
// handler and the memory-watch thread.
extern uint8_t* g_rdram;

// Console pointers are followed only inside the 8 MiB of RDRAM; a word
// outside it reads as 0.
bool in_console_ram(uint32_t addr);
uint32_t console_ram_word(uint8_t* rdram, uint32_t addr);

// A console string: the bad-pointer text when `addr` is outside RDRAM, else
// the bytes up to the first NUL, `max` bytes or the end of RDRAM.
std::string vram_cstr(uint8_t* rdram, uint32_t addr, size_t max);
// printf formatting over the console's variable-argument convention, the
// format string in r4.
std::string format_mips_printf(uint8_t* rdram, zadove_context* ctx);

// The parts of on_init that prepare console memory.
bool open_upper_console_memory(uint8_t* rdram);
// Makes the memory file that RDRAM and its uncached view are mapped from,
// before anything of the game runs: one that cannot be made (a file-size
// limit below its 8 MiB) stops the program there, before its window and
// its graphics device are made, naming the limit.
void make_rdram_file();
// Maps console 0xA0000000 onto the 8 MiB of RDRAM, through the file
// make_rdram_file made (or one made now); a failure is fatal.
void alias_uncached_rdram(uint8_t* rdram);
// Installs the tavik_* hooks below as the ones translated game code calls.
void install_game_hooks();

extern "C" {
void on_init(uint8_t* rdram, zadove_context* ctx);
void on_thread_create(uint8_t* rdram, zadove_context* ctx);
void tavik_overlay_load(uint8_t* rdram, zadove_context* ctx);
void tavik_ai_set_next_buffer(uint8_t* rdram, zadove_context* ctx);
void tavik_report_hungup(uint8_t* rdram, zadove_context* ctx);
void tavik_sync_printf(uint8_t* rdram, zadove_context* ctx);
}
