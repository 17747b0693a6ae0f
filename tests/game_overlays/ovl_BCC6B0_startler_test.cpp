// The startler at its link address and elsewhere: init and mode entries over
// tables the test places, the range test, contacts, holding and throwing,
// the burst and the alarm through the service registry, and the sub-mode
// routines that take it from one sub-mode to the next.
#include <array>
#include <bit>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/startler.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::StartlerFrame;
using game::StartlerWork;
using Data = game::StartlerOverlay;
using zadove::test::FakeFunction;

// These fake records share one memory, so their spacing matters: seventeen frame tables of 0x100
// bytes from kFrames end at 0x80303100, below kPlayer, and seventeen pairs of motion records of 32
// bytes end at 0x80301220, below kPoses. Check such ends before moving or growing a table.
constexpr uint32_t kRom = 0xBCC6B0, kLink = 0x8046C450;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kMotionRecords = 0x80301000, kPoses = 0x80301400, kFrames = 0x80302000;
constexpr uint32_t kPlayer = 0x80304000, kPlayerWork = 0x80304400, kOther = 0x80305000;
constexpr uint32_t kOffset = 0x80306000, kHalf = 0x80306010;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
// Nothing is stored at these addresses; the constructor hangs fakes on them, so a call through a
// table or slot that holds one is recorded.
constexpr uint32_t kEntryStart = 0x807E0000, kStepRoutine = 0x807E0100;
constexpr uint32_t kBurst = 0x807E0200, kAlarm = 0x807E0300, kMove0 = 0x807E0400, kMove1 = 0x807E0500;
constexpr uint32_t kSoundArgs = 0x800F95B0;
// The watching test bears out one entry per four counts of the action counter: counts 0 and 3 give
// 6, 4 gives 7, 8 gives 4, and 14 and 15 give 14.
constexpr uint8_t kDecisions[4] = {6, 7, 4, 14};

