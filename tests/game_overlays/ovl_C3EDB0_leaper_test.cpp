// The leaper at its link address and elsewhere: the waits of 50 and 150
// frames, the leap's height by the random number, the trail every sixth
// frame, one splash on the way down, the end below home, its follower and
// the trail effects' 40 frames.
#include <bit>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/leaper.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LeaperFollowerWork;
using game::LeaperTrailWork;
using game::LeaperWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Overlay = game::LeaperOverlay;

// Runs the overlay's routines on a hand-built memory image, where objects, graphics records and
// work blocks sit at fixed addresses and calls into the rest of the game go to fakes that note
// their arguments. SetUp loads the overlay at the address given as the test parameter and writes
// its tables relative to it, so each test body serves both addresses. Tests either call a routine
// directly or step the leaper with frame(), which follows state_routine. Those on the leaper
// itself mostly call leaper_init first, because home, counter and the splash flag live in the work
// record.
constexpr uint32_t kRom = 0xC3EDB0, kLink = 0x804EED90;
// An object's graphics record lies 0x400 past it and its work block 0x800 past it. The allocation
// fake uses the same spacing for objects it does not name, so new test objects should keep 0x1000
// to themselves.
constexpr uint32_t kLeaper = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800;
constexpr uint32_t kFollower = 0x80301000, kFollowerGfx = 0x80301400, kFollowerWork = 0x80301800;
constexpr uint32_t kCompanion = 0x80302000, kCompanionGfx = 0x80302400;
constexpr uint32_t kRegistry = 0x80340000, kSlots = 0x80340100, kSplash = 0x807E0000;
constexpr uint32_t kList = 0x80341000, kMotions = 0x80342000;

class LeaperTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* alloc = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* random = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* splash = nullptr;
    FakeFunction* pool_create = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The fake just returns an address: it neither clears the block nor writes it into the
        // object.
        alloc = &replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            game::ret(ctx, o == kLeaper ? kWork : o == kFollower ? kFollowerWork : o + 0x800);
        });
        destroy = &replace<object_destroy>("destroy");
        replace<kind_free_instance_number>("instance").returns(0x210);
        // Returning the prepared follower lets the test read what leaper_init writes into the
        // object it has just created.
        create = &replace<object_create>("create").returns(kFollower);
        replace<object_child_attach>("attach");
        // An odd number by default, so an unmodified leap starts at -8 * 1.5 = -12.
        random = &replace<random_next>("random").returns(1);
        replace<vector_angle_degrees>("direction").returns_f(30.0f);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan_x>("pan").returns(0x800F95B0);
        replace<sound_args_pan_x_variant>("pan with word").returns(0x800F95B0);
        replace<overlay_child_create>("light").returns(kCompanion);
        make<GameObject>(kLeaper).set(GameObject::gfx, kGfx).set(GameObject::local_pos, {10.0f, 100.0f, 5.0f});
        make<GameObject>(kFollower).set(GameObject::gfx, kFollowerGfx).set(GameObject::parent, kLeaper);
        make<GameObject>(kCompanion).set(GameObject::gfx, kCompanionGfx);
        // Leaper: sub-kind 2 and 3 wait, 0 and 1 leap.
        const uint32_t states = base + Overlay::kLeaperStates + Overlay::kLeaperStateRow;
        // The row is indexed by sub_state, and the order carries the cycle the leap test walks
        // through: 2 waits, 0 leaps, 3 waits, 1 leaps, right side first and then left.
        wr<uint32_t>(rdram(), states + 0, game::address_of<leaper_state_leap_right>());
        wr<uint32_t>(rdram(), states + 4, game::address_of<leaper_state_leap_left>());
        wr<uint32_t>(rdram(), states + 8, game::address_of<leaper_state_wait_right>());
        wr<uint32_t>(rdram(), states + 12, game::address_of<leaper_state_wait_left>());
        // All four sub-kinds share one motion descriptor and one entry, so a difference between
        // right and left in the results comes from the routines and not from this data.
        for (uint32_t sub = 0; sub < 4; sub++) {
            wr<uint32_t>(rdram(), base + Overlay::kLeaperMotions + 4 * sub, kMotions);
            wr<uint32_t>(rdram(), base + Overlay::kLeaperEntries + 4 * sub, kMotions + 0x100);
        }
        // Descriptor 0: start speed (2, -8), gravity 0.5.
        wr<float>(rdram(), kMotions + 8, 2.0f);
        wr<float>(rdram(), kMotions + 12, -8.0f);
        wr<float>(rdram(), kMotions + 24, 0.5f);
        wr<uint32_t>(rdram(), kMotions + 0x100 + 12, kMotions + 0x200);  // poses
        wr<float>(rdram(), base + Overlay::kOddLeapFactor, 1.5f);
        // Scales gravity near the top of the leap: 0.5 * 0.25 = 0.125 a frame.
        wr<float>(rdram(), base + Overlay::kTopFactor, 0.25f);
        wr<float>(rdram(), base + Overlay::kAngleEasing, 0.5f);
        wr<float>(rdram(), base + Overlay::kTrailZRight, 0.125f);
        wr<float>(rdram(), base + Overlay::kFollowerZ, 1.0f);
        // The splash routine is reached through a chain: the global holds the registry, the
        // registry holds the slot table, and the sixth word of that table holds the routine. Each
        // link has to be set, or the call cannot arrive at the fake.
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        ObjList::slots.set(rdram(), kRegistry, kSlots);
        splash = &fake(kSplash, "splash");
        wr<uint32_t>(rdram(), kSlots + 4 * 5, kSplash);
        ObjListSet::current.set(rdram(), ObjListSet::kAddress, kList);
        // No trail object exists while this returns 0, so the leap test judges trails by the
        // requests alone.
        pool_create = &replace<pool_object_create>("pool create").returns(0);
    }

    zadove::test::Record<GameObject> leaper() { return record<GameObject>(kLeaper); }
    // Plays one game frame. The state routine runs before the move, so a speed it sets counts in
    // the same frame. Nothing here calls motion_routine; without the added velocity the leaper
    // would hang at home and the leap would never end.
    void frame() {
        caller.call_addr(leaper().get(GameObject::state_routine), kLeaper);
        for (uint32_t i = 0; i < 2; i++)  // the default motion's part that matters
            leaper().set(GameObject::local_pos, i,
                         leaper().get(GameObject::local_pos, i) + leaper().get(GameObject::velocity, i));
    }
};

