// The drifter launcher in a scene on the real object core, creation,
// instance numbers, attachment, probes and the sound requests: the launcher
// builds its four parts and hums its engine; with the player ahead and near
// it fires a drifter at the fifth step of its cycle, which makes its two
// parts and drifts out; its removal stops the engine. A drifter whose probes
// meet the floor bursts with its sound. The overlay links inside the
// scene's own record area, so it runs loaded at two addresses below it.
#include <algorithm>
#include <vector>

#include "game/records/drifter_launcher.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::DrifterLauncherOverlay;

constexpr uint32_t kRom = 0xE3CCD0;

class DrifterLauncherScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DrifterLauncherScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        // State tables: the launcher swims (1, 0) and turns (1, 1); the
        // drifter starts (1, 0), drifts (1, 1) and (2, 1), pulses (1, 2);
        // the parts rest.
        w(D::kLauncherStates + 8, game::address_of<drifter_launcher_swim>());
        w(D::kLauncherStates + 12, game::address_of<drifter_launcher_turn>());
        w(D::kDrifterStates + 12, game::address_of<drifter_launcher_drifter_start>());
        w(D::kDrifterStates + 16, game::address_of<drifter_launcher_drifter_drift_state>());
        w(D::kDrifterStates + 20, game::address_of<drifter_launcher_drifter_pulse_state>());
        w(D::kDrifterStates + 28, game::address_of<drifter_launcher_drifter_drift_state>());
        w(D::kHeadStates + 4, game::address_of<drifter_launcher_head_state>());
        w(D::kArmStates + 4, game::address_of<drifter_launcher_arm_state>());
        w(D::kTailStates + 4, game::address_of<drifter_launcher_tail_state>());
        w(D::kFinStates + 4, game::address_of<drifter_launcher_fin_state>());
        w(D::kDrifterTailStates + 4, game::address_of<drifter_launcher_drifter_tail_state>());
        // Still motion descriptors, one list for every sub-state.
        const uint32_t motions = scene_memory(2 * 44);
        for (uint32_t i = 0; i < 3; i++) {
            w(D::kLauncherMotions + 4 * i, motions);
            w(D::kDrifterMotions + 4 * i, motions);
        }
        // Sequences of one frame record each, every step one frame long.
        for (uint32_t i = 0; i < 25; i++) {
            w(D::kDrifterSequence + 8 * i + 4, 1);
            if (i < 16) w(D::kSequenceA + 8 * i + 4, 1);
            if (i < 6) w(D::kSequenceB + 8 * i + 4, 1);
        }
        for (uint32_t i = 0; i < 4; i++) w(D::kLauncherFrames + 32 * i + 0x18, i);
        for (uint32_t i = 0; i < 2; i++) w(D::kDrifterFrames + 32 * i + 0x18, i);
        mem().write<float>(base + D::kPartScale, 1.0f);
        // Scale pair 0 for every firing step; no thrust, no drag, wide limits.
        mem().write<float>(base + D::kFireScales, 1.0f);
        mem().write<float>(base + D::kFireScales + 4, 1.0f);
        mem().write<float>(base + D::kSpeedHigh, 8.0f);
        mem().write<float>(base + D::kSpeedLow, -8.0f);
        mem().write<float>(base + D::kRangeCosine, -2.0f);
        for (uint32_t off : {D::kAimHigh, D::kLaunchHigh, D::kDriftHigh, D::kChaseHigh})
            mem().write<float>(base + off, 0.001f);
        for (uint32_t off : {D::kAimLow, D::kLaunchLow, D::kDriftLow, D::kChaseLow})
            mem().write<float>(base + off, -0.001f);
        mem().write<float>(base + D::kLaunchOffsets, 16.0f);
        mem().write<float>(base + D::kLaunchSpeed, 2.0f);
        for (uint16_t kind = D::kLauncherKind; kind <= D::kDrifterTailKind; kind++) add_overlay_kind(kind, kRom);
    }
    void w(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    std::vector<uint16_t> kinds_of(const std::vector<uint32_t>& objects) const {
        std::vector<uint16_t> out;
        for (uint32_t o : objects) out.push_back(get(o, GameObject::kind_code));
        return out;
    }
    uint32_t base = 0;
};

TEST_P(DrifterLauncherScene, BuildsItsPartsFiresADrifterAtThePlayerAndStopsItsEngineWhenRemoved) {
    const uint32_t launcher = place(D::kLauncherKind, 150.0f, 144.0f);
    step(2);
    ASSERT_TRUE(live(launcher));
    EXPECT_EQ(kinds_of(children(launcher)),
              (std::vector<uint16_t>{D::kHeadKind, D::kArmKind, D::kArmKind, D::kTailKind}));
    EXPECT_EQ(get(launcher, GameObject::state_routine), game::address_of<drifter_launcher_swim>());
    const auto engine = table_sounds_playing();
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].first, 97);
    EXPECT_TRUE(objects_of_kind(D::kDrifterKind).empty());

    step(6);
    const std::vector<uint32_t> drifters = objects_of_kind(D::kDrifterKind);
    ASSERT_EQ(drifters.size(), 1u);
    const uint32_t drifter = drifters[0];
    EXPECT_EQ(get(drifter, GameObject::parent), 0u) << "free, not hung on the launcher";
    const std::vector<uint32_t> parts = children(drifter);
    EXPECT_EQ(kinds_of(parts), (std::vector<uint16_t>{D::kDrifterFinKind, D::kDrifterTailKind}));
    for (uint32_t p : parts) EXPECT_EQ(get(p, GameObject::attach_mode), GameObject::kAttachRotateNoMirror);
    // Away from a point 8 behind the mouth's row: (16, -8) at speed 2.
    EXPECT_NEAR(get(drifter, GameObject::velocity[0]), 1.78885f, 1e-4f);
    EXPECT_NEAR(get(drifter, GameObject::velocity[1]), -0.89443f, 1e-4f);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(D::kLaunchSound)), 1);

    // Shown after its first frames, and drifting away.
    step(4);
    EXPECT_EQ(get(parts[0], GameObject::hidden), 0);
    EXPECT_GT(x(drifter), 166.0f);

    // The removal routine runs once the released launcher is finally let go.
    caller.call(object_tree_release, launcher);
    step(40);
    EXPECT_TRUE(table_sounds_playing().empty());
}

TEST_P(DrifterLauncherScene, ADrifterThatMeetsTheFloorBurstsWithItsSound) {
    set_probe_points(D::kDrifterKind, {{0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}});
    const uint32_t drifter = create(new_id(D::kDrifterKind), 200.0f, 100.0f);
    ASSERT_NE(drifter, 0u);
    caller.call(object_pending_add, drifter);
    step(2);
    ASSERT_TRUE(live(drifter));
    put(drifter, GameObject::velocity[1], 6.0f);
    step(10);
    EXPECT_FALSE(live(drifter));
    EXPECT_TRUE(objects_of_kind(D::kDrifterFinKind).empty());
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(D::kDefeatSound)), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DrifterLauncherScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
