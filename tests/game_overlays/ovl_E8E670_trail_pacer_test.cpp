// The pacer at its link address and elsewhere: its entry and init (or its
// end without memory), the pace that steps its eight poses by speed and by
// the player's trail, the two effects and what gates them, its messages,
// touches and knock, falling and bouncing, and the one-object creation hook.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/trail_pacer.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::FollowerSlot;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ObjWork;
using game::ProbeHeader;
using game::TrailEntry;
using zadove::test::FakeFunction;
using Data = game::TrailPacerOverlay;
using Work = game::TrailPacerWork;

// The overlay is found by kRom and placed at the address each run asks for. kLink is the address
// it was linked for and one of the two the suite uses at the bottom; the other shows whether
// addresses inside the overlay follow it when it moves.
constexpr uint32_t kRom = 0xE8E670, kLink = 0x8078F190;
// Records laid out by hand in emulated memory. They must not overlap, so a new record or a larger
// one needs a gap checked here first.
constexpr uint32_t kPacer = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300480, kHeader = 0x80300500;
constexpr uint32_t kDesc = 0x80300600, kPlayer = 0x80301000, kPlayerWork = 0x80310000, kOther = 0x80302000;
// A made-up base for the state table. Entry n points at kRoutine + 0x10 * n, so a test can tell
// which state was chosen from the address alone. Nothing is put there to run: tests compare
// state_routine and call the real state functions directly.
constexpr uint32_t kRoutine = 0x807E0000;
// The pacer's work lies inside the object record itself, so this address moves with kPacer.
constexpr uint32_t kWork = GameObject::inline_work.at(kPacer);
constexpr uint32_t G = GameGlobals::kAddress;

