// The swinging pick-ups at their link address and elsewhere: the entry and
// the inits by kind, their shimmer, the swing between its limits, the
// releases (cleared area, timer, player, drop and grow), hiding again, the
// take, and the looping sound that follows them. Services of empty slots
// are skipped.
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/swinging_pickup.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SwingingPickupOverlay;

constexpr uint32_t kRom = 0xDFC180, kLink = 0x806E7240;
constexpr uint32_t kObject = 0x80300000, kShimmer = 0x80300400, kPlayer = 0x80300800;
constexpr uint32_t kGfx = 0x80301000, kShimmerGfx = 0x80301100, kProbes = 0x80301200, kHeader = 0x80301300;
// kKindCode is the address of a halfword through which the entry reads the kind it is asked about.
constexpr uint32_t kPlayerProbes = 0x80301400, kPosition = 0x80301500, kKindCode = 0x80301510;
constexpr uint32_t kRegistry = 0x80302000, kSlots = 0x80302100, kArgs = 0x80302400, kLevelArgs = 0x80302440;
constexpr uint32_t kEffectService = 0x807E0000, kAppearService = 0x807E0100;
// The column handed out when a sound starts. The tests tell it apart from 10, the value that means
// no column is held.
constexpr int16_t kColumn = 3;

class SwingingPickupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t modes[9] = {0,
                                   game::address_of<swinging_pickup_state_swing_down>(),
                                   game::address_of<swinging_pickup_state_swing_up>(),
                                   game::address_of<swinging_pickup_state_taken>(),
                                   game::address_of<swinging_pickup_state_wait_clear>(),
                                   game::address_of<swinging_pickup_state_grow>(),
                                   game::address_of<swinging_pickup_state_wait_timer>(),
                                   game::address_of<swinging_pickup_state_wait_player>(),
                                   game::address_of<shimmer_holder_state>()};
        // The same table is read back by routine(), so the tests compare an object's state routine
        // with the entry for its mode.
        for (uint32_t m = 0; m < 9; m++) wr<uint32_t>(rdram(), base + Data::kModeTable + 4 * m, modes[m]);
        wr<uint32_t>(rdram(), base + Data::kShimmerTable + Data::kShimmerRow + 4,
                     game::address_of<pickup_shimmer_state>());
        // Read as pairs of x and y, one pair per flicker phase: (1, 1), (1.25, 0.75), (1.5, 0.5)
        // and (0.75, 1.25).
        const float factors[8] = {1.0f, 1.0f, 1.25f, 0.75f, 1.5f, 0.5f, 0.75f, 1.25f};
        for (uint32_t i = 0; i < 8; i++) wr<float>(rdram(), base + Data::kShimmerFactors + 4 * i, factors[i]);
        const float offset[3] = {0.0f, -8.0f, 1.0f};
        for (uint32_t i = 0; i < 3; i++) {
            wr<float>(rdram(), base + Data::kPickupShimmerOffset + 4 * i, offset[i]);
            // The holder's offset is twice the pick-up's, so a y of -8 or -16 tells which of the
            // two tables was read.
            wr<float>(rdram(), base + Data::kHolderShimmerOffset + 4 * i, 2.0f * offset[i]);
        }
        // These two depths differ from the object's own z of 10, so an effect placed at the
        // object's depth by mistake would be noticed.
        wr<float>(rdram(), base + Data::kTakeEffectZ, 7.0f);
        wr<float>(rdram(), base + Data::kAppearDepth, 5.0f);
        wr<float>(rdram(), base + Data::kGrowStep, 0.25f);
        wr<float>(rdram(), base + Data::kReleaseReach, 24.0f);
        wr<float>(rdram(), base + Data::kDropScale, 0.25f);

        // Scale x and y differ, as do the screen coordinates, so that swapped arguments show up in
        // the expectations.
        make<GameObject>(kObject)
            .set(GameObject::kind_code, Data::kTimerKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_pos, {40.0f, 50.0f, 10.0f})
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::screen_x, 120)
            .set(GameObject::screen_y, 80);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kShimmer).set(GameObject::gfx, kShimmerGfx).set(GameObject::kind_code, Data::kShimmerKind);
        // This one record plays whoever touches the pick-up; the contact test changes its kind and
        // mode to act as somebody else.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes);
        make<ObjProbeSet>(kPlayerProbes);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // All fifty service slots start empty, so the code under test must cope without a service
        // unless a test fills its slot.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);

        // The number 0x205 fits the low ten bits of an object id and can be recognised in the ids
        // passed to object_create.
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").returns(kShimmer);
        // The fake links parent and child just far enough for the code to find the shimmer again:
        // child slot 0, the parent pointer and a count of one.
        attach = &replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t parent = game::arg_u32(rdram, ctx, 0), child = game::arg_u32(rdram, ctx, 1);
            GameObject::children.set(rdram, parent, 0, child);
            GameObject::parent.set(rdram, child, parent);
            GameObject::child_count.set(rdram, parent, int16_t{1});
        });
        join = &replace<object_join_contact_lists>("join");
        leave = &replace<object_leave_contact_lists>("leave");
        pan = &replace<sound_args_pan>("pan").returns(kArgs);
        level = &replace<sound_args_level_set>("level").returns(kLevelArgs);
        effect_sound = &replace<sound_request_effect>("effect sound");
        // By default a free column is found, and the busy query below reports it as still playing.
        // Tests change either answer to reach the other branches.
        start_free = &replace<sound_request_table_start_free>("start free").returns(kColumn);
        update = &replace<sound_request_table_update>("update");
        busy = &replace<sound_request_table_busy>("busy").returns(1);
        stop = &replace<sound_request_table_stop>("stop");
        start = &replace<sound_request_table_start>("start");
        release = &replace<object_tree_release>("tree release");
        trigger = &replace<stage_one_shot_trigger_137>("trigger");
        gauge = &replace<gauge_raise_to>("gauge");
        player = &replace<player_find>("player").returns(kPlayer);
        pending = &replace<object_pending_add>("pending");
        // The swing's speed follows the cosine of its angle, so this replacement computes a real
        // one, converting from degrees.
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, std::cos(game::arg_f(ctx, 0) * std::numbers::pi_v<float> / 180.0f));
        });
    }

    // Only asks the entry, which has its own side effect on the drop hook; init() goes on to run
    // the routine that it answers with.
    uint32_t init_routine(uint16_t kind) {
        wr<uint16_t>(rdram(), kKindCode, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kKindCode));
    }
    void init(uint16_t kind) {
        // The object's kind is set before the init routine runs, because one init serves several
        // kinds and picks the first mode from that field.
        object().set(GameObject::kind_code, kind);
        caller.call_addr(init_routine(kind), kObject);
    }
    // Calls the routine stored in the object, so a mode set by one frame or by a contact is acted
    // on by the next frame.
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    // Writing 0 as the routine empties the slot again.
    void fill_slot(uint32_t slot, uint32_t routine) { wr<uint32_t>(rdram(), kSlots + 4 * slot, routine); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    zadove::test::Record<GameObject> shimmer() { return record<GameObject>(kShimmer); }
    int16_t touchable() { return get(kHeader, ProbeHeader::want_list1); }
    uint32_t routine(uint8_t mode) { return rd<uint32_t>(rdram(), base + Data::kModeTable + 4 * mode); }

    uint32_t base = 0;
    FakeFunction *instance = nullptr, *create = nullptr, *attach = nullptr, *join = nullptr, *leave = nullptr,
                 *pan = nullptr, *level = nullptr, *effect_sound = nullptr, *start_free = nullptr, *update = nullptr,
                 *busy = nullptr, *stop = nullptr, *start = nullptr, *release = nullptr, *trigger = nullptr,
                 *gauge = nullptr, *player = nullptr, *pending = nullptr;
};

