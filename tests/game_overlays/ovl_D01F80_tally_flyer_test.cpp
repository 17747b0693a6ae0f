// The tally flyer at its link address and elsewhere: the entry takes its
// slot whatever routine-free word it held; the launch's id and refusal;
// the init's throw and sound; a flight as long as its step needs, ten
// settling frames and the tally; a parent without work is not counted in.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "game/records/tally_flyer.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjStateEntry;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::TallyFlyerOverlay;

// Guest addresses. kStart and kStep are where the fakes for the animation sequence are registered;
// kPoses is the frame id list that the patched state entry points to.
constexpr uint32_t kRom = 0xD01F80, kLink = 0x805CEF10;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kParent = 0x80301000, kParentWork = 0x80301400;
constexpr uint32_t kRegistry = 0x80302000, kSlots = 0x80302100, kPosition = 0x80303000, kPoses = 0x80303100;
constexpr uint32_t kStart = 0x807E0000, kStep = 0x807E0100;
const auto kPickups = GameGlobals::tallies[GameGlobals::kTallyPickups];

// Runs the flyer's init and states on one object that each case starts over. Since object_release
// is replaced, the record outlives its release and can be thrown again, while the tallies keep
// adding up. The overlay's state entry is redirected to small fakes, so the sequence is known in
// full.
class TallyFlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + Data::kModes + 4 * Data::kFlight, game::address_of<tally_flyer_state_flight>());
        wr<uint32_t>(rdram(), base + Data::kModes + 4 * Data::kSettling, game::address_of<tally_flyer_state_settle>());
        // The init copies this step into the object, so a test that wants another flight length
        // must write it before calling the init.
        wr<float>(rdram(), base + Data::kFallStep, 0.75f);
        put(base + Data::kEntry, ObjStateEntry::start_routine, kStart);
        put(base + Data::kEntry, ObjStateEntry::frame_ids, kPoses);
        // Poses 20 to 23 for steps 0 to 3, so a frame id gives away the step it was taken from.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(20 + i));
        // The start routine has to install the step routine and choose a step. It picks 1 rather
        // than 0, so the init's pose shows whether the choice was read after the start had run.
        start = &fake(kStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(game::arg_u32(rdram, ctx, 0));
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(block), kStep);
            wr<int32_t>(rdram, ObjStepBlock::step.at(block), 1);
        });
        // Cycles 1, 2, 3, 0; the mask keeps the step inside the four poses written above.
        fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, (rd<int32_t>(rdram, at) + 1) & 3);
        });
        // The negative zeros and the hidden flag are leftovers that the init must clear away.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::parent, kParent)
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 50)
            .set(GameObject::velocity, {-0.0f, 1.0f, -0.0f})
            .set(GameObject::hidden, 1);
        make<GameObject>(kParent).set(GameObject::work, kParentWork);
        // Both counters start at non-zero values that differ, so adding one can be told from
        // setting one, and the parent's tally from the game's.
        put(kParentWork, game::TallyFlyerParentWork::tally, 7);
        put(GameGlobals::kAddress, kPickups, 30);
        release = &replace<object_release>("release");
        sound = &replace<sound_request_effect>("sound");
    }
    // Calls whatever routine the object holds now, so the change from flight to settling is
    // followed without the test knowing about it.
    void frame_run() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }

    uint32_t base = 0;
    FakeFunction *start = nullptr, *release = nullptr, *sound = nullptr;
};

TEST_P(TallyFlyerTest, TheEntryTakesItsSlotUnlessARoutineHoldsIt) {
    replace<pool_init>("pool init");
    put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
    make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
    const uint32_t slot = kSlots + 4 * Data::kServiceSlot;
    // The vacated marker counts as free here, as zero does; only a real routine address keeps the
    // slot.
    for (const uint32_t held : {0u, ObjList::kVacated, 0x80012340u}) {
        wr<uint32_t>(rdram(), slot, held);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(tally_flyer_entry, kPosition)),
                  game::address_of<tally_flyer_init>());
        EXPECT_EQ(rd<uint32_t>(rdram(), slot), held == 0x80012340u ? held : game::address_of<tally_flyer_launch>())
            << held;
    }
}

TEST_P(TallyFlyerTest, TheLaunchTakesTheCallersLowHalfOrGivesNothing) {
    FakeFunction& create = replace<pool_object_create>("create").returns(kObject);
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), kPosition + 4 * i, 5.0f + static_cast<float>(i));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(tally_flyer_launch, kPosition, 0x12340205u)), kObject);
    EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
    // The kind 0x4071 fills the upper half. Of the caller's 0x12340205 the upper 0x1234 is
    // dropped, and 0x0205 shows up as 0x2205.
    EXPECT_EQ(create.last_call().arg(1), 0x40712205u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(5.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(7.0f));
    // A full pool must come back to the caller as zero.
    create.returns(0);
    EXPECT_EQ(caller.call(tally_flyer_launch, kPosition, 0u), 0u);
}

