// Five object kinds of the main section driven by the state tables: the
// spawned pick-up 0x4070, the pick-up tile's object 0x406F and the kinds
// 0x466B, 0x473C, 0x473D that appear and disappear with a switch word.
#include "game/function.h"
#include "objects/object_kinds.h"
#include "game/sections.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::boot::kinds;

namespace {

constexpr uint32_t kPositionWords = 3;

void set_state_a(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t mode, uint32_t sub) {
    game::call<func_8006F070>(rdram, ctx, o, mode, sub, 0);
}
void set_state_b(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t mode, uint32_t sub) {
    game::call<func_8006F49C>(rdram, ctx, o, mode, sub, 0);
}
void speed_y_toward_target(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    game::call<func_80048F84>(rdram, ctx, o + obj::kSpeed, 1);
}
void step(uint8_t* rdram, zadove_context* ctx, uint32_t o) { game::call<func_8006E7F0>(rdram, ctx, o); }
uint32_t probe_and_land(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    return U32(game::call<func_8006E84C>(rdram, ctx, o));
}
void effect(uint8_t* rdram, zadove_context* ctx, uint32_t o) { game::call<func_8006EB90>(rdram, ctx, o); }
void release(uint8_t* rdram, zadove_context* ctx, uint32_t o) { game::call<func_800447C8>(rdram, ctx, o); }
uint32_t probe_header(uint8_t* rdram, uint32_t o) {
    return rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kProbeSet) + probe::kHeader);
}
uint16_t kind_of(uint8_t* rdram, uint32_t o) { return rd<uint16_t>(rdram, o + obj::kKindCode); }

// The stage's placement service for a kind code at a position.
void place(uint8_t* rdram, zadove_context* ctx, uint32_t position) {
    zadove_call(rdram, ctx, LOOKUP_FUNC(service_routine(rdram, kPlaceSlot)), kPlaceCode, position, 0);
}
void sound_panned(uint8_t* rdram, zadove_context* ctx, uint32_t args) {
    game::call<func_80067818>(rdram, ctx, kCollectSound, args);
}

// The switch word a switch kind watches, or 0 for any other kind.
uint32_t switch_word(uint16_t kind) {
    switch (kind) {
        case kKindTimedSwitch: return kTimedSoundCountdown;
        case kKindSwitchFalls:
        case kKindSwitchStill: return kSwitchWord;
        default: return 0;
    }
}

// Common to the inits: motion routine, hiding flag, the kinds' display record.
void init_common(uint8_t* rdram, uint32_t o, uint32_t motion, uint8_t hidden) {
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, motion);
    wr<uint8_t>(rdram, o + obj::kHidden, hidden);
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kGfx) + gfx::kRecord, kKindGfxRecord);
}

}  // namespace

// func_8006E7C8(address of the kind code): entry of the five kinds; kind
// 0x4070 also installs its spawner.
GAME_FUNC(0x8006E7C8, 0x28) {
    Frame f(rdram, ctx);
    if (rd<uint16_t>(rdram, f.arg_u32(0)) == kKindSpawned) wr<uint32_t>(rdram, kSpawnHook4070, kSpawner);
    f.ret((int32_t)kTableKindInit);
}

// func_8006F178(object): the init of the object's kind.
GAME_FUNC(0x8006F178, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (kind_of(rdram, o)) {
        case kKindPickupTile: f.call<func_8006F1F0>(o); break;
        case kKindSpawned: f.call<func_8006E9EC>(o); break;
        case kKindTimedSwitch:
        case kKindSwitchFalls:
        case kKindSwitchStill: f.call<func_8006EA60>(o); break;
        default: break;
    }
}

GAME_FUNC(0x8006E9EC, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(rdram, o, kDefaultMotion, 0);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
    set_state_a(rdram, ctx, o, 1, 2);
    f.call<func_8006E9D4>(o);
    f.call<func_8005FD1C>(o);
    wr<int16_t>(rdram, probe_header(rdram, o) + probe::kWantList1, 0);
}

GAME_FUNC(0x8006EA60, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(rdram, o, 0, 1);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
    set_state_a(rdram, ctx, o, 1, 1);
    f.call<func_8006E9D4>(o);
    f.call<func_8005FE48>(o);
}

GAME_FUNC(0x8006F1F0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(rdram, o, kDefaultMotion, 0);
    set_state_b(rdram, ctx, o, 1, 1);
    wr<uint32_t>(rdram, o + obj::kRoutine, kTileWrite);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
}

// func_8006F0DC(position, speed): a new kind 0x4070 object, or 0.
GAME_FUNC(0x8006F0DC, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), speed = f.arg_u32(1);
    const uint32_t n = U32(f.call<func_80047090>(kKindSpawned));
    if (n == kNoFreeInstance) {
        f.ret(0);
        return;
    }
    const uint32_t o = U32(f.call<func_8004613C>(kSpawnIdBase | n, rd<uint32_t>(rdram, position),
                                       rd<uint32_t>(rdram, position + 4), rd<uint32_t>(rdram, position + 8)));
    if (o == 0) {
        f.ret(0);
        return;
    }
    f.call<func_80044194>(o);
    f.call<func_8006E9EC>(o);
    for (uint32_t i = 0; i < kPositionWords; i++)
        wr<uint32_t>(rdram, o + obj::kSpeed + 4 * i, rd<uint32_t>(rdram, speed + 4 * i));
    f.ret((int32_t)o);
}

