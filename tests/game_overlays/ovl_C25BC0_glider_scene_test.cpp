// The glider in a scene on the real object core, rider placement and
// collision, at its link address and elsewhere: it waits until the player
// rides it, then flies along its nose, which settles downward, gaining speed
// in the dive and carrying the player with a rumble; once the player has
// left it, it falls nose along its fall, and gives its work back when gone.
#include "game/records/game_object.h"
#include "game/records/glider.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::GliderOverlay;
using W = game::GliderWork;

constexpr uint32_t kRom = 0xC25BC0, kLink = 0x804C8940;
constexpr uint16_t kKind = 0x4140;

class GliderScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GliderScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {game::address_of<glider_state_wait_rider>(), game::address_of<glider_state_flight>(),
                                   game::address_of<glider_state_fall>()};
        for (uint32_t v = 0; v < 3; v++) mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4 * v, states[v]);
        mem().write<float>(base + D::kDirectionFactors, 1.0f);
        mem().write<float>(base + D::kDirectionFactors + 4, -1.0f);
        mem().write<float>(base + D::kSteerLeast, 0.25f);
        mem().write<float>(base + D::kSteerGain, 0.01f);
        mem().write<float>(base + D::kSettle, 1.0f);
        mem().write<float>(base + D::kFallStep, 0.5f);
        mem().write<float>(base + D::kHalfTurn, 3.14159265f);
        // The arc tangent's quarter turns, game data the fall's nose reads.
        place_math_constants();
        put(stage(), game::StageDesc::step_factor_x, 1.0f);
        put(stage(), game::StageDesc::step_factor_y, 1.0f);
        add_overlay_kind(kKind, kRom);
        set_probe_points(kKind, {{-8, 0, 0}, {8, 0, 0}, {0, -4, 0}, {0, 4, 0}});
    }
    uint32_t base = 0;
};

TEST_P(GliderScene, FliesDivingWithItsRiderAndFallsOnceLeft) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kKind, 160.0f, 60.0f);
    step(5);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), D::kWait);
    EXPECT_EQ(x(o), 160.0f);
    EXPECT_EQ(y(o), 60.0f) << "waiting for its rider";

    // The player gets on, as its landing would make it.
    caller.call(object_child_adopt, o, player);
    put(player, GameObject::local_pos[0], 0.0f);
    put(player, GameObject::local_pos[1], 0.0f);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), D::kFlight);
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    step(10);
    EXPECT_LT(get(o, GameObject::local_rot[2]), 0.0f) << "the nose settles downward";
    EXPECT_GT(get(w, W::speed), D::kSlowest) << "gaining speed in the dive";
    EXPECT_LE(get(w, W::speed), D::kFastest);
    EXPECT_LT(x(o), 160.0f) << "along its nose";
    EXPECT_GT(y(o), 60.0f) << "and down";
    EXPECT_EQ(get(game::Rumble::strength[0]), D::kRumbleStrength) << "the rider feels it";
    EXPECT_EQ(get(player, GameObject::parent), o);

    // The player leaves it: it falls.
    caller.call(object_detach, player);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), D::kFall);
    step(30);
    EXPECT_EQ(get(o, GameObject::velocity[1]), D::kFallSpeed) << "at its fall speed";
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f);
    EXPECT_NEAR(get(o, GameObject::local_rot[2]), -90.0f, 0.01f) << "nose along its fall";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GliderScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
