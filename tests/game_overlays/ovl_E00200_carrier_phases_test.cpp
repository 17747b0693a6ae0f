// Both carriers' phases at the overlay's link address and elsewhere: the
// bobbing legs and the draws that choose them, the fall when the cargo is
// lost, the drop onto a player passing under, the landing's shake, the wait
// and the new cargo called down from above the view, and the patrol's turn.
#include <string>
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/cargo_carriers.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CarrierWork;
using game::GameGlobals;
using game::GameObject;
using K = game::CarrierData;
using zadove::test::FakeFunction;
using Address = uint32_t (*)();

// The overlay is loaded from kRom at one of two bases; kLink is one of them, and the other is
// given where the suite is instantiated at the end.
constexpr uint32_t kRom = 0xE00200;
constexpr uint32_t kLink = 0x806EBF50;
// The records the routines reach through pointers: SetUp links kObj to its work, probe set and
// child, and the probe set to its header and entries. A record added here needs a range of its
// own, or writes to one would show up in another.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80300300, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kCargo = 0x80300800, kPlayer = 0x80300C00, kCamera = 0x80301000;
// kMotions is one motion table shared by the nine phases. kPhaseRoutines is the first of a row of
// marker words 0x10 apart, so phase 3 has 0x807E0030; the tests compare these words and do not
// call them.
constexpr uint32_t kMotions = 0x80302000, kPhaseRoutines = 0x807E0000;

// What differs between the two carriers. The entry at index n of phases must be the routine of
// phase n, since run() uses the phase number as the index. The routines are kept as functions that
// give an address, and the tests call them once the overlay is loaded.
struct CarrierKind {
    const char* name;
    const game::CarrierKindData* data;
    uint16_t cargo;
    Address phases[9];
    Address cargo_set_state, cargo_init;
};
// The row number is the second test parameter: 0 is hovering, 1 is patrolling. A new row also
// needs its number added to the values at the end.
const CarrierKind kKinds[] = {
    {"hovering",
     &K::kHovering,
     0x45E3,
     {&game::address_of<hovering_carrier_phase_sinking>, &game::address_of<hovering_carrier_phase_slowing>,
      &game::address_of<hovering_carrier_phase_rising>, &game::address_of<hovering_carrier_phase_rising_high>,
      &game::address_of<hovering_carrier_phase_falling>, &game::address_of<hovering_carrier_phase_waiting>,
      &game::address_of<hovering_carrier_phase_drop_falling>, &game::address_of<hovering_carrier_phase_resting>,
      &game::address_of<hovering_carrier_phase_returning>},
     &game::address_of<hovering_cargo_set_state>,
     &game::address_of<hovering_cargo_init>},
    {"patrolling",
     &K::kPatrolling,
     0x45E4,
     {&game::address_of<patrolling_carrier_phase_sinking>, &game::address_of<patrolling_carrier_phase_slowing>,
      &game::address_of<patrolling_carrier_phase_rising>, &game::address_of<patrolling_carrier_phase_rising_high>,
      &game::address_of<patrolling_carrier_phase_falling>, &game::address_of<patrolling_carrier_phase_waiting>,
      &game::address_of<patrolling_carrier_phase_drop_falling>, &game::address_of<patrolling_carrier_phase_resting>,
      &game::address_of<patrolling_carrier_phase_returning>},
     &game::address_of<patrolling_cargo_set_state>,
     &game::address_of<patrolling_cargo_init>},
};