// func_8006EDF4(object, other): the player, or a holder in its holding
// mode, knocks the object loose.
GAME_FUNC(0x8006EDF4, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    switch (kind_of(rdram, other)) {
        case kKindHolder:
            if (rd<uint8_t>(rdram, other + obj::kMode) == kHolderContactMode) set_state_a(rdram, ctx, o, 1, 6);
            break;
        case kKindPlayer:
            set_state_a(rdram, ctx, o, 1, 6);
            f.call<func_8006E970>(o);
            break;
        default: break;
    }
}

GAME_FUNC(0x8006EF34, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    probe_and_land(rdram, ctx, o);
}

// func_8006EE74(object): falls until it lands, then joins the lists its
// probe header asks for.
GAME_FUNC(0x8006EE74, 0xC0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    if (probe_and_land(rdram, ctx, o) != 1) return;
    const uint32_t header = probe_header(rdram, o);
    wr<int16_t>(rdram, header + probe::kWantList1, 1);
    if (rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kProbeSet) + probe::kCarrier) != 0) {
        if (rd<int16_t>(rdram, header + probe::kWantList0) != 0) f.call<func_8005FA48>(o);
        f.call<func_8005FAE0>(o);
    } else {
        f.call<func_8005FCA8>(o);
    }
    set_state_a(rdram, ctx, o, 1, 3);
}

GAME_FUNC(0x8006ECF8, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step(rdram, ctx, o);
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, kDefaultMotion);
    set_state_a(rdram, ctx, o, 1, 6);
    set_f32(rdram, o + obj::kSpeedY, kFallStartSpeed);
}

// func_8006ED48(object): rises until the collect speed, then is collected.
GAME_FUNC(0x8006ED48, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    if (!(f32_at(rdram, o + obj::kSpeedY) > f32_at(rdram, kCollectSpeed))) return;
    place(rdram, ctx, o + obj::kWorldPos);
    release(rdram, ctx, o);
    const uint32_t args = U32(f.call<func_80067BBC>(rd<uint32_t>(rdram, o + obj::kScreenX),
                                               rd<uint32_t>(rdram, o + obj::kScreenY)));
    sound_panned(rdram, ctx, args);
    wr<int32_t>(rdram, kCollectedCount, rd<int32_t>(rdram, kCollectedCount) + 1);
}

// func_8006EC10(object): shows a hidden switch kind.
GAME_FUNC(0x8006EC10, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, kDefaultMotion);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    f.call<func_8005FDC4>(o);
    effect(rdram, ctx, o);
    set_state_a(rdram, ctx, o, 1, 4);
}

// func_8006EC5C(object): a hidden switch kind waits for its switch word.
GAME_FUNC(0x8006EC5C, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = kind_of(rdram, o);
    const uint32_t word = switch_word(kind);
    if (word == 0 || rd<int32_t>(rdram, word) == 0) return;
    f.call<func_8006EC10>(o);
    if (kind == kKindSwitchStill) wr<uint32_t>(rdram, o + obj::kMotionRoutine, 0);
}

// func_8006EF6C(object): a shown switch kind hides again (0x466B) or goes
// (0x473C, 0x473D) when its switch word returns to 0.
GAME_FUNC(0x8006EF6C, 0x104) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step(rdram, ctx, o);
    const uint16_t kind = kind_of(rdram, o);
    switch (kind) {
        case kKindTimedSwitch:
            probe_and_land(rdram, ctx, o);
            speed_y_toward_target(rdram, ctx, o);
            if (rd<int32_t>(rdram, kTimedSoundCountdown) != 0) return;
            wr<uint8_t>(rdram, o + obj::kHidden, 1);
            f.call<func_8005FE48>(o);
            effect(rdram, ctx, o);
            wr<uint32_t>(rdram, o + obj::kMotionRoutine, 0);
            set_state_a(rdram, ctx, o, 1, 1);
            break;
        case kKindSwitchFalls:
            probe_and_land(rdram, ctx, o);
            speed_y_toward_target(rdram, ctx, o);
            [[fallthrough]];
        case kKindSwitchStill:
            if (rd<int32_t>(rdram, kSwitchWord) != 0) return;
            effect(rdram, ctx, o);
            release(rdram, ctx, o);
            break;
        default: break;
    }
}

// func_8006F36C(object): marks the map tile under it with its number, then
// takes the table's routine for state (1, 1).
GAME_FUNC(0x8006F36C, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<int32_t>(rdram, o + obj::kCounter) != 0) {
        set_state_b(rdram, ctx, o, 1, 1);
        return;
    }
    const uint32_t written = U32(f.call<func_80053690>(0, o, 1));
    wr<int32_t>(rdram, o + obj::kCounter, static_cast<int32_t>(written));
}

GAME_FUNC(0x8006F324, 0x28) {
    Frame f(rdram, ctx);
    set_state_b(rdram, ctx, f.arg_u32(0), 1, 3); }
GAME_FUNC(0x8006F34C, 0x20) {
    Frame f(rdram, ctx);
    step(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8006F3BC, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step(rdram, ctx, o);
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, kDefaultMotion);
    set_f32(rdram, o + obj::kSpeedY, kFallStartSpeed);
    set_state_b(rdram, ctx, o, 1, 3);
}

// func_8006F408(object): sounds every frame while it rises; placed and
// released at the fall speed.
GAME_FUNC(0x8006F408, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call_addr(neighbour::kPanX, rd<uint32_t>(rdram, o + obj::kScreenX)));
    sound_panned(rdram, ctx, args);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    if (!(f32_at(rdram, o + obj::kSpeedY) > f32_at(rdram, kFallSpeed))) return;
    place(rdram, ctx, o + obj::kLocalPos);
    release(rdram, ctx, o);
}

