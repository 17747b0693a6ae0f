// The rotating box solid at its link address and elsewhere: its entry, the
// init with its half-extents and step entry, the rotation, the contact test
// in the box's frame and the pushing and carrying of the player.
#include <bit>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rotating_box.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::RotatingBoxWork;
using Data = game::RotatingBoxOverlay;

constexpr uint32_t kRom = 0xBBDF70, kLink = 0x8045DD10;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSteps = 0x80300600, kPoses = 0x80300700;
constexpr uint32_t kStepStart = 0x807E0000, kRoutine = 0x807E0100, kVec = 0x80301000;
constexpr uint32_t kPlayer = 0x80302000, kProbes = 0x80302400, kHeader = 0x80302500, kScale = 0x80302600;
constexpr uint32_t kParent = 0x80302800, kWork = 0x80303000;
constexpr uint16_t kAbove = RotatingBoxWork::kAbove, kBelow = RotatingBoxWork::kBelow, kSide = RotatingBoxWork::kSide;
constexpr uint16_t kStanding = RotatingBoxWork::kStanding, kTouching = RotatingBoxWork::kTouching,
                   kBeside = RotatingBoxWork::kBeside;

// Loads the overlay with one state and one step entry of its own making, so the tests know every
// pointer the init should follow. The work block is left to the init; the contact fixture below
// replaces it with a fixed one.
class RotatingBoxTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RotatingBoxTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // The second entry of the state table, which is what mode 1 with sub-state 0 selects:
        // index 1 + 0.
        mem().write<uint32_t>(base + Data::kStateTable + 4, kRoutine);
        // The chain that leads to the pose: step table 0 points to the entry, the entry to its
        // list of frame ids, and the first id there is 7.
        mem().write<uint32_t>(base + Data::kStepTables, kSteps);
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::start_routine.offset, kStepStart);
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::frame_ids.offset, kPoses);
        mem().write<uint16_t>(kPoses, 7);
        // Fullness and motion routine start at values other than zero so that the init is seen to
        // clear them. The scale differs in x and y so that swapped half-extents would not pass.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::fullness, 255)
            .set(GameObject::local_scale, {2.0f, 0.5f, 1.0f})
            .set(GameObject::motion_routine, 0x80012345u);
        // Both addresses need a fake, since the box code may call what its tables point to and no
        // real code lies there.
        start = &fake(kStepStart, "step start");
        fake(kRoutine, "state routine");
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* start;
};

TEST_P(RotatingBoxTest, InitGivesTheBoxItsOneStateAndHalfExtents) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), game::address_of<rotating_box_init>());
    caller.call_addr(game::address_of<rotating_box_init>(), kObj);
    EXPECT_EQ(get(kObj, GameObject::fullness), 0);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // This block comes from the init's own allocation, so its address is read back and not
    // assumed.
    const uint32_t w = get(kObj, GameObject::work);
    // The half-extents take in the scale once, at init: 30 * 2 = 60 and 10 * 0.5 = 5.
    EXPECT_EQ(get(w, RotatingBoxWork::half_width), 60.0f);
    EXPECT_EQ(get(w, RotatingBoxWork::half_height), 5.0f);
    EXPECT_EQ(get(w, RotatingBoxWork::flags) & RotatingBoxWork::kInitCleared, 0);
}

TEST_P(RotatingBoxTest, StepEntryWithoutRoutineStillShowsItsPose) {
    // A null start routine has to be skipped and not called, while the pose of the entry is still
    // applied.
    mem().write<uint32_t>(kSteps + game::ObjStateEntry::start_routine.offset, 0u);
    put(GameObject::step_block.at(kObj), game::ObjStepBlock::step, 0);
    caller.call(rotating_box_set_state, kObj, 1, 0);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
    EXPECT_EQ(start->call_count(), 0u);
}

