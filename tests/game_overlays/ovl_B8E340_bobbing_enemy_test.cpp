// The enemies of ovl_B8E340 at its link address and elsewhere: dispatch,
// contacts, the defeated spin, the lean's turn, the circling enemy with its
// spawner and the arm segments.
#include <cmath>

#include "game/records/bobbing_enemies.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::BobbingEnemyOverlay;
using Bob = game::BobbingEnemyWork;
using Circle = game::CirclingEnemyWork;
using Arm = game::ArmSegmentWork;
using Spawn = game::ArmSpawnRecord;
using game::ObjProbeSet;
using game::ProbeHeader;
constexpr uint32_t kRom = 0xB8E340, kLink = 0x8042E0E0;

// The tests call one routine at a time on kObject, with the neighbouring routines often replaced
// by fakes. A state change is then seen as the arguments of a set_state call: the mode, the
// sub-state and the motion index, in that order after the object.
class BobbingEnemyTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kOther = 0x80340000, kProbes = 0x80350000, kHeader = 0x80351000;
    static constexpr uint32_t kOffset = 0x80352000, kHalf = 0x80352010, kPlayer = 0x80360000;
    static constexpr uint32_t kEntries = 0x80353000;

    void SetUp() override {
        // Each kind's lists for as many sub-kinds as its tables hold.
        place(kRom, Data::kBobber.motions, Data::kBobber.entries, 3);
        // The numbers are how many sub-kinds each kind's motion and entry tables take. Init and
        // set-state routines that are not faked look their lists up here, so a sub-kind added to a
        // table needs its count raised too.
        const std::pair<const game::EnemyKindTables*, uint32_t> kinds[] = {
            {&Data::kPacer, 3}, {&Data::kRiser, 5}, {&Data::kCircler, 6}, {&Data::kDecor, 2}, {&Data::kArm, 6}};
        for (const auto& [t, subs] : kinds) {
            for (uint32_t sub = 0; sub < subs; sub++) {
                // The lists go by sub-kind alone, so sub-kind 1 of the pacer and of the riser
                // share one motion list and one entry list. A test that fills entry(1, 0) sets it
                // for every kind that has a sub-kind 1.
                mem().write<uint32_t>(base() + t->motions + 4 * sub, motion_list(sub));
                mem().write<uint32_t>(base() + t->entries + 4 * sub, entry_list(sub));
            }
        }
        // Contact routines are registered at the end of this chain: object, probe set, header.
        // Leaving out a link would send the writes of the init routines to a wrong address.
        put(kObject, GameObject::probe_set, kProbes);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kObject, GameObject::work, kWork);
        make<GameObject>(kOther);
        make<GameObject>(kPlayer).set(GameObject::kind_code, 0x4001);
        // The angle helpers take degrees, while std::sin takes radians, hence the conversion. The
        // argument arrives in f12 and the result leaves in f0, as for any call with a single
        // float.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }
    void set_data(uint32_t offset, float v) { mem().write<float>(base() + offset, v); }
    float x() { return get(kObject, GameObject::local_pos[0]); }
    float y() { return get(kObject, GameObject::local_pos[1]); }
    float angle() { return get(kObject, GameObject::local_rot[2]); }
    void at(uint32_t o, float px, float py) {
        put(o, GameObject::local_pos[0], px);
        put(o, GameObject::local_pos[1], py);
    }
    // The routine takes the current angle in f12 and the address of the target, not the target
    // itself. The target goes into the first word of kWork, so calling this overwrites whatever
    // the work block held there.
    float turn(float current, float target) {
        mem().write<float>(kWork, target);
        caller.ctx()->f12.fl = current;
        caller.call(bobbing_enemy_turn_toward, kWork);
        return caller.ctx()->f0.fl;
    }
};

TEST_P(BobbingEnemyTest, EntryAnswersTheDispatcherAndItCallsTheInitOfTheKind) {
    EXPECT_EQ(call_u32(bobbing_enemy_entry, 0x80170000), base() + 0x10);
    const uint16_t kinds[] = {0x4089, 0x408A, 0x408B, 0x408C, 0x408D, 0x408E, 0x408F};
    std::vector<FakeFunction*> fakes = {
        &replace<bobbing_enemy_bobber_init>("0x4089"), &replace<bobbing_enemy_pacer_init>("0x408A"),
        &replace<bobbing_enemy_riser_init>("0x408B"),  &replace<bobbing_enemy_circler_init>("0x408C"),
        &replace<bobbing_enemy_decor_init>("0x408D"),  &replace<bobbing_enemy_arm_init>("0x408E"),
        &replace<bobbing_enemy_empty_init>("0x408F")};
    for (size_t i = 0; i < std::size(kinds); i++) {
        put(kObject, GameObject::kind_code, kinds[i]);
        caller.call(bobbing_enemy_init_by_kind, kObject);
        // The fakes are never reset, so after kind i those from 0 to i have each run once and the
        // later ones not at all. A kind sent to two routines, or to the wrong one, breaks the
        // pattern.
        for (size_t j = 0; j < fakes.size(); j++) EXPECT_EQ(fakes[j]->call_count(), j <= i ? 1u : 0u) << i << " " << j;
        EXPECT_EQ(fakes[i]->last_call().arg(0), kObject);
    }
    // These are the codes just below and just above the range 0x4089 to 0x408F, and the player's
    // code. None may reach an init, so the counts below stay at 1.
    for (uint16_t kind : {0x4088, 0x4090, 0x4001}) {
        put(kObject, GameObject::kind_code, kind);
        caller.call(bobbing_enemy_init_by_kind, kObject);
    }
    for (auto* fk : fakes) EXPECT_EQ(fk->call_count(), 1u);
}

