// Spawn points, the player-moved test and the pop list.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/spawn_points.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::PopList;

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
    mem().write_words(kList + PopList::kSlots, {0, other, 0, kObj});
    EXPECT_EQ(run(func_8005D7F4, kList), other);
    EXPECT_EQ(get(kList, PopList::count), 1);
    EXPECT_EQ(word(kList + PopList::kSlots + 4), 0u);
    EXPECT_EQ(get(kList, PopList::popped_player), 0u);

    pop_blocked(1);
    run(func_8005D87C, kList, 1);  // blocked
    EXPECT_EQ(get(kList, PopList::count), 1);
    pop_blocked(0);
    run(func_8005D87C, kList, 0);  // no flag
    EXPECT_EQ(get(kList, PopList::count), 1);
    run(func_8005D87C, kList, 1);
    EXPECT_EQ(get(kList, PopList::count), 0);
    EXPECT_EQ(get(kList, PopList::popped_player), kObj);
    EXPECT_EQ(run(func_8005D7F4, kList), 0u) << "empty";
}

TEST_F(SpawnTest, NoSpawnAndAlwaysInside) {
    const uint32_t sp = 0x80223000;
    put(sp, game::SpawnPoint::kind, game::SpawnPoint::kNoSpawn);
    EXPECT_EQ(run(func_80059FD4, sp), 0u);
    put(sp, game::SpawnAreaPoint::lead, game::SpawnPoint::kAlwaysInside);
    EXPECT_EQ(run(func_80059F64, sp, sp), 1u);
    EXPECT_EQ(run(func_80059EBC, sp, sp), 1u);
}

TEST_F(SpawnTest, PlayerMovedComparesTheWatchedPosition) {
    replace<func_80047058>("player").returns(kObj);
    record<GameObject>(kObj).set(GameObject::world_pos, {1.0f, 2.0f, 3.0f});
    record<GameObject>(kObj).set(GameObject::prev_world_pos, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(run(func_8005A0B0), 0u);
    put(kObj, GameObject::prev_world_pos[2], 3.5f);
    EXPECT_EQ(run(func_8005A0B0), 1u);
}

}  // namespace