// Each test runs once per load address. Whatever the pacer takes from its own overlay (graphics,
// pool, tables) is expected at base plus an offset, never at a fixed address.
class TrailPacerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Puts known, distinct numbers into the overlay's tables, lays out one pacer, one player and
    // one other object, and replaces the routines the pacer calls. The expected values in the
    // tests below are worked out from these numbers, so changing one here changes results there.
    void SetUp() override {
        base = GetParam();
        // Loading comes first because the writes that follow land inside the loaded overlay's
        // data.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 5; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // Index 0 and index 1 get different values in each pair, so a test can see which side was
        // picked. Player at 150 and pacer at 100 picks index 1 when it stands or is knocked:
        // facing 11, knock speed -3. A walking pacer picks index 0 there: facing 10, speed -1.5,
        // away from the player.
        for (uint32_t i = 0; i < 2; i++) {
            wr<uint32_t>(rdram(), base + Data::kFacings + 4 * i, 10 + i);
            wr<float>(rdram(), base + Data::kMirrorFactors + 4 * i, i == 0 ? 1.0f : -1.0f);
            wr<float>(rdram(), base + Data::kWalkSpeeds + 4 * i, i == 0 ? -1.5f : 1.5f);
            wr<float>(rdram(), base + Data::kKnockSpeeds + 4 * i, i == 0 ? 3.0f : -3.0f);
        }
        // Factor i is 0.5 x (i + 1), from 0.5 up to 4, so the index drawn can be read back from
        // the radius: width 8 with index 1 gives 8, with index 0 gives 4.
        for (uint32_t i = 0; i < 8; i++) wr<float>(rdram(), base + Data::kRadiusFactors + 4 * i, 0.5f * (i + 1));
        for (uint32_t i = 0; i < 4; i++) wr<float>(rdram(), base + Data::kAngleOffsets + 4 * i, 90.0f * i);
        // The two units differ so that the walk effect's choice shows: the effect at count 8
        // multiplies by 90, the one at count 16 by 180.
        wr<float>(rdram(), base + Data::kAngleUnitEven, 90.0f);
        wr<float>(rdram(), base + Data::kAngleUnitOdd, 180.0f);
        // Taken off the pacer's z in the walk effect: 3 - 2 gives the 1 expected there. The
        // fractions set here are sums of powers of two, so the tests can compare floats for
        // equality.
        wr<float>(rdram(), base + Data::kWalkEffectLift, 2.0f);
        wr<float>(rdram(), base + Data::kStepEffectZ, 0.25f);
        wr<float>(rdram(), base + Data::kBounce, 0.5f);
        wr<float>(rdram(), base + Data::kStartStepX, 0.125f);
        wr<float>(rdram(), base + Data::kStartGravity, 0.375f);
        make<GameObject>(kPacer)
            .set(GameObject::kind_code, Data::kKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::work, kWork);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The palette value expected from init, 0x1800, is this plus 0x800.
        put(kDesc, game::ObjKindDesc::image_data, 0x1000u);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        // The trail ring and the follower slots both lie in the player's work, so the whole block
        // is cleared before a test fills in the entries it needs.
        for (uint32_t a = 0; a < 0x1550; a += 4) wr<uint32_t>(rdram(), kPlayerWork + a, 0u);
        make<GameObject>(kOther);
        // The starting state lets effects through as far as freeze and frame go (not frozen, frame
        // 0), but with both hooks empty nothing is called until a test installs one.
        put(G, GameGlobals::effect_hook, 0u);
        put(G, GameGlobals::trail_effect_hook, 0u);
        put(G, GameGlobals::freeze_level, uint8_t{0});
        put(G, GameGlobals::frame_counter, 0);
        put(G, GameGlobals::form_variant, uint8_t{0});
        // A later player->returns(...) holds for the rest of that test, so tests that loop over
        // cases set it anew in each row.
        player = &replace<player_find>("player").returns(kPlayer);
        palette = &replace<object_palette_select>("palette");
        rebind = &replace<probe_header_rebind>("rebind");
        listed = &replace<object_category_lists_register>("register");
        // Draws are taken from the front of randoms in call order, so a test lists them in the
        // order the code asks. Once the list is empty each draw is 0.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = randoms.empty() ? 0 : randoms.front();
            if (!randoms.empty()) randoms.erase(randoms.begin());
        });
        const auto degrees = [](zadove_context* ctx) { return ctx->f12.fl * 3.14159265358979f / 180.0f; };
        // Angles come in degrees. Rounding to 1/4096 removes the tiny remainder that pi as a float
        // leaves, so the cosine of 90 compares equal to 0 and the sine of 180 adds nothing to a
        // position. The exact comparisons of effect positions depend on this.
        replace<angle_sine>("sine").does([=](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::round(std::sin(degrees(ctx)) * 4096.0f) / 4096.0f;
        });
        replace<angle_cosine>("cosine").does([=](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::round(std::cos(degrees(ctx)) * 4096.0f) / 4096.0f;
        });
    }
    // Sets the pose and the two halves of the step block: tick is the pace gathered so far and
    // step is the limit at which the pose moves on.
    void steps(uint16_t pose, uint32_t pace, uint32_t limit = Data::kStepLimit) {
        put(kPacer, GameObject::frame_id, pose);
        put(GameObject::step_block.at(kPacer), ObjStepBlock::tick, pace);
        put(GameObject::step_block.at(kPacer), ObjStepBlock::step, limit);
    }
    uint32_t pace() const { return get(GameObject::step_block.at(kPacer), ObjStepBlock::tick); }
    uint16_t pose() const { return get(kPacer, GameObject::frame_id); }
    // Makes a fake routine and stores its address in the given global word, as the game does for
    // its effect hooks. The counter moves each fake 0x100 further on, so two hooks in one test
    // never share an address.
    FakeFunction& hook(game::Field<uint32_t> word, const char* name) {
        FakeFunction& h = fake(0x807E8000 + 0x100 * hooks++, name);
        put(G, word, h.addr());
        return h;
    }
    uint32_t base = 0, hooks = 0;
    std::vector<uint32_t> randoms;
    FakeFunction *player = nullptr, *random = nullptr, *palette = nullptr, *rebind = nullptr, *listed = nullptr;
};

TEST_P(TrailPacerTest, EntrySetsUpItsPoolAndHookAndAnswersTheInit) {
    FakeFunction& pool = replace<pool_init>("pool");
    // The overlay's entry lies at its first byte. Called with 0, it sets up the pool and the hook
    // and returns the init routine's address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<trail_pacer_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    // The pool has room for one object, so there is at most one pooled pacer at a time.
    EXPECT_EQ(pool.last_call().arg(2), 1u);
    EXPECT_EQ(get(G, GameGlobals::pooled_spawn_hook), game::address_of<trail_pacer_spawn>());
}

