// The rolling object and its spawner at their link address and elsewhere:
// the init by kind code, the side chosen by the player, the height profile
// of the angle, the slowing rise, the three ground probes, the turn and
// the spawner's 121-frame rhythm.
#include <bit>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/rolling_object.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using game::RollingObjectOverlay;
using game::RollingObjectWork;
using zadove::test::FakeFunction;

// Runs the entry, the init and the three states with the player lookup, random numbers, probes and
// object creation faked. The entry picks an init by kind code, the init stores a state routine in
// the object, and frame() follows that field, so a change of state carries over to the next frame.
// Rolling also needs the work record reached from the object: it holds the profile value and the
// previous one, from which the slowing and the probe distances come. The rolling tests go through
// roll(), which gets into that state by normal frames and then fixes angle, speed and direction.
constexpr uint32_t kRom = 0xC2E770;
constexpr uint32_t kLink = 0x804D8330;
constexpr uint32_t kRoller = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600,
                   kEntries = 0x80300700;
// kKindCode is a place in memory that holds the kind code, since the entry is given a pointer and
// not the code itself.
constexpr uint32_t kPlayer = 0x80301000, kSpawned = 0x80302000, kKindCode = 0x80303000;
constexpr uint32_t kMotions = 0x80304000, kPoses = 0x80304800, kEntryStart = 0x807E0000;

class RollingObjectTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* player = nullptr;
    FakeFunction* surface = nullptr;
    FakeFunction* push_out = nullptr;
    uint32_t valid_probes = 0;  // bit i: probe i finds ground

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Twelve bytes are a row of three pointers, so this is the row of mode 1, with choosing,
        // rolling and spawning as its sub-states 0, 1 and 2.
        const uint32_t table = base + RollingObjectOverlay::kStateTable + 12;
        wr<uint32_t>(rdram(), table, game::address_of<rolling_object_state_choose_side>());
        wr<uint32_t>(rdram(), table + 4, game::address_of<rolling_object_state_roll>());
        wr<uint32_t>(rdram(), table + 8, game::address_of<rolling_object_spawner_state>());
        // Every sub-kind's descriptors: n = 0 and 1, target x 2 + n with step 1.
        for (uint32_t s = 0; s < 3; s++)
            wr<uint32_t>(rdram(), base + RollingObjectOverlay::kMotionLists + 4 * s, kMotions);
        for (uint32_t n = 0; n < 2; n++) {
            // Descriptors lie 44 bytes apart, with the target x speed at offset 8 and its step at
            // offset 20. Number 0 aims at 2 and number 1 at 3, so the resulting speed tells which
            // was taken.
            wr<float>(rdram(), kMotions + 44 * n + 8, 2.0f + static_cast<float>(n));
            wr<float>(rdram(), kMotions + 44 * n + 20, 1.0f);
        }
        wr<uint32_t>(rdram(), base + RollingObjectOverlay::kStepEntries + 8, kEntryStart);
        wr<uint32_t>(rdram(), base + RollingObjectOverlay::kStepEntries + 12, kPoses);
        // The frame values run backwards, 3, 2, 1, 0, so a step index and the value it shows are
        // never the same number and cannot be mistaken for each other.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(3 - i));
        // Entry (pose p, column c) = 100p + c.
        for (uint32_t p = 0; p < 4; p++)
            for (uint32_t c = 0; c < 18; c++)
                wr<int16_t>(rdram(), base + RollingObjectOverlay::kProfiles + 36 * p + 2 * c,
                            static_cast<int16_t>(100 * p + c));
        // This factor and the next are powers of two, so they bring no rounding of their own into
        // the expected values.
        wr<float>(rdram(), base + RollingObjectOverlay::kProfileScale, 0.5f);
        wr<float>(rdram(), base + RollingObjectOverlay::kRiseLoss, 0.0625f);
        // The x scale of 2 doubles the descriptor's target speed and step, and the x position of
        // 100 is what the player's x is compared with.
        make<GameObject>(kRoller)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_scale, {2.0f, 1.0f, 1.0f})
            .set(GameObject::local_pos, {100.0f, 20.0f, 5.0f});
        record<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries);
        make<GameObject>(kPlayer).set(GameObject::world_pos, {150.0f, 0.0f, 0.0f});
        fake(kEntryStart, "entry start");
        player = &replace<player_find>("player").returns(kPlayer);
        // Two bits of this are used: 0x1236 & 3 = 2, the pose whose profile row holds the values
        // from 200 to 217.
        replace<random_next>("random").returns(0x1236);
        // Stands in for the probing of a frame: probe i finds ground when bit i of valid_probes is
        // set. Clear bits are written as 0 too, so nothing stays valid from an earlier frame.
        replace<probe_set_step>("probe step").does([this](uint8_t* rdram, zadove_context*) {
            for (uint32_t i = 0; i < 3; i++)
                ProbeEntry::valid.set(rdram, kEntries + ProbeEntry::kSize * i, (valid_probes >> i) & 1);
        });
        // Measuring and pushing out are separate fakes, so a test can count the probes tried apart
        // from the one that holds the object.
        surface = &replace<probe_solid_callback>("surface distance");
        push_out = &replace<probe_solid_callback_push>("push out");
    }

    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), kKindCode, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kKindCode));
    }
    // Goes through the entry, so it runs the routine which the overlay itself gives for the
    // rolling kind.
    void init() { caller.call_addr(entry(RollingObjectOverlay::kRollingKind), kRoller); }
    void frame() { caller.call_addr(roller().get(GameObject::state_routine), kRoller); }
    // Rolling with descriptor n at an angle, its speed kept (no steps).
    void roll(float angle, float speed, int32_t n = 1) {
        // Clears the work pointer, so that each init finds the object as it was before its first
        // one; some tests call this several times on the same object.
        roller().set(GameObject::work, 0u);
        init();
        // This frame just chooses the side: the player at x 150 is to the right of the object at
        // 100, so it goes over to rolling with descriptor 1. The values below must come after it,
        // because the change of state sets the motion fields anew.
        frame();
        roller()
            .set(GameObject::local_rot, 2, angle)
            .set(GameObject::velocity, {speed, 0.0f})
            .set(GameObject::motion_index, n)
            .set(GameObject::velocity_step, {0.0f, 0.0f})
            .set(GameObject::frame_id, 2);
        // The previous value lies in the work record, so it can be set only after the init. A
        // billion is above what the table can give, 3170 at most with this scale, so the next
        // frame sees a fall.
        put(roller().get(GameObject::work), RollingObjectWork::previous, 1.0e9f);  // no rise
    }
    zadove::test::Record<GameObject> roller() { return record<GameObject>(kRoller); }
    float profile() { return get(roller().get(GameObject::work), RollingObjectWork::profile); }
};

