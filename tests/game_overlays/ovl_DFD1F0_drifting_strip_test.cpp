// The drifting wave strip at its link address and elsewhere: the entry's
// pool and service, the service and its refusals, the set-up with its
// rider, the buffers, the wave and its relaxation, the smoothing, the drift,
// the press of the surface with its gates, split and response, the rider's
// place on the slope, and the band's display list.
#include <cmath>
#include <vector>

#include "game/records/drifting_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using zadove::test::FakeFunction;
using D = game::DriftingStripOverlay;
using W = game::DriftingStripWork;

constexpr uint32_t kRom = 0xDFD1F0, kLink = 0x806E82B0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kSet = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kRider = 0x80300800, kRiderGfx = 0x80300B00, kPlayer = 0x80300C00, kPlayerWork = 0x80301000;
constexpr uint32_t kWork = 0x80310000;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kKindId = 0x8030B000, kPair = 0x8030B100;
constexpr uint32_t kBuffer = 0x80320000, kList = 0x80321000, kScratchTop = 0x80328000, kContext = 0x80329000;
constexpr uint32_t kFirst = 0x80702000, kRunning = 0x80702100, kResponse = 0x80703000;

// Works on hand-laid records: routines of the object core are replaced by fakes, and the tests
// check the arguments these receive and the memory the overlay leaves. init() brings the strip to
// its ready state, from which the tests of the single routines start.
class DriftingStripTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        word(D::kStateTable, kFirst);
        word(D::kStateTable + 4, kRunning);
        for (uint32_t i = 0; i < W::kColumns; i++) mem().write<uint8_t>(base + D::kRestShape + i, 2);
        // Rest shape 2 times 0.5 makes the rest offset 1.0. Smoothing is neutral here, with weight
        // 1 for the column itself and 0 for its neighbours, so built y values can be read off
        // directly; the smoothing test writes its own factors. The rider's factors differ between
        // mirrored and plain, so a mix-up of the two sets shows in the result.
        const std::pair<uint32_t, float> values[] = {
            {D::kRestScale, 0.5f},        {D::kRelaxRest, 0.25f},        {D::kRelaxCurrent, 0.75f},
            {D::kSmoothScale, 0.0f},      {D::kSmoothWeight, 1.0f},      {D::kBobFactor, 0.5f},
            {D::kRiderMirrored, 0.5f},    {D::kRiderMirrored + 4, 0.5f}, {D::kRiderMirrored + 8, 2.0f},
            {D::kRiderPlain, 0.25f},      {D::kRiderPlain + 4, 0.75f},   {D::kRiderPlain + 8, 4.0f},
            {D::kRiderLowerHeight, 0.5f}, {D::kRiderUpperHeight, 0.25f}, {D::kFallDamping, 0.5f},
            {D::kDentShareLimit, 0.75f},  {D::kDentSharePerUnit, 0.5f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        make<GameObject>(kObj)
            .set(GameObject::id, uint32_t{D::kKind} << 16 | 0x2000)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet);
        make<GameObject>(kRider).set(GameObject::gfx, kRiderGfx).set(GameObject::id_low, uint16_t{0x2000});
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        put(kSet, game::ObjProbeSet::header, kHeader);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        work = &replace<object_work_alloc>("work memory");
        give_work(true);
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").returns(kRider);
        attach = &replace<object_child_attach>("attach");
        tree_release = &replace<object_tree_release>("tree release");
        mirror = &replace<object_mirror_flag>("mirror").returns(0);
        // A constant sine makes the height added by a wave step the same whatever the phase. The
        // cosine is a real one, in degrees, because the press shapes its dent with it.
        replace<angle_sine>("sine").returns_f(0.5f);
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
    }
    // The fake both stores the block in the object and returns it. A refusal returns 0 and leaves
    // the object's field as it was, which is why the field is cleared before a set-up that is to
    // be refused.
    void give_work(bool given) {
        work->does([given](uint8_t* rdram, zadove_context* ctx) {
            if (given) GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, given ? kWork : 0u);
        });
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void init() {
        put(kObj, GameObject::work, 0u);
        caller.call(drifting_strip_init, kObj);
    }
    int16_t x_of(uint32_t b, uint32_t c, uint32_t k) { return rd<int16_t>(rdram(), W::x_pair(kWork, b, c) + 2 * k); }
    int16_t y_of(uint32_t b, uint32_t c, uint32_t k) { return rd<int16_t>(rdram(), W::y_pair(kWork, b, c) + 2 * k); }
    void set_y(uint32_t b, uint32_t c, int16_t up, int16_t down) {
        wr<int16_t>(rdram(), W::y_pair(kWork, b, c), up);
        wr<int16_t>(rdram(), W::y_pair(kWork, b, c) + 2, down);
    }
    uint32_t slot(uint32_t n) { return mem().read<uint32_t>(kSlots + 4 * n); }

    uint32_t base = 0;
    FakeFunction *work = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr;
    FakeFunction *tree_release = nullptr, *mirror = nullptr;
};