// Runs one real phase routine per call on hand-made records, with the helpers it reaches replaced
// by fakes that record their arguments. The parameter pairs a load address with a row of kKinds.
// Since the cargo's own routines are fakes too, a test sees what the carrier asks of its cargo and
// not what the cargo then does.
class CarrierPhasesTest : public zadove::test::GameTest,
                          public ::testing::WithParamInterface<std::tuple<uint32_t, int>> {
protected:
    // The overlay has to be loaded before the tables are written, because they lie inside it at
    // base plus an offset and the load would overwrite them. The values chosen are exact in
    // binary, so the tests can compare floats with EXPECT_EQ.
    void SetUp() override {
        base = std::get<0>(GetParam());
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const game::CarrierKindData& k = *kind.data;
        // Every phase: its routine word and a motion table of two steps,
        // the y limit 4.0 and y acceleration 0.5 (the x pair the same).
        for (uint32_t p = 0; p < K::kPhases; p++) {
            // The first kPhases words are the row of mode 0; adding kPhases to the index lands in
            // the row of mode 1, the mode given to the carrier below.
            wr<uint32_t>(rdram(), base + k.state_table + 4 * (K::kPhases + p), kPhaseRoutines + 0x10 * p);
            wr<uint32_t>(rdram(), base + k.motion_tables + 4 * p, kMotions);
        }
        // Both steps get the same numbers, so the step chosen makes no difference to the speeds.
        // The floats start 8 bytes into a descriptor, which puts the y limit, words[1], at offset
        // 12.
        for (uint32_t s = 0; s < 2; s++) {
            const uint32_t d = kMotions + K::kMotionSize * s;
            const float words[9] = {1.0f, 4.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
            for (uint32_t i = 0; i < 9; i++) wr<float>(rdram(), d + 8 + 4 * i, words[i]);
        }
        // A spring of 0 and a damping of 1 leave the tilt speed as it was, which keeps the tilt
        // out of these tests.
        wr<float>(rdram(), base + k.tilt_spring, 0.0f);
        wr<float>(rdram(), base + k.tilt_damping, 1.0f);
        wr<float>(rdram(), base + k.drop_speed_y, -3.0f);
        // Added to the carrier's world z of 4.0, this gives the 4.25 expected for a newly made
        // cargo.
        wr<float>(rdram(), base + k.cargo_z, 0.25f);
        // Local and world z differ (0.0 and 4.0) so that a result shows which of the two was read.
        // The cargo counts as carried through both child_count and children[0]; clearing the count
        // is enough to take it away.
        make<GameObject>(kObj)
            .set(GameObject::work, kWork)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::mode, 1)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 4.0f})
            .set(GameObject::child_count, int16_t{1})
            .set(GameObject::screen_x, 250)
            .set(GameObject::screen_y, 50);
        put(kObj, GameObject::children[0], kCargo);
        // With the reference at 50 and the threshold at -10, phase 0 runs until y is less than 40.
        make<CarrierWork>(kWork)
            .set(CarrierWork::home_x, 100.0f)
            .set(CarrierWork::home_y, 50.0f)
            .set(CarrierWork::reference_y, 50.0f)
            .set(CarrierWork::bob_threshold, -10.0f);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader).set(game::ProbeHeader::entries, kEntries);
        make<game::ProbeEntry>(kEntries);
        // The position is unlike the carrier's, so a copy of it can be told from a copy of the
        // carrier's. The motion index of 1 comes back as the step argument when the cargo is
        // dropped.
        make<GameObject>(kCargo)
            .set(GameObject::id, uint32_t{kind.cargo} << 16 | 0xFFFFu)
            .set(GameObject::world_pos, {90.0f, 70.0f, 5.0f})
            .set(GameObject::motion_index, 1);
        make<GameObject>(kPlayer).set(GameObject::world_pos, {100.0f, 200.0f, 0.0f});
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // The view's top edge. y grows downwards, so the new cargo's y of 10 - 30 = -20 is above
        // it.
        put(kCamera, game::CameraRecord::top_left[1], 10.0f);
        // Of 0xFD the landing keeps the low three bits, 5, and adds 0x20, which leaves 0x25.
        put(kCamera, game::CameraRecord::shake_left, uint8_t{0xFD});
        put(kCamera, game::CameraRecord::shake_row, uint8_t{4});
        replace<grid_mesh_update>("mesh update");
        // The fake reads the member at the time of the call, so a test sets drawn just before
        // run() and need not install the fake again.
        between = &replace<cargo_random_between>("between").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret(ctx, drawn); });
        // The float draws give their centre: the row's expected centre and
        // spread are read from the call.
        around = &replace<cargo_random_around>("around").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, game::arg_f(ctx, 0)); });
        player = &replace<player_find>("player");
        probe_step = &replace<probe_set_step>("probe step");
        probe_solid = &replace<probe_solid_callback>("probe solid");
        probe_push = &replace<probe_solid_callback_push>("probe push");
        sound = &replace<sound_request_effect>("sound");
        cargo_state = &replace(kind.cargo_set_state(), "cargo state");
        cargo_init = &replace(kind.cargo_init(), "cargo init");
        // 600 stands for a free instance number; 1023 is the answer that means none is free.
        instance = &replace<kind_free_instance_number>("instance").returns(600);
        create = &replace<object_create>("create").returns(kCargo);
        attach = &replace<object_child_attach>("attach");
        lists = &replace<object_category_lists_register>("lists");
    }
    // Writes the phase number first, since the routine is called directly and not through the
    // state table. An unchanged phase() afterwards therefore means that the routine made no
    // transition.
    void run(uint32_t phase) {
        put(kObj, GameObject::sub_state, static_cast<uint8_t>(phase));
        caller.call_addr(kind.phases[phase](), kObj);
    }
    uint32_t phase() const { return get(kObj, GameObject::sub_state); }
    // Sets the three heights that the bobbing phases compare: y against the reference plus the
    // threshold for the end of a leg, and y against home for the size of the next one. The world
    // position is left alone.
    void set_y(float y, float reference, float home) {
        put(kObj, GameObject::local_pos[1], y);
        put(kWork, CarrierWork::reference_y, reference);
        put(kWork, CarrierWork::home_y, home);
    }

    const CarrierKind& kind = kKinds[std::get<1>(GetParam())];
    bool patrols() const { return kind.cargo == 0x45E4; }
    uint32_t base = 0;
    // The next answer of the integer draw, used both for choosing a leg and for the length of the
    // wait.
    int32_t drawn = 0;
    FakeFunction *between, *around, *player, *probe_step, *probe_solid, *probe_push, *sound, *cargo_state;
    FakeFunction *cargo_init, *instance, *create, *attach, *lists;
};

