// The crawler at its link address and elsewhere: init and state entries over
// tables the test places, holding and throwing, walking, turning, the action
// and the burst, the motion step over its five probes and the animation
// frames.
#include <array>
#include <bit>
#include <tuple>

#include "game/records/behaviour_data.h"
#include "game/records/crawler.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CrawlerFrame;
using game::CrawlerWork;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::CrawlerOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xBD33F0, kLink = 0x80473190;
// The test places its records at fixed, separate addresses outside the overlay. Spacing is by
// hand: a record or table that grows must stay short of the next address, for example kProbes must
// end before kHeader, 0x100 bytes on.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700;  // probe entries
constexpr uint32_t kMotionRecords = 0x80301000, kPoses = 0x80301200, kFrames = 0x80301400;
constexpr uint32_t kPlayer = 0x80302000, kPlayerWork = 0x80302400, kMade = 0x80303000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
// Addresses for fake functions. No game code is placed there; the fixture registers a fake at each
// one, and the code under test reaches it through a table, the step block or the service registry.
constexpr uint32_t kEntryStart = 0x807E0000, kStepRoutine = 0x807E0100;
constexpr uint32_t kEffect = 0x807E0200, kBurst = 0x807E0300, kMaker = 0x807E0400;
constexpr uint32_t kSoundArgs = 0x800F95B0;

