// Spawning from spawn points, the player-moved test, the spawn-area tests,
// and the pop list of the object draw helpers.
#include "game/function.h"
#include "camera/camera_view.h"
#include "collision/spawn_watchers.h"
#include "game/fault.h"
#include "game/sections.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::spawn;

namespace {
constexpr uint32_t kRoutine = 0x20, kWorldPos = 0x84, kWatchedPos = 0xA8, kKindCode = 0x0C;
constexpr uint32_t kSpawnFile = 0x800B0B80;
constexpr int32_t kSpawnLine = 655;
constexpr uint32_t kDepthBias = 0x800B0BE0;
constexpr uint32_t kPopBlocked = 0x800F8288;
constexpr uint32_t kOwnerPlayer = 0x264;
constexpr uint32_t kPopCount = 0x0, kPopSlots = 0x4;
constexpr uint32_t kMaxPopSlots = 256;  // a count that lies about its slots cannot run past this
constexpr uint32_t kPlayerAddr = 0x80047058;  // the registered player, called at its address

void area_test(uint8_t* rdram, zadove_context* ctx, const int32_t (&extra)[4]) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    int16_t lead = rd<int16_t>(rdram, a);
    if (lead == kAlwaysInside) {
        game::ret(ctx, 1);
        return;
    }
    game::call<func_80065BC8>(rdram, ctx, rd<uint32_t>(rdram, a), rd<uint32_t>(rdram, a + 4),
                rd<int16_t>(rdram, b + 2), lead, extra[0], extra[1], extra[2], extra[3]);
}
}  // namespace

// func_80059FD4(spawn point): 1 when an object was created and started.
GAME_FUNC(0x80059FD4, 0x9C) {
    Frame f(rdram, ctx);
    uint32_t sp = f.arg_u32(0);
    if (rd<uint16_t>(rdram, sp) == kNoSpawn) {
        f.ret(0);
        return;
    }
    uint32_t o = U32(f.call<func_8004613C>(rd<uint32_t>(rdram, sp), rd<uint32_t>(rdram, sp + 4),
                                 rd<uint32_t>(rdram, sp + 8), 0, 0));
    if (o == 0) {
        f.ret(0);
        return;
    }
    if (rd<uint32_t>(rdram, o + kRoutine) == 0) {
        f.hung_up(kSpawnFile, kSpawnLine);
        f.ret(0);
        return;
    }
    f.call<func_80048E9C>(o, sp);
    f.call<func_80044194>(o);
    f.ret(1);
}

// func_8005A070(spawn point): the registered player, or a spawn.
GAME_FUNC(0x8005A070, 0x40) {
    Frame f(rdram, ctx);
    uint32_t sp = f.arg_u32(0);
    uint32_t p = U32(f.call<func_80047058>());
    if (p != 0) {
        f.ret((int32_t)p);
        return;
    }
    f.call<func_80059FD4>(sp);
}

// func_8005A0B0: 1 when the player moved since its position was watched.
GAME_FUNC(0x8005A0B0, 0xA0) {
    Frame f(rdram, ctx);
    uint32_t p = U32(f.call<func_80047058>());
    bool moved = false;
    for (uint32_t i = 0; p != 0 && i < 12; i += 4)
        moved |= rd<float>(rdram, p + kWatchedPos + i) != rd<float>(rdram, p + kWorldPos + i);
    f.ret(moved ? 1 : 0);
}

// func_80059EBC / func_80059F64(area A, area B): spawn-area tests.
GAME_FUNC(0x80059EBC, 0xA8) {
    uint32_t v = rd<uint32_t>(rdram, game::coll_camera::kViewPtr);
    bool deep = rd<float>(rdram, v + game::coll_camera::view::kDepthSpan) - rd<float>(rdram, kDepthBias) > 500.0f;
    if (deep) {
        area_test(rdram, ctx, {160, 120, 300, 340});
    } else {
        area_test(rdram, ctx, {160, 120, 1, 240});
    }
}
GAME_FUNC(0x80059F64, 0x70) { area_test(rdram, ctx, {160, 120, 125, 165}); }

// func_8005D7F4(pop list): takes the first object of the list, or 0.
GAME_FUNC(0x8005D7F4, 0x48) {
    Frame f(rdram, ctx);
    uint32_t l = f.arg_u32(0);
    int16_t n = rd<int16_t>(rdram, l + kPopCount);
    f.ret(0);
    if (n == 0) return;
    for (uint32_t i = 0; i < kMaxPopSlots; i++) {
        uint32_t s = l + kPopSlots + 4 * i, v = rd<uint32_t>(rdram, s);
        if (v == 0) continue;
        wr<uint32_t>(rdram, s, 0);
        wr<int16_t>(rdram, l + kPopCount, static_cast<int16_t>(n - 1));
        f.ret((int32_t)v);
        return;
    }
}

// func_8005D83C(owner): pops one object; the player is remembered.
GAME_FUNC(0x8005D83C, 0x40) {
    Frame f(rdram, ctx);
    uint32_t owner = f.arg_u32(0);
    uint32_t o = U32(f.call<func_8005D7F4>(owner));
    if (o != 0 && rd<uint16_t>(rdram, o + kKindCode) == kPlayerKind) wr<uint32_t>(rdram, owner + kOwnerPlayer, o);
}

// func_8005D87C(owner, flag).
GAME_FUNC(0x8005D87C, 0x44) {
    Frame f(rdram, ctx);
    if (rd<uint8_t>(rdram, kPopBlocked) == 0 && f.arg_u32(1) != 0) f.call<func_8005D83C>(f.arg_u32(0));
}

