// The bounce phases at the end of the held states' object step, in a scene
// on the game's object run, collision and tile map: a held object flying
// into a wall has its x speed turned back there, and in the plain phase it
// is also thrown upward; in the phase of the thrown state every
// reflection is a hit that sounds.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using zadove::test::FakeFunction;

constexpr uint16_t kFlyer = 0x4105;
constexpr int kWallColumn = 12;  // x 192..207
constexpr float kSpeed = 3.0f;
constexpr int32_t kHitSound = 200;
constexpr uint8_t kThrown = 3;

class BounceScene : public zadove::test::SceneTest {
protected:
    BounceScene() {
        start_scene();
        for (int r = 0; r < 10; r++) grid().set(kWallColumn, r, kFloor);
        set_probe_points(kFlyer, body_probes());
        place_object_step_data();

        put(game::ObjectStepData::bounce_high, 0.5f);
        put(game::ObjectStepData::bounce_low, -0.5f);

        // The held states' frame: the held object step alone, so that only
        // the bounce changes the speeds.
        FakeFunction& frame = routine("flyer frame").does([](uint8_t* rdram, zadove_context* ctx) {
            game::call<behaviour_step_held>(rdram, ctx, game::arg_u32(rdram, ctx, 0));
        });
        FakeFunction& init = routine("flyer init").does([frame_at = frame.addr()](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            const uint32_t w = static_cast<uint32_t>(game::call<object_work_alloc>(rdram, ctx, o, kPlayerWorkSize));
            EXPECT_NE(w, 0u) << "no work record";
            GameObject::state_routine.set(rdram, o, frame_at);
            GameObject::motion_routine.set(rdram, o, game::function_address<motion_standard>);
            GameObject::mode.set(rdram, o, 1);
            if (w == 0) return;
            ObjWork::surface_override.set(rdram, w, ObjWork::kNoSurfaceOverride);
            ObjWork::form_factor.set(rdram, w, 1.0f);
        });
        add_kind_with_init(kFlyer, init.addr());
    }
    // A flyer in the air toward the wall, in the given sub-state.
    uint32_t flyer(uint8_t sub_state) {
        const uint32_t o = place(kFlyer, 150.0f, 80.0f);
        step();
        EXPECT_TRUE(live(o));
        put(o, GameObject::sub_state, sub_state);
        put(o, GameObject::pose, 1);
        put(o, GameObject::velocity[0], kSpeed);
        return o;
    }
    // Frames until the x speed turns (-1: never).
    int frames_to_turn(uint32_t o, int most) {
        for (int frame = 0; frame < most; frame++) {
            step();
            if (get(o, GameObject::velocity[0]) < 0.0f) return frame;
        }
        return -1;
    }
};

TEST_F(BounceScene, ThePlainPhaseTurnsTheSpeedAtTheWallAndThrowsItUp) {
    const uint32_t o = flyer(0);
    ASSERT_GE(frames_to_turn(o, 30), 0) << "never turned";
    // At the wall's face with its front probes, turned and thrown up.
    EXPECT_GE(x(o) + 8.0f, 16.0f * kWallColumn - kSpeed - 1.0f);
    EXPECT_LE(x(o) + 8.0f, 16.0f * kWallColumn + 1.0f);
    EXPECT_EQ(get(o, GameObject::velocity[0]), -kSpeed);
    EXPECT_EQ(get(o, GameObject::velocity[1]), -2.0f);
    // Away from the wall it flies on, no more turns and no sound.
    const float at = x(o), height = y(o);
    step(5);
    EXPECT_LT(x(o), at - 4.0f * kSpeed);
    EXPECT_LT(y(o), height);
    EXPECT_EQ(get(o, GameObject::velocity[0]), -kSpeed);
    EXPECT_TRUE(one_shots().empty());
}

TEST_F(BounceScene, InTheThrownStateTheWallIsAHitThatSounds) {
    const uint32_t o = flyer(kThrown);
    ASSERT_GE(frames_to_turn(o, 30), 0) << "never turned";
    EXPECT_EQ(get(o, GameObject::velocity[0]), -kSpeed);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 0.0f) << "a hit only turns";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kHitSound}));
    step(5);
    EXPECT_EQ(one_shots().size(), 1u);
}

}  // namespace
