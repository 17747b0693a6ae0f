// The pound-triggered blocks in a scene on the real object core, creation,
// lists and the game's burst pieces, at their link address and elsewhere: a
// block stays while the player only stands by it or pounds too far off;
// pounded beside, it breaks with its sound, the debris block throwing two
// burst pieces through the game's own spawner and the releasing block
// handing its kind to the stage's bonus spawner, and it is gone a frame
// later. No overlay offers the effect service here: it is passed over.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/pound_block.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::PoundBlockOverlay;

constexpr uint32_t kRom = 0xC77340, kLink = 0x80530490;

class PoundBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PoundBlockScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kWaiting,
                              game::address_of<pound_block_state_wait>());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kRemoving,
                              game::address_of<pound_block_state_remove>());
        const float debris[6] = {-8.0f, -4.0f, 0.0f, 8.0f, -4.0f, 0.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kDebris + 4 * i, debris[i]);
        mem().write<float>(base + Data::kSpreadBias, 1.0f);
        mem().write<float>(base + Data::kSpreadWidth, 2.0f);
        mem().write<float>(base + Data::kTriggerDistance, 24.0f);
        for (uint16_t kind : {Data::kReleasesFirst, Data::kThrowsDebris}) add_overlay_kind(kind, kRom);
        add_main_kind(game::KindCode::kSpawned, game::address_of<table_kinds_entry>());
        put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, game::address_of<spawned_pickup_spawn>());
        // The burst pieces' state tables as the game's data holds them: one
        // still motion and one entry for every sub-state, and a routine
        // that keeps a piece where it lies.
        const uint32_t motion = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        const uint32_t lie = routine("piece lies").addr();
        for (uint32_t sub = 0; sub < game::StateTables::motions_a.count; sub++) {
            put(game::StateTables::motions_a[sub], motion);
            put(game::StateTables::entries_a[sub], entry);
            for (uint32_t mode = 0; mode < 2; mode++)
                mem().write<uint32_t>(game::StateTables::kRoutinesA + game::StateTables::kRoutineRowA * mode + 4 * sub,
                                      lie);
        }
        player_frame = [this](uint32_t p) {
            put(p, GameObject::sub_state, pounding ? Data::kPlayerPoundSubState : uint8_t{0});
            put(get(p, GameObject::probe_set), game::ObjProbeSet::contact, 0x0700u);
        };
    }
    uint32_t base = 0;
    bool pounding = false;
};

TEST_P(PoundBlockScene, APoundBesideBreaksTheDebrisBlockIntoBurstPieces) {
    const uint32_t block = place(Data::kThrowsDebris, 96.0f, 136.0f);
    step(3);
    ASSERT_TRUE(live(block));
    EXPECT_EQ(get(block, GameObject::hidden), 1);
    pounding = true;
    put(player, GameObject::local_pos[0], 20.0f);
    step(3);
    EXPECT_TRUE(live(block)) << "far off";
    pounding = false;
    put(player, GameObject::local_pos[0], 74.0f);
    step(3);
    EXPECT_TRUE(live(block)) << "beside it, not pounding";
    EXPECT_TRUE(objects_of_kind(game::KindCode::kSpawned).empty());
    pounding = true;
    step();
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{Data::kBreakSound}));
    step(2);
    EXPECT_FALSE(live(block));
    EXPECT_EQ(objects_of_kind(game::KindCode::kSpawned).size(), 2u) << "two burst pieces";
    step(3);
    EXPECT_EQ(one_shots().size(), 1u) << "it broke once";
}

TEST_P(PoundBlockScene, TheReleasingBlockHandsItsKindToTheBonusSpawner) {
    std::vector<std::vector<float>> spawned;
    const uint32_t record = scene_memory(16);
    zadove::test::FakeFunction& spawner = routine("bonus spawner").does([&](uint8_t* rdram, zadove_context* ctx) {
        const auto at = static_cast<uint32_t>(ctx->r4);
        spawned.push_back({rd<float>(rdram, at), rd<float>(rdram, at + 4), static_cast<float>(ctx->r7)});
    });
    put(record, game::BonusSpawnRecord::routine, spawner.addr());
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, record);
    const uint32_t block = place(Data::kReleasesFirst, 100.0f, 120.0f);
    pounding = true;
    put(player, GameObject::local_pos[0], 120.0f);
    step(3);
    EXPECT_FALSE(live(block));
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0][0], 100.0f) << "at the block's place";
    EXPECT_EQ(spawned[0][1], 120.0f);
    EXPECT_EQ(spawned[0][2], float{Data::kFirstReleased});
    EXPECT_EQ(get(record, game::BonusSpawnRecord::kind), Data::kFirstReleased);
    EXPECT_EQ(get(record, game::BonusSpawnRecord::offset_y), -5.0f);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{Data::kBreakSound}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PoundBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