// Fixture that loads the overlay at the parameter's address and fills its tables with numbers that
// tell where they came from, so a wrong index shows up as a wrong value. Functions outside the
// overlay are replaced by recording fakes. Tests then drive single calls or frames by hand, with
// no scene running.
class StartlerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StartlerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The throw turns angles in degrees into speeds, so the sine table and the degree factors
        // have to be in memory before it runs.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // The state table is laid out by mode, one row of kSubModes words each, and this is the
        // row of mode 1. Some routines serve two sub-modes, such as 2 and 4, 3 and 5, or 9 and 10,
        // so they have to look at the current sub-mode to choose where to go next.
        const std::array row1{
            game::address_of<startler_state_wait>(),          game::address_of<startler_state_watch_ahead>(),
            game::address_of<startler_state_decide>(),        game::address_of<startler_state_watch_behind>(),
            game::address_of<startler_state_decide>(),        game::address_of<startler_state_watch_behind>(),
            game::address_of<startler_state_walk>(),          game::address_of<startler_state_long_walk>(),
            game::address_of<startler_state_turn>(),          game::address_of<startler_state_alarm_jump>(),
            game::address_of<startler_state_alarm_jump>(),    game::address_of<startler_state_back_to_watch>(),
            game::address_of<startler_state_turn_about>(),    game::address_of<startler_state_peek_or_walk>(),
            game::address_of<startler_state_back_to_watch>(), game::address_of<startler_state_move_then_rest>(),
            game::address_of<startler_state_thrown>()};
        for (uint32_t sub = 0; sub < Data::kSubModes; sub++) {
            mem().write<uint32_t>(base + Data::kStateTable + 4 * (Data::kSubModes + sub), row1[sub]);
            // Sub-mode s: step index s, motion records with limits 10 s + facing.
            mem().write<uint32_t>(base + Data::kMotions + 4 * sub, kMotionRecords + 32 * sub);
            mem().write<int32_t>(base + Data::kStepIndexes + 4 * sub, static_cast<int32_t>(sub));
            // Each facing has 16 bytes: limit x, limit y, step x, step y, a quarter apart.
            // Sub-mode 3 with facing 1 therefore reads 31, 31.25, 31.5 and 31.75. Quarters are
            // exact in a float, which lets the tests compare with plain equality.
            for (uint32_t face = 0; face < 2; face++)
                for (uint32_t k = 0; k < 4; k++)
                    mem().write<float>(kMotionRecords + 32 * sub + 16 * face + 4 * k,
                                       static_cast<float>(10 * sub + face) + 0.25f * static_cast<float>(k));
            const uint32_t entry = base + Data::kStepEntries + game::ObjStateEntry::kSize * sub;
            mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kEntryStart);
            mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses);
            mem().write<uint32_t>(base + Data::kFrameTables + 4 * sub, kFrames + 0x100 * sub);
            // Frame 0 of step s: scale s / 16 by s / 8, angle s.
            mem().write<float>(kFrames + 0x100 * sub, static_cast<float>(sub) / 16.0f);
            mem().write<float>(kFrames + 0x100 * sub + 4, static_cast<float>(sub) / 8.0f);
            mem().write<float>(kFrames + 0x100 * sub + 8, static_cast<float>(sub));
        }
        // The first word of mode 2's row, reached when the partner's touch sets mode 2, sub-mode
        // 0.
        mem().write<uint32_t>(base + Data::kStateTable + 4 * 2 * Data::kSubModes, game::address_of<startler_burst>());
        for (uint32_t i = 0; i < 4; i++) mem().write<uint8_t>(base + Data::kDecisions + i, kDecisions[i]);
        // Two movement routines, picked by the facing word motion_index during a walk.
        mem().write<uint32_t>(base + Data::kMovements, kMove0);
        mem().write<uint32_t>(base + Data::kMovements + 4, kMove1);
        for (uint16_t i = 0; i < 30; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(100 + i));
        // Round values put over the overlay's own constants; the expected results follow from
        // them. A throw at full cosine gives 8, four times kThrowX, and one at full sine gives 2,
        // four times kThrowY.
        const std::pair<uint32_t, float> floats[] = {{Data::kBumpSpeedOther, -1.5f}, {Data::kBumpSpeedSide1, 1.5f},
                                                     {Data::kHeldScale, 0.75f},      {Data::kThrowY, 0.5f},
                                                     {Data::kThrowX, 2.0f},          {Data::kRegrowth, 0.125f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // The base scale of 1 is also the size at which a thrown startler stops regrowing.
        make<GameObject>(kObj)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::base_scale, {1.0f, 1.0f, 1.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // At x 1000 the player is far outside the reach of 60, so a test that leaves it there gets
        // no alarm while the frames run.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::local_pos, {1000.0f, 0.0f, 0.0f});
        make<GameObject>(kOther);
        // Services are found through the globals: registry, then its slot array, then the slot by
        // number. Slot 6 holds the burst and slot 16 the alarm, both within the capacity of 50.
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        mem().write<uint32_t>(kSlots + 4 * 6, kBurst);
        mem().write<uint32_t>(kSlots + 4 * 16, kAlarm);
        // The step entry starts its animation with the step routine.
        fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::routine.set(rdram, block, kStepRoutine);
            ObjStepBlock::step.set(rdram, block, 0);
        });
        // The result 1 means the animation has ended. The flag is read at each call, so a test can
        // switch it between two frames.
        fake(kStepRoutine, "step routine").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = ends ? 1 : 0; });
        burst = &fake(kBurst, "burst service");
        alarm = &fake(kAlarm, "alarm service");
        move0 = &fake(kMove0, "movement 0");
        move1 = &fake(kMove1, "movement 1");
        player = &replace<player_find>("player").returns(kPlayer);
        mirror = &replace<object_mirror_flag>("mirror flag").returns(0);
        hop = &replace<shared_state_request_knock_vertical>("player hop");
        sound = &replace<sound_request_effect>("sound");
        // The pan fake returns a known address, so a test can see that this same address is handed
        // on to the sound request.
        pan = &replace<sound_args_pan>("pan").returns(kSoundArgs);
        release = &replace<object_tree_release>("release subtree");
    }

    // Makes the startler afresh and may be called more than once in a test: the work pointer is
    // cleared first, and the pointer to the new work record is fetched afterwards. The pause and
    // the counters of the earlier run do not carry over.
    void init() {
        put(kObj, GameObject::work, 0u);  // a fresh object's
        // Two calls: the routine at the overlay's base returns the address of the init routine,
        // and that is then called with the object.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), kObj);
        work = get(kObj, GameObject::work);
    }
    // The state routine is read from the object anew each time, so a change of sub-mode takes
    // effect on the next frame. The object's motion routine is not called here, so a test that
    // needs a position or speed sets it itself.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    // Enters a sub-mode of mode 1 with the pose the object has now; set the pose first if the
    // motion record of facing 1 is wanted.
    void enter(uint8_t sub) { caller.call(startler_set_state, kObj, 1, sub); }
    uint8_t sub() const { return get(kObj, GameObject::sub_state); }
    float vel(uint32_t i) const { return GameObject::velocity.get(rdram(), kObj, i); }
    void set_vel(uint32_t i, float v) { GameObject::velocity.set(rdram(), kObj, i, v); }
    void player_at(float x, float y) {
        GameObject::local_pos.set(rdram(), kPlayer, 0, x);
        GameObject::local_pos.set(rdram(), kPlayer, 1, y);
    }
    // Calls the contact routine directly with an offset and half sizes of 10 by 10. The sign and
    // axis of the offset decide which side was touched.
    void touch(uint32_t other, float dx, float dy) {
        mem().write<float>(kOffset, dx);
        mem().write<float>(kOffset + 4, dy);
        mem().write<float>(kHalf, 10.0f);
        mem().write<float>(kHalf + 4, 10.0f);
        caller.call(startler_contact, kObj, other, kOffset, kHalf);
    }
    // Counts over the whole test, so tests that loop over cases compare with the count taken
    // before the case.
    size_t sounds(uint32_t n) const {
        size_t count = 0;
        for (const auto& c : sound->calls()) count += c.arg(0) == n;
        return count;
    }

    uint32_t base = 0, work = 0;
    bool ends = false;
    FakeFunction *burst, *alarm, *move0, *move1, *player, *mirror, *hop, *sound, *pan, *release;
};

