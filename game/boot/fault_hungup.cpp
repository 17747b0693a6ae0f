// The game's fatal stop. Every check in the game ends here with its source
// file and line; the port reports it first, then the stopped thread shows
// the file and line on the crash screen for ever while the others keep
// running.
#include "game/function.h"
#include "boot/fault.h"
#include "game/hooks.h"

GAME_ROUTINE(Fault_HungUp) {
    Frame f(rdram, ctx);
    uint32_t file = f.arg_u32(0);
    int32_t line = f.arg_s32(1);
    game::hooks::report_hungup(rdram, ctx);
    game::boot::hungup_screen_forever(rdram, ctx, file, line);
}
