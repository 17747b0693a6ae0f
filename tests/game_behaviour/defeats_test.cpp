// Defeats: the score with the chain multiplier, the vanish in a puff, and
// the spin-and-fall, squash and regrow routines a beaten object runs.
#include "follow_ring_fixture.h"
#include "game/records/handled_objects.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"

namespace follow_ring_test {
namespace {

using game::DefeatData;
using game::PickupEvent;
using game::PickupTables;

// Drives the defeat routines one call at a time on the fixture's objects, with object 0 as the
// defeater and the others as victims. A credit reads the victim's class from its header word,
// looks up the points, adds them to the tally times the chain multiplier and logs an event in the
// player's work. The chain count lives in the probe sets and passes from defeater to victim.
// Release is a fake, so objects stay readable after they vanish, and its call count shows on which
// frame a routine ends.
class DefeatTest : public FollowRingTest {
protected:
    static constexpr uint32_t kDefeater = 0;
    DefeatTest() {
        carrier_is_player();
        put(G, GameGlobals::current_slot, 3);
        // Slot 3 reads the points class from bits 8-11 of the header word.
        put(PickupTables::masks[3], 0xF00u);
        put(PickupTables::shifts[3], 8u);
        for (int32_t c = 0; c < 8; c++) put(PickupTables::points[c], 10 * c - 20);  // classes 0-2 score nothing
        released = &replace<object_tree_release>("release");
        replace<object_category_lists_unregister>("leave lists");
    }
    // Replaces the whole header word; class 3 becomes 0x300, which slot 3's mask and shift turn
    // back into 3.
    void victim(uint32_t i, uint32_t cls) { put(header(i), ProbeHeader::item_bits, cls << 8); }
    int32_t score() { return get(G, GameGlobals::tallies[1]); }
    uint8_t chain(uint32_t i) { return get(probes(i), ObjProbeSet::chain_counter); }
    int32_t logged() { return get(kWork, ObjWork::event_pending); }
    FakeFunction* released = nullptr;
};

TEST_F(DefeatTest, AChainDoublesTheMultiplierUpToSixteenAndHandsItOn) {
    // A tally that does not start at zero shows that points are added to it: 5, then 25, 65, 145.
    put(G, GameGlobals::tallies[1], 5);
    const int32_t multipliers[] = {2, 4, 8, 16, 16, 16};
    int32_t expected = 5;
    for (uint32_t k = 0; k < 6; k++) {
        const uint32_t v = 1 + k;
        victim(v, 3);  // 10 points
        caller.call(defeat_credit_source, obj(v), obj(kDefeater));
        expected += 10 * multipliers[k];
        EXPECT_EQ(score(), expected) << k;
        // The count goes on to 6 although the multiplier stays at 16 from the fourth defeat.
        EXPECT_EQ(chain(kDefeater), k + 1);
        EXPECT_EQ(chain(v), k + 1) << "the defeated object goes on with the chain";
        const uint32_t e = game::ObjWork::events.at(kWork, k);
        EXPECT_EQ(get(e, PickupEvent::code), 3) << "the class is logged on the player";
        // The event holds the multiplier, not the points scored.
        EXPECT_EQ(get(e, PickupEvent::word), multipliers[k]);
    }
    EXPECT_EQ(logged(), 6);
}

TEST_F(DefeatTest, ClassesWithoutPointsOnlyAdvanceTheChain) {
    put(G, GameGlobals::tallies[1], 100);
    // The table gives class 0 -20 points and class 2 exactly 0, so both a negative and a zero
    // entry must leave the score alone.
    for (uint32_t cls : {0u, 2u}) {
        // The defeater comes first here, while defeat_credit_source takes the victim first.
        victim(1, cls);
        caller.call(defeat_score, obj(kDefeater), obj(1));
    }
    EXPECT_EQ(score(), 100);
    EXPECT_EQ(logged(), 0);
    EXPECT_EQ(chain(kDefeater), 2);
    // Crediting nobody leaves the victim's chain alone.
    put(probes(1), ObjProbeSet::chain_counter, 7);
    caller.call(defeat_credit_source, obj(1), 0u);
    EXPECT_EQ(chain(1), 7);
}

TEST_F(DefeatTest, TheChainCounterStopsAt255AndKeepsTheTopMultiplier) {
    // The first call reaches 255 and the next two stay there; a wrap to 0 would drop the
    // multiplier back to the start of the chain.
    put(probes(kDefeater), ObjProbeSet::chain_counter, 254);
    victim(1, 3);
    for (int i = 0; i < 3; i++) caller.call(defeat_score, obj(kDefeater), obj(1));
    EXPECT_EQ(chain(kDefeater), 255);
    EXPECT_EQ(score(), 3 * 10 * 16);
}

TEST_F(DefeatTest, AVanishPuffsTwiceTheBaseSizeAndSkipsAMissingService) {
    FakeFunction& puff = puff_service();
    put(obj(1), GameObject::base_scale[0], 1.5f);
    put(probes(1), ObjProbeSet::chain_counter, 4);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    // With no defeater the victim keeps its own chain count of 4, which the sound then carries.
    caller.call(defeat_plain, obj(1), 0u);
    ASSERT_EQ(puff.call_count(), 1u);
    EXPECT_EQ(puff.last_call().arg(0), GameObject::world_pos.at(obj(1)));
    const uint32_t size = puff.last_call().arg(1);
    // The second argument points to three floats, one per axis, each 2 * 1.5.
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(mem().read<float>(size + 4 * i), 3.0f);
    EXPECT_EQ(puff.last_call().arg(2), 0x400Eu);
    EXPECT_EQ(sound.last_call().arg(0), 36u);
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), 4) << "the chain goes with the sound";
    EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, uint32_t>>{{obj(1), 0xFF}}));
    EXPECT_EQ(released->last_call().arg(0), obj(1));

    no_puff_service();
    put(obj(2), GameObject::message_routine, 0u);
    // Cleared so that the 1 seen below can only come from this second vanish.
    put(game::ObjectRun::change_flag, 0);
    caller.call(defeat_puff_vanish, obj(2));
    EXPECT_EQ(puff.call_count(), 1u);
    EXPECT_EQ(released->last_call().arg(0), obj(2)) << "released without a puff";
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(messages.size(), 1u) << "no message without a routine";
}