// Fixture for running the overlay's routines one call at a time. The constructor loads the
// overlay, writes its data tables relative to base, and puts fakes in place of the services, the
// probe lookup and the push-outs, so a probe holds just what the test wrote into it. A test calls
// init() first, since work is 0 until then, and then drives the object with enter() and frame() or
// calls a routine directly.
class CrawlerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CrawlerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // The table is looked up by main state and then by sub-state. enter() passes main state 1,
        // so the routines go one row in.
        const uint32_t row1 = base + Data::kStateTable + Data::kStateRow;
        // Sub-states 1 and 2 share the turn routine, so the routine's address cannot tell the
        // halves of a turn apart; the tests read sub() for that.
        const std::array routines{game::address_of<crawler_state_walk>(), game::address_of<crawler_state_turn>(),
                                  game::address_of<crawler_state_turn>(), game::address_of<crawler_state_airborne>(),
                                  game::address_of<crawler_state_action>()};
        for (uint32_t sub = 0; sub < 5; sub++) {
            mem().write<uint32_t>(row1 + 4 * sub, routines[sub]);
            // Sub-state s: step index s, motion records with limits 10 s + facing.
            mem().write<uint32_t>(base + Data::kMotions + 4 * sub, kMotionRecords + 32 * sub);
            mem().write<int32_t>(base + Data::kStepIndexes + 4 * sub, static_cast<int32_t>(sub));
            // Quarter steps tell the four floats of a record apart and are exact in binary.
            // Sub-state 3 with facing 1 gets 31, 31.25, 31.5 and 31.75: the first two arrive as
            // the x and y speed limits, the last two as the x and y speed steps.
            for (uint32_t face = 0; face < 2; face++)
                for (uint32_t k = 0; k < 4; k++)
                    mem().write<float>(kMotionRecords + 32 * sub + 16 * face + 4 * k,
                                       static_cast<float>(10 * sub + face) + 0.25f * static_cast<float>(k));
            const uint32_t entry = base + Data::kStepEntries + game::ObjStateEntry::kSize * sub;
            mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kEntryStart);
            mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses);
            // The frame tables lie 0x100 bytes apart, and a frame takes at least 20 bytes, so a
            // table of 13 frames or more reaches into the next one. Frame 21 of sub-state 4 can be
            // filled in because that table is the last.
            mem().write<uint32_t>(base + Data::kFrameTables + 4 * sub, kFrames + 0x100 * sub);
        }
        // One pose list serves every sub-state. Entry i holds 100 + i, so a frame id of 101 shows
        // that step 1 was looked up.
        for (uint16_t i = 0; i < 30; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(100 + i));
        const std::array handlers{game::address_of<crawler_probe_side>(), game::address_of<crawler_probe_side>(),
                                  game::address_of<crawler_probe_top>(), game::address_of<crawler_probe_bottom>()};
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kProbeHandlers + 4 * i, handlers[i]);
        // These values replace the overlay's own constants. They are all exact in binary, which
        // lets most expectations compare with EXPECT_EQ.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kHeldScale, 0.75f},      {Data::kThrowY, 0.5f},       {Data::kThrowX, 2.0f},
            {Data::kThrowScale, 0.5f},      {Data::kSlopeAbove, 0.5f},   {Data::kSlopeBelow, -0.5f},
            {Data::kDownhillFactor, 0.25f}, {Data::kUphillFactor, 4.0f}, {Data::kRegrowth, 0.125f},
            {Data::kActionSpin, 1.5f},      {Data::kActionDepth, 8.0f},  {Data::kBurstScale, 1.0f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        make<GameObject>(kObj)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::base_scale, {1.0f, 1.0f, 1.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::count, 5u).set(ProbeHeader::entries, kEntries);
        // Code 0x0101 counts as solid, so the ledge probe, number 4, finds floor and a crawler
        // that has just been through init() keeps walking until a test changes the code.
        for (uint32_t i = 0; i < 5; i++)
            make<ProbeEntry>(kEntries + ProbeEntry::kSize * i).set(ProbeEntry::code, uint16_t{0x0101});
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        make<GameObject>(kMade);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        // The overlay finds its services by slot number in the registry, so each fake has to sit
        // in the slot that the code asks for.
        for (const auto& [slot, routine] : {std::pair{4u, kEffect}, {6u, kBurst}, {14u, kMaker}})
            mem().write<uint32_t>(kSlots + 4 * slot, routine);
        // The step entry starts its animation with the step routine; the
        // test sets the frame number where it matters.
        entry_start = &fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            // Only the routine is set here. The step number stays as it is, so a test that needs a
            // certain frame writes the number after entering the state.
            ObjStepBlock::routine.set(rdram, GameObject::step_block.at(static_cast<uint32_t>(ctx->r4)), kStepRoutine);
        });
        // The number goes up before the crawler looks at it: a test that wants frame 21 writes 20.
        // The member ends is read at each call, so a test can let an animation end at any point
        // without setting up a step count.
        step = &fake(kStepRoutine, "step routine").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::step.set(rdram, block, ObjStepBlock::step.get(rdram, block) + 1);
            ctx->r2 = ends ? 1 : 0;
        });
        // The ten words are copied during the call, because r4 is just a pointer and the caller
        // may reuse that memory once the service has returned.
        effect = &fake(kEffect, "effect service").does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < 10; i++)
                effect_words[i] = rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i);
        });
        burst = &fake(kBurst, "burst service");
        // Records the position asked for and returns made as the new object. A test sets made to 0
        // to have the service make nothing.
        maker = &fake(kMaker, "object service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = static_cast<uint32_t>(ctx->r4);
            made_at = {rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, at + 8)};
            ctx->r2 = made;
        });
        // With the lookup and both push-out functions replaced, nothing rewrites the probe
        // entries. The code and valid values that a test writes are what the handlers see, before
        // and after the push-out.
        lookup = &replace<probe_set_step>("probe lookup");
        probe_call = &replace<probe_callback_always>("probe callback");
        push_out = &replace<probe_callback_push_always>("push-out");
        slope = &replace<tile_angle_by_code>("tile slope").returns_f(0.0f);
        player = &replace<player_find>("player").returns(kPlayer);
        mirror = &replace<object_mirror_flag>("mirror flag").returns(0);
        sound = &replace<sound_request_effect>("sound");
        pan = &replace<sound_args_pan>("pan").returns(kSoundArgs);
        release = &replace<object_tree_release>("release subtree");
    }

    // Calls the overlay's entry point, which returns the address of the init routine, and then
    // that routine on the object. A test may call it again to start over. Changes made to tables,
    // probes and fakes survive that, so the test has to undo those itself.
    void init() {
        put(kObj, GameObject::work, 0u);  // a fresh object's
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), kObj);
        work = get(kObj, GameObject::work);
    }
    // Reads the routine anew on each call, so a state entered in one frame runs from the next. The
    // fixture calls nothing else for a frame; motion_routine is compared by address and not called
    // from here.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    void enter(uint8_t sub, uint32_t facing) { caller.call(crawler_set_state, kObj, 1, sub, facing); }
    uint8_t sub() const { return get(kObj, GameObject::sub_state); }
    // Reads through work, so it needs init() to have run.
    uint16_t flags() const { return get(work, CrawlerWork::flags); }
    uint32_t probe(uint32_t i) const { return kEntries + ProbeEntry::kSize * i; }
    float pos(uint32_t i) const { return GameObject::local_pos.get(rdram(), kObj, i); }
    float vel(uint32_t i) const { return GameObject::velocity.get(rdram(), kObj, i); }
    void set_vel(uint32_t i, float v) { GameObject::velocity.set(rdram(), kObj, i, v); }
    float angle() const { return GameObject::local_rot.get(rdram(), kObj, 2); }
    int32_t frame_number() const { return get(GameObject::step_block.at(kObj), ObjStepBlock::step); }

    uint32_t base = 0, work = 0, made = kMade;
    bool ends = false;
    std::array<uint32_t, 10> effect_words{};
    std::array<float, 3> made_at{};
    FakeFunction *entry_start, *step, *effect, *burst, *maker, *lookup, *probe_call, *push_out, *slope;
    FakeFunction *player, *mirror, *sound, *pan, *release;
};

