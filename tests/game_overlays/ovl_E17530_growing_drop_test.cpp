// The growing drop and its spawner at their link address and elsewhere:
// the entry's pool and kinds, the random helpers, the spawner's waits and
// refusals, the drop's set-up, growth about its pivot, its hang, its fall
// into water, the speed steps, and its bubbles while sinking and drifting.
#include <cmath>
#include <deque>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/growing_drop.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::GrowingDropOverlay;
using W = game::DropWork;

// The ROM offset picks the overlay to load. The link address is also one of the two load addresses
// the suite runs at, so both names are needed.
constexpr uint32_t kRom = 0xE17530, kLink = 0x8070C690;
// Fixed places for hand-made records. They must not overlap each other or the overlay at either
// load address, so check both before you move one or make a record larger.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kSet = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kEntries = 0x80300480, kDrop = 0x80300800, kCode = 0x8030B000;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kMotions = 0x8030C000;
constexpr uint32_t kSplash = 0x80703000, kBubbles = 0x80703100, kPan = 0x8030B100;
// These addresses are markers and hold no code. A test reads state_routine to see which sub-state
// was chosen, then calls the real state routine directly, so the markers are compared but not run.
constexpr uint32_t kDropState = 0x80704000;  // the drop's state words: kDropState + sub-state

// Runs the overlay's routines one at a time on a single hand-built object, with the random
// numbers, trigonometry and sound replaced, so a test can state the exact result of one call. The
// parameter is the load address, and expected overlay addresses are built from base.
class GrowingDropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        // The overlay goes in first because the tables and constants below are written over its
        // memory. A fatal failure here ends the set-up and gtest skips the test body.
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // One marker and one motion descriptor address per sub-state. The descriptors lie 0x100
        // apart, so the address handed to the motion loader shows which sub-state asked for it:
        // kMotions itself means sub-state 0.
        for (uint32_t sub = 0; sub < 6; sub++) {
            mem().write<uint32_t>(base + D::kDropStates + D::kDropStateRow + 4 * sub, kDropState + sub);
            mem().write<uint32_t>(base + D::kMotions + 4 * sub, kMotions + 0x100 * sub);
        }
        // Unlike the drop's table, this one gets the real routine, since the spawner test compares
        // state_routine with the address of the wait routine after the init.
        mem().write<uint32_t>(base + D::kSpawnerStates + 4, game::address_of<growing_drop_spawner_state_wait>());
        // Each value is a binary fraction that a float holds exactly, so sums and products of them
        // can be compared with EXPECT_EQ. A value such as 0.1 would bring rounding into those
        // checks. They are test values, different from the ones the scene test uses.
        const std::pair<uint32_t, float> floats[] = {
            {D::kSpawnDepth, 3.0f},         {D::kMaxGrowth, 0.25f},       {D::kGrowthStep, 0.125f},
            {D::kTouchableScale, 0.5f},     {D::kFallSpinStep, 0.5f},     {D::kSplashSpeedFactor, 0.5f},
            {D::kDragDown, 0.5f},           {D::kDragUp, 0.25f},          {D::kSinkSpinStep, 3.0f},
            {D::kSinkBubbleSpread, 0.5f},   {D::kSinkBubbleDepth, 2.0f},  {D::kSinkEndSpeed, 1.5f},
            {D::kDriftSpin, 2.0f},          {D::kDriftSpinDown, 1.5f},    {D::kDriftSpinUp, 0.5f},
            {D::kDriftBubbleSpread, 0.25f}, {D::kDriftBubbleDepth, 4.0f}, {D::kStartScale, 0.125f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // The words number themselves, from 100 for sinking and from 200 for drifting, so a
        // bubble's word tells both its table and its index: 102 is entry 2 of the sinking table.
        for (uint32_t i = 0; i < D::kSinkingBubbleWords; i++)
            mem().write<uint32_t>(base + D::kSinkingBubbles + 4 * i, 100 + i);
        for (uint32_t i = 0; i < D::kDriftingBubbleWords; i++)
            mem().write<uint32_t>(base + D::kDriftingBubbles + 4 * i, 200 + i);
        make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        // The work pointer leads back into the object's own inline area, the same address w()
        // returns, so what a routine writes through the pointer can be read with w().
        put(kObj, GameObject::work, GameObject::inline_work.at(kObj));
        put(kSet, ObjProbeSet::header, kHeader);
        // A single probe entry, so the code that tile() writes is the one tile the drop can meet.
        put(kHeader, ProbeHeader::count, 1u);
        put(kHeader, ProbeHeader::entries, kEntries);
        // Services are found through the globals: the registry's slots pointer leads to an array
        // of routine addresses, which set_slot() fills. A slot holding 0 stands for an absent
        // service.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // An empty integer queue gives 0, the low end of a range, so tests queue a value just
        // where the result depends on it.
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) { game::ret(ctx, pop(randoms)); });
        replace<random_unit_next>("random unit").does([this](uint8_t*, zadove_context* ctx) {
            // An empty queue gives 0.5 and not pop()'s zero, because 0.5 is the middle of a spread
            // and leaves the base value unchanged.
            game::ret_d(ctx, units.empty() ? 0.5 : pop(units));
        });
        // The angle arrives in degrees, while std::sin takes radians.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        replace<sound_args_pan>("pan").returns(kPan);
        // The fake is kept by pointer so that the tests can read its calls; it has to be set again
        // for each test, as this set-up does.
        sound = &replace<sound_request_effect>("sound");
    }
    template <class T>
    static T pop(std::deque<T>& q) {
        // Calling front() on an empty deque is undefined, so an empty queue yields the type's
        // zero.
        if (q.empty()) return T{};
        const T v = q.front();
        q.pop_front();
        return v;
    }
    uint32_t w() const { return GameObject::inline_work.at(kObj); }
    uint32_t state() const { return get(kObj, GameObject::state_routine); }
    void set_slot(uint32_t n, uint32_t routine) { mem().write<uint32_t>(kSlots + 4 * n, routine); }
    void tile(uint16_t code) { put(kEntries, ProbeEntry::code, code); }

    uint32_t base = 0;
    std::deque<uint32_t> randoms;
    std::deque<double> units;
    FakeFunction* sound = nullptr;
};