TEST_F(DefeatTest, SpinAndFallLasts23FramesWithTheAngleWrappedBySubtraction) {
    // The last frame ends in the vanish, so the puff service and the sound must be in place from
    // the start.
    puff_service();
    replace<sound_request_effect>();
    caller.call(defeat_spin_fall, obj(1), obj(kDefeater));
    EXPECT_EQ(get(obj(1), GameObject::mode), DefeatData::kModeSpin);
    EXPECT_EQ(get(obj(1), GameObject::state_routine), game::function_address<defeat_spin_fall_frame>);
    EXPECT_EQ(get(obj(1), GameObject::velocity[1]), -3.0f);
    EXPECT_EQ(chain(kDefeater), 1) << "credited";
    put(obj(1), GameObject::local_rot[2], 1000.0f);
    caller.call(defeat_spin_fall_frame, obj(1));
    // Whole turns are taken off until the angle is below 360, here two of them, leaving 296.
    EXPECT_EQ(get(obj(1), GameObject::local_rot[2]), 1016.0f - 720.0f);
    for (int k = 2; k <= 22; k++) caller.call(defeat_spin_fall_frame, obj(1));
    // After 22 frames 256 - 220 = 36 is left, still not below 32.
    EXPECT_EQ(released->call_count(), 0u);
    caller.call(defeat_spin_fall_frame, obj(1));
    EXPECT_EQ(released->call_count(), 1u) << "256 - 230 is below 32";
}

TEST_F(DefeatTest, SquashLastsEightFramesAndRumbles) {
    puff_service();
    replace<sound_request_effect>();
    put(obj(1), GameObject::base_scale[1], 2.0f);
    caller.call(defeat_squash, obj(1), obj(kDefeater));
    EXPECT_EQ(get(obj(1), GameObject::mode), DefeatData::kModeSquash);
    // The rumble is set by the call that starts the squash, before any frame has run.
    EXPECT_EQ(get(game::Rumble::strength[0]), 60);
    EXPECT_EQ(get(game::Rumble::decay[0]), 1);
    for (int k = 1; k <= 7; k++) {
        caller.call(defeat_squash_frame, obj(1));
        // The scale uses the value from before the call's own decrease, so the first frame still
        // shows the full 2.0 and the seventh 0.5.
        EXPECT_EQ(get(obj(1), GameObject::local_scale[1]), (256.0f - 32 * (k - 1)) / 256.0f * 2.0f) << k;
    }
    EXPECT_EQ(released->call_count(), 0u);
    caller.call(defeat_squash_frame, obj(1));
    EXPECT_EQ(released->call_count(), 1u);
}

TEST_F(DefeatTest, RegrowCountsTheAxesStillBelowTheirBase) {
    put(game::DefeatData::regrow_factor, 2.0f);
    // Only x starts below its base, so the first step counts one axis.
    record<GameObject>(obj(1)).set(GameObject::local_scale, {0.25f, 1.0f, 1.0f});
    EXPECT_EQ(call_s32(shrink_regrow_step, obj(1)), 1);
    EXPECT_EQ(get(obj(1), GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(obj(1), GameObject::local_scale[1]), 1.0f) << "an axis at its base stays";
    // Doubles x from 0.5 to its base of 1.0, so the next call finds no axis left to grow and
    // returns 0.
    caller.call(shrink_regrow_step, obj(1));
    EXPECT_EQ(call_s32(shrink_regrow_step, obj(1)), 0);
}

}  // namespace
}  // namespace follow_ring_test
