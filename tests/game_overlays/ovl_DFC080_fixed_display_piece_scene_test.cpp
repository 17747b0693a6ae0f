// The fixed display piece in a scene on the real object core and default
// motion, at its link address and elsewhere: placed, it stays where it was
// put, and moves only at a speed another object gives it.
#include "game/records/fixed_display_piece.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::FixedDisplayPieceOverlay;

constexpr uint32_t kRom = 0xDFC080, kLink = 0x806E7140;
constexpr uint16_t kKind = 0x4634;

class FixedDisplayPieceScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FixedDisplayPieceScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<fixed_display_piece_state_idle>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(FixedDisplayPieceScene, StaysPutUntilGivenASpeed) {
    const uint32_t o = place(kKind, 120.0f, 80.0f);
    step(10);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(x(o), 120.0f);
    EXPECT_EQ(y(o), 80.0f);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::work), 0u);
    put(o, GameObject::velocity[0], -2.0f);
    step(5);
    EXPECT_FLOAT_EQ(x(o), 110.0f);
    EXPECT_EQ(y(o), 80.0f);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<fixed_display_piece_state_idle>());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FixedDisplayPieceScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
