// The bobbing chaser at its link address and elsewhere: its set-up, the
// motion and step entry each sub-state change loads for its side, the
// unclamped ease, the spring bob and home band, its tests of the player,
// and the sub-states' choices: watch, slow down, pause, charge (through a
// service slot, skipped while empty), chase and the turns.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/bobbing_chaser.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BobbingChaserWork;
using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjList;
using game::ObjStateEntry;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::BobbingChaserOverlay;

constexpr uint32_t kRom = 0xDFEA80, kLink = 0x806EA7D0;
// Fixed places in the test's memory for the records, spaced so that the tables for the sub-states
// don't run into each other. kMotions has 0x1000 bytes for two descriptors a sub-state, kEntries
// 0x400 bytes for two entries a sub-state; bigger records would need wider gaps.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kWork = 0x80300500, kPlayer = 0x80300800;
constexpr uint32_t kPlayerWork = 0x80300C00, kMotions = 0x80301000, kEntries = 0x80302000, kPoses = 0x80302400;
constexpr uint32_t kRegistry = 0x80303000, kSlots = 0x80303100;
// Addresses that hold no code of their own: fakes answer calls to them. Their numbers are stored
// in the entries, the step block and the service slot, so the chaser reaches them through its data
// as it would real routines.
constexpr uint32_t kEntryStart = 0x807E0000, kStep = 0x807E0100, kChargeService = 0x807E0200;

