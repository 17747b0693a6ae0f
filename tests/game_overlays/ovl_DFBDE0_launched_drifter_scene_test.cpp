// The launched drifter in a scene on the real object core, work memory and
// default motion, at its link address and elsewhere: placed, it waits where
// it stands until its creator writes a launch index, then flies off, first
// against and then with its table's vertical speed, across until it comes
// to rest.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/launched_drifter.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::LaunchedDrifterWork;
using Data = game::LaunchedDrifterOverlay;

constexpr uint32_t kRom = 0xDFBDE0, kLink = 0x806E6EA0;
constexpr uint16_t kKind = 0x4633;

class LaunchedDrifterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LaunchedDrifterScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t table = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        mem().write<uint32_t>(table, game::address_of<launched_drifter_state_wait>());
        mem().write<uint32_t>(table + 4, game::address_of<launched_drifter_state_fly>());
        mem().write<float>(base + Data::kSpeedsX + 4 * 2, 4.0f);
        mem().write<float>(base + Data::kSpeedsY + 4 * 2, 2.0f);
        mem().write<float>(base + Data::kStepX, 0.5f);
        mem().write<float>(base + Data::kStepY, 0.5f);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(LaunchedDrifterScene, WaitsForItsIndexThenFliesOffAndDriftsBack) {
    const uint32_t o = place(kKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(o, GameObject::work_is_inline), 1) << "8 bytes fit the object's own area";
    step(5);
    EXPECT_EQ(x(o), 200.0f);
    EXPECT_EQ(y(o), 100.0f);

    put(w, LaunchedDrifterWork::launch_index, 2u);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kSubFly);
    float lowest = y(o);
    for (int i = 0; i < 20; i++) {
        step();
        lowest = std::min(lowest, y(o));
    }
    EXPECT_LT(lowest, 100.0f) << "first against its vertical speed";
    EXPECT_GT(y(o), 100.0f) << "then with it";
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 2.0f);
    const float rest = x(o);
    EXPECT_GT(rest, 200.0f + 4.0f * 3);
    step(5);
    EXPECT_EQ(x(o), rest) << "at rest across";
    EXPECT_TRUE(live(o));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LaunchedDrifterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
