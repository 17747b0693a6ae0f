// The undulating swimmer at its link address and elsewhere: its entry's pool
// and launch service, the launch and its refusals, the set-up with its end
// pieces, the wave and its tendencies, the columns, the tile search, the
// contact, the looping sound and the ribbon's display list.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/undulating_swimmer.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::UndulatingSwimmerOverlay;
using W = game::UndulatingSwimmerWork;

// kLink is also one of the two load addresses passed in at the foot of the file, so the base under
// test comes from GetParam() and not from this constant.
constexpr uint32_t kRom = 0xD9E4B0, kLink = 0x80677F70;
// Hand-laid records in emulated memory, 0x400 apart for objects. Their fields are set up by the
// fixture or by the single tests.
constexpr uint32_t kObj = 0x80300000, kHead = 0x80300400, kTail = 0x80300800, kPlayer = 0x80300C00;
constexpr uint32_t kGfx = 0x80301000, kHeadGfx = 0x80301100, kTailGfx = 0x80301200;
constexpr uint32_t kSet = 0x80301300, kHeader = 0x80301400, kWork = 0x80310000;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kPosition = 0x8030B000, kKindId = 0x8030B100;
// The display list grows up from kList while the vertices are taken down from kScratchTop, so one
// buffer record describes both ends of the free room.
constexpr uint32_t kBuffer = 0x80320000, kList = 0x80321000, kScratchTop = 0x80328000, kOffset = 0x8030B200;
// Markers for the two state routines. They are compared with what the swimmer stores and are never
// called; the tests call the real routines by name.
constexpr uint32_t kFirst = 0x80702000, kRunning = 0x80702100;

// Runs the real overlay code against hand-made records, with the services it calls replaced by
// fakes. A test therefore judges two things: the fields the code wrote and the arguments it passed
// on. The fakes keep counting for the whole test, which is why loops over cases compare counts
// before and after.
class UndulatingSwimmerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // A failed ASSERT here ends the set-up, and gtest then skips the test body, so nothing
        // runs on an overlay that did not load.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        word(D::kStateTable, kFirst);
        word(D::kStateTable + 4, kRunning);
        // Four different biases, each an exact binary fraction, so a sum in the wave test names
        // the bias that went into it and can be compared without tolerance. With a sine of 0.125,
        // for example, 0.375 can only be 0.125 + 0.25.
        const std::pair<uint32_t, float> values[] = {{D::kRiseBiasBelow, 0.25f},
                                                     {D::kRiseBiasAbove, 0.5f},
                                                     {D::kSinkBiasBelow, 1.0f},
                                                     {D::kSinkBiasAbove, 2.0f},
                                                     {D::kContactHeightScale, 0.5f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        // The kind goes in the upper half of the id word. The scale is 1, so it does not change
        // any worked size below.
        make<GameObject>(kObj)
            .set(GameObject::id, uint32_t{D::kKind} << 16)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<GameObject>(kHead).set(GameObject::id, 0x45622000u).set(GameObject::gfx, kHeadGfx);
        make<GameObject>(kTail).set(GameObject::id, 0x45632000u).set(GameObject::gfx, kTailGfx);
        // The height of 100 is the middle of the band the wave test steps around; the kind code is
        // what lets the contact accept this object.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::world_pos, {0.0f, 100.0f, 0.0f});
        // The contact routine is stored through this pointer, so it is looked for in kHeader and
        // not in the object.
        put(kSet, game::ObjProbeSet::header, kHeader);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        work = &replace<object_work_alloc>("work memory");
        give_work(true);
        // 0x205 fits in the low ten bits of an id. Joined with the class bits 0x2000 it gives the
        // 0x2205 expected of the end pieces.
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        // Hands out the head first, then the tail, then 0 once ends_possible is reached. With
        // ends_possible at 1, the head is made and the tail fails.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, ends_made < ends_possible ? (ends_made++ == 0 ? kHead : kTail) : 0u);
        });
        attach = &replace<object_child_attach>("attach");
        registered = &replace<object_category_lists_register>("lists");
        // This fake only records the call: the object's fields stay as they were. A test that
        // depends on the effect of a destroy must supply it with does().
        destroy = &replace<object_destroy>("destroy");
        replace<vector_zero_sign_clear>("zero signs");
        player = &replace<player_find>("player").returns(kPlayer);
    }
    // Work memory handed out, or refused.
    void give_work(bool given) {
        // The pointer goes into the object's work field as well as the return value. A refusal
        // returns 0 and leaves the field alone, so an old pointer would survive unless the test
        // clears it first. The flag is captured by value because the lambda outlives this call.
        work->does([given](uint8_t* rdram, zadove_context* ctx) {
            if (given) GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, given ? kWork : 0u);
        });
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Clears what an earlier run left, so that one test can set up the same object repeatedly.
    // Without the reset of ends_made, a second run would get 0 from the create fake and fail.
    void init() {
        put(kObj, GameObject::work, 0u);
        ends_made = 0;
        caller.call(wave_swimmer_init, kObj);
    }
    // b is the buffer, c the column and k the edge: 0 for the upper value of the pair, 1 for the
    // lower. The values are signed 16-bit, hence the step of 2 bytes.
    int16_t x_of(uint32_t b, uint32_t c, uint32_t k) { return rd<int16_t>(rdram(), W::x_pair(kWork, b, c) + 2 * k); }
    int16_t y_of(uint32_t b, uint32_t c, uint32_t k) { return rd<int16_t>(rdram(), W::y_pair(kWork, b, c) + 2 * k); }

    uint32_t base = 0;
    int ends_made = 0, ends_possible = 2;
    FakeFunction *work = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr;
    FakeFunction *registered = nullptr, *destroy = nullptr, *player = nullptr;
};

