// The pooled bursting shot in a scene on the real object core, pools,
// probes and tile map, beside the step effect's overlay that serves its
// burst, at the overlay's link address and elsewhere: a shot falls onto the
// floor, bursts into a step effect with its sound and gives its element
// back; one off screen goes without either; a later entry of the overlay
// keeps the live shots.
#include <bit>
#include <vector>

#include "game/records/bursting_shot.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pooled_step_effect.h"
#include "game/records/view.h"
#include "game/overlay_functions/ovl_DF5E90.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjList;
using game::ObjPool;
using D = game::BurstingShotOverlay;
using Effect = game::PooledStepEffectOverlay;

// Plays the shot from its making to its end with the game's real routines, and judges it by live
// objects, pool counts and requested sounds. The constructor loads both overlays, fills in the
// table entries that the scene needs and registers both kinds. Tests then make shots through the
// service slot and advance the scene by frames. The two overlays meet only in the burst, where the
// shot's code calls the maker that the effect's overlay offers.
constexpr uint32_t kRom = 0xDF6330, kLink = 0x806DB4C0;
constexpr uint32_t kEffectRom = 0xDF5E90, kEffectLink = 0x806D9710;

class BurstingShotScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BurstingShotScene() {
        start_scene();
        effect_base = load_overlay(kEffectRom, kEffectLink);
        // Byte offset of the running state in the effect's table: whole rows up to its mode, then
        // four bytes for each sub-state before it.
        const uint32_t effect_row = Effect::kStateRow * Effect::kModeRunning + 4u * Effect::kSubRunning;
        mem().write<uint32_t>(effect_base + Effect::kStateTable + effect_row,
                              game::address_of<pooled_step_effect_state_play>());
        mem().write<uint32_t>(effect_base + Effect::kMotions + 4u * Effect::kSubRunning,
                              scene_memory(2 * MotionDescriptor::kSize));
        mem().write<uint32_t>(effect_base + Effect::kEntries + 4u * Effect::kSubRunning, forward_entry({30, 31}, 2));
        add_overlay_kind(Effect::kKind, kEffectRom);

        // Just the shot's overlay moves with the test parameter. The effect stays at its link
        // address, so a burst must also work between overlays whose distance has changed.
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kModeFlying + 4u * D::kSubFlying,
                              game::address_of<bursting_shot_state_fly>());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kModeFlying + 4u * D::kSubBursting,
                              game::address_of<bursting_shot_state_burst>());
        // Flying: falling up to 4 a frame, a quarter more each frame.
        const uint32_t flying = scene_memory(2 * MotionDescriptor::kSize);
        // One descriptor for each facing, with equal speeds, so a shot falls alike whichever
        // facing it is made with. At a quarter more each frame the cap of 4 is reached after 16
        // frames.
        for (uint32_t facing = 0; facing < 2; facing++) {
            const uint32_t d = flying + MotionDescriptor::kSize * facing;
            put(d, MotionDescriptor::pose, static_cast<int32_t>(facing));
            put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(4.0f));
            put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.25f));
        }
        // Flying and bursting share the descriptors, but each has its own entry. Bursting needs
        // both as well, since landing changes the sub-state.
        for (uint32_t sub = 1; sub <= 2; sub++) {
            mem().write<uint32_t>(base + D::kMotions + 4u * sub, flying);
            mem().write<uint32_t>(base + D::kEntries + 4u * sub, forward_entry({10, 11}, 3));
        }
        mem().write<float>(base + D::kBurstDepth, 1.0f);
        // A shot must fall faster than this to land, which it does after a few frames at a quarter
        // more each.
        mem().write<float>(base + D::kLandingSpeedY, 0.5f);
        set_probe_points(D::kKind, {{0, 8, 0}});
        add_overlay_kind(D::kKind, kRom);
        put(get(GameGlobals::kAddress, GameGlobals::view), game::ViewRecord::moved, 1u);
    }
    // Goes through the registry on each call, so it sees what the slot holds at that moment.
    uint32_t slot(uint32_t n) const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * n);
    }
    // Calls the service by the address in its slot, as a caller outside the overlay would. The
    // scales come out as 1, 1.5 and 2, all different, so that a burst which swaps or copies a
    // component shows it. The result is 0 when no shot could be made.
    uint32_t make(float at_x, float at_y) {
        const uint32_t position = scene_memory(12), scales = scene_memory(12);
        mem().write<float>(position, at_x);
        mem().write<float>(position + 4, at_y);
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(scales + 4 * i, 1.0f + 0.5f * static_cast<float>(i));
        return static_cast<uint32_t>(caller.call_addr(slot(D::kServiceSlot), position, scales));
    }
    // Both counts are read from the pool records inside the overlays, so they show elements still
    // taken, which can outlast the object itself.
    int16_t shots() { return get(base + D::kPool, ObjPool::in_use); }
    int16_t effects() { return get(effect_base + Effect::kPool, ObjPool::in_use); }
    uint32_t base = 0, effect_base = 0;
};

