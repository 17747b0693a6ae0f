// The circling enemies' spawner in a scene on the real object core, at the
// overlay's link address and elsewhere: it waits for the player, places a
// staircase of four circling enemies through the pending list and goes;
// the four enter the object list at the end of that frame, set up their circles
// and stay until they are destroyed, giving back what they held.
#include <algorithm>

#include "game/records/bobbing_enemies.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CirclingEnemyWork;
using game::GameObject;
using Data = game::BobbingEnemyOverlay;

constexpr uint32_t kRom = 0xB8E340, kLink = 0x8042E0E0;

class CirclerSpawnerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CirclerSpawnerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 32.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // The circling kind's tables in this stage: mode 1, sub-state 0 is
        // the spawner's wait, sub-state 1 the spawned enemies' idle; one
        // empty motion descriptor and state entry for both.
        const uint32_t modes = base + Data::kCircler.modes + 4 * Data::kCircler.row;
        mem().write<uint32_t>(modes, game::address_of<bobbing_enemy_spawner_state_wait>());
        mem().write<uint32_t>(modes + 4, game::address_of<bobbing_enemy_idle>());
        const uint32_t descriptors = scene_memory(2 * game::MotionDescriptor::kSize);
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize);
        for (uint32_t sub = 0; sub < 2; sub++) {
            mem().write<uint32_t>(base + Data::kCircler.motions + 4 * sub, descriptors);
            mem().write<uint32_t>(base + Data::kCircler.entries + 4 * sub, entries);
        }
        add_overlay_kind(Data::kCirclerKind, kRom);
    }
    std::vector<uint32_t> circlers() {
        std::vector<uint32_t> out = objects_of_kind(Data::kCirclerKind);
        std::erase_if(out, [this](uint32_t o) { return !live(o); });
        return out;
    }

    uint32_t base = 0;
};

TEST_P(CirclerSpawnerScene, WaitsForThePlayerThenPlacesFourCirclersAndGoes) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t spawner = place(Data::kCirclerKind, 300.0f, 420.0f);
    step();
    // Its init took it 100 away from the player's side and 200 up.
    EXPECT_EQ(x(spawner), 200.0f);
    EXPECT_EQ(y(spawner), 220.0f);
    step(10);
    EXPECT_EQ(circlers(), std::vector<uint32_t>{spawner}) << "the player is too far";

    // The player comes within 100: four are placed through the pending
    // list, which brings them in at the end of the same frame, and the
    // spawner goes.
    put(player, GameObject::local_pos[0], 150.0f);
    step();
    EXPECT_FALSE(live(spawner));
    const std::vector<uint32_t> placed = circlers();
    ASSERT_EQ(placed.size(), 4u);
    for (uint32_t c : placed) {
        EXPECT_NE(get(c, GameObject::work), 0u);
        EXPECT_EQ(get(get(c, GameObject::work), CirclingEnemyWork::radius), 10.0f);
        EXPECT_EQ(get(c, GameObject::state_routine), game::address_of<bobbing_enemy_idle>());
    }
    step(3);
    EXPECT_EQ(records_in_use(), records_before + 4) << "the spawner's record is free again";
    step(30);
    EXPECT_EQ(circlers(), placed);

    for (uint32_t c : placed) caller.call(object_destroy, c);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "work, display records and probe sets all given back";
}

// The staircase runs up from the spawner toward the far side; each circler
// is then set off 100 to the side its parity says and 200 up, and rides its
// circle there.
TEST_P(CirclerSpawnerScene, TheFourStandInAStaircaseUpFromTheSpawner) {
    place(Data::kCirclerKind, 300.0f, 420.0f);
    step();
    put(player, GameObject::local_pos[0], 150.0f);
    step();
    const std::vector<uint32_t> placed = circlers();
    ASSERT_EQ(placed.size(), 4u);
    const std::pair<float, float> homes[] = {{200, 220}, {240, 200}, {240, 180}, {280, 160}};
    for (size_t i = 0; i < 4; i++) {
        const uint32_t c = placed[i], w = get(c, GameObject::work);
        EXPECT_EQ(get(w, CirclingEnemyWork::home[0]), homes[i].first) << i;
        EXPECT_EQ(get(w, CirclingEnemyWork::home[1]), homes[i].second) << i;
        EXPECT_EQ(x(c), homes[i].first + (i % 2 == 1 ? 100.0f : -100.0f)) << i;
        EXPECT_EQ(y(c), homes[i].second - 200.0f) << i;
    }
    step(30);
    EXPECT_EQ(x(placed[0]), 100.0f) << "idle on its circle";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CirclerSpawnerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
