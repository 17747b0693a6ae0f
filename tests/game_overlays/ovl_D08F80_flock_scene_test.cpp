// The flock in a scene on the real object core, pool, lists, attach and
// sound requests, at its link address and elsewhere: placed, the controller
// makes its twenty members from the overlay's pool, waits for the player,
// lays them out for pass A and crosses the screen with them, then comes
// back in pass B with them in the contact lists; released, it takes every
// member with it and the pool is empty again.
#include <bit>

#include "game/records/flock.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_pool.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::FlockOverlay;
using W = game::FlockWork;

constexpr uint32_t kRom = 0xD08F80, kLink = 0x805DAD00;
constexpr uint16_t kController = 0x4533;

class FlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlockScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[7] = {
            game::address_of<flock_state_wait>(),          game::address_of<flock_state_start>(),
            game::address_of<flock_state_pass_a>(),        game::address_of<flock_state_pass_b>(),
            game::address_of<flock_member_state_wander>(), game::address_of<flock_member_state_wander>(),
            game::address_of<flock_member_state_parked>()};
        // Descriptors by index: 0 toward -x, 1 toward +x, 8 a frame at once.
        const uint32_t motions = scene_memory(2 * game::MotionDescriptor::kSize);
        for (uint32_t i = 0; i < 2; i++) {
            const float v = i == 0 ? -8.0f : 8.0f;
            const uint32_t d = motions + game::MotionDescriptor::kSize * i;
            put(d, game::MotionDescriptor::params[0], std::bit_cast<uint32_t>(v));  // target speed x
            put(d, game::MotionDescriptor::params[3], std::bit_cast<uint32_t>(v));  // its step
        }
        const uint32_t entry = forward_entry({0}, 1);
        for (uint32_t s = 0; s < 7; s++) {
            word(D::kStateTable + D::kStateRow + 4 * s, routines[s]);
            word(D::kMotions + 4 * s, motions);
            word(D::kEntries + 4 * s, entry);
        }
        for (uint32_t i = 0; i < 20; i++) {
            mem().write<int16_t>(base + D::kFormationX + 2 * i, static_cast<int16_t>(8 * (i % 5)));
            mem().write<int16_t>(base + D::kFormationY + 2 * i, static_cast<int16_t>(8 * (i / 5)));
        }
        mem().write<float>(base + D::kPassADepth[1], 100.0f);
        mem().write<float>(base + D::kPassAOffset[1], 200.0f);
        mem().write<float>(base + D::kSpeedUnitSmall, 0.0625f);
        mem().write<float>(base + D::kStepOut, 0.0625f);
        mem().write<float>(base + D::kStepBack, -0.0625f);
        add_overlay_kind(D::kSmallMember, kRom);
        add_overlay_kind(kController, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    int16_t in_pool() { return get(base + D::kPool, game::ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(FlockScene, CrossesInPassAReturnsInPassBAndGoesWithItsMembers) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kController, 160.0f, 120.0f);
    ASSERT_NE(o, 0u);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(in_pool(), 20);
    EXPECT_EQ(children(o).size(), 20u);
    step(2);  // the player seen, then pass A entered and laid out
    EXPECT_EQ(get(o, GameObject::sub_state), D::kPassA);
    EXPECT_EQ(get(w, W::shared_columns), 4);
    const uint32_t m = get(w, W::members[6]);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(get(m, GameObject::hidden), 0) << "shown";
    EXPECT_EQ(get(m, GameObject::parent), o);
    const uint8_t sub = get(m, GameObject::sub_state);
    EXPECT_TRUE(sub == D::kWanderOut || sub == D::kWanderBack) << int{sub};
    const float start_x = x(o);
    int frames = 0;
    for (; frames < 400 && get(o, GameObject::sub_state) == D::kPassA; frames++) step();
    ASSERT_LT(frames, 400) << "pass A never left the screen";
    EXPECT_GT(get(o, GameObject::screen_x), 0) << "it crossed toward +x";
    EXPECT_NE(x(o), start_x);
    EXPECT_EQ(get(o, GameObject::sub_state), D::kPassB);
    EXPECT_EQ(get(o, GameObject::local_pos[2]), 500.0f);
    step(5);
    EXPECT_TRUE(live(m));
    EXPECT_EQ(children(o).size(), 20u);

    caller.call(object_tree_release, o);
    step(4);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(m));
    EXPECT_EQ(in_pool(), 0);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
