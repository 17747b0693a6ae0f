// The swinging carrier in a scene on the real object core, creation,
// attach, lists, trig, random numbers, shared states and sounds, at its
// link address and elsewhere: it makes and carries its hidden bobber,
// waits for the player, flies its cycle of rises and dives, and once the
// player knocks the bobber loose swings on its pendulum while the bobber
// falls away; without a player it never wakes, and a bobber made alone
// still comes loose.
#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/swinging_carrier.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::SwingingCarrierWork;
using Data = game::SwingingCarrierOverlay;

// kRom picks the overlay to load and is also given with both object kinds, so the core can tie
// each kind to it. kLink is used only as one of the two load addresses at the end.
constexpr uint32_t kRom = 0xDEBF20, kLink = 0x806CF7A0;

// The test parameter is the address the overlay is loaded at, so nothing in the fixture may assume
// a fixed place; table writes go through base instead.
class SwingingCarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Must run first in each test. The scene has to exist before the overlay is loaded, and base
    // must be set before the tables below are filled, since every table address is an offset from
    // it.
    void begin(const zadove::test::SceneSetup& setup = {}) {
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(Data::kCarrierKind, kRom);
        add_overlay_kind(Data::kBobberKind, kRom);
        // The position in this array is the sub_state number the tests compare against: 0 waits, 1
        // to 3 fly, 4 to 8 swing. Reordering it would change the meaning of those checks.
        const uint32_t carrier_states[9] = {
            game::address_of<swinging_carrier_state_wait>(),      game::address_of<swinging_carrier_state_rise>(),
            game::address_of<swinging_carrier_state_turn>(),      game::address_of<swinging_carrier_state_dive>(),
            game::address_of<swinging_carrier_state_long_out>(),  game::address_of<swinging_carrier_state_long_back>(),
            game::address_of<swinging_carrier_state_short_out>(), game::address_of<swinging_carrier_state_short_on>(),
            game::address_of<swinging_carrier_state_short_back>()};
        // Flight: right at 2 on index 0, left on 1; rising to 3, turning
        // down to -3, diving back up. The swings coast.
        const float limit_y[9] = {0, 3.0f, -3.0f, 3.0f, 0, 0, 0, 0, 0};
        // Each of the nine states owns two neighbouring descriptors, so the list for state s
        // starts 2 * s descriptors in; state 3 begins at the seventh.
        const uint32_t motions = scene_memory(9 * 2 * MotionDescriptor::kSize);
        for (uint32_t s = 0; s < 9; s++) {
            mem().write<uint32_t>(base + Data::kCarrierStates + Data::kCarrierStateRow + 4 * s, carrier_states[s]);
            const uint32_t list = motions + 2 * MotionDescriptor::kSize * s;
            mem().write<uint32_t>(base + Data::kCarrierMotions + 4 * s, list);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = list + MotionDescriptor::kSize * n;
                const float sign = n == 0 ? 1.0f : -1.0f;
                // Only the flying states get sideways values, mirrored by the sign. For state 2
                // and index 1 the four words are -2, -3, -0.125 and -0.25, the last being the
                // limit divided by 12.
                const bool flying = s >= 1 && s <= 3;
                // Parameters are stored as raw words, so floats go in as bit patterns: 2.0f
                // becomes 0x40000000, where a plain conversion would store the integer 2.
                put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(flying ? 2.0f * sign : 0.0f));
                put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(limit_y[s]));
                put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(flying ? 0.125f * sign : 0.0f));
                put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(limit_y[s] / 12.0f));
            }
        }
        mem().write<uint32_t>(base + Data::kBobberStates + Data::kBobberStateRow,
                              game::address_of<swinging_carrier_bobber_state_bob>());
        mem().write<uint32_t>(base + Data::kBobberStates + Data::kBobberStateRow + 4,
                              game::address_of<swinging_carrier_bobber_state_loose>());
        // Loose, the bobber falls at up to 4 a frame.
        const uint32_t bobber_motions = scene_memory(2 * MotionDescriptor::kSize);
        // The bobber has one descriptor per state, not a pair as the carrier has, so the stride is
        // a single descriptor. State 1, loose, is the one given values below.
        for (uint32_t s = 0; s < 2; s++)
            mem().write<uint32_t>(base + Data::kBobberMotions + 4 * s, bobber_motions + MotionDescriptor::kSize * s);
        put(bobber_motions + MotionDescriptor::kSize, MotionDescriptor::params[1], std::bit_cast<uint32_t>(4.0f));
        put(bobber_motions + MotionDescriptor::kSize, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.25f));
        for (const uint32_t entries : {Data::kCarrierEntries, Data::kBobberEntries}) {
            // Built anew for each target, then copied over it word by word, so carrier and bobber
            // have separate but alike entries.
            const uint32_t played = forward_entry({2, 3}, 4);
            for (uint32_t i = 0; i < game::ObjStateEntry::kSize; i += 4)
                mem().write<uint32_t>(base + entries + i, mem().read<uint32_t>(played + i));
        }
        // Heights run 0, 2, 4, 6 with a constant scale of 1. The lone bobber test relies on the
        // third height, 4.
        for (uint32_t i = 0; i < 4; i++) {
            put(base + Data::kBobSteps + game::BobStep::kSize * i, game::BobStep::height, 2.0f * static_cast<float>(i));
            put(base + Data::kBobSteps + game::BobStep::kSize * i, game::BobStep::scale_y,
                std::bit_cast<uint32_t>(1.0f));
        }
        // Offsets share a float array with their values and are cast back when written. Whole
        // numbers up to 2^24 survive that exactly. Entries with + 4 are the second of a pair, with
        // the opposite sign to the first.
        const float constants[][2] = {
            {Data::kTiltFactor, 1.0f},         {Data::kWakeSpeed, 1.0f},           {Data::kWakeStepSpread, 0.0625f},
            {Data::kRiseSpeedY, 2.0f},         {Data::kFallSpeedY, -2.0f},         {Data::kTurnSpeedCentre, -1.0f},
            {Data::kTurnSpeedSpread, 0.5f},    {Data::kReturnSpeed, 1.0f},         {Data::kRestartStepSpread, 0.0f},
            {Data::kLongSwingPush, 0.5f},      {Data::kLongSwingPush + 4, -0.5f},  {Data::kSwingDrag, 0.0625f},
            {Data::kLongSwingBottom, -0.5f},   {Data::kLongSwingBottom + 4, 0.5f}, {Data::kShortSwingPush, -1.0f},
            {Data::kShortSwingPush + 4, 1.0f}, {Data::kShortSwingBottom, 1.0f},    {Data::kShortSwingBottom + 4, -1.0f},
            {Data::kLooseSpeedGrowth, 0.0f},   {Data::kKnockSpeedFactor, 0.5f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
    }
    // Sets both the local and the world position, so code reading either one sees the move at
    // once, without a step in between.
    void move_player_to(float x) {
        put(player, GameObject::local_pos[0], x);
        put(player, GameObject::world_pos[0], x);
    }
    // Follows the carrier's work pointer, so it is meaningful only once the carrier has been
    // created and has its work.
    uint32_t bobber_of(uint32_t carrier) const {
        return get(get(carrier, GameObject::work), SwingingCarrierWork::bobber);
    }
    uint32_t base = 0;
};