// The kind is read from the halfword whose address is passed in. An unknown kind gets 0 as its
// init, and the pool count is taken after all three calls, so a set-up on each entry would show as
// 3.
TEST_P(GrowingDropTest, EntryMakesThePoolOnceAndPicksTheInitByKind) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    for (const Case c : {Case{0x4000, 0u}, Case{D::kDropKind, game::address_of<growing_drop_init>()},
                         Case{D::kSpawnerKind, game::address_of<growing_drop_spawner_init>()}}) {
        mem().write<uint16_t>(kCode, c.kind);
        EXPECT_EQ(call_u32(growing_drop_entry, kCode), c.init) << c.kind;
    }
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 12u);
}

TEST_P(GrowingDropTest, RandomIntegerAndFloatKeepToTheirRanges) {
    struct IntCase {
        int32_t low, high;
        uint32_t random;
        int32_t result;
    };
    // The result is low + random mod (high - low + 1). For 440 to 500 the span is 61, so 60 gives
    // 500 and 61 wraps to 440. With 6 and 5 the span is 0, which cannot be a divisor, and the
    // result is 0.
    for (const IntCase c : {IntCase{440, 500, 0, 440}, IntCase{440, 500, 60, 500}, IntCase{440, 500, 61, 440},
                            IntCase{5, 5, 7, 5}, IntCase{6, 5, 7, 0}, IntCase{-3, 3, 10, 0}}) {
        randoms = {c.random};
        EXPECT_EQ(static_cast<int32_t>(
                      call_u32(growing_drop_random_int, static_cast<uint32_t>(c.low), static_cast<uint32_t>(c.high))),
                  c.result)
            << c.low << ".." << c.high << " by " << c.random;
    }
    struct FloatCase {
        float base, spread;
        double unit;
        float result;
    };
    // The result is base - spread + 2 * spread * unit: with base 1, spread 2 and unit 0.75 that is
    // -1 + 3 = 2. A zero or negative spread returns the base; the formula alone would give 3 for
    // the last case.
    for (const FloatCase c : {FloatCase{1.0f, 2.0f, 0.0, -1.0f}, FloatCase{1.0f, 2.0f, 0.75, 2.0f},
                              FloatCase{1.0f, 0.0f, 0.0, 1.0f}, FloatCase{1.0f, -2.0f, 0.0, 1.0f}}) {
        units = {c.unit};
        caller.call(growing_drop_random_float, c.base, c.spread);
        EXPECT_FLOAT_EQ(caller.ctx()->f0.fl, c.result) << c.base << " +- " << c.spread;
    }
}