// One call for another kind and two for its own must all return the same init routine, yet add up
// to a single pool set-up.
TEST_P(UndulatingSwimmerTest, EntrySetsUpThePoolAndSlot36OnceForItsKind) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    for (const uint16_t kind : {uint16_t{0x4562}, D::kKind, D::kKind}) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(wave_swimmer_entry, kKindId), game::address_of<wave_swimmer_init>()) << kind;
    }
    // ASSERT and not EXPECT, since last_call() below needs a recorded call.
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), at(D::kPool));
    EXPECT_EQ(pool.last_call().arg(1), at(D::kPoolStorage));
    EXPECT_EQ(pool.last_call().arg(2), D::kPoolElements);
    EXPECT_EQ(mem().read<uint32_t>(kSlots + 4 * D::kServiceSlot), game::address_of<wave_swimmer_launch>());
}

TEST_P(UndulatingSwimmerTest, SetUpMakesTheRibbonAndBothEnds) {
    init();
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kFirst);
    // This word has two uses: a set-up that fails leaves 1 here, and the tendency timer later
    // counts frames in it. It must therefore start at 0.
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<wave_swimmer_remove>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<wave_swimmer_contact>());
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<wave_swimmer_draw>());
    // A pointer into the overlay's own data, so it has to follow the load address.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), at(D::kDisplay));
    EXPECT_EQ(get(kWork, W::half_height), 6.0f);
    // All three buffers: a flat ring, x from -1600 in steps of 100, the
    // height tapering by a 64th per column.
    for (uint32_t b = 0; b < 3; b++) {
        EXPECT_EQ(x_of(b, 0, 0), -1600);
        EXPECT_EQ(x_of(b, 31, 1), 1500);
        EXPECT_EQ(y_of(b, 0, 0), 300);
        EXPECT_EQ(y_of(b, 0, 1), -300);
        // Column 16 keeps 48/64 of the full 300, which is 225. The conversion to 16 bits cuts
        // toward zero, so -154.7 in the last column becomes -154 and not -155.
        EXPECT_EQ(y_of(b, 16, 0), 225);
        EXPECT_EQ(y_of(b, 31, 1), -154);  // 6 x 50 x 33/64 = 154.7
    }
    ASSERT_EQ(create->call_count(), 2u);
    // The kind in the upper half, then 0x2000 joined with the instance number 0x205. Head and tail
    // differ in the kind alone.
    EXPECT_EQ(create->calls()[0].arg(0), 0x45622205u);
    EXPECT_EQ(create->calls()[1].arg(0), 0x45632205u);
    // Arguments are recorded as raw register words, so a float is compared by its bit pattern.
    EXPECT_EQ(create->calls()[0].arg(3), zadove_float_to_bits(-0.001f));
    EXPECT_EQ(get(kWork, W::head_end), kHead);
    EXPECT_EQ(get(kWork, W::tail_end), kTail);
    // Both ends share the attach mode and the state routine; the frame tells them apart, 0 for the
    // head and 1 for the tail.
    for (const auto& [end, pose] : {std::pair{kHead, 0}, std::pair{kTail, 1}}) {
        EXPECT_EQ(get(end, GameObject::attach_mode), 2);
        EXPECT_EQ(get(end, GameObject::state_routine), game::address_of<wave_swimmer_end_state>());
        EXPECT_EQ(get(end, GameObject::frame_id), pose);
        EXPECT_EQ(get(end, GameObject::id_low), 0x2205);
    }
    EXPECT_EQ(attach->call_count(), 2u);
    EXPECT_EQ(registered->call_count(), 2u);
    EXPECT_EQ(destroy->call_count(), 0u);
}