TEST_P(RollingObjectTest, EntryGivesTheInitByKindCode) {
    EXPECT_EQ(entry(0x404B), game::address_of<rolling_object_spawner_init>());
    EXPECT_EQ(entry(0x404A), game::address_of<rolling_object_init>());
    // 0x1234 belongs to neither kind and gets the rolling init: the spawner's code is the one
    // singled out.
    EXPECT_EQ(entry(0x1234), game::address_of<rolling_object_init>());
}

TEST_P(RollingObjectTest, InitThenRollsTowardThePlayersSide) {
    init();
    EXPECT_EQ(roller().get(GameObject::sub_state), RollingObjectOverlay::kChoosing);
    EXPECT_EQ(roller().get(GameObject::fullness), 255);
    EXPECT_EQ(roller().get(GameObject::hidden), 0);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + RollingObjectOverlay::kGraphics);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::contact_routine),
              game::address_of<rolling_object_contact>());
    EXPECT_EQ(roller().get(GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(roller().get(GameObject::frame_id), 2);  // random & 3, drawn after the step entry
    // 64 is a starting value and not one from the table, where pose 2 gives at least 20 * 200 *
    // 0.5 = 2000.
    EXPECT_FLOAT_EQ(profile(), 64.0f);
    EXPECT_FLOAT_EQ(roller().get(GameObject::target_velocity, 0), 4.0f);  // scaled by x scale 2
    EXPECT_FLOAT_EQ(roller().get(GameObject::velocity_step, 0), 2.0f);
    // The step entry: the pose as step index, its pose number.
    EXPECT_EQ(record<ObjStepBlock>(GameObject::step_block.at(kRoller)).get(ObjStepBlock::step), 0);
    EXPECT_EQ(record<ObjStepBlock>(GameObject::step_block.at(kRoller)).get(ObjStepBlock::chain),
              base + RollingObjectOverlay::kStepEntries);

    // Without a player the choice is put off: the object stays in the choosing state and asks
    // again on a later frame.
    player->returns(0);
    frame();
    EXPECT_EQ(roller().get(GameObject::sub_state), RollingObjectOverlay::kChoosing);
    player->returns(kPlayer);
    // The object stands at x 100. A player strictly to its left gives descriptor 0; at the same x,
    // as for 150, it is descriptor 1.
    for (const auto& [player_x, n] : {std::tuple{99.0f, 0}, std::tuple{100.0f, 1}, std::tuple{150.0f, 1}}) {
        SCOPED_TRACE(player_x);
        // Back to mode 1, sub-state 0, since each round ends in rolling and would not choose again
        // by itself.
        caller.call(rolling_object_set_state, kRoller, 1, 0, 0);
        record<GameObject>(kPlayer).set(GameObject::world_pos, 0, player_x);
        frame();
        EXPECT_EQ(roller().get(GameObject::sub_state), RollingObjectOverlay::kRolling);
        EXPECT_EQ(roller().get(GameObject::motion_index), n);
        EXPECT_EQ(roller().get(GameObject::state_routine), game::address_of<rolling_object_state_roll>());
    }
    // A start of the step entry takes the pose as its step index.
    EXPECT_EQ(roller().get(GameObject::frame_id), 2);
    // The pose, 2, becomes the step index, and the backward list shows 1 there. Starting the entry
    // therefore changes the pose as well, and a second start would begin from index 1.
    caller.call(rolling_object_start_entry, kRoller);
    EXPECT_EQ(roller().get(GameObject::frame_id), 1);
    EXPECT_EQ(record<ObjStepBlock>(GameObject::step_block.at(kRoller)).get(ObjStepBlock::step), 2);
}

// Columns q and q + 1 (17 followed by 0), weighted by the rest r of 20.
TEST_P(RollingObjectTest, ProfileValueOfTheAngle) {
    // The angle is split into a column q for each 20 degrees and a whole rest r, the fraction
    // dropped. 45.9 gives q = 2 and r = 5, so (5 * 203 + 15 * 202) * 0.5 = 2022.5. At 359.5, q is
    // 17 and r is 19; the next column is then 0, so the read stays inside the row of 18.
    for (const auto& [angle, value] :
         {std::tuple{359.5f, (19 * 200 + 1 * 217) * 0.5f}, std::tuple{40.0f, 20 * 202 * 0.5f},
          std::tuple{45.9f, (5 * 203 + 15 * 202) * 0.5f}}) {
        SCOPED_TRACE(angle);
        // At speed 0 the object does not turn, so the value read belongs to exactly this angle.
        roll(angle, 0.0f);
        frame();
        EXPECT_FLOAT_EQ(profile(), value);
    }
}

TEST_P(RollingObjectTest, OnlyARiseSlowsIt) {
    roll(40.0f, 2.0f);
    // At 40 degrees the new value is 20 * 202 * 0.5 = 2020, so a previous value of 2012 makes a
    // rise of 8. The speed keeps 1 - 8 * 0.0625 = 0.5 of itself and goes from 2 to 1.
    put(roller().get(GameObject::work), RollingObjectWork::previous, 2020.0f - 8.0f);
    frame();
    EXPECT_FLOAT_EQ(roller().get(GameObject::velocity, 0), 2.0f * (1.0f - 8.0f * 0.0625f));
    // The new value becomes the previous one for the next frame. It is the value at 40 degrees, so
    // the profile is read before this frame's turn; one degree further would already give 2020.5.
    EXPECT_FLOAT_EQ(get(roller().get(GameObject::work), RollingObjectWork::previous), 2020.0f);
    // An equal value and a fall, the two cases that must leave the speed as it is.
    for (const float previous : {2020.0f, 3000.0f}) {
        roll(40.0f, 2.0f);
        put(roller().get(GameObject::work), RollingObjectWork::previous, previous);
        frame();
        EXPECT_FLOAT_EQ(roller().get(GameObject::velocity, 0), 2.0f);
    }
}

// Probes tried in order; the first that finds ground is pushed out, the
// rest untried.
TEST_P(RollingObjectTest, FirstProbeOnGroundHoldsIt) {
    // Each case gives the valid bits, how many probes are tried and which one is pushed out, with
    // -1 for none. In 0b101 probe 2 has ground as well, but probe 0 comes first and ends the
    // search.
    for (const auto& [valid, tried, pushed] : {std::tuple{0b001u, 1u, 0}, std::tuple{0b101u, 1u, 0},
                                               std::tuple{0b100u, 3u, 2}, std::tuple{0b000u, 3u, -1}}) {
        SCOPED_TRACE(valid);
        roll(40.0f, 0.0f);  // profile 2020
        valid_probes = valid;
        // The counts are taken after roll(), which runs a frame of its own, and as differences,
        // because the fakes go on counting from one case to the next.
        const size_t tries = surface->call_count(), pushes = push_out->call_count();
        frame();
        ASSERT_EQ(surface->call_count() - tries, tried);
        for (uint32_t i = 0; i < tried; i++) {
            const auto& call = surface->calls()[tries + i];
            EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2)),
                      std::tuple(kRoller, i, game::function_address<probe_entry_push_layered_biased>));
            // The profile value is taken off the distance, and each further probe gets 16 less:
            // with 2020 that makes -1956, -1972 and -1988.
            EXPECT_FLOAT_EQ(std::bit_cast<float>(call.arg(3)), 64.0f - 16.0f * static_cast<float>(i) - 2020.0f);
        }
        ASSERT_EQ(push_out->call_count() - pushes, pushed < 0 ? 0u : 1u);
        if (pushed >= 0) {
            EXPECT_EQ(push_out->last_call().arg(1), static_cast<uint32_t>(pushed));
            EXPECT_EQ(push_out->last_call().arg(2), game::function_address<removal_routine_empty>);
        }
    }
}

