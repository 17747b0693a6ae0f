// The swinging pick-ups in a scene on the real object core, creation,
// attach, contact lists, releases, the trigonometry and the sound requests,
// at their link address and elsewhere: a timer pick-up waits hidden with its
// shimmer, shows and swings with its looping sound while the timer runs,
// hides again when it runs out, and is taken by the player with its
// shimmer; the effect slots are empty here and skipped. A dropped one is
// made through the routine the entry offers and grows in until it can be
// touched.
#include <algorithm>

#include "game/records/back_references.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/swinging_pickup.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ProbeHeader;
using Data = game::SwingingPickupOverlay;

constexpr uint32_t kRom = 0xDFC180, kLink = 0x806E7240;

class SwingingPickupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwingingPickupScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The position in this array is the mode number, so the order must agree with the mode
        // constants of the overlay record. Mode 0 has no routine.
        const uint32_t modes[9] = {0,
                                   game::address_of<swinging_pickup_state_swing_down>(),
                                   game::address_of<swinging_pickup_state_swing_up>(),
                                   game::address_of<swinging_pickup_state_taken>(),
                                   game::address_of<swinging_pickup_state_wait_clear>(),
                                   game::address_of<swinging_pickup_state_grow>(),
                                   game::address_of<swinging_pickup_state_wait_timer>(),
                                   game::address_of<swinging_pickup_state_wait_player>(),
                                   game::address_of<shimmer_holder_state>()};
        for (uint32_t m = 0; m < 9; m++) mem().write<uint32_t>(base + Data::kModeTable + 4 * m, modes[m]);
        // The shimmer has a table of its own, and its routine sits in the second word of the row.
        mem().write<uint32_t>(base + Data::kShimmerTable + Data::kShimmerRow + 4,
                              game::address_of<pickup_shimmer_state>());
        // Eight factors from 1.0 to 1.875 in steps of 0.125, read by the shimmer as four pairs of
        // x and y.
        for (uint32_t i = 0; i < 8; i++) mem().write<float>(base + Data::kShimmerFactors + 4 * i, 1.0f + 0.125f * i);
        mem().write<float>(base + Data::kPickupShimmerOffset + 4, -8.0f);
        mem().write<float>(base + Data::kGrowStep, 0.25f);
        mem().write<float>(base + Data::kDropScale, 0.25f);
        // The stage's hook takes the one-shot event of a take.
        hook = &routine("stage hook").does([this](uint8_t* rdram, zadove_context* ctx) {
            codes.push_back(game::StageTriggerBlock::code.get(rdram, static_cast<uint32_t>(ctx->r4)));
            ctx->r2 = 1;
        });
        // The registry belongs to the running scene, so the hook is written into its slot array
        // through the pointers found there.
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * game::ServiceRegistry::kStageHookSlot,
                              hook->addr());
        for (const uint16_t kind : {Data::kTimerKind, Data::kDroppedKind}) set_box(kind, 8, 8);
        for (const uint16_t kind : {Data::kTimerKind, Data::kDroppedKind, Data::kShimmerKind})
            add_overlay_kind(kind, kRom);
    }
    // Looks the shimmer up by kind among the object's children; 0 means that none is attached.
    uint32_t shimmer_of(uint32_t o) const {
        for (const uint32_t c : children(o))
            if (get(c, GameObject::kind_code) == Data::kShimmerKind) return c;
        return 0;
    }
    bool looping() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& s) { return s.first == static_cast<int32_t>(Data::kLoopRow); });
    }
    // Follows the object to its probe set and on to the header, whose want_list1 is 1 while the
    // pick-up can be touched.
    int16_t touchable(uint32_t o) const {
        return get(get(get(o, GameObject::probe_set), game::ObjProbeSet::header), ProbeHeader::want_list1);
    }
    void timer(int32_t value) { put(GameGlobals::kAddress, GameGlobals::timed_countdown, value); }
    uint32_t base = 0;
    zadove::test::FakeFunction* hook = nullptr;
    std::vector<int32_t> codes;
};

