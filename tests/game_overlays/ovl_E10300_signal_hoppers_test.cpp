// The pooled hoppers and their signal at their link address and elsewhere:
// the entry's pool and spawner, the spawner's refusals, the speed step, the
// hop, the wrap round the view, the signal's phases and the hoppers'
// answer to them, the signal's spawning, the player's strike and the
// set-ups.
#include <deque>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/signal_hopper.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::SignalHopperOverlay;
using W = game::SignalHopperWork;

// Records stand at fixed addresses outside the overlay. kState is never called: the tests compare
// the state word an object is given, and call the state routines by name.
constexpr uint32_t kRom = 0xE10300, kLink = 0x806FD460;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kSet = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kSignal = 0x80300800, kPlayer = 0x80300C00, kMade = 0x80301000, kCamera = 0x80301400;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kCode = 0x8030B000;
constexpr uint32_t kBurst = 0x80703000;
constexpr uint32_t kState = 0x80704000;  // state words of mode 1: kState + set

class SignalHopperTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay is loaded first, since the state row and the damping are written into its image.
    // The state words are one apart, so each set can be recognised from the value stored in an
    // object.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t set = 0; set < 8; set++)
            mem().write<uint32_t>(base + D::kStates + D::kStateRow + 4 * set, kState + set);
        mem().write<float>(base + D::kDamping, 0.5f);
        // The three objects share one graphics record and one probe set, but each has its work
        // inside itself, so a flag written for the signal cannot turn up in a hopper.
        for (const uint32_t o : {kObj, kSignal, kMade}) {
            make<GameObject>(o).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
            put(o, GameObject::work, GameObject::inline_work.at(o));
        }
        put(kSignal, GameObject::kind_code, D::kSignalKind);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kSet, ObjProbeSet::header, kHeader);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        replace<object_motion_params_load>("motion");
        replace<hopper_pose_start>("pose start");
        // Hoppers reach the signal through this look-up, not through a pointer of their own.
        // Returning 0 stands for a stage without a signal.
        find = &replace<screen_slot_find>("screen slot find").returns(kSignal);
        player_fake = &replace<player_find>("player").returns(kPlayer);
        // Random numbers are taken from the front of the queue, and an empty queue gives 0. Since
        // 0 has its low four bits clear, a test of the hop decision has to queue its number
        // explicitly.
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 0;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.pop_front();
            }
            game::ret(ctx, r);
        });
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan");
    }
    uint32_t w(uint32_t o) const { return GameObject::inline_work.at(o); }
    uint32_t state(uint32_t o) const { return get(o, GameObject::state_routine); }
    // Writes the signal's flags, never a hopper's; hoppers see them through the look-up.
    void flags(uint16_t v) { put(w(kSignal), W::flags, v); }
    // Sets the world position alone. Tests that concern the local position write it themselves,
    // and the wrap test relies on the two being different.
    void at(uint32_t o, float x, float y) {
        put(o, GameObject::world_pos[0], x);
        put(o, GameObject::world_pos[1], y);
    }

    uint32_t base = 0;
    std::deque<uint32_t> randoms;
    FakeFunction *find = nullptr, *player_fake = nullptr, *sound = nullptr;
};

// The set-up happens on the first entry call and must not be repeated, as a second one would start
// over a pool that may have hoppers in use. A kind that is not the signal's gets the hopper's
// init.
TEST_P(SignalHopperTest, EntrySetsUpThePoolAndSpawnerOnceForWhicheverKindComesFirst) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& slot = replace<pointer_list_put>("put in slot").returns(1);
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    for (const Case c :
         {Case{D::kSignalKind, game::address_of<hopper_signal_init>()},
          Case{D::kHopperKind, game::address_of<hopper_init>()}, Case{0x4601, game::address_of<hopper_init>()}}) {
        // The entry reads the kind from the record it is passed, so rewriting this halfword is all
        // that changes between calls.
        mem().write<uint16_t>(kCode, c.kind);
        EXPECT_EQ(call_u32(hopper_entry, kCode), c.init) << c.kind;
    }
    ASSERT_EQ(pool.call_count(), 1u) << "made by the signal's entry call, which spawns from it";
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 30u);
    ASSERT_EQ(slot.call_count(), 1u);
    EXPECT_EQ(slot.last_call().arg(0), kRegistry);
    EXPECT_EQ(slot.last_call().arg(1), 38u);
    EXPECT_EQ(slot.last_call().arg(2), game::address_of<hopper_spawn>());
}