TEST_P(RollingObjectTest, TurnsByItsSpeedWithinAFullTurn) {
    // Descriptor 1 adds the speed to the angle and descriptor 0 takes it away; the result is
    // brought back to at least 0 and below 360. So 358 + 2 becomes 0, 1 - 2 becomes 359, and 10 +
    // 725 = 735 loses two whole turns to give 15.
    for (const auto& [n, angle, speed, after] : {std::tuple{1, 358.0f, 2.0f, 0.0f}, std::tuple{1, 10.0f, 2.5f, 12.5f},
                                                 std::tuple{0, 2.0f, 2.0f, 0.0f}, std::tuple{0, 1.0f, 2.0f, 359.0f},
                                                 // a speed against the turn, or of more than a turn
                                                 std::tuple{1, 1.0f, -2.0f, 359.0f}, std::tuple{0, 359.0f, -2.0f, 1.0f},
                                                 std::tuple{1, 10.0f, 725.0f, 15.0f}}) {
        SCOPED_TRACE(::testing::Message() << n << " " << angle);
        // roll() rules out a rise, so the speed given is the speed turned by and is not cut first.
        roll(angle, speed, n);
        frame();
        EXPECT_FLOAT_EQ(roller().get(GameObject::local_rot, 2), after);
    }
}

