// The walking pair in a scene on the real object core and sound requests:
// the controller placed through the overlay's entry makes its two pieces
// with their display children; the player's touch frees them as partners
// and releases the controller, and the pieces walk off with their sound.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/walking_pair.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::WalkingPairOverlay;
using W = game::WalkingPairWork;

constexpr uint32_t kRom = 0xE8C600, kLink = 0x8078D110;

class WalkingPairScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WalkingPairScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[3] = {game::address_of<walking_pair_idle>(), game::address_of<walking_pair_piece>(),
                                    game::address_of<walking_pair_stopped>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + D::kStateTable + 4 * (3 + i), states[i]);
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + D::kPhaseSpeeds + 4 * i, static_cast<float>(i));
        mem().write<float>(base + D::kSpeedStep, 0.5f);
        add_overlay_kind(D::kController, kRom);
        add_overlay_kind(D::kPiece, kRom);
        // The display child's own code is elsewhere.
        add_kind_with_init(D::kDisplay, game::address_of<removal_routine_empty>());
    }
    uint32_t base = 0;
};

TEST_P(WalkingPairScene, TouchFreesThePiecesWhichWalkWithTheirSound) {
    const uint32_t controller = place(D::kController, 300.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(controller));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pair_state), base + D::kPairState);
    const uint32_t cw = get(controller, GameObject::work);
    const uint32_t left = get(cw, W::left), right = get(cw, W::right);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_EQ(get(left, GameObject::parent), controller);
    EXPECT_EQ(children(left).size(), 1u) << "its display child";
    EXPECT_EQ(get(right, GameObject::pose), 1);

    caller.call(walking_pair_touch, controller, player);
    caller.call(walking_pair_touch, controller, player);
    step();
    EXPECT_FALSE(live(controller));
    EXPECT_TRUE(live(left));
    EXPECT_TRUE(live(right));
    EXPECT_EQ(get(left, GameObject::parent), 0u);
    EXPECT_EQ(get(get(left, GameObject::work), W::partner), right);
    EXPECT_EQ(get(get(right, GameObject::work), W::partner), left);
    const float x = get(right, GameObject::local_pos[0]);
    step(20);
    EXPECT_GT(get(right, GameObject::local_pos[0]), x) << "walking";
    EXPECT_FALSE(table_sounds_playing().empty());
    EXPECT_EQ(mem().read<uint32_t>(base + D::kPairState), D::kFree);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingPairScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
