// The heap for mod code in console memory, above the game's RAM and the mod
// code, up to the end of the readable and writable window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zadove/translated.h"

namespace zadove {

// The shell's copy of the cartridge image lives here; the heap never hands
// out this range.
constexpr uint32_t kRomCopyAddress = 0x90000000;
constexpr uint32_t kRomCopyMinSize = 0x1000000;

// Starts a new, empty heap from `start_address` (rounded up to 16) to console
// 0xA0000000.
void init_heap(uint8_t* rdram, uint32_t start_address);
// Host pointer to a new block, or null when the heap cannot serve it.
void* alloc(uint8_t* rdram, size_t size);
void free(uint8_t* rdram, void* pointer);
// Makes zadove_alloc / zadove_free importable by mod code.
void register_heap_exports();

}  // namespace zadove

extern "C" {
// r4 = byte count; r2 = console address of the block, 0 when none.
void zadove_alloc(uint8_t* rdram, zadove_context* ctx);
// r4 = console address of a block; 0 is ignored.
void zadove_free(uint8_t* rdram, zadove_context* ctx);
}
