// The swarm overlay at the link address and elsewhere: the holder's state
// setter, its player window and its reaction to the partner's touch, and
// the swarm's setter and removal.
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/swarm.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::SwarmOverlay;

// Game records are laid out at fixed addresses in the console's memory, and the overlay's routines
// run against them through caller. The fixture loads the overlay at the parameter address, arms a
// holder, sets up a partner whose touch it accepts, and puts recording fakes in place of the sound
// and release routines. Each test then changes the fields or tables its routine reads, calls it,
// and checks both the memory and the recorded calls.
constexpr uint32_t kRom = 0xB9F160, kLink = 0x8043EF00;
constexpr uint32_t kHolder = 0x80300000, kOther = 0x80300400, kOtherWork = 0x80300800, kPlayer = 0x80300C00;
constexpr uint32_t kMotions = 0x80301000, kEntries = 0x80301400, kArgs = 0x80302000;
constexpr uint32_t kRoutine = 0x807E0000, kStart = 0x807E0100, kHandler = 0x807E0200, kStep = 0x807E0300;

class SwarmTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The defaults describe a touch that succeeds: an armed holder and a partner of the right kind
    // and mode. A test that needs another state has to overwrite these fields itself.
    SwarmTest() {
        base = GetParam();
        // GoogleTest's ASSERT macros return from the function, which a constructor does not allow,
        // so a failed load is reported here but the set-up goes on.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kHolder).set(GameObject::sub_state, Data::kSubArmed);
        make<GameObject>(kOther).set(GameObject::kind_code, game::ObjId::kPartnerKind)
            .set(GameObject::mode, Data::kToucherMode).set(GameObject::work, kOtherWork)
            .set(GameObject::screen_x, 40).set(GameObject::screen_y, 50);
        // The touch hands this word on as the second argument of the hand-over call, where the
        // test expects 6.
        mem().write<uint32_t>(kOtherWork + 0x10, 6);
        make<GameObject>(kPlayer);
        replace<func_8004700C>("player").returns(kPlayer);
        args = &replace<func_80067D5C>("sound args");
        args->returns(kArgs);
        sound = &replace<func_80067818>("sound");
        release = &replace<func_800447C8>("release subtree");
        handler = &fake(kHandler, "hand-over");
    }
    uint32_t base = 0;
    FakeFunction *args, *sound, *release, *handler;
};

TEST_P(SwarmTest, PartnerTouchActsOnlyOnTheArmedHolderInHisLayeredMode) {
    mem().write<uint32_t>(Data::touch_handler.addr, kHandler);
    // kind, mode, holder sub-state -> acts
    const std::tuple<uint16_t, uint8_t, uint8_t, bool> cases[] = {
        {0x4002, 104, 4, true}, {0x4002, 103, 4, false}, {0x4001, 104, 4, false}, {0x4002, 104, 3, false},
        {0x4002, 104, 5, false}};
    // Running total over the rows. The first row raises it to 1 and the other four leave it there,
    // so a wrongly accepted row shows up as an extra release.
    size_t acted = 0;
    for (const auto& [kind, mode, sub, acts] : cases) {
        put(kOther, GameObject::kind_code, kind);
        put(kOther, GameObject::mode, mode);
        // Written again for each row, because an accepted touch moves the holder on to
        // kSubTouched.
        put(kHolder, GameObject::sub_state, sub);
        caller.call(func_804422D0, kHolder, kOther, 0, 0);
        if (acts) acted++;
        EXPECT_EQ(release->call_count(), acted) << kind << " " << int{mode} << " " << int{sub};
        EXPECT_EQ(get(kHolder, GameObject::sub_state), acts ? Data::kSubTouched : sub);
    }
    // The rejected rows add no calls, so the last recorded ones still come from the first row.
    EXPECT_EQ(handler->last_call().arg(0), kOther);
    EXPECT_EQ(handler->last_call().arg(1), 6u);
    EXPECT_EQ(args->last_call().arg(0), 7u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kTouchSound);
    EXPECT_EQ(sound->last_call().arg(1), kArgs);
    // A second touch in the same frame finds it touched already.
    put(kHolder, GameObject::sub_state, Data::kSubArmed);
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    put(kOther, GameObject::mode, uint8_t{104});
    caller.call(func_804422D0, kHolder, kOther, 0, 0);
    caller.call(func_804422D0, kHolder, kOther, 0, 0);
    // The rows left the count at 1. Of the two calls above, the first takes the holder out of
    // kSubArmed and the second is refused, which gives 2.
    EXPECT_EQ(release->call_count(), 2u);
}

