// The switch holder in a scene on the real object core, creation, instance
// numbers, attachment, contact lists and sound requests, at its link
// address and elsewhere: its child of the stage's kind hangs on it hidden,
// shows with the sound while the switch timer runs and hides again when it
// rests; once the child is gone the holder goes.
#include <vector>

#include "game/records/content_container.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/switch_holder.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::SwitchHolderOverlay;

constexpr uint32_t kRom = 0xE8DFE0, kLink = 0x8078EB00;
constexpr uint16_t kChildKind = 0x4124;

class SwitchHolderScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwitchHolderScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 12, game::address_of<switch_holder_state_hidden>());
        mem().write<uint32_t>(base + D::kStateTable + 16, game::address_of<switch_holder_state_shown>());
        put(GameGlobals::kAddress, GameGlobals::stage_slot, 0);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 0);
        mem().write<uint16_t>(game::ContentContainerOverlay::kTriggeredKinds, kChildKind);
        add_overlay_kind(D::kHolderKind, kRom);
        add_kind_with_init(kChildKind, routine("child").addr());
    }
    uint32_t base = 0;
};

TEST_P(SwitchHolderScene, TheChildShowsWhileTheSwitchTimerRuns) {
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    const uint32_t holder = place(D::kHolderKind, 120.0f, 90.0f);
    step(2);
    ASSERT_TRUE(live(holder));
    const std::vector<uint32_t> held = children(holder);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t child = held[0];
    EXPECT_EQ(get(child, GameObject::kind_code), kChildKind);
    EXPECT_EQ(get(child, GameObject::hidden), 1);
    EXPECT_TRUE(one_shots().empty());

    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    step();
    EXPECT_EQ(get(holder, GameObject::sub_state), D::kShown);
    EXPECT_EQ(get(child, GameObject::hidden), 0);
    EXPECT_FLOAT_EQ(x(child), 120.0f);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(D::kSound)});

    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    step();
    EXPECT_EQ(get(holder, GameObject::sub_state), D::kHidden);
    EXPECT_EQ(get(child, GameObject::hidden), 1);

    caller.call(object_tree_release, child);
    step(2);
    EXPECT_FALSE(live(holder));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwitchHolderScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
