// The drop generator in a scene on the real object core, pools, creation,
// instance numbers, attachment, probes and push-outs, at its link address
// and elsewhere: every 496 frames it sends out a released object and
// hangs eight drops from the pool on itself; a loose drop touched by a
// layered toucher falls free, bounces on the floor and rests, and the next
// round, the pool used up, leaves its slot empty; with the vanish flag up
// every drop goes in its effect and the pool's elements come free.
#include <vector>

#include "game/records/drop_generator.h"
#include "game/records/flexible_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using zadove::test::FakeFunction;
using Data = game::DropGeneratorOverlay;
using Work = game::DropGeneratorWork;

constexpr uint32_t kRom = 0xE9A9C0, kLink = 0x8079B770;
constexpr float kFloorTop = 160.0f, kFoot = 8.0f;

class DropGeneratorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DropGeneratorScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Every sub-state falls up to 4, 0.25 a frame.
        const uint32_t motions = scene_memory(MotionDescriptor::kSize);
        mem().write<float>(motions + 4 * 3, 4.0f);
        mem().write<float>(motions + 4 * 6, 0.25f);
        const uint32_t states[4] = {
            game::address_of<drop_generator_drop_rest>(), game::address_of<drop_generator_drop_fall>(),
            game::address_of<drop_generator_drop_bounce>(), game::address_of<drop_generator_drop_hang>()};
        for (uint32_t s = 0; s < 4; s++) {
            mem().write<uint32_t>(base + Data::kDropMotions + 4 * s, motions);
            mem().write<uint32_t>(base + Data::kDropStates + 4 * s, states[s]);
        }
        mem().write<float>(base + Data::kBounceSpeed, 3.0f);
        mem().write<float>(base + Data::kBounceKeep, 0.5f);
        mem().write<float>(base + Data::kBounceLeast, 1.0f);
        add_overlay_kind(Data::kGenerator, kRom);
        add_overlay_kind(Data::kDrop, kRom);
        set_probe_points(Data::kDrop, {{0, static_cast<int16_t>(kFoot), 0}});
        spawn_record = scene_memory(16);
        spawner = &routine("spawner");
        put(spawn_record, game::BonusSpawnRecord::routine, spawner->addr());
        put(GameGlobals::kAddress, GameGlobals::bonus_spawn, spawn_record);
        vanish = &routine("vanish effect");
        caller.call(pointer_list_put, get(GameGlobals::kAddress, GameGlobals::service_registry),
                    uint32_t{Data::kVanishSlot}, vanish->addr());
    }
    std::vector<uint32_t> slots(uint32_t generator) const {
        return record<Work>(get(generator, GameObject::work)).get_all(Work::drops);
    }
    uint32_t base = 0, spawn_record = 0;
    FakeFunction *spawner = nullptr, *vanish = nullptr;
};

TEST_P(DropGeneratorScene, EachRoundHangsDropsInTheFreeSlotsAndALooseOneFallsToRest) {
    const uint32_t generator = place(Data::kGenerator, 300.0f, 40.0f);
    step(Data::kPeriod);
    ASSERT_TRUE(live(generator));
    EXPECT_TRUE(objects_of_kind(Data::kDrop).empty());
    EXPECT_EQ(spawner->call_count(), 0u);
    step(2);
    ASSERT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(get(spawn_record, game::BonusSpawnRecord::kind), Data::kReleased);
    const std::vector<uint32_t> hung = slots(generator);
    ASSERT_EQ(objects_of_kind(Data::kDrop).size(), Work::kSlots);
    for (const uint32_t d : hung) {
        ASSERT_NE(d, 0u);
        EXPECT_EQ(get(d, GameObject::parent), generator);
        EXPECT_EQ(get(d, GameObject::sub_state), Data::kHanging);
    }
    EXPECT_EQ(children(generator).size(), Work::kSlots);

    // A loose drop (here one that rests while it hangs) is let go by the touch.
    const uint32_t drop = hung[3];
    caller.call(drop_generator_drop_set_state, drop, 1u, uint32_t{Data::kResting}, 0u);
    put(player, GameObject::mode, Data::kTouchMode);
    const uint32_t header = get(get(drop, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, game::ProbeHeader::contact_routine), drop, player);
    step(2);
    EXPECT_EQ(get(drop, GameObject::parent), 0u);
    EXPECT_EQ(slots(generator)[3], 0u);
    int bounces = 0;
    uint8_t last = get(drop, GameObject::sub_state);
    for (int frame = 0; frame < 200 && get(drop, GameObject::sub_state) != Data::kResting; frame++) {
        step();
        if (get(drop, GameObject::sub_state) == Data::kBouncing && last != Data::kBouncing) bounces++;
        last = get(drop, GameObject::sub_state);
    }
    EXPECT_EQ(bounces, 1);
    EXPECT_EQ(get(drop, GameObject::sub_state), Data::kResting);
    EXPECT_NEAR(y(drop) + kFoot, kFloorTop, 4.0f) << "on the floor";

    for (int frame = 0; frame < Data::kPeriod + 2 && spawner->call_count() < 2; frame++) step();
    ASSERT_EQ(spawner->call_count(), 2u);
    // The loose drop still holds the pool's eighth element: the freed slot
    // stays empty.
    EXPECT_EQ(slots(generator)[3], 0u);
    EXPECT_EQ(objects_of_kind(Data::kDrop).size(), Work::kSlots);
}

TEST_P(DropGeneratorScene, WithTheVanishFlagUpEveryDropGoesAndThePoolComesFree) {
    const uint32_t generator = place(Data::kGenerator, 300.0f, 40.0f);
    step(Data::kPeriod + 2);
    ASSERT_EQ(objects_of_kind(Data::kDrop).size(), Work::kSlots);
    const uint32_t flag = scene_memory(0x44);
    put(GameGlobals::kAddress, GameGlobals::strip_record, flag);
    put(flag, game::FlexibleStripShared::fade_out, uint8_t(1));
    step(3);
    EXPECT_TRUE(objects_of_kind(Data::kDrop).empty());
    EXPECT_EQ(vanish->call_count(), Work::kSlots);
    EXPECT_EQ(vanish->last_call().arg(2), Data::kVanishEffect);

    // The pool has room for eight again, and no more.
    put(flag, game::FlexibleStripShared::fade_out, uint8_t(0));
    const uint32_t at = scene_memory(12);
    for (uint32_t i = 0; i < Work::kSlots; i++) {
        mem().write<float>(at, 100.0f + 10.0f * static_cast<float>(i));
        EXPECT_NE(caller.call(drop_generator_make_drop, at), 0) << i;
    }
    EXPECT_EQ(caller.call(drop_generator_make_drop, at), 0);
    EXPECT_TRUE(live(generator));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DropGeneratorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
