// The camera-pan event in a scene on the real object core, creation,
// attachment, lists, camera, tile map, view and the player's shared states,
// at its link address and elsewhere: started through its hook, the director
// holds the player, the view settles on it, two halos come out with the
// sound and three bursts of sparks that fade and go; the marker shows, the
// view carries the player to the table point, and the player and camera are
// given back. Without an instance number the hook makes nothing.
#include <algorithm>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pan_director.h"
#include "game/records/player_camera.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using zadove::test::SoundRequest;
using D = game::PanDirectorOverlay;
using W = game::PanDirectorWork;
using HaloWork = game::PanHaloWork;

constexpr uint32_t kRom = 0xEA4300, kLink = 0x807AC660;

class PanDirectorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PanDirectorScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const uint32_t director[11] = {
            game::address_of<pan_director_begin>(),        game::address_of<pan_director_pan_to_self>(),
            game::address_of<pan_director_wait_held>(),    game::address_of<pan_director_wait_free>(),
            game::address_of<pan_director_finish>(),       game::address_of<pan_director_halos_out>(),
            game::address_of<pan_director_marker_shown>(), game::address_of<pan_director_pan_to_point>(),
            game::address_of<pan_director_arrived>(),      game::address_of<pan_director_give_back>(),
            game::address_of<pan_director_busy_hold>()};
        for (uint32_t i = 0; i < 11; i++) put_word(D::kDirectorStateTable + 4 * (11 + i), director[i]);
        put_word(D::kHaloStateTable + 4, game::address_of<pan_halo_state>());
        put_word(D::kMarkerStateTable + 8, game::address_of<pan_director_idle>());
        put_f(D::kHaloFadeStep, 4.0f);
        put_f(D::kHaloScaleMax, 2.0f);
        put_f(D::kHaloScaleStep, 0.05f);
        put_f(D::kHaloScaleStart, 0.5f);
        put_f(D::kHaloDepth, -0.5f);
        put_f(D::kSparkFadeStep, 1.0f);
        put_f(D::kBurstFactorA, 0.5f);
        put_f(D::kBurstFactorB, 0.1f);
        put_f(D::kMarkerScale, 1.0f);
        put_f(D::kDeadBandLow, -0.5f);
        put_f(D::kDeadBandHigh, 0.5f);
        put_f(D::kPanSpeed, 5.0f);
        put_f(D::kPanPoints, 460.0f);  // point 0: 300 on and 0 down from the view's centre
        put_f(D::kPanPoints + 4, 120.0f);
        for (const uint16_t kind : {D::kDirectorKind, D::kHaloKind, D::kSparkKind, D::kMarkerKind})
            add_overlay_kind(kind, kRom);
        const uint32_t code = scene_memory(8);
        mem().write<uint16_t>(code, D::kDirectorKind);
        caller.call_addr(base, code);
        spot = scene_memory(GameObject::kSize);
        // The play camera's second handler, the shake, derives the view's
        // corners after whatever moved it.
        put(camera(), CameraRecord::second, game::address_of<camera_shake_handler>());
        // The player camera's routine tables are ROM data the scene does not
        // have: stand-ins that leave the view alone.
        for (uint32_t m = 0; m < game::PlayerCameraData::kModes; m++) {
            mem().write<uint32_t>(game::PlayerCameraData::limit_routines.at(m), routine("camera limit").addr());
            mem().write<uint32_t>(game::PlayerCameraData::drift_routines.at(m), routine("camera drift").addr());
        }
    }
    void put_word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void put_f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    // A frame of the objects, then of the camera.
    void frame(int n = 1) {
        for (int i = 0; i < n; i++) {
            step();
            caller.call(camera_update, camera());
        }
    }
    uint32_t start(float x, float y, uint32_t point) {
        put(spot, GameObject::world_pos[0], x);
        put(spot, GameObject::world_pos[1], y);
        return static_cast<uint32_t>(
            caller.call_addr(get(GameGlobals::kAddress, GameGlobals::pan_event_hook), spot, point));
    }
    std::vector<uint32_t> live_of_kind(uint16_t kind) {
        std::vector<uint32_t> out;
        for (const uint32_t o : objects_of_kind(kind))
            if (live(o)) out.push_back(o);
        return out;
    }
    uint32_t base = 0, spot = 0;
};

