// The sliding block at its link address and elsewhere: its colour state and
// direction from its kind, the slide and its pauses at both ends, the
// display cycle, the launch by the camera's trigger, the bounce, turning
// upright, the landing pause, running away from the player, and the colour
// toggle's hop.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/sliding_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::address_of;
using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SlidingBlockOverlay;
using Work = game::SlidingBlockWork;

// The overlay is loaded from kRom. kLink is the address its code is linked for and one of the two
// load addresses the tests run with.
constexpr uint32_t kRom = 0xD76020, kLink = 0x8064DCD0;
constexpr uint32_t kBlock = 0x80300000, kPlayer = 0x80300400, kGfx = 0x80310000, kWork = 0x80330000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200, kDesc = 0x80340000;
constexpr uint32_t kCamera = 0x80350000, kLook = 0x80360000, kPan = 0x800F95B0;

// Drives the block's routines directly on records placed by hand in game memory, with fakes
// standing in for the game functions around them. Records and fake call counts last for a whole
// test, so tests that loop over cases compare a count with the one taken just before the step.
class SlidingBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Positions and launch speeds are compared for exact equality, for example y staying 50.0
        // through a whole slide at 90 degrees, so the tests depend on what these tables give at
        // right angles.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Entry 0 stays zero, so the five state routines begin at entry 1. The addresses are
        // written after loading because they are those of the routines under test.
        const uint32_t states[6] = {0,
                                    address_of<sliding_block_state_rest>(),
                                    address_of<sliding_block_state_fly>(),
                                    address_of<sliding_block_state_turn_upright>(),
                                    address_of<sliding_block_state_landed>(),
                                    address_of<sliding_block_state_run>()};
        for (uint32_t s = 0; s < 6; s++)
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, states[s]);
        // The slide is a ring of six steps: wait, start out, slide out, wait, start back, slide
        // back. The same wait routine serves both ends.
        const uint32_t steps[6] = {
            address_of<sliding_block_step_wait>(),       address_of<sliding_block_step_start_out>(),
            address_of<sliding_block_step_slide_out>(),  address_of<sliding_block_step_wait>(),
            address_of<sliding_block_step_start_back>(), address_of<sliding_block_step_slide_back>()};
        for (uint32_t s = 0; s < 6; s++) mem().write<uint32_t>(base + Data::kSlideSteps + 4 * s, steps[s]);
        // Each entry has its own value, so the frame id seen on the block tells which entry was
        // read; the run delays below work the same way.
        for (uint32_t i = 0; i < 8; i++) mem().write<uint16_t>(base + Data::kCycleFrames + 2 * i, uint16_t(100 + i));
        for (uint32_t i = 0; i < Data::kRunDelayCount; i++)
            mem().write<uint32_t>(base + Data::kRunDelays + 4 * i, 10 + i);
        // The three vertical steps and the horizontal one differ from each other, so a routine
        // reading the wrong constant shows up in the value it stores.
        mem().write<float>(base + Data::kToggleStepY, 0.2f);
        mem().write<float>(base + Data::kSlideRise, 0.5f);
        mem().write<float>(base + Data::kSlideFall, 0.25f);
        mem().write<float>(base + Data::kLaunchZ, 3.0f);
        mem().write<float>(base + Data::kLaunchStepX, 0.1f);
        mem().write<float>(base + Data::kLaunchStepY, 0.3f);

        make<GameObject>(kBlock)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::kind_code, Data::kFirstKind);
        put(kDesc, ObjKindDesc::image_data, kLook);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        // The list flag starts at 1 so that the set-up has to clear it, and the launch has to put
        // it back. Two entries are needed because the contact under the block is read from entry
        // 1.
        make<ProbeHeader>(kHeader)
            .set(ProbeHeader::entries, kEntries)
            .set(ProbeHeader::count, 2u)
            .set(ProbeHeader::want_list1, int16_t{1});
        for (uint32_t i = 0; i < 2; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        make<GameObject>(kPlayer);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<CameraRecord>(kCamera);
        // The fake reads work_result when it is called, not when it is installed, so a test can
        // make the next allocation fail by setting it to 0.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = work_result; });
        // This fake only records the call. The block's memory stays as it was, so a test can still
        // read its fields after it has been destroyed.
        destroy = &replace<object_destroy>("destroy");
        leave = &replace<object_leave_contact_lists>("leave");
        join = &replace<object_join_contact_lists>("join");
        random = &replace<random_next>("random").returns(1);
        replace<sound_args_pan>("pan").returns(kPan);
        sound = &replace<sound_request_effect>("sound");
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        toggle = &replace<rotating_block_turn>("toggle").returns(0);
        look = &replace<object_palette_select>("look");
        // By default there is no player, the random number is 1, the block is on screen and the
        // colour toggle does not fire; tests override these one at a time.
        player = &replace<player_find>("player").returns(0);
    }
    // Kind and position must be in the record before the call, since the set-up derives direction,
    // colour state and slide base from them. Repeated calls reuse the same block, work and header
    // without clearing them, so leftovers from an earlier case are still there when the set-up
    // runs.
    void set_up(uint16_t kind = Data::kFirstKind, float x = 0.0f, float y = 50.0f) {
        put(kBlock, GameObject::kind_code, kind);
        record<GameObject>(kBlock).set(GameObject::local_pos, {x, y, 0.0f});
        caller.call(sliding_block_set_up, kBlock);
    }
    // Calls whatever routine the block holds at that moment, so a mode change made in one frame
    // takes effect in the next. The motion routine is not called here; any change of speed or
    // position seen after a run comes from the state routine itself.
    void run() { caller.call_addr(get(kBlock, GameObject::state_routine), kBlock); }
    int sub() const { return get(kBlock, GameObject::sub_state); }
    // Only entry 1 is written; entry 0 keeps what the fixture gave it.
    void contact(bool on) { put(kEntries + ProbeEntry::kSize, ProbeEntry::valid, static_cast<uint8_t>(on ? 1 : 0)); }

    uint32_t base = 0, work_result = kWork;
    FakeFunction *destroy = nullptr, *leave = nullptr, *join = nullptr, *random = nullptr, *sound = nullptr,
                 *on_screen = nullptr, *toggle = nullptr, *look = nullptr, *player = nullptr;
};