// Follows the transitions 0 to 2 or 3, 2 and 3 to 1, 1 to 0, and 8 to 2. Phases 0, 2 and 3 end
// when y has moved from the reference by more than the threshold, phase 1 ends on a negative y
// speed, and phase 8 ends once y is less than home. The comparisons are strict, and the rows at
// exactly 40, 55 and 50 hold that.
TEST_P(CarrierPhasesTest, BobbingLegsEndWhereTheirThresholdSaysAndDrawTheNext) {
    struct Case {
        uint32_t from;
        float y, reference, home, vy, threshold;
        int32_t draw;
        uint32_t to;
        float centre, spread;  // of the next leg's threshold; spread 0: no new leg
    };
    // In phase 0 a draw of 0 picks phase 3 and the draws 1 and 2 pick phase 2. With y 39 beyond
    // home 30 the next threshold is drawn around 6 with spread 3 for both; with home at 60 it is
    // 22 and 8 for phase 3 but 12 and 6 for phase 2. Phase 1 likewise draws -10 and 4 at home, but
    // -22 and 12 when y 50 is beyond home 49.
    const Case cases[] = {
        {0, 39.0f, 50.0f, 30.0f, 0.0f, -10.0f, 0, 3, 6.0f, 3.0f},
        {0, 39.0f, 50.0f, 60.0f, 0.0f, -10.0f, 0, 3, 22.0f, 8.0f},
        {0, 39.0f, 50.0f, 60.0f, 0.0f, -10.0f, 1, 2, 12.0f, 6.0f},
        {0, 39.0f, 50.0f, 39.0f, 0.0f, -10.0f, 2, 2, 12.0f, 6.0f},
        {0, 39.0f, 50.0f, 30.0f, 0.0f, -10.0f, 2, 2, 6.0f, 3.0f},
        {0, 40.0f, 50.0f, 30.0f, 0.0f, -10.0f, 0, 0, 0.0f, 0.0f},
        {1, 50.0f, 40.0f, 50.0f, -0.5f, 5.0f, 0, 0, -10.0f, 4.0f},
        {1, 50.0f, 40.0f, 49.0f, -0.5f, 5.0f, 0, 0, -22.0f, 12.0f},
        {1, 50.0f, 40.0f, 50.0f, 0.0f, 5.0f, 0, 1, 0.0f, 0.0f},
        {2, 56.0f, 50.0f, 50.0f, 0.0f, 5.0f, 0, 1, 0.0f, 0.0f},
        {3, 56.0f, 50.0f, 50.0f, 0.0f, 5.0f, 0, 1, 0.0f, 0.0f},
        {2, 55.0f, 50.0f, 50.0f, 0.0f, 5.0f, 0, 2, 0.0f, 0.0f},
        {8, 49.0f, 40.0f, 50.0f, 0.0f, 5.0f, 0, 2, 4.0f, 2.0f},
        {8, 50.0f, 40.0f, 50.0f, 0.0f, 5.0f, 0, 8, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        set_y(c.y, c.reference, c.home);
        put(kWork, CarrierWork::bob_threshold, c.threshold);
        // The velocity step runs first: a zero acceleration keeps vy.
        put(kObj, GameObject::velocity[1], c.vy);
        // Cleared for each row, because a transition in the row before can leave its new phase's
        // acceleration here, and phase 1 would then see a different speed from the row's vy.
        put(kObj, GameObject::velocity_step[1], 0.0f);
        drawn = c.draw;
        // The fakes count over the whole test, so a row compares against the count taken just
        // before its run.
        const size_t draws = around->call_count();
        run(c.from);
        const std::string row = "from " + std::to_string(c.from) + " y " + std::to_string(c.y) + " home " +
                                std::to_string(c.home) + " draw " + std::to_string(c.draw);
        EXPECT_EQ(phase(), c.to) << row;
        // Covers both the rows that stay in their phase and those that go on to phase 1, which
        // draws no threshold.
        if (c.spread == 0.0f) {
            EXPECT_EQ(around->call_count(), draws) << row;
            continue;
        }
        ASSERT_EQ(around->call_count(), draws + 1) << row;
        EXPECT_EQ(around->last_call().f12, c.centre) << row;
        EXPECT_EQ(around->last_call().f14, c.spread) << row;
        // The threshold equals the centre because the fake draw returns its first argument.
        EXPECT_EQ(get(kWork, CarrierWork::bob_threshold), c.centre) << row;
        // The new leg is measured from where the last one ended. In the first row the reference
        // becomes 39 and the threshold 6, so phase 3 would end once y is beyond 45.
        EXPECT_EQ(get(kWork, CarrierWork::reference_y), c.y) << row;
        // Shows that the routine word changed along with the phase number; the two have to agree,
        // or the next frame would run the wrong phase.
        EXPECT_EQ(get(kObj, GameObject::state_routine), kPhaseRoutines + 0x10 * c.to) << row;
    }
}

// Just the child count is cleared and the pointer in children[0] stays, so the count decides
// whether there is a cargo. The player is made findable to show that the loss of the cargo is
// dealt with before the drop check.
TEST_P(CarrierPhasesTest, LosingTheCargoInTheAirSendsEveryHoveringPhaseFalling) {
    put(kObj, GameObject::child_count, int16_t{0});
    player->returns(kPlayer);
    for (const uint32_t from : {0u, 1u, 2u, 3u, 8u}) {
        run(from);
        EXPECT_EQ(phase(), K::kFalling) << from;
    }
    EXPECT_EQ(player->call_count(), 0u) << "no drop check without cargo";
}

// The drop needs a player more than 30 below and less than 47 to either side. With the carrier at
// (100, 50), a player at y 80.5 sets it off and one at y 80 does not; 46.5 across is near enough
// and 47 is not.
TEST_P(CarrierPhasesTest, PlayerStrictlyBelowAndNearLetsTheCargoDrop) {
    struct Case {
        bool player;
        float below, across;
        bool drops;
    };
    const Case cases[] = {
        {true, 30.5f, 0.0f, true},   {true, 30.0f, 0.0f, false},  {true, 60.0f, 46.5f, true},
        {true, 60.0f, -46.5f, true}, {true, 60.0f, 47.0f, false}, {true, -60.0f, 0.0f, false},
        {false, 60.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        player->returns(c.player ? kPlayer : 0);
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.across);
        put(kPlayer, GameObject::world_pos[1], 50.0f + c.below);
        // A drop sets these two fields, so they are cleared for each row; otherwise a later row
        // could pass on the values of an earlier one.
        put(kCargo, GameObject::attach_mode, uint8_t{0});
        put(kCargo, GameObject::kind_word, 0);
        // y equals the reference and the threshold is 5, so phase 2 cannot end by itself and a
        // changed phase must come from the drop.
        set_y(50.0f, 50.0f, 50.0f);
        put(kWork, CarrierWork::bob_threshold, 5.0f);
        const size_t states = cargo_state->call_count(), sounds = sound->call_count();
        run(2);
        const std::string row = std::to_string(c.below) + " below, " + std::to_string(c.across) + " across";
        EXPECT_EQ(phase(), c.drops ? K::kDropFalling : 2u) << row;
        ASSERT_EQ(cargo_state->call_count(), states + (c.drops ? 1u : 0u)) << row;
        if (!c.drops) continue;
        const auto& call = cargo_state->last_call();
        EXPECT_EQ(static_cast<uint32_t>(call.args[0]), kCargo);
        EXPECT_EQ(std::vector<uint32_t>({static_cast<uint32_t>(call.args[1]), static_cast<uint32_t>(call.args[2]),
                                         static_cast<uint32_t>(call.args[3])}),
                  (std::vector<uint32_t>{1, 2, 1}))
            << "mode 1, phase 2, its own step";
        // The cargo's world position becomes its local one. Without the copy it would keep an
        // offset meant for a child of the carrier and jump when it is let go.
        EXPECT_EQ(get(kCargo, GameObject::local_pos[0]), 90.0f);
        EXPECT_EQ(get(kCargo, GameObject::local_pos[1]), 70.0f);
        EXPECT_EQ(get(kCargo, GameObject::local_pos[2]), 5.0f);
        EXPECT_EQ(get(kCargo, GameObject::attach_mode), 1);
        EXPECT_EQ(get(kCargo, GameObject::kind_word), kind.data->cargo_timer);
        EXPECT_EQ(get(kCargo, GameObject::velocity[1]), -3.0f);
        ASSERT_EQ(sound->call_count(), sounds + 1);
        EXPECT_EQ(sound->last_call().args[0], gpr{33});
    }
    // Phase 8 brings the cargo home: no drop there.
    player->returns(kPlayer);
    put(kPlayer, GameObject::world_pos[0], 100.0f);
    put(kPlayer, GameObject::world_pos[1], 100.0f);
    // Beyond home by 10, so phase 8 does not end by itself either. The player is straight below by
    // more than 30, which would be a drop in phase 2.
    set_y(60.0f, 60.0f, 50.0f);
    run(8);
    EXPECT_EQ(phase(), 8u);
}

// Runs each falling phase twice: first with no valid probe entry, then with one, which is the
// landing. Phase kFalling has lost its cargo and goes on to wait for a new one; kDropFalling goes
// on to rest.
TEST_P(CarrierPhasesTest, FallingLandsWithTheShakeAndRestsOrWaits) {
    for (const uint32_t from : {K::kFalling, K::kDropFalling}) {
        put(kEntries, game::ProbeEntry::valid, uint8_t{0});
        put(kObj, GameObject::velocity[0], 1.0f);
        // 3.75 + 0.5 would be 4.25, so this one step also tests the cap at 4.0.
        put(kObj, GameObject::velocity[1], 3.75f);
        put(kObj, GameObject::velocity_step[1], 0.5f);
        put(kObj, GameObject::target_velocity[1], 4.0f);
        // A marker: after the drop the count must still be 3, while after the plain fall the drawn
        // wait replaces it.
        put(kObj, GameObject::kind_word, 3);
        const size_t pushes = probe_push->call_count();
        run(from);
        EXPECT_EQ(phase(), from) << "in the air";
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 4.0f) << "capped at its limit";
        EXPECT_EQ(static_cast<uint32_t>(probe_solid->last_call().args[2]),
                  game::address_of<probe_entry_push_layered_biased>());
        EXPECT_EQ(static_cast<uint32_t>(probe_solid->last_call().args[3]), zadove_float_to_bits(1.0f));
        EXPECT_EQ(probe_push->call_count(), pushes);

        put(kEntries, game::ProbeEntry::valid, uint8_t{1});
        // Starts out tilted so that the levelling on landing can be seen.
        put(kObj, GameObject::local_rot[2], 0.3f);
        drawn = 117;
        const size_t draws = between->call_count();
        run(from);
        const bool waits = from == K::kFalling;
        EXPECT_EQ(phase(), waits ? K::kWaiting : K::kResting) << from;
        EXPECT_EQ(get(kObj, GameObject::kind_word), waits ? 117 : 3) << from;
        ASSERT_EQ(between->call_count(), draws + (waits ? 1u : 0u));
        if (waits) {
            EXPECT_EQ(between->last_call().args[0], gpr{100});
            EXPECT_EQ(between->last_call().args[1], gpr{140});
        }
        EXPECT_EQ(static_cast<uint32_t>(probe_push->last_call().args[2]), game::address_of<removal_routine_empty>());
        EXPECT_EQ(get(kCamera, game::CameraRecord::shake_left), (0xFD & 7) + 0x20);
        EXPECT_EQ(get(kCamera, game::CameraRecord::shake_row), 0);
        EXPECT_EQ(get(game::Rumble::strength[0]), 70);
        EXPECT_EQ(get(game::Rumble::hold[0]), 30);
        EXPECT_EQ(get(game::Rumble::decay[0]), 5);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.0f);
        // The patrolling carrier also moves along x and must stop there; the hovering one leaves
        // its x speed as it was.
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), patrols() ? 0.0f : 1.0f);
        EXPECT_EQ(get(kObj, GameObject::local_rot[2]), 0.0f);
        EXPECT_EQ(sound->last_call().args[0], gpr{37});
        // Put back for the second pass: the landing leaves 0x25, whose low bits are again 5, so
        // from there a missing write would give the same result.
        put(kCamera, game::CameraRecord::shake_left, uint8_t{0xFD});
    }
}