TEST_P(TrailPacerTest, InitStandsItUpBoundAndListed) {
    // Rubbish in the first two work words, a set hidden flag and an odd pose, pace and limit make
    // sure that init writes these fields and does not just find them right.
    wr<uint32_t>(rdram(), kWork, 0xEEEEEEEE);
    wr<uint32_t>(rdram(), kWork + 4, 0xEEEEEEEE);
    put(kPacer, GameObject::hidden, uint8_t{1});
    // The walking bit is set along with bit 0. Init must clear the first and leave the second,
    // since the word is shared with other users of the stage flags.
    put(G, GameGlobals::stage_flags, Data::kWalkSlotBit | 1u);
    put(game::ObjectRun::change_flag, 0);
    steps(5, 77, 0);
    caller.call(trail_pacer_init, kPacer);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork), 0u);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 4), 0u);
    EXPECT_EQ(get(kPacer, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kPacer, GameObject::hidden), 0);
    EXPECT_EQ(get(kPacer, GameObject::sub_state), Data::kStand);
    // Standing is entry 0 of the state table, so its routine is the bare base address.
    EXPECT_EQ(get(kPacer, GameObject::state_routine), kRoutine);
    EXPECT_EQ(get(G, GameGlobals::stage_flags), 1u) << "not walking";
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<trail_pacer_touch_player>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<trail_pacer_touch>());
    EXPECT_EQ(get(kPacer, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kPacer, GameObject::velocity_step[0]), 0.125f);
    EXPECT_EQ(get(kPacer, GameObject::velocity_step[1]), 0.375f);
    // This is the limit the fall speed is held to; the falling test uses the same 6.
    EXPECT_EQ(get(kPacer, GameObject::target_velocity[1]), 6.0f);
    EXPECT_EQ(pose(), 0);
    EXPECT_EQ(pace(), 0u);
    // Init replaces the limit of 0 set above. With 0 the pace would gather without ever stepping
    // the pose.
    EXPECT_EQ(get(GameObject::step_block.at(kPacer), ObjStepBlock::step), 400);
    EXPECT_EQ(get(kPacer, GameObject::message_routine), game::address_of<trail_pacer_message>());
    ASSERT_EQ(palette->call_count(), 1u);
    EXPECT_EQ(palette->last_call().arg(1), 0x1800u);
    EXPECT_EQ(get(kPacer, GameObject::variant), 6);
    EXPECT_EQ(rebind->call_count(), 1u);
    EXPECT_EQ(listed->call_count(), 1u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// Covers the three ways to get work: a block already there is cleared, a missing one is allocated
// and cleared, and when allocation gives 0 the pacer is destroyed and the call returns 0.
TEST_P(TrailPacerTest, WorkIsClearedOrMadeAndWithoutMemoryThePacerGoes) {
    struct Case {
        uint32_t work, allocated, result;
        size_t destroyed;
    };
    FakeFunction& alloc = replace<object_work_alloc>("work");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    for (const Case c : {Case{kWork, 0, 1, 0}, Case{0, kWork, 1, 0}, Case{0, 0, 0, 1}}) {
        SCOPED_TRACE(c.work);
        alloc.returns(c.allocated);
        put(kPacer, GameObject::work, c.work);
        // A marker no state table entry holds. If it is still there after init, init stopped
        // before choosing a state.
        put(kPacer, GameObject::state_routine, 0x80001234u);
        wr<uint32_t>(rdram(), kWork, 5u);
        const size_t destroyed = destroy.call_count();
        EXPECT_EQ(call_u32(trail_pacer_make_work, kPacer), c.result);
        // Compared before init runs below, so just the direct call is counted.
        EXPECT_EQ(destroy.call_count() - destroyed, c.destroyed);
        // At most one of the two is non-zero in each row, so the OR is the block the pacer should
        // end up with, or 0 when there is none.
        EXPECT_EQ(get(kPacer, GameObject::work), c.work | c.allocated);
        if (c.result != 0) {
            EXPECT_EQ(rd<uint32_t>(rdram(), kWork), 0u);
        }
        caller.call(trail_pacer_init, kPacer);
        EXPECT_EQ(get(kPacer, GameObject::state_routine) == 0x80001234u, c.result == 0) << "init stops";
    }
}

// Two ways to gather pace, with different edges. By speed, 100 x the size of the speed is added
// and a sum equal to the limit already steps; with add_pace the sum must be above the limit. On a
// step the pace keeps the remainder: 250 + 1000 = 1250 leaves 50 at a limit of 400, and the pose
// moves by one although the limit fits three times.
TEST_P(TrailPacerTest, PaceStepsThePoseOnceEachTimeItFillsTheLimit) {
    struct Case {
        bool by_speed;
        float speed;
        uint32_t amount, pace, limit;
        uint16_t pose, pose_after;
        uint32_t pace_after;
    };
    const Case cases[] = {
        {true, -3.999f, 0, 0, 400, 2, 2, 399},  // 399.9 taken toward zero
        {true, 4.0f, 0, 0, 400, 2, 3, 0},       // reaching the limit steps
        {false, 0, 400, 0, 400, 2, 2, 400},     // the added pace must pass it
        {false, 0, 401, 0, 400, 2, 3, 1},
        {false, 0, 1000, 250, 400, 7, 0, 50},  // several limits, one step; 7 wraps to 0
        {true, 12.5f, 0, 0, 400, 0, 1, 50},
        {false, 0, 500, 0, 0, 4, 4, 500},  // a limit of 0 never fills
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.by_speed << " " << c.amount << " " << c.speed);
        steps(c.pose, c.pace, c.limit);
        // The rows that add pace directly have speed 0 here and pass their amount as an argument
        // instead.
        put(kPacer, GameObject::velocity[0], c.speed);
        if (c.by_speed)
            caller.call(trail_pacer_step_by_speed, kPacer);
        else
            caller.call(trail_pacer_add_pace, kPacer, c.amount);
        EXPECT_EQ(pose(), c.pose_after);
        EXPECT_EQ(pace(), c.pace_after);
    }
}