// Runs the chaser's routines one call at a time on hand-made records, with work allocation, player
// search and sound replaced by fakes. No motion is run between frames, so a position changes here
// only when a test or the called routine writes it, and speeds can be checked apart from movement.
class BobbingChaserTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index in this list is the sub-state's number, so the order matters: watch is 0,
        // charge 4 and pause 5, the numbers the pause test lists. A routine out of place would be
        // run under another sub-state's name.
        const uint32_t routines[Data::kSubStates] = {
            game::address_of<bobbing_chaser_state_watch>(),         game::address_of<bobbing_chaser_state_slow_down>(),
            game::address_of<bobbing_chaser_state_turn>(),          game::address_of<bobbing_chaser_state_turn_back>(),
            game::address_of<bobbing_chaser_state_charge>(),        game::address_of<bobbing_chaser_state_pause>(),
            game::address_of<bobbing_chaser_state_settle>(),        game::address_of<bobbing_chaser_state_turn_about>(),
            game::address_of<bobbing_chaser_state_chase>(),         game::address_of<bobbing_chaser_state_chase_turn>(),
            game::address_of<bobbing_chaser_state_chase_turn_end>()};
        // Sub-state s, side d: descriptor with entry index d, x target 10 s + d; entry list s.
        for (uint32_t s = 0; s < Data::kSubStates; s++) {
            wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * s, routines[s]);
            // Two descriptors lie side by side for each sub-state, side 0 first, and the table
            // holds the address of the first. The side is then an index into the pair.
            const uint32_t pair = kMotions + 2 * MotionDescriptor::kSize * s;
            wr<uint32_t>(rdram(), base + Data::kMotions + 4 * s, pair);
            for (uint32_t d = 0; d < 2; d++) {
                const uint32_t m = pair + MotionDescriptor::kSize * d;
                // The variant chooses the entry within the sub-state's list, so side 1 must load
                // the second entry. With equal variants on both sides a mixed-up side would not
                // show in the chain address.
                put(m, MotionDescriptor::entry_variant, static_cast<int32_t>(d));
                put(m, MotionDescriptor::pose, static_cast<int32_t>(d));
                // The target tells both numbers apart: sub-state 3 on side 0 gives 30, sub-state 8
                // on side 1 gives 81. The parameter is stored as the bits of a float.
                put(m, MotionDescriptor::params[0], std::bit_cast<uint32_t>(10.0f * s + d));
            }
            const uint32_t list = kEntries + 2 * ObjStateEntry::kSize * s;
            wr<uint32_t>(rdram(), base + Data::kEntries + 4 * s, list);
            for (uint32_t d = 0; d < 2; d++) {
                // The same start routine serves each entry, which makes its call count a count of
                // sub-state changes, including changes from a sub-state to itself.
                put(list + ObjStateEntry::kSize * d, ObjStateEntry::start_routine, kEntryStart);
                put(list + ObjStateEntry::kSize * d, ObjStateEntry::frame_ids, kPoses);
            }
        }
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2 * i, static_cast<uint16_t>(40 + i));
        // Powers of two, so that the sums and products in these tests come out exact in a float
        // and can be compared with EXPECT_EQ rather than within a tolerance.
        const std::pair<uint32_t, float> constants[] = {{Data::kSpring, 0.125f},
                                                        {Data::kSlowX, 0.5f},
                                                        {Data::kSlowY, 0.5f},
                                                        {Data::kRestSpeed, 0.0625f},
                                                        {Data::kClimbDown, 0.25f},
                                                        {Data::kClimbUp, 0.25f},
                                                        {Data::kChaseMinusX, 0.5f},
                                                        {Data::kChasePlusX, 0.5f},
                                                        {Data::kChaseTurnDamping, 0.5f},
                                                        {Data::kChaseTurnEndDamping, 0.25f}};
        for (const auto& [at, v] : constants) wr<float>(rdram(), base + at, v);

        // Hidden and with a negative zero speed, so that set-up has something to change in both.
        // Its x of 200 and height of 100 are what the later positions are measured against.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos, {200.0f, 100.0f, 0.0f})
            .set(GameObject::world_pos, {200.0f, 100.0f, 0.0f})
            .set(GameObject::screen_x, 160)
            .set(GameObject::screen_y, 90)
            .set(GameObject::velocity, {-0.0f, 0.0f, 0.0f});
        // The player begins 50 units toward minus x at the same height, which is in front of a
        // chaser on side 0 and behind one on side 1.
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork).set(GameObject::world_pos, {150.0f, 100.0f, 0.0f});
        for (uint32_t i = 0; i < 0x100; i += 4) wr<uint32_t>(rdram(), kPlayerWork + i, 0u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // With the slots zeroed the charge finds no service unless a test fills its slot.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);

        // The work always lands at kWork, so tests can read and set its fields directly. Running
        // set-up again reuses the same memory, and values left by an earlier case stay there
        // unless set-up writes them.
        work = &replace<object_work_alloc>("work").returns(kWork);
        player = &replace<player_find>("player").returns(kPlayer);
        pan = &replace<sound_args_pan>("pan").returns(0x80304000);
        sound = &replace<sound_request_effect>("sound");
        // Stands in for an entry's start: it takes the object as its first argument and stores
        // kStep as the routine of that object's step block. Later frames then ask the step fake
        // whether the steps are over.
        start = &fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // 0 means the steps go on, 1 that they have ended. Tests that need an end switch this to 1
        // for a single frame.
        step = &fake(kStep, "step").returns(0);
    }
    // Two calls: the routine at the overlay's base returns the address of another, and that one is
    // called with the object. Set-up must come before a test uses the work's fields, since it
    // attaches the work and fills in the home and the bob.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), kObject); }
    // Calls whatever routine the object holds now, so a sub-state entered during one frame is run
    // by the next call.
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    // Forces a change in mode 1 without running the sub-state before it. It loads the motion and
    // starts the entry, so speeds a test wants are set after it, and call counts are taken after
    // it too.
    void enter(uint8_t sub, uint32_t side) { caller.call(bobbing_chaser_set_state, kObject, 1u, uint32_t{sub}, side); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint8_t sub() { return object().get(GameObject::sub_state); }
    // 0 faces minus x, 1 faces plus x.
    int32_t side() { return object().get(GameObject::motion_index); }
    // Sets the flag on the player's work; the player's own speed can also count as moving, as
    // ThePlayerTests shows.
    void moving(bool yes) { wr<uint8_t>(rdram(), game::ObjWork::camera_flag.at(kPlayerWork), yes ? 1 : 0); }

    uint32_t base = 0;
    FakeFunction *work = nullptr, *player = nullptr, *pan = nullptr, *sound = nullptr, *start = nullptr,
                 *step = nullptr;
};