// The four failures differ in who cleans up. Without work memory the set-up only leaves its mark
// and destroys nothing, so the launch has to give the object back; in the other three cases the
// set-up destroys the body itself.
TEST_P(UndulatingSwimmerTest, AMissingEndOrWorkFailsTheSetUp) {
    struct Case {
        const char* what;
        bool no_work;
        uint16_t instance;
        int ends;
        uint32_t destroyed;
    };
    const Case cases[] = {{"no work memory", true, 0x205, 2, 0},
                          {"no instance number", false, 1023, 2, 1},
                          {"the head not made", false, 0x205, 0, 1},
                          {"the tail not made", false, 0x205, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        give_work(!c.no_work);
        instance->returns(c.instance);
        ends_possible = c.ends;
        const uint32_t before = destroy->call_count();
        init();
        EXPECT_EQ(get(kObj, GameObject::kind_word), 1);
        EXPECT_EQ(destroy->call_count() - before, c.destroyed);
        if (c.destroyed != 0) {
            EXPECT_EQ(destroy->last_call().arg(0), kObj);
        }
    }
}

TEST_P(UndulatingSwimmerTest, LaunchListsASwimmerOrGivesAFailedOneBack) {
    FakeFunction& pooled = replace<pool_object_create>("pool create").returns(kObj);
    FakeFunction& listed = replace<object_pending_add>("list");
    FakeFunction& rebind = replace<probe_header_rebind>("rebind");
    const float position[3] = {10.0f, 20.0f, 30.0f};
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kPosition + 4 * i, position[i]);
    // The low ten bits are empty, so the instance 0x205 can be seen going in: 0x2400 + 0x205 =
    // 0x2605.
    put(kObj, GameObject::id_low, uint16_t{0x2400});
    ends_made = 0;
    EXPECT_EQ(call_u32(wave_swimmer_launch, kPosition, 1u), kObj);
    EXPECT_EQ(pooled.last_call().arg(0), at(D::kPool));
    EXPECT_EQ(pooled.last_call().arg(1), 0x45640000u);
    EXPECT_EQ(pooled.last_call().arg(4), zadove_float_to_bits(30.0f));
    EXPECT_EQ(get(kObj, GameObject::id_low), 0x2605) << "class bits kept, the instance put in";
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(rebind.call_count(), 1u);

    // No work memory: the element is given back, not left unlisted in the pool.
    put(kObj, GameObject::work, 0u);
    // An owner that still reads as held, so the launch has to destroy the object. The recording
    // fake does not change it, and the next case starts with the same owner.
    put(kObj, GameObject::owner, uint8_t{3});
    give_work(false);
    EXPECT_EQ(call_u32(wave_swimmer_launch, kPosition, 0u), 0u);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
    // An end not made: the set-up destroyed it (its element free again); not twice.
    give_work(true);
    put(kObj, GameObject::work, 0u);
    ends_made = 0;
    ends_possible = 0;
    // Here the destroy marks the element free, as the launch expects to find it after a set-up
    // that cleaned up. The count may then rise by one, from 1 to 2; a rise to 3 would mean the
    // launch destroyed the element a second time.
    destroy->does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::owner.set(rdram, game::arg_u32(rdram, ctx, 0), GameObject::kOwnerFreeElement);
    });
    EXPECT_EQ(call_u32(wave_swimmer_launch, kPosition, 0u), 0u);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(listed.call_count(), 1u);
    pooled.returns(0);
    EXPECT_EQ(call_u32(wave_swimmer_launch, kPosition, 0u), 0u) << "the pool is full";
}