TEST_P(SwingingPickupTest, EntryAnswersByKindAndOffersTheDropRoutineOnlyForTheDroppedKind) {
    struct Case {
        uint16_t kind;
        uint32_t init;
        bool offers;
    };
    const uint32_t pickup = game::address_of<swinging_pickup_init>();
    // 0x4123 is an ordinary kind without a named constant; it shares the pick-up init with the
    // timer and dropped kinds.
    for (const Case c :
         {Case{Data::kShimmerKind, game::address_of<pickup_shimmer_init>(), false},
          Case{Data::kHolderKind, game::address_of<shimmer_holder_init>(), false},
          Case{Data::kTimerKind, pickup, false}, Case{0x4123, pickup, false}, Case{Data::kDroppedKind, pickup, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        // The marker shows that the entry leaves the hook alone for every kind but the dropped
        // one.
        put(GameGlobals::kAddress, GameGlobals::content_spawn_hook_b, 0x12345678u);
        EXPECT_EQ(init_routine(c.kind), c.init);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::content_spawn_hook_b),
                  c.offers ? game::address_of<swinging_pickup_drop>() : 0x12345678u);
    }
}

TEST_P(SwingingPickupTest, InitWaitsHiddenByKindAndTheDroppedKindSwingsAtOnce) {
    struct Case {
        uint16_t kind;
        uint8_t mode, hidden;
        int16_t touchable;
        uint8_t class_byte;
    };
    // For the player-released kind the class byte goes from 0x07 to 0x1B: the upper six bits
    // become 6 (6 * 4 = 0x18) and the lower two bits, which belong to the instance number, stay 3.
    for (const Case c : {Case{Data::kDroppedKind, Data::kModeSwingDown, 0, 1, 0x07},
                         Case{Data::kTimerKind, Data::kModeWaitTimer, 1, 0, 0x07},
                         Case{Data::kPlayerReleasedKind, Data::kModeWaitPlayer, 1, 0, 0x1B},
                         Case{0x4123, Data::kModeWaitClear, 1, 0, 0x07}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        // The object is reused from case to case, so the fields that init may or may not touch are
        // put back first. The pick-up begins hidden and its shimmer shown, so that whichever way a
        // case goes, one of the two flags has to change.
        object().set(GameObject::id_class_byte, uint8_t{0x07}).set(GameObject::hidden, 1);
        shimmer().set(GameObject::hidden, 0);
        put(kHeader, ProbeHeader::want_list1, int16_t{0});
        // The join count adds up over the cases, so each case looks at its own increase: one join
        // if it starts touchable, none otherwise.
        const size_t joined = join->call_count();
        init(c.kind);
        EXPECT_EQ(object().get(GameObject::mode), c.mode);
        EXPECT_EQ(object().get(GameObject::state_routine), routine(c.mode));
        EXPECT_EQ(object().get(GameObject::hidden), c.hidden);
        EXPECT_EQ(shimmer().get(GameObject::hidden), c.hidden);
        EXPECT_EQ(touchable(), c.touchable);
        EXPECT_EQ(join->call_count() - joined, static_cast<size_t>(c.touchable));
        EXPECT_EQ(object().get(GameObject::id_class_byte), c.class_byte);
        // 10 marks that no sound column is held, so the first swinging frame will look for one.
        EXPECT_EQ(object().get(GameObject::sound_column), 10);
        EXPECT_EQ(object().get(GameObject::removal_routine), game::address_of<swinging_pickup_remove>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<swinging_pickup_contact>());
        // The pick-up gets no motion routine; its swing is done by the state routines, which turn
        // local_rot.
        EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    }
}

TEST_P(SwingingPickupTest, TheShimmerIsMadeAtItsOffsetWithTheParentsScaleOrNotAtAll) {
    init(Data::kTimerKind);
    ASSERT_EQ(create->call_count(), 1u);
    // The id is put together as kind 0x4027 in the upper half, class 8 in bits 10 to 15 (0x2000)
    // and instance 0x205 in the low ten bits.
    EXPECT_EQ(create->last_call().arg(0), 0x40272205u);
    // Floats arrive in integer argument registers here, so the y offset is compared by its bit
    // pattern.
    EXPECT_EQ(create->last_call().arg(2), std::bit_cast<uint32_t>(-8.0f));
    EXPECT_EQ(attach->last_call().arg(0), kObject);
    EXPECT_EQ(attach->last_call().arg(1), kShimmer);
    // Only x and y are taken from the pick-up's scale of (2, 3, 1); z stays 0.
    EXPECT_EQ(shimmer().get_all(GameObject::local_scale), (std::vector<float>{2.0f, 3.0f, 0.0f}));
    EXPECT_EQ(shimmer().get(GameObject::state_routine), game::address_of<pickup_shimmer_state>());
    EXPECT_EQ(get(kShimmerGfx, ObjGfx::frame_flags), base + Data::kGraphics);

    // No instance number, then no record: no shimmer, and the pick-up is set up all the same.
    instance->returns(1023);
    // 1023 fills all ten bits of the instance field and means that no number is free. The create
    // count stays at one because the init gives up on the shimmer before asking for a record.
    init(Data::kTimerKind);
    EXPECT_EQ(create->call_count(), 1u);
    instance->returns(0x205);
    create->returns(0);
    // This time a number is free but the record is not, so the attach step must be skipped: its
    // count is still the one from the first init.
    init(Data::kPlayerReleasedKind);
    EXPECT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeWaitPlayer);
}