TEST_P(CrawlerTest, InitWalksFacingZeroWithItsFirstPoseAndFrames) {
    init();
    // Asks the entry point once more to show that the routine init() went through is crawler_init.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), game::address_of<crawler_init>());
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDisplayTable);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObj, GameObject::message_routine), game::address_of<crawler_event>());
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<crawler_state_walk>());
    EXPECT_EQ(
        std::tuple(get(work, CrawlerWork::flags), get(work, CrawlerWork::actions), get(work, CrawlerWork::thrown)),
        std::tuple(uint16_t{0}, uint16_t{0}, 0u));
    EXPECT_EQ(get(work, CrawlerWork::frames), kFrames);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 100);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(CrawlerTest, EnteringAStateTakesTheMotionOfTheFacingAndClearsTheRest) {
    init();
    // Leftovers in the third speed limit, the motion parameters and kind_word, none of which the
    // new state's motion record covers, show whether entering a state clears them.
    GameObject::target_velocity.set(rdram(), kObj, 2, 9.0f);
    GameObject::motion_params.set(rdram(), kObj, 1, 7u);
    put(kObj, GameObject::kind_word, 33);
    enter(3, 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<crawler_state_airborne>());
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 3);
    // Sub-state 3, facing 1: 10 * 3 + 1 = 31 for x and 31.25 for y. The z limit goes from 9 to 0.
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::target_velocity), (std::vector<float>{31.0f, 31.25f, 0.0f}));
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::velocity_step), (std::vector<float>{31.5f, 31.75f, 0.0f}));
    EXPECT_EQ(GameObject::motion_params.get(rdram(), kObj, 1), 0u);
    EXPECT_EQ(get(work, CrawlerWork::frames), kFrames + 0x300);
    // An entry without a routine leaves the pose and frame table.
    mem().write<uint32_t>(base + Data::kStepEntries + game::ObjStateEntry::start_routine.offset, 0u);
    put(kObj, GameObject::frame_id, uint16_t{5});
    enter(0, 0);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 5);
    EXPECT_EQ(get(work, CrawlerWork::frames), kFrames + 0x300);
    // The step chain is switched even so: it now points at entry 0, while the frame table is still
    // that of sub-state 3.
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), base + Data::kStepEntries);
}