// Bits 4-5 of the placed x pick the colour state (the look and the probe
// codes with it); the kind picks the direction.
TEST_P(SlidingBlockTest, ColourStateAndDirectionComeFromItsPlacing) {
    // The code at the load base returns the address of the set-up routine, wherever the overlay
    // was loaded.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), address_of<sliding_block_set_up>());
    struct Case {
        float x;
        int32_t state;
        uint32_t look;  // 0: the kind's own, not set
        uint16_t edge_a, edge_b;
        uint16_t kind;
        float angle;
    };
    // Bits 4-5 of x map to the states 1, 2, 0, 3 in that order. 40 is binary 101000, so the bits
    // are 2: state 0 and look offset 2 * 512 = 1024. For -1 both bits are set, giving 3, so
    // negative positions work too. The angle is 45 degrees per kind above 0x4547: 0x454A is 3
    // above it, hence 135.
    for (const Case c :
         {Case{0.0f, 1, 0, 0x2422, 0x2444, 0x4547, 0.0f}, Case{16.0f, 2, 512, 0x2242, 0x2244, 0x4548, 45.0f},
          Case{40.0f, 0, 1024, 0x4222, 0x2244, 0x454A, 135.0f}, Case{-1.0f, 3, 1536, 0x2224, 0x4244, 0x454E, 315.0f}}) {
        const size_t looks = look->call_count();
        set_up(c.kind, c.x, 50.0f);
        EXPECT_EQ(get(kBlock, GameObject::variant), c.state) << c.x;
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_a)), c.edge_a) << c.x;
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_b)), c.edge_b) << c.x;
        if (c.look == 0) {
            // For bits 0 the palette routine must not be called at all, so the count is compared
            // instead of the last call's argument.
            EXPECT_EQ(look->call_count(), looks);
        } else {
            EXPECT_EQ(look->last_call().arg(1), kLook + c.look);
        }
        EXPECT_EQ(get(kBlock, GameObject::local_rot[2]), c.angle);
        // The placed position is kept in the work record as the point the slide is measured from.
        EXPECT_EQ(get(kWork, Work::base[0]), c.x);
        EXPECT_EQ(get(kWork, Work::base[1]), 50.0f);
    }
    EXPECT_EQ(get(kBlock, GameObject::work), kWork);
    EXPECT_EQ(get(kBlock, GameObject::pose), 1) << "bit 0 of the random number";
    EXPECT_EQ(sub(), Data::kRest);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), address_of<sliding_block_state_rest>());
    // At rest the position comes from the base and the slide offset; a motion routine is installed
    // only by the launch.
    EXPECT_EQ(get(kBlock, GameObject::motion_routine), 0u);
    // The graphics address has to follow the load address, so it is checked against base and not
    // against the linked value.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0) << "untouchable until launched";
    EXPECT_EQ(leave->last_call().arg(0), kBlock);
    EXPECT_EQ(destroy->call_count(), 0u);
}