TEST_P(BobbingChaserTest, InitWatchesTowardMinusXWithHomeAtItsPlace) {
    // Cleared first, so that the 1 found afterwards comes from set-up.
    put(game::ObjectRun::change_flag, uint8_t{0});
    init();
    EXPECT_EQ(work->last_call().arg(1), BobbingChaserWork::kSize);
    EXPECT_EQ(object().get(GameObject::work), kWork);
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(sub(), Data::kWatch);
    EXPECT_EQ(side(), 0);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<bobbing_chaser_state_watch>());
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    // The graphics address is the load base plus an offset, so it differs between the two load
    // addresses.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // A plain comparison with 0 would pass for -0.0 as well, so the sign bit is looked at.
    EXPECT_FALSE(std::signbit(object().get(GameObject::velocity, 0))) << "a negative zero made +0.0";
    EXPECT_EQ(get(kWork, BobbingChaserWork::bob_speed), 0.5f);
    EXPECT_EQ(get(kWork, BobbingChaserWork::bob_offset), 0.0f);
    EXPECT_EQ(get(kWork, BobbingChaserWork::home_x), 200.0f);
    EXPECT_EQ(get(kWork, BobbingChaserWork::home_y), 100.0f);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::frame_id), 40);
}

TEST_P(BobbingChaserTest, EachChangeLoadsTheMotionAndEntryOfTheSubStateAndSide) {
    init();
    // The order jumps back and forth between sub-states and sides, so values left from the change
    // before can't pass for the new ones. The expected x targets are 81, 30 and 101.
    for (const auto& [s, d] : {std::pair{uint8_t{8}, 1u}, std::pair{uint8_t{3}, 0u}, std::pair{uint8_t{10}, 1u}}) {
        SCOPED_TRACE(testing::Message() << int{s} << " " << d);
        const size_t started = start->call_count();
        enter(s, d);
        EXPECT_EQ(sub(), s);
        EXPECT_EQ(side(), static_cast<int32_t>(d));
        EXPECT_EQ(object().get(GameObject::target_velocity, 0), 10.0f * s + d);
        EXPECT_EQ(object().get(GameObject::entry_variant), static_cast<int32_t>(d));
        // The chain must point at the entry itself, not at the list: two entries for each earlier
        // sub-state, then one more on side 1.
        EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain),
                  kEntries + 2 * ObjStateEntry::kSize * s + ObjStateEntry::kSize * d);
        EXPECT_EQ(start->call_count(), started + 1);
    }
}

