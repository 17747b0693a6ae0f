// Spawning from spawn points, the player-moved test, the spawn-area tests,
// and the pop list of the object draw helpers.
#include "collision/camera_view.h"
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
        ctx->r2 = 1;
        return;
    }
    zadove_call(rdram, ctx, func_80065BC8, rd<uint32_t>(rdram, a), rd<uint32_t>(rdram, a + 4),
                rd<int16_t>(rdram, b + 2), lead, extra[0], extra[1], extra[2], extra[3]);
}
}  // namespace

// func_80059FD4(spawn point): 1 when an object was created and started.
ZADOVE_FUNC void func_80059FD4(uint8_t* rdram, zadove_context* ctx) {
    uint32_t sp = U32(ctx->r4);
    if (rd<uint16_t>(rdram, sp) == kNoSpawn) {
        ctx->r2 = 0;
        return;
    }
    uint32_t o = U32(zadove_call(rdram, ctx, func_8004613C, rd<uint32_t>(rdram, sp), rd<uint32_t>(rdram, sp + 4),
                                 rd<uint32_t>(rdram, sp + 8), 0, 0));
    if (o == 0) {
        ctx->r2 = 0;
        return;
    }
    if (rd<uint32_t>(rdram, o + kRoutine) == 0) {
        hung_up(rdram, ctx, kSpawnFile, kSpawnLine);
        ctx->r2 = 0;
        return;
    }
    zadove_call(rdram, ctx, func_80048E9C, o, sp);
    zadove_call(rdram, ctx, func_80044194, o);
    ctx->r2 = 1;
}

// func_8005A070(spawn point): the registered player, or a spawn.
ZADOVE_FUNC void func_8005A070(uint8_t* rdram, zadove_context* ctx) {
    uint32_t sp = U32(ctx->r4);
    uint32_t p = U32(zadove_call_addr(rdram, ctx, kPlayerAddr));
    if (p != 0) {
        ctx->r2 = (gpr)(int32_t)p;
        return;
    }
    zadove_call(rdram, ctx, func_80059FD4, sp);
}

// func_8005A0B0: 1 when the player moved since its position was watched.
ZADOVE_FUNC void func_8005A0B0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t p = U32(zadove_call_addr(rdram, ctx, kPlayerAddr));
    bool moved = false;
    for (uint32_t i = 0; p != 0 && i < 12; i += 4)
        moved |= rd<float>(rdram, p + kWatchedPos + i) != rd<float>(rdram, p + kWorldPos + i);
    ctx->r2 = moved ? 1 : 0;
}

// func_80059EBC / func_80059F64(area A, area B): spawn-area tests.
ZADOVE_FUNC void func_80059EBC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t v = rd<uint32_t>(rdram, game::coll_camera::kViewPtr);
    bool deep = rd<float>(rdram, v + game::coll_camera::view::kDepthSpan) - rd<float>(rdram, kDepthBias) > 500.0f;
    if (deep) {
        area_test(rdram, ctx, {160, 120, 300, 340});
    } else {
        area_test(rdram, ctx, {160, 120, 1, 240});
    }
}
ZADOVE_FUNC void func_80059F64(uint8_t* rdram, zadove_context* ctx) { area_test(rdram, ctx, {160, 120, 125, 165}); }

// func_8005D7F4(pop list): takes the first object of the list, or 0.
ZADOVE_FUNC void func_8005D7F4(uint8_t* rdram, zadove_context* ctx) {
    uint32_t l = U32(ctx->r4);
    int16_t n = rd<int16_t>(rdram, l + kPopCount);
    ctx->r2 = 0;
    if (n == 0) return;
    for (uint32_t i = 0; i < kMaxPopSlots; i++) {
        uint32_t s = l + kPopSlots + 4 * i, v = rd<uint32_t>(rdram, s);
        if (v == 0) continue;
        wr<uint32_t>(rdram, s, 0);
        wr<int16_t>(rdram, l + kPopCount, static_cast<int16_t>(n - 1));
        ctx->r2 = (gpr)(int32_t)v;
        return;
    }
}

// func_8005D83C(owner): pops one object; the player is remembered.
ZADOVE_FUNC void func_8005D83C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t owner = U32(ctx->r4);
    uint32_t o = U32(zadove_call(rdram, ctx, func_8005D7F4, owner));
    if (o != 0 && rd<uint16_t>(rdram, o + kKindCode) == kPlayerKind) wr<uint32_t>(rdram, owner + kOwnerPlayer, o);
}

// func_8005D87C(owner, flag).
ZADOVE_FUNC void func_8005D87C(uint8_t* rdram, zadove_context* ctx) {
    if (rd<uint8_t>(rdram, kPopBlocked) == 0 && U32(ctx->r5) != 0) zadove_call(rdram, ctx, func_8005D83C, U32(ctx->r4));
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80059EBC, 0x80059EBC - game::kMainRam, 0x80059F64 - 0x80059EBC},
    {func_80059F64, 0x80059F64 - game::kMainRam, 0x80059FD4 - 0x80059F64},
    {func_80059FD4, 0x80059FD4 - game::kMainRam, 0x8005A070 - 0x80059FD4},
    {func_8005A070, 0x8005A070 - game::kMainRam, 0x8005A0B0 - 0x8005A070},
    {func_8005A0B0, 0x8005A0B0 - game::kMainRam, 0x8005A150 - 0x8005A0B0},
    {func_8005D7F4, 0x8005D7F4 - game::kMainRam, 0x8005D83C - 0x8005D7F4},
    {func_8005D83C, 0x8005D83C - game::kMainRam, 0x8005D87C - 0x8005D83C},
    {func_8005D87C, 0x8005D87C - game::kMainRam, 0x8005D8C0 - 0x8005D87C},
});
