// The returning holder in a scene on the real object core, the carried
// objects' pool, attachment, contact lists and sound requests, at its link
// address and elsewhere: it makes its carryable object from the pool, hung
// on it; while the switch timer rests it takes the object over, hidden and
// out of the contact lists; once the timer runs the object is back where it
// was taken, with the return sound; and the holder goes with its object.
#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/returning_holder.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::ReturningHolderOverlay;
using K = game::CarriedKinds;

constexpr uint32_t kRom = 0xE891B0, kLink = 0x80789CB0;

class ReturningHolderScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ReturningHolderScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[3] = {game::address_of<returning_holder_state_settle>(),
                                    game::address_of<returning_holder_state_hold>(),
                                    game::address_of<returning_holder_state_wait>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + D::kStateTable + 12 + 4 * i, states[i]);
        mem().write<float>(base + D::kHeldScale, 0.5f);
        add_main_kind(K::kFree, game::function_address<carried_kind_entry>);
        mem().write<uint32_t>(game::CarriedData::kStateRoutines, game::function_address<carried_state_fade_only>);
        add_overlay_kind(D::kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(ReturningHolderScene, TakesItsObjectOverAndGivesItBackByTheSwitchTimer) {
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    const uint32_t holder = place(D::kKind, 100.0f, 80.0f);
    step();
    ASSERT_TRUE(live(holder));
    const std::vector<uint32_t> held = children(holder);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t object = held[0];
    EXPECT_EQ(get(object, GameObject::kind_code), D::kHeldKind);
    EXPECT_EQ(get(object, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_FLOAT_EQ(get(object, GameObject::local_scale[0]), 0.5f * get(player, GameObject::local_scale[0]));

    put(object, GameObject::local_pos[0], 140.0f);
    step(5);
    EXPECT_EQ(get(holder, GameObject::sub_state), D::kHolding) << "three frames settling, then taken over";
    EXPECT_EQ(get(object, GameObject::hidden), 1);
    const uint32_t header = get(get(object, GameObject::probe_set), game::ObjProbeSet::header);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list0), 0);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list1), 0);

    put(object, GameObject::local_pos[0], 10.0f);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    step();
    EXPECT_EQ(get(holder, GameObject::sub_state), D::kWaiting);
    EXPECT_EQ(get(object, GameObject::hidden), 0);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list0), 1);
    EXPECT_FLOAT_EQ(x(object), 140.0f);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(D::kReturnSound)});

    caller.call(object_tree_release, object);
    step(2);
    EXPECT_FALSE(live(holder)) << "its object gone, the holder goes";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ReturningHolderScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