TEST_P(RotatingBoxTest, RotationTurnsTheVectorByTheAngleInPlace) {
    // The turn is x' = x cos + y sin, y' = y cos - x sin, so 90 degrees take (1, 0) to (0, -1) and
    // (0, 2) to (2, 0).
    const std::tuple<float, float, float, float, float> cases[] = {{0.0f, 3.0f, 4.0f, 3.0f, 4.0f},
                                                                   {90.0f, 1.0f, 0.0f, 0.0f, -1.0f},
                                                                   {90.0f, 0.0f, 2.0f, 2.0f, 0.0f},
                                                                   {180.0f, 3.0f, 4.0f, -3.0f, -4.0f}};
    for (const auto& [a, x, y, ex, ey] : cases) {
        mem().write<float>(kVec, x);
        mem().write<float>(kVec + 4, y);
        // Source and target are the same address, so both components must be read before either is
        // written. Otherwise (1, 0) at 90 degrees would first become x 0 and then give y 0 in
        // place of -1.
        caller.call(rotating_box_rotate_vector, kVec, std::bit_cast<uint32_t>(a), kVec);
        EXPECT_NEAR(mem().read<float>(kVec), ex, 1e-5) << a;
        EXPECT_NEAR(mem().read<float>(kVec + 4), ey, 1e-5) << a;
    }
}

// A box of half-extents 60 x 5 (scale 2, 0.5) at (100, 50) and a player of
// half-height 10 (probe scale y 0.5); the overlay's tunables: sink 0.25,
// edge reach 2.
class RotatingBoxContactTest : public RotatingBoxTest {
protected:
    // Points the box at a fixed work block with the half-extents already in it, so the contact
    // routines can be called one at a time without running the init first.
    RotatingBoxContactTest() {
        mem().write<float>(base + Data::kSink, 0.25f);
        mem().write<float>(base + Data::kEdgeReach, 2.0f);
        record<GameObject>(kObj).set(GameObject::local_pos, {100.0f, 50.0f, 0.0f}).set(GameObject::work, kWork);
        make<RotatingBoxWork>(kWork).set(RotatingBoxWork::half_width, 60.0f).set(RotatingBoxWork::half_height, 5.0f);
        make<GameObject>(kPlayer).set(GameObject::probe_set, kProbes);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader).set(game::ProbeHeader::scale, kScale);
        // Only the y scale is given, as it is what the player's half-height comes from.
        mem().write<float>(kScale + 4, 0.5f);
        player = &replace<player_find>("player");
        player->returns(kPlayer);
    }
    // Writes the local position only, which is the one the contact test reads and the push
    // changes.
    void place_player(float x, float y) { record<GameObject>(kPlayer).set(GameObject::local_pos, {x, y, 0.0f}); }
    float player_at(uint32_t i) { return get(kPlayer, GameObject::local_pos[i]); }
    uint16_t flags() { return get(kWork, RotatingBoxWork::flags); }
    zadove::test::FakeFunction* player;
};