TEST_P(BobbingEnemyTest, InitSetsHomeStartSpeedAndContactRoutine) {
    replace<object_work_alloc>("work").returns(kWork);
    // Three sub-states make a row, so mode 1, sub-state 1 is word 3 * 1 + 1 = 4, or 16 bytes in.
    mem().write<uint32_t>(base() + Data::kPacer.modes + 4 * (3 * 1 + 1), 0x80405011);
    // The two start speeds are indexed by facing, and the different sizes tell which was read. The
    // 1.25 expected below is the second, so the facing has to be set by the motion before the
    // speed is looked up.
    set_data(Data::kPacerStartSpeed, -1.5f);
    set_data(Data::kPacerStartSpeed + 4, 1.25f);
    put(entry(1, 0), ObjStateEntry::start_routine, kStartRoutine);
    put(entry(1, 0), ObjStateEntry::frame_ids, 0x80380000u);
    FakeFunction& start = fake(kStartRoutine, "start");
    motion(1, 1, 0, 1);
    at(kObject, 12.0f, 34.0f);
    dirty_init_fields();
    caller.call(bobbing_enemy_pacer_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405011u);
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(chain(), entry(1, 0));
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_FLOAT_EQ(get(kWork, Bob::home[0]), 12.0f);
    EXPECT_FLOAT_EQ(get(kWork, Bob::home[1]), 34.0f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 1.25f) << "by the facing the motion set";
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), 0.5f);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bobbing_enemy_pacer_contact>());

    // The flag is cleared first so that the 1 found afterwards must come from the riser's init and
    // not from the pacer's above.
    put(game::ObjectRun::change_flag, 0);
    caller.call(bobbing_enemy_riser_init, kObject);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bobbing_enemy_riser_contact>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
}

TEST_P(BobbingEnemyTest, ContactsStompHurtOrLeaveAlone) {
    FakeFunction& side = replace<box_nearest_side>("side");
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& bounce = replace<shared_state_request_knock_vertical>("bounce");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave lists");
    FakeFunction& mode = replace<bobbing_enemy_bobber_set_state>("mode");
    // This motion index has to come back as the last argument of the state change, which shows
    // that a defeated enemy keeps the motion it had.
    put(kObject, GameObject::motion_index, 3);
    mem().write<float>(kOffset, 10.0f);
    mem().write<float>(kOffset + 4, -40.0f);
    struct Case {
        uint16_t kind;
        uint8_t other_mode;
        uint32_t side;
        bool hurts, defeated;
    };
    // For the player the side decides: 1, 2 and 4 hurt it and 3 defeats the enemy. For 0x4002 the
    // mode decides: 104 defeats even from side 1, while 103 does nothing even from side 3. Kind
    // 0x4003 is ignored although its mode is 104.
    const Case cases[] = {{0x4001, 0, 1, true, false},   {0x4001, 0, 2, true, false},   {0x4001, 0, 4, true, false},
                          {0x4001, 0, 3, false, true},   {0x4002, 104, 1, false, true}, {0x4002, 103, 3, false, false},
                          {0x4003, 104, 3, false, false}};
    for (const Case& c : cases) {
        // The fakes count across the whole table of cases, so each case is judged by how far the
        // counts move from here.
        const size_t hurts = hurt.call_count(), defeats = mode.call_count();
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.other_mode);
        side.returns(c.side);
        caller.call(bobbing_enemy_bobber_contact, kObject, kOther, kOffset, kHalf);
        EXPECT_EQ(hurt.call_count(), hurts + (c.hurts ? 1 : 0)) << c.kind << " side " << c.side;
        ASSERT_EQ(mode.call_count(), defeats + (c.defeated ? 1 : 0)) << c.kind << " side " << c.side;
        if (c.hurts) {
            EXPECT_EQ(hurt.last_call().arg(1), kObject);
        }
        if (c.defeated) {
            EXPECT_EQ(mode.last_call().arg(1), 1u);
            EXPECT_EQ(mode.last_call().arg(2), 2u);
            EXPECT_EQ(mode.last_call().arg(3), 3u);
        }
    }
    // Two cases defeat the enemy, but only the player's stomp asks for a bounce; the 0x4002 hit
    // does not. Both defeats take the enemy off the category lists, which gives the 2 below.
    EXPECT_EQ(bounce.call_count(), 1u);
    EXPECT_EQ(bounce.last_call().arg(1), std::bit_cast<uint32_t>(-5.0f));
    EXPECT_EQ(leave.call_count(), 2u);
    // The fling is the offset divided by -20: 10 gives -0.5 sideways. The -40 would give +2
    // vertically, but a positive vertical speed is cut to 0. With +40, as tried next, the -2 is
    // kept.
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), -0.5f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), 0.0f) << "never launched upward";
    mem().write<float>(kOffset + 4, 40.0f);
    caller.call(bobbing_enemy_fling, kObject, kOffset);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), -2.0f);

    FakeFunction& riser_mode = replace<bobbing_enemy_riser_set_state>("riser mode");
    put(kOther, GameObject::kind_code, 0x4002);
    put(kOther, GameObject::mode, 104);
    caller.call(bobbing_enemy_riser_contact, kObject, kOther, kOffset, kHalf);
    ASSERT_EQ(riser_mode.call_count(), 1u);
    // The same hit sends the riser to sub-state 4, where the bobber goes to 2. The numbers belong
    // to each kind's own tables and can't be exchanged.
    EXPECT_EQ(riser_mode.last_call().arg(2), 4u);
}

