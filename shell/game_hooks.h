// Functions of the shell that the runtime and the translated game call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rom_file.h"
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
// Maps console 0xA0000000 onto the 8 MiB of RDRAM; a failure is fatal.
void alias_uncached_rdram(uint8_t* rdram);
// Both cartridge views of `rom`, host-order words: moved in when they were
// made ahead from this image (read_rom_ahead) and its file is unchanged,
// else copied.
void place_rom_image(uint8_t* rdram, const uint8_t* rom, size_t size);
// rom_file::read, and from the image read the two cartridge views, made
// ahead while nothing waits for them: placing that image then moves their
// pages in, where copying 32 MiB of fresh memory would hold the game's
// entry. Views made before and never placed are let go.
rom_file::RomReadResult read_rom_ahead(const std::filesystem::path& path, std::vector<uint8_t>& image, bool* converted);
// Lets the views read_rom_ahead made go: their image is not the one placed.
void drop_rom_read_ahead();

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
