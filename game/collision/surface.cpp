// Surface effects of the ground tile: movement factors by kind class, and
// entering or leaving a medium tile (kind class 0x10) with splash and sound.
#include "game/function.h"
#include <cmath>

#include "boot/system_io.h"
#include "collision/probes.h"
#include "objects/object_utils.h"

using namespace game::collision;

namespace {

constexpr uint32_t kClasses = 17;
constexpr uint8_t kMediumClass = 0x10;
constexpr uint32_t kRegistrySlots = 0x10;  // ObjList: slot array
constexpr uint32_t kSplashHeight = 0x40000000;  // 2.0f
constexpr float kSplashPerSpeed = 2.5f, kSplashMin = 5.0f, kSplashMax = 20.0f;
constexpr int16_t kTallFrom = 48;  // taller objects use the deeper sounds
constexpr uint32_t kSoundEnterSmall = 45, kSoundLeaveSmall = 46, kSoundEnterTall = 47, kSoundLeaveTall = 48;
constexpr uint8_t kEffectFrames = 5;

void scale(uint8_t* rdram, uint32_t addr, float by) { wr<float>(rdram, addr, rd<float>(rdram, addr) * by); }

}  // namespace

// func_8004A9C4(object, probe set, code, mode 0/1): multiplies the movement
// factors and adds the slope drift of the tile's class.
GAME_FUNC(0x8004A9C4, 0x19C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), code = f.arg_u32(2) & 0xFFFF, mode = f.arg_u32(3);
    if (no_tile(code) || is_slope(code)) return;
    uint32_t c = kind_byte(code) >> 3;
    uint32_t medium = rd<uint8_t>(rdram, ps + set::kInMedium) != 0 ? 1 : 0;
    float g = rd<float>(rdram, o + obj::kGroundAngle);
    float s = 1.0f;
    uint32_t row = 1;
    if (g > rd<float>(rdram, data::kFlatHigh) || g < rd<float>(rdram, data::kFlatLow)) {
        s = zadove_call_f(rdram, ctx, LOOKUP_FUNC(neighbour::kSinDeg), g);
        row = 0;
    }
    uint32_t cell = 4 * ((mode * 2 + medium) * kClasses + c);
    float move = rd<float>(rdram, data::kMoveTable + cell);
    scale(rdram, o + obj::kSpeedFactor, rd<float>(rdram, data::kSpeedTable + cell));
    scale(rdram, o + obj::kMoveFactorA, move);
    scale(rdram, o + obj::kMoveFactorB, move);
    float drift = rd<float>(rdram, data::kDriftTable + 4 * (row * kClasses + c));
    wr<float>(rdram, o + obj::kDriftX, rd<float>(rdram, o + obj::kDriftX) + drift * s);
}

// func_8004AB60(probe set, object, code): tracks the medium byte; on a
// change, the splash, then (not for the player) the enter or leave sound.
GAME_FUNC(0x8004AB60, 0x23C) {
    Frame f(rdram, ctx);
    uint32_t ps = f.arg_u32(0), o = f.arg_u32(1), code = f.arg_u32(2) & 0xFFFF;
    uint8_t on = kind_class(code) == kMediumClass ? 1 : 0;
    uint8_t old = rd<uint8_t>(rdram, ps + set::kInMedium);
    wr<uint8_t>(rdram, ps + set::kInMediumBefore, old);
    wr<uint8_t>(rdram, ps + set::kInMedium, on);
    if (on == old || (rd<uint32_t>(rdram, ps + set::kContact) & set::kNoSplashContacts)) return;

    uint32_t draw_state = rd<uint32_t>(rdram, data::kDrawStateWord);
    uint32_t splasher = draw_state != 0 ? rd<uint32_t>(rdram, draw_state) : 0;
    if (splasher != 0) {
        uint32_t work = rd<uint32_t>(rdram, splasher + obj::kWork);
        float size = kSplashPerSpeed * std::fabs(rd<float>(rdram, o + obj::kSpeedY));
        size = size < kSplashMin ? kSplashMin : (size > kSplashMax ? kSplashMax : size);
        f.call_addr(rd<uint32_t>(rdram, work + data::kWorkSplashRoutine),
                         rd<uint32_t>(rdram, work + data::kWorkSplashArg), rd<uint32_t>(rdram, o + obj::kStoredX),
                         kSplashHeight, zadove_float_to_bits(size));
    }
    if (rd<uint16_t>(rdram, o + obj::kKind) == obj::kPlayerKind) return;

    uint32_t pan = U32(f.call<func_80067BBC>(rd<uint32_t>(rdram, o + obj::kScreenX),
                                   rd<uint32_t>(rdram, o + obj::kScreenY)));
    bool tall = rd<int16_t>(rdram, o + obj::kHeight) >= kTallFrom;
    if (on) {
        f.call<func_80011D1C>(tall ? kSoundEnterTall : kSoundEnterSmall, pan);
        wr<uint8_t>(rdram, ps + set::kEffectCounter, kEffectFrames);
        uint32_t registry = rd<uint32_t>(rdram, data::kServiceRegistryWord);
        uint32_t slots = registry != 0 ? rd<uint32_t>(rdram, registry + kRegistrySlots) : 0;
        uint32_t hook = slots != 0 ? rd<uint32_t>(rdram, slots + data::kSplashHookSlot) : 0;
        if (hook != 0) f.call_addr(hook, o + obj::kStoredX, o + obj::kScale, 2);
    } else {
        f.call<func_80011D1C>(tall ? kSoundLeaveTall : kSoundLeaveSmall, pan);
    }
}

