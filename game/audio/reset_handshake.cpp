// The reset handshake with the sound layer, the stop before a console
// reset, read-only queries on players and loads, and two cache helpers.
#include "audio/a1.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

constexpr uint32_t kNoBlock = 0, kBlock = 1;
constexpr uint32_t kResetCommand = uint32_t{op::kReset} << 24;
constexpr uint32_t kSequenceBankList = 0x80006C40;

uint32_t field(uint32_t off) { return kDriver + off; }
uint32_t reset_done_queue(uint8_t* rdram) { return rd<uint32_t>(rdram, field(drv::kResetDoneQueue)); }
uint32_t player_at(uint32_t i) { return field(drv::kPlayers) + drv::kPlayerSize * i; }

}  // namespace

extern "C" void func_8000A8A4(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    while (static_cast<int32_t>(zadove_call(rdram, ctx, osRecvMesg_zadove, reset_done_queue(rdram), frame.addr(),
                                            kNoBlock)) == 0) {
    }
}

extern "C" void func_8000A84C(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    bool got = static_cast<int32_t>(zadove_call(rdram, ctx, osRecvMesg_zadove, reset_done_queue(rdram), frame.addr(),
                                                kNoBlock)) == 0;
    ctx->r2 = (got && rd<uint32_t>(rdram, frame.addr()) == rd<uint8_t>(rdram, field(drv::kResetConfig))) ? 1 : 0;
}

extern "C" void func_8000A8F8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t k = static_cast<uint32_t>(ctx->r4);
    zadove_call(rdram, ctx, func_8000A8A4);
    uint8_t state = rd<uint8_t>(rdram, field(drv::kResetState));
    if (state != 0) {
        zadove_call(rdram, ctx, func_8000A468);
        if (k == rd<uint8_t>(rdram, field(drv::kResetConfig))) return;
        // Early in its fade the pending reset is still running; the request is dropped.
        if (state > 2) return;
        ZadoveStackFrame frame(ctx, 8);
        zadove_call(rdram, ctx, osRecvMesg_zadove, reset_done_queue(rdram), frame.addr(), kBlock);
    }
    zadove_call(rdram, ctx, func_8000A8A4);
    zadove_call(rdram, ctx, func_8000A364, kResetCommand, k);
    zadove_call(rdram, ctx, func_8000A3E8);
}

extern "C" void func_8000A990(uint8_t* rdram, zadove_context* ctx) {
    wr<uint32_t>(rdram, field(drv::kStopTimer), 1);
    zadove_call(rdram, ctx, func_8000A8F8, 0u);
    wr<uint8_t>(rdram, field(drv::kResetState), 0);
}

extern "C" void func_8000A9CC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t p = player_at(static_cast<uint32_t>(ctx->r4));
    if ((rd<uint8_t>(rdram, p + player::kFlags) & player::kEnabled) == 0) {
        ctx->r2 = -1;
        return;
    }
    uint32_t c = rd<uint32_t>(rdram, p + player::kChannels + 4 * static_cast<uint32_t>(ctx->r5));
    ctx->r2 = rd<int8_t>(rdram, c + channel::kPorts + static_cast<uint32_t>(ctx->r6));
}

extern "C" void func_8000AA20(uint8_t* rdram, zadove_context* ctx) {
    uint32_t p = player_at(static_cast<uint32_t>(ctx->r4));
    ctx->r2 = rd<int8_t>(rdram, p + player::kPorts + static_cast<uint32_t>(ctx->r5));
}

extern "C" void func_8000A7C8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t out = static_cast<uint32_t>(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    if (static_cast<int32_t>(zadove_call(rdram, ctx, osRecvMesg_zadove, field(drv::kFinishedLoadQueue), frame.addr(),
                                         kNoBlock)) != 0) {
        wr<uint32_t>(rdram, out, 0);
        ctx->r2 = 0;
        return;
    }
    uint32_t msg = rd<uint32_t>(rdram, frame.addr());
    wr<uint32_t>(rdram, out, msg & 0x00FFFFFF);
    ctx->r2 = static_cast<int32_t>(msg >> 24);
}

extern "C" void func_8000A82C(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call_addr(rdram, ctx, kSequenceBankList, static_cast<uint32_t>(ctx->r4),
                               static_cast<uint32_t>(ctx->r5));
}

extern "C" void func_8000AA48(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_800036F0, field(drv::kSparePool), static_cast<uint32_t>(ctx->r4),
                static_cast<uint32_t>(ctx->r5));
}

extern "C" void func_8000AA78(uint8_t* rdram, zadove_context*) {
    wr<uint32_t>(rdram, field(drv::kSparePool) + pool::kStart, 0);
}

extern "C" void func_8000AC90(uint8_t* rdram, zadove_context* ctx) {
    uint32_t addr = static_cast<uint32_t>(ctx->r4), len = static_cast<uint32_t>(ctx->r5);
    uint32_t mask = static_cast<uint32_t>(zadove_call(rdram, ctx, osSetIntMask_zadove, 1u));
    zadove_call(rdram, ctx, osInvalDCache_zadove, addr, len);
    zadove_call(rdram, ctx, osSetIntMask_zadove, mask);
}

extern "C" void func_8000ACD0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t addr = static_cast<uint32_t>(ctx->r4), len = static_cast<uint32_t>(ctx->r5);
    uint32_t mask = static_cast<uint32_t>(zadove_call(rdram, ctx, osSetIntMask_zadove, 1u));
    zadove_call(rdram, ctx, osWritebackDCache_zadove, addr, len);
    zadove_call(rdram, ctx, osSetIntMask_zadove, mask);
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_8000A7C8, 0x8000A7C8 - game::kMainRam, 0x64},
    {func_8000A82C, 0x8000A82C - game::kMainRam, 0x20},
    {func_8000A84C, 0x8000A84C - game::kMainRam, 0x58},
    {func_8000A8A4, 0x8000A8A4 - game::kMainRam, 0x54},
    {func_8000A8F8, 0x8000A8F8 - game::kMainRam, 0x98},
    {func_8000A990, 0x8000A990 - game::kMainRam, 0x3C},
    {func_8000A9CC, 0x8000A9CC - game::kMainRam, 0x54},
    {func_8000AA20, 0x8000AA20 - game::kMainRam, 0x28},
    {func_8000AA48, 0x8000AA48 - game::kMainRam, 0x30},
    {func_8000AA78, 0x8000AA78 - game::kMainRam, 0x174},
    {func_8000AC90, 0x8000AC90 - game::kMainRam, 0x40},
    {func_8000ACD0, 0x8000ACD0 - game::kMainRam, 0x40},
});
