// The volley turret in a scene on the real object core, sine tables and
// sound requests, at its link address and elsewhere, with a stand-in for the
// walking bomb's spawner (its overlay is not loaded): on screen it fires its
// three muzzles 16 frames apart, each bomb set off toward where the player
// will be at its depth, warns before the next volley and fires it 512 frames
// on; off screen it holds its fire and its count.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/volley_turret.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjStateEntry;
using T = game::VolleyTurretOverlay;

constexpr uint32_t kRom = 0xC640F0, kLink = 0x80517580;
constexpr uint16_t kKind = 0x41E7, kBombKind = 0x41E8;

class VolleyTurretScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    VolleyTurretScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 140.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + T::kRoutines, game::address_of<volley_turret_state_firing>());
        mem().write<uint32_t>(base + T::kMotions, scene_memory(2 * game::MotionDescriptor::kSize));
        const uint32_t played = forward_entry({1, 2}, 8);
        for (uint32_t i = 0; i < ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + T::kEntries + i, mem().read<uint32_t>(played + i));
        // Muzzles 10 apart about the middle; 55 ahead in depth, ten frames
        // of a bomb's travel from the player.
        const float muzzles[] = {-10.0f, 0.0f, 10.0f};
        for (uint32_t m = 0; m < T::kMuzzles; m++)
            for (uint32_t mirrored = 0; mirrored < 2; mirrored++)
                mem().write<float>(base + T::kMuzzleX + T::kRowSize * mirrored + 4 * m, muzzles[m]);
        mem().write<float>(base + T::kMuzzleDepth, 55.0f);
        add_overlay_kind(kKind, kRom);

        // The bomb spawner hands out bombs made beforehand, in turn.
        add_kind_with_init(kBombKind, routine("bomb").addr());
        spawner = &routine("bomb spawner").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = fired.size() < bombs.size() ? bombs[fired.size()] : 0;
            if (fired.size() < bombs.size()) fired.push_back(bombs[fired.size()]);
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        wr<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * T::kBombService, spawner->addr());
    }
    void make_bombs(int n) {
        for (int i = 0; i < n; i++) bombs.push_back(create(new_id(kBombKind), 0.0f, 0.0f));
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* spawner = nullptr;
    std::vector<uint32_t> bombs, fired;
};

TEST_P(VolleyTurretScene, FiresThreeAimedBombsAVolleyAndWarnsBeforeTheNext) {
    make_bombs(6);
    const uint32_t turret = place(kKind, 160.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(turret));
    ASSERT_EQ(fired.size(), 1u) << "muzzle 0 at once";
    step(16);
    ASSERT_EQ(fired.size(), 2u);
    step(16);
    ASSERT_EQ(fired.size(), 3u);
    // The player stands still at 140: ten frames to cover 10, 20 and 30.
    const float side[] = {-1.0f, -2.0f, -3.0f};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(get(fired[i], GameObject::velocity[0]), side[i]) << i;
        EXPECT_EQ(get(fired[i], GameObject::velocity[2]), T::kBombDepthSpeed) << i;
        EXPECT_EQ(get(fired[i], GameObject::velocity[1]), T::kBombFallSpeed) << i;
    }
    EXPECT_TRUE(one_shots().empty());
    step(T::kWarningCount - 2 * T::kShotSpacing - 1);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(T::kWarningSound)}) << "the warning";
    EXPECT_EQ(fired.size(), 3u);
    step(T::kCycleMask + 1 - T::kWarningCount);
    EXPECT_EQ(fired.size(), 3u);
    step(1);
    EXPECT_EQ(fired.size(), 4u) << "the next volley, 512 frames after the first";
}

TEST_P(VolleyTurretScene, OffScreenItHoldsItsFireAndItsCount) {
    make_bombs(3);
    const uint32_t turret = place(kKind, 2000.0f, 100.0f);
    step(40);
    ASSERT_TRUE(live(turret));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(get(turret, GameObject::kind_word), 0);
    put(turret, GameObject::local_pos[0], 160.0f);
    step(3);
    EXPECT_EQ(fired.size(), 1u) << "the volley from its start once on screen";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, VolleyTurretScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