// Without work it goes; a kind outside the eight would get no state
// routine at all, so it goes too.
TEST_P(SlidingBlockTest, WithoutWorkOrForAnotherKindItGoes) {
    struct Case {
        uint16_t kind;
        uint32_t work;
    };
    // The first case has a valid kind but no work; the other two have work but lie just below and
    // just above the valid range 0x4547 to 0x454E.
    for (const Case c : {Case{0x4549, 0}, Case{0x4546, kWork}, Case{0x454F, kWork}}) {
        // Zeroed before each case, so a zero afterwards shows that the set-up stored no routine.
        put(kBlock, GameObject::state_routine, 0u);
        work_result = c.work;
        const size_t destroyed = destroy->call_count();
        set_up(c.kind);
        EXPECT_EQ(destroy->call_count(), destroyed + 1) << c.kind;
        EXPECT_EQ(get(kBlock, GameObject::state_routine), 0u) << c.kind;
    }
}

// At rest it slides 0 to 16 along its angle (90 degrees: to the right),
// never past either end, each end held for 120 frames, the frame it arrives
// and the two steps that start the next move; a speed landing exactly on
// the end ends the move as one passing it.
TEST_P(SlidingBlockTest, TheSlideStaysWithinItsEndsAndPausesAtEach) {
    for (const float rise : {0.5f, 2.0f}) {
        mem().write<float>(base + Data::kSlideRise, rise);
        mem().write<float>(base + Data::kSlideFall, rise);
        set_up(0x4549, 100.0f, 50.0f);
        std::vector<int> top, bottom;
        int run_top = 0, run_bottom = 0;
        // A stay is recorded only once the block has left that end. Two recorded top stays
        // therefore need the first wait, three moves, both top stays and the bottom stay between
        // them, of which the last three alone take 3 * 123 = 369 frames.
        for (int i = 0; i < 600; i++) {
            run();
            const float offset = get(kWork, Work::offset);
            ASSERT_GE(offset, 0.0f);
            ASSERT_LE(offset, 16.0f);
            // At 90 degrees only x may change; any rounding in the other axis would fail this
            // exact comparison.
            EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 50.0f);
            EXPECT_GE(get(kBlock, GameObject::local_pos[0]), 100.0f);
            if (offset == 16.0f) {
                run_top++;
            } else if (run_top != 0) {
                top.push_back(run_top);
                run_top = 0;
            }
            if (offset == 0.0f) {
                run_bottom++;
            } else if (run_bottom != 0) {
                bottom.push_back(run_bottom);
                run_bottom = 0;
            }
        }
        ASSERT_GE(top.size(), 2u) << rise;
        // One arrival frame, 120 frames of waiting and two starting steps: 1 + 120 + 2 = 123,
        // whatever the speed.
        EXPECT_EQ(top[0], 123) << rise;
        EXPECT_EQ(top[1], 123) << rise;
        ASSERT_GE(bottom.size(), 2u) << rise;
        EXPECT_EQ(bottom[1], 123) << rise << " (the first counts from the set-up)";
    }
}

