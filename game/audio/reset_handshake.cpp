// The reset handshake with the sound layer, the stop before a console
// reset, read-only queries on players and loads, and two cache helpers.
#include "game/function.h"
#include "audio/driver_frame.h"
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

GAME_FUNC(0x8000A8A4, 0x54) {
    ZadoveStackFrame frame(ctx, 8);
    while (static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, reset_done_queue(rdram), frame.addr(),
                                            kNoBlock)) == 0) {
    }
}

GAME_FUNC(0x8000A84C, 0x58) {
    ZadoveStackFrame frame(ctx, 8);
    bool got = static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, reset_done_queue(rdram), frame.addr(),
                                                kNoBlock)) == 0;
    game::ret(ctx, (got && rd<uint32_t>(rdram, frame.addr()) == rd<uint8_t>(rdram, field(drv::kResetConfig))) ? 1 : 0);
}

GAME_FUNC(0x8000A8F8, 0x98) {
    uint32_t k = static_cast<uint32_t>(ctx->r4);
    game::call<func_8000A8A4>(rdram, ctx);
    uint8_t state = rd<uint8_t>(rdram, field(drv::kResetState));
    if (state != 0) {
        game::call<func_8000A468>(rdram, ctx);
        if (k == rd<uint8_t>(rdram, field(drv::kResetConfig))) return;
        // Early in its fade the pending reset is still running; the request is dropped.
        if (state > 2) return;
        ZadoveStackFrame frame(ctx, 8);
        game::call<osRecvMesg_zadove>(rdram, ctx, reset_done_queue(rdram), frame.addr(), kBlock);
    }
    game::call<func_8000A8A4>(rdram, ctx);
    game::call<func_8000A364>(rdram, ctx, kResetCommand, k);
    game::call<func_8000A3E8>(rdram, ctx);
}

GAME_FUNC(0x8000A990, 0x3C) {
    wr<uint32_t>(rdram, field(drv::kStopTimer), 1);
    game::call<func_8000A8F8>(rdram, ctx, 0u);
    wr<uint8_t>(rdram, field(drv::kResetState), 0);
}

GAME_FUNC(0x8000A9CC, 0x54) {
    uint32_t p = player_at(static_cast<uint32_t>(ctx->r4));
    if ((rd<uint8_t>(rdram, p + player::kFlags) & player::kEnabled) == 0) {
        game::ret(ctx, -1);
        return;
    }
    uint32_t c = rd<uint32_t>(rdram, p + player::kChannels + 4 * static_cast<uint32_t>(ctx->r5));
    game::ret(ctx, rd<int8_t>(rdram, c + channel::kPorts + static_cast<uint32_t>(ctx->r6)));
}

GAME_FUNC(0x8000AA20, 0x28) {
    uint32_t p = player_at(static_cast<uint32_t>(ctx->r4));
    game::ret(ctx, rd<int8_t>(rdram, p + player::kPorts + static_cast<uint32_t>(ctx->r5)));
}

GAME_FUNC(0x8000A7C8, 0x64) {
    uint32_t out = static_cast<uint32_t>(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    if (static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, field(drv::kFinishedLoadQueue), frame.addr(),
                                         kNoBlock)) != 0) {
        wr<uint32_t>(rdram, out, 0);
        game::ret(ctx, 0);
        return;
    }
    uint32_t msg = rd<uint32_t>(rdram, frame.addr());
    wr<uint32_t>(rdram, out, msg & 0x00FFFFFF);
    game::ret(ctx, static_cast<int32_t>(msg >> 24));
}

GAME_FUNC(0x8000A82C, 0x20) {
    game::ret(ctx, game::call<func_80006C40>(rdram, ctx, static_cast<uint32_t>(ctx->r4),
                               static_cast<uint32_t>(ctx->r5)));
}

GAME_FUNC(0x8000AA48, 0x30) {
    game::call<func_800036F0>(rdram, ctx, field(drv::kSparePool), static_cast<uint32_t>(ctx->r4),
                static_cast<uint32_t>(ctx->r5));
}

GAME_FUNC(0x8000AA78, 0x174) {
    wr<uint32_t>(rdram, field(drv::kSparePool) + pool::kStart, 0);
}

GAME_FUNC(0x8000AC90, 0x40) {
    uint32_t addr = static_cast<uint32_t>(ctx->r4), len = static_cast<uint32_t>(ctx->r5);
    uint32_t mask = static_cast<uint32_t>(game::call<osSetIntMask_zadove>(rdram, ctx, 1u));
    game::call<osInvalDCache_zadove>(rdram, ctx, addr, len);
    game::call<osSetIntMask_zadove>(rdram, ctx, mask);
}

GAME_FUNC(0x8000ACD0, 0x40) {
    uint32_t addr = static_cast<uint32_t>(ctx->r4), len = static_cast<uint32_t>(ctx->r5);
    uint32_t mask = static_cast<uint32_t>(game::call<osSetIntMask_zadove>(rdram, ctx, 1u));
    game::call<osWritebackDCache_zadove>(rdram, ctx, addr, len);
    game::call<osSetIntMask_zadove>(rdram, ctx, mask);
}

