// The switch blocks in a scene on the real object core, creation, lists,
// probes, motion and sounds, at their link address and elsewhere: a
// stood-on switch settles on the floor, sinks under the player and starts
// the timer; timed blocks come and go with it; a hit switch flies and
// fires; the spawn hook makes a switch that is set up at once. The effect
// slot stays empty throughout: its puffs are skipped.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/timer_switches.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using Data = game::TimerSwitchOverlay;
// The address of the global record whose fields the tests read and write directly, above all
// timed_countdown, which the switches start and the timed blocks follow.
constexpr uint32_t G = GameGlobals::kAddress;

constexpr uint32_t kRom = 0xE05830, kLink = 0x806F1580;

// Loads the overlay at the address under test and fills in the tables its code reads: state
// routines, motion descriptors, press steps and the hit block's step entry. All of them are
// written relative to base, so a routine that used the link address without relocating it would
// miss them in the second run.
class TimerSwitchScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The place in this list is the sub-state number the tests compare with: 2 is the switch
        // at rest, 3 a shown timed block, 4 the press, 5 the wait after it and 7 the end.
        const uint32_t stood[8] = {
            game::address_of<switch_block_stood_state_absent>(), game::address_of<switch_block_stood_state_hidden>(),
            game::address_of<switch_block_stood_state_switch>(), game::address_of<switch_block_stood_state_timed>(),
            game::address_of<switch_block_stood_state_press>(),  game::address_of<switch_block_stood_state_pressed>(),
            game::address_of<switch_block_stood_state_vanish>(), game::address_of<switch_block_stood_state_end>()};
        // The hit block shares the meaning of sub-states 0 to 3 with the stood-on block but has
        // six in all: 4 is its flight and 5 its end.
        const uint32_t hit[6] = {
            game::address_of<switch_block_hit_state_absent>(), game::address_of<switch_block_hit_state_hidden>(),
            game::address_of<switch_block_hit_state_switch>(), game::address_of<switch_block_hit_state_timed>(),
            game::address_of<switch_block_hit_state_flight>(), game::address_of<switch_block_hit_state_done>()};
        // Every sub-state falls at up to 4 a frame, a quarter more each.
        const uint32_t motion = scene_memory(MotionDescriptor::kSize);
        // The parameters are raw words, so floats go in as their bits. Parameter 1 is the limit of
        // the vertical speed and parameter 4 its change per frame; positive is downward.
        put(motion, MotionDescriptor::params[1], std::bit_cast<uint32_t>(4.0f));
        put(motion, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.25f));
        // The hit table has six entries, so its writes stop at s = 5, while both motion lists get
        // eight. They all point at the one descriptor, so a change of sub-state does not change
        // how a block falls.
        for (uint32_t s = 0; s < 8; s++) {
            mem().write<uint32_t>(base + Data::kStoodStates + Data::kStoodStateRow + 4 * s, stood[s]);
            if (s < 6) mem().write<uint32_t>(base + Data::kHitStates + Data::kHitStateRow + 4 * s, hit[s]);
            mem().write<uint32_t>(base + Data::kStoodMotions + 4 * s, motion);
            mem().write<uint32_t>(base + Data::kHitMotions + 4 * s, motion);
        }
        // Step i lies half a unit lower than the one before, and a scale of 1 at each step keeps
        // the block's height, so the press shows as sinking alone.
        for (uint32_t i = 0; i < Data::kPressStepCount; i++) {
            put(base + Data::kPressSteps + game::PressStep::kSize * i, game::PressStep::height, 0.5f * i);
            put(base + Data::kPressSteps + game::PressStep::kSize * i, game::PressStep::scale_y,
                std::bit_cast<uint32_t>(1.0f));
        }
        // The entry is built in scene memory and then copied word by word over the overlay's own,
        // because the hit block looks for it at that fixed place. Its first pose, 2, is the
        // frame_id the hit test expects.
        const uint32_t played = forward_entry({2, 3}, 4);
        for (uint32_t i = 0; i < game::ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + Data::kHitEntries + i, mem().read<uint32_t>(played + i));
        // The tables must be filled before blocks are placed, since their inits read them. The
        // probe point has a positive y, and y grows downward, so it lies 8 under the block's
        // origin and finds the floor there.
        for (const uint16_t kind : {Data::kStoodSwitchKind, Data::kStoodTimedKind, Data::kHitSwitchKind}) {
            set_probe_points(kind, {{0, 8, 0}});  // its foot
            add_overlay_kind(kind, kRom);
        }
    }
    int32_t timer() const { return get(G, GameGlobals::timed_countdown); }
    uint32_t base = 0;
};

