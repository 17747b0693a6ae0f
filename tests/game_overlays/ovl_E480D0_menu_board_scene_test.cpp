// The menu board in a scene on the real object core: placed, it builds its
// title, markers and buttons through the real creation and attachment,
// each child starts in its kind's state through the overlay's own entry,
// and the board takes a side from the stick and a confirm.
//
// The overlay is linked inside the scene's own record area, so it runs at
// two addresses below it.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/menu_board.h"
#include "game/records/pad.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::MenuBoardOverlay;
using W = game::MenuBoardWork;

constexpr uint32_t kRom = 0xE480D0;

class MenuBoardScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MenuBoardScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The state table as the image holds it: the board reads the pad,
        // the others stand idle.
        for (uint32_t i = 0; i < 5 * 6; i++)
            mem().write<uint32_t>(base + D::kStateTable + 4 * i, game::address_of<menu_board_idle>());
        mem().write<uint32_t>(base + D::kStateTable + 4 * 1, game::address_of<menu_board_input>());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * 2 + 4, game::address_of<menu_board_marker>());
        for (uint32_t i = 0; i < 5; i++) mem().write<float>(base + D::kMarkerSpeeds + 4 * i, static_cast<float>(i + 1));
        for (const uint16_t kind : {D::kBoard, D::kTitle, D::kButton, D::kMarker, D::kPiece})
            add_overlay_kind(kind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(MenuBoardScene, BoardBuildsItsChildrenAndTakesASide) {
    const uint32_t board = place(D::kBoard, 160.0f, 120.0f);
    step(2);
    ASSERT_TRUE(live(board));
    const uint32_t w = get(board, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(children(board).size(), 14u);
    EXPECT_EQ(get(board, GameObject::state_routine), game::address_of<menu_board_input>());
    const uint32_t title = get(w, W::title), marker = get(w, W::marker_b), button = get(w, W::buttons[9]);
    ASSERT_NE(title, 0u);
    EXPECT_EQ(get(title, GameObject::kind_code), D::kTitle);
    EXPECT_EQ(get(title, GameObject::mode), 1);
    EXPECT_EQ(get(marker, GameObject::mode), 2);
    EXPECT_EQ(get(marker, GameObject::target_velocity[0]), 2.0f) << "instance 513";
    EXPECT_EQ(get(button, GameObject::mode), 3);
    EXPECT_EQ(get(button, GameObject::id_low) & 0x3FFu, 521u);

    put(pad(), game::PadState::stick_x, int8_t{-80});
    step();
    EXPECT_EQ(mem().read<uint32_t>(base + D::kSelection), D::kLeft);
    put(pad(), game::PadState::stick_x, int8_t{0});
    put(pad(), game::PadState::pressed, D::kConfirm);
    step();
    EXPECT_EQ(get(w, W::result), 1);
    EXPECT_EQ(get(board, GameObject::sub_state), 5);
    const auto shots = one_shots();
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(shots[shots.size() - 2], int32_t{D::kStepSound});
    EXPECT_EQ(shots.back(), int32_t{D::kChooseSound});
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MenuBoardScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