// Tendency 1 adds no bias. Tendency 2 pulls the wave toward the player's height and tendency 3
// pushes it away: at y 50, with the player at 100, 2 adds 0.25 and 3 takes off 1.0. The edges of
// the band, 90 and 110, still count as inside, and without a player the bias is dropped.
TEST_P(UndulatingSwimmerTest, TheWaveLeansByTendencyOutsideThePlayersBand) {
    init();
    // A fixed sine takes the phase out of the sums, leaving the bias as the sole difference
    // between cases.
    replace<angle_sine>("sine").returns_f(0.125f);
    struct Case {
        uint8_t tendency;
        float y;  // the player's at 100
        bool no_player;
        float added;
    };
    const Case cases[] = {{1, 50.0f, false, 0.125f},  {2, 89.0f, false, 0.375f},   {2, 90.0f, false, 0.125f},
                          {2, 110.0f, false, 0.125f}, {2, 111.0f, false, -0.375f}, {3, 50.0f, false, -0.875f},
                          {3, 150.0f, false, 2.125f}, {3, 50.0f, true, 0.125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.tendency} << " at " << c.y);
        player->returns(c.no_player ? 0u : kPlayer);
        // Old entries hold 1.0 so that the two rules can be told apart: an old entry keeps its
        // value and gains the sum, while the entry that becomes the head is cleared before it
        // gains the same sum.
        for (uint32_t i = 0; i < W::kRing; i++) put(kWork, W::ring[i], 1.0f);
        put(kObj, GameObject::sub_state, c.tendency);
        put(kObj, GameObject::world_pos[1], c.y);
        put(kWork, W::head, int16_t{5});
        caller.call(wave_swimmer_wave_step, kObj);
        EXPECT_EQ(get(kWork, W::head), 4);
        EXPECT_EQ(get(kWork, W::ring[4]), c.added) << "the new head starts flat";
        EXPECT_EQ(get(kWork, W::ring[63]), 1.0f + c.added);
    }
    // The head moves back past 0 to 63; the phase wraps at 360.
    put(kWork, W::head, int16_t{0});
    // One step adds 10 degrees: 355 + 10 - 360 = 5.
    put(kWork, W::phase, 355.0f);
    caller.call(wave_swimmer_wave_step, kObj);
    EXPECT_EQ(get(kWork, W::head), 63);
    EXPECT_EQ(get(kWork, W::phase), 5.0f);
}

// Column c reads entry (head + 2c) mod 64, so 32 columns span the whole ring. From head 60, column
// 2 reads entry 64, which wraps to 0. At column 0 the edges are (7.5 + 6) x 50 = 675 and (7.5 - 6)
// x 50 = 75; at column 2 they are 300 x 62/64 = 290.6, cut to 290, on either side of 0.
TEST_P(UndulatingSwimmerTest, ColumnsTakeEverySecondRingEntryFromTheHead) {
    init();
    for (uint32_t i = 0; i < W::kRing; i++) put(kWork, W::ring[i], static_cast<float>(i) / 8.0f);
    put(kWork, W::head, int16_t{60});
    // Selects the buffer to be written. The other two must keep the flat shape from the set-up.
    put(kWork, W::written, 2);
    caller.call(wave_swimmer_vertices_write, kObj, static_cast<uint32_t>(-1));
    // Column 0: entry 60 (7.5); column 2: entry 0 (0.0), taper 62/64.
    EXPECT_EQ(y_of(2, 0, 0), 675);
    EXPECT_EQ(y_of(2, 0, 1), 75);
    EXPECT_EQ(y_of(2, 2, 0), 290);
    EXPECT_EQ(y_of(2, 2, 1), -290);
    EXPECT_EQ(y_of(1, 0, 0), 300) << "other buffers untouched";
}

TEST_P(UndulatingSwimmerTest, TendencyChangesOnTheFrameAfterSixty) {
    init();
    FakeFunction& random = replace<random_next>("random");
    // By their low two bits these draws are 0, 1, 2 and 3. 0 gives tendency 2, 3 gives tendency 3,
    // and both middle values give 1, so 1 comes up twice as often as either of the others.
    const std::pair<uint32_t, uint8_t> cases[] = {{0x100, 2}, {0x101, 1}, {0x102, 1}, {0x103, 3}};
    for (const auto& [r, tendency] : cases) {
        random.returns(r);
        // No draw gives 9, so a change made too early would show.
        put(kObj, GameObject::sub_state, uint8_t{9});
        // The first call counts to 60 and changes nothing; the second goes past 60, draws a
        // tendency and starts again from 0.
        put(kObj, GameObject::kind_word, 59);
        caller.call(wave_swimmer_tendency_timer, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 9) << "60 is not yet";
        caller.call(wave_swimmer_tendency_timer, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), tendency) << r;
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    }
    EXPECT_EQ(get(kObj, GameObject::state_routine), kFirst) << "the routine stays";
}

