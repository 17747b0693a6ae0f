// The drop spawners in a scene on the real object core, pools, creation,
// lists and the game's random, at their link address and elsewhere: a
// spawner the player has passed drops a creature beyond the view's edge on
// every 255th frame, every fourth of the other kind; an entry run again
// keeps the pools and their live creatures; once the player passes the
// line's stop marker the spawner drops no more.
#include <vector>

#include "game/records/camera.h"
#include "game/records/drop_spawners.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using Data = game::DropSpawnersOverlay;

constexpr uint32_t kRom = 0xE15530, kLink = 0x807071A0;

class DropSpawnersScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DropSpawnersScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t idle = game::address_of<drop_spawner_state_idle>();
        const uint32_t table[2][3] = {
            {idle, idle, idle},
            {game::address_of<drop_spawner_state_waiting>(), game::address_of<drop_spawner_state_dropping>(), idle}};
        for (uint32_t m = 0; m < 2; m++)
            for (uint32_t s = 0; s < 3; s++)
                mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * m + 4 * s, table[m][s]);
        for (const uint16_t kind : {Data::kFirstSpawner, Data::kSecondSpawner, Data::kFirstMarker, Data::kSecondMarker})
            add_overlay_kind(kind, kRom);
        // The dropped kinds' own code is another overlay's.
        for (const uint16_t kind : {Data::kFirstDrop, Data::kSecondDrop, Data::kEveryFourthDrop})
            add_kind_with_init(kind, routine("dropped kind's init").addr());
    }
    void move_player(float x) {
        put(player, GameObject::local_pos[0], x);
        put(player, GameObject::world_pos[0], x);
    }
    // Steps to just after the next multiple of 255 of the frame counter.
    void step_to_drop() {
        put(GameGlobals::kAddress, GameGlobals::frame_counter, 252);
        step(4);
    }
    uint32_t base = 0;
};

TEST_P(DropSpawnersScene, DropsBeyondTheViewUntilTheStopMarkerIsPassed) {
    const uint32_t spawner = place(Data::kFirstSpawner, 40.0f, 60.0f);
    const uint32_t marker = place(Data::kFirstMarker, 400.0f, 60.0f);
    place(Data::kSecondSpawner, 900.0f, 60.0f);  // far off: it makes its line's pool and waits
    step(2);
    ASSERT_TRUE(live(spawner));
    EXPECT_EQ(get(spawner, GameObject::sub_state), Data::kDropping) << "the player is past it";
    EXPECT_EQ(get(marker, GameObject::sub_state), Data::kWaiting);

    const uint32_t camera = get(GameGlobals::kAddress, GameGlobals::camera);
    std::vector<uint32_t> dropped;
    for (int i = 0; i < 4; i++) {
        step_to_drop();
        std::vector<uint32_t> now = objects_of_kind(Data::kFirstDrop);
        for (const uint32_t o : objects_of_kind(Data::kEveryFourthDrop)) now.push_back(o);
        ASSERT_EQ(now.size(), dropped.size() + 1u) << "one drop a period";
        for (const uint32_t o : now)
            if (std::find(dropped.begin(), dropped.end(), o) == dropped.end()) dropped.push_back(o);
        const uint32_t o = dropped.back();
        const float cx = get(camera, CameraRecord::centre[0]);
        const float d = get(o, GameObject::pose) == 0 ? x(o) - cx : cx - x(o);
        EXPECT_GE(d, 138.0f + 5.0f);
        EXPECT_LE(d, 138.0f + 40.0f) << "just beyond the view's edge";
    }
    EXPECT_EQ(objects_of_kind(Data::kFirstDrop).size(), 3u);
    EXPECT_EQ(objects_of_kind(Data::kEveryFourthDrop).size(), 1u) << "every fourth";

    // Loading the kinds again runs the entry again: the pools stay made.
    const uint32_t kind_word = scene_memory(4);
    mem().write<uint16_t>(kind_word, Data::kFirstSpawner);
    caller.call_addr(base, kind_word);
    for (const uint32_t o : dropped) EXPECT_TRUE(live(o));

    move_player(500.0f);
    step();
    EXPECT_EQ(get(marker, GameObject::sub_state), Data::kIdle);
    step();
    EXPECT_EQ(get(spawner, GameObject::sub_state), Data::kIdle);
    step_to_drop();
    EXPECT_EQ(objects_of_kind(Data::kFirstDrop).size() + objects_of_kind(Data::kEveryFourthDrop).size(), 4u);
}

TEST_P(DropSpawnersScene, SpawnerWhoseMarkerWasPassedFirstNeverDrops) {
    const uint32_t spawner = place(Data::kFirstSpawner, 300.0f, 60.0f);
    const uint32_t marker = place(Data::kFirstMarker, 20.0f, 60.0f);
    step(2);
    EXPECT_EQ(get(marker, GameObject::sub_state), Data::kIdle);
    move_player(500.0f);
    step(2);
    EXPECT_EQ(get(spawner, GameObject::sub_state), Data::kWaiting);
    step_to_drop();
    EXPECT_TRUE(objects_of_kind(Data::kFirstDrop).empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DropSpawnersScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
