#include "entry_stand_ins.h"

#include "game/function.h"
#include "game/records/pak.h"
#include "zadove_test/link_stand_ins.h"

namespace libc_test {

PakTransfers& pak() {
    static PakTransfers p;
    return p;
}
OsCalls& os() {
    static OsCalls o;
    return o;
}
void reset_entry_points() {
    // Assigning fresh objects drops scripts and logs together, while references obtained earlier
    // stay valid.
    pak() = PakTransfers{};
    os() = OsCalls{};
}

void stand_in_for_sync_printf() {
    zadove::test::stand_in_hook<&game::hooks::callbacks_t::sync_printf>([](uint8_t*, zadove_context* ctx) {
        // The registers are recorded before they are cleared below. Clearing them exposes a caller
        // that expects its arguments to survive the print.
        os().sync_printf_args = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                                 static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)};
        os().sync_printf_sp = static_cast<uint32_t>(ctx->r29);
        // A host printer is free to use the argument registers.
        ctx->r4 = ctx->r5 = ctx->r6 = ctx->r7 = 0;
    });
}

}  // namespace libc_test

using libc_test::os;
using libc_test::pak;

// Each stand-in hands the call to the runtime unless a test stands in.
#define ENTRY_STAND_IN(name) ZADOVE_LINK_STAND_IN(name, os().standing_in)

ENTRY_STAND_IN(__osPfsSelectBank_zadove) {
    uint32_t p = game::arg_u32(rdram, ctx, 0);
    // The bank is read from the pak record before the scripted select runs, so the log shows the
    // value the caller had stored.
    pak().log.push_back("select " + std::to_string(game::PakRecord::active_bank.get(rdram, p)));
    game::ret(ctx, pak().select(p));
}
ENTRY_STAND_IN(__osContRamRead_zadove) {
    pak().log.push_back("read " + std::to_string(game::arg_u32(rdram, ctx, 2)));
    game::ret(ctx, pak().read(game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2),
                              game::arg_u32(rdram, ctx, 3)));
}
ENTRY_STAND_IN(__osContRamWrite_zadove) {
    pak().log.push_back("write " + std::to_string(game::arg_u32(rdram, ctx, 2)));
    game::ret(ctx, pak().write(game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2),
                               game::arg_u32(rdram, ctx, 3), game::arg_u32(rdram, ctx, 4)));
}
ENTRY_STAND_IN(__osDisableInt_zadove) { os().disable_int++; }
ENTRY_STAND_IN(__osRestoreInt_zadove) { os().restore_int++; }
ENTRY_STAND_IN(osCreateMesgQueue_zadove) {
    os().log.push_back("create " + std::to_string(game::arg_u32(rdram, ctx, 0)) + " " +
                       std::to_string(game::arg_u32(rdram, ctx, 2)));
}
ENTRY_STAND_IN(osSetTimer_zadove) {
    os().log.push_back("timer");
    os().timer_args.clear();
    // A 64-bit argument starts on an even word, so word 0 is the timer, word 1 is padding, and the
    // countdown begins at word 2.
    for (int i = 0; i < 8; i++) os().timer_args.push_back(game::arg_u32(rdram, ctx, i));
    game::ret(ctx, 0);
}
ENTRY_STAND_IN(osRecvMesg_zadove) {
    os().log.push_back("recv " + std::to_string(game::arg_u32(rdram, ctx, 0)) + " " +
                       std::to_string(game::arg_u32(rdram, ctx, 2)));
    // Returns at once without waiting or delivering a message.
    game::ret(ctx, 0);
}