// While standing, the pacer copies how the player moved at the trail entry it is following.
// Starting from pose 3 and pace 10, a row ends in one of three ways: nothing changes (no player),
// pace is added and the pose stays 3, or the pose falls back to 0 with the pace kept at 10. The
// fixed amount is 280, giving 290.
TEST_P(TrailPacerTest, StandingStepFollowsHowThePlayerMadeHisTrail) {
    struct Case {
        const char* what;
        bool has_player;
        uint8_t slot_state, marks, phase, moved, recorded;
        uint16_t newest, delay;
        float x_here, x_before;
        uint16_t pose_after;
        uint32_t pace_after;
        size_t effects;
    };
    const Case cases[] = {
        {"no player", false, 2, 16, 1, 1, 1, 0, 0, 0, 0, 3, 10, 0},
        {"slot not joined", true, 1, 16, 0, 0, 0, 0, 0, 0, 0, 3, 290, 0},
        {"low marks, phase", true, 2, 15, 1, 0, 0, 0, 0, 0, 0, 3, 290, 1},
        {"low marks, no phase", true, 2, 15, 0, 1, 1, 0, 0, 0, 0, 0, 10, 0},
        {"moved: 100 x distance, entry 0 after 255", true, 2, 16, 0, 1, 0, 250, 6, 10.0f, 6.5f, 3, 360, 1},
        {"recorded: the least step", true, 2, 16, 0, 0, 1, 100, 20, 10.0f, 10.5f, 3, 90, 1},
        {"still", true, 2, 16, 1, 0, 0, 0, 0, 0, 0, 0, 10, 0},
    };
    // The hook is installed with the frame counter at 0 and the game not frozen, so each request
    // for a step effect gets through and can be counted.
    FakeFunction& flash = hook(GameGlobals::trail_effect_hook, "flash");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->returns(c.has_player ? kPlayer : 0u);
        // The slot number is kept in the pacer's own work, while the slot it names lies in the
        // player's.
        put(kWork, ObjWork::rider_ring_slot, uint16_t{3});
        const uint32_t slot = ObjWork::followers.at(kPlayerWork, 3);
        put(slot, FollowerSlot::delay, c.delay);
        put(slot, FollowerSlot::state, c.slot_state);
        put(kPlayerWork, ObjWork::trail_newest, c.newest);
        // The trail is a ring of 256 entries, so the sum wraps: 250 + 6 = 256 becomes entry 0.
        const uint32_t i = (c.newest + c.delay) & 0xFF;
        put(ObjWork::trail.at(kPlayerWork, i), TrailEntry::marks, c.marks);
        put(ObjWork::trail.at(kPlayerWork, i), TrailEntry::x, c.x_here);
        // The entry before also wraps, so entry 0 is compared with 255. There 10 - 6.5 = 3.5 gives
        // 350 pace, 360 with the 10 already held. In the recorded row the distance of 0.5 would
        // give just 50, and the least step of 80 is used instead: 90.
        put(ObjWork::trail.at(kPlayerWork, (i - 1) & 0xFF), TrailEntry::x, c.x_before);
        put(kPlayerWork, ObjWork::phase_flag, c.phase);
        put(kPlayerWork, ObjWork::trail_moved, c.moved);
        put(kPlayerWork, ObjWork::trail_recorded, c.recorded);
        // No row passes the default limit of 400, so a pose that changes here was reset to 0 and
        // not stepped.
        steps(3, 10);
        const size_t before = flash.call_count();
        caller.call(trail_pacer_step_with_player, kPacer);
        EXPECT_EQ(pose(), c.pose_after);
        EXPECT_EQ(pace(), c.pace_after);
        EXPECT_EQ(flash.call_count() - before, c.effects);
    }
}

