// Back-references (a word outside the object that learns of its end),
// removal of objects that left the screen, spawn-record links and the
// stage's one-shot triggers with their looping sounds.
#include "game/function.h"
#include "objects/object_utils.h"

using namespace game::objutil;


namespace {

// Neighbours.
constexpr uint32_t kWalkPreOrder = 0x80043E10;
constexpr uint32_t kReleaseSubtree = 0x800447C8;
constexpr uint32_t kMarkInUse = 0x8006D340;
constexpr uint32_t kPlayerRidesOn = 0x8005F960;
constexpr uint32_t kRectOnScreen = 0x800591EC;
constexpr uint32_t kProjectPoint = 0x80059040;
constexpr uint32_t kPointInArea = 0x80059EBC;
constexpr uint32_t kSoundStart = 0x80067F78;
constexpr uint32_t kSoundStop = 0x80067878;
constexpr uint32_t kSoundUpdate = 0x800678F0;

// Own routines handed to the walks and the off-screen test.
constexpr uint32_t kRestore = 0x80048CA4;
constexpr uint32_t kRestoreWithPosition = 0x80048C64;
constexpr uint32_t kRestoreAndRelease = 0x80048D4C;

constexpr uint32_t kRestorePositionToo = 0x800F8D4C;
constexpr uint32_t kPlayerSpawnRecord = 0x800D9A80;
constexpr uint32_t kStageRecordPtr = 0x800F8908;
constexpr uint32_t kStageTable = 0x10;
constexpr uint32_t kStageHook = 0x20;
constexpr uint32_t kCamCentreX = 0x30;
constexpr uint32_t kCamCentreY = 0x34;
constexpr uint32_t kCamDepth = 0x38;

// Trigger condition inputs.
constexpr uint32_t kTriggerBlock = 0x800F8B88;
constexpr uint32_t kGameMode = 0x800F7EA2;  // u8
constexpr uint8_t kModeTriggersOff = 5;
constexpr uint32_t kTriggerPause = 0x800F8DFC;  // u8
constexpr uint32_t kTriggerBitIndex = 0x800F8DFD;  // u8
constexpr uint32_t kTriggerDoneBits = 0x800F8E5C;
constexpr uint32_t kTriggerProgress = 0x800F89D0;

// Looping sounds of the areas: table row and the handle word (10 = none).
constexpr int32_t kSoundNone = 10;
constexpr int32_t kAreaSoundA = 71;
constexpr int32_t kAreaSoundB = 91;
constexpr uint32_t kHandleA = 0x800A05A0;
constexpr uint32_t kHandleB = 0x800A05A4;
constexpr uint32_t kAreaFlagA = 0x800A05A8;
constexpr uint32_t kAreaFlagB = 0x800A05AC;

uint32_t holder(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, o + obj::kHolder); }

void walk(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t routine) {
    game::call<func_80043E10>(rdram, ctx, o, routine);
}

void stop_sound(uint8_t* rdram, zadove_context* ctx, int32_t sound, uint32_t handle) {
    int16_t h = rd<int16_t>(rdram, handle);
    if (h == kSoundNone) return;
    game::call<func_80067878>(rdram, ctx, sound, h);
    wr<int16_t>(rdram, handle, kSoundNone);
}

void keep_sound(uint8_t* rdram, zadove_context* ctx, int32_t sound, uint32_t handle) {
    if (rd<int16_t>(rdram, handle) != kSoundNone) return;
    int16_t h = (int16_t)game::call_addr(rdram, ctx, kSoundStart, sound, 0);
    wr<int16_t>(rdram, handle, h);
    game::call<func_800678F0>(rdram, ctx, sound, h, 0);
}

// A one-shot trigger: offered while its flag is clear and its condition
// holds, spent once the hook accepts it.
void one_shot(uint8_t* rdram, zadove_context* ctx, uint32_t flag, bool condition, int32_t code) {
    if (rd<uint8_t>(rdram, flag) != 0 || !condition) return;
    if (game::call<func_800492C0>(rdram, ctx, code) != 0) wr<uint8_t>(rdram, flag, 1);
}

bool trigger_condition(uint8_t* rdram, zadove_context* ctx) { return game::call<func_80049318>(rdram, ctx) != 0; }
bool mode_is_off(uint8_t* rdram) { return rd<uint8_t>(rdram, kGameMode) == kModeTriggersOff; }

}  // namespace

// ---------------------------------------------------------------------------
// Back-references
// ---------------------------------------------------------------------------

// func_80048BD8(object, holder): destruction puts back what the holder holds now.
GAME_FUNC(0x80048BD8, 0x10) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), h = f.arg_u32(1);
    wr<uint32_t>(rdram, o + obj::kHolder, h);
    wr<uint32_t>(rdram, o + obj::kHolderValue, rd<uint32_t>(rdram, h));
}

// func_80048BE8(object, holder, value).
GAME_FUNC(0x80048BE8, 0x18) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    wr<uint32_t>(rdram, o + obj::kHolder, f.arg_u32(1));
    wr<uint32_t>(rdram, o + obj::kHolderValue, f.arg_u32(2));
}

