// The rolling object and its spawner in a scene on the real object core,
// probes and tile grid, at the overlay's link address and elsewhere: the
// hidden spawner makes a rolling object at its place every 121 frames; each
// one, once it sees the player, rolls off toward the player's side, turning
// as it goes and kept on the floor by its probes.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/rolling_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using D = game::RollingObjectOverlay;

constexpr uint32_t kRom = 0xC2E770, kLink = 0x804D8330;
constexpr uint8_t kMode = 1;

class RollingObjectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingObjectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const auto state = [&](uint8_t sub, uint32_t routine) {
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * kMode + 4u * sub, routine);
        };
        state(D::kChoosing, game::address_of<rolling_object_state_choose_side>());
        state(D::kRolling, game::address_of<rolling_object_state_roll>());
        state(D::kSpawning, game::address_of<rolling_object_spawner_state>());
        // Still while choosing and spawning; rolling 2 a frame to the left
        // (descriptor 0) or the right (1), reached in steps of a half.
        const uint32_t still = scene_memory(2 * MotionDescriptor::kSize);
        const uint32_t rolls = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t n = 0; n < 2; n++) {
            put(rolls + MotionDescriptor::kSize * n, MotionDescriptor::params[0],
                std::bit_cast<uint32_t>(n == 0 ? -2.0f : 2.0f));
            put(rolls + MotionDescriptor::kSize * n, MotionDescriptor::params[3], std::bit_cast<uint32_t>(0.5f));
        }
        mem().write<uint32_t>(base + D::kMotionLists + 4u * D::kChoosing, still);
        mem().write<uint32_t>(base + D::kMotionLists + 4u * D::kRolling, rolls);
        mem().write<uint32_t>(base + D::kMotionLists + 4u * D::kSpawning, still);
        // A flat height profile: the probes alone keep it to the floor.
        mem().write<float>(base + D::kProfileScale, 1.0f);
        set_probe_points(D::kRollingKind, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        add_overlay_kind(D::kRollingKind, kRom);
        add_overlay_kind(D::kSpawnerKind, kRom);
    }
    std::vector<uint32_t> rollers() {
        std::vector<uint32_t> out = objects_of_kind(D::kRollingKind);
        std::erase_if(out, [this](uint32_t o) { return !live(o); });
        return out;
    }
    uint32_t base = 0;
};

TEST_P(RollingObjectScene, TheSpawnerMakesOneEvery121FramesAndItRollsTowardThePlayer) {
    const uint32_t spawner = place(D::kSpawnerKind, 400.0f, 140.0f);
    step();
    ASSERT_TRUE(live(spawner));
    EXPECT_EQ(get(spawner, GameObject::hidden), 1);
    step(D::kSpawnAfter - 1);
    EXPECT_TRUE(rollers().empty());
    step(2);
    std::vector<uint32_t> made = rollers();
    ASSERT_EQ(made.size(), 1u) << "one after 121 frames";
    const uint32_t roller = made[0];
    EXPECT_EQ(x(roller), 400.0f);
    EXPECT_NE(get(roller, GameObject::work), 0u);

    step(2);
    EXPECT_EQ(get(roller, GameObject::sub_state), D::kRolling);
    EXPECT_EQ(get(roller, GameObject::motion_index), 0) << "the player is on its left";
    step(10);
    EXPECT_EQ(get(roller, GameObject::velocity[0]), -2.0f);
    EXPECT_LT(x(roller), 400.0f - 2.0f * 6);
    EXPECT_GT(get(roller, GameObject::local_rot[2]), 0.0f) << "turning as it rolls";
    EXPECT_LT(get(roller, GameObject::local_rot[2]), 360.0f);

    step(D::kSpawnAfter);
    EXPECT_EQ(rollers().size(), 2u) << "the next one";
    EXPECT_TRUE(live(spawner));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingObjectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
