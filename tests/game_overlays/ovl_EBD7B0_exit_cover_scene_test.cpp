// The exit cover in a scene on the real object core and camera: placed
// through the overlay's entry it hangs its fader, rides on the camera's
// centre, and once the exit is armed fades the fader in to full and asks
// for the next game state.
//
// The overlay is linked among the scene's stand-in routines, so it runs at
// two addresses below them.
#include "game/records/camera.h"
#include "game/records/exit_cover.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using D = game::ExitCoverOverlay;
using W = game::ExitCoverWork;

constexpr uint32_t kRom = 0xEBD7B0;
constexpr uint16_t kCoverKind = 0x4740;

class ExitCoverScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ExitCoverScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kWaitMode, game::address_of<exit_cover_wait>());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kFadeMode, game::address_of<exit_cover_fade>());
        add_overlay_kind(kCoverKind, kRom);
        // The fader's own code is elsewhere.
        add_kind_with_init(0x4014, game::address_of<removal_routine_empty>());
    }
    uint32_t base = 0;
};

TEST_P(ExitCoverScene, RidesOnTheCameraAndFadesInOnceArmed) {
    const uint32_t cover = place(kCoverKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(cover));
    const uint32_t fader = get(get(cover, GameObject::work), W::fader);
    ASSERT_NE(fader, 0u);
    EXPECT_EQ(get(fader, GameObject::parent), cover);
    EXPECT_EQ(get(fader, GameObject::hidden), 1);
    const uint32_t c = camera();
    EXPECT_EQ(x(cover), get(c, CameraRecord::centre[0]));
    EXPECT_EQ(y(cover), get(c, CameraRecord::centre[1]));
    step(5);
    EXPECT_EQ(get(cover, GameObject::mode), D::kWaitMode);

    put(GameGlobals::kAddress, GameGlobals::stage_flags, D::kArmedBit);
    step();
    EXPECT_EQ(get(cover, GameObject::mode), D::kFadeMode);
    EXPECT_EQ(get(fader, GameObject::hidden), 0);
    put(GameGlobals::kAddress, GameGlobals::stage_mode, 7);
    step(40);
    EXPECT_EQ(get(get(fader, GameObject::gfx), game::ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_mode), D::kStageMode);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ExitCoverScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
