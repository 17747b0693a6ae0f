// Both kinds of cargo through their phases at the overlay's link address
// and elsewhere: the hanging swing by what the carrier does, the turn to
// face the player and back into the phase it left, the float about the
// carrier's home height until the drop time is out, the way home, the ride
// and the carrier sent up again.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/records/cargo_carriers.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CargoData;
using game::CargoWork;
using game::CarrierWork;
using game::GameObject;
using zadove::test::FakeFunction;
using Address = uint32_t (*)();

constexpr uint32_t kRom = 0xE00200;
constexpr uint32_t kLink = 0x806EBF50;
constexpr uint32_t kObj = 0x80300000, kWork = 0x80300300, kCarrier = 0x80300800, kCarrierWork = 0x80300B00;
constexpr uint32_t kPlayer = 0x80300C00, kMotions = 0x80302000, kPoses = 0x80303000, kFrames = 0x80304000;
constexpr uint32_t kPhaseRoutines = 0x807E0000;

// The phase number held in sub_state indexes phases, so their order is binding: 0 hanging, 1
// turning, 2 floating low, 3 floating high, 4 homing, 5 approaching, 6 riding, 7 settling.
struct CargoKind {
    const char* name;
    const game::CargoKindData* data;
    Address phases[8];
    Address hanging_swing, carrier_set_state;
};
const CargoKind kKinds[] = {
    {"hovering",
     &CargoData::kHovering,
     {&game::address_of<hovering_cargo_phase_hanging>, &game::address_of<hovering_cargo_phase_turning>,
      &game::address_of<hovering_cargo_phase_floating_low>, &game::address_of<hovering_cargo_phase_floating_high>,
      &game::address_of<hovering_cargo_phase_homing>, &game::address_of<hovering_cargo_phase_approaching>,
      &game::address_of<hovering_cargo_phase_riding>, &game::address_of<hovering_cargo_phase_settling>},
     &game::address_of<hovering_cargo_hanging_swing>,
     &game::address_of<hovering_carrier_set_state>},
    {"patrolling",
     &CargoData::kPatrolling,
     {&game::address_of<patrolling_cargo_phase_hanging>, &game::address_of<patrolling_cargo_phase_turning>,
      &game::address_of<patrolling_cargo_phase_floating_low>, &game::address_of<patrolling_cargo_phase_floating_high>,
      &game::address_of<patrolling_cargo_phase_homing>, &game::address_of<patrolling_cargo_phase_approaching>,
      &game::address_of<patrolling_cargo_phase_riding>, &game::address_of<patrolling_cargo_phase_settling>},
     &game::address_of<patrolling_cargo_hanging_swing>,
     &game::address_of<patrolling_carrier_set_state>},
};