// From a count of 0 it spawns on frame 121; without an instance number it
// tries again the next frame.
TEST_P(RollingObjectTest, SpawnerMakesOneEvery121Frames) {
    // 1023 is the answer for no free instance number, so the spawner has to wait although its time
    // is up.
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(1023);
    FakeFunction& create = replace<object_create>("create").returns(kSpawned);
    FakeFunction& listed = replace<object_pending_add>("unlisted");
    FakeFunction& lists = replace<object_category_lists_register>("category lists");
    // The new object's low ten bits, 0x155, are to be replaced by the instance number, while the
    // 0x2C00 above them must survive.
    make<GameObject>(kSpawned).set(GameObject::id_low, uint16_t{0x2C00 | 0x155});
    roller().set(GameObject::kind_word, 0);
    caller.call_addr(entry(RollingObjectOverlay::kSpawnerKind), kRoller);
    EXPECT_EQ(roller().get(GameObject::hidden), 1);
    EXPECT_EQ(roller().get(GameObject::fullness), 0);
    EXPECT_EQ(roller().get(GameObject::sub_state), RollingObjectOverlay::kSpawning);
    EXPECT_EQ(roller().get(GameObject::state_routine), game::address_of<rolling_object_spawner_state>());
    // The count goes up by one a frame and acts only once it is past 120, so these frames do not
    // even ask for an instance number.
    for (int i = 0; i < 120; i++) frame();
    EXPECT_EQ(instance.call_count(), 0u);
    frame();
    frame();
    EXPECT_EQ(instance.call_count(), 2u);
    EXPECT_EQ(create.call_count(), 0u);
    // A missing number does not reset the count: frames 121 and 122 have both asked in vain, and
    // it stands at 122.
    EXPECT_EQ(roller().get(GameObject::kind_word), 122);
    instance.returns(0x203);
    frame();
    ASSERT_EQ(create.call_count(), 1u);
    // The number is asked for the rolling kind 0x404A, not for the spawner's own 0x404B. The id
    // given to the create then has that kind in its upper half and the number 0x203 in its lower.
    EXPECT_EQ(instance.last_call().arg(0), 0x404Au);
    EXPECT_EQ(create.last_call().arg(0), 0x404A0203u);
    EXPECT_EQ(
        std::tuple(create.last_call().arg(1), create.last_call().arg(2), create.last_call().arg(3)),
        std::tuple(std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(20.0f), std::bit_cast<uint32_t>(5.0f)));
    EXPECT_EQ(record<GameObject>(kSpawned).get(GameObject::id_low), 0x2C00 | 0x203);
    EXPECT_EQ(record<GameObject>(kSpawned).get(GameObject::attach_mode), 1);
    EXPECT_EQ(listed.last_call().arg(0), kSpawned);
    EXPECT_EQ(lists.last_call().arg(0), kSpawned);
    EXPECT_EQ(roller().get(GameObject::kind_word), 0);
    // Nothing made: the count starts again all the same.
    create.returns(0);
    // From a count of 0 it again takes 121 frames. A failed create resets the count, unlike a
    // missing number, so the next try comes after a full wait. The null object is not listed,
    // which leaves that count at 1.
    for (int i = 0; i < 121; i++) frame();
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(roller().get(GameObject::kind_word), 0);
}

// Tables and routines are looked up from base, so the same numbers must come out at the link
// address and at the other one.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingObjectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
