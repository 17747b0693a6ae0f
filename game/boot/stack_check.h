// Thread-stack registration and check, the debug name registry, the
// printer front ends over _Printf and the console-tick sleep.
#pragma once

#include "zadove/translated.h"

extern "C" {

// (entry, bottom, top, fill, minimum free space, name), the last two on the
// stack; entry 0 clears the list.
void StackCheck_Init(uint8_t* rdram, zadove_context* ctx);
void StackCheck_Cleanup(uint8_t* rdram, zadove_context* ctx);
// r2: 0 enough untouched stack, 1 below the minimum, 2 none left; entry 0
// checks all and gives 1 when any is not 0.
void StackCheck_Check(uint8_t* rdram, zadove_context* ctx);

void func_8007E458(uint8_t* rdram, zadove_context* ctx);  // clears the name registry
void func_8007E3D0(uint8_t* rdram, zadove_context* ctx);  // (key, name): registers a name
void func_8007E40C(uint8_t* rdram, zadove_context* ctx);  // (key): its name, or the default

// (output record, format, argument list) and (output record, format, ...).
void vaprintf(uint8_t* rdram, zadove_context* ctx);
void aprintf(uint8_t* rdram, zadove_context* ctx);

// (64-bit tick count in r4:r5): sleeps the calling console thread.
void csleep(uint8_t* rdram, zadove_context* ctx);

}  // extern "C"