// Four calls of the entry must set the pool up only once, while the kind picks the init routine on
// each call. 0x1234, which is neither kind, falls to the strip's routine just as kKind does.
TEST_P(DriftingStripTest, EntrySetsUpThePoolAndSlot37OnceAndKeepsAFilledSlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    const std::pair<uint16_t, uint32_t> cases[] = {{D::kRiderKind, game::address_of<drifting_strip_rider_init>()},
                                                   {0x1234, game::address_of<drifting_strip_init>()},
                                                   {D::kKind, game::address_of<drifting_strip_init>()},
                                                   {D::kKind, game::address_of<drifting_strip_init>()}};
    for (const auto& [kind, init] : cases) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(drifting_strip_entry, kKindId), init) << kind;
    }
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 5u);
    EXPECT_EQ(slot(D::kServiceSlot), game::address_of<drifting_strip_make>());

    // Loaded again with another routine in the slot: the slot keeps it.
    word(D::kPoolReady, 0);
    // With the ready word cleared the entry goes through its set-up again, so only a test of the
    // slot itself can keep 0x80704000 there.
    mem().write<uint32_t>(kSlots + 4 * D::kServiceSlot, 0x80704000u);
    mem().write<uint16_t>(kKindId, D::kKind);
    caller.call(drifting_strip_entry, kKindId);
    EXPECT_EQ(slot(D::kServiceSlot), 0x80704000u);
}

TEST_P(DriftingStripTest, ServiceMakesAStripReadyAtOnce) {
    FakeFunction& pooled = replace<pool_object_create>("pool create").returns(kObj);
    FakeFunction& listed = replace<object_pending_add>("list");
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kPair + 4 * i, 10.0f * static_cast<float>(i + 1));
    put(kObj, GameObject::id_low, uint16_t{0x2000});
    EXPECT_EQ(call_u32(drifting_strip_make, kPair, 0u), kObj);
    EXPECT_EQ(pooled.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pooled.last_call().arg(1), 0x44E12000u);
    EXPECT_EQ(pooled.last_call().arg(4), zadove_float_to_bits(30.0f));
    EXPECT_EQ(get(kObj, GameObject::id_low), 0x2205);
    EXPECT_EQ(listed.last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRunning);
    // The set-up by itself leaves pose 1, so the service has to write the facing after it, or a
    // facing of 0 would be lost.
    EXPECT_EQ(get(kObj, GameObject::pose), 0) << "the service's facing";

    // Without work memory the set-up released it: not handed out.
    put(kObj, GameObject::work, 0u);
    give_work(false);
    EXPECT_EQ(call_u32(drifting_strip_make, kPair, 1u), 0u);
    EXPECT_EQ(tree_release->last_call().arg(0), kObj);
    pooled.returns(0);
    EXPECT_EQ(call_u32(drifting_strip_make, kPair, 1u), 0u) << "the pool is full";
    // Two, not three: the strip refused for lack of work had already been listed, while a full
    // pool stops the service before the listing.
    EXPECT_EQ(listed.call_count(), 2u);
}