TEST_P(TallyFlyerTest, TheInitThrowsItUpWithItsSequenceAndSound) {
    put(game::ObjectRun::change_flag, 0);
    caller.call(tally_flyer_init, kObject);
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get(GameObject::mode), Data::kFlight);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<tally_flyer_state_flight>());
    EXPECT_EQ(o.get_all(GameObject::velocity), (std::vector<float>{0.0f, -4.0f, 0.0f}));
    // Needed beside the comparison above, because -0.0 equals 0.0 and would pass it.
    EXPECT_FALSE(std::signbit(o.get(GameObject::velocity[0]))) << "negative zeros made positive";
    EXPECT_EQ(o.get_all(GameObject::target_velocity), (std::vector<float>{0.0f, 4.0f, 0.0f}));
    EXPECT_EQ(o.get_all(GameObject::velocity_step), (std::vector<float>{0.0f, 0.75f, 0.0f}));
    EXPECT_EQ(o.get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(o.get(GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(start->call_count(), 1u);
    // Step 1, set by the fake start, selects pose 20 + 1.
    EXPECT_EQ(o.get(GameObject::frame_id), 21) << "the pose of the step the start chose";
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kLaunchSound);
    EXPECT_EQ(sound->last_call().arg(1), game::SoundArgs::kAddress);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(TallyFlyerTest, TheFlightLastsAsLongAsItsStepNeedsThenItSettlesTenFramesAndCounts) {
    struct Case {
        float step;
        int flight;
    };
    // The speed has to go from -4 to 4, so a flight takes 8 divided by the step, rounded up: 8 /
    // 0.75 = 10.67 gives 11 frames, 8 / 0.5 exactly 16, 8 / 3 gives 3, and a step of 8 gets there
    // at once.
    const Case cases[] = {{0.75f, 11}, {0.5f, 16}, {3.0f, 3}, {8.0f, 1}};
    int tallies = 0;
    for (const Case& c : cases) {
        wr<float>(rdram(), base + Data::kFallStep, c.step);
        caller.call(tally_flyer_init, kObject);
        int flight = 0, settling = 0;
        // The limit of 40 lies above the longest flight expected, 16, and stops the loop should
        // the mode never change.
        while (get(kObject, GameObject::mode) == Data::kFlight && flight < 40) {
            frame_run();
            flight++;
        }
        EXPECT_EQ(flight, c.flight) << c.step;
        // With a step of 3 the speed runs -4, -1, 2 and would then be 5; it must stop at the
        // target of 4.
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), 4.0f) << "the last step clamped";
        // Releases from earlier cases are still counted, so the settling loop waits for one more
        // than this.
        const size_t released = release->call_count();
        while (release->call_count() == released && settling < 40) {
            frame_run();
            settling++;
        }
        tallies++;
        EXPECT_EQ(settling, Data::kSettleFrames) << c.step;
        // Checked after each release, so a flyer that counted itself on more than one settling
        // frame would show up in the first case.
        EXPECT_EQ(get(kParentWork, game::TallyFlyerParentWork::tally), 7 + tallies);
        EXPECT_EQ(get(GameGlobals::kAddress, kPickups), 30 + tallies);
    }
    EXPECT_EQ(release->last_call().arg(0), kObject);
}

TEST_P(TallyFlyerTest, WithoutAParentOrItsWorkOnlyTheGamesCounterRises) {
    // The two ways of having nowhere to count: no parent at all, then a parent whose work pointer
    // is zero. The second round has to restore the parent first.
    for (const bool no_parent : {true, false}) {
        if (no_parent) {
            put(kObject, GameObject::parent, 0u);
        } else {
            put(kObject, GameObject::parent, kParent);
            put(kParent, GameObject::work, 0u);
        }
        // Enters settling directly, skipping the flight. It must also restart the settling time,
        // since the same object goes through it twice.
        caller.call(tally_flyer_set_mode, kObject, uint32_t{Data::kSettling});
        for (int i = 0; i < Data::kSettleFrames; i++) frame_run();
    }
    // One release for each round: a missing tally does not keep the flyer from ending. The game's
    // counter goes from 30 to 32, while the parent's old work stays at 7.
    EXPECT_EQ(release->call_count(), 2u);
    EXPECT_EQ(get(GameGlobals::kAddress, kPickups), 32);
    EXPECT_EQ(get(kParentWork, game::TallyFlyerParentWork::tally), 7);
}

// Runs the same cases at a second base, where the mode table, fall step and state entry have moved
// along with the overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TallyFlyerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
