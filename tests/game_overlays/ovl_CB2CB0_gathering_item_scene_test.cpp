// The gathering items in a scene on the real object core, pools, child
// slots, default motion and sound requests, at their link address and
// elsewhere: the overlay's entry offers the spawner, which gives a target
// its four items from the overlay's pool; they rise, are caught by the
// target's box, settle at their slots, perform together and join the
// target, sounding all the while, and go with it.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/gathering_items.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using game::StepChain;
using Data = game::GatheringItemOverlay;

// Both load addresses of the suite pair with this one ROM address; kLink is the address the
// overlay is linked for, the other parameter moves it.
constexpr uint32_t kRom = 0xCB2CB0, kLink = 0x8057BB10;
constexpr uint16_t kTargetKind = 0x4120;

// Loads the overlay at the address given as parameter and fills its tables with test data, so
// expected numbers come from this class. An item started in state 1 goes through 3, 5, 7, 9 and 11
// to 13; the other row of routines serves those started in state 0.
class GatheringItemScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The load comes before the table writes, which are addressed from base. The two kinds are
    // registered here because the tests place and spawn them straight away.
    GatheringItemScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t rise = game::address_of<gathering_item_state_rise>(),
                       steer = game::address_of<gathering_item_state_steer>(),
                       perform = game::address_of<gathering_item_state_perform>(),
                       idle = game::address_of<gathering_item_state_idle>();
        const uint32_t routines[Data::kStates] = {
            rise,
            rise,
            steer,
            steer,
            game::address_of<gathering_item_state_to_slot_6>(),
            game::address_of<gathering_item_state_to_slot_7>(),
            game::address_of<gathering_item_state_wait_to_10>(),
            game::address_of<gathering_item_state_wait_to_9>(),
            idle,
            perform,
            perform,
            game::address_of<gathering_item_state_join>(),
            idle,
            idle,
        };
        // Every state's sequence: poses 1 and 2, four frames each.
        const uint32_t chain = scene_memory(StepChain::kSize + 4);
        put(chain, StepChain::step_count, 2u);
        put(chain, StepChain::ticks_per_step, 4u);
        put(chain, StepChain::entry_routine, game::address_of<gathering_item_sequence_start>());
        // The pose numbers lie directly behind the chain record, in the 4 extra bytes allocated
        // for two halfwords.
        put(chain, StepChain::pose_numbers, chain + StepChain::kSize);
        wr<uint16_t>(rdram(), chain + StepChain::kSize, 1);
        wr<uint16_t>(rdram(), chain + StepChain::kSize + 2, 2);
        for (uint32_t n = 0; n < Data::kStates; n++) {
            mem().write<uint32_t>(base + Data::kStateRoutines + 4 * n, routines[n]);
            mem().write<uint32_t>(base + Data::kSequences + 4 * n, chain);
        }
        const float start_x[4] = {-24.0f, 24.0f, -48.0f, 48.0f};
        const float slot_x[4] = {-20.0f, 20.0f, -10.0f, 10.0f}, slot_y[4] = {0.0f, 0.0f, 16.0f, 16.0f};
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + Data::kStartX + 4 * i, start_x[i]);
            mem().write<float>(base + Data::kDepthOffset + 4 * i, 0.0f);
            mem().write<float>(base + Data::kSlotX + 4 * i, slot_x[i]);
            mem().write<float>(base + Data::kSlotY + 4 * i, slot_y[i]);
            // The items start with the inits of states 0 and 1 in turn.
            mem().write<uint32_t>(base + Data::kFirstRoutines + 4 * i,
                                  (i & 1) == 0 ? game::address_of<gathering_item_init>()
                                               : game::address_of<gathering_item_init_state_1>());
            // A facing is an index into kFacingSigns, not a sign: items 1 and 3 have index 1,
            // which stands for -1.
            mem().write<int32_t>(base + Data::kFacings + 4 * i, static_cast<int32_t>(i & 1));
        }
        mem().write<float>(base + Data::kFacingSigns, 1.0f);
        mem().write<float>(base + Data::kFacingSigns + 4, -1.0f);
        mem().write<float>(base + Data::kFallStep, 0.5f);
        mem().write<float>(base + Data::kSpeedFactor, 1.0f);
        set_box(Data::kKind, 4, 4);
        set_box(kTargetKind, 12, 12);
        add_overlay_kind(Data::kKind, kRom);
        add_kind_with_init(kTargetKind, routine("the target's behaviour").addr());
    }

    // Takes the spawner from the registry instead of calling it by name, so the entry must have
    // put it in its slot. A failed assertion here leaves only this helper; the tests then stop at
    // their own check for four items.
    void spawn(uint32_t target) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
        ASSERT_EQ(service, game::address_of<gathering_item_service_spawn>()) << "the entry offered the spawner";
        caller.call_addr(service, target);
    }
    // One counter in the globals is shared by the four items. Each adds one when placed and one
    // when it joins, so it reads 4 once all have settled and 8 at the end.
    int32_t count() const { return get(GameGlobals::kAddress, GameGlobals::sequence_level); }
    uint32_t base = 0;
};