TEST_P(SwingingPickupScene, ATimerPickUpShowsSwingsHidesAndIsTaken) {
    // The countdown is zeroed before placing, so the pick-up has no reason to show during the
    // first three steps.
    timer(0);
    const uint32_t o = place(Data::kTimerKind, 200.0f, 100.0f);
    step(3);
    ASSERT_TRUE(live(o));
    const uint32_t shimmer = shimmer_of(o);
    ASSERT_NE(shimmer, 0u) << "made and attached by the real core";
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(shimmer, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::mode), Data::kModeWaitTimer);

    timer(1200);
    // One step is enough for the whole change: mode, shimmer, touch flag and appear sound all
    // follow from the same call.
    step();
    EXPECT_EQ(get(o, GameObject::mode), Data::kModeSwingDown);
    EXPECT_EQ(get(shimmer, GameObject::hidden), 0);
    EXPECT_EQ(touchable(o), 1);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(Data::kAppearSound)});
    // The extremes start at 0, the middle of the swing, and sixty steps are enough to reach both
    // limits.
    float lowest = 0.0f, highest = 0.0f, widest = 0.0f;
    for (int i = 0; i < 60; i++) {
        step();
        widest = std::max(widest, get(shimmer, GameObject::local_scale[0]));
        lowest = std::min(lowest, get(o, GameObject::local_rot[2]));
        highest = std::max(highest, get(o, GameObject::local_rot[2]));
    }
    EXPECT_EQ(lowest, -30.0f);
    EXPECT_EQ(highest, 30.0f);
    EXPECT_TRUE(looping());
    // The largest x factor is entry 6 of the eight, 1 + 6 * 0.125 = 1.75, and the pick-up's own
    // scale is 1.
    EXPECT_EQ(widest, 1.75f) << "flickering its scale through the four phases";

    timer(0);
    step();
    EXPECT_EQ(get(o, GameObject::mode), Data::kModeWaitTimer);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_FALSE(looping());
    // The angle is kept while hidden, so the next swing goes on from where this one stopped.
    const float angle = get(o, GameObject::local_rot[2]);
    step(5);
    EXPECT_EQ(get(o, GameObject::local_rot[2]), angle);

    timer(1200);
    step(2);
    EXPECT_TRUE(looping()) << "restarted in its column";
    // The tally is read before the take and compared as a difference, so its starting value does
    // not matter.
    const int32_t taken = GameGlobals::tallies.get(rdram(), GameGlobals::kAddress, Data::kTakenTally);
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    // The contact is made by calling the header's routine directly, without moving the player.
    // That only marks the pick-up as taken; the steps after it count, play the sound and free the
    // pick-up together with its shimmer.
    caller.call_addr(get(header, ProbeHeader::contact_routine), o, player);
    step(2);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(shimmer));
    EXPECT_FALSE(looping());
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(Data::kTakeSound));
    EXPECT_EQ(GameGlobals::tallies.get(rdram(), GameGlobals::kAddress, Data::kTakenTally), taken + 1);
    EXPECT_EQ(codes, std::vector<int32_t>{-137}) << "the stage's one-shot event";
}

TEST_P(SwingingPickupScene, ADroppedPickUpGrowsInUntilItCanBeTouched) {
    // The global already holds the drop routine although no pick-up of this kind has been placed.
    // The test calls it through that pointer, as a spawner would.
    const uint32_t drop = get(GameGlobals::kAddress, GameGlobals::content_spawn_hook_b);
    ASSERT_EQ(drop, game::address_of<swinging_pickup_drop>());
    // Twelve bytes hold the three floats of a position; the test sets x and y and makes no claim
    // about z.
    const uint32_t at = scene_memory(12);
    mem().write<float>(at, 150.0f);
    mem().write<float>(at + 4, 90.0f);
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(drop, at));
    ASSERT_NE(o, 0u);
    EXPECT_NE(shimmer_of(o), 0u);
    // The drop scale is 0.25 and the grow step 0.25, so one step gives 0.5 and two more give 1.0.
    // Only then does the mode change and the pick-up become touchable.
    EXPECT_EQ(get(o, GameObject::local_scale[0]), 0.25f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(x(o), 150.0f);
    EXPECT_EQ(get(o, GameObject::mode), Data::kModeGrow);
    EXPECT_EQ(touchable(o), 0);
    step(2);
    EXPECT_EQ(get(o, GameObject::mode), Data::kModeSwingDown);
    EXPECT_EQ(get(o, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(touchable(o), 1);
    EXPECT_EQ(get(o, GameObject::hidden), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingPickupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