TEST_P(SwingingPickupTest, SwingsBetweenItsLimitsFastestInTheMiddle) {
    init(Data::kDroppedKind);
    std::vector<float> angles;
    std::vector<uint8_t> modes;
    // Sixty frames are enough for one turn at each limit, which the two searches below depend on.
    for (int i = 0; i < 60; i++) {
        frame();
        angles.push_back(object().get(GameObject::local_rot, 2));
        modes.push_back(object().get(GameObject::mode));
    }
    EXPECT_EQ(angles[0], -4.0f) << "cos 0 = 1 at the middle";
    // The index of the first frame that no longer swings down. On that frame the angle is already
    // held at the limit and the mode already changed, so both are read at the same index.
    size_t turn = 0;
    while (turn < modes.size() && modes[turn] == Data::kModeSwingDown) turn++;
    ASSERT_LT(turn, modes.size());
    EXPECT_EQ(angles[turn], -30.0f) << "clamped exactly on the turning frame";
    // The search for the opposite turn starts one frame later and runs while the pick-up swings
    // up.
    size_t back = turn + 1;
    while (back < modes.size() && modes[back] == Data::kModeSwingUp) back++;
    ASSERT_LT(back, modes.size());
    EXPECT_EQ(angles[back], 30.0f);
    // A step near a limit could overshoot it, so every recorded angle is checked and not just the
    // turning ones.
    for (float a : angles) EXPECT_LE(std::fabs(a), 30.0f);
    EXPECT_EQ(start_free->call_count(), 1u) << "started once";
    // The first of the sixty frames starts the sound, and the other 59 update it in the column it
    // was given.
    EXPECT_EQ(update->call_count(), 59u) << "then following";
    EXPECT_EQ(update->last_call().arg(1), static_cast<uint32_t>(kColumn));
}

