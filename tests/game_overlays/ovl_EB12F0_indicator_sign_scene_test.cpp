// Indicator signs in a scene on the real object core, at their link address
// and elsewhere: the first sign shows the counter and a second the current
// slot from their first frame on, and both stay as they are.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/indicator_sign.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::IndicatorSignOverlay;

constexpr uint32_t kRom = 0xEB12F0, kLink = 0x807BA2F0;
constexpr uint16_t kKind = 0x4720;

class IndicatorSignScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    IndicatorSignScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t i = 0; i < D::kPoseCount; i++) mem().write<uint16_t>(base + D::kPoses + 2 * i, uint16_t(20 + i));
        add_overlay_kind(kKind, kRom);
        put(GameGlobals::kAddress, GameGlobals::drop_kind, 4);
        put(GameGlobals::kAddress, GameGlobals::current_slot, 2);
    }
    uint32_t base = 0;
};

TEST_P(IndicatorSignScene, ShowTheCounterAndTheSlot) {
    const uint32_t first = place(kKind, 100.0f, 40.0f);
    step();
    const uint32_t second = place(kKind, 140.0f, 40.0f);
    ASSERT_EQ(get(first, GameObject::id) & game::ObjId::kInstanceMask, D::kCounterSign);
    ASSERT_NE(get(second, GameObject::id) & game::ObjId::kInstanceMask, D::kCounterSign);
    step();
    EXPECT_EQ(get(first, GameObject::frame_id), 7);
    EXPECT_EQ(get(second, GameObject::frame_id), 22);
    step(5);
    EXPECT_EQ(get(first, GameObject::frame_id), 7);
    EXPECT_EQ(get(second, GameObject::frame_id), 22);
    EXPECT_EQ(get(second, GameObject::state_routine), game::address_of<indicator_sign_idle>());
    EXPECT_TRUE(live(first) && live(second));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, IndicatorSignScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