// Each display frame shows for the delay and one more frame; the cycle of
// eight wraps.
TEST_P(SlidingBlockTest, TheDisplayCycleWraps) {
    set_up();
    std::vector<uint16_t> shown;
    for (int i = 0; i < 36; i++) {
        // A delay of 3 keeps a frame for four calls, so sampling every fourth call gives nine
        // samples from 36. The first call already advances, showing entry 1 (101); entry 0 (100)
        // comes up eighth, after the wrap.
        caller.call(sliding_block_cycle_display, kBlock, 3u);
        if (i % 4 == 0) shown.push_back(get(kBlock, GameObject::frame_id));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{101, 102, 103, 104, 105, 106, 107, 100, 101}));
}

// The trigger launches it only on screen: thrown against its angle, falling
// towards 4, touchable, with its sound; not moved along the slide that frame.
TEST_P(SlidingBlockTest, TheTriggerLaunchesItOnScreenOnly) {
    struct Case {
        uint16_t kind;
        float vx, vy;
    };
    // The launch speed is 2, directed opposite to the angle: kind 0x4549 slides to the right at 90
    // degrees and is thrown with x speed -2, while 0x454D at 270 degrees gets +2.
    for (const Case c : {Case{0x4547, 0.0f, -2.0f}, Case{0x4549, -2.0f, 0.0f}, Case{0x454D, 2.0f, 0.0f}}) {
        set_up(c.kind, 100.0f, 50.0f);
        // A nonzero shake count in the camera record is the trigger. It stays set through the
        // off-screen frame, so the block is launched as soon as the screen test passes.
        put(kCamera, CameraRecord::shake_left, uint8_t{1});
        on_screen->returns(0);
        run();
        EXPECT_EQ(sub(), Data::kRest) << "off screen";
        // The offset is changed without moving the block. If the launch frame still placed it from
        // base and offset, the position would jump and the two equality checks below would fail.
        put(kWork, Work::offset, 4.0f);
        const float x = get(kBlock, GameObject::local_pos[0]), y = get(kBlock, GameObject::local_pos[1]);
        on_screen->returns(1);
        run();
        EXPECT_EQ(sub(), Data::kFly);
        EXPECT_EQ(get(kBlock, GameObject::local_pos[0]), x);
        EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), y);
        EXPECT_EQ(get(kBlock, GameObject::velocity[0]), c.vx) << c.kind;
        EXPECT_EQ(get(kBlock, GameObject::velocity[1]), c.vy) << c.kind;
        EXPECT_EQ(get(kBlock, GameObject::target_velocity[0]), 0.0f);
        EXPECT_EQ(get(kBlock, GameObject::target_velocity[1]), 4.0f);
        EXPECT_EQ(get(kBlock, GameObject::velocity_step[0]), 0.1f);
        EXPECT_EQ(get(kBlock, GameObject::velocity_step[1]), 0.3f);
        EXPECT_EQ(get(kBlock, GameObject::local_pos[2]), 3.0f);
        EXPECT_EQ(get(kBlock, GameObject::motion_routine), address_of<object_motion_default>());
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
        EXPECT_EQ(join->last_call().arg(0), kBlock);
        // It is 1 in each of the three cases although they share one work record, so the count
        // does not carry over from one set-up to the next.
        EXPECT_EQ(get(kWork, Work::launches), 1);
        EXPECT_EQ(sound->last_call().arg(0), Data::kLaunchSound);
        EXPECT_EQ(sound->last_call().arg(1), kPan);
        put(kCamera, CameraRecord::shake_left, uint8_t{0});
    }
    // Once launched, the lists are no longer left.
    const size_t left = leave->call_count();
    // Relies on the last case above having left the block launched.
    caller.call(sliding_block_leave_lists_unlaunched, kBlock);
    EXPECT_EQ(leave->call_count(), left);
}