// Three things must hold for the effect: the game is not frozen, the frame is a multiple of 8 and
// a hook is installed. Frame 20 is there because it is a multiple of 4 but not of 8.
TEST_P(TrailPacerTest, StepEffectWaitsForARunningGameOnAnEighthFrame) {
    struct Case {
        uint8_t freeze;
        int32_t frame;
        bool hooked;
        size_t calls;
    };
    FakeFunction& flash = hook(GameGlobals::trail_effect_hook, "flash");
    std::vector<float> record;
    // The floats are copied during the call, since the caller's record need not keep its values
    // once the call is over.
    flash.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t at = static_cast<uint32_t>(ctx->r4);
        record = {rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, at + 8)};
    });
    for (const Case c : {Case{0, 16, true, 1}, Case{2, 16, true, 0}, Case{0, 17, true, 0}, Case{0, 20, true, 0},
                         Case{0, 8, false, 0}}) {
        SCOPED_TRACE(testing::Message() << int{c.freeze} << " " << c.frame << " " << c.hooked);
        put(G, GameGlobals::freeze_level, c.freeze);
        put(G, GameGlobals::frame_counter, c.frame);
        put(G, GameGlobals::trail_effect_hook, c.hooked ? flash.addr() : 0u);
        const size_t before = flash.call_count(), randoms_before = random->call_count();
        caller.call(trail_pacer_step_effect, kPacer);
        EXPECT_EQ(flash.call_count() - before, c.calls);
        // Checking the gates before drawing keeps the random sequence unchanged on frames without
        // an effect.
        EXPECT_EQ(random->call_count() - randoms_before, c.calls) << "no random draw when gated";
    }
    // Angle 0 + offset 1 (90): s = 1, c = 0; facing 1 mirrors.
    put(G, GameGlobals::freeze_level, uint8_t{0});
    put(G, GameGlobals::frame_counter, 0);
    put(G, GameGlobals::trail_effect_hook, flash.addr());
    // Pose 1 picks the mirror factor -1, which turns the x of 16 into -16. The draw of 5 gives
    // angle offset 1, as 5 & 3 is 1.
    put(kPacer, GameObject::pose, 1);
    randoms = {0x5};
    caller.call(trail_pacer_step_effect, kPacer);
    EXPECT_EQ(flash.last_call().arg(1), kPacer);
    EXPECT_EQ(record, (std::vector<float>{-16.0f, -16.0f, 0.25f}));
}

// The effect counts its calls in kind_word and acts when the new count is a multiple of 8, so a
// test sets the count one below the frame it wants.
TEST_P(TrailPacerTest, WalkEffectSparklesAroundItEveryEighthFrame) {
    FakeFunction& sparkle = hook(GameGlobals::effect_hook, "sparkle");
    put(kPacer, GameObject::width, int16_t{8});
    put(kPacer, GameObject::world_pos[0], 100.0f);
    put(kPacer, GameObject::world_pos[1], 50.0f);
    put(kPacer, GameObject::world_pos[2], 3.0f);
    // Count 8 (bit 3 set): radius 8 x 0.5 x (1 + 1) = 8, angle (2 & 0x7F) x 90 = 180.
    put(kPacer, GameObject::kind_word, 7);
    // The first draw picks the radius and the second the angle; swapping them would change both
    // results.
    randoms = {0x11, 0x82};
    caller.call(trail_pacer_walk_effect, kPacer);
    ASSERT_EQ(sparkle.call_count(), 1u);
    EXPECT_EQ(sparkle.last_call().f12, 100.0f);
    // At 180 degrees the sine is 0 and the cosine -1, so x stays 100 and y becomes 50 - 8 = 42.
    EXPECT_EQ(sparkle.last_call().f14, 42.0f);
    // The third float arrives in an integer register, so its bits are turned back into a float.
    EXPECT_EQ(std::bit_cast<float>(sparkle.last_call().arg(2)), 1.0f);
    // Count 16 (bit 3 clear): angle ((0x12 >> 4) & 0x7F) x 180 = 180 again, radius 8 x 0.5 = 4.
    put(kPacer, GameObject::kind_word, 15);
    randoms = {0x0, 0x12};
    caller.call(trail_pacer_walk_effect, kPacer);
    ASSERT_EQ(sparkle.call_count(), 2u);
    EXPECT_EQ(sparkle.last_call().f14, 46.0f);
    // Other counts, or no hook: nothing drawn, nothing asked of the random.
    const size_t randoms_before = random->call_count();
    // The count goes to 17, which is not a multiple of 8, so the hook that is still installed is
    // not called.
    caller.call(trail_pacer_walk_effect, kPacer);
    put(kPacer, GameObject::kind_word, 23);
    put(G, GameGlobals::effect_hook, 0u);
    caller.call(trail_pacer_walk_effect, kPacer);
    EXPECT_EQ(sparkle.call_count(), 2u);
    EXPECT_EQ(random->call_count(), randoms_before);
    // The count moves from 23 to 24 even without a hook, so an effect hook installed later finds
    // the rhythm unbroken.
    EXPECT_EQ(get(kPacer, GameObject::kind_word), 24);
}