TEST_P(RotatingBoxContactTest, ContactTestSortsTheOffsetBySide) {
    struct Case {
        float x, y;
        uint16_t before, after;
        float push_x, push_y;
    };
    // hw 60, hh 5, reach 10: the band is |x| <= 70, |y| <= 15.
    const Case cases[] = {
        {0.0f, 15.5f, 0x3F, 0x07, 0.0f, 0.0f},                            // above the band: leaves, sides kept
        {70.5f, 0.0f, kStanding | kBeside | kAbove, kAbove, 0.0f, 0.0f},  // past the side
        {0.0f, -15.5f, kTouching, 0, 0.0f, 0.0f},
        {10.0f, 15.0f, 0, kAbove | kStanding | kTouching, 0.0f, 0.0f},  // exactly on the top: still in
        {-20.0f, 12.0f, kBeside | kSide | kBelow, kAbove | kStanding | kTouching, 0.0f, 3.0f},
        {62.0f, 14.0f, 0, kAbove | kStanding | kTouching, 0.0f, 1.0f},  // at the edge reach
        {5.0f, -11.0f, kStanding | kAbove, kBelow | kTouching, 0.0f, -4.0f},
        {66.0f, 14.0f, kStanding | kAbove, kSide | kBeside | kTouching, 4.0f, 0.0f},
        {-68.0f, -3.0f, 0, kSide | kBeside | kTouching, -2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The flags before each case matter. Leaving the band drops standing, touching and beside
        // but keeps the side last seen, so 0x3F becomes 0x07. A contact replaces the old side, as
        // in the case that goes from standing above to beside.
        put(kWork, RotatingBoxWork::flags, c.before);
        // Cleared by hand because this routine writes only the push it finds; the carry must still
        // be zero afterwards.
        for (uint32_t i = 0; i < 4; i++) put(kWork, RotatingBoxWork::push[i], 0.0f);
        mem().write<float>(kVec, c.x);
        mem().write<float>(kVec + 4, c.y);
        caller.call(rotating_box_push_out, kVec, std::bit_cast<uint32_t>(10.0f), kWork);
        EXPECT_EQ(flags(), c.after) << c.x << ", " << c.y;
        EXPECT_EQ(get(kWork, RotatingBoxWork::push_x), c.push_x) << c.x << ", " << c.y;
        EXPECT_EQ(get(kWork, RotatingBoxWork::push_y), c.push_y) << c.x << ", " << c.y;
        EXPECT_EQ(get(kWork, RotatingBoxWork::carry_x), 0.0f);
    }
}

TEST_P(RotatingBoxContactTest, OffsetIsTakenInTheTurnedBoxFrame) {
    // angle, player x, y -> flags, push x, push y (box frame)
    const std::tuple<float, float, float, uint16_t, float, float> cases[] = {
        {0.0f, 110.0f, 62.0f, kAbove | kStanding | kTouching, 0.0f, 3.0f},
        // Turned a quarter, the world's +x is the box's -y: from below.
        {90.0f, 112.0f, 50.0f, kBelow | kTouching, 0.0f, -3.0f},
        {90.0f, 100.0f, 116.0f, kSide | kBeside | kTouching, 4.0f, 0.0f},
        {90.0f, 100.0f, 121.0f, 0, 0.0f, 0.0f},
    };
    for (const auto& [angle, x, y, after, px, py] : cases) {
        put(kWork, RotatingBoxWork::flags, uint16_t{0});
        // Starts at 9 in all four values, so the last case, 71 along the box's x and out of the 70
        // band, shows that the old push and carry are cleared even without a contact.
        for (uint32_t i = 0; i < 4; i++) put(kWork, RotatingBoxWork::push[i], 9.0f);
        // The angle is taken from the box's world rotation and stored in the work, where the push
        // later finds it.
        put(kObj, GameObject::world_rot[2], angle);
        place_player(x, y);
        caller.call(rotating_box_test_player, kObj, kPlayer, kWork);
        EXPECT_EQ(get(kWork, RotatingBoxWork::angle), angle);
        EXPECT_EQ(flags(), after) << angle << ": " << x << ", " << y;
        EXPECT_NEAR(get(kWork, RotatingBoxWork::push_x), px, 1e-4) << angle << ": " << x << ", " << y;
        EXPECT_NEAR(get(kWork, RotatingBoxWork::push_y), py, 1e-4) << angle << ": " << x << ", " << y;
        EXPECT_EQ(get(kWork, RotatingBoxWork::carry_y), 0.0f);
    }
}

TEST_P(RotatingBoxContactTest, PushOutIsTurnedBackAndSparesWallsAndFloor) {
    // In each case the player starts at (10, 20), and the last three values are where he ends and
    // his vertical speed.
    struct Case {
        float angle;
        uint16_t flags;
        float push_x, push_y;
        uint32_t contact;
        float speed;
        float x, y, speed_after;
    };
    // A push is dropped only when it would drive him into the surface he touches: +4 with a
    // contact on the plus x side is refused, but with one on the minus x side it moves him to 14.
    // A bump from below while standing on the floor leaves his place alone and still stops his
    // speed. At 90 degrees the box frame push (0, -3) turns back into (3, 0) in the world.
    const Case cases[] = {
        {0.0f, kTouching | kAbove | kStanding, 0.0f, 3.0f, 0, 2.0f, 10.0f, 22.75f, 0.0f},   // landing, sunk by 0.25
        {0.0f, kTouching | kAbove | kStanding, 0.0f, 0.1f, 0, -1.0f, 10.0f, 20.0f, -1.0f},  // rising through the top
        {0.0f, kTouching | kBelow, 0.0f, -4.0f, 0, -3.0f, 10.0f, 16.0f, 0.0f},              // head bumped
        {0.0f, kTouching | kBelow, 0.0f, -4.0f, ObjProbeSet::kStandingContact, -3.0f, 10.0f, 20.0f, 0.0f},
        {0.0f, kTouching | kSide | kBeside, 4.0f, 0.0f, ObjProbeSet::kMinusXContact, 1.0f, 14.0f, 20.0f, 1.0f},
        {0.0f, kTouching | kSide | kBeside, 4.0f, 0.0f, ObjProbeSet::kPlusXContact, 1.0f, 10.0f, 20.0f, 1.0f},
        {0.0f, kTouching | kSide | kBeside, -2.0f, 0.0f, ObjProbeSet::kMinusXContact, 1.0f, 10.0f, 20.0f, 1.0f},
        {90.0f, kTouching | kBelow, 0.0f, -3.0f, 0, 0.0f, 13.0f, 20.0f, 0.0f},  // back out along the world's +x
        {90.0f, kTouching | kSide | kBeside, 2.0f, 0.0f, 0, 0.0f, 10.0f, 22.0f, 0.0f},
        {0.0f, kAbove | kStanding, 0.0f, 3.0f, 0, 2.0f, 10.0f, 20.0f, 2.0f},  // no contact this frame
    };
    for (const Case& c : cases) {
        // Set in the work and not on the object: the push has to be turned back by the same angle
        // the contact test used.
        put(kWork, RotatingBoxWork::angle, c.angle);
        put(kWork, RotatingBoxWork::flags, c.flags);
        put(kWork, RotatingBoxWork::push_x, c.push_x);
        put(kWork, RotatingBoxWork::push_y, c.push_y);
        put(kProbes, ObjProbeSet::contact, c.contact);
        put(kPlayer, GameObject::velocity[1], c.speed);
        place_player(10.0f, 20.0f);
        caller.call(rotating_box_push_player, kObj, kPlayer, kWork);
        EXPECT_NEAR(player_at(0), c.x, 1e-4) << c.angle << " " << c.flags << " " << c.contact;
        EXPECT_NEAR(player_at(1), c.y, 1e-4) << c.angle << " " << c.flags << " " << c.contact;
        EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), c.speed_after) << c.angle << " " << c.flags;
    }
}