TEST_P(GrowingDropTest, SpawnerMakesADropAtOnceThenWaitsEvenWhenNoneCanBeMade) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x203);
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kDrop);
    FakeFunction& listed = replace<object_pending_add>("listed");
    FakeFunction& rebind = replace<probe_header_rebind>("rebind");
    caller.call(growing_drop_spawner_init, kObj);
    EXPECT_EQ(state(), game::address_of<growing_drop_spawner_state_wait>());
    EXPECT_EQ(get(kObj, GameObject::hidden), 1u);
    for (uint32_t i = 0; i < 3; i++) put(kObj, GameObject::world_pos[i], 10.0f * (i + 1));
    // The wait is drawn from 440 to 500, so 30 gives the 470 expected in kind_word, which serves
    // the spawner as its countdown.
    randoms = {30};
    caller.call(growing_drop_spawner_state_wait, kObj);
    ASSERT_EQ(create.call_count(), 1u) << "the first frame";
    EXPECT_EQ(create.last_call().arg(0), base + D::kPool);
    // The id joins the kind in the upper half with the free instance number 0x203 in the lower
    // half.
    EXPECT_EQ(create.last_call().arg(1), 0x461C0203u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(10.0f));
    // The drop is placed at the spawner's depth of 30 less the spawn depth of 3.
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(27.0f));
    EXPECT_EQ(listed.last_call().arg(0), kDrop);
    EXPECT_EQ(rebind.last_call().arg(0), kDrop);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 470);
    // The whole wait passes without a second drop; a call that finds the count already at 0 is the
    // one that spawns.
    for (int i = 0; i < 470; i++) caller.call(growing_drop_spawner_state_wait, kObj);
    EXPECT_EQ(create.call_count(), 1u);
    // Neither a full pool nor instance 1023 makes anything; the wait starts again.
    for (const bool no_instance : {false, true}) {
        create.returns(0);
        instance.returns(no_instance ? 1023 : 0x204);
        put(kObj, GameObject::kind_word, 0);
        randoms = {0};
        caller.call(growing_drop_spawner_state_wait, kObj);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 440);
    }
    // The full pool accounts for the second create call. Instance 1023 is turned away before the
    // pool is asked, so it adds none, and neither refusal lists an object.
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(listed.call_count(), 1u);
}