TEST_P(SwingingPickupTest, TheLoopingSoundIsTriedAgainWhileAllColumnsAreBusy) {
    init(Data::kDroppedKind);
    // An answer of 10 means that no column was free. It is stored as it is, so the next frame sees
    // no column held and asks again.
    start_free->returns(10);
    frame();
    frame();
    EXPECT_EQ(start_free->call_count(), 2u);
    EXPECT_EQ(object().get(GameObject::sound_column), 10);
    start_free->returns(kColumn);
    frame();
    frame();
    // Four frames in all: two failed attempts, a third that gets column 3, and a fourth that only
    // updates it. That makes three start calls and one update.
    EXPECT_EQ(start_free->call_count(), 3u);
    EXPECT_EQ(update->call_count(), 1u);
    // The pan is worked out from the object's screen position, 120 and 80, so the sound follows it
    // across the screen.
    EXPECT_EQ(pan->last_call().arg(0), 120u);
    EXPECT_EQ(pan->last_call().arg(1), 80u);
    // Removal stops it only while it plays.
    auto& removal = replace<object_release_hook_default>("default removal");
    busy->returns(0);
    // The column field still holds 3 here, but the busy query says that nothing plays in it, so
    // the column is left alone.
    caller.call(swinging_pickup_remove, kObject);
    EXPECT_EQ(stop->call_count(), 0u);
    busy->returns(1);
    caller.call(swinging_pickup_remove, kObject);
    EXPECT_EQ(stop->call_count(), 1u);
    // The default removal runs both times, whether or not there was a sound to stop.
    EXPECT_EQ(removal.call_count(), 2u);
}

TEST_P(SwingingPickupTest, ATimerPickUpHidesWhenTheTimerRunsOutAndSwingsOnFromTheSameAngle) {
    // The timer already runs before init, yet init still enters the waiting mode; it takes the
    // first frame to show the pick-up.
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    init(Data::kTimerKind);
    frame();
    ASSERT_EQ(object().get(GameObject::mode), Data::kModeSwingDown);
    // That first frame only changed the mode. These two do the swinging, and the first of them
    // also starts the sound and stores its column.
    frame();
    frame();
    const float angle = object().get(GameObject::local_rot, 2);
    ASSERT_EQ(object().get(GameObject::sound_column), kColumn);

    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    frame();
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeWaitTimer);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(shimmer().get(GameObject::hidden), 1);
    EXPECT_EQ(touchable(), 0);
    EXPECT_EQ(leave->call_count(), 1u);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(1), static_cast<uint32_t>(kColumn));
    // The frame that hides the pick-up does not turn it, so the angle is exactly the one left by
    // the last swinging frame.
    EXPECT_EQ(object().get(GameObject::local_rot, 2), angle);
    // With the timer still at 0, a further frame changes nothing.
    frame();
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeWaitTimer);

    // Any running timer will do; 5 is as good as 1200.
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 5);
    // The fake stop call does not change what the busy query answers, so the test has to say that
    // the column is silent. The pick-up then starts the sound again in the column it kept instead
    // of searching for a free one.
    busy->returns(0);
    frame();
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeSwingDown);
    EXPECT_EQ(start->last_call().arg(1), static_cast<uint32_t>(kColumn)) << "restarted in its column";
    frame();
    // The swing goes on downwards from the old angle; had it been reset to 0, the first step would
    // be only -4.
    EXPECT_LT(object().get(GameObject::local_rot, 2), angle);
}