TEST_P(StartlerTest, InitWatchesAheadWithItsContactAndEventRoutinesAndFirstFrame) {
    init();
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDisplayTable);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<startler_contact>());
    EXPECT_EQ(get(kObj, GameObject::message_routine), game::address_of<startler_event>());
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), sub()), std::tuple(uint8_t{1}, uint8_t{1}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<startler_state_watch_ahead>());
    // Init ends in sub-mode 1, whose step index is 1, hence the second frame table. The later
    // checks read its first record: scale y 1/8 and angle 1.
    EXPECT_EQ(get(work, StartlerWork::frames), kFrames + 0x100);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 100);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 0.125f);
    EXPECT_EQ(GameObject::local_rot.get(rdram(), kObj, 2), 1.0f);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(StartlerTest, EnteringASubModeTakesTheMotionOfTheFacingAndClearsTheRest) {
    init();
    // Stale values are planted in the z target, a motion parameter and kind_word, so the zeros
    // checked below show that entering really clears them.
    GameObject::target_velocity.set(rdram(), kObj, 2, 9.0f);
    GameObject::motion_params.set(rdram(), kObj, 1, 7u);
    put(kObj, GameObject::kind_word, 33);
    put(kObj, GameObject::pose, 1);
    enter(3);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<startler_state_watch_behind>());
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    // The pose survives the change, and motion_index takes its value from it.
    EXPECT_EQ(std::tuple(get(kObj, GameObject::pose), get(kObj, GameObject::motion_index)), std::tuple(1, 1));
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 3);
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::target_velocity), (std::vector<float>{31.0f, 31.25f, 0.0f}));
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::velocity_step), (std::vector<float>{31.5f, 31.75f, 0.0f}));
    EXPECT_EQ(GameObject::motion_params.get(rdram(), kObj, 1), 0u);
    EXPECT_EQ(get(work, StartlerWork::frames), kFrames + 0x300);
    // An entry without a routine leaves the pose, the frame table and the scale.
    mem().write<uint32_t>(base + Data::kStepEntries + game::ObjStateEntry::start_routine.offset, 0u);
    // The marker 5 is not among the pose ids, which begin at 100, so it would be lost if a pose
    // were written.
    put(kObj, GameObject::frame_id, uint16_t{5});
    enter(0);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 5);
    EXPECT_EQ(get(work, StartlerWork::frames), kFrames + 0x300);
    // Still 3/8 from sub-mode 3; the first record of sub-mode 0 would have given 0.
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 0.375f);
    // The step chain is pointed at the new entry even when that entry has no start routine.
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), base + Data::kStepEntries);
}