// The count is tested before it is lowered: a frame that finds 1 stores 0 and goes on waiting, and
// the frame that finds 0 makes the cargo.
TEST_P(CarrierPhasesTest, WaitCountsDownThenCallsANewCargoDownFromAboveTheView) {
    put(kObj, GameObject::kind_word, 1);
    run(K::kWaiting);
    EXPECT_EQ(phase(), K::kWaiting);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(create->call_count(), 0u);
    struct Case {
        float dx;
        uint32_t step;
    };
    // The sideways offset also picks the cargo's step: a positive one gives step 0, while a
    // negative one or zero gives step 1. An offset of 10 puts the cargo at x 110, from the
    // carrier's 100.
    for (const Case c : {Case{10.0f, 0}, Case{-10.0f, 1}, Case{0.0f, 1}}) {
        // The row is captured by value because the fake outlives this pass of the loop.
        around->does([c](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, c.dx); });
        put(kCargo, GameObject::attach_mode, uint8_t{0});
        put(kObj, GameObject::kind_word, 0);
        run(K::kWaiting);
        EXPECT_EQ(phase(), K::kResting) << c.dx;
        EXPECT_EQ(around->last_call().f12, 0.0f);
        EXPECT_EQ(around->last_call().f14, 72.0f);
        const auto& made = create->last_call();
        EXPECT_EQ(static_cast<uint32_t>(made.args[0]), uint32_t{kind.cargo} << 16 | 600u);
        EXPECT_EQ(static_cast<uint32_t>(made.args[1]), zadove_float_to_bits(100.0f + c.dx)) << c.dx;
        EXPECT_EQ(static_cast<uint32_t>(made.args[2]), zadove_float_to_bits(10.0f - 30.0f));
        EXPECT_EQ(static_cast<uint32_t>(made.args[3]), zadove_float_to_bits(4.25f));
        EXPECT_EQ(static_cast<uint32_t>(attach->last_call().args[1]), kCargo);
        EXPECT_EQ(get(kCargo, GameObject::attach_mode), 1);
        EXPECT_EQ(static_cast<uint32_t>(lists->last_call().args[0]), kCargo);
        EXPECT_EQ(static_cast<uint32_t>(cargo_init->last_call().args[0]), kCargo);
        const auto& state = cargo_state->last_call();
        // Mode 1, phase 4 and the step that belongs to the side on which the cargo was made.
        EXPECT_EQ(std::vector<uint32_t>({static_cast<uint32_t>(state.args[1]), static_cast<uint32_t>(state.args[2]),
                                         static_cast<uint32_t>(state.args[3])}),
                  (std::vector<uint32_t>{1, 4, c.step}))
            << c.dx;
    }
}