TEST_P(SwarmTest, TouchWithNoHandOverRoutineStillLetsThePartnerGo) {
    // A zero slot means there is no routine to call. The release must not depend on it.
    mem().write<uint32_t>(Data::touch_handler.addr, 0u);
    caller.call(func_804422D0, kHolder, kOther, 0, 0);
    EXPECT_EQ(handler->call_count(), 0u);
    EXPECT_EQ(release->call_count(), 1u);
}

// The rows sit on the window's edges: in x, -120 is outside and 0 inside; in y, -120 is inside and
// 120 outside.
TEST_P(SwarmTest, PlayerWindowLiesLeftOfTheHolder) {
    // player - holder (x, y) -> inside
    const std::tuple<float, float, int> cases[] = {{0.0f, 0.0f, 1},    {-119.0f, 119.0f, 1}, {-120.0f, 0.0f, 0},
                                                   {0.5f, 0.0f, 0},    {-10.0f, -120.0f, 1}, {-10.0f, 120.0f, 0}};
    for (const auto& [dx, dy, inside] : cases) {
        // The holder stands away from the origin, so the result has to come from the difference.
        // The second row, for example, puts the player at (-19, 169).
        record<GameObject>(kPlayer).set(GameObject::local_pos, {100.0f + dx, 50.0f + dy, 0.0f});
        record<GameObject>(kHolder).set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
        EXPECT_EQ(caller.call(func_804424DC, kHolder), inside) << dx << " " << dy;
    }
}

TEST_P(SwarmTest, HolderSetterTakesItsTablesAndArmsOnItsStepRoutine) {
    // The three tables are indexed by sub-state with four bytes per slot, and are written relative
    // to base so that they land in the loaded copy.
    mem().write<uint32_t>(base + Data::kHolderRoutines + Data::kHolderRoutineRow + 4 * Data::kSubArmed, kRoutine);
    mem().write<uint32_t>(base + Data::kHolderMotions + 4 * Data::kSubArmed, kMotions);
    mem().write<uint32_t>(base + Data::kHolderEntries + 4 * Data::kSubArmed, kEntries);
    // Descriptors are 44 bytes apart and entries 20, so descriptor 2 lies at kMotions + 88 and
    // entry 1 at kEntries + 20.
    mem().write<int32_t>(kMotions + 44 * 2, 1);  // descriptor 2 chooses entry 1
    mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::start_routine.offset, kStart);
    FakeFunction& start = fake(kStart, "entry start");
    // Imitates the one effect the setter needs from the copy: the first word of the descriptor in
    // r5 becomes the entry index of the object in r4. Without it the setter could not reach entry
    // 1.
    replace<func_80048490>("copy motion").does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::state_entry_index.set(rdram, static_cast<uint32_t>(ctx->r4), zadove::test::ConsoleArena::get().read<int32_t>(static_cast<uint32_t>(ctx->r5)));
    });
    replace<func_80048378>("clean velocity");
    // The constructor armed the holder, so it goes back to 0 to make the arming visible.
    put(kHolder, GameObject::sub_state, uint8_t{0});
    FakeFunction& step = fake(kStep, "step routine");
    step.returns(1);
    caller.call(func_8044263C, kHolder);  // no step routine: stays
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 0);
    put(GameObject::step_block.at(kHolder), game::ObjStepBlock::routine, kStep);
    caller.call(func_8044263C, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), Data::kSubArmed);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine);
    EXPECT_EQ(start.call_count(), 0u);  // step 0 chose entry 0, which has no start
    // Step 2 selects descriptor 2, whose first word is 1, so the setter takes entry 1 and runs its
    // start routine.
    caller.call(func_8044284C, kHolder, 1, Data::kSubArmed, 2);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kHolder, GameObject::motion_index), 2);
    EXPECT_EQ(get(GameObject::step_block.at(kHolder), game::ObjStepBlock::chain), kEntries + 20);
}

TEST_P(SwarmTest, SwarmRemovalStopsItsSoundOnlyWhenItHasOne) {
    FakeFunction& stop = replace<func_80067878>("stop sound");
    FakeFunction& teardown = replace<func_80045BD8>("teardown");
    put(kHolder, GameObject::sound_column, Data::kNoColumn);
    caller.call(func_8043F054, kHolder);
    EXPECT_EQ(stop.call_count(), 0u);
    put(kHolder, GameObject::sound_column, int16_t{2});
    caller.call(func_8043F054, kHolder);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), Data::kSwarmSound);
    EXPECT_EQ(stop.last_call().arg(1), 2u);
    // Teardown runs on both removals, with or without a sound.
    EXPECT_EQ(teardown.call_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