TEST_P(BobbingChaserTest, TheEaseStepsTowardTheTargetWithoutClamping) {
    struct Case {
        float target, speed, step, after;
    };
    // A step is added while the speed is short of the target, and nothing is cut off afterwards.
    // From 1.5 toward 2 by 0.75 it reaches 2.25 and overshoots; from 2.25 it then stays. A speed
    // already at its target stays too, whatever the step.
    for (const Case c :
         {Case{2.0f, 0.0f, 0.75f, 0.75f}, Case{2.0f, 1.5f, 0.75f, 2.25f}, Case{2.0f, 2.25f, 0.75f, 2.25f},
          Case{-2.0f, 0.0f, -0.75f, -0.75f}, Case{-2.0f, -2.25f, -0.75f, -2.25f}, Case{0.0f, 0.0f, 1.0f, 0.0f},
          Case{0.0f, -1.0f, 0.5f, -0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.speed);
        object()
            .set(GameObject::target_velocity, 1, c.target)
            .set(GameObject::velocity, 1, c.speed)
            .set(GameObject::velocity_step, 1, c.step);
        // Gets just the address of the velocity and an axis, so the target and the step are found
        // from that address. The velocity must therefore be the one inside an object, not a copy.
        caller.call(bobbing_chaser_ease, GameObject::velocity.at(kObject), 1u);
        EXPECT_EQ(object().get(GameObject::velocity, 1), c.after);
    }
}

TEST_P(BobbingChaserTest, TheBobSwingsOnItsSpringAndTheHomeBandPullsBack) {
    init();
    // From rest at 0.5: offset and speed of a spring of 1/8.
    std::vector<float> offsets;
    // The offset takes the speed first, then the speed loses an eighth of the new offset: 0.5
    // leaves a speed of 0.4375, the offset becomes 0.9375, the speed 0.3203125, the offset
    // 1.2578125. Swapping the two steps would give other numbers from the first frame on.
    for (int i = 0; i < 3; i++) {
        caller.call(bobbing_chaser_bob, kObject);
        offsets.push_back(get(kWork, BobbingChaserWork::bob_offset));
    }
    EXPECT_EQ(offsets, (std::vector<float>{0.5f, 0.9375f, 1.2578125f}));
    struct Case {
        float world_y, pull;
    };
    // Home is at 100 and the band reaches 30 to either side, edges included: 70 and 130 are left
    // alone, while half a unit beyond them moves the object 0.5 back.
    for (const Case c :
         {Case{100.0f, 0.0f}, Case{69.5f, 0.5f}, Case{70.0f, 0.0f}, Case{130.5f, -0.5f}, Case{130.0f, 0.0f}}) {
        SCOPED_TRACE(c.world_y);
        // With no bob speed or offset the spring adds nothing, so a change in local y is the pull
        // alone. The band is tested on the world height while the move goes into the local one.
        put(kWork, BobbingChaserWork::bob_speed, 0.0f);
        put(kWork, BobbingChaserWork::bob_offset, 0.0f);
        object().set(GameObject::local_pos, 1, 0.0f).set(GameObject::world_pos, 1, c.world_y);
        caller.call(bobbing_chaser_bob, kObject);
        EXPECT_EQ(object().get(GameObject::local_pos, 1), c.pull);
    }
}

TEST_P(BobbingChaserTest, ThePlayerTests) {
    struct Moving {
        uint8_t flag;
        float vx;
        int32_t moving;
    };
    // Either the flag or a sideways speed above 1 in either direction is enough; a speed of
    // exactly 1 without the flag counts as standing still.
    for (const Moving c :
         {Moving{0, 0.0f, 0}, Moving{1, 0.0f, 1}, Moving{0, 1.0f, 0}, Moving{0, -1.5f, 1}, Moving{0, 1.25f, 1}}) {
        moving(c.flag != 0);
        record<GameObject>(kPlayer).set(GameObject::velocity, 0, c.vx);
        EXPECT_EQ(call_s32(bobbing_chaser_is_moving, kPlayer), c.moving) << int{c.flag} << " " << c.vx;
    }
    struct Side {
        bool player;
        int32_t side;
        float px;
        int32_t on;
    };
    // The chaser stands at x 200. A player at exactly the same x is on its side whichever way it
    // faces, and with no player found the answer is 0.
    for (const Side c :
         {Side{true, 0, 150.0f, 1}, Side{true, 0, 200.0f, 1}, Side{true, 0, 250.0f, 0}, Side{true, 1, 250.0f, 1},
          Side{true, 1, 200.0f, 1}, Side{true, 1, 150.0f, 0}, Side{false, 0, 150.0f, 0}}) {
        player->returns(c.player ? kPlayer : 0);
        object().set(GameObject::motion_index, c.side);
        record<GameObject>(kPlayer).set(GameObject::world_pos, 0, c.px);
        EXPECT_EQ(call_s32(bobbing_chaser_player_on_side, kObject), c.on) << c.side << " " << c.px;
    }
}

TEST_P(BobbingChaserTest, WatchingItTurnsAtTheEdgeOfItsReachAndPausesForAMovingPlayer) {
    struct Case {
        int32_t side;
        float x;
        bool moving;
        uint8_t next;
    };
    // The first case is 128.5 from a home at 200 and turns. The third turns although the player
    // moves, so the edge is tested before the player. In the second the player at 150 is at its
    // back, yet it pauses: watching asks whether the player moves, not where it is.
    for (const Case c :
         {Case{0, 71.5f, false, Data::kTurn}, Case{0, 72.0f, true, Data::kPause}, Case{1, 328.5f, true, Data::kTurn},
          Case{1, 300.0f, false, Data::kWatch}, Case{0, 200.0f, true, Data::kPause}}) {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.x);
        init();
        enter(Data::kWatch, static_cast<uint32_t>(c.side));
        // A leftover count, to show that going into the pause from the watch starts the cycles
        // afresh.
        put(kWork, BobbingChaserWork::pause_cycles, 7);
        object().set(GameObject::world_pos, 0, c.x).set(GameObject::velocity, 0, 0.5f);
        moving(c.moving);
        frame();
        EXPECT_EQ(sub(), c.next);
        // The turn does not change the side when it begins; that comes when its steps end.
        EXPECT_EQ(side(), c.side);
        if (c.next == Data::kPause) {
            EXPECT_EQ(object().get(GameObject::velocity, 0), 0.0f);
            EXPECT_EQ(get(kWork, BobbingChaserWork::pause_cycles), 0);
        }
    }
}