// Facing 1 looks toward positive x and facing 0 toward negative x. A player at the same x,
// distance 0, counts as ahead for both facings.
TEST_P(StartlerTest, RangeTestLooksSixtyAheadAndFortyUpOrDownBoundsIncluded) {
    // (player x, player y, facing, in range) with the startler at (100, 50).
    const std::tuple<float, float, uint32_t, bool> cases[] = {
        {160.0f, 50.0f, 1, true},  {161.0f, 50.0f, 1, false}, {40.0f, 50.0f, 0, true},  {39.0f, 50.0f, 0, false},
        {160.0f, 50.0f, 0, false}, {99.0f, 50.0f, 1, false},  {100.0f, 10.0f, 1, true}, {100.0f, 90.0f, 0, true},
        {100.0f, 9.0f, 1, false},  {100.0f, 91.0f, 1, false}};
    for (const auto& [px, py, face, in] : cases)
        EXPECT_EQ(caller.call(startler_in_range, px, 100.0f, py, 50.0f, face), in ? 1 : 0)
            << px << " " << py << " " << face;
}

TEST_P(StartlerTest, ThePlayerIsBumpedAwayFromTheSidesAndThePauseCountsDown) {
    // (dx, dy): side 1 and 2 from x, 3 and 4 from y; 3 lands on top.
    const std::tuple<float, float, bool, float, float> cases[] = {{5.0f, 0.0f, true, 1.5f, -3.0f},
                                                                  {-5.0f, 0.0f, true, -1.5f, 3.0f},
                                                                  {0.0f, 5.0f, false, 0.0f, 0.0f},
                                                                  {0.0f, -5.0f, true, -1.5f, 3.0f}};
    for (const auto& [dx, dy, bumps, own, push] : cases) {
        // A fresh init for each case brings the pause back to 0; otherwise the pause of 3 left by
        // the case before would swallow the touch.
        init();
        // Both speeds start at 0, so the zeros expected for a landing on top mean that neither was
        // changed.
        set_vel(0, 0.0f);
        GameObject::velocity.set(rdram(), kPlayer, 0, 0.0f);
        const size_t hops = hop->call_count();
        touch(kPlayer, dx, dy);
        EXPECT_EQ(sub(), bumps ? 15 : 1) << dx << " " << dy;
        EXPECT_EQ(vel(0), own) << dx << " " << dy;
        // The player is pushed the opposite way at twice the startler's own speed: 1.5 against -3,
        // or -1.5 against 3.
        EXPECT_EQ(GameObject::velocity.get(rdram(), kPlayer, 0), push) << dx << " " << dy;
        EXPECT_EQ(hop->call_count() - hops, bumps ? 1u : 0u);
        // The pause is set in all four cases, also when the player lands on top and nothing is
        // bumped.
        EXPECT_EQ(get(work, StartlerWork::pause), 3);
    }
    EXPECT_EQ(std::tuple(hop->last_call().arg(0), std::bit_cast<float>(hop->last_call().arg(1))),
              std::tuple(kPlayer, -2.5f));
    // One sound for each of the three cases that bump.
    EXPECT_EQ(sounds(43), 3u);
    // Paused: a touch only lowers the pause, also the partner's.
    put(work, StartlerWork::pause, 2);
    // Two touches take the pause from 2 to 0. The second is the partner's, which without a pause
    // would start the burst, yet the mode stays 1.
    touch(kPlayer, 5.0f, 0.0f);
    put(kOther, GameObject::kind_code, game::ObjId::kPartnerKind);
    touch(kOther, 5.0f, 0.0f);
    EXPECT_EQ(get(work, StartlerWork::pause), 0);
    EXPECT_EQ(sounds(43), 3u);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
}