// A hopper is made in steps: an instance number, an object from the pool, its id, then the list
// and the probes. A refusal at either of the first two leaves the later steps undone.
TEST_P(SignalHopperTest, SpawnerNumbersAndListsItsHopperOrRefuses) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kMade);
    FakeFunction& listed = replace<object_pending_add>("listed");
    FakeFunction& rebind = replace<probe_header_rebind>("rebind");
    const uint32_t request = 0x8030B100;
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(request + 4 * i, 10.0f * (i + 1));
    // The instance number is merged into the low id already there: 0x2800 with 0x205 gives 0x2A05.
    put(kMade, GameObject::id_low, uint16_t{0x2800});
    EXPECT_EQ(call_u32(hopper_spawn, request), kMade);
    EXPECT_EQ(create.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(create.last_call().arg(1), 0x46002800u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(30.0f));
    EXPECT_EQ(get(kMade, GameObject::id_low), 0x2A05u);
    EXPECT_EQ(listed.last_call().arg(0), kMade);
    EXPECT_EQ(rebind.last_call().arg(0), kMade);
    create.returns(0);
    EXPECT_EQ(call_u32(hopper_spawn, request), 0u) << "the pool full";
    // 1023 is the answer for no free number. The create count stays at 2, so this refusal comes
    // before the pool is touched.
    instance.returns(1023);
    EXPECT_EQ(call_u32(hopper_spawn, request), 0u) << "no instance number";
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(listed.call_count(), 1u);
}

// The speed is first multiplied by the damping of 0.5, and the step is added only if the result is
// still short of the target. From 4 it falls to 2 and rises to 2.5; from 8 it falls to 4, already
// past 3, and stays. The step's sign tells which direction counts as short, so negative speeds
// mirror this.
TEST_P(SignalHopperTest, SpeedIsDampedThenPulledByItsSignedStep) {
    struct Case {
        float v, target, step, result;
    };
    for (const Case c : {Case{4.0f, 3.0f, 0.5f, 2.5f}, Case{8.0f, 3.0f, 0.5f, 4.0f}, Case{-4.0f, -3.0f, -0.5f, -2.5f},
                         Case{-8.0f, -3.0f, -0.5f, -4.0f}, Case{2.0f, 5.0f, 0.0f, 1.0f}}) {
        put(kObj, GameObject::velocity[0], c.v);
        put(kObj, GameObject::target_velocity[0], c.target);
        put(kObj, GameObject::velocity_step[0], c.step);
        caller.call(hopper_speed_step, GameObject::velocity.at(kObj), 0u);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[0]), c.result) << c.v << " to " << c.target;
    }
}

// A hop starts at 1.5 and is slowed by 1.5 * 1.5 / (2 * d) a frame, which brings it to rest after
// about d. A player at 160 gives d = 160 - 10 - 100 = 50, hence 2.25 / 100. At 130 that sum is 20,
// but the expected 2.25 / 60 belongs to d = 30.
TEST_P(SignalHopperTest, HopDipsTowardAPlayerBelowOverItsDistance) {
    struct Case {
        bool player;
        float player_y;
        float speed, step;
    };
    // The hopper at y 100: the hop aims 10 above the player.
    for (const Case c : {Case{false, 200.0f, 0.0f, 0.0f}, Case{true, 105.0f, 0.0f, 0.0f},
                         Case{true, 130.0f, 1.5f, -2.25f / 60.0f}, Case{true, 160.0f, 1.5f, -2.25f / 100.0f}}) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.player_y);
        player_fake->returns(c.player ? kPlayer : 0u);
        at(kObj, 50.0f, 100.0f);
        at(kPlayer, 50.0f, c.player_y);
        // Starts from 9 so that the zeros expected without a player, or with one too high, must
        // have been written by the hop.
        put(kObj, GameObject::velocity[1], 9.0f);
        put(kObj, GameObject::velocity_step[1], 9.0f);
        caller.call(hopper_hop, kObj);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[1]), c.speed);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity_step[1]), c.step);
    }
}