// The entry reads the kind from the halfword its argument points to and returns the address of the
// matching init, or 0 for a kind it does not serve, here 0x4139. Of the four calls just one sets
// up the pool, with room for 20 elements.
TEST_P(LeaperTest, EntryServesTheThreeKinds) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    for (auto [kind, init] : {std::tuple{0x413Au, game::address_of<leaper_init>()},
                              std::tuple{0x413Bu, game::address_of<leaper_follower_init>()}, std::tuple{0x4139u, 0u},
                              std::tuple{0x413Cu, game::address_of<leaper_trail_init>()}}) {
        wr<uint16_t>(rdram(), 0x80308000, static_cast<uint16_t>(kind));
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80308000u)), init) << std::hex << kind;
    }
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Overlay::kTrailPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Overlay::kTrailPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 20u);
}

TEST_P(LeaperTest, InitWaitsAtHomeWithItsFollower) {
    caller.call(leaper_init, kLeaper);
    // Starting at 100 instead of 0 is what shortens the first wait: 150 - 100 leaves 50 frames.
    EXPECT_EQ(LeaperWork::counter.get(rdram(), kWork), 100u);
    EXPECT_FLOAT_EQ(LeaperWork::home_x.get(rdram(), kWork), 10.0f);
    EXPECT_FLOAT_EQ(LeaperWork::home_y.get(rdram(), kWork), 100.0f);
    EXPECT_EQ(leaper().get(GameObject::state_routine), game::address_of<leaper_state_wait_right>());
    EXPECT_EQ(leaper().get(GameObject::hidden), 1);
    EXPECT_FLOAT_EQ(leaper().get(GameObject::local_rot, 2), 180.0f);
    EXPECT_EQ(leaper().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + Overlay::kLeaperGraphics);
    // The high half is the follower's kind, the low half the instance number from the fake. The
    // position follows as raw float bits, with z at the leaper's 5.0 less the 1.0 stored at
    // kFollowerZ.
    EXPECT_EQ(create->last_call().arg(0), 0x413B0210u);
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(4.0f));
    EXPECT_EQ(record<GameObject>(kFollower).get(GameObject::attach_mode), 1);
    alloc->returns(0);
    // Drops the handler from SetUp so that the plain 0 is returned. A leaper without a work block
    // must destroy itself and stop before it creates a follower, which is why create stays at the
    // one call from the first init.
    alloc->does(nullptr);
    caller.call(leaper_init, kLeaper);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(create->call_count(), 1u);
}

