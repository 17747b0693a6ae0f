// The two companion spawners, the stage-end tally and the reset of an
// object's linked objects.
#include <bit>

#include "behaviour/follow_ring.h"
#include "game/records/handled_objects.h"

using namespace game;
using namespace game::behaviour;

namespace {

template <uint16_t Kind, int32_t Variant, const Global<uint32_t>& Pool>
void spawn_companion(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    f.ret(f.call<func_8003BB94>(x, y, z, f.get(Pool), static_cast<uint32_t>(Kind),
                      static_cast<uint32_t>(Variant)));
}

}  // namespace

// func_8003BBF4(x, y, z): the companion of kind 0x401C, or 0.
GAME_FUNC(0x8003BBF4, 0x38) {
    spawn_companion<FollowKind::kCompanionA, CompanionData::kVariantA, CompanionData::pool_a>(rdram, ctx);
}
// func_8003BC2C(x, y, z): the companion of kind 0x401D, or 0.
GAME_FUNC(0x8003BC2C, 0x38) {
    spawn_companion<FollowKind::kCompanionB, CompanionData::kVariantB, CompanionData::pool_b>(rdram, ctx);
}

// func_800409F0: the stage's results into the results block, then the
// next game state.
GAME_FUNC(0x800409F0, 0xE4) {
    Frame f(rdram, ctx);
    constexpr uint32_t G = GameGlobals::kAddress;
    const uint32_t n = static_cast<uint32_t>(std::popcount(f.get(G, GameGlobals::slot_mask) & 0xFF));
    const uint8_t mode = f.get(G, GameGlobals::trigger_pause);  // the stage mode
    constexpr uint32_t order[] = {0, 1, 3, 2, 4};
    for (uint32_t i = 0; i < 5; i++) f.set(CompanionData::results[i], f.get(G, GameGlobals::tallies[order[i]]));
    f.set(CompanionData::results[5], n);
    f.call<func_8006D774>(0u);
    f.call<func_8006E0FC>(0u, 0u, mode == 2 || mode == 5 ? 20u : 3u);
}

// func_80040C0C(object): the player camera back and the object's linked
// objects shown again.
GAME_FUNC(0x80040C0C, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8002AFA0>();
    f.call<func_80030A98>(o, 0u);
    f.set(work_of(f, o), ObjWork::depth_setting, 1);
}