// No free instance number, or no object: no cargo, and the rest finds none.
TEST_P(CarrierPhasesTest, NewCargoThatCannotBeMadeIsMissingAndTheWaitStartsAgain) {
    // The first pass stops before the object is created, the second at the creation itself. In
    // both nothing may be attached or set up, since there is no object to pass on.
    for (const bool no_instance : {true, false}) {
        instance->returns(no_instance ? 1023 : 600);
        create->returns(0);
        const size_t made = create->call_count();
        put(kObj, GameObject::child_count, int16_t{0});
        put(kObj, GameObject::kind_word, 0);
        run(K::kWaiting);
        EXPECT_EQ(create->call_count(), made + (no_instance ? 0u : 1u)) << no_instance;
        EXPECT_EQ(attach->call_count(), 0u);
        EXPECT_EQ(cargo_init->call_count(), 0u);
        drawn = 104;
        // The rest is what notices the missing cargo: it finds no child, draws a new wait and goes
        // back to waiting, so a failed creation is tried again later.
        run(K::kResting);
        EXPECT_EQ(phase(), K::kWaiting);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 104);
    }
    put(kObj, GameObject::child_count, int16_t{1});
    run(K::kResting);
    EXPECT_EQ(phase(), K::kResting) << "its cargo back: it rests until the cargo sends it up";
}

