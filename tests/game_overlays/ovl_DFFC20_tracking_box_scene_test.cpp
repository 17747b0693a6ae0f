// The player-tracking block in a scene on the real object core and the
// camera's projection, at its link address and elsewhere: it keeps the
// same screen offset from the player as the player moves, and in a scene
// without a player it stays where it was placed.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/tracking_box.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;

constexpr uint32_t kRom = 0xDFFC20, kLink = 0x806EB970;
constexpr uint16_t kKind = 0x4635;

class TrackingBoxScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void start(bool with_player) {
        zadove::test::SceneSetup setup;
        setup.player = with_player;
        start_scene(setup);
        load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
    }
};

TEST_P(TrackingBoxScene, KeepsItsScreenOffsetFromThePlayer) {
    start(true);
    const uint32_t o = place(kKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(get(o, GameObject::gfx), game::ObjGfx::draw_a), game::address_of<tracking_box_draw>());
    const float start_x = x(o), start_y = y(o);
    const int32_t dx = get(o, GameObject::screen_x) - get(player, GameObject::screen_x);
    const int32_t dy = get(o, GameObject::screen_y) - get(player, GameObject::screen_y);
    for (int i = 0; i < 3; i++) {
        put(player, GameObject::local_pos[0], get(player, GameObject::local_pos[0]) + 10.0f);
        step();
    }
    step();
    EXPECT_FLOAT_EQ(x(o) - start_x, 30.0f);
    EXPECT_FLOAT_EQ(y(o), start_y);
    EXPECT_EQ(get(o, GameObject::screen_x) - get(player, GameObject::screen_x), dx) << "the same screen offset";
    EXPECT_EQ(get(o, GameObject::screen_y) - get(player, GameObject::screen_y), dy);
}

TEST_P(TrackingBoxScene, WithoutAPlayerItStaysWhereItWasPlaced) {
    start(false);
    const uint32_t o = place(kKind, 40.0f, 50.0f);
    step(5);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(x(o), 40.0f);
    EXPECT_EQ(y(o), 50.0f);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<tracking_box_state_follow>());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrackingBoxScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