TEST_P(UndulatingSwimmerTest, FirstFrameSearchesDownForItsTilesOrGoes) {
    init();
    FakeFunction& release = replace<object_tree_release>("release");
    int water_at = 0, reads = 0;
    // Reading number water_at, counted from 0, returns the tile the search accepts. Misses return
    // 0xFFFF on the first reading and 0x0801 later, so two different unsuitable codes are passed
    // over. The increment is complete before the second test, which is why the first reading is
    // seen there as 1.
    replace<tile_map_read_point>("tile").does([&](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, reads++ == water_at ? 0x1701u : (reads == 1 ? 0xFFFFu : 0x0801u));
    });
    // Each miss moves the swimmer 16 units, so 3 misses leave it at 48. The fifteenth reading (n =
    // 14) is the last that can succeed, at 224. With n = 15 it has moved 240 and is released,
    // although the running state and tendency 1 are set all the same.
    for (const int n : {0, 3, 14, 15}) {
        SCOPED_TRACE(n);
        water_at = n;
        reads = 0;
        put(kObj, GameObject::local_pos[1], 0.0f);
        caller.call(wave_swimmer_state_first_frame, kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRunning);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 16.0f * static_cast<float>(std::min(n, 15)));
        EXPECT_EQ(release.call_count(), n == 15 ? 1u : 0u);
    }
}

TEST_P(UndulatingSwimmerTest, OnlyThePlayerNearTheMiddleIsHurt) {
    init();
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    put(kWork, W::written, 1);
    // Column 16 is the middle of the ribbon. Its stored 40 times the scale 0.5 puts the centre of
    // the hurtful area at a dy of 20.
    mem().write<int16_t>(W::y_pair(kWork, 1, 16), 40);  // 20 below at scale 0.5
    struct Case {
        float dx, dy;
        bool player, hurt;
    };
    // The reach is a distance strictly under 20 from that centre: 19.9 to the side hurts, 20.0
    // does not. The fourth case is off by 12 and 16, each under 20, but together sqrt(144 + 256) =
    // 20, so the area is round and not a box. The last case is a direct hit by an object that is
    // not the player.
    const Case cases[] = {{0.0f, 20.0f, true, true},
                          {19.9f, 20.0f, true, true},
                          {20.0f, 20.0f, true, false},
                          {12.0f, 36.0f, true, false},
                          {0.0f, 20.0f, false, false}};
    for (const Case& c : cases) {
        const uint32_t before = hurt.call_count();
        mem().write<float>(kOffset, c.dx);
        mem().write<float>(kOffset + 4, c.dy);
        caller.call(wave_swimmer_contact, kObj, c.player ? kPlayer : kHead, kOffset);
        EXPECT_EQ(hurt.call_count() - before, c.hurt ? 1u : 0u) << c.dx << ", " << c.dy;
    }
    // The later cases make no request, so the last recorded call is still the one at 19.9.
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObj);
    EXPECT_EQ(hurt.last_call().arg(2), kOffset);
}

