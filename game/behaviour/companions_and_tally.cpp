// The two companion spawners, the stage-end tally and the reset of an
// object's linked objects.
#include <bit>

#include "behaviour/follow_ring.h"
#include "game/records/carried_kinds.h"
#include "game/records/handled_objects.h"

using namespace game;
using namespace game::behaviour;

namespace {

template <uint16_t Kind, int32_t Variant, uint32_t PoolWord>
void spawn_companion(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    f.ret(f.call<carried_companion_spawn>(x, y, z, f.rd<uint32_t>(PoolWord), static_cast<uint32_t>(Kind),
                                          static_cast<uint32_t>(Variant)));
}

}  // namespace

// companion_a_spawn(x, y, z): the companion of kind 0x401C, or 0.
GAME_FUNC(0x8003BBF4, 0x38, companion_a_spawn) {
    spawn_companion<FollowKind::kCompanionA, CompanionData::kVariantA, CarriedKinds::kFlagAPoolWord>(rdram, ctx);
}
// companion_b_spawn(x, y, z): the companion of kind 0x401D, or 0.
GAME_FUNC(0x8003BC2C, 0x38, companion_b_spawn) {
    spawn_companion<FollowKind::kCompanionB, CompanionData::kVariantB, CarriedKinds::kFlagBPoolWord>(rdram, ctx);
}

// stage_end_tally: the stage's results into the results block, then the
// next game state.
GAME_FUNC(0x800409F0, 0xD8, stage_end_tally) {
    Frame f(rdram, ctx);
    constexpr uint32_t G = GameGlobals::kAddress;
    const uint32_t n = static_cast<uint32_t>(std::popcount(f.get(G, GameGlobals::stage_flags) & 0xFF));
    const uint8_t slot = f.get(G, GameGlobals::stage_slot);
    constexpr uint32_t order[] = {0, 1, 3, 2, 4};
    for (uint32_t i = 0; i < 5; i++) f.set(CompanionData::results[i], f.get(G, GameGlobals::tallies[order[i]]));
    f.set(CompanionData::results[5], n);
    f.call<stage_desc_keep_all_set>(0u);
    f.call<game_state_change_request>(0u, 0u, slot == 2 || slot == 5 ? 20u : 3u);
}

// player_linked_objects_restore(object): the player camera back and the object's linked
// objects shown again.
GAME_FUNC(0x80040C0C, 0x3C, player_linked_objects_restore) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<player_camera_resume>();
    f.call<descendants_hidden_set>(o, 0u);
    f.set(work_of(f, o), ObjWork::depth_setting, 1);
}
