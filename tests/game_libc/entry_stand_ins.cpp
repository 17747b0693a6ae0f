#include "entry_stand_ins.h"

#include "game/records/pak.h"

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
    pak() = PakTransfers{};
    os() = OsCalls{};
}

}  // namespace libc_test

using libc_test::os;
using libc_test::pak;

namespace {
uint32_t arg(uint8_t* rdram, zadove_context* ctx, int n) {
    if (n < 4) return static_cast<uint32_t>(zadove_reg(ctx, 4 + n));
    return rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * (n - 4));
}
void result(zadove_context* ctx, int32_t v) { ctx->r2 = static_cast<gpr>(v); }
}  // namespace

// Each stand-in hands the call to the runtime unless a test stands in.
#define ENTRY_STAND_IN(name)                                              \
    extern "C" void __real_##name(uint8_t* rdram, zadove_context* ctx);  \
    static void stand_in_##name(uint8_t* rdram, zadove_context* ctx);    \
    extern "C" void __wrap_##name(uint8_t* rdram, zadove_context* ctx) { \
        if (!os().standing_in) return __real_##name(rdram, ctx);         \
        stand_in_##name(rdram, ctx);                                     \
    }                                                                    \
    static void stand_in_##name([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zadove_context* ctx)

ENTRY_STAND_IN(__osPfsSelectBank_zadove) {
    uint32_t p = arg(rdram, ctx, 0);
    pak().log.push_back("select " + std::to_string(game::PakRecord::active_bank.get(rdram, p)));
    result(ctx, pak().select(p));
}
ENTRY_STAND_IN(__osContRamRead_zadove) {
    pak().log.push_back("read " + std::to_string(arg(rdram, ctx, 2)));
    result(ctx, pak().read(arg(rdram, ctx, 0), arg(rdram, ctx, 1), arg(rdram, ctx, 2), arg(rdram, ctx, 3)));
}
ENTRY_STAND_IN(__osContRamWrite_zadove) {
    pak().log.push_back("write " + std::to_string(arg(rdram, ctx, 2)));
    result(ctx, pak().write(arg(rdram, ctx, 0), arg(rdram, ctx, 1), arg(rdram, ctx, 2), arg(rdram, ctx, 3),
                            arg(rdram, ctx, 4)));
}
ENTRY_STAND_IN(__osDisableInt_zadove) { os().disable_int++; }
ENTRY_STAND_IN(__osRestoreInt_zadove) { os().restore_int++; }
ENTRY_STAND_IN(tavik_sync_printf) {
    os().sync_printf_args = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                             static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)};
    os().sync_printf_sp = static_cast<uint32_t>(ctx->r29);
    // A host printer is free to use the argument registers.
    ctx->r4 = ctx->r5 = ctx->r6 = ctx->r7 = 0;
}
ENTRY_STAND_IN(osCreateMesgQueue_zadove) {
    os().log.push_back("create " + std::to_string(arg(rdram, ctx, 0)) + " " + std::to_string(arg(rdram, ctx, 2)));
}
ENTRY_STAND_IN(osSetTimer_zadove) {
    os().log.push_back("timer");
    os().timer_args.clear();
    for (int i = 0; i < 8; i++) os().timer_args.push_back(arg(rdram, ctx, i));
    result(ctx, 0);
}
ENTRY_STAND_IN(osRecvMesg_zadove) {
    os().log.push_back("recv " + std::to_string(arg(rdram, ctx, 0)) + " " + std::to_string(arg(rdram, ctx, 2)));
    result(ctx, 0);
}
