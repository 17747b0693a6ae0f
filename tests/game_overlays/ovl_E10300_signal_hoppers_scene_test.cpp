// Pooled hoppers and their signal in a scene on the real object core,
// pool, lists, screen-draw slots, view and step chains, at the overlay's
// link address and elsewhere: the signal placed by the stage keeps making
// hoppers on either side of the view, and once the player strikes one it
// is gone back to the pool and every other hopper freezes for the signal's
// first phase, which runs out in 360 frames and the second after it.
#include <algorithm>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_pool.h"
#include "game/records/signal_hopper.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjPool;
using D = game::SignalHopperOverlay;
using W = game::SignalHopperWork;

constexpr uint32_t kRom = 0xE10300;

class SignalHopperScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SignalHopperScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[8] = {
            game::address_of<hopper_state_turn>(),   game::address_of<hopper_state_decide>(),
            game::address_of<hopper_state_hover>(),  game::address_of<hopper_state_frozen>(),
            game::address_of<hopper_state_fierce>(), game::address_of<hopper_state_hop>(),
            game::address_of<hopper_state_land>(),   game::address_of<hopper_signal_state_spawn>()};
        // Drifting at 0.25 a frame the way it faces; poses of two steps.
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t face = 0; face < 2; face++) {
            const uint32_t m = motions + MotionDescriptor::kSize * face;
            mem().write<float>(m + 8, face == 0 ? -0.25f : 0.25f);
            mem().write<float>(m + 20, face == 0 ? -0.05f : 0.05f);
        }
        const uint32_t pose = forward_entry({0, 1}, 4);
        for (uint32_t set = 0; set < 8; set++) {
            mem().write<uint32_t>(base + D::kStates + D::kStateRow + 4 * set, states[set]);
            mem().write<uint32_t>(base + D::kMotions + 4 * set, motions);
            mem().write<uint32_t>(base + D::kPoses + 4 * set, pose);
        }
        mem().write<float>(base + D::kDamping, 1.0f);
        mem().write<float>(base + D::kBobUpLimit, 0.5f);
        mem().write<float>(base + D::kBobUpGain, 0.05f);
        mem().write<float>(base + D::kBobDownLimit, -0.5f);
        mem().write<float>(base + D::kBobDownLoss, 0.05f);
        add_overlay_kind(D::kHopperKind, kRom);
        add_overlay_kind(D::kSignalKind, kRom);
        set_probe_points(D::kHopperKind, {{0, 0, 0}});
    }
    std::vector<uint32_t> hoppers() const { return objects_of_kind(D::kHopperKind); }
    int16_t pooled() const { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(SignalHopperScene, SignalMakesHoppersOnEitherSideOfTheView) {
    const uint32_t signal = place(D::kSignalKind, 0.0f, 80.0f);
    step(2);
    ASSERT_TRUE(live(signal));
    const float centre = x(signal);
    step(45);
    const std::vector<uint32_t> made = hoppers();
    ASSERT_EQ(made.size(), 2u) << "one every 20 frames";
    EXPECT_EQ(pooled(), 2);
    std::vector<float> sides;
    for (const uint32_t h : made) sides.push_back(x(h) - centre);
    std::sort(sides.begin(), sides.end());
    EXPECT_NEAR(sides[0], -200.0f, 15.0f) << "drifting since";
    EXPECT_NEAR(sides[1], 200.0f, 15.0f);
    step(400);
    for (const uint32_t h : hoppers()) EXPECT_LE(std::abs(get(h, GameObject::world_pos[0]) - centre), 241.0f);
}

TEST_P(SignalHopperScene, AStrikeFreezesTheOthersForTheSignalsPhases) {
    const uint32_t signal = place(D::kSignalKind, 0.0f, 80.0f);
    step(70);
    const std::vector<uint32_t> made = hoppers();
    ASSERT_GE(made.size(), 3u);
    caller.call(hopper_contact, made[0], player);
    step();
    EXPECT_FALSE(live(made[0]));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kStruckSound}));
    for (size_t i = 1; i < made.size(); i++) {
        EXPECT_EQ(get(made[i], GameObject::state_routine), game::address_of<hopper_state_frozen>()) << i;
        EXPECT_EQ(get(made[i], GameObject::motion_routine), 0u);
    }
    const uint32_t w = get(signal, GameObject::work);
    step(D::kPhaseFrames);
    EXPECT_EQ(get(w, W::flags) & (W::kFirstPhase | W::kSecondPhase), W::kFirstPhase)
        << "its phases wait while it spawns";
    // They run while the camera has landed hard in a boost.
    put(camera(), game::CameraRecord::landed, uint8_t{1});
    put(game::GameGlobals::kAddress, game::GameGlobals::boost_timer, 10000);
    step(D::kPhaseFrames);
    EXPECT_EQ(get(w, W::flags) & (W::kFirstPhase | W::kSecondPhase), W::kSecondPhase);
    step(D::kPhaseFrames);
    EXPECT_EQ(get(w, W::flags) & (W::kFirstPhase | W::kSecondPhase), 0u);
}

// At its link address the overlay's pool of thirty would reach over the
// scene's own records (the map object first), so the scene loads it at two
// other places; its unit test runs at the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SignalHopperScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
