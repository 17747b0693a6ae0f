// The player watcher in a scene on the real object core, heap, contact
// sides, shared states and sound requests, at its link address and
// elsewhere: it roams, watching it leaves as the player comes near, and
// past its bounds it is gone with its looping sound stopped and its memory
// given back; the player meeting it is put back outside.
#include "game/records/game_object.h"
#include "game/records/player_watcher.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::PlayerWatcherOverlay;
using zadove::test::SoundRequest;

constexpr uint32_t kRom = 0xE8D400, kLink = 0x8078DF20;
constexpr uint16_t kKind = 0x4702;

class PlayerWatcherScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PlayerWatcherScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[3] = {game::address_of<player_watcher_state_roam>(),
                                    game::address_of<player_watcher_state_watch>(),
                                    game::address_of<player_watcher_state_leave>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + D::kStateTable + 8 + 4 * i, states[i]);
        mem().write<float>(base + D::kNearX, 40.0f);
        mem().write<float>(base + D::kNearY, 40.0f);
        mem().write<float>(base + D::kRightBound, 300.0f);
        mem().write<float>(base + D::kLowBound, -1000.0f);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(PlayerWatcherScene, ItLeavesAsThePlayerComesNearAndGoesPastItsBounds) {
    const uint32_t before = heap_free();
    const uint32_t watcher = place(kKind, 200.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(watcher));
    EXPECT_EQ(get(watcher, GameObject::sub_state), D::kRoaming);
    put(watcher, GameObject::sound_column, int16_t{4});
    caller.call(player_watcher_set_state, watcher, 1u, uint32_t{D::kWatching});
    put(player, GameObject::local_pos[0], 180.0f);
    put(player, GameObject::local_pos[1], 100.0f);
    step();
    EXPECT_EQ(get(watcher, GameObject::sub_state), D::kLeaving);
    step();
    EXPECT_TRUE(live(watcher)) << "still within its bounds";
    put(watcher, GameObject::local_pos[0], 320.0f);
    step(12);
    EXPECT_FALSE(live(watcher));
    bool stopped = false;
    for (const SoundRequest& s : sounds())
        stopped |= s.kind == SoundRequest::kTableStop && s.id == 115 && s.column == 4;
    EXPECT_TRUE(stopped) << "its looping sound stopped at its removal";
    EXPECT_EQ(heap_free(), before);
}

TEST_P(PlayerWatcherScene, ThePlayerMeetingItsTopIsPutOnIt) {
    const uint32_t watcher = place(kKind, 200.0f, 100.0f);
    step(2);
    const uint32_t vectors = scene_memory(16);
    mem().write<float>(vectors, 2.0f);
    mem().write<float>(vectors + 4, -15.0f);
    mem().write<float>(vectors + 8, 20.0f);
    mem().write<float>(vectors + 12, 20.0f);
    put(player, GameObject::mode, 1);
    put(player, GameObject::local_pos[1], 80.0f);
    caller.call_addr(game::address_of<player_watcher_contact>(), watcher, player, vectors, vectors + 8);
    EXPECT_FLOAT_EQ(y(player), 85.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PlayerWatcherScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