TEST_P(LeaperTest, LeapsAfter50FramesThenEvery150) {
    caller.call(leaper_init, kLeaper);
    int waited = 0;
    // The bound of 500 turns a leaper that never leaves its wait into a failed count instead of an
    // endless loop.
    while (leaper().get(GameObject::state_routine) == game::address_of<leaper_state_wait_right>() && waited < 500) {
        frame();
        waited++;
    }
    EXPECT_EQ(waited, 51);  // 50 frames counted, the leap on the next
    EXPECT_EQ(leaper().get(GameObject::sub_state), 0);
    EXPECT_EQ(sound->last_call().arg(0), 32u);
    // The leap: shown, odd random number scales the start speed by 1.5.
    EXPECT_EQ(leaper().get(GameObject::hidden), 0);
    // 180 degrees plus the 30 that the direction fake returns.
    EXPECT_FLOAT_EQ(leaper().get(GameObject::local_rot, 2), 210.0f);
    // Up and back down: a trail in every sixth frame, one splash, then the
    // wait of sub-kind 3 once below home.
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x211);
    // -1 stands for no trail yet, so the frame of the first request is kept and later frames
    // cannot overwrite it.
    int frames = 0, trails_at_first = -1;
    while (leaper().get(GameObject::sub_state) == 0 && frames < 500) {
        frame();
        frames++;
        if (pool_create->call_count() == 1 && trails_at_first < 0) trails_at_first = frames;
    }
    EXPECT_EQ(trails_at_first, 6);
    EXPECT_EQ(leaper().get(GameObject::sub_state), 3);
    EXPECT_EQ(leaper().get(GameObject::hidden), 1);
    ASSERT_EQ(splash->call_count(), 1u);
    EXPECT_EQ(splash->last_call().arg(0), 0x4008u);
    EXPECT_EQ(splash->last_call().arg(2), base + Overlay::kSplashParameters);
    // The splash makes the last sound of the leap, replacing the 32 of the take-off as the last
    // recorded call.
    EXPECT_EQ(sound->last_call().arg(0), 2u);
    // Kind 0x413C in the high half; the low twelve bits are the new instance number 0x211.
    EXPECT_EQ(pool_create->last_call().arg(1), 0x413C2211u);
    EXPECT_GT(instance.call_count(), 0u);
    // The next wait is the full 150 frames.
    waited = 0;
    while (leaper().get(GameObject::sub_state) == 3 && waited < 500) {
        frame();
        waited++;
    }
    // 150 frames counted and the leap on the next, so the counter restarts from 0 after a leap and
    // not from the 100 that init gives.
    EXPECT_EQ(waited, 151);
    EXPECT_EQ(leaper().get(GameObject::sub_state), 1);
}

TEST_P(LeaperTest, EvenRandomNumberHalvesTheLeap) {
    caller.call(leaper_init, kLeaper);
    for (auto [r, vy] : {std::tuple{2, -4.0f}, std::tuple{7, -12.0f}}) {
        random->returns(r);
        // Moved off home on purpose: a leap has to put the leaper back at its home height of 100
        // before it starts. The random number scales the vertical speed alone, -8 * 0.5 = -4 for 2
        // and -8 * 1.5 = -12 for 7, while the sideways speed stays 2.
        leaper().set(GameObject::local_pos, 1, 50.0f);
        caller.call(leaper_start_leap, kLeaper);
        EXPECT_FLOAT_EQ(leaper().get(GameObject::velocity, 1), vy);
        EXPECT_FLOAT_EQ(leaper().get(GameObject::velocity, 0), 2.0f);
        EXPECT_FLOAT_EQ(leaper().get(GameObject::local_pos, 1), 100.0f);
    }
}