TEST_P(CrawlerTest, HoldStopsTheMotionAndShowsTheHeldScaleKeepingTheState) {
    init();
    // 0x164 is 356, whose low byte is 0x64 = 100. The event is told by its low byte alone, so the
    // bits above it must not keep the hold from being recognised.
    caller.call(crawler_event, kObj, 0x164);  // low byte 100
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    // Holding swaps the state routine and leaves the sub-state number, so sub() still reads 0 for
    // a crawler that is held.
    EXPECT_EQ(sub(), 0);
    frame();
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 0.75f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 0.75f);
    caller.call(crawler_event, kObj, 101);
    // Event 101 leaves it held as well.
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<crawler_state_held>());
}

TEST_P(CrawlerTest, ThrowLaunchesAlongThePlayersAimToTheSideItFaces) {
    // (mirror, player angle, hold angle): a = hold - angle mirrored, else hold + angle.
    const std::tuple<uint32_t, float, float, float, float, float> cases[] = {
        {1, 30.0f, 120.0f, 0.0f, 2.0f, -24.0f},  // a = 90: up, moved left
        {0, 30.0f, 150.0f, 8.0f, 0.0f, 24.0f},   // a = 180: x speed -8 negated, moved right
    };
    // The mirror flag picks both the sign of the player's angle and the side of the shift.
    // Mirrored, 120 - 30 = 90 degrees puts all the speed into y and x moves by -24; otherwise 150
    // + 30 = 180 degrees puts it all into x and x moves by 24.
    for (const auto& [m, p, w, vx, vy, dx] : cases) {
        init();
        // The throw shifts the position from where it is, so each case starts from 0.
        GameObject::local_pos.set(rdram(), kObj, 0, 0.0f);
        GameObject::base_scale.set(rdram(), kObj, 0, 2.0f);
        mirror->returns(m);
        GameObject::local_rot.set(rdram(), kPlayer, 2, p);
        put(kPlayerWork, game::ObjWork::hold_angle, w);
        caller.call(crawler_event, kObj, 103);
        // Compared with a tolerance because the angle passes through the degree factors and the
        // sine table.
        EXPECT_NEAR(vel(0), vx, 1e-4) << m;
        EXPECT_NEAR(vel(1), vy, 1e-4) << m;
        EXPECT_EQ(pos(0), dx) << m;
        EXPECT_EQ(sub(), 3);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 0.5f);
        EXPECT_EQ(get(work, CrawlerWork::thrown), 10u);
    }
    // Without a player: thrown in place.
    player->returns(0);
    // Starting over takes the crawler out of the airborne state that the last case left, so the
    // sub-state 3 below comes from this throw.
    init();
    GameObject::local_pos.set(rdram(), kObj, 0, 0.0f);
    caller.call(crawler_event, kObj, 103);
    EXPECT_EQ(pos(0), 0.0f);
    EXPECT_EQ(sub(), 3);
}

TEST_P(CrawlerTest, WalkingActsAfterSixtyFramesEvenWithATurnDue) {
    init();
    // After 58 frames the next one is the 59th, the last in which a ledge can still start a turn.
    for (int i = 0; i < 58; i++) frame();
    EXPECT_EQ(sub(), 0);
    put(probe(4), ProbeEntry::code, uint16_t{0});  // ledge from now on
    frame();
    EXPECT_EQ(sub(), 1);
    // Solid floor again before starting over; otherwise the first frame of the second run would
    // turn.
    put(probe(4), ProbeEntry::code, uint16_t{0x0101});
    init();
    for (int i = 0; i < 59; i++) frame();
    // The ledge appears just before frame 60, so the turn and the action fall due together. Ending
    // in sub-state 4 rather than 1 shows that the action goes first.
    put(probe(4), ProbeEntry::code, uint16_t{0});
    frame();
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
}