class CargoPhasesTest : public zadove::test::GameTest, public ::testing::WithParamInterface<std::tuple<uint32_t, int>> {
protected:
    // The overlay is loaded first because the loops below write into its own tables; loading it
    // afterwards would put the image back over them.
    void SetUp() override {
        base = std::get<0>(GetParam());
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const game::CargoKindData& k = *kind.data;
        for (uint32_t p = 0; p < CargoData::kPhases; p++) {
            // The pointers for the phases come after kPhases other words that stay as loaded:
            // phase 3 goes into word kPhases + 3.
            wr<uint32_t>(rdram(), base + k.state_table + 4 * (CargoData::kPhases + p), kPhaseRoutines + 0x10 * p);
            wr<uint32_t>(rdram(), base + k.motion_tables + 4 * p, kMotions);
            wr<uint32_t>(rdram(), base + k.pose_tables + 4 * p, kPoses);
        }
        wr<uint32_t>(rdram(), kPoses + game::ObjStateEntry::frame_ids.offset, kFrames);
        // The one motion descriptor: y limit 100, y acceleration 0.5.
        wr<float>(rdram(), kMotions + 8 + 4 * 1, 100.0f);
        wr<float>(rdram(), kMotions + 8 + 4 * 4, 0.5f);
        // Turn table: frames 40-45, each held one frame but the first (two).
        for (uint32_t i = 0; i < 6; i++) {
            // An entry is four bytes, the frame number in the first halfword and how long it is
            // held in the second; entry 2 lies at byte 8 and shows 42.
            wr<int16_t>(rdram(), base + k.turn_table + 4 * i, int16_t(40 + i));
            wr<int16_t>(rdram(), base + k.turn_table + 4 * i + 2, int16_t(i == 0 ? 2 : 1));
        }
        // Swing steps and tops: others 0.1/0.2, carrier phase 0 0.3/0.4, 1 0.5, 2 0.6/0.7, 3 0.8/0.9.
        const float swing[10] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.0f};
        // Each step and top has a value of its own, so a swing that read the wrong pair would show
        // in the result.
        for (uint32_t i = 0; i < 9; i++) put_f(CargoData::kSwingOther + 4 * i, swing[i]);
        put_f(CargoData::kSpreadLow, 0.25f);
        put_f(CargoData::kSpreadHigh, 0.75f);
        put_f(CargoData::kHoming, 0.5f);
        put_f(CargoData::kHoming + 4, 0.5f);
        put_f(CargoData::kHoming + 8, 1.0f);
        put_f(CargoData::kApproachFactor, 0.25f);
        put_f(CargoData::kArrival, 2.0f);
        put_f(CargoData::kRideZ, 0.5f);
        make<GameObject>(kObj)
            .set(GameObject::work, kWork)
            .set(GameObject::parent, kCarrier)
            .set(GameObject::mode, 1)
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::sound_column, int16_t{2});
        make<CargoWork>(kWork);
        make<GameObject>(kCarrier)
            .set(GameObject::work, kCarrierWork)
            .set(GameObject::local_pos, {100.0f, 10.0f, 0.0f})
            .set(GameObject::motion_index, 1)
            .set(GameObject::sub_state, uint8_t{7});
        make<CarrierWork>(kCarrierWork).set(CarrierWork::home_y, 50.0f);
        make<GameObject>(kPlayer).set(GameObject::world_pos, {100.0f, 200.0f, 0.0f});
        replace<cargo_loop_sound_keep>("loop sound");
        replace<grid_mesh_update>("mesh update");
        player = &replace<player_find>("player").returns(kPlayer);
        // The range asked for is ignored and drawn is handed back. It is read at the time of the
        // call, so a test can change it between frames; the default 5 avoids the turn that a draw
        // of 0 starts in the float phases.
        between = &replace<cargo_random_between>("between").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret(ctx, drawn); });
        around = &replace<cargo_random_around>("around").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, game::arg_f(ctx, 0) + game::arg_f(ctx, 1)); });
        sound = &replace<sound_request_effect>("sound");
        carrier_state = &replace(kind.carrier_set_state(), "carrier state");
    }
    void put_f(uint32_t offset, float v) { wr<float>(rdram(), base + kind.data->floats + offset, v); }
    // Writes the phase without the cargo's state setter, so timer, velocity and saved values keep
    // whatever they held and a test sets those it depends on. step is the way the cargo faces, 0
    // or 1.
    void enter(uint32_t phase, int32_t step = 0) {
        put(kObj, GameObject::sub_state, static_cast<uint8_t>(phase));
        put(kObj, GameObject::motion_index, step);
    }
    // The phase is looked up before the call, so a change of phase made in this frame takes effect
    // from the next one.
    void frame() { caller.call_addr(kind.phases[get(kObj, GameObject::sub_state)](), kObj); }
    uint32_t phase() const { return get(kObj, GameObject::sub_state); }
    bool hovering() const { return kind.data == &CargoData::kHovering; }

    const CargoKind& kind = kKinds[std::get<1>(GetParam())];
    uint32_t base = 0;
    int32_t drawn = 5;
    FakeFunction *player, *between, *around, *sound, *carrier_state;
};

// The swing steers towards a hanging angle that depends on the carrier's phase: above it the speed
// drops by the step, at or below it the speed rises, and the result is held at a top speed.
TEST_P(CargoPhasesTest, HangingSwingFollowsWhatTheCarrierDoes) {
    struct Case {
        uint8_t carrier_phase;
        int32_t facing;
        float angle, speed, new_speed;
    };
    // Limits for the hovering kind (the other hangs mirrored): carrier phase 1 -26, 2 3, 3 7, others 0.
    const float s = hovering() ? 1.0f : -1.0f;
    // In the third row angle 0 is not above 0, so 0.3 + 0.3 = 0.6 is held at 0.4. For the hovering
    // kind in carrier phase 1, -20 is above -26 and the speed falls by 0.5, while at -30 it rises
    // and 1.8 + 0.5 = 2.3 is held at 2.0. Facing the other way mirrors the limit: 20 is below 26,
    // so the speed rises.
    const Case cases[] = {
        {0, 0, 1.0f, 0.0f, -0.3f},           {0, 0, -1.0f, 0.0f, 0.3f},          {0, 0, 0.0f, 0.3f, 0.4f},
        {1, 0, -20.0f * s, 0.0f, -0.5f * s}, {1, 0, -30.0f * s, 0.0f, 0.5f * s}, {1, 0, -30.0f * s, 1.8f * s, 2.0f * s},
        {1, 1, 20.0f * s, 0.0f, 0.5f * s},   {2, 0, 3.5f * s, 0.0f, -0.6f * s},  {3, 0, 6.5f * s, 0.0f, 0.8f * s},
        {3, 1, -6.5f * s, 0.0f, -0.8f * s},  {5, 0, 1.0f, 0.15f, 0.05f},         {5, 0, -1.0f, 0.15f, 0.2f},
    };
    for (const Case& c : cases) {
        put(kCarrier, GameObject::sub_state, c.carrier_phase);
        put(kObj, GameObject::motion_index, c.facing);
        put(kObj, GameObject::local_rot[2], c.angle);
        put(kWork, CargoWork::swing_speed, c.speed);
        caller.call_addr(kind.hanging_swing(), kObj);
        const std::string row = "carrier phase " + std::to_string(c.carrier_phase) + " facing " +
                                std::to_string(c.facing) + " angle " + std::to_string(c.angle);
        EXPECT_FLOAT_EQ(get(kWork, CargoWork::swing_speed), c.new_speed) << row;
        EXPECT_FLOAT_EQ(get(kObj, GameObject::local_rot[2]), c.angle + c.new_speed) << row;
    }
}

