// The game's fatal stop. Every check in the game ends here with its source
// file and line; the port reports it first, then the stopped thread idles
// for ever while the others keep running.
#include "game/fault.h"
#include "game/hooks.h"

ZADOVE_FUNC void Fault_HungUp(uint8_t* rdram, zadove_context* ctx) {
    tavik_report_hungup(rdram, ctx);
    pause_self(rdram);
}