TEST_P(BobbingEnemyTest, DefeatedSpinWrapsAndGoesOffScreen) {
    FakeFunction& on_screen = replace<object_on_screen_or_fixed>("on screen");
    FakeFunction& release = replace<object_tree_release>("release");
    on_screen.returns(1);
    struct Case {
        float vx;
        int32_t facing;
        float from, to;
    };
    // The angle moves 10 degrees a frame, down when the speed is positive with pose 1 or negative
    // with pose 0, and up otherwise. It wraps into one turn and loses its fraction: 5 - 10 becomes
    // 355, 352.5 + 10 becomes 2, and 100.7 - 10 becomes 90.
    const Case cases[] = {{1.0f, 1, 5.0f, 355.0f},
                          {-1.0f, 0, 5.0f, 355.0f},
                          {-1.0f, 1, 355.0f, 5.0f},
                          {1.0f, 0, 352.5f, 2.0f},
                          {1.0f, 1, 100.7f, 90.0f}};
    for (const Case& c : cases) {
        put(kObject, GameObject::velocity[0], c.vx);
        put(kObject, GameObject::pose, c.facing);
        put(kObject, GameObject::local_rot[2], c.from);
        caller.call(bobbing_enemy_bobber_state_defeated, kObject);
        EXPECT_FLOAT_EQ(angle(), c.to) << c.from;
    }
    EXPECT_EQ(release.call_count(), 0u);
    // The five frames above were on screen and released nothing. The riser's defeated state is
    // used for the off-screen frame, so both kinds are covered.
    on_screen.returns(0);
    caller.call(bobbing_enemy_riser_state_defeated, kObject);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

TEST_P(BobbingEnemyTest, LeanTurnsTheShortWayByATwentiethAtLeastADegree) {
    // From 10 to 50 the gap is 40, so the step is 2. From 350 to 10 the short way is 20 upward, a
    // step of 1. From 0.5 to 350 a twentieth of 10.5 is too small, so a full degree is taken. A
    // gap under a degree, such as 359.5 to 0.2, lands on the target. A start of 370 counts as 10.
    const std::tuple<float, float, float> cases[] = {
        {10.0f, 50.0f, 12.0f},   {50.0f, 10.0f, 48.0f}, {10.0f, 10.0f, 10.0f},
        {350.0f, 10.0f, 351.0f}, {10.0f, 350.0f, 9.0f}, {0.5f, 350.0f, 359.5f},
        {359.5f, 0.2f, 0.2f},    {10.0f, 10.5f, 10.5f}, {370.0f, 50.0f, 12.0f},
    };
    for (const auto& [current, target, want] : cases)
        EXPECT_NEAR(turn(current, target), want, 1e-3) << current << " " << target;
}

TEST_P(BobbingEnemyTest, BobbingPullsTowardHomeAndThePacerTurnsBackOutsideItsBand) {
    FakeFunction& lean = replace<bobbing_enemy_pacer_lean>("lean");
    put(kWork, Bob::home[0], 100.0f);
    put(kWork, Bob::home[1], 50.0f);
    put(kObject, GameObject::velocity_step[1], 0.1f);
    // Above home (a smaller y) the vertical target is 0.5 and below it -0.5. Exactly level, it is
    // left as it was, which the 7 shows. Sideways, 48 from home is still inside the band and 48.5
    // is outside. Outside, the sign of the speed is flipped, on the right (148.5) and on the left
    // (51) alike.
    const std::tuple<float, float, float, float> cases[] = {{120.0f, 40.0f, 0.5f, 2.0f},
                                                            {120.0f, 60.0f, -0.5f, 2.0f},
                                                            {148.0f, 50.0f, 7.0f, 2.0f},
                                                            {148.5f, 55.0f, -0.5f, -2.0f},
                                                            {51.0f, 45.0f, 0.5f, -2.0f}};
    for (const auto& [px, py, target, vx] : cases) {
        at(kObject, px, py);
        // Both fields are set again for each case because the routine writes them; a flipped speed
        // would otherwise carry over into the next case.
        put(kObject, GameObject::target_velocity[1], 7.0f);
        put(kObject, GameObject::velocity[0], 2.0f);
        caller.call(bobbing_enemy_pacer_state_pace, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::target_velocity[1]), target) << px << " " << py;
        EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), vx) << px;
    }
    EXPECT_EQ(lean.call_count(), std::size(cases));
}

TEST_P(BobbingEnemyTest, RiserRisesWhenThePlayerIsWithinSixtyFour) {
    replace<probe_set_step>("probes");
    replace<probe_solid_callback>("tile");
    FakeFunction& push = replace<probe_solid_callback_push>("push out");
    FakeFunction& player = replace<player_find>("player");
    player.returns(kPlayer);
    FakeFunction& mode = replace<bobbing_enemy_riser_set_state>("mode");
    // The probe step is a fake and does not refresh this entry, so the mark stays for each call
    // below and the push out depends on the fall speed.
    put(kEntries, game::ProbeEntry::valid, 1);
    // The comparison is strict: falling at exactly 0.5 does not push out, falling at 1 does.
    set_data(Data::kProbeFallSpeed, 0.5f);
    put(kObject, GameObject::velocity[1], 0.5f);
    at(kPlayer, 1000.0f, 0.0f);
    caller.call(bobbing_enemy_riser_state_wait, kObject);
    EXPECT_EQ(push.call_count(), 0u) << "not falling fast enough";
    EXPECT_EQ(mode.call_count(), 0u);
    put(kObject, GameObject::velocity[1], 1.0f);
    // The gaps are 40 across and 48 down, and the root of 1600 + 2304 is about 62.5, inside the
    // limit of 64. Both directions count; later a player straight below at 64 is just out of
    // reach.
    at(kObject, 0.0f, 100.0f);
    at(kPlayer, 40.0f, 148.0f);  // 62.5 away
    caller.call(bobbing_enemy_riser_state_wait, kObject);
    EXPECT_EQ(push.call_count(), 1u);
    ASSERT_EQ(mode.call_count(), 1u);
    EXPECT_EQ(mode.last_call().arg(2), 2u);
    // Waking stores the height to rise to, 80 above the present one: 100 - 80 = 20. It also stops
    // the fall, so the rise does not begin with leftover speed.
    EXPECT_FLOAT_EQ(get(kWork, Bob::home[1]), 20.0f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), 0.0f);
    at(kPlayer, 0.0f, 164.0f);
    caller.call(bobbing_enemy_riser_state_wait, kObject);
    EXPECT_EQ(mode.call_count(), 1u) << "64 away is not near";
    player.returns(0);
    caller.call(bobbing_enemy_riser_state_wait, kObject);
    EXPECT_EQ(mode.call_count(), 1u) << "without a player it keeps waiting";

    // At 19 it has passed the stored height of 20, since up is toward smaller y. The rise ends in
    // sub-state 3 with a sideways speed.
    at(kObject, 0.0f, 19.0f);
    caller.call(bobbing_enemy_riser_state_rise, kObject);
    ASSERT_EQ(mode.call_count(), 2u);
    EXPECT_EQ(mode.last_call().arg(2), 3u);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 0.5f);
}