TEST_P(PanDirectorScene, TheEventHangsHalosThrowsSparksAndCarriesThePlayerToItsPoint) {
    const uint32_t player = get(game::ObjListSet::kAddress, game::ObjListSet::player);
    ASSERT_NE(player, 0u);
    const uint32_t director = start(166.0f, 126.0f, 0);
    ASSERT_NE(director, 0u);
    EXPECT_EQ(get(director, GameObject::id) >> 16, D::kDirectorKind);
    frame();
    ASSERT_TRUE(live(director));
    EXPECT_EQ(get(director, GameObject::sub_state), D::kPanToSelf);
    EXPECT_EQ(get(camera(), CameraRecord::target), director);
    EXPECT_EQ(get(camera(), CameraRecord::follow), game::address_of<pan_director_pan_step>());
    frame();
    // Within 16 of the view's centre: done at once, the short wait.
    EXPECT_EQ(get(director, GameObject::sub_state), D::kWaitHeld);
    EXPECT_EQ(get(director, GameObject::kind_word), D::kNearWait);
    // One step of 4 toward it, then the pan stops.
    const float settled = get(camera(), CameraRecord::top_left[0]);
    EXPECT_NEAR(settled, 2.828f, 1e-3f);
    frame(D::kNearWait);
    EXPECT_EQ(get(camera(), CameraRecord::top_left[0]), settled);
    EXPECT_TRUE(live_of_kind(D::kHaloKind).empty());
    frame();
    const std::vector<uint32_t> halos = live_of_kind(D::kHaloKind);
    ASSERT_EQ(halos.size(), 2u);
    EXPECT_EQ(children(director).size(), 2u);
    EXPECT_EQ(get(director, GameObject::sub_state), D::kHalosOut);
    EXPECT_NE(std::find_if(sounds().begin(), sounds().end(),
                           [](const SoundRequest& s) { return s.kind == SoundRequest::kEvent && s.id == 35; }),
              sounds().end());
    frame(5);
    const uint32_t hw = get(halos[0], GameObject::work);
    const uint32_t shown = get(hw, HaloWork::half);
    EXPECT_EQ(mem().read<uint8_t>(HaloWork::buffer(hw, shown) + HaloWork::kBufferAlpha), 24)
        << "6 frames of 4: its first in the frame that made it";

    // Bursts at 90, 60 and 30 frames left: 72 sparks, each gone after 180 frames.
    frame(D::kHaloFrames - 4);
    EXPECT_EQ(objects_of_kind(D::kSparkKind).size(), 72u);
    const std::vector<uint32_t> markers = live_of_kind(D::kMarkerKind);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(get(markers[0], GameObject::parent), director);
    EXPECT_EQ(get(director, GameObject::sub_state), D::kMarkerShown);

    // The hold ends: halos gone, the view carries director, marker and player.
    frame(D::kMarkerFrames + 1);
    EXPECT_TRUE(live_of_kind(D::kHaloKind).empty());
    EXPECT_EQ(get(director, GameObject::sub_state), D::kPanToPoint);
    EXPECT_EQ(get(camera(), CameraRecord::follow), game::address_of<pan_director_carry>());
    frame(10);
    const float cx = get(camera(), CameraRecord::start[0]);
    EXPECT_GT(cx, 40.0f);
    EXPECT_FLOAT_EQ(x(player), cx + 160.0f);
    EXPECT_FLOAT_EQ(x(director), cx + 160.0f);
    frame(60);
    EXPECT_EQ(get(director, GameObject::sub_state), D::kArrived);
    EXPECT_NEAR(get(camera(), CameraRecord::start[0]) + 160.0f, 460.0f, 16.0f);
    frame(D::kArrivalFrames + 2);
    EXPECT_EQ(get(director, GameObject::sub_state), D::kFinish);
    EXPECT_FALSE(live(markers[0]));
    EXPECT_EQ(get(camera(), CameraRecord::target), player) << "the camera follows the player again";
    frame();
    EXPECT_FALSE(live(director));
    frame(200);
    EXPECT_TRUE(live_of_kind(D::kSparkKind).empty());
}

TEST_P(PanDirectorScene, WithNoInstanceNumberTheHookMakesNothing) {
    replace<kind_free_instance_number>("instance numbers").returns(1023);
    EXPECT_EQ(start(166.0f, 126.0f, 0), 0u);
    frame(2);
    EXPECT_TRUE(objects_of_kind(D::kDirectorKind).empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PanDirectorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
