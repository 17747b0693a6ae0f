// A moving object deflected off another in a scene on the real object
// core: the angles come from the game's own arc tangent, sine and cosine,
// and the game's default motion carries it on along the new speed.
#include <cmath>

#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;

constexpr uint16_t kMover = 0x4160, kPost = 0x4161;

class DeflectScene : public zadove::test::SceneTest {
protected:
    DeflectScene() {
        zadove::test::SceneSetup setup;
        setup.player = false;
        start_scene(setup);
        // The arc tangent's constants of the library's data.
        place_math_constants();
        add_kind_with_init(kMover, routine("mover kind").addr());
        add_kind_with_init(kPost, routine("post kind").addr());
        post = place(kPost, 140.0f, 80.0f);
        step();
    }
    float vx() { return get(mover, GameObject::velocity[0]); }
    float vy() { return get(mover, GameObject::velocity[1]); }
    void add_mover(float at_x) {
        mover = place(kMover, at_x, 80.0f);
        step();
        put(mover, GameObject::motion_routine, game::function_address<object_motion_default>);
    }
    uint32_t mover = 0, post = 0;
};

TEST_F(DeflectScene, AMoverRunningIntoThePostIsSentBackAtItsSpeed) {
    add_mover(100.0f);
    put(mover, GameObject::velocity[0], 2.0f);
    step(10);
    ASSERT_GT(x(mover), 110.0f) << "the game's motion carries it";
    ASSERT_LT(x(mover), 140.0f);
    caller.call(speed_deflect_off, mover, post);
    EXPECT_NEAR(std::hypot(vx(), vy()), 2.0f, 1e-3f) << "the speed is kept, to the game's sine and cosine";
    EXPECT_LT(vx(), -1.9f) << "back the way it came";
    const float before = x(mover);
    step(5);
    EXPECT_NEAR(x(mover) - before, 5.0f * vx(), 1e-3f);
    EXPECT_LT(x(mover), before);
}

TEST_F(DeflectScene, OnItsFarSideOnlyASpeedTurnedAgainstThePostIsDeflected) {
    // The angles are compared as the arc tangent gives them: to the right
    // of the post, a speed downward is left as it is, one upward is not.
    add_mover(180.0f);
    struct Case {
        float vy;
        bool deflected;
    };
    for (const Case& c : {Case{2.0f, false}, Case{-2.0f, true}}) {
        put(mover, GameObject::velocity[0], 0.0f);
        put(mover, GameObject::velocity[1], c.vy);
        caller.call(speed_deflect_off, mover, post);
        EXPECT_EQ(vx() != 0.0f || vy() != c.vy, c.deflected) << c.vy;
        EXPECT_NEAR(std::hypot(vx(), vy()), 2.0f, 1e-3f) << c.vy;
    }
}

}  // namespace