TEST_P(RotatingBoxContactTest, BoxOnAParentCarriesThePlayerStandingOnIt) {
    // The parent's move this frame is (203 - 200, 48 - 50) = (3, -2), taken from its current and
    // previous world positions.
    make<GameObject>(kParent)
        .set(GameObject::world_pos, {203.0f, 48.0f, 0.0f})
        .set(GameObject::prev_world_pos, {200.0f, 50.0f, 0.0f});
    put(kObj, GameObject::parent, kParent);
    // standing (then pushed up 1.0 less the sink), or only beside: no carry
    const std::tuple<uint16_t, float, float, float, float> cases[] = {
        {kTouching | kAbove | kStanding, 1.0f, 13.0f, 18.75f, 3.0f},
        {kTouching | kSide | kBeside, 0.0f, 10.0f, 20.0f, 0.0f},
    };
    for (const auto& [flags, push_y, x, y, carry] : cases) {
        put(kWork, RotatingBoxWork::flags, flags);
        // Reset for each case, or the 3 from the standing case would still be there when the
        // second one expects 0.
        put(kWork, RotatingBoxWork::carry_x, 0.0f);
        put(kWork, RotatingBoxWork::push_y, push_y);
        place_player(10.0f, 20.0f);
        caller.call(rotating_box_carry_player, kObj, kPlayer, kWork);
        EXPECT_NEAR(player_at(0), x, 1e-4) << flags;
        EXPECT_NEAR(player_at(1), y, 1e-4) << flags;
        EXPECT_EQ(get(kWork, RotatingBoxWork::carry_x), carry) << flags;
    }
}