TEST_P(BobbingChaserTest, SlowingDownItComesToRestAndRestIsHome) {
    init();
    enter(Data::kSlowDown, 1);
    // Set after the change. Both speeds halve each frame and the sum of their squares is compared:
    // 0.125 and -0.0625 after the fourth frame give about 0.0195, below 0.0625.
    object().set(GameObject::velocity, {2.0f, -1.0f, 0.0f}).set(GameObject::world_pos, 0, 260.0f);
    object().set(GameObject::kind_word, 9);
    int frames = 0;
    while (sub() == Data::kSlowDown && frames < 20) {
        frame();
        frames++;
    }
    EXPECT_EQ(frames, 4) << "2.0, 1.0, 0.5, 0.25: 0.0625 + 0.015625 is not below 1/16; 0.125 is";
    EXPECT_EQ(sub(), Data::kPause);
    EXPECT_EQ(object().get(GameObject::velocity, 0), 0.0f);
    EXPECT_EQ(object().get(GameObject::velocity, 1), 0.0f);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    // The resting place becomes the new home, so the reach of the next watch is measured from 260
    // instead of 200.
    EXPECT_EQ(get(kWork, BobbingChaserWork::home_x), 260.0f);
}

TEST_P(BobbingChaserTest, ThePauseLooksForItsCyclesAndThenChargesWatchesOrStartsAgain) {
    auto& charge = fake(kChargeService, "slot 16");
    struct Case {
        const char* what;
        bool on_side, moving, slot;
        std::vector<uint8_t> changes;  // sub-states entered, from the first frame on
    };
    // A cycle ends on frames 5, 10, 15 and so on. The first three restart the pause, and the one
    // on frame 20 decides. With nobody on its side frames 20 and 25 restart it again, and frame 30
    // goes to the watch, which pauses at once because the player is moving.
    for (const Case& c : std::vector<Case>{
             {"a moving player on its side is charged", true, true, true, {5, 5, 5, 4}},
             {"so with the slot empty, without the hit", true, true, false, {5, 5, 5, 4}},
             {"a player standing on its side is watched", true, false, true, {5, 5, 5, 0}},
             {"nobody on its side: twice more, then watch and pause again", false, true, true, {5, 5, 5, 5, 5, 0, 5}},
         }) {
        SCOPED_TRACE(c.what);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kChargeSlot, c.slot ? kChargeService : 0u);
        init();
        enter(Data::kPause, 0);
        put(kWork, BobbingChaserWork::pause_frames, 0);
        put(kWork, BobbingChaserWork::pause_cycles, 0);
        record<GameObject>(kPlayer).set(GameObject::world_pos, 0, c.on_side ? 150.0f : 250.0f);
        moving(c.moving);
        // The fakes keep counting from case to case, so each case compares with the counts at its
        // own start.
        const size_t charged = charge.call_count(), sounds = sound->call_count();
        std::vector<uint8_t> changes;
        std::vector<int> at;
        for (int i = 1; i <= 30 && changes.size() < c.changes.size(); i++) {
            const size_t started = start->call_count();
            frame();
            // A pause that starts itself again leaves the sub-state number unchanged, so changes
            // are noticed by the entry's start calls.
            if (start->call_count() == started) continue;
            // Each change starts its entry; a frame with two changes starts two.
            for (size_t k = started; k < start->call_count(); k++) {
                // After a frame with two changes just the last sub-state can be read back. The
                // earlier one is entered as the watch, the step between two pauses in the last
                // case.
                changes.push_back(k + 1 == start->call_count() ? sub() : Data::kWatch);
            }
            at.push_back(i);
        }
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(at[0], 5) << "a cycle every fifth frame";
        const bool charges = c.changes.back() == Data::kCharge;
        // The hit needs a filled slot, but the sound and the change to the charge happen without
        // it.
        EXPECT_EQ(charge.call_count() - charged, charges && c.slot ? 1u : 0u);
        EXPECT_EQ(sound->call_count() - sounds, charges ? 1u : 0u);
        if (charges) {
            EXPECT_EQ(sound->last_call().arg(0), Data::kChargeSound);
        }
    }
    // One hit over the whole table: the first case is the single one that charges with its slot
    // filled.
    ASSERT_EQ(charge.call_count(), 1u);
    const auto& hit = charge.last_call();
    EXPECT_EQ(hit.arg(0), kObject);
    EXPECT_EQ(hit.arg(1), Data::kChargeCode);
    // Floats are handed over as raw bits here, so they are compared as bits.
    EXPECT_EQ(hit.arg(2), std::bit_cast<uint32_t>(-16.0f));
    EXPECT_EQ(hit.arg(3), std::bit_cast<uint32_t>(-16.0f));
    EXPECT_EQ(hit.arg(4), 0u);
    EXPECT_EQ(hit.arg(5), 0u);
}

