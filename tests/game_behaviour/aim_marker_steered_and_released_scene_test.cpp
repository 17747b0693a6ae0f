// The player's aim marker in a scene on the real object core and view: it
// comes from its pool as the player's child, pulled in along the facing
// until the real projection puts it on screen, starts its sound, turns its
// heading toward the held stick frame by frame until it lands on it, and
// once let go counts down on its own and goes back to its pool.
#include <algorithm>
#include <cmath>

#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::AimMarkerData;
using game::AimMarkerWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;

class AimMarkerScene : public zadove::test::SceneTest {
protected:
    AimMarkerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 200.0f;
        start_scene(setup);
        add_main_kind(AimMarkerData::kKind, game::function_address<aim_marker_kind_entry>);
        // The game data: the marker's start mode and its state, the
        // steering's degree conversion and rates, the aim's band.
        put(AimMarkerData::start_modes[1], uint8_t{0});
        put(AimMarkerData::mode_routines[0], game::function_address<aim_marker_state_aimed>);
        put(AimMarkerData::child_scale, 1.0f);
        put(AimMarkerData::band_low, 0.0f);
        put(AimMarkerData::band_high, 50.0f);
        put(AimMarkerData::magnitude_low, 0.0f);
        put(AimMarkerData::magnitude_high, 2.0f);
        put(AimMarkerData::depth, 0.0f);
        put(game::SteeringData::half_turn, static_cast<float>(M_PI));
        place_math_constants();
        put(game::SteeringData::strength_scale, 90.0f);
        put(game::SteeringData::least_rate, 0.5f);
        put(game::SteeringData::low_rate, 1.0f);
        w = get(player, GameObject::work);
        put(w, ObjWork::facing_factor, 1.0f);
        // The stick held straight up at full strength.
        put(GameGlobals::stick.at(G), StickInput::y, int16_t{54});
        put(GameGlobals::stick.at(G), StickInput::magnitude, 1.0f);
        put(GameGlobals::stick.at(G), StickInput::angle, 0.0f);
        put(GameGlobals::stick_previous.at(G), StickInput::y, int16_t{54});
        put(GameGlobals::stick_previous.at(G), StickInput::magnitude, 1.0f);
    }
    int16_t markers_in_use() const { return get(game::CarriedKinds::kMarkerPool.header, game::ObjPool::in_use); }
    uint32_t w = 0;
};

TEST_F(AimMarkerScene, PulledInOnScreenSteersOntoTheStickAndGoesBackToItsPool) {
    // Aiming happens in play, while the view follows the player: a marker
    // fresh from its pool has no projection of its own yet, and one cached
    // from a still view would put it at the screen's corner.
    put(get(G, GameGlobals::view), game::ViewRecord::moved, 1u);
    caller.call(aim_marker_spawn_aimed, player);
    const uint32_t m = get(w, ObjWork::aim_marker);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(markers_in_use(), 1);
    EXPECT_EQ(get(m, GameObject::parent), player);
    // 108 ahead of a player at 200 is off the right of the screen; pulled
    // in by 16 a time it is on screen at 76.
    EXPECT_EQ(x(m), 76.0f);
    EXPECT_EQ(y(m), 0.0f);
    step();
    EXPECT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));

    // The heading turns toward straight up with a rate that builds up, and
    // lands on it exactly.
    std::vector<float> heading;
    for (int i = 0; i < 30; i++) {
        step();
        heading.push_back(get(get(m, GameObject::work), AimMarkerWork::angle));
    }
    for (size_t i = 1; i < heading.size(); i++) EXPECT_GE(heading[i], heading[i - 1]) << i;
    EXPECT_EQ(heading[0], 0.5f);
    EXPECT_EQ(heading[1], 1.5f);
    EXPECT_EQ(heading.back(), 90.0f);
    EXPECT_EQ(get(get(m, GameObject::work), AimMarkerWork::rate), 0.0f);
    EXPECT_LT(std::count(heading.begin(), heading.end(), 90.0f), 25) << "it takes its time";

    // Let go: it stays where it is, on the top level, and counts down.
    const float at = world_x(m);
    caller.call(aim_marker_release_later);
    EXPECT_EQ(get(w, ObjWork::aim_marker), 0u);
    EXPECT_EQ(get(m, GameObject::parent), 0u);
    EXPECT_TRUE(children(player).empty());
    EXPECT_EQ(x(m), at);
    step(28);
    EXPECT_TRUE(live(m));
    step(4);
    EXPECT_FALSE(live(m));
    step(2);
    EXPECT_EQ(markers_in_use(), 0);
}

}  // namespace