TEST_P(BobbingEnemyTest, CirclerWakesOnlyStrictlyWithinAHundredAndRidesItsCircle) {
    FakeFunction& player = replace<player_find>("player");
    player.returns(kPlayer);
    FakeFunction& join = replace<object_join_contact_lists>("join lists");
    FakeFunction& mode = replace<bobbing_enemy_circler_set_state>("mode");
    put(kWork, Circle::home[0], 500.0f);
    // The distance is taken sideways from home at 500, and both ends of the range are tried.
    // Exactly 100 on either side does not wake it, and 399 is further still; 401, at 99, does.
    for (float px : {400.0f, 600.0f, 399.0f}) {
        at(kPlayer, px, 0.0f);
        caller.call(bobbing_enemy_circler_state_dormant, kObject);
    }
    EXPECT_EQ(join.call_count(), 0u);
    at(kPlayer, 401.0f, 0.0f);
    caller.call(bobbing_enemy_circler_state_dormant, kObject);
    EXPECT_EQ(join.call_count(), 1u);
    // The wanted list and the contact routine are filled in on waking, together with joining the
    // lists. Until then the dormant enemy has not joined them.
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bobbing_enemy_circler_contact>());
    EXPECT_EQ(mode.last_call().arg(2), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<bobbing_enemy_circler_motion>());

    at(kObject, 10.0f, 20.0f);
    // The arguments are the way from the object to the centre. From (10, 20), adding (3, -4) gives
    // the centre (13, 16), and the radius is the length of that offset, 5.
    caller.ctx()->f12.fl = 3.0f;
    caller.ctx()->f14.fl = -4.0f;
    caller.call(bobbing_enemy_circler_set_circle, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Circle::centre[0]), 13.0f);
    EXPECT_FLOAT_EQ(get(kWork, Circle::centre[1]), 16.0f);
    EXPECT_FLOAT_EQ(get(kWork, Circle::radius), 5.0f);

    // The library's sine and cosine (their coefficients are in the game's
    // data) stand in as the exact ones.
    replace<fsin>("fsin").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(ctx->f12.fl); });
    replace<fcos>("fcos").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(ctx->f12.fl); });
    const float pi = static_cast<float>(M_PI);
    // With pi in each scale, an angle of 90 degrees gives a sine of 1 and a cosine of 0, so the
    // expected places can be worked out by hand.
    for (uint32_t s : {Data::kSinScale, Data::kCosScale, Data::kFacingSinScale, Data::kFacingCosScale}) set_data(s, pi);
    put(kObject, GameObject::velocity[0], 1.0f);
    put(kObject, GameObject::velocity[1], 2.0f);
    put(kObject, GameObject::local_rot[2], 90.0f);
    put(kObject, GameObject::pose, 0);
    // The motion first moves the centre by the velocity, from (13, 16) to (14, 18), and then puts
    // the object on the circle: 14 + 5 = 19 across, level with the centre.
    caller.call(bobbing_enemy_circler_motion, kObject);
    EXPECT_NEAR(x(), 14.0f + 5.0f, 1e-4);
    EXPECT_NEAR(y(), 18.0f, 1e-4);
    put(kObject, GameObject::pose, 1);
    // This routine places the object without moving the centre, so the centre is still at 14. Pose
    // 1 takes the radius off instead of adding it, which gives 9.
    caller.call(bobbing_enemy_circler_place_on_circle, kObject);
    EXPECT_NEAR(x(), 14.0f - 5.0f, 1e-4) << "mirrored";
}

TEST_P(BobbingEnemyTest, CirclerContactFromTheSideHurtsAndAStompDropsIt) {
    FakeFunction& side = replace<box_nearest_side>("side");
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    replace<shared_state_request_knock_vertical>("bounce");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave lists");
    FakeFunction& mode = replace<bobbing_enemy_circler_set_state>("mode");
    set_data(Data::kStompedFactor, 0.25f);
    set_data(Data::kStruckFactor, 0.5f);
    put(kObject, GameObject::velocity[0], 2.0f);
    put(kOther, GameObject::velocity[0], 6.0f);
    // A made-up address marks the motion routine. It has to survive a side contact, since the
    // enemy goes on circling, and be replaced once a stomp makes it drop.
    put(kObject, GameObject::motion_routine, 0x80401234u);
    side.returns(2);
    caller.call(bobbing_enemy_circler_contact, kObject, kPlayer, kOffset, kHalf);
    EXPECT_EQ(hurt.call_count(), 1u);
    EXPECT_EQ(mode.call_count(), 0u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0x80401234u);

    put(kPlayer, GameObject::velocity[0], 6.0f);
    side.returns(3);
    caller.call(bobbing_enemy_circler_contact, kObject, kPlayer, kOffset, kHalf);
    ASSERT_EQ(mode.call_count(), 1u);
    EXPECT_EQ(mode.last_call().arg(2), 5u);
    // The enemy takes a share of the difference between the two speeds: 2 + 0.25 * (6 - 2) = 3 for
    // the stomp. The strike below starts from that result with the other factor: 3 + 0.5 * (6 - 3)
    // = 4.5.
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 3.0f);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);

    put(kOther, GameObject::kind_code, 0x4002);
    caller.call(bobbing_enemy_circler_contact, kObject, kOther, kOffset, kHalf);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 4.5f);
    EXPECT_EQ(leave.call_count(), 2u);
}

TEST_P(BobbingEnemyTest, SpawnerPlacesAStaircaseAndGoes) {
    FakeFunction& player = replace<player_find>("player");
    player.returns(kPlayer);
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& place_one = replace<bobbing_enemy_spawn_circler>("place");
    at(kObject, 200.0f, 300.0f);
    // The spawner's distance is sideways too: the player is 300 away in height here and in the
    // cases below, yet those cases do wake it.
    at(kPlayer, 100.0f, 0.0f);
    caller.call(bobbing_enemy_spawner_state_wait, kObject);
    EXPECT_EQ(place_one.call_count(), 0u) << "exactly 100 away does not wake it";
    struct Case {
        float player_x;
        std::vector<std::pair<float, float>> offsets;
    };
    // The stairs lead away from the player, 20 higher each time. With the player on the left, the
    // sideways steps come before the second and fourth enemies: 0, 40, 40, 80. With the player on
    // the right, there is one step, before the third: 0, 0, -40, -40.
    const Case cases[] = {{150.0f, {{0, 0}, {40, -20}, {40, -40}, {80, -60}}},
                          {250.0f, {{0, 0}, {0, -20}, {-40, -40}, {-40, -60}}}};
    for (const Case& c : cases) {
        const size_t before = place_one.call_count(), released = release.call_count();
        at(kPlayer, c.player_x, 0.0f);
        caller.call(bobbing_enemy_spawner_state_wait, kObject);
        ASSERT_EQ(place_one.call_count(), before + 4);
        for (size_t i = 0; i < 4; i++) {
            const auto& call = place_one.calls()[before + i];
            EXPECT_FLOAT_EQ(std::bit_cast<float>(call.arg(1)), 200.0f + c.offsets[i].first) << i;
            EXPECT_FLOAT_EQ(std::bit_cast<float>(call.arg(2)), 300.0f + c.offsets[i].second) << i;
            // The flag alternates 0, 1, 0, 1 along the stairs. It becomes the motion index of the
            // new enemy, which picks the side it starts to.
            EXPECT_EQ(call.arg(4), i & 1);
        }
        // The release is a fake, so the same spawner can be used for the second case; in each case
        // it must ask to go exactly once.
        EXPECT_EQ(release.call_count(), released + 1);
    }
}