TEST_P(CrawlerTest, ATurnFlipsTheFacingOnceAndWalksAgainWithTheActionCountCleared) {
    init();
    put(work, CrawlerWork::actions, uint16_t{3});
    enter(1, 0);
    frame();
    EXPECT_EQ(sub(), 1);
    // It stays true to the end of the test, so each half of the turn ends on the next frame.
    ends = true;
    frame();
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    // The facing flips between the halves, and the second half is entered with the new one: 10 * 2
    // + 1 = 21. With the old facing it would read 20.
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), 21.0f);  // facing 1's record
    // The count outlives the first half; it is cleared as the second half goes over to walking,
    // which keeps the facing.
    EXPECT_EQ(get(work, CrawlerWork::actions), 3);
    frame();
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(get(work, CrawlerWork::actions), 0);
}

TEST_P(CrawlerTest, AirborneRegrowsToItsSavedScaleAndLandsOnlyAtRestWithFallSpeedThree) {
    init();
    enter(3, 0);
    GameObject::local_scale.set(rdram(), kObj, 0, 0.5f);
    GameObject::local_scale.set(rdram(), kObj, 1, 0.95f);
    put(kObj, GameObject::hidden, uint8_t{1});
    // Step targets equal to the speeds: the step leaves them.
    const std::tuple<float, float, uint8_t> cases[] = {{1.0f, 3.0f, 3}, {0.0f, 2.0f, 3}, {0.0f, 3.0f, 0}};
    // Each of the first two cases fails one condition: sideways speed left, then a fall speed of
    // 2, below 3. The third meets both and lands in sub-state 0.
    for (const auto& [vx, vy, expected] : cases) {
        set_vel(0, vx);
        set_vel(1, vy);
        GameObject::target_velocity.set(rdram(), kObj, 0, vx);
        GameObject::target_velocity.set(rdram(), kObj, 1, vy);
        frame();
        EXPECT_EQ(sub(), expected) << vx << " " << vy;
    }
    // Three frames at 0.125 each take 0.5 to 0.875, so the landing frame regrows too. The other
    // axis would pass its saved scale, 0.95 + 0.125 = 1.075, and is held at 1.
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 0.875f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 1.0f);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
}

TEST_P(CrawlerTest, ActionOnFrameTwentyOneMakesTheEffectTheObjectAndTheSound) {
    init();
    // Facing 1 comes first, so the second round has to write the made object's pose back to 0.
    for (uint32_t facing : {1u, 0u}) {
        enter(4, facing);
        GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
        GameObject::local_pos.set(rdram(), kObj, 1, 50.0f);
        GameObject::local_pos.set(rdram(), kObj, 2, 20.0f);
        GameObject::local_rot.set(rdram(), kObj, 2, 0.0f);
        put(kObj, GameObject::screen_x, 7);
        put(kObj, GameObject::screen_y, 9);
        put(GameObject::step_block.at(kObj), ObjStepBlock::step, 20);
        // The frame's own movement is added before anything is made: 100 + 2 = 102, then 41 to the
        // facing side gives 143 or 61.
        mem().write<int32_t>(kFrames + 0x400 + CrawlerFrame::kSize * 21, 2);  // dx 2, dy 0 on frame 21
        frame();
        ASSERT_EQ(sub(), 3) << facing;
        const float dx = facing ? 41.0f : -41.0f;
        // The effect sits 8 nearer in z than the crawler, 20 - 8 = 12, while the object made below
        // keeps 20. The spin takes its sign from the facing.
        EXPECT_EQ(effect_words,
                  (std::array<uint32_t, 10>{0u, std::bit_cast<uint32_t>(102.0f + dx), std::bit_cast<uint32_t>(50.0f),
                                            std::bit_cast<uint32_t>(12.0f), std::bit_cast<uint32_t>(2.0f),
                                            std::bit_cast<uint32_t>(2.0f),
                                            std::bit_cast<uint32_t>(facing ? 1.5f : -1.5f), 0u, 0u, 0u}));
        EXPECT_EQ(made_at, (std::array<float, 3>{102.0f + dx, 50.0f, 20.0f}));
        EXPECT_EQ(get(kMade, GameObject::pose), static_cast<int32_t>(facing));
        EXPECT_EQ(std::tuple(sound->last_call().arg(0), sound->last_call().arg(1)), std::tuple(55u, kSoundArgs));
        // The sound's arguments come from the screen position, and the block that the pan call
        // returns is what the sound request receives.
        EXPECT_EQ(std::tuple(pan->last_call().arg(0), pan->last_call().arg(1)), std::tuple(7u, 9u));
    }
    EXPECT_EQ(sound->call_count(), 2u);
    // The object service made nothing: nothing else changes.
    made = 0;
    // With 0 back from the service there is no object to give the facing to, yet the sound and the
    // change to the airborne state still happen.
    enter(4, 1);
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 20);
    frame();
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(sound->call_count(), 3u);
}

