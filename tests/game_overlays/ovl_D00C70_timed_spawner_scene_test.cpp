// The timed spawners in a scene on the real object core, lists, heap and
// sound requests, at their link address and elsewhere (the services of
// slots 15 and 10 stand in: their providers lie elsewhere): placed by the
// stage, each asks for its code on its period from its first frame; the
// long one's warning sound is heard 61 frames before its second request.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/timed_spawner.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using Data = game::TimedSpawnerOverlay;

constexpr uint32_t kRom = 0xD00C70, kLink = 0x805CA4E0;

class TimedSpawnerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TimedSpawnerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                              game::address_of<timed_spawner_state_wait>());
        add_overlay_kind(Data::kShortKind, kRom);
        add_overlay_kind(Data::kLongKind, kRom);
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t slots = get(registry, ObjList::slots);
        mem().write<uint32_t>(slots + 4 * Data::kSpawnSlot, spawn.addr());
        mem().write<uint32_t>(slots + 4 * Data::kEffectSlot, effect.addr());
    }
    zadove::test::FakeFunction& spawn = routine("spawn service");
    zadove::test::FakeFunction& effect = routine("effect service");
    uint32_t base = 0;
};

TEST_P(TimedSpawnerScene, BothKindsAskOnTheirPeriods) {
    const uint32_t short_one = place(Data::kShortKind, 40.0f, 100.0f);
    const uint32_t long_one = place(Data::kLongKind, 200.0f, 100.0f);
    step();  // listed and set up
    ASSERT_EQ(get(short_one, GameObject::state_routine), game::address_of<timed_spawner_state_wait>());
    std::vector<int> short_requests, long_requests, warnings;
    for (int frame = 1; frame <= 250; frame++) {
        const size_t before = spawn.call_count(), sounds = one_shots().size();
        step();
        for (size_t i = before; i < spawn.call_count(); i++) {
            const uint32_t code = spawn.calls()[i].arg(2);
            (code == Data::kShortCode ? short_requests : long_requests).push_back(frame);
        }
        if (one_shots().size() > sounds) warnings.push_back(frame);
    }
    EXPECT_EQ(short_requests, (std::vector<int>{1, 122, 243}));
    EXPECT_EQ(long_requests, (std::vector<int>{1, 242}));
    EXPECT_EQ(warnings, (std::vector<int>{181}));
    EXPECT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kWarningSound)}));
    EXPECT_TRUE(live(short_one));
    EXPECT_TRUE(live(long_one));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedSpawnerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