// Message 1 throws a standing pacer, but sets a held one's walking bit and leaves it held. Message
// 105 sends it walking and resets the pose, even out of a throw. Message 2 changes nothing. Mode 7
// and kind bits 0x55 are markers that mean untouched.
TEST_P(TrailPacerTest, MessagesThrowHoldOrSendItWalking) {
    struct Case {
        uint8_t code, sub, sub_after, mode_after;
        uint16_t kind_bits;
        uint32_t walk_bit;
        uint16_t pose_after;
    };
    const Case cases[] = {
        {1, Data::kStand, Data::kThrown, 1, Data::kThrownKindBits, 0, 5},
        {1, Data::kHeld, Data::kHeld, 7, 0x55, Data::kWalkSlotBit, 5},
        {105, Data::kThrown, Data::kWalk, 7, 0x55, Data::kWalkSlotBit, 0},
        {2, Data::kStand, Data::kStand, 7, 0x55, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.code} << " in " << int{c.sub});
        put(kPacer, GameObject::mode, uint8_t{7});
        put(kPacer, GameObject::sub_state, c.sub);
        // The routine is made to match the starting sub-state, so the rows that stay where they
        // are pass the routine check too.
        put(kPacer, GameObject::state_routine, kRoutine + 0x10 * c.sub);
        put(kHeader, ProbeHeader::kind_bits, uint16_t{0x55});
        put(kHeader, ProbeHeader::primary, 0u);
        put(kHeader, ProbeHeader::contact_routine, 0u);
        put(kProbes, ObjProbeSet::landings, uint8_t{4});
        put(G, GameGlobals::stage_flags, 0u);
        steps(5, 30);
        // The extra 0x100 shows that just the low byte of the message is used as its code.
        caller.call(trail_pacer_message, kPacer, 0x100u | c.code);
        EXPECT_EQ(get(kPacer, GameObject::sub_state), c.sub_after);
        EXPECT_EQ(get(kPacer, GameObject::state_routine), kRoutine + 0x10 * c.sub_after);
        EXPECT_EQ(get(kPacer, GameObject::mode), c.mode_after);
        EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), c.kind_bits);
        EXPECT_EQ(get(G, GameGlobals::stage_flags), c.walk_bit);
        EXPECT_EQ(pose(), c.pose_after);
        // This goes by the state afterwards. The row that starts thrown and ends walking must not
        // get the thrown probe routines, and it keeps its landings at 4. A new throw clears the
        // landings, which the bounce test shows decide when it comes to rest.
        const bool thrown = c.sub_after == Data::kThrown;
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), thrown ? game::address_of<probe_and_standard_step>() : 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), thrown ? game::address_of<trail_pacer_touch>() : 0u);
        EXPECT_EQ(get(kProbes, ObjProbeSet::landings), thrown ? 0 : 4);
    }
}

// Collecting needs a player kind, a countdown run down to 0, form variant 0 and a toucher whose
// hidden value is not 1; hidden value 2 does not prevent it. The collection and the one-shot
// trigger go together: either both are called or neither is.
TEST_P(TrailPacerTest, ThePlayerCollectsItOnlyWhenItIsFree) {
    struct Case {
        uint16_t kind;
        uint32_t countdown;
        uint8_t form, hidden;
        bool collected;
    };
    FakeFunction& collect = replace<collect_touched_by_kind>("collect");
    FakeFunction& trigger = replace<stage_one_shot_trigger_172>("trigger");
    for (const Case c :
         {Case{game::ObjId::kPlayerKind, 0, 0, 0, true}, Case{0x4002, 0, 0, 0, false},
          Case{game::ObjId::kPlayerKind, 1, 0, 0, false}, Case{game::ObjId::kPlayerKind, 0, 1, 0, false},
          Case{game::ObjId::kPlayerKind, 0, 0, 1, false}, Case{game::ObjId::kPlayerKind, 0, 0, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.countdown << " " << int{c.form} << " " << int{c.hidden});
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::hidden, c.hidden);
        put(kWork, Work::countdown, c.countdown);
        put(G, GameGlobals::form_variant, c.form);
        const size_t before = collect.call_count(), triggered = trigger.call_count();
        caller.call(trail_pacer_touch_player, kPacer, kOther);
        EXPECT_EQ(collect.call_count() - before, c.collected ? 1u : 0u);
        EXPECT_EQ(trigger.call_count() - triggered, c.collected ? 1u : 0u);
        if (c.collected) {
            EXPECT_EQ(collect.last_call().arg(0), kPacer);
            EXPECT_EQ(collect.last_call().arg(1), kOther);
        }
    }
}