TEST_P(BobbingChaserTest, TheChaseClimbsWithinOneAndSpeedsAcrossToThree) {
    init();
    enter(Data::kChase, 1);
    record<GameObject>(kPlayer).set(GameObject::world_pos, {400.0f, 50.0f, 0.0f});
    moving(true);
    // The two axes are limited differently. The climb of -0.875 - 0.25 = -1.125 is cut to -1 in
    // the same frame, whereas the speed across is checked before its step is added and can pass 3
    // for one frame.
    object().set(GameObject::velocity, {2.25f, -0.875f, 0.0f});
    frame();
    EXPECT_EQ(object().get(GameObject::velocity, 1), -1.0f) << "clamped at once";
    EXPECT_EQ(object().get(GameObject::velocity, 0), 2.75f);
    frame();
    EXPECT_EQ(object().get(GameObject::velocity, 0), 3.25f) << "past 3 by less than a step";
    frame();
    EXPECT_EQ(object().get(GameObject::velocity, 0), 3.0f) << "clamped the frame after";
    // The player is now above, so the climb turns round by one step a frame: -1 + 0.25 = -0.75.
    record<GameObject>(kPlayer).set(GameObject::world_pos, 1, 150.0f);
    frame();
    EXPECT_EQ(object().get(GameObject::velocity, 1), -0.75f);

    // The player behind it turns it.
    record<GameObject>(kPlayer).set(GameObject::world_pos, 0, 199.0f);
    frame();
    EXPECT_EQ(sub(), Data::kChaseTurn);
    // Still the old side, as the flip waits for the end of the turn's steps.
    EXPECT_EQ(side(), 1);
}