TEST_P(DriftingStripTest, SetUpResetsTheSurfaceAndMakesTheRider) {
    init();
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRunning);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<drifting_strip_draw>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<drifting_strip_contact>());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(work->last_call().arg(1), W::kSize);
    EXPECT_EQ(get(kWork, W::offsets[7]), 1.0f);
    // Every buffer: x from -2300 by 100, y the rest height 1.0 over and
    // under the flat wave.
    for (uint32_t b = 0; b < 3; b++) {
        // The rest offset 1.0 times 50 gives the upper y, and the lower edge sits at -50. Column
        // 45 lies at -2300 + 45 x 100 = 2200. All three buffers are filled, so whichever is picked
        // first already holds a full band.
        EXPECT_EQ(x_of(b, 0, 0), -2300);
        EXPECT_EQ(x_of(b, 45, 1), 2200);
        EXPECT_EQ(y_of(b, 0, 0), 50);
        EXPECT_EQ(y_of(b, 20, 1), -50);
    }
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(create->last_call().arg(0), 0x45D02000u);
    EXPECT_EQ(create->last_call().arg(3), 0xBA83126Fu);
    EXPECT_EQ(get(kRider, GameObject::id_low), 0x2205);
    EXPECT_EQ(attach->last_call().arg(0), kObj);
    EXPECT_EQ(attach->last_call().arg(1), kRider);
    EXPECT_EQ(get(kRider, GameObject::state_routine), game::address_of<drifting_strip_rider_state>());
    EXPECT_EQ(get(kRiderGfx, game::ObjGfx::frame_flags), base + D::kGraphics);

    // No instance number, or no object: a strip without a rider.
    instance->returns(1023);
    init();
    // The create count still standing at one shows that the number is asked for first: 1023 counts
    // as none free and ends the making of the rider before an object exists.
    EXPECT_EQ(create->call_count(), 1u);
    instance->returns(0x205);
    create->returns(0);
    init();
    EXPECT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRunning);
}

// Work has to be obtained before the hooks are set. When it is refused the object still has no
// state, draw or contact routine, so none of these can run on a strip whose work pointer is 0.
TEST_P(DriftingStripTest, WithoutWorkTheStripIsReleasedUnset) {
    give_work(false);
    init();
    EXPECT_EQ(tree_release->last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), 0u);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), 0u);
    EXPECT_EQ(create->call_count(), 0u) << "no surface, no rider";
}

// Three counters with their own wrap rules. The buffer index runs 0, 1, 2 and back to 0. The timer
// counts down to 0 and restarts at 45, also from a negative value. The phase gains 5 degrees a
// step and loses 360 on reaching it, so 355 becomes 0 and 358 becomes 3.
TEST_P(DriftingStripTest, BuffersTimerAndPhaseGoRound) {
    init();
    std::vector<int32_t> used;
    for (int i = 0; i < 4; i++) {
        caller.call(drifting_strip_buffer_next, kObj);
        used.push_back(get(kWork, W::in_use));
    }
    EXPECT_EQ(used, (std::vector<int32_t>{0, 1, 2, 0}));
    const std::pair<int16_t, int16_t> timers[] = {{0, 45}, {45, 44}, {1, 0}, {-3, 45}};
    for (const auto& [from, to] : timers) {
        put(kWork, W::timer, from);
        caller.call(drifting_strip_wave_step, kObj);
        EXPECT_EQ(get(kWork, W::timer), to);
    }
    const std::pair<float, float> phases[] = {{350.0f, 355.0f}, {355.0f, 0.0f}, {358.0f, 3.0f}};
    for (const auto& [from, to] : phases) {
        put(kWork, W::phase, from);
        caller.call(drifting_strip_wave_step, kObj);
        EXPECT_EQ(get(kWork, W::phase), to);
    }
}

// The step moves the timer from 10 to 9, clears the height at the new index, then adds 0.5 x sine
// 0.5 = 0.25 to the heights. Column 9 so ends at 0.25 and its neighbours at 2.25. Clearing after
// the addition would leave 0 in column 9.
TEST_P(DriftingStripTest, WaveStepStartsFlatAndRelaxesTheSurface) {
    init();
    for (uint32_t i = 0; i < W::kColumns; i++) put(kWork, W::heights[i], 2.0f);
    put(kWork, W::offsets[3], 5.0f);
    put(kWork, W::timer, int16_t{10});
    caller.call(drifting_strip_wave_step, kObj);
    EXPECT_EQ(get(kWork, W::heights[9]), 0.25f) << "flat, then half the sine";
    EXPECT_EQ(get(kWork, W::heights[10]), 2.25f);
    EXPECT_EQ(get(kWork, W::heights[8]), 2.25f);
    // Rest and current value are weighed 0.25 to 0.75: 0.25 + 3.75 = 4.0, a quarter of the way
    // back from 5. An offset already at rest, like column 4's, stays at 1.0.
    EXPECT_EQ(get(kWork, W::offsets[3]), 1.0f * 0.25f + 5.0f * 0.75f);
    EXPECT_EQ(get(kWork, W::offsets[4]), 1.0f);
}