TEST_P(SwingingCarrierScene, WakesForThePlayerFliesAndSwingsOnceTheBobberIsKnockedLoose) {
    begin();
    const uint32_t o = place(Data::kCarrierKind, 400.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o)) << "its bobber was made";
    // The bobber is found through the child list and then compared with the pointer in the
    // carrier's work, so both links must agree.
    const std::vector<uint32_t> kids = children(o);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t b = kids[0];
    EXPECT_EQ(bobber_of(o), b);
    EXPECT_EQ(get(b, GameObject::kind_code), Data::kBobberKind);
    EXPECT_NE(get(b, GameObject::id_low) & game::ObjId::kInstanceMask, 0u);
    EXPECT_EQ(get(b, GameObject::attach_mode), GameObject::kAttachRotate);
    step(10);
    EXPECT_EQ(get(o, GameObject::sub_state), 0) << "the player is far";
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(b, GameObject::hidden), 1);

    // This is 70 units from where the carrier was placed, and one step is enough to wake it.
    move_player_to(330.0f);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), 1);
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(b, GameObject::hidden), 0);
    // Records changes of state, not frames: 1, 1, 2, 2, 3 becomes 1, 2, 3. It starts with 1
    // because the carrier has just been seen rising.
    std::vector<int> cycle{1};
    float tilt_low = 1e9f, tilt_high = -1e9f;
    for (int i = 0; i < 200; i++) {
        step();
        const int s = get(o, GameObject::sub_state);
        if (s != cycle.back()) cycle.push_back(s);
        const float tilt = get(get(o, GameObject::work), SwingingCarrierWork::angle);
        tilt_low = std::min(tilt_low, tilt);
        tilt_high = std::max(tilt_high, tilt);
    }
    // Stops the test before the next line would read past the end of a shorter list. Six entries
    // are two full rounds, which shows that the dive leads back to the rise.
    ASSERT_GE(cycle.size(), 6u);
    EXPECT_EQ(std::vector<int>(cycle.begin(), cycle.begin() + 6), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_GE(tilt_low, -25.0f);
    EXPECT_LE(tilt_high, 25.0f);
    EXPECT_EQ(get(b, GameObject::sub_state), 0) << "still bobbing";

    // The contact handler is called directly, with no collision needed. Both objects must change
    // state within the call, before any further step.
    caller.call(swinging_carrier_bobber_contact, b, player);
    EXPECT_EQ(get(b, GameObject::sub_state), 1);
    EXPECT_EQ(get(o, GameObject::sub_state), 4);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kSound)}));
    const float fall_from = y(b);
    std::set<int> swings;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 300; i++) {
        step();
        // The set is sorted, so its first element is the lowest state seen; 4 there rules out
        // waiting and flying. It shows that each swing was reached, not in what order.
        swings.insert(get(o, GameObject::sub_state));
        low = std::min(low, x(o));
        high = std::max(high, x(o));
    }
    EXPECT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::motion_routine), game::address_of<swinging_carrier_swing_motion>());
    for (const int s : {4, 5, 6, 7, 8}) EXPECT_EQ(swings.count(s), 1u) << "long and short swings, out and back: " << s;
    EXPECT_EQ(*swings.begin(), 4) << "it never flies again";
    EXPECT_GT(high - low, 10.0f) << "it swings";
    EXPECT_GT(std::abs(y(b) - fall_from), 100.0f) << "the bobber fell away";
    // The sound list still holds the first knock, so a size of 1 means this second call added
    // nothing.
    caller.call(swinging_carrier_bobber_contact, b, player);
    EXPECT_EQ(one_shots().size(), 1u) << "a loose bobber takes no more contacts";
}