TEST_P(BobbingEnemyTest, SpawnedEnemyIsListedWithItsFlagOrNothingWhenNoneCanBeMade) {
    replace<kind_free_instance_number>("instance").returns(7);
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& list = replace<object_pending_add>("list");
    // With no object made there is no address to fill in, so the routine has to stop before it
    // writes fields or adds to the pending list.
    create.returns(0);
    caller.call(bobbing_enemy_spawn_circler, kObject, 0u, 0u, 0u, 1u);
    EXPECT_EQ(list.call_count(), 0u);
    create.returns(kOther);
    // The low ten bits start out all set, so they have to be cleared before the instance number
    // goes in. The bits above stay: 0x1FFF with instance 7 becomes 0x1C07.
    put(kOther, GameObject::id_low, 0x1C00 | 0x3FF);
    put(kObject, GameObject::local_scale[0], 2.0f);
    caller.call(bobbing_enemy_spawn_circler, kObject, 1u, 2u, 3u, 1u);
    // The kind goes in the upper half and the instance number in the lower: 0x408C and 7.
    EXPECT_EQ(create.last_call().arg(0), 0x408C0007u);
    EXPECT_EQ(create.last_call().arg(3), 3u);
    EXPECT_EQ(get(kOther, GameObject::id_low), 0x1C07u);
    EXPECT_FLOAT_EQ(get(kOther, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kOther, GameObject::motion_index), 1);
    EXPECT_EQ(list.call_count(), 1u);
    // The new enemy does not begin in the dormant state of a placed one. Its start routine does
    // the remaining set-up on its own first frame.
    EXPECT_EQ(get(kOther, GameObject::state_routine), game::address_of<bobbing_enemy_circler_child_state_start>());
}

TEST_P(BobbingEnemyTest, ArmSegmentWaitsExtendsToSixteenAndPullsBackToZero) {
    FakeFunction& mode = replace<bobbing_enemy_arm_set_state>("mode");
    put(kWork, Arm::side, 1);
    // Four states form a loop: waiting in 2 leads to extending in 4, then waiting in 3, then
    // pulling back, then 2 again. Each wait sets the target speed for the move it starts.
    put(kWork, Arm::wait, 0);
    caller.call(bobbing_enemy_arm_state_wait_to_extend, kObject);
    ASSERT_EQ(mode.call_count(), 1u) << "a wait of 0 starts at once";
    EXPECT_EQ(mode.last_call().arg(2), 4u);
    EXPECT_EQ(mode.last_call().arg(3), 1u);
    EXPECT_FLOAT_EQ(get(kWork, Arm::target_speed), 2.0f);
    put(kWork, Arm::wait, 2);
    caller.call(bobbing_enemy_arm_state_wait_to_retract, kObject);
    EXPECT_EQ(get(kWork, Arm::wait), 1);
    EXPECT_EQ(mode.call_count(), 1u);

    put(kWork, Arm::acceleration, 0.75f);
    put(kWork, Arm::speed, 0.0f);
    put(kWork, Arm::target_speed, 2.0f);
    put(kWork, Arm::radius, 0.0f);
    float last = 0.0f;
    // With the speed held to 2, covering 16 takes at least 8 frames, so 20 leave room and still
    // end the loop if the state never changes. The count of state changes is what normally stops
    // it.
    for (int i = 0; i < 20 && mode.call_count() == 1; i++) {
        caller.call(bobbing_enemy_arm_state_extend, kObject);
        EXPECT_LE(get(kWork, Arm::speed), 2.0f);
        EXPECT_GE(get(kWork, Arm::radius), last);
        last = get(kWork, Arm::radius);
    }
    ASSERT_EQ(mode.call_count(), 2u);
    // The radius is set to exactly 16 at the end, whatever the last step would have reached, so
    // repeated cycles don't drift. The wait is loaded here for the next state to count down.
    EXPECT_FLOAT_EQ(get(kWork, Arm::radius), 16.0f);
    EXPECT_EQ(get(kWork, Arm::wait), 120);
    EXPECT_EQ(mode.last_call().arg(2), 3u);

    put(kWork, Arm::target_speed, -2.0f);
    for (int i = 0; i < 20 && mode.call_count() == 2; i++) caller.call(bobbing_enemy_arm_state_retract, kObject);
    ASSERT_EQ(mode.call_count(), 3u);
    EXPECT_FLOAT_EQ(get(kWork, Arm::radius), 0.0f);
    EXPECT_EQ(get(kWork, Arm::wait), 60);
    EXPECT_EQ(mode.last_call().arg(2), 2u);
    // The speed is cleared along with the radius, so the next extension picks up speed from rest.
    EXPECT_FLOAT_EQ(get(kWork, Arm::speed), 0.0f);
}

TEST_P(BobbingEnemyTest, ArmSegmentSitsOnItsRadiusAlongItsAngle) {
    put(kWork, Arm::pivot[0], 10.0f);
    put(kWork, Arm::pivot[1], 20.0f);
    put(kWork, Arm::radius, 8.0f);
    // Angle 0 points straight up, and a positive angle turns toward the left: x is 10 - 8 sin a
    // and y is 20 - 8 cos a. At -90 that gives (18, 20), at 90 (2, 20).
    const std::tuple<float, float, float> cases[] = {
        {0.0f, 10.0f, 12.0f}, {-90.0f, 18.0f, 20.0f}, {90.0f, 2.0f, 20.0f}};
    for (const auto& [a, want_x, want_y] : cases) {
        put(kObject, GameObject::local_rot[2], a);
        caller.call(bobbing_enemy_arm_place, kObject);
        EXPECT_NEAR(x(), want_x, 1e-4) << a;
        EXPECT_NEAR(y(), want_y, 1e-4) << a;
    }
}