// Tests the world x but moves the local x, to 200 on the far side of the centre: 19 is 241 to the
// left and goes to 460, 501 goes to 60. Exactly 240 away, at 20 or 500, nothing is written and the
// 7 remains.
TEST_P(SignalHopperTest, WrapsRoundTheViewPast240FromItsCentre) {
    put(kCamera, CameraRecord::top_left[0], 100.0f);
    put(kCamera, CameraRecord::top_right[0], 420.0f);  // centre 260
    struct Case {
        float world_x, local_x;
    };
    for (const Case c : {Case{19.0f, 460.0f}, Case{20.0f, 7.0f}, Case{500.0f, 7.0f}, Case{501.0f, 60.0f}}) {
        put(kObj, GameObject::world_pos[0], c.world_x);
        put(kObj, GameObject::local_pos[0], 7.0f);
        caller.call(hopper_wrap, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_pos[0]), c.local_x) << c.world_x;
    }
}

// The strike raises the first phase, and each call of the phase routine counts one frame. Entry i
// is read after call i + 1, so the change after 360 frames shows at index 359 and the end at 719.
// One further call checks that both phases stay ended.
TEST_P(SignalHopperTest, SignalRunsItsTwoPhasesAfterAStrike) {
    replace<object_centre_on_view>("centre on view");
    caller.call(hopper_signal_start);
    EXPECT_EQ(call_u32(hopper_signal_first_phase), 1u);
    EXPECT_EQ(get(kSignal, GameObject::kind_word), 10) << "spawning paused";
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (int i = 0; i < 721; i++) {
        caller.call(hopper_signal_state_phases, kSignal);
        seen.emplace_back(call_u32(hopper_signal_first_phase), call_u32(hopper_signal_second_phase));
    }
    EXPECT_EQ(seen[358], std::make_pair(1u, 0u));
    EXPECT_EQ(seen[359], std::make_pair(0u, 1u)) << "360 frames of the first";
    EXPECT_EQ(seen[718], std::make_pair(0u, 1u));
    EXPECT_EQ(seen[719], std::make_pair(0u, 0u)) << "and 360 of the second";
    // Without a signal object both read 0 and a strike starts nothing.
    find->returns(0);
    EXPECT_EQ(call_u32(hopper_signal_first_phase), 0u);
    EXPECT_EQ(call_u32(hopper_signal_second_phase), 0u);
    // There is no signal to read back from, so the call merely has to return.
    caller.call(hopper_signal_start);
}

// A hovering hopper looks at the signal's flags each frame and changes state by them. The pose,
// bob and wrap helpers are replaced, so only that choice is exercised.
TEST_P(SignalHopperTest, HoppersFreezeInTheFirstPhaseAndTurnFierceInTheSecond) {
    replace<hopper_pose_step>("pose step");
    replace<hopper_bob>("bob");
    replace<hopper_wrap>("wrap");
    put(w(kObj), W::home_y, 0.0f);
    struct Case {
        uint16_t flags;
        uint32_t state;
        bool still;
    };
    for (const Case c : {Case{0, kState + D::kHovering, false}, Case{W::kFirstPhase, kState + D::kFrozen, true},
                         Case{W::kSecondPhase, kState + D::kFierce, false}}) {
        flags(c.flags);
        put(kObj, GameObject::state_routine, kState + D::kHovering);
        // A marker, not a routine. Freezing clears it, which is what stops the movement; the other
        // two cases must leave it alone.
        put(kObj, GameObject::motion_routine, 0x1234u);
        put(kObj, GameObject::kind_word, 0);
        caller.call(hopper_state_hover, kObj);
        EXPECT_EQ(state(kObj), c.state) << c.flags;
        EXPECT_EQ(get(kObj, GameObject::motion_routine), c.still ? 0u : 0x1234u);
    }
}