// func_80048C00(object, other): takes over the other's holder, which then
// receives the object's id.
GAME_FUNC(0x80048C00, 0x18) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    wr<uint32_t>(rdram, o + obj::kHolder, holder(rdram, other));
    wr<uint32_t>(rdram, o + obj::kHolderValue, rd<uint32_t>(rdram, o + obj::kId));
    wr<uint32_t>(rdram, other + obj::kHolder, 0);
}

// func_80048C18(record, word 1, word 2).
GAME_FUNC(0x80048C18, 0x14) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    wr<uint32_t>(rdram, rec + 4, f.arg_u32(1));
    wr<uint32_t>(rdram, rec + 8, f.arg_u32(2));
}

// func_80048C2C(object, holder, word 1, word 2).
GAME_FUNC(0x80048C2C, 0x38) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), h = f.arg_u32(1), w1 = f.arg_u32(2), w2 = f.arg_u32(3);
    f.call<func_80048BD8>(o, h);
    f.call<func_80048C18>(h, w1, w2);
}

// func_80048CA4(object): writes the noted value into the holder.
GAME_FUNC(0x80048CA4, 0x1C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), h = holder(rdram, o);
    if (h != 0) wr<uint32_t>(rdram, h, rd<uint32_t>(rdram, o + obj::kHolderValue));
}

// func_80048C64(object): as func_80048CA4, with the world x, y behind it.
GAME_FUNC(0x80048C64, 0x40) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), h = holder(rdram, o);
    if (h == 0) return;
    wr<uint32_t>(rdram, h, rd<uint32_t>(rdram, o + obj::kHolderValue));
    wr<uint32_t>(rdram, h + 4, rd<uint32_t>(rdram, o + obj::kWorldX));
    wr<uint32_t>(rdram, h + 8, rd<uint32_t>(rdram, o + obj::kWorldY));
}

// func_80048CC0(object): restores the subtree's back-references, parents first.
GAME_FUNC(0x80048CC0, 0x38) {
    Frame f(rdram, ctx);
    walk(rdram, ctx, f.arg_u32(0), kRestore); }

// func_80048CF8(object): the same, with positions when the game asks for them.
GAME_FUNC(0x80048CF8, 0x54) {
    Frame f(rdram, ctx);
    bool with_position = rd<uint32_t>(rdram, kRestorePositionToo) != 0;
    walk(rdram, ctx, f.arg_u32(0), with_position ? kRestoreWithPosition : kRestore);
}

// func_80048D4C(object): restores the subtree's back-references, then
// releases the subtree at once.
GAME_FUNC(0x80048D4C, 0x28) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    f.call<func_80048CC0>(o);
    f.call_addr(kReleaseSubtree, o);
}

// func_80048E9C(object, spawn record): the player's record is remembered;
// any other becomes the object's holder and is marked in use.
GAME_FUNC(0x80048E9C, 0x40) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), rec = f.arg_u32(1);
    if (rd<uint16_t>(rdram, rec) == kPlayerKind) {
        wr<uint32_t>(rdram, kPlayerSpawnRecord, rec);
        return;
    }
    f.call<func_80048BD8>(o, rec);
    f.call<func_8006D340>(rec);
}

// ---------------------------------------------------------------------------
// Off-screen removal
// ---------------------------------------------------------------------------

// func_80048D74(object, routine): once an object has been seen, the routine
// runs with it on the first frame it is off screen. What the player stands
// on stays.
GAME_FUNC(0x80048D74, 0x74) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    if (f.call<func_8005F960>(o) != 0) return;
    gpr on_screen = f.call<func_800591EC>(rd<int32_t>(rdram, o + obj::kScreenX),
                                     rd<int32_t>(rdram, o + obj::kScreenY), rd<int16_t>(rdram, o + obj::kViewHalfW),
                                     rd<int16_t>(rdram, o + obj::kViewHalfH));
    if (on_screen != 0) {
        wr<uint8_t>(rdram, o + obj::kSeenOnScreen, 1);
    } else if (rd<uint8_t>(rdram, o + obj::kSeenOnScreen) != 0) {
        f.call_addr(routine, o);
    }
}

GAME_FUNC(0x80048DE8, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_80048D74>(f.arg_u32(0), kReleaseSubtree);
}

GAME_FUNC(0x80048E0C, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_80048D74>(f.arg_u32(0), kRestoreAndRelease);
}

// func_80048E30(object): removes the object when its projected world
// position lies outside its area box.
GAME_FUNC(0x80048E30, 0x6C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t point = frame.addr(0);
    f.call<func_80059040>(point, point + 4, rd<uint32_t>(rdram, o + obj::kWorldX),
                     rd<uint32_t>(rdram, o + obj::kWorldY), rd<uint32_t>(rdram, o + obj::kWorldZ));
    if (f.call<func_80059EBC>(point, o + obj::kViewHalfW) != 0) return;
    if (f.call<func_8005F960>(o) != 0) return;
    f.call<func_80048D4C>(o);
}

// ---------------------------------------------------------------------------
// Stage hook and triggers
// ---------------------------------------------------------------------------