// In flight its speeds step towards their targets; the first contact
// bounces it at half its fall.
TEST_P(SlidingBlockTest, TheFirstContactBouncesIt) {
    set_up(0x4549);
    put(kCamera, CameraRecord::shake_left, uint8_t{1});
    // The first run launches with speed (-2, 0); the second is the first flying frame and adds the
    // steps 0.1 and 0.3, giving (-1.9, 0.3).
    run();
    run();
    EXPECT_EQ(sub(), Data::kFly);
    EXPECT_FLOAT_EQ(get(kBlock, GameObject::velocity[0]), -1.9f);
    EXPECT_FLOAT_EQ(get(kBlock, GameObject::velocity[1]), 0.3f);
    put(kBlock, GameObject::velocity[1], 3.7f);
    contact(true);
    // The contact flag of entry 1 is set, but with a count of 1 that entry lies outside the
    // header's range and must be ignored.
    put(kHeader, ProbeHeader::count, 1u);
    run();
    EXPECT_EQ(sub(), Data::kFly) << "a kind without probe 1 has nothing under it";
    put(kHeader, ProbeHeader::count, 2u);
    // The step is applied before the bounce: 3.7 + 0.3 = 4.0, and half of that reversed is -2.0.
    // Bouncing first would give -1.85. The speed is written again because the frame before has
    // already stepped it.
    put(kBlock, GameObject::velocity[1], 3.7f);
    run();
    EXPECT_EQ(sub(), Data::kTurn);
    EXPECT_FLOAT_EQ(get(kBlock, GameObject::velocity[1]), -2.0f);
}

// Upright the short way round, 10 degrees a frame; landed only on contact
// once upright.
TEST_P(SlidingBlockTest, ItTurnsUprightAndLandsOnlyUpright) {
    set_up();
    struct Case {
        float angle;
        bool touch;
        float after;
        int sub;
    };
    // From 200 the short way is up through 360, from 20 it is down; exactly 180 goes down. A
    // remainder under 10 degrees ends at 0 without overshooting, as 355 and 5 show, and 350 + 10
    // is stored as 0, not 360. Turning and landing can happen in the same frame.
    for (const Case c : {Case{350.0f, false, 0.0f, Data::kTurn}, Case{10.0f, false, 0.0f, Data::kTurn},
                         Case{200.0f, true, 210.0f, Data::kTurn}, Case{180.0f, true, 170.0f, Data::kTurn},
                         Case{20.0f, true, 10.0f, Data::kTurn}, Case{355.0f, true, 0.0f, Data::kLanded},
                         Case{5.0f, true, 0.0f, Data::kLanded}}) {
        caller.call(sliding_block_set_mode, kBlock, 1u, uint32_t{Data::kTurn});
        put(kBlock, GameObject::local_rot[2], c.angle);
        // Starting from 0, a timer of 40 can only have been written by the landing.
        put(kWork, Work::timer, 0);
        contact(c.touch);
        run();
        EXPECT_EQ(get(kBlock, GameObject::local_rot[2]), c.after) << c.angle;
        EXPECT_EQ(sub(), c.sub) << c.angle;
        EXPECT_EQ(get(kWork, Work::timer), c.sub == Data::kLanded ? 40 : 0) << c.angle;
    }
}

// Landed, it waits its 40 frames, then runs away from the player (either
// way at random without one) with its sound.
TEST_P(SlidingBlockTest, AfterItsPauseItRunsAwayFromThePlayer) {
    // The set-up helper writes only the local position, while the comparison with the player uses
    // world positions, so this value holds for all the cases.
    put(kBlock, GameObject::world_pos[0], 100.0f);
    struct Case {
        uint32_t player;
        float player_x;
        uint32_t random;
        int32_t facing;
        float target;
    };
    // A player at the same x counts as being on the left, so the block runs right. With a player
    // the random number does not decide: 1 goes with facing 1 in the second and third cases, but
    // with facing 0 when there is no player.
    for (const Case c : {Case{kPlayer, 150.0f, 0, 0, -2.0f}, Case{kPlayer, 50.0f, 1, 1, 2.0f},
                         Case{kPlayer, 100.0f, 1, 1, 2.0f}, Case{0, 0.0f, 1, 0, -2.0f}, Case{0, 0.0f, 2, 1, 2.0f}}) {
        set_up();
        player->returns(c.player);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        random->returns(c.random);
        caller.call(sliding_block_set_mode, kBlock, 1u, uint32_t{Data::kLanded});
        // The mode is entered directly here, so the pause that a landing would start is written by
        // hand.
        put(kWork, Work::timer, 40);
        // With the timer at 40 the block is still landed after 40 runs; the 41st, below, starts
        // the running.
        for (int i = 0; i < 40; i++) run();
        EXPECT_EQ(sub(), Data::kLanded);
        const size_t sounds = sound->call_count();
        run();
        EXPECT_EQ(sub(), Data::kRun) << c.player_x;
        EXPECT_EQ(get(kBlock, GameObject::pose), c.facing) << c.player_x << " " << c.random;
        EXPECT_EQ(get(kBlock, GameObject::target_velocity[0]), c.target) << c.player_x;
        EXPECT_EQ(sound->call_count(), sounds + 1);
        EXPECT_EQ(sound->last_call().arg(0), Data::kRunSound);
    }
}

