// The shy floater in a scene on the real object core, motion descriptors,
// step entries, random numbers, mirror flags, shared states and sound
// requests, at its link address and elsewhere: with the player far off on
// the side it faces it comes at him, turning opaque with one sound; close
// to him it stops; nearly opaque it hurts him on contact, and a breaker's
// touch bursts it.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "game/records/shy_floater.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjWork;
using D = game::ShyFloaterOverlay;

constexpr uint32_t kRom = 0xEB1580, kLink = 0x807BA810;
constexpr uint16_t kBreaker = 0x4555;

class ShyFloaterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ShyFloaterScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[7] = {
            game::address_of<shy_floater_wait>(),       game::address_of<shy_floater_approach>(),
            game::address_of<shy_floater_faint_turn>(), game::address_of<shy_floater_fade_turn>(),
            game::address_of<shy_floater_fade_turn>(),  game::address_of<shy_floater_brake>(),
            game::address_of<shy_floater_lead_in>()};
        // One step entry for every sub-state; motions toward the facing's side at 2 a frame.
        const uint32_t entry = forward_entry({0, 1}, 4);
        const uint32_t motions = scene_memory(2 * 44);
        for (uint32_t face = 0; face < 2; face++) {
            mem().write<float>(motions + 44 * face + 8, face == 0 ? -2.0f : 2.0f);
            mem().write<float>(motions + 44 * face + 12, 1.0f);
            mem().write<float>(motions + 44 * face + 20, face == 0 ? -0.5f : 0.5f);
        }
        for (uint32_t s = 0; s < 7; s++) {
            w(D::kStateTable + 4 * s, routines[s]);
            w(D::kMotions + 4 * s, motions);
            w(D::kEntries + 4 * s, entry);
        }
        f(D::kSpeedDecay, 1.0f);
        f(D::kIdleDamping, 1.0f);
        f(D::kChaseBase, 1.0f);
        f(D::kOnBase, -2.0f);
        f(D::kOnScale, 1.0f);
        f(D::kBackBase, -2.0f);
        f(D::kBackScale, 1.0f);
        add_overlay_kind(D::kPlainKind, kRom);
        add_kind_with_init(kBreaker, routine("breaker").addr());
    }
    void w(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    uint8_t level(uint32_t o) const { return get(get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
    uint32_t base = 0;
};

TEST_P(ShyFloaterScene, ComesAtThePlayerTurningOpaqueStopsCloseAndHurtsHim) {
    const uint32_t floater = place(D::kPlainKind, 200.0f, 144.0f);
    step();
    ASSERT_TRUE(live(floater));
    step(30);
    EXPECT_EQ(get(floater, GameObject::state_routine), game::address_of<shy_floater_approach>());
    EXPECT_LT(x(floater), 160.0f) << "toward the player on its left";
    EXPECT_EQ(level(floater), 255);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(D::kFullSound)), 1);

    // The player within 20: it stops.
    put(player, GameObject::local_pos[0], x(floater) - 10.0f);
    step(2);
    EXPECT_EQ(get(floater, GameObject::state_routine), game::address_of<shy_floater_wait>());
    EXPECT_FLOAT_EQ(get(floater, GameObject::velocity[0]), 0.0f);

    // The contact pass hands on the way it was touched; the hurt state is game data.
    const uint32_t vector = scene_memory(8);
    mem().write<float>(vector, -1.0f);
    put(game::SharedStateTables::contact_handlers[0], 0x80012340u);
    caller.call(shy_floater_touch, floater, player, vector);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_EQ(get(pw, ObjWork::shared_state), 0x80012340u) << "hurt while opaque";
    EXPECT_EQ(get(pw, ObjWork::trigger_side), 0);

    const uint32_t breaker = place(kBreaker, 10.0f, 10.0f);
    step();
    put(breaker, GameObject::mode, D::kBreakerMode);
    caller.call(shy_floater_touch, floater, breaker, 0u);
    step(3);
    EXPECT_FALSE(live(floater));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ShyFloaterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
