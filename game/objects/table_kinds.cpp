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
    if (rd<uint16_t>(rdram, U32(ctx->r4)) == kKindSpawned) wr<uint32_t>(rdram, kSpawnHook4070, kSpawner);
    game::ret(ctx, (int32_t)kTableKindInit);
}

// func_8006F178(object): the init of the object's kind.
GAME_FUNC(0x8006F178, 0x78) {
    const uint32_t o = U32(ctx->r4);
    switch (kind_of(rdram, o)) {
        case kKindPickupTile: game::call<func_8006F1F0>(rdram, ctx, o); break;
        case kKindSpawned: game::call<func_8006E9EC>(rdram, ctx, o); break;
        case kKindTimedSwitch:
        case kKindSwitchFalls:
        case kKindSwitchStill: game::call<func_8006EA60>(rdram, ctx, o); break;
        default: break;
    }
}

GAME_FUNC(0x8006E9EC, 0x74) {
    const uint32_t o = U32(ctx->r4);
    init_common(rdram, o, kDefaultMotion, 0);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
    set_state_a(rdram, ctx, o, 1, 2);
    game::call<func_8006E9D4>(rdram, ctx, o);
    game::call<func_8005FD1C>(rdram, ctx, o);
    wr<int16_t>(rdram, probe_header(rdram, o) + probe::kWantList1, 0);
}

GAME_FUNC(0x8006EA60, 0x5C) {
    const uint32_t o = U32(ctx->r4);
    init_common(rdram, o, 0, 1);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
    set_state_a(rdram, ctx, o, 1, 1);
    game::call<func_8006E9D4>(rdram, ctx, o);
    game::call<func_8005FE48>(rdram, ctx, o);
}

GAME_FUNC(0x8006F1F0, 0x60) {
    const uint32_t o = U32(ctx->r4);
    init_common(rdram, o, kDefaultMotion, 0);
    set_state_b(rdram, ctx, o, 1, 1);
    wr<uint32_t>(rdram, o + obj::kRoutine, kTileWrite);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
}

// func_8006F0DC(position, speed): a new kind 0x4070 object, or 0.
GAME_FUNC(0x8006F0DC, 0x9C) {
    const uint32_t position = U32(ctx->r4), speed = U32(ctx->r5);
    const uint32_t n = U32(game::call<func_80047090>(rdram, ctx, kKindSpawned));
    if (n == kNoFreeInstance) {
        game::ret(ctx, 0);
        return;
    }
    const uint32_t o = U32(game::call<func_8004613C>(rdram, ctx, kSpawnIdBase | n, rd<uint32_t>(rdram, position),
                                       rd<uint32_t>(rdram, position + 4), rd<uint32_t>(rdram, position + 8)));
    if (o == 0) {
        game::ret(ctx, 0);
        return;
    }
    game::call<func_80044194>(rdram, ctx, o);
    game::call<func_8006E9EC>(rdram, ctx, o);
    for (uint32_t i = 0; i < kPositionWords; i++)
        wr<uint32_t>(rdram, o + obj::kSpeed + 4 * i, rd<uint32_t>(rdram, speed + 4 * i));
    game::ret(ctx, (int32_t)o);
}

// func_8006EDF4(object, other): the player, or a holder in its holding
// mode, knocks the object loose.
GAME_FUNC(0x8006EDF4, 0x80) {
    const uint32_t o = U32(ctx->r4), other = U32(ctx->r5);
    switch (kind_of(rdram, other)) {
        case kKindHolder:
            if (rd<uint8_t>(rdram, other + obj::kMode) == kHolderContactMode) set_state_a(rdram, ctx, o, 1, 6);
            break;
        case kKindPlayer:
            set_state_a(rdram, ctx, o, 1, 6);
            game::call<func_8006E970>(rdram, ctx, o);
            break;
        default: break;
    }
}

GAME_FUNC(0x8006EF34, 0x38) {
    const uint32_t o = U32(ctx->r4);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    probe_and_land(rdram, ctx, o);
}

// func_8006EE74(object): falls until it lands, then joins the lists its
// probe header asks for.
GAME_FUNC(0x8006EE74, 0xC0) {
    const uint32_t o = U32(ctx->r4);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    if (probe_and_land(rdram, ctx, o) != 1) return;
    const uint32_t header = probe_header(rdram, o);
    wr<int16_t>(rdram, header + probe::kWantList1, 1);
    if (rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kProbeSet) + probe::kCarrier) != 0) {
        if (rd<int16_t>(rdram, header + probe::kWantList0) != 0) game::call<func_8005FA48>(rdram, ctx, o);
        game::call<func_8005FAE0>(rdram, ctx, o);
    } else {
        game::call<func_8005FCA8>(rdram, ctx, o);
    }
    set_state_a(rdram, ctx, o, 1, 3);
}