// The knock goes away from the player, not from the object that hit. With the player at 150 and
// the pacer at 100 it flies at -3, with the player at 50 at +3, and with no player straight up at
// 0. The last row is another kind, so the marker speed of 9 stays.
TEST_P(TrailPacerTest, AKnockerSendsItUpAndAwayFromThePlayer) {
    FakeFunction& unlisted = replace<object_category_lists_unregister>("unregister");
    struct Case {
        uint16_t kind;
        bool has_player;
        float player_x, speed;
    };
    for (const Case c : {Case{Data::kKnockerKind, true, 150.0f, -3.0f}, Case{Data::kKnockerKind, true, 50.0f, 3.0f},
                         Case{Data::kKnockerKind, false, 0.0f, 0.0f}, Case{0x400D, true, 150.0f, 9.0f}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.has_player << " " << c.player_x);
        player->returns(c.has_player ? kPlayer : 0u);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        put(kPacer, GameObject::world_pos[0], 100.0f);
        put(kPacer, GameObject::velocity[0], 9.0f);
        put(kPacer, GameObject::sub_state, Data::kStand);
        put(kPacer, GameObject::mode, uint8_t{0});
        put(kHeader, ProbeHeader::kind_bits, uint16_t{0});
        put(kOther, GameObject::kind_code, c.kind);
        const size_t before = unlisted.call_count();
        caller.call(trail_pacer_touch, kPacer, kOther);
        const bool knocked = c.kind == Data::kKnockerKind;
        EXPECT_EQ(get(kPacer, GameObject::velocity[0]), c.speed);
        EXPECT_EQ(get(kPacer, GameObject::sub_state), knocked ? Data::kFall : Data::kStand);
        EXPECT_EQ(get(kPacer, GameObject::mode), knocked ? 1 : 0);
        EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), knocked ? Data::kKnockedKindBits : 0);
        EXPECT_EQ(unlisted.call_count() - before, knocked ? 1u : 0u);
        if (knocked) {
            // It is the object that knocked, not the pacer, that is taken off the category lists.
            EXPECT_EQ(unlisted.last_call().arg(0), kOther);
            // Negative y is up: gravity adds to this velocity until it turns positive and the
            // pacer falls.
            EXPECT_EQ(get(kPacer, GameObject::velocity[1]), -2.0f);
        }
    }
}

// Falling ends at the first ground contact, while a throw bounces until it has enough landings.
// With 3 landings the bounce gives -4 x 0.5 = -2, then gravity 0.5 makes it -1.5. With 4 it also
// stands still, joins the seekers and sets want_list0.
TEST_P(TrailPacerTest, FallingAndThrownLandOnTheGroundAndCountDown) {
    FakeFunction& seekers = replace<object_join_seekers>("seekers");
    struct Case {
        bool thrown, ground;
        uint8_t landings;
        uint8_t sub_after;
        float vy_after, vx_after;
        size_t joined;
    };
    const Case cases[] = {
        {false, false, 0, Data::kFall, 4.5f, 2.0f, 0},  // 4 + gravity 0.5
        {false, true, 0, Data::kStand, 4.5f, 2.0f, 0},
        {true, false, 9, Data::kThrown, 4.5f, 2.0f, 0},
        {true, true, 3, Data::kThrown, -1.5f, 2.0f, 0},  // bounce: -4 x 0.5, then gravity
        {true, true, 4, Data::kStand, -1.5f, 0.0f, 1},
        {false, false, 0, Data::kFall, 6.0f, 2.0f, 0},  // held to the limit
    };
    // The row number picks the last case below. A case added before it shifts that row, so the 5
    // in the velocity line must move with it.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row);
        const uint8_t sub = c.thrown ? Data::kThrown : Data::kFall;
        put(kPacer, GameObject::sub_state, sub);
        put(kPacer, GameObject::velocity[0], 2.0f);
        put(kPacer, GameObject::velocity[1], row == 5 ? 5.75f : 4.0f);
        put(kPacer, GameObject::velocity_step[1], 0.5f);
        put(kPacer, GameObject::target_velocity[1], 6.0f);
        // Bit 0x100 is the ground. The value 0x0FF sets each bit below it, so no lower contact may
        // count as landing.
        put(kProbes, ObjProbeSet::contact, c.ground ? 0x100u : 0x0FFu);
        put(kProbes, ObjProbeSet::landings, c.landings);
        put(kHeader, ProbeHeader::want_list0, int16_t{0});
        put(kWork, Work::countdown, 2u);
        const size_t before = seekers.call_count();
        caller.call(c.thrown ? trail_pacer_state_thrown : trail_pacer_state_fall, kPacer);
        EXPECT_EQ(get(kPacer, GameObject::sub_state), c.sub_after);
        EXPECT_EQ(get(kPacer, GameObject::velocity[1]), c.vy_after);
        EXPECT_EQ(get(kPacer, GameObject::velocity[0]), c.vx_after);
        EXPECT_EQ(seekers.call_count() - before, c.joined);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list0), c.joined != 0 ? 1 : 0);
        EXPECT_EQ(get(kWork, Work::countdown), 1u);
        row++;
    }
    // The countdown stops at 0.
    put(kWork, Work::countdown, 0u);
    // An unsigned count taken below 0 would wrap to a huge wait in which the player could not
    // collect the pacer, so it must stay at 0 and report 0.
    EXPECT_EQ(call_u32(trail_pacer_count_down, kPacer), 0u);
    EXPECT_EQ(get(kWork, Work::countdown), 0u);
}