TEST_P(BurstingShotScene, AFallingShotBurstsOnTheFloorIntoAStepEffect) {
    ASSERT_EQ(slot(D::kServiceSlot), game::address_of<bursting_shot_service_make>());
    const uint32_t o = make(100.0f, 100.0f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(shots(), 1);
    // The limit of 60 frames keeps a shot that never lands from hanging the test. The loop ends on
    // the first frame in which the shot is gone, and its record is read right after that for the
    // height at which it stopped.
    for (int i = 0; i < 60 && live(o); i++) step();
    ASSERT_FALSE(live(o)) << "it landed";
    EXPECT_GT(y(o), 140.0f) << "on the floor, not in the air";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{150}));
    const std::vector<uint32_t> made = objects_of_kind(Effect::kKind);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(x(made[0]), 100.0f);
    // The shot's own height scale is 1.5, so 1.0 here can only have come from its width.
    EXPECT_EQ(get(made[0], GameObject::local_scale[1]), 1.0f) << "the shot's width for its height";
    EXPECT_EQ(get(made[0], GameObject::local_scale[2]), 2.0f);
    // The shot's element is given back some frames after the object goes, so the pool is looked at
    // only now. The effect is still running by then and holds its own element.
    step(3);
    EXPECT_EQ(shots(), 0);
    EXPECT_EQ(effects(), 1);
}

TEST_P(BurstingShotScene, OffScreenAShotGoesWithoutEffectOrSound) {
    // Far to the side at the same height as the landing shot, so that being off screen is the only
    // difference.
    const uint32_t o = make(5000.0f, 100.0f);
    ASSERT_NE(o, 0u);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_TRUE(one_shots().empty());
    EXPECT_EQ(effects(), 0);
    step(3);
    EXPECT_EQ(shots(), 0) << "its element given back";
}

TEST_P(BurstingShotScene, ALaterEntryKeepsTheLiveShots) {
    const uint32_t first = make(100.0f, 20.0f);
    ASSERT_NE(first, 0u);
    // One frame lets the shot start before its height is noted.
    step();
    const float was = y(first);
    const uint32_t code = scene_memory(4);
    mem().write<uint16_t>(code, D::kKind);
    // The entry lies at the very start of the overlay and takes the address of a kind code. It
    // asks for the pool set-up again, and the count of 1 checked next shows that the live shot's
    // element stays taken.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, code)), game::address_of<bursting_shot_init>());
    EXPECT_EQ(shots(), 1);
    const uint32_t second = make(140.0f, 20.0f);
    ASSERT_NE(second, 0u);
    // Had the second entry made all elements free again, this shot could have been given the first
    // one's record.
    EXPECT_NE(second, first);
    step(2);
    EXPECT_TRUE(live(first));
    EXPECT_GT(y(first), was) << "it falls on";
    EXPECT_EQ(shots(), 2);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BurstingShotScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