TEST_P(LeaperTest, GravityIsGentlerNearTheTop) {
    caller.call(leaper_init, kLeaper);
    // Positive y is down. At -3.5 the full 0.5 is added, at -3.0 just 0.125, and at 3.25 on the
    // way down the full 0.5 again, so the gentle band includes a speed of exactly -3.
    for (auto [vy, after] : {std::tuple{-3.5f, -3.0f}, std::tuple{-3.0f, -2.875f}, std::tuple{3.25f, 3.75f}}) {
        leaper().set(GameObject::velocity, 1, vy);
        caller.call(leaper_gravity, kLeaper);
        EXPECT_FLOAT_EQ(leaper().get(GameObject::velocity, 1), after) << vy;
    }
}

TEST_P(LeaperTest, SplashOnlyComingDownNearHomeAndOnce) {
    caller.call(leaper_init, kLeaper);
    struct Case {
        float y, vy;
        bool splash;
    };
    // The order matters. With home at 100, a height of 83.0 is still too far up and 83.5 is near
    // enough; 90.0 fails while rising. The third case sets the splashed flag, and so the fourth,
    // which meets both conditions, stays quiet.
    for (Case c :
         {Case{83.0f, 1.0f, false}, Case{90.0f, -1.0f, false}, Case{83.5f, 1.0f, true}, Case{90.0f, 1.0f, false}}) {
        leaper().set(GameObject::local_pos, 1, c.y).set(GameObject::velocity, 1, c.vy);
        const size_t before = splash->call_count();
        // The offsets travel as raw bits because the O32 calling convention passes floats in
        // integer registers once the first argument is an integer.
        caller.call(leaper_splash, kLeaper, std::bit_cast<uint32_t>(-10.0f), std::bit_cast<uint32_t>(10.0f),
                    0xBBA3D70Au);
        EXPECT_EQ(splash->call_count(), before + (c.splash ? 1 : 0)) << c.y << " " << c.vy;
    }
    // The argument is the address of three floats. They belong to the third case: x is 10 - 10 = 0
    // and y is 83.5 + 10 = 93.5.
    const uint32_t at = splash->last_call().arg(1);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), at), 0.0f);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), at + 4), 93.5f);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), at + 8), 5.0f + std::bit_cast<float>(0xBBA3D70Au));
    // An empty slot: no splash, but the flag and the sound all the same.
    wr<uint32_t>(rdram(), kSlots + 4 * 5, 0u);
    // The flag is still set from the third case and would stop the routine early. Height 90 and
    // speed 1 remain from the fourth case and satisfy the other conditions.
    LeaperWork::splashed.set(rdram(), kWork, 0u);
    const size_t sounds = sound->call_count();
    caller.call(leaper_splash, kLeaper, 0u, 0u, 0u);
    EXPECT_EQ(LeaperWork::splashed.get(rdram(), kWork), 1u);
    EXPECT_EQ(sound->call_count(), sounds + 1);
}

TEST_P(LeaperTest, FollowerRidesScaledAndColoursItsLight) {
    wr<uint32_t>(rdram(), base + Overlay::kFollowerEntries, kMotions + 0x300);
    wr<uint32_t>(rdram(), kMotions + 0x300 + 12, kMotions + 0x200);
    wr<uint32_t>(rdram(), base + Overlay::kFollowerStates + 4, game::address_of<leaper_follower_state_ride>());
    // Scales take one float and colours three bytes per step, so step 2 reads the float at +8 and
    // the bytes from +6.
    wr<float>(rdram(), base + Overlay::kFollowerScales + 4 * 2, 1.25f);
    for (uint32_t i = 0; i < 3; i++)
        wr<uint8_t>(rdram(), base + Overlay::kCompanionColours + 6 + i, static_cast<uint8_t>(0x40 + i));
    caller.call(leaper_follower_init, kFollower);
    EXPECT_EQ(LeaperFollowerWork::companion.get(rdram(), kFollowerWork), kCompanion);
    EXPECT_EQ(record<GameObject>(kFollower).get(GameObject::state_routine),
              game::address_of<leaper_follower_state_ride>());
    EXPECT_FLOAT_EQ(record<GameObject>(kFollower).get(GameObject::local_pos, 1), 100.0f);
    // Changed after the init, so matching values show that the ride state copies position and
    // visibility from the leaper itself.
    leaper().set(GameObject::local_pos, 0, 33.0f).set(GameObject::hidden, 1);
    ObjStepBlock::step.set(rdram(), GameObject::step_block.at(kFollower), 2);
    caller.call(leaper_follower_state_ride, kFollower);
    auto follower = record<GameObject>(kFollower);
    EXPECT_FLOAT_EQ(follower.get(GameObject::local_pos, 0), 33.0f);
    EXPECT_FLOAT_EQ(follower.get(GameObject::local_scale, 0), 1.25f);
    EXPECT_FLOAT_EQ(follower.get(GameObject::local_scale, 1), 1.25f);
    EXPECT_EQ(follower.get(GameObject::hidden), 1);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(record<ObjGfx>(kCompanionGfx).get(ObjGfx::prim_colour, i), 0x40 + i);
}