TEST_P(RotatingBoxContactTest, EachFrameTestsAndPushesThePlayer) {
    // Initialised at angle 0: an axis-aligned 60 x 5 box (scale 2, 0.5).
    put(kObj, GameObject::work, 0u);
    caller.call_addr(game::address_of<rotating_box_init>(), kObj);
    const uint32_t w = get(kObj, GameObject::work);
    put(kPlayer, GameObject::velocity[1], 1.5f);
    // 50 right of and 12 above the centre: on the top, overlapping by 3, less the sink of 0.25, so
    // he ends at 62 + 2.75 = 64.75.
    place_player(150.0f, 62.0f);
    caller.call(rotating_box_frame, kObj);
    EXPECT_EQ(get(w, RotatingBoxWork::flags) & (kAbove | kStanding | kTouching), kAbove | kStanding | kTouching);
    EXPECT_NEAR(player_at(1), 64.75f, 1e-4);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), 0.0f);
    // The next frame he stands on the top, sunk by the tunable: not pushed again.
    caller.call(rotating_box_frame, kObj);
    // At 64.75 he is 14.75 above the centre and overlaps by 0.25. The sink takes off exactly that
    // much, so nothing is left to push, but he still counts as standing. Without the sink he would
    // rest on the very edge of the band.
    EXPECT_EQ(get(w, RotatingBoxWork::flags) & kStanding, kStanding);
    EXPECT_NEAR(player_at(1), 64.75f, 1e-4);
    // On a parent that moved, he is carried too.
    make<GameObject>(kParent)
        .set(GameObject::world_pos, {1.0f, 0.0f, 0.0f})
        .set(GameObject::local_pos, {1.0f, 0.0f, 0.0f});
    put(kObj, GameObject::parent, kParent);
    // One less than before, as the parent now adds 1. The box keeps its world x of 100 and the
    // player's move from 150 to 151 comes from the carry alone.
    put(kObj, GameObject::local_pos[0], 99.0f);
    caller.call(rotating_box_frame, kObj);
    EXPECT_NEAR(player_at(0), 151.0f, 1e-4);
    EXPECT_NEAR(player_at(1), 64.75f, 1e-4);
}

TEST_P(RotatingBoxContactTest, WithoutAPlayerTheFrameDoesNothing) {
    player->returns(0);
    // Flags and push that would move a player if there were one. They have to survive unchanged,
    // so the frame must stop at the null player before it touches the work.
    put(kWork, RotatingBoxWork::flags, uint16_t{kTouching | kAbove | kStanding});
    put(kWork, RotatingBoxWork::push_y, 3.0f);
    caller.call(rotating_box_frame, kObj);
    EXPECT_EQ(flags(), kTouching | kAbove | kStanding);
    EXPECT_EQ(get(kWork, RotatingBoxWork::push_y), 3.0f);
    EXPECT_EQ(player_at(1), 0.0f);
}

// The derived fixture needs its own instantiation, since the one for the base class below does not
// run the tests of this suite.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RotatingBoxContactTest, ::testing::Values(kLink, 0x80600000u));

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RotatingBoxTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