TEST_P(BobbingChaserTest, AStillPlayerEndsTheChaseAfterFifteenFramesAndNoPlayerKeepsItsCourse) {
    init();
    enter(Data::kChase, 0);
    // kind_word is 0 here as it is when a charge passes into the chase. The player at 150 is in
    // front of side 0, so no turn cuts the chase short.
    object().set(GameObject::kind_word, 0).set(GameObject::velocity, {-1.0f, 0.5f, 0.0f});
    moving(false);
    int frames = 0;
    while (sub() == Data::kChase && frames < 40) {
        frame();
        frames++;
    }
    // Fifteen frames leave it chasing and the sixteenth makes the change.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(sub(), Data::kSlowDown);

    enter(Data::kChase, 0);
    player->returns(0);
    object().set(GameObject::velocity, {-1.0f, 0.5f, 0.0f});
    // Twenty frames is longer than a still player is given, so a missing player is not treated as
    // one standing still. It doesn't cause a turn or change either speed.
    for (int i = 0; i < 20; i++) frame();
    EXPECT_EQ(sub(), Data::kChase);
    EXPECT_EQ(object().get(GameObject::velocity, 0), -1.0f);
    EXPECT_EQ(object().get(GameObject::velocity, 1), 0.5f);
}

TEST_P(BobbingChaserTest, AtTheEndOfTheirStepsTheTurnsAndTheChargeMoveOn) {
    struct Case {
        uint8_t from, to;
        bool flips, bobs;
        int32_t sound;  // -1 none
        float damping;  // of both speeds a frame, 1 none
    };
    // All start on side 1, so a flip ends on 0. The turn and the chase turn flip as they hand over
    // to their second half, and that half keeps the new side.
    for (const Case c : {Case{Data::kTurn, Data::kTurnBack, true, true, -1, 1.0f},
                         Case{Data::kTurnBack, Data::kWatch, false, true, -1, 1.0f},
                         Case{Data::kCharge, Data::kChase, false, false, Data::kChaseSound, 1.0f},
                         Case{7, Data::kTurnedAbout, true, true, Data::kRecoverSound, 1.0f},
                         Case{6, Data::kSettled, false, true, -1, 1.0f},
                         Case{Data::kChaseTurn, Data::kChaseTurnEnd, true, true, -1, 0.5f},
                         Case{Data::kChaseTurnEnd, Data::kChase, false, true, -1, 0.25f}}) {
        SCOPED_TRACE(int{c.from});
        init();
        enter(c.from, 1);
        object().set(GameObject::velocity, {0.0f, 2.0f, 0.0f}).set(GameObject::kind_word, 5);
        // The change has loaded an x target of 10 times the sub-state plus 1, such as 21 for
        // sub-state 2. Zero for both target and speed leaves the ease nothing to do.
        object().set(GameObject::target_velocity, 0, 0.0f);
        put(kWork, BobbingChaserWork::pause_frames, 3);
        const float y = object().get(GameObject::local_pos, 1);
        const size_t sounds = sound->call_count();
        frame();
        EXPECT_EQ(sub(), c.from) << "its steps go on";
        // The upward speed of 2 does not move the object here, so a changed height comes from the
        // bob. The charge is the one case that holds its height.
        EXPECT_EQ(object().get(GameObject::local_pos, 1) != y, c.bobs);
        // Read after one frame, since the next would damp the speed again: the chase turn goes
        // from 2 to 1, its end from 2 to 0.5.
        EXPECT_EQ(object().get(GameObject::velocity, 1), 2.0f * c.damping);
        step->returns(1);
        frame();
        // Put back before the next case, whose first frame must find its steps still running.
        step->returns(0);
        EXPECT_EQ(sub(), c.to);
        EXPECT_EQ(side(), c.flips ? 0 : 1);
        EXPECT_EQ(sound->call_count() - sounds, c.sound < 0 ? 0u : 1u);
        if (c.sound >= 0) {
            EXPECT_EQ(sound->last_call().arg(0), static_cast<uint32_t>(c.sound));
        }
        if (c.from == Data::kCharge) {
            EXPECT_EQ(object().get(GameObject::kind_word), 0);
        }
        if (c.from == 6) {
            // The 3 set above is gone, so the pause frames are counted from zero again after this
            // sub-state.
            EXPECT_EQ(get(kWork, BobbingChaserWork::pause_frames), 0);
        }
    }
}

// The second address differs from the link address, so a pointer into the overlay that was not
// moved along with it would lead to the wrong place there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BobbingChaserTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