TEST_P(SwingingPickupTest, ShowingSendsTheAppearEffectAndGoesOnWithTheSlotEmpty) {
    auto& appear = fake(kAppearService, "slot 10");
    std::vector<float> words;
    appear.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t block = game::arg_u32(rdram, ctx, 0);
        // The block has ten words: the first is compared as an integer and the other nine are
        // collected as floats.
        EXPECT_EQ(rd<uint32_t>(rdram, block), 0u);
        for (uint32_t i = 1; i < 10; i++) words.push_back(rd<float>(rdram, block + 4 * i));
    });
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled);
        fill_slot(Data::kAppearSlot, filled ? kAppearService : 0u);
        init(0x4123);
        // Cleared after init and before the call, so the 1 found below was set by showing the
        // pick-up.
        put(game::ObjectRun::change_flag, uint8_t{0});
        busy->returns(0);
        // Called directly, which leaves out the release conditions; this test looks only at what
        // showing does.
        caller.call(swinging_pickup_show, kObject);
        EXPECT_EQ(object().get(GameObject::mode), Data::kModeSwingDown);
        EXPECT_EQ(object().get(GameObject::hidden), 0);
        EXPECT_EQ(shimmer().get(GameObject::hidden), 0);
        EXPECT_EQ(touchable(), 1);
        EXPECT_EQ(effect_sound->last_call().arg(0), Data::kAppearSound);
        EXPECT_EQ(effect_sound->last_call().arg(1), kLevelArgs);
        EXPECT_EQ(level->last_call().arg(0), 1u);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    // One call over two rounds: with the slot empty the effect is left out, while the mode, flags
    // and sound checked above stay the same.
    EXPECT_EQ(appear.call_count(), 1u);
    // The x and y are the object's local position; the third number is the appear depth 5 and not
    // the object's z of 10.
    EXPECT_EQ(words, (std::vector<float>{40.0f, 50.0f, 5.0f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_P(SwingingPickupTest, OnlyThePlayerOrTheCollectingPartnerTakesIt) {
    struct Case {
        uint16_t kind;
        uint8_t mode;
        bool takes;
    };
    // The player takes it in a mode of no importance, here 5. The hunter kind takes it only in
    // mode 104, and that mode alone does not help another kind.
    for (const Case c : {Case{game::ObjId::kPlayerKind, 5, true}, Case{Data::kHunterKind, 104, true},
                         Case{Data::kHunterKind, 103, false}, Case{0x4123, 104, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << std::dec << int{c.mode});
        object().set(GameObject::mode, Data::kModeSwingUp);
        record<GameObject>(kPlayer).set(GameObject::kind_code, c.kind).set(GameObject::mode, c.mode);
        // The contact routine answers with the other object's kind, whether or not the pick-up was
        // taken.
        EXPECT_EQ(call_u32(swinging_pickup_contact, kObject, kPlayer), c.kind);
        EXPECT_EQ(object().get(GameObject::mode), c.takes ? Data::kModeTaken : Data::kModeSwingUp);
    }
}

TEST_P(SwingingPickupTest, TakenItCountsAndGoesWithItsEffectOrWithoutWhenTheSlotIsEmpty) {
    auto& effect = fake(kEffectService, "slot 6");
    std::vector<float> at;
    effect.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t block = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < 3; i++) at.push_back(rd<float>(rdram, block + 4 * i));
    });
    const uint32_t tally = GameGlobals::tallies[Data::kTakenTally].at(GameGlobals::kAddress);
    wr<int32_t>(rdram(), tally, 4);
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled);
        fill_slot(Data::kEffectSlot, filled ? kEffectService : 0u);
        init(Data::kDroppedKind);
        // One swinging frame comes first, so that the pick-up holds a sound column which the take
        // then has to stop.
        frame();
        // The contact only switches the mode to taken; the next frame runs the taken routine,
        // which does everything checked below.
        caller.call(swinging_pickup_contact, kObject, kPlayer);
        frame();
        EXPECT_EQ(effect_sound->last_call().arg(0), Data::kTakeSound);
        EXPECT_EQ(effect_sound->last_call().arg(1), kArgs);
        EXPECT_EQ(stop->last_call().arg(1), static_cast<uint32_t>(kColumn));
        EXPECT_EQ(release->last_call().arg(0), kObject);
        EXPECT_EQ(gauge->last_call().arg(0), Data::kGaugeOnTake);
    }
    // Two takes raise the tally from 4 to 6, so the round without an effect service counts as
    // well.
    EXPECT_EQ(rd<int32_t>(rdram(), tally), 6);
    // The stage trigger also fires in both rounds; only the effect depends on its slot.
    EXPECT_EQ(trigger->call_count(), 2u);
    ASSERT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(effect.last_call().arg(1), 0u);
    EXPECT_EQ(effect.last_call().arg(2), Data::kTakeEffectKind);
    // The effect appears at the object's x and y but at the table's depth of 7.
    EXPECT_EQ(at, (std::vector<float>{40.0f, 50.0f, 7.0f}));
}