// func_800492C0(code): the stage hook with the camera position and the code.
GAME_FUNC(0x800492C0, 0x58) {
    Frame f(rdram, ctx);
    int32_t code = f.arg_s32(0);
    uint32_t cam = rd<uint32_t>(rdram, kCameraRecordPtr);
    ZadoveStackFrame frame(ctx, 16);
    uint32_t block = frame.addr(0);
    wr<uint32_t>(rdram, block, rd<uint32_t>(rdram, cam + kCamCentreX));
    wr<uint32_t>(rdram, block + 4, rd<uint32_t>(rdram, cam + kCamCentreY));
    wr<int32_t>(rdram, block + 8, (int32_t)rd<float>(rdram, cam + kCamDepth));
    wr<int32_t>(rdram, block + 12, code);
    uint32_t stage = rd<uint32_t>(rdram, kStageRecordPtr);
    uint32_t hook = rd<uint32_t>(rdram, rd<uint32_t>(rdram, stage + kStageTable) + kStageHook);
    f.ret(f.call_addr(hook, block));
}

// func_80049318(): 1 when stage triggers may fire now.
GAME_FUNC(0x80049318, 0x64) {
    Frame f(rdram, ctx);
    uint32_t bit = rd<uint8_t>(rdram, kTriggerBitIndex) % 32;
    f.ret(rd<uint32_t>(rdram, kTriggerBlock) == 0 && !mode_is_off(rdram) && rd<uint8_t>(rdram, kTriggerPause) == 0 &&
                      ((rd<uint32_t>(rdram, kTriggerDoneBits) >> bit) & 1) == 0
                  ? 1
                  : 0);
}

GAME_FUNC(0x8004937C, 0x3C) { stop_sound(rdram, ctx, kAreaSoundA, kHandleA); }
GAME_FUNC(0x800493B8, 0x3C) { stop_sound(rdram, ctx, kAreaSoundB, kHandleB); }

GAME_FUNC(0x800493F4, 0x28) {
    Frame f(rdram, ctx);
    f.call<func_8004937C>();
    f.call<func_800493B8>();
}

GAME_FUNC(0x8004941C, 0x54) { keep_sound(rdram, ctx, kAreaSoundA, kHandleA); }
GAME_FUNC(0x80049470, 0x54) { keep_sound(rdram, ctx, kAreaSoundB, kHandleB); }

// func_800494C4(area code): area 29 calls the hook once per stay, whatever
// it answers, and keeps its sound running.
GAME_FUNC(0x800494C4, 0x60) {
    Frame f(rdram, ctx);
    int32_t code = f.arg_s32(0);
    if (code == 29) {
        if (rd<uint8_t>(rdram, kAreaFlagA) == 0) {
            f.call<func_800492C0>(-154);
            wr<uint8_t>(rdram, kAreaFlagA, 1);
        }
        f.call<func_8004941C>();
    } else {
        f.call<func_8004937C>();
        wr<uint8_t>(rdram, kAreaFlagA, 0);
    }
}

// func_80049524(area code): area 25 calls the hook once per stay; areas
// 25-28 keep the second sound running.
GAME_FUNC(0x80049524, 0x88) {
    Frame f(rdram, ctx);
    int32_t code = f.arg_s32(0);
    if (code == 25) {
        if (rd<uint8_t>(rdram, kAreaFlagB) == 0) {
            f.call<func_800492C0>(-125);
            wr<uint8_t>(rdram, kAreaFlagB, 1);
        }
    } else {
        wr<uint8_t>(rdram, kAreaFlagB, 0);
    }
    if (code >= 25 && code <= 28) {
        f.call<func_80049470>();
    } else {
        f.call<func_800493B8>();
    }
}

GAME_FUNC(0x800495AC, 0x28) {
    Frame f(rdram, ctx);
    int32_t code = f.arg_s32(0);
    f.call<func_800494C4>(code);
    f.call<func_80049524>(code);
}

GAME_FUNC(0x800495D4, 0x50) {
    one_shot(rdram, ctx, 0x800A05B0, trigger_condition(rdram, ctx), -121);
}
GAME_FUNC(0x80049624, 0x50) {
    one_shot(rdram, ctx, 0x800A05B4, trigger_condition(rdram, ctx), -137);
}
GAME_FUNC(0x80049674, 0x60) {
    bool condition = trigger_condition(rdram, ctx) && rd<int32_t>(rdram, kTriggerProgress) < 29;
    one_shot(rdram, ctx, 0x800A05B8, condition, -155);
}
GAME_FUNC(0x800496D4, 0x50) {
    one_shot(rdram, ctx, 0x800A05BC, trigger_condition(rdram, ctx), -159);
}
GAME_FUNC(0x80049724, 0x58) {
    one_shot(rdram, ctx, 0x800F8E0D, mode_is_off(rdram), -115);
}
GAME_FUNC(0x8004977C, 0x58) {
    one_shot(rdram, ctx, 0x800F8E0E, mode_is_off(rdram), -120);
}
GAME_FUNC(0x800497D4, 0x5C) {
    one_shot(rdram, ctx, 0x800F8E0F, mode_is_off(rdram), -172);
}