TEST_P(StartlerTest, ThePartnersTouchEntersTheBurstModeAndOtherKindsNothing) {
    init();
    touch(kOther, 5.0f, 0.0f);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), sub()), std::tuple(uint8_t{1}, uint8_t{1}));
    put(kOther, GameObject::kind_code, game::ObjId::kPartnerKind);
    touch(kOther, 5.0f, 0.0f);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), sub()), std::tuple(uint8_t{2}, uint8_t{0}));
    // Unlike the player's touch, the partner's leaves no pause behind.
    EXPECT_EQ(get(work, StartlerWork::pause), 0);
    frame();  // the burst, from the table
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(release->last_call().arg(0), kObj);
    ASSERT_EQ(burst->call_count(), 1u);
    EXPECT_EQ(std::tuple(burst->last_call().arg(0), burst->last_call().arg(1), burst->last_call().arg(2)),
              std::tuple(GameObject::local_pos.at(kObj), base + Data::kBurstScale, 0x400Eu));
}

TEST_P(StartlerTest, HoldKeepsTheModesAndAThrowLaunchesAlongThePlayersAim) {
    init();
    // 0x164 is 256 + 100, so the event is recognised by its low byte and the higher bits are
    // ignored.
    caller.call(startler_event, kObj, 0x164);  // low byte 100
    // While held, the startler has no motion routine of its own; the throw below puts it back.
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(sub(), 1);
    frame();
    // Sub-mode 1's own frame record would give 1/16 by 1/8, so 0.75 on both axes has to come from
    // the held scale.
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 0.75f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 0.75f);
    // (mirror, player angle, hold angle, x speed, y speed).
    const std::tuple<uint32_t, float, float, float, float> cases[] = {
        {0, 0.0f, 0.0f, -8.0f, 0.0f},    // W + P = 0: cos 1 negated
        {1, 30.0f, 120.0f, 0.0f, 2.0f},  // W - P = 90: up
        {1, 0.0f, 0.0f, 8.0f, 0.0f}};
    // The mirror flag decides how the angles combine: hold plus player angle with x negated when
    // it is 0, hold minus player angle when it is 1. In the second case 120 - 30 = 90, so the
    // cosine is 0 and the sine 1, which gives speeds 0 and 2.
    for (const auto& [m, p, w, vx, vy] : cases) {
        mirror->returns(m);
        GameObject::local_rot.set(rdram(), kPlayer, 2, p);
        put(kPlayerWork, game::ObjWork::hold_angle, w);
        caller.call(startler_event, kObj, 103);
        EXPECT_NEAR(vel(0), vx, 1e-4) << m << " " << w;
        EXPECT_NEAR(vel(1), vy, 1e-4) << m << " " << w;
        EXPECT_EQ(sub(), 16);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        // While this pause lasts a touch merely lowers it, so the thrower is not bumped on letting
        // go.
        EXPECT_EQ(get(work, StartlerWork::pause), 10);
    }
    // Sub-mode 16's first frame record gives the scale.
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 1.0f);
    // Without a player: thrown in place.
    player->returns(0);
    // A recognisable speed, which the throw must leave alone when there is no player to take an
    // aim from.
    set_vel(0, 0.5f);
    caller.call(startler_event, kObj, 103);
    EXPECT_EQ(sub(), 16);
    EXPECT_EQ(vel(0), 0.5f);
}

TEST_P(StartlerTest, AnEmptyServiceSlotIsSkipped) {
    init();
    // Both 0 and 1 in a slot mean that no service is there, and neither may be called as an
    // address.
    for (uint32_t empty : {0u, 1u}) {
        mem().write<uint32_t>(kSlots + 4 * 6, empty);
        mem().write<uint32_t>(kSlots + 4 * 16, empty);
        caller.call(startler_burst, kObj);
        EXPECT_EQ(get(kObj, GameObject::hidden), 1);
        // Needed on the second round, because the first one ended in sub-mode 9.
        enter(1);
        player_at(120.0f, 50.0f);
        GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
        GameObject::local_pos.set(rdram(), kObj, 1, 50.0f);
        // Set after entering, so motion_index is still 0 on the first round. The player stands 20
        // to the right and is found, which shows that the watch goes by the pose.
        put(kObj, GameObject::pose, 1);
        frame();
        EXPECT_EQ(sub(), 9);
    }
    EXPECT_EQ(burst->call_count() + alarm->call_count(), 0u);
    // The alarm's sound and jump do not depend on the service being present.
    EXPECT_EQ(sounds(75), 2u);
}