// The hovering cargo turns when the player is more than 20 away on the side it is tested for:
// larger x for step 0, smaller x for step 1. Exactly 20 does not turn it, nor does 30 on the other
// side. The patrolling cargo must stay in phase 0 in every row.
TEST_P(CargoPhasesTest, HangingCargoTurnsToFaceAPlayerPastItsReach) {
    struct Case {
        int32_t step;
        float ahead;
        bool turns;
    };
    for (const Case c : {Case{0, 20.5f, true}, Case{0, 20.0f, false}, Case{0, -30.0f, false}, Case{1, -20.5f, true},
                         Case{1, 30.0f, false}}) {
        enter(CargoData::kHangingPhase, c.step);
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.ahead);
        put(kObj, GameObject::local_rot[2], 4.0f);
        frame();
        const bool turned = hovering() && c.turns;
        EXPECT_EQ(phase(), turned ? CargoData::kTurning : 0u) << c.step << " ahead " << c.ahead;
        if (turned) {
            EXPECT_EQ(get(kWork, CargoWork::resume_phase), 0);
            EXPECT_EQ(get(kObj, GameObject::frame_id), 40) << "the turn's first frame";
        }
    }
    // The last row left the player at x 130, which is 30 ahead of a cargo with step 0 and past its
    // reach. Only the missing player keeps the hovering cargo from turning here.
    player->returns(0);
    enter(CargoData::kHangingPhase, 0);
    frame();
    EXPECT_EQ(phase(), 0u) << "no player, no turn";
}

TEST_P(CargoPhasesTest, TurnFlipsHalfWayAndReturnsToThePhaseItLeftSwungTheOtherWay) {
    enter(CargoData::kTurning, 0);
    put(kWork, CargoWork::resume_phase, uint8_t{3});
    put(kWork, CargoWork::saved_angle, 6.0f);
    put(kWork, CargoWork::swing_speed, 0.25f);
    put(kObj, GameObject::frame_id, uint16_t{40});
    std::vector<uint16_t> shown;
    // The limit of seven keeps a turn that never ended from hanging the test. Frame 40 counts as
    // shown once already and is held for two: the first call keeps it, the next five show 41 to 45
    // and the seventh leaves the turn.
    for (int i = 0; i < 7 && phase() == CargoData::kTurning; i++) {
        frame();
        shown.push_back(get(kObj, GameObject::frame_id));
        // Entry 3 is frame 43, where the second half of the six begins; by then both the facing
        // and the sign of the swing speed have changed.
        if (get(kWork, CargoWork::turn_index) == 3) {
            EXPECT_EQ(get(kObj, GameObject::motion_index), 1) << "facing flipped half way";
            EXPECT_EQ(get(kWork, CargoWork::swing_speed), -0.25f);
        }
    }
    EXPECT_EQ(phase(), CargoData::kFloatingHigh) << "back in the phase it left";
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), -6.0f);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    EXPECT_EQ(shown.size(), 7u) << "the first frame held two";
    EXPECT_EQ(std::vector<uint16_t>(shown.begin(), shown.begin() + 6), (std::vector<uint16_t>{40, 41, 42, 43, 44, 45}));
}