TEST_P(GrowingDropTest, DropStartsSmallAndTiltedWithItsSoundOrNotAtAllWithoutWork) {
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    FakeFunction& motion = replace<object_motion_params_load>("motion");
    bool work_given = false;
    replace<object_work_alloc>("work").does(
        [&](uint8_t*, zadove_context* ctx) { game::ret(ctx, work_given ? GameObject::inline_work.at(kObj) : 0u); });
    put(kObj, GameObject::work, 0u);
    // A marker value: if the init went on without work, it would overwrite this state.
    put(kObj, GameObject::state_routine, 0x1234u);
    caller.call(growing_drop_init, kObj);
    EXPECT_EQ(state(), 0x1234u) << "no state without work";
    EXPECT_EQ(sound->call_count(), 0u);

    work_given = true;
    put(kObj, GameObject::local_pos[0], 50.0f);
    put(kObj, GameObject::local_pos[1], 60.0f);
    caller.call(growing_drop_init, kObj);
    EXPECT_EQ(state(), kDropState + 0);
    // The pivot is the position the drop was placed at. It has to be saved before the first growth
    // step, because growing rewrites local_pos from the pivot.
    EXPECT_EQ(get(w(), W::pivot_x), 50.0f);
    EXPECT_EQ(get(w(), W::pivot_y), 60.0f);
    EXPECT_EQ(get(w(), W::growth), 0.125f) << "grown once";
    // Start scale 0.125 plus the first growth of 0.125.
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), -42.0f);
    EXPECT_EQ(leave.last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(motion.last_call().arg(1), kMotions) << "sub-state 0, variant 0";
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 558u);
    EXPECT_EQ(sound->last_call().arg(1), kPan);
}

TEST_P(GrowingDropTest, GrowthKeepsTheStemOnItsPivot) {
    struct Case {
        float angle, growth, scale;
        float x, y;  // from the pivot
    };
    // Scale 1.0 plus the rate 0.25 (capped): F = 2.5, J = 2.75.
    for (const Case c : {Case{0.0f, 0.0f, 1.125f, 2.5f, 2.75f}, Case{0.0f, 0.25f, 1.0f, 2.5f, 2.75f},
                         Case{90.0f, 0.25f, 1.0f, 2.75f, -2.5f}, Case{-90.0f, 0.25f, 1.0f, -2.75f, 2.5f}}) {
        SCOPED_TRACE(c.angle);
        put(w(), W::pivot_x, 100.0f);
        put(w(), W::pivot_y, 200.0f);
        put(w(), W::growth, c.growth);
        put(kObj, GameObject::local_rot[2], c.angle);
        put(kObj, GameObject::local_scale[0], c.scale);
        put(kObj, GameObject::local_scale[1], c.scale);
        caller.call(growing_drop_grow, kObj);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::local_scale[0]), 1.25f);
        EXPECT_FLOAT_EQ(get(w(), W::growth), c.growth == 0.0f ? 0.125f : 0.25f);
        EXPECT_NEAR(get(kObj, GameObject::local_pos[0]), 100.0f + c.x, 1e-4f);
        EXPECT_NEAR(get(kObj, GameObject::local_pos[1]), 200.0f + c.y, 1e-4f);
    }
}

TEST_P(GrowingDropTest, SproutsGrowsAndHangsTwentyFourFramesBeforeItFalls) {
    FakeFunction& join = replace<object_join_contact_lists>("join lists");
    replace<object_motion_params_load>("motion");
    put(kObj, GameObject::local_scale[0], 0.25f);
    put(kObj, GameObject::local_scale[1], 0.25f);
    put(kObj, GameObject::sub_state, D::kSprouting);
    caller.call(growing_drop_state_sprout, kObj);
    EXPECT_EQ(join.call_count(), 0u) << "0.375 is below 0.5";
    // The rate is now 0.25, so the scale goes from 0.375 to 0.625, past the touchable scale of
    // 0.5. That is when the drop joins the contact lists and moves on.
    caller.call(growing_drop_state_sprout, kObj);
    EXPECT_EQ(join.call_count(), 1u);
    EXPECT_EQ(state(), kDropState + D::kGrowing);
    int frames = 0;
    // The frame limits here and below turn a state that never ends into a failed check instead of
    // a hang.
    while (state() == kDropState + D::kGrowing && frames < 20) {
        caller.call(growing_drop_state_grow, kObj);
        frames++;
    }
    EXPECT_EQ(state(), kDropState + D::kHanging);
    EXPECT_GE(get(kObj, GameObject::local_scale[0]), 1.0f);
    frames = 0;
    while (state() == kDropState + D::kHanging && frames < 40) {
        caller.call(growing_drop_state_hang, kObj);
        frames++;
    }
    EXPECT_EQ(frames, 24);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 577u);
}