TEST_P(StartlerTest, ThePlayerInFrontStartsTheAlarmEvenOnTheDecidingFrame) {
    init();
    GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
    GameObject::local_pos.set(rdram(), kObj, 1, 50.0f);
    put(kObj, GameObject::screen_x, 7);
    put(kObj, GameObject::screen_y, 9);
    // Stops one frame short of the decision at 30. The player then arrives exactly 60 away, so the
    // alarm and the decision fall on the same frame and the alarm has to win.
    for (int i = 0; i < 29; i++) frame();
    EXPECT_EQ(sub(), 1);
    player_at(40.0f, 50.0f);  // in front of facing 0
    frame();
    EXPECT_EQ(sub(), 9);
    // A decision would have raised this to 1.
    EXPECT_EQ(get(work, StartlerWork::actions), 0);
    EXPECT_EQ(vel(1), -4.0f);
    ASSERT_EQ(alarm->call_count(), 1u);
    const auto& c = alarm->last_call();
    EXPECT_EQ(std::tuple(c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4), c.arg(5)),
              std::tuple(kObj, 12u, std::bit_cast<uint32_t>(8.0f), std::bit_cast<uint32_t>(-16.0f), 0u, 0u));
    EXPECT_EQ(std::tuple(sound->last_call().arg(0), sound->last_call().arg(1)), std::tuple(75u, kSoundArgs));
    // The screen position goes to the pan call, and the result of that call is the second argument
    // of the sound request checked above.
    EXPECT_EQ(std::tuple(pan->last_call().arg(0), pan->last_call().arg(1)), std::tuple(7u, 9u));
}

TEST_P(StartlerTest, WatchingAheadDecidesByTheActionCounterWhichStopsAtTheTablesEnd) {
    init();
    // (action counter, sub-mode after 30 frames, counter after).
    const std::tuple<int32_t, uint8_t, int32_t> cases[] = {{0, 6, 1}, {3, 6, 4},    {4, 7, 5},
                                                           {8, 4, 9}, {14, 14, 15}, {15, 14, 15}};
    // The counter rises by one with each decision but stays at 15, which keeps the table index at
    // 3 or below. Going on to the walk, sub-mode 6, is silent; the other choices play the look
    // sound once.
    for (const auto& [before, next, after] : cases) {
        enter(1);
        put(work, StartlerWork::actions, before);
        const size_t looks = sounds(76);
        for (int i = 0; i < 29; i++) frame();
        EXPECT_EQ(sub(), 1) << before;
        frame();
        EXPECT_EQ(sub(), next) << before;
        EXPECT_EQ(get(work, StartlerWork::actions), after) << before;
        EXPECT_EQ(sounds(76) - looks, next == 6 ? 0u : 1u) << before;
    }
}

TEST_P(StartlerTest, TheDecisionLeavesOnItsFirstFrame) {
    init();
    // (sub-mode, action counter, next).
    const std::tuple<uint8_t, int32_t, uint8_t> cases[] = {{2, 2, 1}, {2, 0, 3}, {4, 1, 5}, {4, 6, 1}};
    // Sub-modes 2 and 4 share this routine. Depending on the counter each goes to its own watch
    // behind, 3 or 5, or back to 1, and the counter rises either way.
    for (const auto& [from, actions, next] : cases) {
        enter(from);
        put(work, StartlerWork::actions, actions);
        frame();
        EXPECT_EQ(sub(), next) << int{from} << " " << actions;
        EXPECT_EQ(get(work, StartlerWork::actions), actions + 1);
    }
}

TEST_P(StartlerTest, WatchingBehindIsStartledOnceAndCountsTheNewSubModesFirstFrame) {
    init();
    GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
    GameObject::local_pos.set(rdram(), kObj, 1, 50.0f);
    enter(3);
    // As in the watch ahead, the player turns up just before the frame that would move on, and
    // being startled comes first.
    for (int i = 0; i < 29; i++) frame();
    player_at(150.0f, 50.0f);  // behind facing 0
    frame();
    EXPECT_EQ(sub(), 12);
    // Entering a sub-mode sets kind_word to 0, so the 1 shows that counting goes on after the
    // switch, within the same frame.
    EXPECT_EQ(get(kObj, GameObject::kind_word), 1);
    // Nobody behind: 30 frames, then on by the sub-mode.
    player_at(1000.0f, 0.0f);
    // Each watch behind returns to its own decision, 3 to 2 and 5 to 4.
    for (const auto& [from, next] : {std::pair{3, 2}, {5, 4}}) {
        enter(static_cast<uint8_t>(from));
        for (int i = 0; i < 30; i++) frame();
        EXPECT_EQ(sub(), next);
    }
}

