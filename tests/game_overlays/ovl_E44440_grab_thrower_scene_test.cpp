// The grab thrower in a scene on the real object core, the player's shared
// states, world positions and sound requests: idle, its head turns to the
// player nearby; the player's touch grabs him, he is held at its place
// through the bounces and thrown out the way the head faces; a breaker's
// touch breaks the breaker and the thrower spins, shrinks and goes. The
// overlay links inside the scene's own record area, so it runs loaded at
// two addresses below it.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/grab_thrower.h"
#include "game/records/object_work.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using D = game::GrabThrowerOverlay;
using W = game::GrabThrowerWork;

constexpr uint32_t kRom = 0xE44440;
constexpr uint16_t kKind = 0x4650, kBreaker = 0x4651;

class GrabThrowerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GrabThrowerScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + D::kStateTable + D::kStateRow;
        mem().write<uint32_t>(row + 4 * D::kIdle, game::address_of<grab_thrower_idle>());
        mem().write<uint32_t>(row + 4 * D::kHolding, game::address_of<grab_thrower_hold>());
        mem().write<uint32_t>(row + 4 * D::kThrowing, game::address_of<grab_thrower_throw>());
        mem().write<uint32_t>(row + 4 * D::kVanishing, game::address_of<grab_thrower_vanish>());
        // Every image shown one frame; quick bounces; a shrink of a quarter a frame.
        for (uint32_t i = 0; i < D::kImageSteps; i++) mem().write<uint32_t>(base + D::kImages + 8 * i, i);
        f(D::kRestStep, 0.125f);
        f(D::kGrabRateX, -0.5f);
        f(D::kGrabRateY, -0.5f);
        f(D::kBounceAbove, -0.5f);
        f(D::kBounceBelow, 0.5f);
        f(D::kBounceStep, 1.0f);
        f(D::kThrowAbove, -0.5f);
        f(D::kThrowBelow, 0.5f);
        f(D::kThrowStep, 1.0f);
        f(D::kShrinkStep, 0.25f);
        f(D::kVanishScale, 0.3f);
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(kBreaker, routine("breaker").addr());
    }
    void f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    uint32_t base = 0;
};

TEST_P(GrabThrowerScene, GrabsThePlayerHoldsHimThroughTheBouncesAndThrowsHim) {
    const uint32_t thrower = place(kKind, 100.0f, 144.0f);
    step(3);
    ASSERT_TRUE(live(thrower));
    const uint32_t w = get(thrower, GameObject::work);
    EXPECT_EQ(get(thrower, GameObject::state_routine), game::address_of<grab_thrower_idle>());
    // The player 36 to the left and 7 below its aim point: the head turns to him
    // (minus the angle of (36, -7), taken in 0-360).
    EXPECT_NEAR(get(w, W::head_angle), -349.0f, 0.1f);
    EXPECT_NE(get(w, W::image_step), 0) << "he is near: the images cycle";

    caller.call(grab_thrower_touch, thrower, player);
    EXPECT_NE(get(get(player, GameObject::work), ObjWork::shared_state), 0u) << "the grab asks for his shared state";
    EXPECT_EQ(get(thrower, GameObject::state_routine), game::address_of<grab_thrower_hold>());
    step(4);
    EXPECT_FLOAT_EQ(x(player), 100.0f) << "held at its place";
    EXPECT_FLOAT_EQ(y(player), 144.0f);
    int frames = 0;
    while (get(w, W::holding) != 0 && frames < 100) {
        step();
        frames++;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(get(thrower, GameObject::state_routine), game::address_of<grab_thrower_idle>());
    // Thrown along the head's line from 16 out, sent off at 8 the same way.
    EXPECT_NEAR(x(player), 100.0f - 16.0f * 0.98163f, 0.01f);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_NEAR(zadove_bits_to_float(get(pw, ObjWork::shared_state_args[0])), -8.0f * 0.98163f, 0.01f);
}

TEST_P(GrabThrowerScene, ABreakerIsBrokenAndTheThrowerVanishesWithItsSound) {
    const uint32_t thrower = place(kKind, 200.0f, 100.0f);
    const uint32_t breaker = place(kBreaker, 210.0f, 100.0f);
    step(3);
    put(breaker, GameObject::mode, D::kBreakerMode);
    caller.call(grab_thrower_touch, thrower, breaker);
    EXPECT_EQ(get(thrower, GameObject::state_routine), game::address_of<grab_thrower_vanish>());
    step(5);
    EXPECT_FALSE(live(breaker));
    EXPECT_FALSE(live(thrower));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kHitSound, D::kVanishSound}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrabThrowerScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