TEST_P(BobbingEnemyTest, LeanHeadsIntoTheTravelAndFacesBySpeed) {
    set_data(Data::kHalfTurn, static_cast<float>(M_PI));
    // With a limit of 0 the sign of the sideways speed alone picks the facing: negative gives pose
    // 1.
    set_data(Data::kBobberFaceSpeed, 0.0f);
    // Travel right and level: heading 0, the lean 22.5 a unit of speed (at
    // most 4) below it, turned toward from 0 by at least a degree.
    const std::tuple<float, float, float, float, int32_t> cases[] = {{1.0f, 0.0f, 0.0f, -22.5f + 360.0f, 0},
                                                                     {-8.0f, 0.0f, 0.0f, -90.0f + 360.0f, 1},
                                                                     {-1.0f, -1.0f, 0.0f, 45.0f - 22.5f, 1},
                                                                     {2.0f, 0.0f, 315.0f, 315.0f, 0}};
    for (const auto& [vx, vy, from, heading, facing] : cases) {
        put(kObject, GameObject::velocity[0], vx);
        put(kObject, GameObject::velocity[1], vy);
        put(kObject, GameObject::local_rot[2], from);
        caller.call(bobbing_enemy_bobber_lean, kObject);
        const float h = get(kWork, Bob::heading);
        // The stored heading may be negative, so it is brought into one turn before comparing:
        // -22.5 counts as 337.5.
        EXPECT_NEAR(h < 0.0f ? h + 360.0f : h, heading, 0.011) << vx << " " << vy;  // truncated to hundredths
        // The heading is read as an argument before turn() runs and writes over the work block.
        EXPECT_NEAR(angle(), turn(from, get(kWork, Bob::heading)), 1e-4);
        EXPECT_EQ(get(kObject, GameObject::pose), facing) << vx;
    }
}

TEST_P(BobbingEnemyTest, CirclerInitStartsAHundredAwayFromThePlayersSide) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& player = replace<player_find>("player");
    FakeFunction& mode = replace<bobbing_enemy_circler_set_state>("mode");
    // A player on the right gives side 1 and a start 100 to the right; one on the left gives side
    // 0 and 100 to the left. Having no player counts as side 0, so the init must not read a
    // position through a null player.
    const std::tuple<uint32_t, float, uint32_t, float> cases[] = {
        {kPlayer, 600.0f, 1, 600.0f}, {kPlayer, 400.0f, 0, 400.0f}, {0, 0.0f, 0, 400.0f}};
    for (const auto& [p, px, side, x_after] : cases) {
        player.returns(p);
        at(kPlayer, px, 0.0f);
        // The init moves the object, so it is put back for each case. The place it had goes into
        // home, and the moved place into start.
        at(kObject, 500.0f, 300.0f);
        caller.call(bobbing_enemy_circler_init, kObject);
        EXPECT_EQ(mode.last_call().arg(2), 0u);
        EXPECT_EQ(mode.last_call().arg(3), side) << px;
        EXPECT_FLOAT_EQ(x(), x_after) << px;
        EXPECT_FLOAT_EQ(y(), 100.0f);
        EXPECT_FLOAT_EQ(get(kWork, Circle::home[0]), 500.0f);
        EXPECT_FLOAT_EQ(get(kWork, Circle::start[0]), x_after);
        // The first centre is 10 above the moved place, 100 - 10 = 90, which also makes the radius
        // 10.
        EXPECT_FLOAT_EQ(get(kWork, Circle::centre[1]), 90.0f);
        EXPECT_FLOAT_EQ(get(kWork, Circle::radius), 10.0f);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u) << "dormant";
    }
}

TEST_P(BobbingEnemyTest, SpawnedEnemyStartsCirclingOnItsFirstFrame) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& join = replace<object_join_contact_lists>("join lists");
    FakeFunction& mode = replace<bobbing_enemy_circler_set_state>("mode");
    at(kObject, 50.0f, 60.0f);
    // The motion index brings in the side flag given at creation. Side 1 moves it 100 to the right
    // and 200 up, from (50, 60) to (150, -140), the same shift a placed circler gets.
    put(kObject, GameObject::motion_index, 1);
    caller.call(bobbing_enemy_circler_child_state_start, kObject);
    EXPECT_EQ(join.call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bobbing_enemy_circler_contact>());
    EXPECT_FLOAT_EQ(x(), 150.0f);
    EXPECT_FLOAT_EQ(y(), -140.0f);
    EXPECT_EQ(mode.last_call().arg(2), 1u);
    EXPECT_EQ(mode.last_call().arg(3), 1u);
    EXPECT_EQ(get(kObject, GameObject::attach_mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<bobbing_enemy_circler_motion>());
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
}

TEST_P(BobbingEnemyTest, CirclerSpeedsUpBrakesAndFallsOff) {
    FakeFunction& mode = replace<bobbing_enemy_circler_set_state>("mode");
    set_data(Data::kSwingStartRight, 0.75f);
    put(kObject, GameObject::target_velocity[0], 1.0f);
    put(kObject, GameObject::velocity_step[0], 0.25f);
    put(kObject, GameObject::velocity[0], 0.5f);
    // The first call adds the step of 0.25 to 0.5 and tilts the angle by 15 degrees. Three calls
    // together change the state just once, and the swing parameter is loaded then, ready for the
    // swing state.
    caller.call(bobbing_enemy_circler_speed_up_right, kObject);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 0.75f);
    EXPECT_FLOAT_EQ(angle(), -15.0f);
    caller.call(bobbing_enemy_circler_speed_up_right, kObject);
    caller.call(bobbing_enemy_circler_speed_up_right, kObject);
    ASSERT_EQ(mode.call_count(), 1u);
    EXPECT_EQ(mode.last_call().arg(2), 4u);
    EXPECT_FLOAT_EQ(get(kWork, Circle::swing), 0.75f);

    set_data(Data::kBrakeRight, 0.0f);
    set_data(Data::kBrakeRateRight, -1.0f);
    // Taking the full step of 0.25 from 0.1 would turn the enemy back, so the speed stops at 0.
    // The angle moves by the rate as it was, -10 + 6 = -4, and then the rate falls from 6 to 5.
    put(kObject, GameObject::velocity[0], 0.1f);
    put(kObject, GameObject::local_rot[2], -10.0f);
    put(kWork, Circle::rate, 6.0f);
    caller.call(bobbing_enemy_circler_brake_right, kObject);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 0.0f) << "braked to a stop, not past it";
    EXPECT_FLOAT_EQ(angle(), -4.0f);
    EXPECT_FLOAT_EQ(get(kWork, Circle::rate), 5.0f);
    caller.call(bobbing_enemy_circler_brake_right, kObject);
    caller.call(bobbing_enemy_circler_brake_right, kObject);
    // The next step would be -4 + 5 = 1, past upright, so the angle is held at 0 and stays there
    // on the call after.
    EXPECT_FLOAT_EQ(angle(), 0.0f);

    FakeFunction& below = replace<object_bottom_edge_test>("below screen");
    FakeFunction& release = replace<object_tree_release>("release");
    below.returns(0);
    put(kObject, GameObject::target_velocity[1], -3.0f);
    put(kObject, GameObject::velocity_step[1], 1.0f);
    // The speed closes on its target by one step a frame, -5 to -4 with -3 ahead, while the enemy
    // turns 10 degrees. It is released once the bottom edge test answers yes, not before.
    put(kObject, GameObject::velocity[1], -5.0f);
    caller.call(bobbing_enemy_circler_state_fall_off, kObject);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), -4.0f);
    EXPECT_FLOAT_EQ(angle(), 10.0f);
    EXPECT_EQ(below.last_call().arg(2), 340u);
    EXPECT_EQ(release.call_count(), 0u);
    below.returns(1);
    caller.call(bobbing_enemy_circler_state_fall_off, kObject);
    EXPECT_EQ(release.call_count(), 1u);
}