TEST_P(StartlerTest, AWalkStepsWithSoundAndAfterAHundredFramesWatchesOrWalksLong) {
    init();
    for (const auto& [walks, next] : {std::pair{2, 1}, {3, 7}}) {
        enter(6);
        put(work, StartlerWork::walks, walks);
        put(work, StartlerWork::actions, 5);
        for (int i = 0; i < 99; i++) frame();
        EXPECT_EQ(sub(), 6);
        frame();
        EXPECT_EQ(sub(), next);
        EXPECT_EQ(get(work, StartlerWork::actions), 0);
        EXPECT_EQ(get(work, StartlerWork::walks), walks + 1);
    }
    // Two walks of 100 frames each: the movement also runs on the frame that leaves the walk.
    EXPECT_EQ(move0->call_count(), 200u);
    EXPECT_EQ(sounds(74), 0u);
    enter(6);
    put(kObj, GameObject::motion_index, 1);  // the facing word picks the movement
    // The step sound comes when the walk's animation ends, which is why the 200 frames before were
    // silent.
    ends = true;
    frame();
    EXPECT_EQ(sounds(74), 1u);
    EXPECT_EQ(move1->call_count(), 1u);
}

TEST_P(StartlerTest, TheTurnFlipsTheFacingAndItsSecondHalfWatchesAgain) {
    init();
    put(work, StartlerWork::walks, 3);
    put(work, StartlerWork::actions, 3);
    enter(8 - 1);  // any sub-mode the turn routine serves outside 8
    // The animation has not ended yet, so this call changes nothing.
    caller.call(startler_state_turn, kObj);
    EXPECT_EQ(sub(), 7);
    ends = true;
    caller.call(startler_state_turn, kObj);
    EXPECT_EQ(sub(), 8);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    // 81 is 10 * 8 + 1. The facing has to be flipped before sub-mode 8 is entered, or the record
    // of facing 0 with 80 would have been taken.
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), 81.0f);  // facing 1's record
    // The animation still counts as ended, so sub-mode 8 finishes at once. It keeps the new facing
    // and clears both counters.
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(std::tuple(get(work, StartlerWork::walks), get(work, StartlerWork::actions)), std::tuple(0, 0));
}

TEST_P(StartlerTest, AirborneLandsOnAFloorOrFallsOnceTheRiseIsSpent) {
    init();
    enter(9);
    // Entering sub-mode 9 loads a target of 90.25 for y, so speed and target are set afterwards
    // and to the same value; a velocity step then leaves the speed at -1, which is upward.
    set_vel(1, -1.0f);
    GameObject::target_velocity.set(rdram(), kObj, 1, -1.0f);
    frame();
    EXPECT_EQ(sub(), 9);
    put(work, StartlerWork::actions, 6);
    set_vel(1, 0.0f);
    GameObject::target_velocity.set(rdram(), kObj, 1, 0.0f);
    frame();
    EXPECT_EQ(sub(), 10);
    EXPECT_EQ(get(work, StartlerWork::actions), 0);
    // Sub-mode 10 runs the same routine as 9, and a floor contact takes it to the landing.
    put(kProbes, ObjProbeSet::contact, ObjProbeSet::kFloorContact);
    frame();
    EXPECT_EQ(sub(), 11);
}

TEST_P(StartlerTest, AnimationEndsLeadOnByTheWalkCounterAndTheFacing) {
    init();
    ends = true;
    // (routine's sub-mode, walks, next, facing after).
    const std::tuple<uint8_t, int32_t, uint8_t, int32_t> cases[] = {
        {13, 3, 7, 0}, {13, 2, 14, 0}, {12, 0, 13, 1}, {11, 0, 1, 0}};
    for (const auto& [from, walks, next, face] : cases) {
        // The case from sub-mode 12 turns the startler round, so the facing is put back before
        // each case.
        put(kObj, GameObject::pose, 0);
        enter(from);
        put(work, StartlerWork::walks, walks);
        put(work, StartlerWork::actions, 4);
        frame();
        EXPECT_EQ(sub(), next) << int{from};
        EXPECT_EQ(get(kObj, GameObject::pose), face) << int{from};
        if (from == 11) {
            EXPECT_EQ(get(work, StartlerWork::actions), 0);
        }
    }
}

