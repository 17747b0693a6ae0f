// The still pose prop in a scene on the real object core and work memory,
// at its link address and elsewhere: made with a pose number by its maker,
// it is hidden in its first frame, shown from its first own frame on, shows
// the pose and never moves.
#include "game/records/game_object.h"
#include "game/records/still_pose_prop.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::StillPosePropOverlay;

constexpr uint32_t kRom = 0xDEF5D0, kLink = 0x806D2E50;
constexpr uint16_t kKind = 0x45B0;

class StillPosePropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StillPosePropScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
        mem().write<uint32_t>(base + Data::kStates + 4 * Data::kMode, game::address_of<still_pose_prop_state_show>());
    }
    uint32_t base = 0;
};

TEST_P(StillPosePropScene, ShownFromItsFirstOwnFrameInItsPoseAndStill) {
    const uint32_t o = place(kKind, 150.0f, 60.0f);
    put(o, GameObject::local_rot[2], 6.5f);
    put(o, GameObject::velocity[0], 3.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::work), GameObject::inline_work.at(o));
    EXPECT_EQ(get(o, GameObject::frame_id), 6);
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(get(o, GameObject::hidden), 1) << "the frame it was set up in";
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    step(30);
    EXPECT_TRUE(live(o));
    EXPECT_EQ(x(o), 150.0f) << "no motion step";
    EXPECT_EQ(y(o), 60.0f);
    EXPECT_EQ(get(o, GameObject::frame_id), 6);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillPosePropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