TEST_P(TimerSwitchScene, AStoodOnSwitchSettlesSinksUnderThePlayerAndStartsTheTimer) {
    const uint32_t o = place(Data::kStoodSwitchKind, 300.0f, 100.0f);
    // Gaining a quarter a frame, the block reaches its limit of 4 after 16 frames; sixty frames
    // cover roughly 200 units, enough to land. The exact comparison of y after five more frames
    // then shows that it neither sinks on nor jitters.
    step(60);
    ASSERT_TRUE(live(o));
    const float rest = y(o);
    EXPECT_GT(rest, 100.0f) << "it fell";
    step(5);
    EXPECT_EQ(y(o), rest) << "and rests on the floor";
    EXPECT_EQ(get(o, GameObject::sub_state), 2);
    EXPECT_EQ(timer(), 0);

    // A block takes the player as standing on it when the player's parent is the block, so setting
    // that field stands in for walking onto it.
    put(player, GameObject::parent, o);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), 4);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kPressSound)}));
    // Nine frames go through press steps 0 to 8, one more finds the steps used up and moves on to
    // sub-state 5, and ten count the wait down to 0. The timer starts on the frame after these
    // twenty.
    step(9 + 1 + 10);
    EXPECT_EQ(get(o, GameObject::sub_state), 5);
    EXPECT_EQ(timer(), 0);
    // The player is let go before the last frame, and the timer starts all the same: a switch that
    // is already pressed no longer needs anyone on it.
    put(player, GameObject::parent, 0u);
    step();
    EXPECT_EQ(timer(), Data::kSwitchFrames);
    EXPECT_EQ(get(o, GameObject::sub_state), 7);
    // Sub-state 7 releases the block when it next runs; the spare frames let the real object core
    // finish the removal.
    step(3);
    EXPECT_FALSE(live(o)) << "gone with its subtree";
}

TEST_P(TimerSwitchScene, ATimedBlockComesAndGoesWithTheTimer) {
    const uint32_t o = place(Data::kStoodTimedKind, 200.0f, 100.0f);
    step(10);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::sub_state), 0);
    // The timer is written directly, with no switch involved. Its 30 frames outlast the eleven
    // stepped before it is cleared, so the block cannot hide early even as the count runs down.
    put(G, GameGlobals::timed_countdown, 30);
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::sub_state), 3);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kShowSound)}));
    step(10);
    EXPECT_EQ(get(o, GameObject::sub_state), 3);
    put(G, GameGlobals::timed_countdown, 0);
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::sub_state), 0);
    EXPECT_TRUE(live(o));
}

TEST_P(TimerSwitchScene, AHitSwitchFliesAndFiresAsItFallsBack) {
    const uint32_t o = place(Data::kHitSwitchKind, 250.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), 2);
    EXPECT_EQ(get(o, GameObject::frame_id), 2) << "the first pose of its entry";
    // The contact routine tells who hit the block by the kind code, so a blank record with the
    // partner's kind is enough. It is never placed in the scene and the contact is called by hand.
    const uint32_t partner = scene_memory(0x250);
    put(partner, GameObject::kind_code, game::ObjId::kPartnerKind);
    caller.call(switch_block_hit_contact, o, partner);
    EXPECT_EQ(get(o, GameObject::sub_state), 4);
    float top = y(o);
    int frames = 0;
    // live comes first so that a removed block is not read, and the cap of 120 frames ends the
    // loop if the switch never fires. Up is the smaller y, hence the minimum for the top of the
    // flight.
    while (live(o) && get(o, GameObject::sub_state) == 4 && frames < 120) {
        step();
        top = std::min(top, y(o));
        frames++;
    }
    EXPECT_LT(top, 80.0f) << "it rose";
    // The loop stops in the very frame that leaves sub-state 4, so the timer still holds its full
    // starting value.
    EXPECT_EQ(timer(), Data::kSwitchFrames);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kHitSound)}));
    step(3);
    EXPECT_FALSE(live(o));
}

TEST_P(TimerSwitchScene, TheSpawnHookMakesASwitchSetUpAtOnce) {
    // No block has been placed yet: the hook is set by the overlay's entry when it is asked for
    // the stood-on switch's kind, not by a block's init.
    const uint32_t hook = get(G, GameGlobals::content_spawn_hook_c);
    ASSERT_EQ(hook, game::address_of<switch_block_stood_spawn>());
    const uint32_t at = scene_memory(12);
    mem().write<float>(at, 120.0f);
    mem().write<float>(at + 4, 90.0f);
    mem().write<float>(at + 8, 0.0f);
    const auto o = static_cast<uint32_t>(caller.call_addr(hook, at));
    ASSERT_NE(o, 0u);
    // The upper half is the kind, 0x45E6, and 0x4400 sits above the instance bits. The core
    // chooses the instance, so those bits are taken from the id itself and only the rest is really
    // compared.
    EXPECT_EQ(get(o, GameObject::id), 0x45E64400u | (get(o, GameObject::id) & game::ObjId::kInstanceMask));
    // Checked before any frame has run: the hook calls the init itself and does not leave it to
    // the block's first frame.
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<switch_block_stood_state_switch>());
    EXPECT_EQ(x(o), 120.0f);
    step(30);
    EXPECT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), 2);
    EXPECT_GT(y(o), 90.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimerSwitchScene, ::testing::Values(kLink, 0x80600000u));

class SwingingSwitchScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        zadove::test::SceneSetup setup;
        // The carrier takes its height from the camera and not from where it is placed: placed at
        // y 0 under a camera at y 100, it is expected at y 50.
        setup.camera_y = 100.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kCarrierStates + 4, game::address_of<swinging_switch_carrier_state>());
        mem().write<uint32_t>(base + Data::kCarrierMotions, scene_memory(MotionDescriptor::kSize));
        mem().write<uint32_t>(base + Data::kPieceStates + 4, game::address_of<swinging_switch_state_idle>());
        mem().write<uint32_t>(base + Data::kSwitchStates + 8, game::address_of<swinging_switch_state_idle_again>());
        mem().write<uint32_t>(base + Data::kSwitchStates + 12, game::address_of<swinging_switch_state_loose>());
        // Two offsets from the carrier, three floats each: the hanging switch's first, then the
        // piece's. The 40 here is the arm length the test measures on each frame.
        const float placements[6] = {0.0f, 40.0f, 0.0f, 0.0f, 20.0f, 0.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kPlacements + 4 * i, placements[i]);
        // Each row pairs a place in the overlay with its value. The place is held as a float and
        // cast back, which is exact for offsets below 2 to the 24th.
        const float constants[][2] = {{Data::kSwingDeceleration, 0.125f},
                                      {Data::kSwingAcceleration, 0.125f},
                                      {Data::kSwitchEffectDepth, 0.5f},
                                      {Data::kSwitchFall, 0.25f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
        const uint32_t played = forward_entry({4, 5}, 4);
        for (uint32_t i = 0; i < game::ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + Data::kSwitchEntries + i, mem().read<uint32_t>(played + i));
        place_math_constants();
        for (const uint16_t kind : {Data::kCarrierKind, Data::kPieceKind, Data::kHangingSwitchKind})
            add_overlay_kind(kind, kRom);
    }
    // Gives the first child of the kind, or 0 when there is none, which the callers check for
    // before they use it.
    uint32_t child_of_kind(uint32_t o, uint16_t kind) const {
        for (const uint32_t c : children(o))
            if (get(c, GameObject::kind_code) == kind) return c;
        return 0;
    }
    uint32_t base = 0;
};

TEST_P(SwingingSwitchScene, TheCarrierSwingsItsSwitchUntilItIsKnockedLooseAndFires) {
    const uint32_t o = place(Data::kCarrierKind, 300.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(o)) << "it made both children";
    EXPECT_EQ(y(o), 50.0f) << "50 below the camera's top";
    const uint32_t piece = child_of_kind(o, Data::kPieceKind), hanging = child_of_kind(o, Data::kHangingSwitchKind);
    ASSERT_NE(piece, 0u);
    ASSERT_NE(hanging, 0u);
    // The mask keeps the six bits above the instance number: 0x2000 shifted right by 10 is 8.
    EXPECT_EQ(get(hanging, GameObject::id_low) & 0xFC00, 0x2000) << "class 8";
    EXPECT_NE(get(hanging, GameObject::id_low) & game::ObjId::kInstanceMask, 0u);
    EXPECT_EQ(get(hanging, GameObject::state_routine), game::address_of<swinging_switch_state_idle_again>());
    float low = 1e9f, high = -1e9f;
    // From 22.5 degrees at rest, with 0.125 a frame each way, a quarter swing takes about 19
    // frames and a full one about 76, so 200 frames hold more than two full swings.
    for (int i = 0; i < 200; i++) {
        step();
        const float a = get(o, GameObject::local_rot[2]);
        low = std::min(low, a);
        high = std::max(high, a);
        // The switch hangs 40 along the arm at the carrier's angle (the
        // game's sine and cosine are close series).
        const float r = std::hypot(x(hanging), y(hanging));
        ASSERT_NEAR(r, 40.0f, 0.1f) << i;
        ASSERT_EQ(get(hanging, GameObject::local_rot[2]), a);
    }
    EXPECT_LT(low, -10.0f) << "it swings both ways";
    EXPECT_GT(high, 10.0f);
    EXPECT_TRUE(one_shots().empty());

    const uint32_t partner = scene_memory(0x250);
    put(partner, GameObject::kind_code, game::ObjId::kPartnerKind);
    // The contact detaches the switch within the call, so its parent is 0 before another frame
    // runs, and the removal of the carrier that follows leaves the switch alive.
    caller.call(swinging_switch_contact, hanging, partner);
    EXPECT_EQ(get(hanging, GameObject::parent), 0u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kHitSound)}));
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(piece));
    ASSERT_TRUE(live(hanging));
    const float from = y(hanging);
    // The timer is still 0 after these frames and set after one more, which pins the firing to a
    // single frame.
    step(66);
    EXPECT_TRUE(live(hanging));
    EXPECT_EQ(get(G, GameGlobals::timed_countdown), 0);
    EXPECT_GT(y(hanging), from) << "it fell";
    step();
    EXPECT_EQ(get(G, GameGlobals::timed_countdown), Data::kSwitchFrames) << "69 frames after the hit";
    step(3);
    EXPECT_FALSE(live(hanging));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingSwitchScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