// A hop needs the low four bits of the random number to be 0 and the player on the side faced.
// 0x10 passes and 0x13 does not; with the player at 150 behind a hopper facing lower x, 0x10 turns
// it round instead.
TEST_P(SignalHopperTest, DecidingHopsOnlyOnceInSixteenAndAtAPlayerItFaces) {
    FakeFunction& step = replace<hopper_pose_step>("pose step").returns(1);
    replace<hopper_bob>("bob");
    replace<hopper_wrap>("wrap");
    flags(0);
    struct Case {
        uint32_t random;
        float player_x;
        uint32_t state;
    };
    // Facing 0 looks to lower x; the hopper stands at x 100.
    for (const Case c : {Case{0x10, 50.0f, kState + D::kHopping}, Case{0x13, 50.0f, kState + D::kTurning},
                         Case{0x10, 150.0f, kState + D::kTurning}}) {
        SCOPED_TRACE(testing::Message() << c.random << " " << c.player_x);
        // The fake counts over the whole test, so each case compares with the count before it.
        const size_t sounds = sound->call_count();
        randoms = {c.random};
        at(kObj, 100.0f, 50.0f);
        at(kPlayer, c.player_x, 100.0f);
        put(kObj, GameObject::motion_index, 0);
        caller.call(hopper_state_decide, kObj);
        EXPECT_EQ(state(kObj), c.state);
        const bool hopped = c.state == kState + D::kHopping;
        EXPECT_EQ(sound->call_count(), sounds + (hopped ? 1 : 0));
        if (hopped) {
            EXPECT_EQ(sound->last_call().arg(0), 147u);
            // The hop itself is not replaced here. The player at y 100 is far enough below the
            // hopper at 50 for it to start at 1.5.
            EXPECT_EQ(get(kObj, GameObject::velocity[1]), 1.5f);
        }
    }
    // While the pose is still running, nothing is decided and the state word stays as it was.
    step.returns(0);
    put(kObj, GameObject::state_routine, 0u);
    caller.call(hopper_state_decide, kObj);
    EXPECT_EQ(state(kObj), 0u) << "not before its pose has run out";
}

// The spawn is replaced by one that always hands back the same object, so each position has to be
// read straight after its call, before the next spawn overwrites it.
TEST_P(SignalHopperTest, SignalSpawnsOnEachSideInTurnAndPausesWhenNoneCanBeMade) {
    replace<object_centre_on_view>("centre on view");
    uint32_t made = kMade;
    FakeFunction& spawn =
        replace<hopper_spawn>("spawn").does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, made); });
    put(kSignal, GameObject::local_pos[0], 300.0f);
    put(kSignal, GameObject::local_pos[1], 100.0f);
    put(w(kSignal), W::spawn_interval, 20);
    flags(0);
    std::vector<float> xs;
    for (int i = 0; i < 40; i++) {
        randoms = {0x15};
        caller.call(hopper_signal_state_spawn, kSignal);
        // The signal places the hopper after the spawn returns: 200 to the right of its own x 300,
        // then 200 to the left, giving 500 and 100.
        if (spawn.call_count() > xs.size()) xs.push_back(get(kMade, GameObject::local_pos[0]));
    }
    EXPECT_EQ(xs, (std::vector<float>{500.0f, 100.0f})) << "every 20 frames, right then left";
    EXPECT_EQ(spawn.last_call().arg(0), GameObject::local_pos.at(kSignal));
    // The low bits of 0x15 give 5, so the height is 3 * 5 - 24 = -9 from the signal's 100, which
    // is 91.
    EXPECT_EQ(get(kMade, GameObject::local_pos[1]), 3.0f * 5 - 24.0f + 100.0f);
    made = 0;
    // With nothing to hand out, the attempt due after 20 frames fails and the interval is
    // stretched to 360.
    for (int i = 0; i < 20; i++) caller.call(hopper_signal_state_spawn, kSignal);
    EXPECT_EQ(get(w(kSignal), W::spawn_interval), 360);
    // A hard landing in a boost hands the frame to the phases.
    put(kCamera, CameraRecord::landed, uint8_t{1});
    put(GameGlobals::kAddress, GameGlobals::boost_timer, 5);
    flags(W::kFirstPhase);
    put(kSignal, GameObject::kind_timer, 2);
    // Taken before the call, to show that the spawn counter stands still while the phase timer
    // goes from 2 to 1.
    const int32_t count = get(kSignal, GameObject::kind_word);
    caller.call(hopper_signal_state_spawn, kSignal);
    EXPECT_EQ(get(kSignal, GameObject::kind_timer), 1);
    EXPECT_EQ(get(kSignal, GameObject::kind_word), count);
}