// The reach is 40 either side of home x 100. Step 0 turns to step 1 beyond 140 and step 1 turns to
// step 0 below 60, both strictly. The last two rows are past the limit that their step has already
// turned from, and they must not flip back. The hovering carrier keeps its step throughout.
TEST_P(CarrierPhasesTest, PatrolTurnsAtItsReachFromHomeInFramesWithoutATransition) {
    struct Case {
        int32_t step;
        float x;
        int32_t after;
    };
    const Case cases[] = {{0, 140.5f, 1}, {0, 140.0f, 0}, {1, 59.5f, 0}, {1, 60.0f, 1}, {1, 141.0f, 1}, {0, 59.0f, 0}};
    for (const Case& c : cases) {
        put(kObj, GameObject::motion_index, c.step);
        put(kObj, GameObject::local_pos[0], c.x);
        put(kObj, GameObject::velocity_step[0], 0.0f);
        put(kObj, GameObject::velocity_step[1], 0.0f);
        // Keeps phase 2 from ending: a transition would set the step itself and hide the turn.
        set_y(50.0f, 50.0f, 50.0f);
        put(kWork, CarrierWork::bob_threshold, 5.0f);
        run(2);
        EXPECT_EQ(phase(), 2u);
        EXPECT_EQ(get(kObj, GameObject::motion_index), patrols() ? c.after : c.step) << c.step << " at " << c.x;
    }
}

// Two addresses by two carriers gives four runs of each test. The second address makes a pointer
// that was not moved along with the overlay show up as a wrong result.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarrierPhasesTest,
                         ::testing::Combine(::testing::Values(kLink, 0x80600000u), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
                             // Gives names such as hoveringAtLink. GoogleTest needs them to be
                             // unique and free of spaces and punctuation, which limits what a name
                             // in kKinds may hold.
                             return std::string(kKinds[std::get<1>(info.param)].name) +
                                    (std::get<0>(info.param) == kLink ? "AtLink" : "Elsewhere");
                         });

}  // namespace
