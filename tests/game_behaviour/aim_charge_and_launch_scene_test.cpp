// The aim-and-launch state in a scene on the real object core: entered
// after a landing, the player charges while the stick is pulled, with the
// charge marker as its child from the marker pool; springing the stick
// back to rest inside the launch window throws it upward with the launch
// sound and the stage's launch effect where it stood. Left alone the state
// runs out on its time limit and ends in its mode-10 wind-down, the marker
// back in its pool.
#include <cmath>
#include <cstddef>
#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/move_data.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/stage.h"
#include "game/records/state_handler_data.h"
#include "player_state_scene.h"

namespace {

using game::AimData;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kEffectArg = 0x5150;

class AimChargeScene : public player_state_scene::PlayerStateScene {
protected:
    AimChargeScene() {
        // Just above the floor, so that it lands before the state begins.
        start_player_scene(140.0f);
        // The contact and motion data the floor is found with.
        place_object_step_data();
        put(w, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        put(w, ObjWork::form_factor, 1.0f);
        add_main_kind(game::AimMarkerData::kKind, game::function_address<aim_marker_kind_entry>);
        put(game::AimMarkerData::start_modes[0], uint8_t{0});
        put(game::AimMarkerData::start_modes[1], uint8_t{0});
        put(game::AimMarkerData::mode_routines[0], game::function_address<aim_marker_state_aimed>);
        put(game::AimMarkerData::held_scale, 1.0f);
        // The game data of the state: a gauge that follows the pull
        // one to one, rising by at most the gain a frame.
        put(AimData::gauge_target, 1.0f);
        put(AimData::gauge_gain, 0.25f);
        put(AimData::gauge_rebound, 4.0f);
        put(AimData::gauge_fall, 2.0f);
        put(AimData::aim_high, 10.0f);
        put(AimData::aim_low, -10.0f);
        put(AimData::aim_half_turn, static_cast<float>(M_PI));
        place_math_constants();
        put(AimData::flight_half_turn, static_cast<float>(M_PI));
        put(AimData::held_high, 10.0f);
        put(AimData::held_low, -10.0f);
        put(AimData::ground_speed_high, 100.0f);
        put(AimData::ground_speed_low, -100.0f);
        put(AimData::launch_depth, 0.0f);
        put(w, ObjWork::facing_factor, 1.0f);
        put(w, ObjWork::facing_factor_other, 1.0f);
        // The stage's launch effect, and the parameter its flags select.
        put(get(GameGlobals::stage_descs.at(G), game::StageDescSet::current), game::StageDesc::flags, 0u);
        put(game::SharedStateTables::spawn_args[0], kEffectArg);
        zadove::test::FakeFunction& effect = routine("launch effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 1);
            effects.push_back({game::arg_u32(rdram, ctx, 0), rd<float>(rdram, at), game::arg_u32(rdram, ctx, 2)});
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * 5, effect.addr());
        // The player draws through a scaled display record, whose factors
        // the charge sets; its images size as the scene's others.
        put(player, GameObject::draw_type, uint8_t{1});
        put(game::ImageData::value_handlers[1], get(game::ImageData::value_handlers[0]));
        // It enters the state standing: first down onto the floor.
        put(player, GameObject::motion_routine, game::function_address<motion_standard>);
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        // The landing picks a ground move: a sub-state switch.
        place_move_tables();
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            caller.call(behaviour_step_full, p);
        };
        step(20);
        // The state's fixed probe offsets: the player's own points.
        const auto points = player_probes();
        for (uint32_t i = 0; i < points.size(); i++) {
            const uint32_t e = game::FacingData::kFixedShape + game::FacingData::kOffsetEntrySize * i;
            mem().write<int16_t>(e, points[i].x);
            mem().write<int16_t>(e + 2, points[i].y);
            mem().write<int16_t>(e + 4, points[i].third);
        }
        caller.call(aim_launch_enter, player);
        landing_sounds = one_shots().size();
    }
    // The one-shot effects of the state, after the landing's.
    std::vector<int32_t> state_sounds() const {
        const std::vector<int32_t> all = one_shots();
        return {all.begin() + static_cast<std::ptrdiff_t>(landing_sounds), all.end()};
    }
    size_t landing_sounds = 0;
    // The stick's magnitude in the frame before and in this one, the stick
    // held straight up (negative y) by this frame's.
    void stick(float before, float now) {
        put(GameGlobals::stick_previous.at(G), StickInput::magnitude_plain, before);
        put(GameGlobals::stick.at(G), StickInput::magnitude_plain, now);
        put(GameGlobals::stick.at(G), StickInput::magnitude, now);
        put(GameGlobals::stick.at(G), StickInput::x, int16_t{0});
        put(GameGlobals::stick.at(G), StickInput::y, static_cast<int16_t>(-now));
        put(GameGlobals::stick.at(G), StickInput::y_plain, static_cast<int16_t>(-now));
    }
    int16_t markers_in_use() const { return get(game::CarriedKinds::kMarkerPool.header, game::ObjPool::in_use); }
    struct Effect {
        uint32_t kind;
        float x;
        uint32_t arg;
    };
    std::vector<Effect> effects;
};

TEST_F(AimChargeScene, APullSprungBackInTheWindowLaunchesWithItsSoundAndEffect) {
    ASSERT_NE(get(w, ObjWork::contact_all) & ObjWork::kStanding, 0u);
    EXPECT_EQ(get(player, GameObject::mode), 8);
    for (int i = 0; i < 6; i++) {
        stick(60.0f, 60.0f);
        step();
    }
    EXPECT_EQ(markers_in_use(), 1) << "charging shows the marker";
    EXPECT_NE(get(w, ObjWork::aim_marker), 0u);
    EXPECT_EQ(get(w, ObjWork::launch_window), 6);  // 60 / 12 + 1
    EXPECT_GT(get(w, ObjWork::charge_kept), 0.0f);
    EXPECT_EQ(get(w, ObjWork::aim_kept), 0.0f) << "held straight up aims straight up";
    const float at = world_x(player);

    stick(60.0f, 0.0f);  // sprung back: the window is still open
    step();
    EXPECT_EQ(state_sounds(), std::vector<int32_t>{66});
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].kind, 0x400Fu);
    EXPECT_EQ(effects[0].x, at);
    EXPECT_EQ(effects[0].arg, kEffectArg);
    EXPECT_LE(get(player, GameObject::velocity[1]), -2.0f);
    // Off the ground after a short charge: the air phase goes on.
    EXPECT_EQ(get(player, GameObject::mode), 104);
    EXPECT_EQ(get(player, GameObject::sub_state), 1);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<aim_launch_frame>);
}

TEST_F(AimChargeScene, LeftAloneTheStateRunsOutOnItsTimeLimit) {
    stick(0.0f, 0.0f);
    int frames = 0;
    while (get(player, GameObject::mode) != 10 && frames < 400) {
        step();
        frames++;
    }
    EXPECT_EQ(frames, 360);
    EXPECT_EQ(get(player, GameObject::mode), 10);
    EXPECT_EQ(get(player, GameObject::sub_state), 6);
    EXPECT_EQ(state_sounds(), std::vector<int32_t>{507});
    // The wind-down asks the stage for its effect where the player is.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].kind, 0x400Fu);
    EXPECT_EQ(effects[0].arg, kEffectArg);
    EXPECT_EQ(markers_in_use(), 0);
}

}  // namespace