// Running, the display cycle's delay follows its speed (a speed beyond the
// table takes the last delay), and its sound is asked for every frame.
TEST_P(SlidingBlockTest, RunningDelayFollowsItsSpeed) {
    set_up();
    struct Case {
        float vx;
        int32_t delay;
    };
    // The delays fit an index of twice the speed's size, cut to a whole number: 1.9 gives 3.8, so
    // entry 3 and delay 13. A speed of 2.0 reaches entry 4, the last, and 3.5 and -40 are held
    // there.
    for (const Case c : {Case{0.0f, 10}, Case{0.4f, 10}, Case{-1.0f, 12}, Case{1.9f, 13}, Case{-2.0f, 14},
                         Case{3.5f, 14}, Case{-40.0f, 14}}) {
        caller.call(sliding_block_set_mode, kBlock, 1u, uint32_t{Data::kRun});
        put(kBlock, GameObject::velocity[0], c.vx);
        // The target equals the speed, so stepping towards it leaves the speed being tested
        // unchanged.
        put(kBlock, GameObject::target_velocity[0], c.vx);
        // The display countdown starts expired, so the first run reloads it and the field then
        // holds the chosen delay.
        put(kBlock, GameObject::kind_word, 0);
        const size_t sounds = sound->call_count();
        run();
        EXPECT_EQ(get(kBlock, GameObject::kind_word), c.delay) << c.vx;
        run();
        EXPECT_EQ(sound->call_count(), sounds + 2) << c.vx;
    }
}

// The colour toggle, waiting or running, stops it and makes it hop; the
// landing pause does not run on that frame.
TEST_P(SlidingBlockTest, TheColourToggleMakesItHop) {
    for (const uint8_t from : {Data::kLanded, Data::kRun}) {
        set_up();
        caller.call(sliding_block_set_mode, kBlock, 1u, uint32_t{from});
        // Still 7 after the run: the pause has not counted down, and the hop has not started a new
        // one.
        put(kWork, Work::timer, 7);
        put(kBlock, GameObject::velocity[0], 2.0f);
        put(kBlock, GameObject::target_velocity[0], 2.0f);
        toggle->returns(1);
        const size_t sounds = sound->call_count();
        run();
        EXPECT_EQ(sub(), Data::kTurn);
        EXPECT_EQ(get(kBlock, GameObject::velocity[0]), 0.0f);
        EXPECT_EQ(get(kBlock, GameObject::target_velocity[0]), 0.0f);
        EXPECT_EQ(get(kBlock, GameObject::velocity[1]), -3.0f);
        EXPECT_EQ(get(kBlock, GameObject::velocity_step[1]), 0.2f);
        EXPECT_EQ(get(kWork, Work::timer), 7);
        // No sound is asked for on the toggle frame, even from the running mode, which otherwise
        // asks for one each frame.
        EXPECT_EQ(sound->call_count(), sounds);
        // The fake keeps its return value, so it is set back before the next starting mode is
        // tried.
        toggle->returns(0);
    }
}

// Each test runs once at the link address and once at another one, so code or data reached through
// a fixed linked address instead of the load base fails in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SlidingBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