TEST_P(GrowingDropTest, FallsSpinningUntilWaterSplashesItEvenWithoutASplashService) {
    replace<object_motion_params_load>("motion");
    FakeFunction& probe = replace<probe_set_step>("probe step");
    std::vector<uint32_t> splash;
    fake(kSplash, "splash").does([&](uint8_t* rdram, zadove_context* ctx) {
        splash = {game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2)};
    });
    put(kObj, GameObject::velocity_step[1], 1.0f);
    put(kObj, GameObject::target_velocity[1], 2.5f);
    tile(0x0301);
    // The speed runs 1, 2, 2.5, 2.5. The spin runs 0.5, 1, 1, 1, and adding it to the angle each
    // frame gives the 3.5 checked below.
    for (int i = 0; i < 4; i++) caller.call(growing_drop_state_fall, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 2.5f) << "at its target";
    EXPECT_EQ(get(w(), W::spin), 1.0f) << "spin capped";
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), 3.5f);
    EXPECT_EQ(probe.last_call().arg(1), kSet);
    EXPECT_EQ(state(), 0u) << "no water yet";
    // The second pass has no splash service, yet the sinking state, halved speed and sound must
    // come out the same. Speed and state are put back first, as the pass before changed both.
    for (const uint32_t slot : {kSplash, 0u}) {
        set_slot(D::kSplashSlot, slot);
        put(kObj, GameObject::velocity[1], 2.0f);
        put(kObj, GameObject::state_routine, 0u);
        tile(0x1701);
        caller.call(growing_drop_state_fall, kObj);
        EXPECT_EQ(state(), kDropState + D::kSinking);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 1.25f) << "(2 + 1 capped at 2.5) halved";
        EXPECT_EQ(sound->last_call().arg(0), 45u);
    }
    // Recorded on the first pass alone. The position is passed as an address inside the object,
    // and the scale as one inside the overlay, so the latter moves with the load address.
    EXPECT_EQ(splash, (std::vector<uint32_t>{GameObject::local_pos.at(kObj), base + D::kSplashScale, 2u}));
    EXPECT_EQ(sound->call_count(), 2u);
}

TEST_P(GrowingDropTest, SpeedStepsHoldAtTheTargetAndTheWaterDrags) {
    struct Case {
        bool drag;
        float v, step, target, result;
    };
    // The step is added first, then the speed is held at the target: a ceiling if positive, a
    // floor if negative. Drag then takes away factor * v + factor * v squared against the motion.
    // The last case shows that the direction of the speed picks the factor, since its target is
    // negative but the downward 0.5 applies.
    const Case cases[] = {
        {false, 1.0f, 0.5f, 2.0f, 1.5f},     {false, 1.9f, 0.5f, 2.0f, 2.0f},
        {false, -1.0f, -2.0f, -2.5f, -2.5f}, {false, 0.0f, 1.0f, -1.0f, 1.0f},  // a negative target is a floor
        {true, 1.0f, 1.0f, 5.0f, -1.0f},                                        // 2 - 0.5 * 2 - 0.5 * 4
        {true, -1.0f, -1.0f, -5.0f, -0.5f},                                     // -2 + 0.25 * 2 + 0.25 * 4
        {true, 1.0f, 1.0f, -5.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag << " " << c.v << " " << c.step << " " << c.target);
        put(kObj, GameObject::velocity[1], c.v);
        put(kObj, GameObject::velocity_step[1], c.step);
        put(kObj, GameObject::target_velocity[1], c.target);
        caller.call(c.drag ? growing_drop_drag_step : growing_drop_speed_step, kObj);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[1]), c.result);
    }
}

