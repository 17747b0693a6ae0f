// An object caught by the player's catcher in a scene on the real object
// core: it leaves the list for the catcher's children, noted as what the
// player holds, closes in on the catcher by half its distance each frame,
// and spat out along the player's aim it flies off shrunk, with the
// launch speeds carrying it frame by frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_work.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CatchData;
using game::GameObject;
using game::ObjWork;

constexpr uint16_t kCatcherKind = 0x4112, kEnemyKind = 0x4113;

class CaughtAndSpatScene : public zadove::test::SceneTest {
protected:
    CaughtAndSpatScene() {
        start_scene();
        add_kind_with_init(kCatcherKind, routine("catcher").addr());
        add_kind_with_init(kEnemyKind, routine("enemy").addr());
        put(CatchData::caught_depth, 2.0f);
        put(CatchData::spat_scale, 0.5f);
        put(CatchData::spat_fall_step, 0.25f);
        w = get(player, GameObject::work);
        put(w, ObjWork::facing_factor, 1.0f);
        put(w, ObjWork::hold_angle, 30.0f);
        catcher = place(kCatcherKind, 80.0f, 144.0f);
        enemy = place(kEnemyKind, 120.0f, 140.0f);
        step();
        // The catcher's own small work record: its stretch factors.
        EXPECT_NE(call_u32(object_work_alloc, catcher, 20u), 0u);
    }
    uint32_t w = 0, catcher = 0, enemy = 0;
};

TEST_F(CaughtAndSpatScene, ACaughtObjectClosesInOnTheCatcherAndFliesOffAlongTheAimWhenSpat) {
    caller.call(caught_object_hold, catcher, enemy);
    EXPECT_EQ(get(w, ObjWork::touched_item), enemy);
    EXPECT_EQ(get(enemy, GameObject::parent), catcher);
    EXPECT_EQ(get(enemy, GameObject::mode), CatchData::kModeCaught);
    const std::vector<uint32_t> top = listed();
    EXPECT_EQ(std::count(top.begin(), top.end(), enemy), 0) << "off the list, in the catcher's tree";
    // Held where it was caught, a little behind the catcher.
    EXPECT_EQ(x(enemy), 40.0f);
    EXPECT_EQ(y(enemy), -4.0f);
    EXPECT_EQ(get(enemy, GameObject::local_pos[2]), -2.0f);

    std::vector<float> xs, ys;
    for (int i = 0; i < 3; i++) {
        step();
        xs.push_back(x(enemy));
        ys.push_back(y(enemy));
    }
    EXPECT_EQ(xs, (std::vector<float>{20.0f, 10.0f, 5.0f}));
    EXPECT_EQ(ys, (std::vector<float>{-2.0f, -1.0f, -0.5f}));

    caller.call(spit_launch, enemy);
    EXPECT_EQ(get(enemy, GameObject::mode), CatchData::kModeSpat);
    EXPECT_EQ(get(enemy, GameObject::local_scale[0]), 0.5f * get(enemy, GameObject::base_scale[0]));
    const float vx = get(enemy, GameObject::velocity[0]), vy = get(enemy, GameObject::velocity[1]);
    EXPECT_NEAR(vx, 3.0f * std::cos(30.0f * static_cast<float>(M_PI) / 180.0f), 1e-2f);
    EXPECT_NEAR(vy, -3.0f, 1e-2f);
    // Its speed multipliers come from the draw state, which the scene does
    // not have, until its first motion step sets them.
    step();
    const float x0 = x(enemy), vx1 = get(enemy, GameObject::velocity[0]);
    step();
    EXPECT_EQ(x(enemy) - x0, vx1) << "the launch carries it";
    EXPECT_GT(get(enemy, GameObject::velocity[1]), vy) << "and it falls back";
}

}  // namespace
