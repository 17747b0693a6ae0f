// The sprite turret in a scene on the real object core, creation, lists,
// attach and sounds, made by a real sequence sprite, at its link address and
// elsewhere: it shows each frame its parent hands it and fires its shots at
// frames 13 and 32, each with its sound; the aiming one turns toward the
// player; with no effect service in the scene, no muzzle effect is asked for.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/overlay_functions/ovl_DBF280.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/sequence_sprite.h"
#include "game/records/sprite_turret.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SpriteTurretOverlay;
using Sprite = game::SequenceSpriteOverlay;

constexpr uint32_t kRom = 0xDC0A80, kLink = 0x8069ACD0;
constexpr uint32_t kSpriteRom = 0xDBF280, kSpriteAt = 0x80660000;

class SpriteTurretScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpriteTurretScene() {
        start_scene();  // the player at (64, 144)
        sprite = load_overlay(kSpriteRom, kSpriteAt);
        const uint32_t row = sprite + Sprite::kStateTable + Sprite::kStateRow;
        for (uint32_t sub = 1; sub < 5; sub++)
            mem().write<uint32_t>(row + 4 * sub, game::address_of<sequence_sprite_state_sequence_a>());
        const uint32_t still = scene_memory(3 * game::MotionDescriptor::kSize);
        for (uint32_t sub = 0; sub < 5; sub++) mem().write<uint32_t>(sprite + Sprite::kMotionTables + 4 * sub, still);
        // Frames 0, 13, 32 in turn, 5 frames each.
        const int32_t frames[3] = {0, 13, 32};
        for (uint32_t i = 0; i < Sprite::kSteps; i++) {
            mem().write<int32_t>(sprite + Sprite::kSequenceAFrames + 4 * i, frames[i % 3]);
            mem().write<int32_t>(sprite + Sprite::kSequenceADurations + 4 * i, 5);
        }
        for (uint16_t kind = Sprite::kFirstKind; kind <= Sprite::kLastKind; kind++) add_overlay_kind(kind, kSpriteRom);

        base = load_overlay(kRom, GetParam());
        const uint32_t turret_row = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        mem().write<uint32_t>(turret_row + 4 * Data::kFixed, game::address_of<sprite_turret_state_fixed>());
        mem().write<uint32_t>(turret_row + 4 * Data::kAiming, game::address_of<sprite_turret_state_aim>());
        mem().write<uint32_t>(turret_row + 4 * Data::kRotating, game::address_of<sprite_turret_state_rotate>());
        for (uint32_t sub = 0; sub < 3; sub++) mem().write<uint32_t>(base + Data::kMotionTables + 4 * sub, still);
        for (uint32_t i = 0; i < 40; i++) mem().write<int32_t>(base + Data::kFramePoses + 4 * i, 100 + i);
        mem().write<float>(base + Data::kShotAngles + 4, 90.0f);
        add_overlay_kind(0x458E, kRom);
        add_kind_with_init(Data::kShotKind, routine("shot").addr());
        place_math_constants();
    }
    int shot_sounds() const {
        int n = 0;
        for (int32_t id : one_shots()) n += id == static_cast<int32_t>(Data::kShotSound);
        return n;
    }
    uint32_t base = 0, sprite = 0;
};

TEST_P(SpriteTurretScene, ShowsItsParentsFramesAndFiresAtThirteenAndThirtyTwo) {
    const uint32_t s = place(0x4585, 200.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(s));
    const std::vector<uint32_t> kids = children(s);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t turret = kids[0];
    ASSERT_NE(get(turret, GameObject::work), 0u);
    EXPECT_EQ(get(get(turret, GameObject::work), game::SpriteTurretWork::fire_mode), 1);

    std::vector<int32_t> poses;
    for (int i = 0; i < 45; i++) {
        step();
        poses.push_back(get(turret, GameObject::frame_id));
    }
    EXPECT_NE(std::find(poses.begin(), poses.end(), 113), poses.end());
    EXPECT_NE(std::find(poses.begin(), poses.end(), 132), poses.end());
    const std::vector<uint32_t> shots = objects_of_kind(Data::kShotKind);
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(shot_sounds(), static_cast<int>(shots.size()));
    EXPECT_EQ(get(shots[0], GameObject::local_rot[2]), 90.0f);
    EXPECT_NEAR(get(shots[0], GameObject::velocity[1]), 2.0f, 1e-3f) << "2 a frame along 90 degrees";
    EXPECT_NEAR(get(shots[0], GameObject::velocity[0]), 0.0f, 1e-3f);
    EXPECT_NEAR(world_y(shots[0]), 100.0f - 17.0f, 8.0f) << "leaves low";
}

TEST_P(SpriteTurretScene, TheAimingOneTurnsTowardThePlayer) {
    // A sequence that stays at frame 0: it turns at every frame, never firing.
    for (uint32_t i = 0; i < Sprite::kSteps; i++) mem().write<int32_t>(sprite + Sprite::kSequenceAFrames + 4 * i, 0);
    const uint32_t s = place(0x458D, 200.0f, 144.0f);
    step(2);
    const std::vector<uint32_t> kids = children(s);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t turret = kids[0];
    EXPECT_EQ(get(turret, GameObject::state_routine), game::address_of<sprite_turret_state_aim>());
    // Its target is the player's direction as the game's direction routine
    // gives it; it turns 2 degrees at each frame 0 and settles within 2.
    auto target = [&] {
        const float dx = world_x(turret) - world_x(player), dy = world_y(turret) - world_y(player);
        float t = 180.0f - caller.call_f(vector_angle_degrees, dx, dy);
        if (t < 0.0f) t += 360.0f;
        if (t >= 360.0f) t -= 360.0f;
        return t;
    };
    auto apart = [](float a, float b) {
        const float d = std::fabs(a - b);
        return std::min(d, 360.0f - d);
    };
    step();
    EXPECT_EQ(apart(get(turret, GameObject::local_rot[2]), 0.0f), 2.0f) << "turning 2 a frame";
    step(200);
    const float settled = get(turret, GameObject::local_rot[2]);
    EXPECT_EQ(get(get(turret, GameObject::work), game::SpriteTurretWork::aim_target), target());
    EXPECT_LE(apart(settled, target()), 2.0f) << settled << " toward " << target();
    EXPECT_EQ(shot_sounds(), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpriteTurretScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