TEST_P(LeaperTest, TrailEffectLivesFortyFrames) {
    constexpr uint32_t kTrail = 0x80303000, kTrailGfx = 0x80303400;
    FakeFunction& release = replace<object_tree_release>("release");
    wr<uint32_t>(rdram(), base + Overlay::kTrailStates + 4, game::address_of<leaper_trail_state_fade>());
    wr<uint32_t>(rdram(), base + Overlay::kTrailMotions, kMotions);
    wr<uint32_t>(rdram(), base + Overlay::kTrailEntries, kMotions + 0x100);
    wr<float>(rdram(), base + Overlay::kTrailScales, 0.5f);
    wr<uint8_t>(rdram(), base + Overlay::kTrailOpacity, 0x80);
    make<GameObject>(kTrail)
        .set(GameObject::gfx, kTrailGfx)
        .set(GameObject::work, kTrail + 0x800)
        .set(GameObject::local_scale, {4.0f, 8.0f, 1.0f});
    wr<uint32_t>(rdram(), kTrail + 0x800, 77u);  // a pool element's old record: cleared
    caller.call(leaper_trail_init, kTrail);
    // A pool element comes with its work block, so the init has to use the one in the object and
    // must not allocate another.
    EXPECT_EQ(alloc->call_count(), 0u);
    EXPECT_EQ(LeaperTrailWork::counter.get(rdram(), kTrail + 0x800), 0u);
    caller.call(leaper_trail_state_fade, kTrail);
    EXPECT_EQ(record<ObjGfx>(kTrailGfx).get(ObjGfx::prim_colour, 3), 0x80);
    EXPECT_FLOAT_EQ(record<GameObject>(kTrail).get(GameObject::local_scale, 0), 2.0f);
    EXPECT_FLOAT_EQ(record<GameObject>(kTrail).get(GameObject::local_scale, 1), 4.0f);
    // One call above, 38 here and one below make 40: the object must survive 39 calls and be
    // released on the 40th.
    for (int i = 1; i < 39; i++) caller.call(leaper_trail_state_fade, kTrail);
    EXPECT_EQ(release.call_count(), 0u);
    caller.call(leaper_trail_state_fade, kTrail);
    EXPECT_EQ(release.call_count(), 1u);
}

TEST_P(LeaperTest, NoTrailWhenInstancesOrTheListAreFull) {
    FakeFunction& listed = replace<object_pending_add>("list");
    pool_create->returns(0x80303000);
    // Instance number 1023 means that none is free, and a list of 150 objects is full. 149 is the
    // highest count that still allows a trail.
    for (auto [instance, live, made] :
         {std::tuple{1023, 0, false}, std::tuple{0x205, 150, false}, std::tuple{0x205, 149, true}}) {
        replace<kind_free_instance_number>("instance").returns(instance);
        ObjList::count.set(rdram(), kList, static_cast<int16_t>(live));
        const size_t before = pool_create->call_count();
        caller.call(leaper_make_trail, 1.0f, 2.0f, std::bit_cast<uint32_t>(3.0f));
        EXPECT_EQ(pool_create->call_count(), before + (made ? 1 : 0)) << instance << " " << live;
    }
    EXPECT_EQ(pool_create->last_call().arg(0), base + Overlay::kTrailPool);
    EXPECT_EQ(pool_create->last_call().arg(2), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(pool_create->last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    // The two refused trails must not reach the list either.
    EXPECT_EQ(listed.call_count(), 1u);
}

// An expectation written with a fixed link address instead of base plus offset would pass at the
// first value and fail at the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LeaperTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
