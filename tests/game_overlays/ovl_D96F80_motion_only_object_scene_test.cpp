// The object without per-frame logic in a scene on the real object core
// and default motion, at its link address and elsewhere: placed, it is
// drawn and goes on along x at the speed it was given, doing nothing else.
#include "game/records/game_object.h"
#include "game/records/motion_only_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::MotionOnlyObjectOverlay;

constexpr uint32_t kRom = 0xD96F80, kLink = 0x80670A40;
constexpr uint16_t kKind = 0x4555;

class MotionOnlyObjectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MotionOnlyObjectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<motion_only_object_state_idle>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(MotionOnlyObjectScene, GoesOnAtItsSpeedAndDoesNothingElse) {
    const uint32_t o = place(kKind, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<motion_only_object_state_idle>());
    put(o, GameObject::velocity[0], 1.5f);
    step();
    const float start = x(o);
    step(10);
    EXPECT_FLOAT_EQ(x(o), start + 15.0f);
    EXPECT_FLOAT_EQ(y(o), 60.0f);
    EXPECT_EQ(get(o, GameObject::mode), 1);
    EXPECT_EQ(get(o, GameObject::sub_state), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MotionOnlyObjectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