TEST_P(UndulatingSwimmerTest, AllColumnsBusyLeavesNoColumnAndTriesAgain) {
    init();
    // 10 is the answer when no column is free. It must not be kept as a column, or the next call
    // would update a sound that was never started.
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(10);
    FakeFunction& update = replace<sound_request_table_update>("update");
    replace<sound_args_pan>("pan").returns(0x800F95B0u);
    caller.call(wave_swimmer_sound_keep, kObj);
    caller.call(wave_swimmer_sound_keep, kObj);
    EXPECT_EQ(start.call_count(), 2u);
    EXPECT_EQ(start.last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    // With column 4 granted, the third call starts the sound and the fourth updates it: three
    // starts in all and one update.
    start.returns(4);
    caller.call(wave_swimmer_sound_keep, kObj);
    caller.call(wave_swimmer_sound_keep, kObj);
    EXPECT_EQ(start.call_count(), 3u);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(1), 4u);
    // The removal stops it only while it plays.
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(0);
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    replace<object_release_hook_default>("release");
    caller.call(wave_swimmer_remove, kObj);
    EXPECT_EQ(stop.call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    // The first removal cleared the column, so it is put back to try the case where the sound is
    // still playing.
    put(kObj, GameObject::sound_column, int16_t{4});
    busy.returns(1);
    caller.call(wave_swimmer_remove, kObj);
    EXPECT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(busy.call_count(), 2u);
}

TEST_P(UndulatingSwimmerTest, DrawsThirtyOneQuadsOrNothingWithoutVertexRoom) {
    init();
    record<game::GfxBuffer>(kBuffer).set(game::GfxBuffer::cursor, kList).set(game::GfxBuffer::end, kScratchTop);
    put(game::FrameBuild::current_buffer, kBuffer);
    // The two templates get different fill, so a finished vertex shows which one it was copied
    // from.
    for (uint32_t i = 0; i < 12; i += 4) {
        word(D::kUpperVertex + i, 0x11111111u);
        word(D::kLowerVertex + i, 0x22222222u);
    }
    // Three bytes for the upper edge, one shared alpha, then three for the lower edge. A vertex
    // ends in its own edge's colour followed by that alpha, so the lower one reads B1 B2 B3 80.
    const uint8_t colours[7] = {0xA1, 0xA2, 0xA3, 0x80, 0xB1, 0xB2, 0xB3};
    for (uint32_t i = 0; i < 7; i++) mem().write<uint8_t>(kGfx + 0xD + i, colours[i]);
    // The buffer to draw has its own index, apart from the one being written. Marking column 5 in
    // buffer 2 shows that the draw follows this index.
    put(kWork, W::drawn, 2);
    mem().write<int16_t>(W::x_pair(kWork, 2, 5) + 2, 77);
    mem().write<int16_t>(W::y_pair(kWork, 2, 5) + 2, -88);
    caller.call(wave_swimmer_draw, kBuffer, kObj);
    const uint32_t v = kScratchTop - D::kVertexBytes;
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), v);
    const auto list = display_list(kList, get(kBuffer, game::GfxBuffer::cursor));
    const std::vector<std::pair<uint32_t, uint32_t>> state = {
        {0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x00002C80}, {0xB9000003, 0x005041C8},
        {0xB900031D, 0x005041C8}, {0xFCFFFFFF, 0xFFFE793C}, {0xB7000000, 0x00000204}, {0xBB000000, 0x80008000}};
    ASSERT_EQ(list.size(), state.size() + 31 * 3 + 1);
    EXPECT_EQ(std::vector(list.begin(), list.begin() + 8), state);
    // 32 columns leave 31 gaps, each with one load of four vertices and two triangles. The load
    // address moves by 32 bytes, two vertices, so neighbouring quads share an edge. Indices are
    // stored doubled: 0x206 is the triangle 0, 1, 3 and 0x604 is 0, 3, 2.
    for (uint32_t q = 0; q < 31; q++) {
        EXPECT_EQ(list[8 + 3 * q], std::make_pair(0x0400103Fu, v + 32 * q)) << q;
        EXPECT_EQ(list[9 + 3 * q], std::make_pair(0xBF000000u, 0x206u));
        EXPECT_EQ(list[10 + 3 * q], std::make_pair(0xBF000000u, 0x604u));
    }
    EXPECT_EQ(list.back(), std::make_pair(0xE7000000u, 0u));
    // Column 5's lower vertex: the lower template, the drawn buffer's second values.
    const uint32_t lower5 = v + 16 * 11;
    EXPECT_EQ(rd<int16_t>(rdram(), lower5), 77);
    EXPECT_EQ(rd<int16_t>(rdram(), lower5 + 2), -88);
    EXPECT_EQ(rd<uint32_t>(rdram(), lower5 + 4), 0x22222222u);
    EXPECT_EQ(rd<uint32_t>(rdram(), lower5 + 12), 0xB1B2B380u);
    EXPECT_EQ(rd<uint32_t>(rdram(), v + 12), 0xA1A2A380u);

    put(kBuffer, game::GfxBuffer::cursor, kList);
    // 8 bytes short of the vertex block before a single command is written. The eight state
    // commands and the closing sync still go out, but no vertices are taken, so the end pointer
    // must stay where it was.
    put(kBuffer, game::GfxBuffer::end, kList + D::kVertexBytes - 8);
    caller.call(wave_swimmer_draw, kBuffer, kObj);
    EXPECT_EQ(display_list(kList, get(kBuffer, game::GfxBuffer::cursor)).size(), 9u) << "the render state only";
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), kList + D::kVertexBytes - 8);
}

// At the link address a pointer that was not relocated would still look right; the second base
// exposes it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, UndulatingSwimmerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
