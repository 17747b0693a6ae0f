// A collectable touched by a player whose line of followers is full, in a
// scene on the game's object run, pools, collection, line and release
// routines: the full line's exchange picks the exchange routine the game
// data names for the collectable and the first follower, which throws that
// follower out as a free collectable flying up and away; the newcomer (the
// follower itself again, or the touched collectable) takes the last place
// of the line, blending in from the collectable's position or settling,
// and what the routine gives up goes back to its pool.
#include <algorithm>
#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/follow_ring.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "follower_line_scene.h"

namespace {

using game::FollowerSlot;
using game::FollowRingData;
using game::GameObject;
using game::ObjWork;
using K = game::CarriedKinds;

class FullLineScene : public follower_line_scene::FollowerLineScene {
protected:
    FullLineScene() {
        // A follower is thrown out as a free collectable where it stood.
        mem().write<uint32_t>(FollowRingData::kThrowRoutines, game::function_address<follower_to_collectable>);
        for (int i = 0; i < 6; i++) {
            caller.call(collect_touched_by_kind, collectable(40.0f + 16.0f * static_cast<float>(i)), player);
            joined.push_back(line().back());
        }
        step(3);
    }
    // The exchange of a collectable with a follower when touched.
    void exchange_with(uint32_t routine) { mem().write<uint32_t>(FollowRingData::kReplaceRoutines + 8 + 4, routine); }
    uint32_t slot_of_last() const {
        const uint32_t head = get(w, ObjWork::first_follower);
        return ObjWork::followers.at(w, (head + 5) % FollowerSlot::kCount);
    }
    std::vector<uint32_t> joined;
};

TEST_F(FullLineScene, TheExchangeThrowsTheFirstFollowerOutAndTheNewcomerTakesTheLastPlace) {
    enum Newcomer { kFollowerItself, kTouched };
    struct Case {
        uint32_t routine;
        Newcomer newcomer;
        bool joins;           // blends in from the collectable's position, else settles
        bool follower_stays;  // the thrown-out follower is not given back
        const char* what;
    };
    const Case cases[] = {
        {game::function_address<follower_exchange_returns>, kFollowerItself, true, true, "the follower returns"},
        {game::function_address<follower_exchange_incoming_joins>, kTouched, true, false, "the touched one joins"},
        {game::function_address<follower_exchange_incoming_joins_kept>, kTouched, true, true, "joins, follower kept"},
        {game::function_address<follower_exchange_as_is_releasing>, kTouched, false, false, "settles as it is"},
    };
    const float at = 180.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exchange_with(c.routine);
        const std::vector<uint32_t> before = line();
        ASSERT_EQ(before.size(), 6u);
        const uint32_t first = before[0];
        const std::vector<uint32_t> free_before = objects_of_kind(K::kFree);
        const uint32_t touched = collectable(at);
        caller.call(collect_touched_by_kind, touched, player);

        const std::vector<uint32_t> after = line();
        ASSERT_EQ(after.size(), 6u) << "the line stays full";
        EXPECT_EQ(std::vector<uint32_t>(after.begin(), after.begin() + 5),
                  std::vector<uint32_t>(before.begin() + 1, before.end()))
            << "the others close up";
        const uint32_t newcomer = c.newcomer == kFollowerItself ? first : touched;
        EXPECT_EQ(after[5], newcomer);
        const uint32_t slot = slot_of_last();
        if (c.joins) {
            EXPECT_EQ(get(slot, FollowerSlot::state), 1u);
            EXPECT_EQ(get(slot, FollowerSlot::join_x), at);
        } else {
            EXPECT_EQ(get(slot, FollowerSlot::state), 0u);
            EXPECT_EQ(get(slot, FollowerSlot::settle_timer), FollowRingData::kSettleFrames);
        }
        if (c.newcomer == kFollowerItself) {
            EXPECT_EQ(x(first), at) << "back where the collectable was";
        }
        // The thrown-out follower's collectable: flying up and away.
        step();
        std::vector<uint32_t> thrown;
        for (uint32_t o : objects_of_kind(K::kFree))
            if (o != touched && std::find(free_before.begin(), free_before.end(), o) == free_before.end())
                thrown.push_back(o);
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(get(thrown[0], GameObject::velocity[0]), 0.0f);
        EXPECT_LT(get(thrown[0], GameObject::velocity[1]), 0.0f) << "up";
        EXPECT_EQ(get(thrown[0], GameObject::velocity[2]), -2.0f);
        step(3);
        EXPECT_EQ(live(first), c.newcomer == kFollowerItself || c.follower_stays) << "the follower";
        EXPECT_EQ(live(touched), c.newcomer == kTouched) << "the touched collectable";
        // The thrown collectable goes on: clear the scene of it for the
        // next row.
        caller.call(object_tree_release, thrown[0]);
        step(3);
    }
}

}  // namespace