// A standing pacer faces the player's side whether or not the ground bit is set. A walking one
// faces and heads the other way, but takes a new direction only on the ground: in the air the
// marker facing 99 and target 0.25 stay, while its speed still approaches the target.
TEST_P(TrailPacerTest, StandingAndWalkingFaceByThePlayersSide) {
    FakeFunction& approach = replace<velocity_component_approach>("approach");
    struct Case {
        bool walking, ground;
        float player_x;
        int32_t facing;
        float target;
    };
    for (const Case c : {Case{false, false, 150.0f, 11, 0.25f}, Case{false, true, 50.0f, 10, 0.25f},
                         Case{true, true, 150.0f, 10, -1.5f}, Case{true, true, 50.0f, 11, 1.5f},
                         Case{true, false, 50.0f, 99, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.walking << " " << c.ground << " " << c.player_x);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        put(kPacer, GameObject::world_pos[0], 100.0f);
        put(kPacer, GameObject::pose, 99);
        put(kPacer, GameObject::target_velocity[0], 0.25f);
        // Walking looks at contact bit 0x800, not the 0x100 that ends a fall.
        put(kProbes, ObjProbeSet::contact, c.ground ? 0x800u : 0u);
        const size_t before = approach.call_count();
        caller.call(c.walking ? trail_pacer_state_walk : trail_pacer_state_stand, kPacer);
        EXPECT_EQ(get(kPacer, GameObject::pose), c.facing);
        EXPECT_EQ(get(kPacer, GameObject::target_velocity[0]), c.target);
        EXPECT_EQ(approach.call_count() - before, c.walking ? 1u : 0u);
    }
}

// The creation hook passes its position on to the pool. When the pool gives 0, it returns 0 and
// neither rebinds probes nor queues an object, so nothing is written through a null address.
TEST_P(TrailPacerTest, TheHookMakesThePacerInItsPoolOrNothing) {
    FakeFunction& create = replace<pool_object_create>("pool create");
    FakeFunction& pending = replace<object_pending_add>("pending");
    for (const uint32_t made : {kOther, 0u}) {
        SCOPED_TRACE(made);
        create.returns(made);
        put(kOther, GameObject::offscreen_routine, 0u);
        const size_t rebound = rebind->call_count(), added = pending.call_count();
        // Two leading floats travel in float registers and the third in an integer register, so
        // the third is passed as its bits. For the pool call the pool and the id come first, which
        // moves all three into integer arguments.
        EXPECT_EQ(call_u32(trail_pacer_spawn, 12.0f, 34.0f, std::bit_cast<uint32_t>(0.5f)), made);
        EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
        EXPECT_EQ(create.last_call().arg(1), Data::kId);
        EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(2)), 12.0f);
        EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(3)), 34.0f);
        EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(4)), 0.5f);
        EXPECT_EQ(rebind->call_count() - rebound, made != 0 ? 1u : 0u);
        EXPECT_EQ(pending.call_count() - added, made != 0 ? 1u : 0u);
        if (made != 0) {
            EXPECT_EQ(get(made, GameObject::offscreen_routine), game::address_of<object_offscreen_restore_release>());
        }
    }
}

// One run at the link address and one at another. An address inside the overlay that does not
// follow the load fails in the second run alone.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailPacerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