// The strike's results do not depend on the burst service: with the slot filled or zero, the
// hopper is released, the sound asked for and the first phase started.
TEST_P(SignalHopperTest, PlayersStrikeBurstsItAndStartsTheSignalEvenWithoutABurstService) {
    FakeFunction& release = replace<object_tree_release>("tree release");
    std::vector<uint32_t> burst;
    fake(kBurst, "burst").does([&](uint8_t* rdram, zadove_context* ctx) {
        burst = {game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2)};
    });
    caller.call(hopper_contact, kObj, kMade);
    EXPECT_EQ(release.call_count(), 0u) << "only the player strikes";
    for (const uint32_t slot : {kBurst, 0u}) {
        mem().write<uint32_t>(kSlots + 4 * D::kBurstSlot, slot);
        // Cleared on each pass, otherwise the flag from the first strike would satisfy the check
        // on the second.
        flags(0);
        caller.call(hopper_contact, kObj, kPlayer);
        EXPECT_EQ(release.last_call().arg(0), kObj);
        EXPECT_EQ(sound->last_call().arg(0), 186u);
        EXPECT_EQ(get(w(kSignal), W::flags), W::kFirstPhase);
    }
    EXPECT_EQ(release.call_count(), 2u);
    // Only the pass with a filled slot writes this. The service gets the addresses of the hopper's
    // position and scale, not copies.
    EXPECT_EQ(burst,
              (std::vector<uint32_t>{GameObject::local_pos.at(kObj), GameObject::local_scale.at(kObj), 0x400Eu}));
}

// The objects already point at their inline work, so the set-up has to keep it and only fill it
// in; the home is the local position at that moment.
TEST_P(SignalHopperTest, SetUpsKeepAWorkRecordAndTheSignalNeedsItsSlot) {
    FakeFunction& slot = replace<screen_slot_register>("screen slot").returns(1);
    FakeFunction& release = replace<object_tree_release>("tree release");
    put(kObj, GameObject::local_pos[0], 12.0f);
    put(kObj, GameObject::local_pos[1], 34.0f);
    caller.call(hopper_init, kObj);
    EXPECT_EQ(state(kObj), kState + D::kHovering);
    EXPECT_EQ(get(kObj, GameObject::work), w(kObj)) << "its own record kept";
    EXPECT_EQ(get(w(kObj), W::home_x), 12.0f);
    EXPECT_EQ(get(w(kObj), W::home_y), 34.0f);
    EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<hopper_work_release>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<hopper_contact>());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());

    caller.call(hopper_signal_init, kSignal);
    EXPECT_EQ(state(kSignal), kState + D::kSignalling);
    EXPECT_EQ(get(kSignal, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(w(kSignal), W::spawn_interval), 20);
    EXPECT_EQ(slot.last_call().arg(0), kSignal);
    EXPECT_EQ(release.call_count(), 0u);
    // Hoppers find the signal through its screen slot, so a signal that gets none is released
    // instead of staying in the stage.
    slot.returns(0);
    caller.call(hopper_signal_init, kSignal);
    EXPECT_EQ(release.last_call().arg(0), kSignal);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SignalHopperTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