TEST_P(SwingingPickupTest, TheHostileSearchWalksTheCountedSlotsChildrenFirst) {
    constexpr uint32_t kList = 0x80303000, kA = 0x80304000, kB = 0x80304400, kC = 0x80304800;
    // Builds an id from a kind, a class in bits 10 to 15 and a fixed instance number. Class 10
    // with the default kind gives 0x41232A05.
    const auto hostile = [](uint32_t cls, uint16_t kind = 0x4123) {
        return (uint32_t{kind} << 16) | (cls << 10) | 0x205;
    };
    struct Case {
        const char* what;
        // These slots are written first and the rest of the four are zeroed; count is passed on
        // its own, so the two may disagree on purpose.
        std::vector<uint32_t> slots;
        int16_t count;
        uint32_t id_a, id_b, id_c;  // kC is kB's child
        uint32_t found;
    };
    const uint32_t none = hostile(3);
    // Classes 0, 9, 10 and 11 are found and class 3 is not; the player's kind and a kind of
    // another group are passed over even with class 10. Zero slots are skipped without using up
    // the count, so {0, 0, kA} with count 1 still reaches kA. A slot holding 1 does use it up, so
    // {1, kA} with count 1 ends before kA. A child is answered ahead of its parent.
    for (const Case& c : std::vector<Case>{
             {"class 10", {kA}, 1, hostile(10), none, none, kA},
             {"class 0", {kA}, 1, hostile(0), none, none, kA},
             {"class 9", {kA}, 1, hostile(9), none, none, kA},
             {"class 11", {kA}, 1, hostile(11), none, none, kA},
             {"class 3", {kA}, 1, none, none, none, 0},
             {"the player", {kA}, 1, hostile(10, 0x4001), none, none, 0},
             {"another group", {kA}, 1, hostile(10, 0x8123), none, none, 0},
             {"empty slots are not counted", {0, 0, kA}, 1, hostile(10), none, none, kA},
             {"a vacated slot is counted", {1, kA}, 1, hostile(10), none, none, 0},
             {"the child before its parent", {kB}, 1, none, hostile(10), hostile(11), kC},
             {"the parent when no child is", {kB}, 1, none, hostile(10), none, kB},
             {"a count past what the slots hold ends with the longest list", {}, 3, hostile(10), none, none, 0},
         }) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), kList + 4 * i, i < c.slots.size() ? c.slots[i] : 0u);
        make<GameObject>(kA).set(GameObject::id, c.id_a);
        make<GameObject>(kB).set(GameObject::id, c.id_b).set(GameObject::child_count, int16_t{1});
        // The only child sits in slot 2 although the count is 1, so a search that treated the
        // count as the last index to visit would miss it.
        put(kB, GameObject::children[2], kC);
        make<GameObject>(kC).set(GameObject::id, c.id_c);
        EXPECT_EQ(call_u32(swinging_pickup_find_hostile, kList, static_cast<int32_t>(c.count)), c.found);
    }
}

