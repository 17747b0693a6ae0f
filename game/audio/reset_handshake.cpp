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
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    while (static_cast<int32_t>(f.call<osRecvMesg_zadove>(reset_done_queue(rdram), frame.addr(),
                                            kNoBlock)) == 0) {
    }
}

GAME_FUNC(0x8000A84C, 0x58) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    bool got = static_cast<int32_t>(f.call<osRecvMesg_zadove>(reset_done_queue(rdram), frame.addr(),
                                                kNoBlock)) == 0;
    f.ret((got && rd<uint32_t>(rdram, frame.addr()) == rd<uint8_t>(rdram, field(drv::kResetConfig))) ? 1 : 0);
}

GAME_FUNC(0x8000A8F8, 0x98) {
    Frame f(rdram, ctx);
    uint32_t k = f.arg_u32(0);
    f.call<func_8000A8A4>();
    uint8_t state = rd<uint8_t>(rdram, field(drv::kResetState));
    if (state != 0) {
        f.call<func_8000A468>();
        if (k == rd<uint8_t>(rdram, field(drv::kResetConfig))) return;
        // Early in its fade the pending reset is still running; the request is dropped.
        if (state > 2) return;
        ZadoveStackFrame frame(ctx, 8);
        f.call<osRecvMesg_zadove>(reset_done_queue(rdram), frame.addr(), kBlock);
    }
    f.call<func_8000A8A4>();
    f.call<func_8000A364>(kResetCommand, k);
    f.call<func_8000A3E8>();
}

GAME_FUNC(0x8000A990, 0x3C) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, field(drv::kStopTimer), 1);
    f.call<func_8000A8F8>(0u);
    wr<uint8_t>(rdram, field(drv::kResetState), 0);
}

GAME_FUNC(0x8000A9CC, 0x54) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_u32(0));
    if ((rd<uint8_t>(rdram, p + player::kFlags) & player::kEnabled) == 0) {
        f.ret(-1);
        return;
    }
    uint32_t c = rd<uint32_t>(rdram, p + player::kChannels + 4 * f.arg_u32(1));
    f.ret(rd<int8_t>(rdram, c + channel::kPorts + f.arg_u32(2)));
}

GAME_FUNC(0x8000AA20, 0x28) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_u32(0));
    f.ret(rd<int8_t>(rdram, p + player::kPorts + f.arg_u32(1)));
}

GAME_FUNC(0x8000A7C8, 0x64) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    if (static_cast<int32_t>(f.call<osRecvMesg_zadove>(field(drv::kFinishedLoadQueue), frame.addr(),
                                         kNoBlock)) != 0) {
        wr<uint32_t>(rdram, out, 0);
        f.ret(0);
        return;
    }
    uint32_t msg = rd<uint32_t>(rdram, frame.addr());
    wr<uint32_t>(rdram, out, msg & 0x00FFFFFF);
    f.ret(static_cast<int32_t>(msg >> 24));
}

GAME_FUNC(0x8000A82C, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80006C40>(f.arg_u32(0),
                               f.arg_u32(1)));
}

GAME_FUNC(0x8000AA48, 0x30) {
    Frame f(rdram, ctx);
    f.call<func_800036F0>(field(drv::kSparePool), f.arg_u32(0),
                f.arg_u32(1));
}

GAME_FUNC(0x8000AA78, 0x174) {
    wr<uint32_t>(rdram, field(drv::kSparePool) + pool::kStart, 0);
}

GAME_FUNC(0x8000AC90, 0x40) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0), len = f.arg_u32(1);
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osInvalDCache_zadove>(addr, len);
    f.call<osSetIntMask_zadove>(mask);
}

GAME_FUNC(0x8000ACD0, 0x40) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0), len = f.arg_u32(1);
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osWritebackDCache_zadove>(addr, len);
    f.call<osSetIntMask_zadove>(mask);
}