// Smoothing has to read the row as it was before any column changed. Column 9 gets 25 + 12.5 +
// 37.5 = 75, using column 10's raw 150, and column 10 gets 75 + 12.5 + 12.5 = 100, using column
// 9's raw 50. Working in place would feed already smoothed values into the next column.
TEST_P(DriftingStripTest, BuildSmoothsTheInnerColumnsWithinS16) {
    init();
    mem().write<float>(base + D::kSmoothScale, 0.25f);
    mem().write<float>(base + D::kSmoothWeight, 0.5f);
    put(kWork, W::offsets[10], 3.0f);  // upper y of column 10: 150, its neighbours' 50
    for (uint32_t c = 19; c <= 21; c++) put(kWork, W::offsets[c], 1000.0f);
    put(kWork, W::offsets[0], 3.0f);
    put(kWork, W::in_use, 1);
    const int16_t untouched = y_of(2, 10, 0);
    // An index of -1 asks for the buffer named by in_use, which was set to 1 above.
    caller.call(drifting_strip_buffer_build, kObj, static_cast<uint32_t>(-1));
    EXPECT_EQ(y_of(1, 10, 0), 75 + 25) << "half its own, a quarter of each neighbour's";
    EXPECT_EQ(y_of(1, 9, 0), 25 + 12 + 38);
    EXPECT_EQ(y_of(1, 10, 1), -50);
    EXPECT_EQ(y_of(1, 0, 0), 150) << "the end columns are kept";
    // 1000 x 50 = 50000 does not fit an s16 and would wrap to a negative y without the clamp.
    // Columns 19 to 21 are all raised so that the weighed value stays that large.
    EXPECT_EQ(y_of(1, 20, 0), 32767) << "50000 weighed is kept within s16";
    EXPECT_EQ(y_of(2, 10, 0), untouched) << "only the buffer given";
}

// The heights form a ring read from the timer on, so the middle column 23 is found at 30 + 23 =
// 53, less 46, which is 7. Its height 1.0 and the next one's 3.0, summed and multiplied by the bob
// factor 0.5, move y by 2.0. The position is set afresh on each pass because the routine adds to
// it.
TEST_P(DriftingStripTest, DriftsAUnitAFrameAndBobsWithItsMiddle) {
    init();
    put(kWork, W::timer, int16_t{30});
    put(kWork, W::heights[7], 1.0f);  // (30 + 23) mod 46
    put(kWork, W::heights[8], 3.0f);
    for (const bool m : {false, true}) {
        mirror->returns(m ? 1 : 0);
        record<GameObject>(kObj).set(GameObject::local_pos, {100.0f, 50.0f});
        caller.call(drifting_strip_drift, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_pos[0]), m ? 101.0f : 99.0f);
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 52.0f);
    }
}

// A press needs all three: a pause word not above zero, the player's kind, and a speed above zero,
// which is downward. A fall of exactly 0 does not count, and a negative pause such as -2 lets the
// press through.
TEST_P(DriftingStripTest, OnlyThePlayerComingDownOutsideAPausePresses) {
    init();
    FakeFunction& press = replace<drifting_strip_press>("press");
    const uint32_t p = kPair, q = kPair + 8;
    mem().write<float>(p, 12.0f);
    mem().write<float>(p + 4, 34.0f);
    mem().write<float>(q + 4, 56.0f);
    struct Case {
        int32_t pause;
        uint16_t kind;
        float fall;
        bool pressed;
    };
    const Case cases[] = {{0, game::ObjId::kPlayerKind, 1.0f, true},  {1, game::ObjId::kPlayerKind, 1.0f, false},
                          {-2, game::ObjId::kPlayerKind, 1.0f, true}, {0, 0x4002, 1.0f, false},
                          {0, game::ObjId::kPlayerKind, 0.0f, false}, {0, game::ObjId::kPlayerKind, -1.0f, false}};
    for (const Case& c : cases) {
        put(kObj, GameObject::kind_word, c.pause);
        put(kPlayer, GameObject::kind_code, c.kind);
        put(kPlayer, GameObject::velocity[1], c.fall);
        const size_t before = press.call_count();
        caller.call(drifting_strip_contact, kObj, kPlayer, p, q);
        EXPECT_EQ(press.call_count() - before, c.pressed ? 1u : 0u) << c.pause << " " << c.kind << " " << c.fall;
    }
    // These arguments belong to the last press let through, the one with pause -2. The contact's x
    // is passed on negated, 12 becoming -12.
    EXPECT_EQ(press.last_call().arg(1), kPlayer);
    EXPECT_EQ(press.last_call().arg(2), zadove_float_to_bits(34.0f));
    EXPECT_EQ(press.last_call().arg(3), zadove_float_to_bits(-12.0f));
    EXPECT_EQ(press.last_call().arg(4), zadove_float_to_bits(56.0f));
    EXPECT_EQ(press.last_call().arg(5), game::address_of<drifting_strip_contact_response>());
}