TEST_P(SwingingPickupTest, AClearedAreaPickUpShowsWhenNeitherListHoldsAHostile) {
    constexpr uint32_t kCurrent = 0x80303000, kCurrentSlots = 0x80303100, kDetachedSlots = 0x80303200;
    constexpr uint32_t kFoe = 0x80304000;
    // The current list is reached through a pointer in the list set, while the detached list is
    // stored inside the set itself. Both are given slots of their own.
    make<ObjList>(kCurrent).set(ObjList::slots, kCurrentSlots);
    put(ObjListSet::kAddress, ObjListSet::current, kCurrent);
    const uint32_t detached = ObjListSet::detached.at(ObjListSet::kAddress);
    put(detached, ObjList::slots, kDetachedSlots);
    // The foe stays in both slot arrays for the whole test; a list is emptied only by setting its
    // count to 0.
    wr<uint32_t>(rdram(), kCurrentSlots, kFoe);
    wr<uint32_t>(rdram(), kDetachedSlots, kFoe);
    make<GameObject>(kFoe).set(GameObject::id, 0x41232805u);  // class 10
    init(0x4123);
    struct Case {
        int16_t in_current, in_detached;
        bool shows;
    };
    // The showing case has to come last: once the pick-up swings it no longer waits, and later
    // cases would not test the lists. The first two put the foe in one list at a time, so each
    // list is shown to matter.
    for (const Case c : {Case{1, 0, false}, Case{0, 1, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.in_current << " " << c.in_detached);
        put(kCurrent, ObjList::count, c.in_current);
        put(detached, ObjList::count, c.in_detached);
        frame();
        EXPECT_EQ(object().get(GameObject::mode), c.shows ? Data::kModeSwingDown : Data::kModeWaitClear);
    }
}

TEST_P(SwingingPickupTest, ThePlayerReleasesItOnlyStandingCloseInItsReleasingState) {
    struct Case {
        const char* what;
        bool has_player;
        uint16_t kind;
        uint8_t mode, sub;
        float dx;
        uint32_t contact;
        bool shows;
    };
    // The first case meets every condition, and each later one breaks a single condition. A
    // distance of 23.5 to the left is inside the reach of 24.0, while 24.0 itself is already too
    // far.
    for (const Case& c : std::vector<Case>{
             {"all hold", true, Data::kPlayerReleasedKind, 1, 15, -23.5f, 0x100, true},
             {"no player", false, Data::kPlayerReleasedKind, 1, 15, 0.0f, 0x100, false},
             {"another kind", true, 0x4123, 1, 15, 0.0f, 0x100, false},
             {"another mode", true, Data::kPlayerReleasedKind, 2, 15, 0.0f, 0x100, false},
             {"another sub-state", true, Data::kPlayerReleasedKind, 1, 14, 0.0f, 0x100, false},
             {"at the reach", true, Data::kPlayerReleasedKind, 1, 15, 24.0f, 0x100, false},
             {"in the air", true, Data::kPlayerReleasedKind, 1, 15, 0.0f, 0x10FF, false},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh init brings the pick-up back to hidden and waiting after a case that showed it.
        init(Data::kPlayerReleasedKind);
        // The kind is changed after init has chosen the waiting mode, so it is the state routine
        // itself that has to refuse another kind.
        object().set(GameObject::kind_code, c.kind).set(GameObject::world_pos, {100.0f, 0.0f, 0.0f});
        // The search for the player may find nobody; the pick-up then just keeps waiting.
        player->returns(c.has_player ? kPlayer : 0);
        record<GameObject>(kPlayer)
            .set(GameObject::mode, c.mode)
            .set(GameObject::sub_state, c.sub)
            .set(GameObject::world_pos, {100.0f + c.dx, 0.0f, 0.0f});
        put(kPlayerProbes, ObjProbeSet::contact, c.contact);
        frame();
        EXPECT_EQ(object().get(GameObject::mode), c.shows ? Data::kModeSwingDown : Data::kModeWaitPlayer);
        EXPECT_EQ(object().get(GameObject::hidden), c.shows ? 0 : 1);
        EXPECT_EQ(shimmer().get(GameObject::hidden), c.shows ? 0 : 1);
        // The mask drops the two instance bits. What remains is class 6 (0x18) while it waits and
        // class 8 (0x20) once it is shown.
        EXPECT_EQ(object().get(GameObject::id_class_byte) & 0xFC, c.shows ? 0x20 : 0x18);
    }
}

TEST_P(SwingingPickupTest, TheDropRoutineMakesAGrowingPickUpOrNothing) {
    const float where[3] = {64.0f, 32.0f, 4.0f};
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), kPosition + 4 * i, where[i]);
    // With no free instance number the routine returns 0 without asking for a record at all.
    instance->returns(1023);
    EXPECT_EQ(call_u32(swinging_pickup_drop, kPosition), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    instance->returns(0x206);
    // With a number but no record it also returns 0, and nothing is added to the pending objects.
    create->returns(0);
    EXPECT_EQ(call_u32(swinging_pickup_drop, kPosition), 0u);
    EXPECT_EQ(pending->call_count(), 0u);

    object().set(GameObject::kind_code, Data::kDroppedKind);
    // One drop creates two objects, the pick-up and its shimmer, so the fake looks at the kind in
    // the upper half of the id to choose which record to return.
    create->does([](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, static_cast<uint32_t>(ctx->r4) >> 16 == Data::kShimmerKind ? kShimmer : kObject);
    });
    ASSERT_EQ(call_u32(swinging_pickup_drop, kPosition), kObject);
    // Call 0 was the failed attempt above, so the pick-up is call 1. Its id is kind 0x40C5, class
    // 8 and instance 0x206.
    EXPECT_EQ(create->calls()[1].arg(0), 0x40C52206u);
    EXPECT_EQ(create->calls()[1].arg(1), std::bit_cast<uint32_t>(64.0f));
    EXPECT_EQ(create->calls()[1].arg(3), std::bit_cast<uint32_t>(4.0f));
    EXPECT_EQ(pending->last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeGrow);
    EXPECT_EQ(object().get(GameObject::local_scale, 0), 0.25f);
    EXPECT_EQ(object().get(GameObject::local_scale, 1), 0.25f);
    EXPECT_EQ(touchable(), 0);
    // While it grows the pick-up must not be touched, so it is taken off the contact lists as well
    // as having its header flag cleared.
    EXPECT_EQ(leave->call_count(), 1u);
    const size_t joined = join->call_count();
    // From 0.25 each frame adds 0.25, giving 0.5 and 0.75; the third frame reaches 1.0 and ends
    // the growing.
    for (const float s : {0.5f, 0.75f}) {
        frame();
        EXPECT_EQ(object().get(GameObject::local_scale, 0), s);
        EXPECT_EQ(touchable(), 0);
    }
    frame();
    EXPECT_EQ(object().get(GameObject::local_scale, 1), 1.0f);
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeSwingDown);
    EXPECT_EQ(touchable(), 1) << "touchable on the frame it is full size";
    EXPECT_EQ(join->call_count(), joined + 1);
}

