// Cell-map scans: row counts, boundary traces and the region walk.
#pragma once

#include "zadove/translated.h"

ZADOVE_FUNC void func_80055A38(uint8_t* rdram, zadove_context* ctx);  // (v0..v4, record): store five words
ZADOVE_FUNC void func_80055A68(uint8_t* rdram, zadove_context* ctx);  // (grid, table, start, out): region walk
ZADOVE_FUNC void func_80055D6C(uint8_t* rdram, zadove_context* ctx);  // (cells, table, grid, out): row counts
ZADOVE_FUNC void func_80055E10(uint8_t* rdram, zadove_context* ctx);  // (object, x out, y out, capacity): trace
ZADOVE_FUNC void func_8005558C(uint8_t* rdram, zadove_context* ctx);  // (object): trace into the work arrays