TEST_P(DriftingStripTest, PressDentsTheColumnsAboutTheContact) {
    init();
    std::vector<float> depths;
    FakeFunction& response =
        fake(kResponse, "response").does([&](uint8_t*, zadove_context* ctx) { depths.push_back(game::arg_f(ctx, 0)); });
    // Offsets 1.0, heights 0, reference 101, y 0.5: push = 1.5 cos(22.5 k).
    struct Case {
        float x;
        bool mirrored;
        std::vector<int> pressed;  // columns whose offset went down
        bool responded;
    };
    // The column is (x + 46) / 2, or 46 minus that when mirrored. The span tested reaches three
    // columns to each side, yet the lowest of them only counts as touched and is not lowered:
    // contact at 10 presses 8 to 13, and contact at 48 touches 45 without pressing it. Columns
    // outside 0 to 45 have to be skipped, since they have no offset to write.
    const Case cases[] = {
        {-46.0f + 20.0f, false, {8, 9, 10, 11, 12, 13}, true},   // column 10
        {-46.0f - 6.0f, false, {0}, true},                       // column -3: only 0 of its span
        {-46.0f - 8.0f, false, {}, false},                       // column -4
        {-46.0f + 96.0f, false, {}, true},                       // column 48 tests 45, presses none
        {-46.0f + 98.0f, false, {}, false},                      // column 49
        {-46.0f + 20.0f, true, {34, 35, 36, 37, 38, 39}, true},  // mirrored: 46 - 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << (c.mirrored ? " mirrored" : ""));
        // Offsets are set back for each case, as the dents of the case before would otherwise
        // count as pressed.
        for (uint32_t i = 0; i < W::kColumns; i++) {
            put(kWork, W::offsets[i], 1.0f);
            put(kWork, W::heights[i], 0.0f);
        }
        mirror->returns(c.mirrored ? 1 : 0);
        depths.clear();
        caller.call(drifting_strip_press, kObj, kPlayer, zadove_float_to_bits(0.5f), zadove_float_to_bits(c.x),
                    zadove_float_to_bits(101.0f), kResponse);
        std::vector<int> pressed;
        for (uint32_t i = 0; i < W::kColumns; i++)
            if (get(kWork, W::offsets[i]) < 1.0f) pressed.push_back(static_cast<int>(i));
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(depths.size(), c.responded ? 1u : 0u);
    }
    // Column 10 with k = 0: push 1.5, share min(1.0 x 0.5, 0.75) = 0.5:
    // the surface takes 0.75, the deepest left is 0.75.
    for (uint32_t i = 0; i < W::kColumns; i++) put(kWork, W::offsets[i], 1.0f);
    mirror->returns(0);
    depths.clear();
    caller.call(drifting_strip_press, kObj, kPlayer, zadove_float_to_bits(0.5f), zadove_float_to_bits(-26.0f),
                zadove_float_to_bits(101.0f), kResponse);
    ASSERT_EQ(depths.size(), 1u);
    EXPECT_FLOAT_EQ(depths[0], 0.75f);
    EXPECT_FLOAT_EQ(get(kWork, W::offsets[10]), 0.25f);
    // Two columns from the contact the angle is 22.5 degrees, so k is not simply the distance in
    // columns. The dent there is 0.75 x 0.924 = 0.693, which leaves 0.307.
    EXPECT_FLOAT_EQ(get(kWork, W::offsets[12]),
                    1.0f - 0.5f * 1.5f * std::cos(22.5f * static_cast<float>(M_PI) / 180.0f));
    // Not below the wave there: nothing.
    put(kWork, W::heights[10], 0.5f);
    caller.call(drifting_strip_press, kObj, kPlayer, zadove_float_to_bits(0.5f), zadove_float_to_bits(-26.0f),
                zadove_float_to_bits(101.0f), kResponse);
    // Four of the six cases and the single press after them responded; the last call added
    // nothing.
    EXPECT_EQ(response.call_count(), 5u);
}