TEST_P(SwingingPickupTest, TheShimmerFlickersThroughFourPhasesOfItsParentsScale) {
    // The shimmer is set up on its own here, without a parent, so the recorded scales are the bare
    // factors.
    caller.call(pickup_shimmer_init, kShimmer);
    std::vector<float> xs, ys;
    for (int i = 0; i < 16; i++) {
        caller.call_addr(shimmer().get(GameObject::state_routine), kShimmer);
        xs.push_back(shimmer().get(GameObject::local_scale, 0));
        ys.push_back(shimmer().get(GameObject::local_scale, 1));
    }
    // Frames 1-3 phase 0, 4-7 phase 1, 8-11 phase 2, 12-15 phase 3, then 0 again.
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.25f, 1.25f, 1.25f, 1.25f, 1.5f, 1.5f, 1.5f, 1.5f, 0.75f,
                                      0.75f, 0.75f, 0.75f, 1.0f}));
    // The fourth frame is the first of phase 1, whose pair is 1.25 across and 0.75 upwards.
    EXPECT_EQ(ys[3], 0.75f);
    // The kind word serves as the frame counter, and four counts make one phase. Set to 4, the
    // next frame falls in phase 1, so the parent's scale of 2 and 3 gives 2 * 1.25 = 2.5 and 3 *
    // 0.75 = 2.25.
    shimmer().set(GameObject::parent, kObject).set(GameObject::kind_word, 4);
    caller.call_addr(shimmer().get(GameObject::state_routine), kShimmer);
    EXPECT_EQ(shimmer().get(GameObject::local_scale, 0), 2.5f);
    EXPECT_EQ(shimmer().get(GameObject::local_scale, 1), 2.25f);
}

TEST_P(SwingingPickupTest, TheHolderPassesItsHoldFlagToItsShimmer) {
    init(Data::kHolderKind);
    // The holder reads its own offset table, whose y is 2 * -8 = -16.
    EXPECT_EQ(create->last_call().arg(2), std::bit_cast<uint32_t>(-16.0f));
    EXPECT_EQ(object().get(GameObject::mode), Data::kModeHolder);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(shimmer().get(GameObject::hidden), 1);
    EXPECT_EQ(shimmer().get(GameObject::run_level), 2);
    EXPECT_EQ(shimmer().get(GameObject::draw_group), 1);
    // The flag is tried in both directions, since the holder has to show its shimmer as well as
    // hide it, one frame after its own flag changes.
    for (const uint8_t hidden : {uint8_t{0}, uint8_t{1}}) {
        object().set(GameObject::hidden, hidden);
        frame();
        EXPECT_EQ(shimmer().get(GameObject::hidden), hidden);
    }
}

// At the second address a pointer still tied to kLink would miss the tables that SetUp fills
// relative to base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingPickupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
