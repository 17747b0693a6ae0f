// Spawn points, the player-moved test and the pop list.
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/spawn_points.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::PopList;

// Runs the spawn and pop-list routines on records written by hand at fixed addresses. The
// constructor publishes a view in the game globals before each test; anything else a routine
// follows, such as lists, stages or the player, is set up by the test itself.
class SpawnTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kList = 0x80220000, kObj = 0x80221000, kView = 0x80201000;
    SpawnTest() { put(game::GameGlobals::kAddress, game::GameGlobals::view, kView); }
    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return call_u32(fn, a...);
    }
    uint32_t word(uint32_t addr) { return mem().read<uint32_t>(addr); }
    void pop_blocked(uint8_t v) { put(game::GameGlobals::kAddress, game::GameGlobals::pop_blocked, v); }
};

TEST_F(SpawnTest, PopListTakesTheFirstObjectAndRemembersThePlayer) {
    const uint32_t other = 0x80222000;
    put(kObj, GameObject::kind_code, game::ObjId::kPlayerKind);
    put(other, GameObject::kind_code, 0x1234);
    put(kList, PopList::count, 2);
    // The count covers occupied slots only, so two objects sit among four slots. Taking has to
    // skip the empty slot 0 and then clear slot 1, where the first object was.
    mem().write_words(kList + PopList::kSlots, {0, other, 0, kObj});
    EXPECT_EQ(run(pop_list_take, kList), other);
    EXPECT_EQ(get(kList, PopList::count), 1);
    EXPECT_EQ(word(kList + PopList::kSlots + 4), 0u);
    // The object taken is not of the player kind, so nothing is remembered yet.
    EXPECT_EQ(get(kList, PopList::popped_player), 0u);

    // A pop needs both conditions: pops not blocked and a nonzero flag argument. Each is withheld
    // in turn and the count must stay at 1 before the third call succeeds.
    pop_blocked(1);
    run(pop_list_pop_if_allowed, kList, 1);  // blocked
    EXPECT_EQ(get(kList, PopList::count), 1);
    pop_blocked(0);
    run(pop_list_pop_if_allowed, kList, 0);  // no flag
    EXPECT_EQ(get(kList, PopList::count), 1);
    run(pop_list_pop_if_allowed, kList, 1);
    EXPECT_EQ(get(kList, PopList::count), 0);
    // This time the object removed is of the player kind, so its address is kept in the list.
    EXPECT_EQ(get(kList, PopList::popped_player), kObj);
    EXPECT_EQ(run(pop_list_take, kList), 0u) << "empty";
}

TEST_F(SpawnTest, NoSpawnAndAlwaysInside) {
    const uint32_t sp = 0x80223000;
    put(sp, game::SpawnPoint::kind, game::SpawnPoint::kNoSpawn);
    EXPECT_EQ(run(spawn_point_spawn, sp), 0u);
    put(sp, game::SpawnAreaPoint::lead, game::SpawnPoint::kAlwaysInside);
    // One record serves as both arguments, since the always-inside value decides the answer for
    // either test without a position being set.
    EXPECT_EQ(run(spawn_area_test_fixed, sp, sp), 1u);
    EXPECT_EQ(run(spawn_area_test_by_depth, sp, sp), 1u);
}

TEST_F(SpawnTest, PlayerMovedComparesTheWatchedPosition) {
    replace<player_get>("player").returns(kObj);
    record<GameObject>(kObj).set(GameObject::world_pos, {1.0f, 2.0f, 3.0f});
    record<GameObject>(kObj).set(GameObject::prev_world_pos, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(run(player_moved_since_watch), 0u);
    // Only the third coordinate changes, from 3.0 to 3.5, so a comparison that stopped after x and
    // y would miss the move.
    put(kObj, GameObject::prev_world_pos[2], 3.5f);
    EXPECT_EQ(run(player_moved_since_watch), 1u);
}

// The watch of the frame: every listed object's off-screen routine, then the
// player from the player's placements of the camera's stage while none is
// registered.
TEST_F(SpawnTest, TheFrameWatchChecksObjectsAndPlacesThePlayer) {
    using game::ObjList;
    using game::StagePlacement;
    using game::StagePlacementList;
    const uint32_t cam = 0x80230000, stage = 0x80231000, header_ref = 0x80232000, header = 0x80232010;
    const uint32_t placements = 0x80232100, list = 0x80233000, slots = 0x80233100;
    const uint32_t a = 0x80234000, b = 0x80234400, c = 0x80234800;
    // The placements are reached in steps: camera to stage, stage to a word that holds the
    // header's address, header to the array.
    put(cam, game::CameraRecord::stage_desc, stage);
    put(stage, game::StageDesc::lists, header_ref);
    mem().write<uint32_t>(header_ref, header);
    put(header, StagePlacementList::count, 3);
    put(header, StagePlacementList::placements, placements);
    // The middle placement is of another kind, so the spawns expected are those of entries 0 and
    // 2.
    const uint16_t kinds[3] = {game::ObjId::kPlayerKind, 0x1234, game::ObjId::kPlayerKind};
    for (uint32_t i = 0; i < 3; i++) put(placements + StagePlacement::kSize * i, StagePlacement::kind, kinds[i]);

    // The first check removes its own object from the list: the one behind
    // it is still checked.
    put(game::ObjListSet::kAddress, game::ObjListSet::current, list);
    // Capacity is the number of slots and count the number of objects. With holes at slots 0 and
    // 2, a walk over the first three slots would reach a but never c in slot 4.
    put(list, ObjList::capacity, 6);
    put(list, ObjList::count, 3);
    put(list, ObjList::slots, slots);
    mem().write_words(slots, {0, a, ObjList::kVacated, b, c, 0});
    // Clears slot 1, where a is listed, in the middle of the walk. The walk has to go on by slot,
    // or the objects behind a would be skipped.
    auto& check = fake(0x80310000, "off-screen check").does([&](uint8_t* rdram, zadove_context* ctx) {
        if (U32(ctx->r4) == a) wr<uint32_t>(rdram, slots + 4, 0u);
    });
    // The object b gets no routine, so the walk must pass over it without a call.
    put(a, GameObject::offscreen_routine, 0x80310000u);
    put(c, GameObject::offscreen_routine, 0x80310000u);
    auto& spawn = replace<spawn_point_spawn>("spawn");
    // The search finds no player either, so neither the registered word nor the search holds back
    // the spawn.
    replace<player_find>("player search").returns(0);

    run(camera_moved_watch, cam);
    ASSERT_EQ(check.call_count(), 2u) << "b has no check";
    EXPECT_EQ(check.calls()[0].arg(0), a);
    EXPECT_EQ(check.calls()[1].arg(0), c);
    ASSERT_EQ(spawn.call_count(), 2u);
    EXPECT_EQ(spawn.calls()[0].arg(0), placements);
    EXPECT_EQ(spawn.calls()[1].arg(0), placements + 2 * StagePlacement::kSize);

    // With a player registered, the same stage and placements cause no further spawn, and the call
    // count stays at 2.
    put(game::ObjListSet::kAddress, game::ObjListSet::player, kObj);
    run(camera_stage_player_spawn, cam);
    EXPECT_EQ(spawn.call_count(), 2u) << "a registered player is not spawned again";
}

}  // namespace