TEST_P(CrawlerTest, ActionThatEndsOnFrameTwentyOneStillEndsInTheAir) {
    init();
    enter(4, 0);
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 20);
    // Frame 21 leads to the air and the end of the animation leads to walking. Here both come at
    // once: the end is still counted in actions, but the airborne state wins.
    ends = true;
    frame();
    EXPECT_EQ(get(work, CrawlerWork::actions), 1);
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(effect->call_count(), 1u);
    // Ended on another frame: walking.
    enter(4, 0);
    // The step number was not put back to 20, so this is not frame 21: no jump, and the end leads
    // to walking. The count still goes up, to 2.
    frame();
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(get(work, CrawlerWork::actions), 2);
}

TEST_P(CrawlerTest, BurstHidesItReleasesItsSubtreeAndAsksForTheEffect) {
    init();
    caller.call(crawler_burst, kObj);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(release->last_call().arg(0), kObj);
    // Asserted first, since the arguments below need a call to read from.
    ASSERT_EQ(burst->call_count(), 1u);
    // The service gets pointers, one into the object and one into the overlay's data. The second
    // has to follow base when the overlay is loaded elsewhere.
    EXPECT_EQ(std::tuple(burst->last_call().arg(0), burst->last_call().arg(1), burst->last_call().arg(2)),
              std::tuple(GameObject::local_pos.at(kObj), base + Data::kBurstScale, 0x400Eu));
}

TEST_P(CrawlerTest, MotionStepHandsOnlySolidProbesToTheirHandlersAndTurnsAtALedge) {
    init();
    set_vel(1, 1.0f);  // falling: the bottom probe acts
    // Empty tiles come in as 0 and 0xFFFF. Of the rest, high bytes 0x38, 0x3F, 0x40 and 0x47 are
    // passed over, while 0x48, one above the last of them, is solid.
    const std::pair<uint16_t, bool> tiles[] = {{0x0000, false}, {0xFFFF, false}, {0x3801, false}, {0x3F00, false},
                                               {0x4005, false}, {0x4700, false}, {0x4800, true},  {0x0101, true}};
    for (const auto& [tile, solid] : tiles) {
        for (uint32_t i = 0; i < 5; i++) put(probe(i), ProbeEntry::code, tile);
        const size_t before = probe_call->call_count();
        caller.call(crawler_motion_step, kObj);
        // Four of the five probes have handlers. The top one does nothing during a fall, which
        // leaves three calls; the fifth looks for the ledge and just sets the turn flag.
        EXPECT_EQ(probe_call->call_count() - before, solid ? 3u : 0u) << std::hex << tile;  // bottom, sides
        // The solid rows follow rows that set the flag, so reading 0 there shows that the motion
        // step clears it before it looks at the ledge again.
        EXPECT_EQ(flags() & CrawlerWork::kTurnDue, solid ? 0 : CrawlerWork::kTurnDue) << std::hex << tile;
    }
    EXPECT_EQ(lookup->last_call().arg(1), kProbes);
    // From the last probe down; the top probe does nothing while falling.
    const auto& calls = probe_call->calls();
    EXPECT_EQ(std::tuple(calls[calls.size() - 3].arg(1), calls[calls.size() - 2].arg(1), calls.back().arg(1)),
              std::tuple(3u, 1u, 0u));
}