TEST_P(CargoPhasesTest, FloatingUntilTheDropTimeIsOut) {
    struct Case {
        uint32_t from;
        bool player;
        int32_t timer;
        float y;  // the carrier's home y is 50
        int32_t draw;
        uint32_t to;
        int32_t timer_after;
        float acceleration;  // 0.5 before; a draw gives centre + spread
    };
    // Without a player the timer stays at 5. A timer at 0 leads to homing whatever the height,
    // even at y 70. Otherwise the timer drops by one and the height decides: 48.5 is more than 1
    // above home and switches low to high, 51.5 is more than 1 below and switches back, while 49
    // and 51 are still inside. The draw counts only inside that band, where 0 starts a turn; the
    // rows at 48.5 and 51.5 also draw 0 and do not turn.
    const Case cases[] = {
        {2, false, 5, 50.0f, 0, 2, 5, 0.5f}, {2, true, 0, 50.0f, 0, 4, 0, 0.5f},  {2, true, 5, 49.0f, 0, 1, 4, 0.5f},
        {2, true, 5, 49.0f, 3, 2, 4, 0.5f},  {2, true, 5, 48.5f, 0, 3, 4, 0.75f}, {3, true, 5, 51.0f, 0, 1, 4, 0.5f},
        {3, true, 5, 51.5f, 0, 2, 4, 1.25f}, {3, true, 0, 70.0f, 0, 4, 0, 0.5f},
    };
    for (const Case& c : cases) {
        enter(c.from);
        player->returns(c.player ? kPlayer : 0);
        put(kObj, GameObject::kind_word, c.timer);
        put(kObj, GameObject::world_pos[1], c.y);
        put(kObj, GameObject::velocity_step[1], 0.5f);
        put(kObj, GameObject::target_velocity[1], 100.0f);
        drawn = c.draw;
        frame();
        const std::string row = "from " + std::to_string(c.from) + " y " + std::to_string(c.y);
        EXPECT_EQ(phase(), c.to) << row;
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.timer_after) << row;
        EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), c.acceleration) << row;
        if (c.to == CargoData::kTurning) {
            EXPECT_EQ(get(kWork, CargoWork::resume_phase), c.from) << row;
        }
    }
}

TEST_P(CargoPhasesTest, HomeThroughHomingAndApproachToTheRideAndTheCarrierSentUp) {
    // The carrier at (100, 10); the cargo 40 below it, at rest.
    enter(CargoData::kHomingPhase);
    // In attach mode 1 the cargo's local position is measured like the carrier's, so their
    // difference is the distance left. Riding switches to mode 0, where the same field is an
    // offset from the carrier.
    put(kObj, GameObject::attach_mode, uint8_t{1});
    put(kObj, GameObject::local_pos[1], 50.0f);
    put(kObj, GameObject::velocity[1], 30.0f);
    frame();
    // This gives 5, too fast to leave homing. The next try with 19.5 gives (19.5 - 20) * 0.5 =
    // -0.25, which is slow enough.
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), (30.0f - 40.0f * 0.5f) * 0.5f);
    EXPECT_EQ(phase(), CargoData::kHomingPhase) << "still fast";
    put(kObj, GameObject::velocity[1], 19.5f);
    frame();
    EXPECT_EQ(phase(), CargoData::kApproaching) << "slow enough: the approach";

    frame();
    // The x speed is 0 because both are at x 100; the y speed is -11, negative because the carrier
    // is above.
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f);
    EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[1]), -(40.0f * 0.25f + 1.0f));
    // The cargo is now 1.5 from the carrier's y of 10, inside the arrival distance of 2. With the
    // timer cleared, the 36 read below must come from the arrival.
    put(kObj, GameObject::local_pos[1], 11.5f);
    put(kObj, GameObject::kind_word, 0);
    frame();
    ASSERT_EQ(phase(), CargoData::kRiding);
    EXPECT_EQ(get(kObj, GameObject::attach_mode), 0);
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::local_pos), (std::vector<float>{0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::velocity), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(get(kObj, GameObject::kind_word), 36);

    // The timer acts in the frame after it has reached 0: 36 frames use it up and the 37th sends
    // the carrier up. The 180 frames of settling work the same way.
    for (int i = 0; i < 36; i++) frame();
    EXPECT_EQ(phase(), CargoData::kRiding);
    EXPECT_EQ(carrier_state->call_count(), 0u);
    frame();
    EXPECT_EQ(phase(), CargoData::kSettling);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 180);
    ASSERT_EQ(carrier_state->call_count(), 1u);
    const auto& up = carrier_state->last_call();
    EXPECT_EQ(std::vector<uint32_t>({static_cast<uint32_t>(up.args[0]), static_cast<uint32_t>(up.args[1]),
                                     static_cast<uint32_t>(up.args[2]), static_cast<uint32_t>(up.args[3])}),
              (std::vector<uint32_t>{kCarrier, 1, 8, 1}))
        << "the carrier's phase 8, its own step";
    EXPECT_EQ(sound->last_call().args[0], gpr{70});
    for (int i = 0; i < 180; i++) frame();
    EXPECT_EQ(phase(), CargoData::kSettling);
    frame();
    EXPECT_EQ(phase(), CargoData::kHangingPhase);
}

// Two load addresses times two kinds: each test runs four times.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CargoPhasesTest,
                         ::testing::Combine(::testing::Values(kLink, 0x80600000u), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
                             return std::string(kKinds[std::get<1>(info.param)].name) +
                                    (std::get<0>(info.param) == kLink ? "AtLink" : "Elsewhere");
                         });

}  // namespace
