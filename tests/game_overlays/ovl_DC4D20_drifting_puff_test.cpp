// The drifting puff at its link address and elsewhere: the entry's pool and
// spawner service, the spawn (pool full, no work, a reused record's work),
// its start along the heading, the one deflection, the turn of at most a
// degree with its wrap, the growth's clamp and the fade to its release.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/drifting_puff.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::DriftingPuffOverlay;
using Work = game::DriftingPuffWork;

// Runs the overlay's routines over hand-built records in emulated memory, with the pool, the
// pending list and the random source faked. SetUp loads the overlay at the parameter address,
// fills its data with known numbers and links one puff to its graphics and work records. Tests of
// a puff's life begin with start, which fills the work and calls the init, then step the puff
// through its stored state routine or the update itself. The assertions spell out the numbers
// SetUp wrote, so changing a constant there means changing them too.
constexpr uint32_t kRom = 0xDC4D20, kLink = 0x8069EF70;
constexpr uint32_t kPuff = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800, kSource = 0x80301000;
constexpr uint32_t kRegistry = 0x80306000, kSlots = 0x80306100, kKindId = 0x80307000;

// Used by the fake sine and cosine and by the assertions alike, so both sides round the same
// double to the same float and can be compared exactly.
float deg_sin(float a) { return static_cast<float>(std::sin(a * M_PI / 180.0)); }
float deg_cos(float a) { return static_cast<float>(std::cos(a * M_PI / 180.0)); }

class DriftingPuffTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry i holds 0.5 * i, so the amount of a deflection tells which entry was picked: 1.5
        // can come from entry 3 alone.
        for (uint32_t i = 0; i < 8; i++) mem().write<float>(at(Data::kDeflections) + 4 * i, 0.5f * i);
        // Written as consecutive floats from kHalfTurn on, so a value's position here decides
        // which constant it becomes. In the assertions 1.0 and 0.5 are the factor and offset of
        // the x scale, 2.0 and 0.25 those of the y scale, 1.5 is added to the spawn's z, and the
        // last two multiply the source's scale.
        const float words[] = {3.14159265f, 0.125f, 1.0f, 0.5f, 2.0f, 0.25f, 0.1f,
                               0.2f,        0.05f,  3.0f, 4.0f, 1.5f, 0.5f,  0.75f};
        for (uint32_t i = 0; i < 14; i++) mem().write<float>(at(Data::kHalfTurn) + 4 * i, words[i]);
        make<GameObject>(kPuff).set(GameObject::gfx, kGfx).set(GameObject::work, kWork);
        make<GameObject>(kSource)
            .set(GameObject::world_pos, {10.0f, 20.0f, 30.0f})
            .set(GameObject::local_scale, {2.0f, 4.0f, 1.0f});
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // A free slot is marked by kEmpty, and the entry offers its spawner just where it finds
        // that mark, so the slots must be filled before the entry runs.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_sin(game::arg_f(ctx, 0)); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_cos(game::arg_f(ctx, 0)); });
        // The arc tangent's multiples of pi, as the game's data holds them.
        constexpr float kPi = 3.14159265f;
        put(game::MathConstants::half_pi_atan2, kPi / 2);
        put(game::MathConstants::minus_half_pi_atan2, -kPi / 2);
        put(game::MathConstants::pi_atan2_pos_y, kPi);
        put(game::MathConstants::pi_atan2_neg_y, kPi);
        // 0x13 is 19, and 19 & 7 is 3, the index into the eight deflections that the deflection
        // test expects.
        random = &replace<random_next>("random").returns(0x13);
        create = &replace<pool_object_create>("pool create").returns(kPuff);
        pending = &replace<object_pending_add>("pending");
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    void start(float heading, float speed) {
        // The init reads heading and speed from the work, so they must be in place before the
        // call. Growth goes back to zero so that a second start in the same test does not carry on
        // from the first.
        put(kWork, Work::heading, heading);
        put(kWork, Work::speed, speed);
        put(kWork, Work::growth, 0.0f);
        caller.call(drifting_puff_init, kPuff);
    }
    uint32_t opacity() const { return get(kGfx, ObjGfx::prim_colour[3]); }
    float angle() const { return get(kPuff, GameObject::local_rot[2]); }
    // Calls whatever routine the puff currently stores, so the init must have set one, and a
    // change of state would be followed on the next run.
    void run() { caller.call_addr(get(kPuff, GameObject::state_routine), kPuff); }
    uint32_t base = 0;
    FakeFunction *random = nullptr, *create = nullptr, *pending = nullptr;
};

