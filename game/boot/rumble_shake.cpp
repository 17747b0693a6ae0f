// Two feedback effects: the controller rumble, pulsed per frame from a
// strength and a decay per controller, and the camera shake, which adds a
// row of the game's offset table to the camera height frame by frame.
#include "game/function.h"
#include "boot/system_io.h"

namespace {

using namespace game::sysio;

uint8_t get8(uint8_t* rdram, uint32_t addr) { return rd<uint8_t>(rdram, addr); }
void set8(uint8_t* rdram, uint32_t addr, uint32_t v) { wr<uint8_t>(rdram, addr, v); }

}  // namespace


// The strength feeds an accumulator that switches the motor on each time it
// passes 100, so strength s gives a duty cycle of s percent.
GAME_FUNC(0x80069030, 0x12C) {
    Frame f(rdram, ctx);
    using namespace game::sysio::rumble;
    bool stop = f.arg_u32(0) != 0;
    for (uint32_t i = 0; i < 4; i++) {
        uint8_t strength = get8(rdram, kStrength + i);
        if (stop) {
            set8(rdram, kMotor + i, 0);
        } else {
            if (strength > kFull) strength = kFull;
            if (get8(rdram, kDecay + i) > kFull) set8(rdram, kDecay + i, kFull);
            uint8_t acc = static_cast<uint8_t>(get8(rdram, kAccumulator + i) + strength);
            if (acc < kFull) {
                set8(rdram, kMotor + i, 0);
            } else {
                acc = static_cast<uint8_t>(acc - kFull);
                set8(rdram, kMotor + i, 1);
            }
            set8(rdram, kAccumulator + i, acc);
        }
        uint8_t hold = get8(rdram, kHold + i);
        if (hold != 0) {
            set8(rdram, kHold + i, hold - 1u);
        } else {
            uint8_t decay = get8(rdram, kDecay + i);
            strength = decay >= strength ? 0 : static_cast<uint8_t>(strength - decay);
        }
        set8(rdram, kStrength + i, strength);
    }
    f.call<func_800748D8>(padmgr::kManager, kMotor);
}

GAME_FUNC(0x8006915C, 0x40) {
    Frame f(rdram, ctx);
    using namespace game::sysio::rumble;
    set8(rdram, kStrength, 0);
    set8(rdram, kHold, 0);
    set8(rdram, kDecay, 1);
    f.call<func_800748B0>(padmgr::kManager);
}

GAME_FUNC(0x8006919C, 0x70) {
    Frame f(rdram, ctx);
    using namespace game::sysio::camera;
    uint32_t out = f.arg_u32(0), cam = f.arg_u32(1), n = f.arg_u32(2);
    uint32_t row = get8(rdram, cam + kShakeRow);
    float v = rd<float>(rdram, kShakeTable + kShakeRowSize * row + 4 * (n & 7));
    wr<float>(rdram, out, v);
    float h = zadove_call_f(rdram, ctx, LOOKUP_FUNC(kCombine), rd<float>(rdram, cam + kHeight), v);
    wr<float>(rdram, cam + kHeight, h);
    wr<float>(rdram, cam + kShakeSum, rd<float>(rdram, cam + kShakeSum) + v);
}

GAME_FUNC(0x8006920C, 0xC8) {
    Frame f(rdram, ctx);
    using namespace game::sysio::camera;
    uint32_t cam = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t out = frame.addr(0);
    wr<float>(rdram, out, 0.0f);

    set8(rdram, cam + kFlag, get8(rdram, cam + kFlagNext));
    set8(rdram, cam + kFlagNext, 0);
    // An idle camera starts each frame from its saved position.
    if (rd<uint32_t>(rdram, cam + kHandler) == kIdleHandler) {
        for (uint32_t k = 0; k < 12; k += 4) wr<uint32_t>(rdram, cam + kPos + k, rd<uint32_t>(rdram, cam + kSavedPos + k));
        wr<float>(rdram, cam + kMoveA, 0.0f);
        wr<float>(rdram, cam + kShakeSum, 0.0f);
    }
    uint8_t left = get8(rdram, cam + kShakeLeft);
    if (left != 0) {
        f.call<func_8006919C>(out, cam, left);
        uint8_t now = static_cast<uint8_t>(left - 1);
        set8(rdram, cam + kShakeLeft, now);
        set8(rdram, cam + kTailLeft, now & 7u);
    } else if (uint8_t tail = get8(rdram, cam + kTailLeft); tail != 0) {
        f.call<func_8006919C>(out, cam, tail);
        set8(rdram, cam + kTailLeft, tail - 1u);
    }
    f.call<func_8005A52C>(cam);
    ctx->f0.fl = rd<float>(rdram, out);
}


