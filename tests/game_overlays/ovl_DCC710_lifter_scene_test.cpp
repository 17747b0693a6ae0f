// The lifter in a scene on the real object core, attach and detach,
// category lists, motion and sounds, at its link address and elsewhere:
// touched, it hops to the player and is carried as the player's child;
// asked through its service, it lifts the player, who rises hanging below
// it until it hovers; the ride over, it is carried again; asked to drop,
// it falls away on its own; released, the heap and records are as before.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/lifter.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using Data = game::LifterOverlay;

constexpr uint32_t kRom = 0xDCC710, kLink = 0x806AFF90;
constexpr uint16_t kKind = 0x4620;  // the stage's kind table names this overlay for it

class LifterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LifterScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const std::pair<uint32_t, float> constants[] = {
            {Data::kDecayPlus, -0.5f},        {Data::kDecayMinus, 0.5f},        {Data::kHopSpeedLeft, -2.0f},
            {Data::kHopSpeedRight, 2.0f},     {Data::kHopGravity, 0.25f},       {Data::kCarriedScale, 1.0f},
            {Data::kCarriedScaleFloor, 0.5f}, {Data::kCarriedShrink, 0.0625f},  {Data::kRiseGrowth, 0.125f},
            {Data::kRiseLiftUp, -0.25f},      {Data::kRiseLiftDown, -0.25f},    {Data::kArmSmoothing, 0.5f},
            {Data::kThrustDecay, 0.5f},       {Data::kThrustLift, -0.5f},       {Data::kStickHigh, 10.0f},
            {Data::kStickLow, -10.0f},        {Data::kReleaseStickLow, -10.0f}, {Data::kTiltPerRate, 1.0f},
            {Data::kDropGravity, 0.5f}};
        for (const auto& [offset, v] : constants) mem().write<float>(base + offset, v);
        add_overlay_kind(kKind, kRom);
        set_box(kKind, 8, 8);
        put(stage(), game::StageDesc::step_factor_x, 1.0f);
        put(stage(), game::StageDesc::step_factor_y, 1.0f);
    }
    uint8_t state(uint32_t o) const { return get(o, GameObject::sub_state); }
    bool step_until(uint32_t o, uint8_t want, int frames) {
        for (int i = 0; i < frames && state(o) != want; i++) step();
        return state(o) == want;
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return mem().read<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kServiceSlot);
    }
    zadove::test::ConsoleArena& mem() const { return zadove::test::ConsoleArena::get(); }
    uint32_t base = 0;
};

TEST_P(LifterScene, ItIsCarriedLiftsThePlayerAndDropsAway) {
    ASSERT_EQ(service(), game::address_of<lifter_service>()) << "the entry offered the service";
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t b = place(kKind, 200.0f, 120.0f);
    step();
    ASSERT_TRUE(live(b));
    EXPECT_EQ(state(b), Data::kFalling);

    // The player's touch: it hops over, with its sound, and is taken up.
    const uint32_t h = get(get(b, GameObject::probe_set), ObjProbeSet::header);
    caller.call_addr(get(h, ProbeHeader::contact_routine_a), b, player);
    EXPECT_EQ(state(b), Data::kHopping);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kTouchSound)), 1);
    ASSERT_TRUE(step_until(b, Data::kCarried, 120));
    EXPECT_EQ(get(b, GameObject::parent), player);
    EXPECT_EQ(children(player), std::vector<uint32_t>{b});
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_EQ(get(pw, ObjWork::carried_object), b);
    EXPECT_EQ(get(pw, ObjWork::lifted), 1);

    // Lifted: the player in its riding state rises hanging an arm below.
    put(player, GameObject::sub_state, Data::kRiderState);
    const float start_y = world_y(player);
    caller.call_addr(service(), player, Data::kStartRiding);
    EXPECT_EQ(state(b), Data::kRising);
    EXPECT_EQ(get(player, GameObject::motion_routine), game::address_of<lifter_rider_motion>());
    ASSERT_TRUE(step_until(b, Data::kHovering, 60));
    step(3);
    EXPECT_LT(world_y(player), start_y - 10.0f) << "carried up";
    EXPECT_NEAR(y(player) - y(b), 17.0f, 0.5f) << "hanging an arm below";

    // The ride over: carried again, the player given back its own motion
    // (a stand-in here, as the rest of the player's own behaviour is).
    zadove::test::FakeFunction& own_motion = replace<motion_standard>("the player's own motion");
    put(player, GameObject::sub_state, uint8_t{0});
    step();
    EXPECT_EQ(state(b), Data::kCarried);
    EXPECT_EQ(get(b, GameObject::parent), player);
    EXPECT_EQ(get(player, GameObject::motion_routine), game::address_of<motion_standard>());
    step();
    EXPECT_GE(own_motion.call_count(), 1u);
    EXPECT_EQ(state(b), Data::kCarried);

    // Dropped: its own object again, falling.
    caller.call_addr(service(), b, Data::kDrop);
    EXPECT_EQ(get(b, GameObject::parent), 0u);
    EXPECT_TRUE(children(player).empty());
    EXPECT_EQ(get(pw, ObjWork::carried_object), 0u);
    EXPECT_EQ(state(b), Data::kFalling);
    step(2);
    const float y0 = y(b);
    step(20);
    EXPECT_GT(y(b), y0);

    caller.call(object_tree_release, b);
    step(4);
    EXPECT_FALSE(live(b));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

// A lift asked while the player carries nothing changes nothing.
TEST_P(LifterScene, ALiftWithoutALifterDoesNothing) {
    const uint32_t motion = get(player, GameObject::motion_routine);
    caller.call_addr(service(), player, Data::kStartRiding);
    caller.call_addr(service(), player, 7u);
    step();
    EXPECT_EQ(get(player, GameObject::motion_routine), motion);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LifterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