TEST_P(SwingingCarrierScene, WithoutAPlayerItNeverWakes) {
    // The player has to be left out before begin, which starts the scene from this setup.
    zadove::test::SceneSetup setup;
    setup.player = false;
    begin(setup);
    const uint32_t o = place(Data::kCarrierKind, 100.0f, 100.0f);
    step(60);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), 0);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
}

TEST_P(SwingingCarrierScene, ABobberMadeAloneStillComesLoose) {
    begin();
    const uint32_t b = place(Data::kBobberKind, 200.0f, 80.0f);
    step(12);
    ASSERT_TRUE(live(b));
    EXPECT_EQ(get(b, GameObject::sub_state), 0);
    // With no parent there is no carrier to set swinging, yet the contact below must still loosen
    // the bobber and play its sound.
    EXPECT_EQ(get(b, GameObject::parent), 0u);
    EXPECT_EQ(y(b), 80.0f + 2.0f * 2) << "bobbing on its third step";
    caller.call(swinging_carrier_bobber_contact, b, player);
    EXPECT_EQ(get(b, GameObject::sub_state), 1);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kSound)}));
    step(20);
    EXPECT_TRUE(live(b));
    // Measured from the placed height. Bobbing reaches 6 at most, so a distance above 20 can only
    // come from the fall.
    EXPECT_GT(std::abs(y(b) - 80.0f), 20.0f);
}

// Each test runs once per address, so a pointer left at its link-time value would show up in the
// second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingCarrierScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