TEST_P(BobbingEnemyTest, CirclerSwingFollowsItsParameterToTheLimit) {
    replace<fsin>("fsin").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(ctx->f12.fl); });
    replace<fcos>("fcos").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(ctx->f12.fl); });
    // In order these are the limit, the change a frame, the sideways and vertical speed factors,
    // and three numbers for the angle: one to subtract, one to divide by, one to add.
    const float values[] = {1.0f, 0.25f, 2.0f, 3.0f, 0.5f, 2.0f, 10.0f};
    for (uint32_t i = 0; i < 7; i++) set_data(Data::kSwingRight + 4 * i, values[i]);
    put(kWork, Circle::swing, 0.5f);
    // The parameter moves first, 0.5 + 0.25 = 0.75, and the speeds and the angle use the new
    // value. The angle is 0.25 * 180 / 2 + 10 = 32.5.
    caller.call(bobbing_enemy_circler_swing_rise, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Circle::swing), 0.75f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 2.0f * std::sin(0.75f));
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), 3.0f * std::cos(0.75f));
    EXPECT_FLOAT_EQ(angle(), (0.75f - 0.5f) * 180.0f / 2.0f + 10.0f);
    caller.call(bobbing_enemy_circler_swing_rise, kObject);
    caller.call(bobbing_enemy_circler_swing_rise, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Circle::swing), 1.0f) << "held at its limit";

    // The left-hand set differs in its limit alone, 0 instead of 1. The parameter now runs down to
    // it, and the angle formula has its sign turned, so 0.25 below the middle value gives 32.5
    // again.
    for (uint32_t i = 0; i < 7; i++) set_data(Data::kSwingLeft + 4 * i, values[i] - (i == 0 ? 1.0f : 0.0f));
    put(kWork, Circle::swing, 0.5f);
    caller.call(bobbing_enemy_circler_swing_fall, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Circle::swing), 0.25f);
    EXPECT_FLOAT_EQ(angle(), 10.0f - (0.25f - 0.5f) * 180.0f / 2.0f);
    caller.call(bobbing_enemy_circler_swing_fall, kObject);
    caller.call(bobbing_enemy_circler_swing_fall, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Circle::swing), 0.0f);
}

TEST_P(BobbingEnemyTest, CirclerPhasesRunTheRoutineOfTheirFacing) {
    FakeFunction& right = fake(0x807E0100, "right");
    FakeFunction& left = fake(0x807E0200, "left");
    for (uint32_t t : {Data::kTurnTests, Data::kBrakes, Data::kAccelerations, Data::kSwings}) {
        // In each table the first word serves pose 0 and the second pose 1. The same two fakes
        // stand in all four tables, so a count shows which facing was used, not which table.
        mem().write<uint32_t>(base() + t, right.addr());
        mem().write<uint32_t>(base() + t + 4, left.addr());
    }
    FakeFunction& step = fake(0x807E0300, "step");
    // The step routine's answer matters: 2 means that it has finished, and the speed-up state
    // moves on when it sees that.
    step.returns(2);
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::routine, step.addr());
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::chain, entry(0, 0));
    put(entry(0, 0), ObjStateEntry::frame_ids, 0x80380000u);
    FakeFunction& mode = replace<bobbing_enemy_circler_set_state>("mode");

    put(kObject, GameObject::pose, 1);
    caller.call(bobbing_enemy_circler_state_brake, kObject);  // the brake, then the turn-around test
    EXPECT_EQ(left.call_count(), 2u);
    EXPECT_EQ(right.call_count(), 0u);
    put(kObject, GameObject::pose, 0);
    caller.call(bobbing_enemy_circler_state_accelerate, kObject);
    EXPECT_EQ(right.call_count(), 1u);
    ASSERT_EQ(mode.call_count(), 1u) << "the step routine's 2 ends the speed-up";
    EXPECT_EQ(mode.last_call().arg(2), 3u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<bobbing_enemy_circler_motion>());

    // The count is tested before it is raised: at 99 it goes to 100 and the enemy still waits, and
    // the next call finds 100 and swings.
    put(kWork, Circle::counter, 99);
    caller.call(bobbing_enemy_circler_state_pause, kObject);
    EXPECT_EQ(get(kWork, Circle::counter), 100);
    EXPECT_EQ(right.call_count(), 1u);
    caller.call(bobbing_enemy_circler_state_pause, kObject);
    EXPECT_EQ(right.call_count(), 2u) << "after a hundred frames the swing";
    // Brake, speed-up and the first pause run the step once each, which makes 3. The second pause
    // runs it for itself and again within the swing, which makes 5.
    EXPECT_EQ(step.call_count(), 5u) << "the swing runs the step as well as the count";
}