TEST_P(GrowingDropTest, BubblesOnlyWhileTheirServiceIsThere) {
    replace<object_motion_params_load>("motion");
    struct Bubble {
        float x, y, z, speed;
        uint32_t word, drop;
    };
    std::vector<Bubble> bubbles;
    // The first two floats come in f12 and f14, as the MIPS o32 convention has it. The later ones
    // travel as plain words, so their bits are turned back into floats.
    fake(kBubbles, "bubbles").does([&](uint8_t* rdram, zadove_context* ctx) {
        bubbles.push_back({ctx->f12.fl, ctx->f14.fl, std::bit_cast<float>(game::arg_u32(rdram, ctx, 2)),
                           std::bit_cast<float>(game::arg_u32(rdram, ctx, 3)), game::arg_u32(rdram, ctx, 4),
                           game::arg_u32(rdram, ctx, 5)});
    });
    for (uint32_t i = 0; i < 3; i++) put(kObj, GameObject::world_pos[i], 100.0f * (i + 1));
    put(kObj, GameObject::target_velocity[1], -4.0f);
    put(kObj, GameObject::velocity[1], 3.0f);
    put(kObj, GameObject::velocity_step[1], -1.0f);
    // Sinking: every frame; the units give x, y and speed, the integer the word.
    set_slot(D::kBubbleSlot, kBubbles);
    // A unit of 1.0 puts x at the top of its range, 0.0 puts y at the bottom and 0.5 leaves the
    // speed in the middle. The order matters, as the values are taken in turn.
    units = {1.0, 0.0, 0.5};
    randoms = {10};
    caller.call(growing_drop_state_sink, kObj);
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_FLOAT_EQ(bubbles[0].x, 133.0f);
    EXPECT_FLOAT_EQ(bubbles[0].y, 190.0f);
    EXPECT_FLOAT_EQ(bubbles[0].z, 298.0f);
    EXPECT_FLOAT_EQ(bubbles[0].speed, -1.0f);
    EXPECT_EQ(bubbles[0].word, 102u) << "10 mod 8";
    EXPECT_EQ(bubbles[0].drop, kObj);
    EXPECT_EQ(get(w(), W::spin), 3.0f);
    EXPECT_EQ(state(), 0u) << "1.5 is not above 2.0";
    // The speed falls from 2 to 1, below the end speed of 1.5, so the drop starts to drift. This
    // call makes a bubble too, hence the clear() below.
    caller.call(growing_drop_state_sink, kObj);
    EXPECT_EQ(state(), kDropState + D::kDrifting);
    EXPECT_EQ(get(w(), W::spin), 6.0f);

    // Drifting: on frames that are multiples of 48 only; the spin settles to 2.
    bubbles.clear();
    put(kObj, GameObject::velocity[1], 0.0f);
    put(kObj, GameObject::velocity_step[1], 0.0f);
    std::vector<float> spins;
    // Frames 95 to 99 hold one multiple of 48, which is 96. The spin drops from 6 by 1.5 a frame,
    // and the third step would reach 1.5, so it stops at 2.
    for (int32_t frame = 95; frame < 100; frame++) {
        put(GameGlobals::kAddress, GameGlobals::frame_counter, frame);
        caller.call(growing_drop_state_drift, kObj);
        spins.push_back(get(w(), W::spin));
    }
    EXPECT_EQ(spins, (std::vector<float>{4.5f, 3.0f, 2.0f, 2.0f, 2.0f}));
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_FLOAT_EQ(bubbles[0].z, 296.0f);
    EXPECT_EQ(bubbles[0].word, 200u);

    // Without the service nothing is drawn from the random numbers either.
    set_slot(D::kBubbleSlot, 0u);
    // One value must be queued for this check: an empty queue would keep its size even if a number
    // were drawn. Sinking is used because it makes a bubble every frame when the service is there.
    units = {0.25};
    caller.call(growing_drop_state_sink, kObj);
    EXPECT_EQ(units.size(), 1u);
    EXPECT_EQ(bubbles.size(), 1u);
}

// The second address differs from the link address, so an overlay reference that was not adjusted
// to where the code was loaded would miss the tables written at base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingDropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