TEST_P(DriftingPuffTest, EveryEntrySetsUpThePoolAndOffersTheSpawner) {
    FakeFunction& pool = replace<pool_init>("pool");
    FakeFunction& offer = replace<pointer_list_put>("offer");
    for (uint32_t slot_word : {uint32_t{ObjList::kEmpty}, 0x80123456u}) {
        // The first pass finds the slot free, the second finds another pointer in it. The pool is
        // set up in both, but the spawner is offered in the first alone.
        mem().write<uint32_t>(kSlots + 4 * Data::kSpawnerSlot, slot_word);
        mem().write<uint16_t>(kKindId, 0x1234);
        const size_t offered = offer.call_count();
        EXPECT_EQ(call_u32(drifting_puff_entry, kKindId), game::address_of<drifting_puff_init>());
        EXPECT_EQ(pool.last_call().arg(0), at(Data::kPool));
        EXPECT_EQ(pool.last_call().arg(1), at(Data::kPoolStorage));
        EXPECT_EQ(pool.last_call().arg(2), 20u);
        EXPECT_EQ(offer.call_count() - offered, slot_word == ObjList::kEmpty ? 1u : 0u) << "a taken slot kept";
    }
    EXPECT_EQ(pool.call_count(), 2u);
    // The second pass made no offer, so the last recorded call is still the one from the free
    // slot.
    EXPECT_EQ(offer.last_call().arg(1), Data::kSpawnerSlot);
    EXPECT_EQ(offer.last_call().arg(2), game::address_of<drifting_puff_spawn>());
}

TEST_P(DriftingPuffTest, TheSpawnerMakesAPuffAtItsSourceOrNothing) {
    FakeFunction& work = replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    struct Case {
        const char* what;
        uint32_t made, work_had, work_given, result;
    };
    // The reused record's work lies 0x40 past kWork, so a spawner that allocated again or wrote to
    // the usual address would be caught. With the pool full the allocator would still succeed,
    // which shows that the spawner stops before asking it.
    const Case cases[] = {{"fresh", kPuff, 0, kWork, kPuff},
                          {"reused", kPuff, kWork + 0x40, 0, kPuff},
                          {"pool full", 0, 0, kWork, 0},
                          {"no work", kPuff, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        create->returns(c.made);
        work.returns(c.work_given);
        put(kPuff, GameObject::work, c.work_had);
        const size_t allocs = work.call_count(), listed = pending->call_count(), gone = destroy.call_count();
        // Heading and speed follow an integer argument and are passed as their raw bits; the
        // create call's position is read back the same way.
        EXPECT_EQ(call_u32(drifting_puff_spawn, kSource, std::bit_cast<uint32_t>(45.0f), std::bit_cast<uint32_t>(3.0f)),
                  c.result);
        EXPECT_EQ(create->last_call().arg(0), at(Data::kPool));
        EXPECT_EQ(create->last_call().arg(1), Data::kId);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(2)), 10.0f);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 20.0f);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(4)), 30.0f + 1.5f);
        EXPECT_EQ(work.call_count() - allocs, c.made != 0 && c.work_had == 0 ? 1u : 0u);
        // A puff that was created but got no work is destroyed once, so its element is not left
        // behind. With the pool full there is nothing to destroy.
        EXPECT_EQ(destroy.call_count() - gone, c.made != 0 && c.result == 0 ? 1u : 0u);
        EXPECT_EQ(pending->call_count() - listed, c.result != 0 ? 1u : 0u);
        if (c.result != 0) {
            const uint32_t w = get(kPuff, GameObject::work);
            EXPECT_EQ(w, c.work_had != 0 ? c.work_had : kWork);
            EXPECT_EQ(get(w, Work::heading), 45.0f);
            EXPECT_EQ(get(w, Work::speed), 3.0f);
            // The puff's size comes from its source: 2 * 0.5 = 1 across and 4 * 0.75 = 3 in
            // height.
            EXPECT_EQ(get(kPuff, GameObject::local_scale[0]), 2.0f * 0.5f);
            EXPECT_EQ(get(kPuff, GameObject::local_scale[1]), 4.0f * 0.75f);
        }
    }
}