TEST_P(StartlerTest, TheLongWalkIsBumpedByAContactAhead) {
    init();
    enter(7);
    // All bits below 0x10000000 together do not stop the walk, while that bit alone does.
    put(kProbes, ObjProbeSet::contact, 0x0FFFFFFFu);
    frame();
    EXPECT_EQ(sub(), 7);
    put(kProbes, ObjProbeSet::contact, 0x10000000u);
    frame();
    EXPECT_EQ(sub(), 15);
    EXPECT_EQ(sounds(43), 1u);
}

TEST_P(StartlerTest, AfterTheMoveAndTheThrowItRestsTwentyFramesThenWalksLong) {
    init();
    enter(15);
    ends = true;
    frame();
    EXPECT_EQ(sub(), 0);
    // The waiting sub-mode 0 is told by these two fields where to go and after how many frames, so
    // whoever enters it has to fill both.
    EXPECT_EQ(std::tuple(get(work, StartlerWork::wait_next), get(work, StartlerWork::wait_frames)),
              std::tuple(uint8_t{7}, 20));
    ends = false;
    // With the animation flag off, the wait ends by its own count: 19 frames stay and the 20th
    // leaves.
    for (int i = 0; i < 19; i++) frame();
    EXPECT_EQ(sub(), 0);
    frame();
    EXPECT_EQ(sub(), 7);
    // Thrown: regrows to the saved scale; lands only on a floor at rest.
    enter(16);
    // Each frame adds 0.125. Three frames take x from 0.5 to 0.875, while y would pass 1 on the
    // first, at 1.075, and is held at the base scale.
    GameObject::local_scale.set(rdram(), kObj, 0, 0.5f);
    GameObject::local_scale.set(rdram(), kObj, 1, 0.95f);
    put(kObj, GameObject::hidden, uint8_t{1});
    // In the air at rest, on a floor but still sliding, then in the air again: each meets at most
    // one of the two conditions for landing, so the throw goes on.
    const std::tuple<uint32_t, float> slides[] = {{0, 0.0f}, {ObjProbeSet::kFloorContact, 0.25f}, {0, 0.0f}};
    for (const auto& [contact, vx] : slides) {
        put(kProbes, ObjProbeSet::contact, contact);
        set_vel(0, vx);
        frame();
        EXPECT_EQ(sub(), 16) << contact << " " << vx;
    }
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 0.875f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 1.0f);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    put(kProbes, ObjProbeSet::contact, ObjProbeSet::kFloorContact);
    // Floor contact and no x speed together end the throw, which goes to the same rest as the
    // move.
    set_vel(0, 0.0f);
    frame();
    EXPECT_EQ(sub(), 0);
}

TEST_P(StartlerTest, BothVelocityStepsMoveXThenYTowardTheirTargets) {
    init();
    // The two routines have to behave alike. Speeds are cleared for each, since the second would
    // otherwise start from the first one's result.
    for (auto fn : {startler_velocity_step_a, startler_velocity_step_b}) {
        set_vel(0, 0.0f);
        set_vel(1, 0.0f);
        GameObject::target_velocity.set(rdram(), kObj, 0, 2.0f);
        GameObject::target_velocity.set(rdram(), kObj, 1, -2.0f);
        // Steps are positive sizes and the target gives the direction: x goes from 0 up to 0.5, y
        // from 0 down to -0.25.
        GameObject::velocity_step.set(rdram(), kObj, 0, 0.5f);
        GameObject::velocity_step.set(rdram(), kObj, 1, 0.25f);
        caller.call(fn, kObj);
        EXPECT_EQ(std::tuple(vel(0), vel(1)), std::tuple(0.5f, -0.25f));
    }
}

// The second address differs from the link address, so a pointer into the overlay that was not
// adjusted on loading fails there while the first run still passes.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StartlerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