TEST_P(BobbingEnemyTest, ArmSegmentSetUpHoldsItInAtItsPivotWaitingToASideByChance) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& random = replace<random_next>("random");
    set_data(Data::kArmAcceleration, 0.25f);
    mem().write<int32_t>(base() + Data::kArmFirstWait, 30);
    const uint32_t routines[2] = {0x80405021, 0x80405022};
    // The arm has six sub-states in a row, so mode 1, sub-state 2 is word 6 * 1 + 2 = 8, or 32
    // bytes in.
    mem().write<uint32_t>(base() + Data::kArm.modes + 4 * (6 * 1 + 2), routines[0]);
    // Bit 3 of the draw alone picks the side.
    const std::pair<uint32_t, int32_t> draws[] = {{0x7FF7, 0}, {0x0008, 1}, {0x1230, 0}, {0x7FFF, 1}};
    for (const auto& [r, side] : draws) {
        random.returns(r);
        motion(2, static_cast<uint32_t>(side), 0, side);
        put(entry(2, 0), ObjStateEntry::frame_ids, 0x80380000u);
        at(kObject, 12.0f, 34.0f);
        put(kObject, GameObject::local_pos[2], 5.0f);
        put(kObject, GameObject::local_scale[0], 3.0f);
        put(kObject, GameObject::local_scale[1], 3.0f);
        // The 9s make sure that the zeros checked below were written by the set-up. They are put
        // back for each draw, as are the scale of 3 and the place.
        for (auto field : {Arm::radius, Arm::speed, Arm::target_speed}) put(kWork, field, 9.0f);
        dirty_init_fields();
        caller.call(bobbing_enemy_arm_set_up, kObject);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObject, GameObject::work), kWork);
        const float pivot[3] = {12.0f, 34.0f, 5.0f};
        for (uint32_t i = 0; i < 3; i++) EXPECT_FLOAT_EQ(get(kWork, Arm::pivot[i]), pivot[i]);
        for (auto field : {Arm::radius, Arm::speed, Arm::target_speed}) EXPECT_FLOAT_EQ(get(kWork, field), 0.0f);
        EXPECT_FLOAT_EQ(get(kWork, Arm::acceleration), 0.25f);
        EXPECT_EQ(get(kWork, Arm::wait), 30);
        EXPECT_EQ(get(kWork, Arm::side), side) << std::hex << r;
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_scale[0]), 1.0f);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_scale[1]), 1.0f);
        // Retracted and waiting: sub-kind 2, the motion of its side.
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 2u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), routines[0]);
        EXPECT_EQ(get(kObject, GameObject::motion_index), side);
        EXPECT_EQ(chain(), entry(2, 0));
    }
}

TEST_P(BobbingEnemyTest, ArmInitSetsItselfUpAndAttachesTheSegmentsOfBothTablesAtTheirOffsets) {
    FakeFunction& setup = replace<bobbing_enemy_arm_set_up>("set-up");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    constexpr uint32_t kChildren = 0x80370000, kStride = 0x400;
    // Records k of each table: offset (8 (k + 1), -t) and angle 10 k + 100 t.
    for (uint32_t t = 0; t < 2; t++) {
        for (uint32_t k = 0; k < Data::kArmSpawns; k++) {
            const uint32_t r = base() + Data::kArmSpawnTables[t] + Spawn::kSize * k;
            put(r, Spawn::offset[0], 8.0f * static_cast<float>(k + 1));
            put(r, Spawn::offset[1], -static_cast<float>(t));
            put(r, Spawn::angle, 10.0f * static_cast<float>(k) + 100.0f * static_cast<float>(t));
        }
    }
    // The third record finds no instance free and the sixth no object.
    int calls = 0;
    // The answer 1023 means that no number is free. The other answers are 600 plus how many calls
    // were made, so the first segment gets 601.
    instance.does([&calls](uint8_t*, zadove_context* ctx) { ctx->r2 = calls++ == 2 ? 1023 : 600 + calls; });
    int made = 0;
    create.does([&made](uint8_t*, zadove_context* ctx) {
        const int n = made++;
        // The fifth creation fails. The third record never got as far as a creation, so this one
        // is for the sixth record, the second of the second table.
        ctx->r2 = n == 4 ? 0 : static_cast<int32_t>(kChildren + kStride * static_cast<uint32_t>(n));
    });
    caller.call(bobbing_enemy_arm_init, kObject);
    // Both tables are walked to the end, four records each. A record that fails is passed over and
    // does not stop those after it.
    EXPECT_EQ(instance.call_count(), 8u);
    EXPECT_EQ(instance.last_call().arg(0), 0x408Eu);
    ASSERT_EQ(create.call_count(), 7u);
    ASSERT_EQ(setup.call_count(), 7u) << "itself and the six segments made";
    EXPECT_EQ(setup.calls()[0].arg(0), kObject);
    ASSERT_EQ(attach.call_count(), 6u);
    const std::pair<uint32_t, uint32_t> records[] = {{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 2}, {1, 3}};
    // These are the creation numbers behind the six segments that were made. Number 4 is left out
    // because it gave no object, so the child addresses skip one as well.
    const uint32_t creations[] = {0, 1, 2, 3, 5, 6};
    for (size_t i = 0; i < std::size(records); i++) {
        const auto [t, k] = records[i];
        const auto& c = create.calls()[creations[i]];
        const uint32_t child = kChildren + kStride * creations[i];
        EXPECT_EQ(c.arg(0) >> 16, 0x408Eu) << i;
        EXPECT_FLOAT_EQ(std::bit_cast<float>(c.arg(1)), 8.0f * static_cast<float>(k + 1)) << i;
        EXPECT_FLOAT_EQ(std::bit_cast<float>(c.arg(2)), -static_cast<float>(t)) << i;
        EXPECT_EQ(c.arg(3), 0u) << "at the first segment's depth";
        EXPECT_EQ(setup.calls()[i + 1].arg(0), child);
        const float angle = 10.0f * static_cast<float>(k) + 100.0f * static_cast<float>(t);
        EXPECT_FLOAT_EQ(get(child, GameObject::local_rot[2]), angle) << i;
        EXPECT_EQ(attach.calls()[i].arg(0), kObject);
        EXPECT_EQ(attach.calls()[i].arg(1), child);
    }
    EXPECT_EQ(create.calls()[0].arg(0) & 0xFFFF, 601u);
}

TEST_P(BobbingEnemyTest, AnArmObjectIsDispatchedToItsInitEvenWithNoSegmentToSpare) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<random_next>("random").returns(8);
    replace<kind_free_instance_number>("instance").returns(1023);
    FakeFunction& create = replace<object_create>("create");
    // Here the set-up is the real one, so the state routine and the side below show the whole way
    // from the kind code through the arm's init. The draw of 8 has bit 3 set, which gives side 1.
    mem().write<uint32_t>(base() + Data::kArm.modes + 4 * (6 * 1 + 2), 0x80405031);
    motion(2, 1, 0, 1);
    put(entry(2, 0), ObjStateEntry::frame_ids, 0x80380000u);
    put(kObject, GameObject::kind_code, 0x408E);
    at(kObject, 40.0f, 60.0f);
    caller.call(bobbing_enemy_init_by_kind, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405031u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2u);
    EXPECT_EQ(get(kWork, Arm::side), 1);
    EXPECT_FLOAT_EQ(get(kWork, Arm::pivot[0]), 40.0f);
    EXPECT_FLOAT_EQ(get(kWork, Arm::pivot[1]), 60.0f);
    EXPECT_EQ(create.call_count(), 0u) << "no instance free, no segment";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BobbingEnemyTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