TEST_P(DriftingPuffTest, ItStartsAlongItsHeadingFacingIt) {
    struct Case {
        float heading;
    };
    for (const Case c : {Case{0.0f}, Case{90.0f}, Case{210.0f}}) {
        SCOPED_TRACE(c.heading);
        // Cleared for each heading, so the 1 found below was set by this init and not by the
        // previous one.
        put(game::ObjectRun::change_flag, uint8_t{0});
        start(c.heading, 3.0f);
        const float s = deg_sin(c.heading), co = deg_cos(c.heading);
        EXPECT_EQ(opacity(), 255u);
        EXPECT_EQ(get(kPuff, GameObject::state_routine), game::address_of<drifting_puff_state_leave>());
        EXPECT_EQ(get(kPuff, GameObject::velocity[0]), 3.0f * s);
        // Y grows downward, so heading 0 at speed 3 starts at -3, moving up. The target has the
        // opposite sign, 4, and a size that does not depend on the speed.
        EXPECT_EQ(get(kPuff, GameObject::velocity[1]), -3.0f * co);
        EXPECT_EQ(get(kPuff, GameObject::target_velocity[0]), 3.0f * s);
        EXPECT_EQ(get(kPuff, GameObject::target_velocity[1]), 4.0f * co);
        // The steps are magnitudes and stay positive whatever the heading: at 210 the sine is
        // -0.5, giving a starting x speed of -1.5 but an x step of 0.025.
        EXPECT_EQ(get(kPuff, GameObject::velocity_step[0]), std::fabs(s) * 0.05f);
        EXPECT_EQ(get(kPuff, GameObject::velocity_step[1]), 0.05f * std::fabs(co));
        EXPECT_EQ(angle(), -c.heading);
        EXPECT_EQ(get(kPuff, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    start(0.0f, 3.0f);
    EXPECT_EQ(get(kPuff, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kPuff, GameObject::velocity[1]), -3.0f);
}

TEST_P(DriftingPuffTest, DeflectedOnceOnItsSeventeenthUpdateAndGoneOnIts128th) {
    start(90.0f, 3.0f);
    int deflected_at = 0, released_at = 0;
    // The fake records the release without freeing anything, so the puff's fields can still be
    // read after the loop.
    FakeFunction& release = replace<object_tree_release>("release");
    for (int i = 1; i <= 130 && released_at == 0; i++) {
        // Taken before the update, since a deflection shows as a change of the target across a
        // single run. At heading 90 it goes from nearly 0 to 1.5.
        const float target_y = get(kPuff, GameObject::target_velocity[1]);
        run();
        if (deflected_at == 0 && get(kPuff, GameObject::target_velocity[1]) != target_y) deflected_at = i;
        if (release.call_count() != 0) released_at = i;
    }
    EXPECT_EQ(deflected_at, 17);
    EXPECT_EQ(random->call_count(), 1u);
    // Index 3: 1.5 along the heading's sine and cosine.
    EXPECT_NEAR(get(kPuff, GameObject::target_velocity[1]), 4.0f * deg_cos(90.0f) + 1.5f * deg_sin(90.0f), 1e-6f);
    // Opacity falls by 2 a run: 255 - 2 * 127 = 1 after the 127th. The 128th finds too little left
    // to take 2 from and releases the puff, leaving the 1 in place instead of wrapping below zero.
    EXPECT_EQ(released_at, 128);
    EXPECT_EQ(opacity(), 1u);
}

TEST_P(DriftingPuffTest, ItTurnsADegreeAFrameTowardItsMotion) {
    start(0.0f, 0.0f);
    struct Case {
        float vx, vy, angle, turned;
    };
    // The motion's heading: 180 atan2(vy, -vx) / pi + 90.
    const Case cases[] = {
        {0.0f, -1.0f, 10.0f, 9.0f},     // moving at 0: down by one
        {0.0f, -1.0f, 0.5f, 0.0f},      // within a degree: there
        {-1.0f, 0.0f, 270.0f, 271.0f},  // moving at 90, -180 off: wrapped to 180, up
        {-1.0f, 0.0f, -90.0f, -89.0f},  // moving at 90, 180 off: not wrapped, up
        {1.0f, 0.0f, 10.0f, 9.0f},      // moving at 270, 260 off: the short way down through 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Restored for each case so that no case depends on how many came before it.
        put(kGfx, ObjGfx::prim_colour[3], uint8_t{100});
        put(kPuff, GameObject::velocity[0], c.vx);
        put(kPuff, GameObject::velocity[1], c.vy);
        put(kPuff, GameObject::local_rot[2], c.angle);
        // In the last case atan2(0, -1) is pi, so the motion's heading is 270. The difference 270
        // - 10 = 260 is over 180 and becomes -100, hence one degree down to 9. A difference of
        // exactly 180 is kept while -180 becomes 180, so a half turn goes upward from either side.
        caller.call(drifting_puff_update, kPuff);
        EXPECT_NEAR(angle(), c.turned, 1e-4f);
    }
}

TEST_P(DriftingPuffTest, GrowthStopsAtOne) {
    start(0.0f, 0.0f);
    std::vector<float> x_scales;
    for (int i = 0; i < 10; i++) {
        caller.call(drifting_puff_update, kPuff);
        x_scales.push_back(get(kPuff, GameObject::local_scale[0]));
    }
    EXPECT_EQ(get(kWork, Work::growth), 1.0f);
    // 0.125 is exact in binary, so eight steps reach 1.0 without rounding and the scale is exactly
    // 1.0 * 1.0 + 0.5. The tenth update gives the same size because growth is held at 1.
    EXPECT_EQ(x_scales[7], 1.0f * 1.0f + 0.5f) << "growth 0.125 a frame: full at the 8th";
    EXPECT_EQ(x_scales[9], 1.5f);
    EXPECT_EQ(get(kPuff, GameObject::local_scale[1]), 2.0f * 1.0f + 0.25f);
}

// Expected data addresses are built from base, so the second address fails if the overlay's
// references still point at its link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DriftingPuffTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