TEST_P(DriftingStripTest, ResponseLiftsThePlayerAndSlowsItsFallToNoLessThanOne) {
    init();
    struct Case {
        uint32_t probe_bits, prev_bits;
        float depth, fall;
        float y_after, fall_after;
        bool standing, paused;
    };
    // The player rises by the depth, from 50 to 48, and its fall drops by depth x 0.5: 3.0 becomes
    // 2.0, while 1.5 would reach 0.5 and is held at 1.0. A fall already at or under 1.0 is left
    // alone, so the floor does not speed it up. A player moving upward is lifted but not marked as
    // standing, and a depth of 0 changes nothing.
    const Case cases[] = {
        {0, 0, 2.0f, 3.0f, 48.0f, 2.0f, true, false},      {0, 0, 2.0f, 1.5f, 48.0f, 1.0f, true, false},
        {0, 0, 2.0f, 1.0f, 48.0f, 1.0f, true, false},      {0, 0, 2.0f, 0.5f, 48.0f, 0.5f, true, false},
        {0, 0, 0.0f, 3.0f, 50.0f, 3.0f, false, false},     {0, 0, 2.0f, -1.0f, 48.0f, -1.0f, false, false},
        {0x1000, 0, 2.0f, 3.0f, 50.0f, 3.0f, false, true}, {0, 0x2000, 2.0f, 3.0f, 50.0f, 3.0f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.depth << " " << c.fall << " " << std::hex << c.probe_bits);
        // A bit in either contact word refuses the response and starts the pause, kept in the
        // strip's kind_word, the same word drifting_strip_contact tests.
        put(kPlayerWork, ObjWork::contact_probe, c.probe_bits);
        put(kPlayerWork, ObjWork::contact_all_prev, c.prev_bits);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        put(kPlayer, GameObject::local_pos[1], 50.0f);
        put(kPlayer, GameObject::velocity[1], c.fall);
        put(kObj, GameObject::kind_word, 0);
        // The depth arrives in f12, apart from the two integer arguments, so it is put in the
        // context by hand just before the call.
        zadove_freg(caller.ctx(), 12).fl = c.depth;
        caller.call(drifting_strip_contact_response, kObj, kPlayer);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), c.y_after);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), c.fall_after);
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), c.standing ? ObjWork::kStanding : 0u);
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.paused ? D::kContactPause : 0);
    }
}

TEST_P(DriftingStripTest, RiderSitsOnTheSlopeByTheFifthColumn) {
    init();
    FakeFunction& angle = replace<vector_angle_degrees>("angle").returns_f(10.0f);
    put(kWork, W::in_use, 2);
    wr<int16_t>(rdram(), W::x_pair(kWork, 2, 5), int16_t{-1800});
    wr<int16_t>(rdram(), W::x_pair(kWork, 2, 6), int16_t{-1700});
    set_y(2, 4, 60, -40);
    set_y(2, 5, 40, -20);
    put(kObj, GameObject::pose, 1);
    put(kRider, GameObject::parent, kObj);
    for (const bool m : {false, true}) {
        mirror->returns(m ? 1 : 0);
        // The rotation is blended with its own last value, so it has to start from 8 on both
        // passes: mirrored 0.5 x 8 + 2 x 10 = 24, plain 0.75 x 8 - 4 x 10 = -34.
        put(kRider, GameObject::local_rot[2], 8.0f);
        caller.call(drifting_strip_rider_state, kRider);
        EXPECT_EQ(angle.last_call().f12, 100.0f);
        // The slope is taken along the band's middle line, half the sum of upper and lower y:
        // column 4 gives (60 - 40) / 2 = 10 and column 5 gives (40 - 20) / 2 = 10, a rise of 0
        // over 100 in x.
        EXPECT_EQ(angle.last_call().f14, 0.5f * (60 - 40 + 20 - 40));
        EXPECT_EQ(get(kRider, GameObject::pose), 1);
        const float s = m ? 0.5f : 0.25f;
        EXPECT_EQ(get(kRider, GameObject::local_pos[0]), m ? 1700.0f * s : -1700.0f * s);
        EXPECT_EQ(get(kRider, GameObject::local_rot[2]), m ? 0.5f * 8.0f + 2.0f * 10.0f : 0.75f * 8.0f - 40.0f);
        // The lower edge weighs 0.5 and the upper 0.25, here -10 + 10 = 0. The sign is turned
        // because mesh y runs upward and object y downward.
        EXPECT_EQ(get(kRider, GameObject::local_pos[1]), -(-20.0f * 0.5f + 40.0f * 0.25f) * s);
    }
    put(kRider, GameObject::parent, 0u);
    put(kRider, GameObject::pose, 0);
    caller.call(drifting_strip_rider_state, kRider);
    // The strip's pose is still 1, so a 0 here means that nothing was copied once the parent was
    // null.
    EXPECT_EQ(get(kRider, GameObject::pose), 0) << "without its strip it idles";
}

