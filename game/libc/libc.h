// The console's utility library as the game linked it: block and string
// routines, division helpers, the printf engine, controller-pak page helpers
// and a few OS internals. All have the translated shape; names with several
// entries are one routine.
#pragma once

#include "zadove/translated.h"

extern "C" {

// Memory and strings. bcopy(source, destination, n) is overlap-safe;
// memcpy_zadove copies upward one byte at a time.
void bcopy_zadove(uint8_t* rdram, zadove_context* ctx);
void _bcopy(uint8_t* rdram, zadove_context* ctx);
void blkclr(uint8_t* rdram, zadove_context* ctx);
void _blkclr(uint8_t* rdram, zadove_context* ctx);
void _bzero(uint8_t* rdram, zadove_context* ctx);
void bzero_zadove(uint8_t* rdram, zadove_context* ctx);
void _bcmp(uint8_t* rdram, zadove_context* ctx);
void bcmp_zadove(uint8_t* rdram, zadove_context* ctx);
void memcpy_zadove(uint8_t* rdram, zadove_context* ctx);
void strlen_zadove(uint8_t* rdram, zadove_context* ctx);
void strchr_zadove(uint8_t* rdram, zadove_context* ctx);
// (result record, numerator, divisor): quotient then remainder, C's rules.
void ldiv_zadove(uint8_t* rdram, zadove_context* ctx);
void lldiv_zadove(uint8_t* rdram, zadove_context* ctx);

// Formatted printing. _Printf(output routine address, its argument, format,
// argument list) returns the characters handed out.
void _Printf(uint8_t* rdram, zadove_context* ctx);
void static_4_80089EA0(uint8_t* rdram, zadove_context* ctx);
void _Litob(uint8_t* rdram, zadove_context* ctx);
void _Ldtob(uint8_t* rdram, zadove_context* ctx);
void static_4_8008F7B0(uint8_t* rdram, zadove_context* ctx);
void osSyncPrintf(uint8_t* rdram, zadove_context* ctx);

// Controller-pak pages and checksums, drive ROM, task copy, OS globals.
void __osSumcalc(uint8_t* rdram, zadove_context* ctx);
void __osIdCheckSum(uint8_t* rdram, zadove_context* ctx);
void __osBlockSum(uint8_t* rdram, zadove_context* ctx);
void static_4_80088238(uint8_t* rdram, zadove_context* ctx);
void __osPfsDeclearPage(uint8_t* rdram, zadove_context* ctx);
void __osPfsReleasePages(uint8_t* rdram, zadove_context* ctx);
void osDriveRomInit(uint8_t* rdram, zadove_context* ctx);
void _VirtualToPhysicalTask(uint8_t* rdram, zadove_context* ctx);
void __osGetActiveQueue(uint8_t* rdram, zadove_context* ctx);
void __osGetCurrFaultedThread(uint8_t* rdram, zadove_context* ctx);

}  // extern "C"