TEST_P(GatheringItemScene, FourItemsGatherRoundTheTargetPerformAndJoinIt) {
    const uint32_t target = place(kTargetKind, 200.0f, 150.0f);
    step();
    ASSERT_TRUE(live(target));
    spawn(target);
    const std::vector<uint32_t> items = children(target);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(get(base + Data::kPool, ObjPool::in_use), 4) << "all four from the overlay's pool";
    // The rise ends 30 below the target, at 150 - 30 = 120, so an item starting lower than that
    // still has a climb to make.
    for (uint32_t o : items) EXPECT_LT(y(o), 150.0f - 30.0f) << "starting below";

    // Each is caught, slides to its slot and waits; then all four perform
    // and join.
    int frames = 0;
    // Both bounds are inclusive, so equal bounds ask for one exact state.
    const auto all_in = [&](uint8_t low, uint8_t high) {
        return std::all_of(items.begin(), items.end(), [&](uint32_t o) {
            return get(o, GameObject::sub_state) >= low && get(o, GameObject::sub_state) <= high;
        });
    };
    // The frame limit turns an item that never settles into a failed assertion instead of an
    // endless loop.
    while (count() < Data::kAllPlaced && frames < 600) {
        step();
        frames++;
    }
    ASSERT_LT(frames, 600) << "the items never settled";
    EXPECT_EQ(table_sounds_playing().size(), 4u) << "a sound each, the target not being the player";
    for (const auto& [row, column] : table_sounds_playing()) EXPECT_EQ(row, Data::kSoundRow);
    // The count of frames runs on from the first loop, which leaves at least 200 more for the
    // sequence and the joining.
    while (!all_in(13, 13) && frames < 800) {
        step();
        frames++;
    }
    ASSERT_TRUE(all_in(13, 13)) << "performed and joined";
    EXPECT_EQ(count(), 8) << "four placements and four joinings";
    // Placed where the last frame's world position had it: within the last
    // unit of its slide.
    std::vector<float> offsets;
    // kind_word holds the launch number, so this also checks that the children come in launch
    // order. With the target at 200, item 0 should stand near x 180 and item 1 near 220.
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t o = items[i];
        EXPECT_EQ(get(o, GameObject::attach_mode), GameObject::kAttachOffset);
        EXPECT_EQ(get(o, GameObject::kind_word), static_cast<int32_t>(i));
        const float slot_x[4] = {-20.0f, 20.0f, -10.0f, 10.0f}, slot_y[4] = {0.0f, 0.0f, 16.0f, 16.0f};
        EXPECT_NEAR(world_x(o) - world_x(target), slot_x[i], 1.0f) << i;
        EXPECT_NEAR(world_y(o) - world_y(target), slot_y[i], 1.0f) << i;
        offsets.push_back(world_x(o) - world_x(target));
    }

    // Joined, they follow the target.
    put(target, GameObject::local_pos[0], 240.0f);
    step(2);
    // Compared exactly, since a joined item keeps a fixed offset: the target's move from 200 to
    // 240 must shift both by the same 40.
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(world_x(items[i]) - world_x(target), offsets[i]) << i;
    EXPECT_EQ(world_x(target), 240.0f);

    // Only the target is destroyed. The items are its children, and their removal has to stop the
    // sounds and return the pool records.
    caller.call(object_destroy, target);
    step(3);
    for (uint32_t o : items) EXPECT_FALSE(live(o));
    EXPECT_EQ(get(base + Data::kPool, ObjPool::in_use), 0) << "the pool's records given back";
    EXPECT_TRUE(table_sounds_playing().empty()) << "every sound stopped";
}

TEST_P(GatheringItemScene, APlayersItemsAreSilentAndWaitToBeTakenBack) {
    spawn(player);
    const std::vector<uint32_t> items = objects_of_kind(Data::kKind);
    ASSERT_EQ(items.size(), 4u);
    step(300);
    EXPECT_TRUE(table_sounds_playing().empty());
    // After 300 frames the items are placed and have performed, but none has joined, so the count
    // stays at 4.
    EXPECT_EQ(count(), Data::kAllPlaced);
    for (uint32_t o : items) EXPECT_EQ(get(o, GameObject::sub_state), Data::kPerformed) << "waiting for the player";
    // The items read this word from the player's work record. At 1 they may join, and a single
    // frame takes all four, from 4 to 8.
    put(get(player, GameObject::work), game::ObjWork::step_result, 1u);
    step();
    EXPECT_EQ(count(), 8);
}

// Running at a second address catches an overlay address that was not moved along with the load.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, GatheringItemScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