TEST_P(DriftingStripTest, DrawsTheBandOfTheBufferInUseOrOnlyItsFrameWithoutRoom) {
    init();
    const uint8_t prim[4] = {1, 2, 3, 4}, env[4] = {5, 6, 7, 8};
    for (uint32_t i = 0; i < 4; i++) {
        put(kGfx, game::ObjGfx::prim_colour[i], prim[i]);
        put(kGfx, game::ObjGfx::env_colour[i], env[i]);
    }
    put(kWork, W::in_use, 1);
    set_y(1, 3, 77, -66);
    put(game::FrameBuild::current_buffer, kBuffer);
    const std::vector<std::pair<uint32_t, uint32_t>> set_up = {
        {0xB6000000u, 0x001F3205u}, {0xE7000000u, 0u},          {0xBA000018u, 0x00002C80u}, {0xB9000003u, 0x005041C8u},
        {0xB900031Du, 0x005041C8u}, {0xFCFFFFFFu, 0xFFFE793Cu}, {0xB7000000u, 0x00000204u}, {0xBB000000u, 0x80008000u}};
    // The vertices need 46 columns x 2 x 16 = 1472 bytes. 0x1000 holds them, but 0x500 is only
    // 1280 bytes, so the second pass must give the set-up and the closing command alone, nine in
    // all against 144.
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for the vertices" : "no room");
        put(kBuffer, game::GfxBuffer::cursor, kScratchTop - (room ? 0x1000u : 0x500u));
        put(kBuffer, game::GfxBuffer::end, kScratchTop);
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(drifting_strip_draw, kContext, kObj);
        const auto drawn = display_list(kList, get(kContext, game::GfxBuffer::cursor));
        ASSERT_EQ(drawn.size(), 8u + (room ? 45u * 3 : 0u) + 1);
        EXPECT_EQ(std::vector(drawn.begin(), drawn.begin() + 8), set_up);
        EXPECT_EQ(drawn.back(), (std::pair<uint32_t, uint32_t>{0xE7000000u, 0u}));
        if (!room) {
            EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), kScratchTop) << "nothing taken";
            continue;
        }
        // Scratch is taken from the end downward, so the new end is also the address of the first
        // vertex.
        const uint32_t v = kScratchTop - D::kVertexBytes;
        EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), v);
        // Looks at the first and the last of the 45 groups. Group g starts at column g, 32 bytes
        // further on for each column, so neighbouring groups share a column and group 44 uses
        // columns 44 and 45.
        for (uint32_t g = 0; g < 45; g += 44) {
            EXPECT_EQ(drawn[8 + 3 * g], (std::pair<uint32_t, uint32_t>{0x0400103Fu, v + 32 * g}));
            EXPECT_EQ(drawn[9 + 3 * g], (std::pair<uint32_t, uint32_t>{0xBF000000u, 0x00000206u}));
            EXPECT_EQ(drawn[10 + 3 * g], (std::pair<uint32_t, uint32_t>{0xBF000000u, 0x00000604u}));
        }
        // Column 3 lies at -2300 + 3 x 100 = -2000. Its upper vertex takes the prim colour and the
        // lower one, 16 bytes on, the env colour, so the band shades from one edge to the other.
        const uint32_t up = v + 32 * 3, down = up + 16;
        EXPECT_EQ(get(up, game::Vtx::x), -2000);
        EXPECT_EQ(get(up, game::Vtx::y), 77);
        EXPECT_EQ(get(down, game::Vtx::y), -66);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(get(up, game::Vtx::colour[i]), prim[i]);
            EXPECT_EQ(get(down, game::Vtx::colour[i]), env[i]);
        }
    }
}

// The second address shows that the results do not depend on the link address, as the expected
// overlay data addresses are all counted from base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DriftingStripTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