GAME_FUNC(0x8006ECF8, 0x50) {
    const uint32_t o = U32(ctx->r4);
    step(rdram, ctx, o);
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, kDefaultMotion);
    set_state_a(rdram, ctx, o, 1, 6);
    set_f32(rdram, o + obj::kSpeedY, kFallStartSpeed);
}

// func_8006ED48(object): rises until the collect speed, then is collected.
GAME_FUNC(0x8006ED48, 0xAC) {
    const uint32_t o = U32(ctx->r4);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    if (!(f32_at(rdram, o + obj::kSpeedY) > f32_at(rdram, kCollectSpeed))) return;
    place(rdram, ctx, o + obj::kWorldPos);
    release(rdram, ctx, o);
    const uint32_t args = U32(game::call<func_80067BBC>(rdram, ctx, rd<uint32_t>(rdram, o + obj::kScreenX),
                                               rd<uint32_t>(rdram, o + obj::kScreenY)));
    sound_panned(rdram, ctx, args);
    wr<int32_t>(rdram, kCollectedCount, rd<int32_t>(rdram, kCollectedCount) + 1);
}

// func_8006EC10(object): shows a hidden switch kind.
GAME_FUNC(0x8006EC10, 0x4C) {
    const uint32_t o = U32(ctx->r4);
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, kDefaultMotion);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    game::call<func_8005FDC4>(rdram, ctx, o);
    effect(rdram, ctx, o);
    set_state_a(rdram, ctx, o, 1, 4);
}

// func_8006EC5C(object): a hidden switch kind waits for its switch word.
GAME_FUNC(0x8006EC5C, 0x9C) {
    const uint32_t o = U32(ctx->r4);
    const uint16_t kind = kind_of(rdram, o);
    const uint32_t word = switch_word(kind);
    if (word == 0 || rd<int32_t>(rdram, word) == 0) return;
    game::call<func_8006EC10>(rdram, ctx, o);
    if (kind == kKindSwitchStill) wr<uint32_t>(rdram, o + obj::kMotionRoutine, 0);
}

// func_8006EF6C(object): a shown switch kind hides again (0x466B) or goes
// (0x473C, 0x473D) when its switch word returns to 0.
GAME_FUNC(0x8006EF6C, 0x104) {
    const uint32_t o = U32(ctx->r4);
    step(rdram, ctx, o);
    const uint16_t kind = kind_of(rdram, o);
    switch (kind) {
        case kKindTimedSwitch:
            probe_and_land(rdram, ctx, o);
            speed_y_toward_target(rdram, ctx, o);
            if (rd<int32_t>(rdram, kTimedSoundCountdown) != 0) return;
            wr<uint8_t>(rdram, o + obj::kHidden, 1);
            game::call<func_8005FE48>(rdram, ctx, o);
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
    const uint32_t o = U32(ctx->r4);
    if (rd<int32_t>(rdram, o + obj::kCounter) != 0) {
        set_state_b(rdram, ctx, o, 1, 1);
        return;
    }
    const uint32_t written = U32(game::call<func_80053690>(rdram, ctx, 0, o, 1));
    wr<int32_t>(rdram, o + obj::kCounter, static_cast<int32_t>(written));
}

GAME_FUNC(0x8006F324, 0x28) { set_state_b(rdram, ctx, U32(ctx->r4), 1, 3); }
GAME_FUNC(0x8006F34C, 0x20) { step(rdram, ctx, U32(ctx->r4)); }

GAME_FUNC(0x8006F3BC, 0x4C) {
    const uint32_t o = U32(ctx->r4);
    step(rdram, ctx, o);
    wr<uint32_t>(rdram, o + obj::kMotionRoutine, kDefaultMotion);
    set_f32(rdram, o + obj::kSpeedY, kFallStartSpeed);
    set_state_b(rdram, ctx, o, 1, 3);
}

// func_8006F408(object): sounds every frame while it rises; placed and
// released at the fall speed.
GAME_FUNC(0x8006F408, 0x94) {
    const uint32_t o = U32(ctx->r4);
    const uint32_t args = U32(game::call_addr(rdram, ctx, neighbour::kPanX, rd<uint32_t>(rdram, o + obj::kScreenX)));
    sound_panned(rdram, ctx, args);
    speed_y_toward_target(rdram, ctx, o);
    step(rdram, ctx, o);
    if (!(f32_at(rdram, o + obj::kSpeedY) > f32_at(rdram, kFallSpeed))) return;
    place(rdram, ctx, o + obj::kLocalPos);
    release(rdram, ctx, o);
}