TEST_P(CrawlerTest, SideProbePushesOutByFacingAndAStillTouchingWallTurns) {
    init();
    const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> cases[] = {
        {0, 0, game::address_of<probe_entry_push_right_biased>(), game::address_of<probe_cancel_left_push>()},
        {1, 1, game::address_of<probe_entry_push_right_biased>(), game::address_of<probe_cancel_left_push>()},
        {0, 1, game::address_of<probe_entry_push_left_biased>(), game::address_of<probe_cancel_right_push>()},
        {1, 0, game::address_of<probe_entry_push_left_biased>(), game::address_of<probe_cancel_right_push>()}};
    // The push goes right where probe number and facing are equal and left where they differ, and
    // the routine passed to the push-out cancels the speed the opposite way.
    for (const auto& [i, facing, callback, apply] : cases) {
        put(kObj, GameObject::pose, static_cast<int32_t>(facing));
        put(work, CrawlerWork::flags, uint16_t{0});
        // What is still touched after the push-out is read from valid. Probe 0 gets 0 and probe 1
        // gets 1, so the turn falls due in the cases with probe 1.
        put(probe(i), ProbeEntry::valid, uint8_t{static_cast<uint8_t>(i)});
        caller.call(crawler_probe_side, kObj, i);
        EXPECT_EQ(
            std::tuple(probe_call->last_call().arg(1), probe_call->last_call().arg(2), probe_call->last_call().arg(3)),
            std::tuple(i, callback, 0u));
        EXPECT_EQ(push_out->last_call().arg(2), apply);
        EXPECT_EQ(flags(), i == 1 ? CrawlerWork::kTurnDue : 0);
    }
}

TEST_P(CrawlerTest, TopProbeActsOnlyWhileRisingAndBottomOnlyWhileFalling) {
    init();
    const std::tuple<float, size_t, size_t> cases[] = {{-1.0f, 1, 0}, {0.0f, 0, 0}, {1.0f, 0, 1}};
    // Negative y speed is upwards. At exactly 0 neither probe acts.
    for (const auto& [vy, top, bottom] : cases) {
        set_vel(1, vy);
        const size_t before = probe_call->call_count();
        caller.call(crawler_probe_top, kObj, 2);
        EXPECT_EQ(probe_call->call_count() - before, top) << vy;
        caller.call(crawler_probe_bottom, kObj, 3);
        EXPECT_EQ(probe_call->call_count() - before - top, bottom) << vy;
    }
    // The last call is the bottom probe's from the falling case. Unlike the sides, it passes an
    // empty routine to the push-out.
    EXPECT_EQ(probe_call->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(push_out->last_call().arg(2), game::address_of<removal_routine_empty>());
}

TEST_P(CrawlerTest, LandingTiltsAlongTheSlopeAndScalesTheSpeedUpOrDownhill) {
    init();
    // (facing, angle, slope, angle after, x speed after) with x speed 4 on entry.
    const std::tuple<uint32_t, float, float, float, float> cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 4.0f},      // flat: nothing changes
        {0, 0.0f, -0.25f, -0.25f, 4.0f},  // within the band: the angle becomes the slope
        {1, 0.0f, -0.25f, 0.25f, 1.0f},   // facing 1 downhill: -v, factor 0.25
        {0, 0.0f, 180.0f, 90.0f, 0.0f},   // beyond the band: half the difference, cos 90 = 0
        {0, 0.0f, 0.25f, 0.25f, 16.0f},   // facing 0 uphill: factor 4
    };
    // The slope is turned to the facing first: with facing 1, -0.25 becomes 0.25. A difference
    // within -0.5 to 0.5 is taken over whole; one of 180 is halved, so the angle goes from 0 to 90
    // and not to the slope itself.
    for (const auto& [facing, a, v, after, speed] : cases) {
        put(kObj, GameObject::pose, static_cast<int32_t>(facing));
        put(kObj, GameObject::motion_index, static_cast<int32_t>(facing));
        GameObject::local_rot.set(rdram(), kObj, 2, a);
        // Each case fixes the slope that the tile reports, whatever tile the probe holds.
        slope->returns_f(v);
        set_vel(0, 4.0f);
        set_vel(1, 1.0f);
        // Cleared for each case, so kOnFloor has to come from this landing.
        put(work, CrawlerWork::flags, uint16_t{0});
        put(probe(3), ProbeEntry::valid, uint8_t{1});
        caller.call(crawler_probe_bottom, kObj, 3);
        EXPECT_NEAR(angle(), after, 1e-5) << facing << " " << v;
        // The wider tolerance leaves room for the cosine of the tilt: at 0.25 degrees it is
        // slightly below 1, so 16 comes out a little short.
        EXPECT_NEAR(vel(0), speed, 1e-2) << facing << " " << v;
        EXPECT_EQ(flags(), CrawlerWork::kOnFloor);
    }
    // No touch left after the push-out: no landing.
    put(probe(3), ProbeEntry::valid, uint8_t{0});
    put(work, CrawlerWork::flags, uint16_t{0});
    caller.call(crawler_probe_bottom, kObj, 3);
    EXPECT_EQ(flags(), 0);
}

TEST_P(CrawlerTest, AnimationStepShowsTheFrameAndReportsTheEnd) {
    init();
    // After init() the step number is 0, and the first step takes it to 1 before the frame is
    // read, so the record to fill is number 1.
    const uint32_t fr = kFrames + CrawlerFrame::kSize * 1;
    mem().write<int32_t>(fr, -3);
    mem().write<int32_t>(fr + 4, 5);
    mem().write<float>(fr + 8, 1.5f);
    mem().write<float>(fr + 12, 0.5f);
    mem().write<float>(fr + 16, 30.0f);
    GameObject::local_pos.set(rdram(), kObj, 0, 10.0f);
    EXPECT_EQ(caller.call(crawler_animate, kObj), 0);
    EXPECT_EQ(frame_number(), 1);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 101);
    // The offsets are added to the position, 10 - 3 = 7 and 0 + 5 = 5, while the frame's scale and
    // angle replace what was there.
    EXPECT_EQ(pos(0), 7.0f);
    EXPECT_EQ(pos(1), 5.0f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 0.5f);
    EXPECT_EQ(angle(), 30.0f);
    ends = true;
    EXPECT_EQ(caller.call(crawler_animate, kObj), 1);
    // Without a step routine: no end, nothing moves.
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, 0u);
    EXPECT_EQ(caller.call(crawler_animate, kObj), 0);
    // The number stands at 2 from the two calls before; the call without a routine did not advance
    // it.
    EXPECT_EQ(frame_number(), 2);
}

TEST_P(CrawlerTest, AHeaderCountingMoreProbesLooksOnlyAtTheCrawlersFive) {
    init();
    put(kHeader, ProbeHeader::count, 7u);
    // The extra probes hold a solid code, so they would be handed to their table entries if the
    // motion step looked at them.
    for (uint32_t i = 5; i < 7; i++)
        make<ProbeEntry>(kEntries + ProbeEntry::kSize * i).set(ProbeEntry::code, uint16_t{0x0101});
    mem().write<uint32_t>(base + Data::kProbeHandlers + 4 * 5, 0x807F0000u);  // past the table: not a handler
    mem().write<uint32_t>(base + Data::kProbeHandlers + 4 * 6, 0x807F0000u);
    caller.call(crawler_motion_step, kObj);
    // init() took the walking record for facing 0, whose y limit of 0.25 is downwards, so the
    // crawler is falling although the test sets no speed.
    EXPECT_EQ(probe_call->call_count(), 3u);  // the two sides and, falling, the bottom
}

// Each test runs at both addresses. The second catches a pointer into the overlay that still
// assumes the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CrawlerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
