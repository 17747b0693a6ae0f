// The flexible strips and their companion at their link address and
// elsewhere: the entry and the shared record, the slots the strips take,
// the variants' layouts, the queries other kinds make, the carried object,
// the fades, the pushes on the objects that touch a strip and the quads it
// draws.
#include <bit>
#include <cmath>
#include <numbers>

#include "game/records/flexible_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::FlexibleStripOverlay;
using Work = game::FlexibleStripWork;
using Shared = game::FlexibleStripShared;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xE85F90, kLink = 0x80786A40;
// The strip objects stand 0x800 apart because each has its graphics, probe set and probe header at
// 0x400, 0x500 and 0x600 past it. The third one's header falls at 0x80301600, still below kOther.
// A larger offset in the helpers below, or a closer spacing here, would make the records overlap.
constexpr uint32_t kStrips[3] = {0x80300000, 0x80300800, 0x80301000};
constexpr uint32_t kOther = 0x80301800, kOtherWork = 0x80301C00, kDesc = 0x80302000, kBuffer = 0x80303000;
// Each work block has to hold three vertex buffers besides its own fields, hence the wide spacing
// of 0x8000.
constexpr uint32_t kWorks[3] = {0x80310000, 0x80318000, 0x80320000};
constexpr uint32_t kRoutine = 0x807E0000, kMessage = 0x807E0100, kImages = 0x80400000, kPalette = 0x80401000;

// These three offsets hold for the objects in kStrips. kOther must not go through gfx_of, since
// kOther + 0x400 is 0x80301C00, which is kOtherWork.
uint32_t gfx_of(uint32_t o) { return o + 0x400; }
uint32_t probes_of(uint32_t o) { return o + 0x500; }
uint32_t header_of(uint32_t o) { return o + 0x600; }

float sine_degrees(float d) { return static_cast<float>(std::sin(d * std::numbers::pi / 180.0)); }

// Base fixture of the strip tests, run once for each load address. A test reaches a strip in one
// of two ways: init runs the real entry and init on an object, while placed writes the few fields
// that a single routine needs. Engine calls go to fakes, so a test can set their results and count
// them.
class FlexibleStripTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Loads the overlay first and then writes over its tables. The expected numbers in the tests
    // come from the values written here, not from the overlay's own data, so a change here changes
    // expectations further down.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        shared = base + Data::kShared;
        // State table entries are told apart by address: entry i is kRoutine + 0x10 * i. An
        // expected state_routine of kRoutine + 0x20 therefore means entry 2, and kRoutine + 0x30
        // means entry 3.
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // Each vertex template is 16 bytes, written as four words that all differ.
        for (uint32_t i = 0; i < 16; i += 4) {
            wr<uint32_t>(rdram(), base + Data::kEvenVertex + i, 0x11110000u + i);
            wr<uint32_t>(rdram(), base + Data::kOddVertex + i, 0x22220000u + i);
        }
        // Route points (10, 200) and (110, 40); every variant runs from the
        // first to the second, variant v being of type v % 4.
        const int16_t points[] = {10, 200, 110, 40};
        // A point is two signed 16-bit values, x then y, and the variant ends below are indices of
        // points, not offsets.
        for (uint32_t i = 0; i < 4; i++) wr<int16_t>(rdram(), base + Data::kPoints + 2 * i, points[i]);
        for (uint32_t v = 0; v < 18; v++) {
            // With v % 4, variants 0 to 3 have types 0 to 3, variant 4 has type 0 again and
            // variant 13 has type 1. The slot test and the layout test both rely on this.
            wr<uint8_t>(rdram(), base + Data::kVariantTypes + v, static_cast<uint8_t>(v % 4));
            wr<uint8_t>(rdram(), base + Data::kVariantEnds + 2 * v, 0);
            wr<uint8_t>(rdram(), base + Data::kVariantEnds + 2 * v + 1, 1);
        }
        // Each type has a pair of floats, the scale along the route and the sine's amplitude. At
        // 1/64 the route's 160 in y gives 2.5 a segment and its 100 in x gives 1.5625, both exact
        // in a float, so the tests can compare without a tolerance.
        for (uint32_t t = 0; t < 4; t++) {
            data(Data::kTypeConstants + 8 * t, 0.015625f);
            data(Data::kTypeConstants + 8 * t + 4, 8.0f);
        }
        data(Data::kRestFirstEdge, 3.0f);
        data(Data::kRestSecondEdge, -3.0f);
        // Differs from the spacings of the types, 2.5 and 1.5625, so a test can tell a work block
        // that was merely initialised from one whose variant has been laid out.
        data(Data::kInitialSpacing, 2.0f);
        data(Data::kRiseFactor, 0.5f);
        data(Data::kFallFactor, 0.25f);
        data(Data::kSideSlowdown, 0.5f);
        data(Data::kStandSlowdown, 0.25f);
        for (uint32_t o : kStrips) strip_object(o, Data::kStripKind);
        make<GameObject>(kOther).set(GameObject::work, kOtherWork).set(GameObject::message_routine, kMessage);
        uint32_t next = 0;
        // The counter lives in the closure, so the first strip initialised gets kWorks[0], the
        // second kWorks[1], and a fourth allocation would hand out kWorks[0] again. Tests that
        // index kWorks by strip depend on the strips being initialised in order.
        alloc = &replace<object_work_alloc>("work memory").does([next](uint8_t*, zadove_context* ctx) mutable {
            ctx->r2 = kWorks[next++ % 3];
        });
        destroy = &replace<object_destroy>("destroy");
        // The two releases are separate engine calls and the tests keep them apart: a strip that
        // finds no slot goes through this one, a strip that has faded out goes through the one
        // with its subtree.
        release = &replace<object_tree_release>("release");
        release_now = &replace<object_tree_restore_and_release>("release with subtree");
        // The default draw gives variant 4 in slot 0, which is of type 0.
        random = &replace<random_next>("random").returns(4);
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sine_degrees(ctx->f12.fl); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sine_degrees(90.0f - ctx->f12.fl); });
        // An arbitrary value that the sound tests look for in the request, to show that the pan
        // result is passed on.
        pan = &replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
        message = &fake(kMessage, "message");
    }
    void data(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Builds an object with the records the init writes to: graphics, probe set and probe header.
    // The graphics words are cleared so that nothing from an earlier use of the memory shows in
    // them.
    void strip_object(uint32_t o, uint16_t kind) {
        make<GameObject>(o)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, gfx_of(o))
            .set(GameObject::probe_set, probes_of(o))
            .set(GameObject::kind_desc, kDesc);
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), gfx_of(o) + i, 0);
        make<game::ObjProbeSet>(probes_of(o)).set(game::ObjProbeSet::header, header_of(o));
        make<game::ProbeHeader>(header_of(o));
    }
    // Calls the overlay's first address with a pointer to a halfword holding the kind, and returns
    // the address of the init that the entry picked. The caller still has to run that init itself.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80302800, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80302800u));
    }
    // A strip of slot `slot` made by the entry and the init.
    void init(uint32_t o) { caller.call_addr(entry(get(o, GameObject::kind_code)), o); }
    // The alpha is the fourth byte of the primitive colour.
    uint8_t alpha(uint32_t o) const { return rd<uint8_t>(rdram(), ObjGfx::prim_colour.at(gfx_of(o), 3)); }
    void set_alpha(uint32_t o, uint8_t a) { wr<uint8_t>(rdram(), ObjGfx::prim_colour.at(gfx_of(o), 3), a); }
    // A strip in a slot of the shared record with its work, as the init
    // leaves one, without running it.
    uint32_t placed(uint32_t slot) {
        // The slot is also the index into kStrips and kWorks, so it must be 0 or 1, the slots of
        // the shared record. Flags, variant, spacing and lead are not written here; a test that
        // depends on them sets them itself.
        const uint32_t o = kStrips[slot], w = kWorks[slot];
        put(o, GameObject::work, w);
        put(w, Work::slot, static_cast<int16_t>(slot));
        put(w, Work::points, base + Data::kPoints);
        put(w, Work::variant_types, base + Data::kVariantTypes);
        put(w, Work::variant_ends, base + Data::kVariantEnds);
        Shared::strips.set(rdram(), shared, slot, o);
        // Normally the entry publishes this pointer. As the entry does not run here, it has to be
        // set by hand.
        put(GameGlobals::kAddress, GameGlobals::strip_record, shared);
        return o;
    }
    uint32_t base = 0, shared = 0;
    // Set in SetUp and null before it. Tests use them to change what a fake does partway through
    // and to read its calls.
    FakeFunction *alloc = nullptr, *destroy = nullptr, *release = nullptr, *release_now = nullptr;
    FakeFunction *random = nullptr, *pan = nullptr, *sound = nullptr, *message = nullptr;
};

TEST_P(FlexibleStripTest, TheEntrySetsUpTheSharedRecordOnceAndPicksTheInit) {
    EXPECT_EQ(entry(Data::kCompanionKind), game::address_of<strip_companion_init>());
    // A kind the overlay does not know still gets the strip's init, but the shared record stays
    // untouched.
    EXPECT_EQ(entry(0x1234), game::address_of<flexible_strip_init>());
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kSharedReady), 0u) << "only the strip's own kind sets it up";
    // A value that the setup has to overwrite. Bump 4 belongs to slot 1, so finding -100 there
    // shows that both slots' bumps are reset.
    Shared::bumps.set(rdram(), shared, 4, 77);
    EXPECT_EQ(entry(Data::kStripKind), game::address_of<flexible_strip_init>());
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kSharedReady), 1u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::strip_record), shared);
    EXPECT_EQ(get(shared, Shared::x_query), game::address_of<flexible_strip_x_query>());
    EXPECT_EQ(get(shared, Shared::surface_query), game::address_of<flexible_strip_surface_query>());
    // Six entries are three bumps for each of the two slots; bump k of slot s is at 3 * s + k.
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(Shared::bumps.get(rdram(), shared, i), -100);
    // A strip is put into the record before the second entry call. If the ready flag were ignored,
    // the setup would run again and could drop a strip that is still in play.
    Shared::strips.set(rdram(), shared, 0, kStrips[0]);
    entry(Data::kStripKind);
    EXPECT_EQ(Shared::strips.get(rdram(), shared, 0), kStrips[0]) << "not set up again in the same load";
}

TEST_P(FlexibleStripTest, StripsTakeTheSlotsInTurnAndAThirdDoesNotStay) {
    struct Case {
        uint32_t random, variant;
        int16_t lead;
    };
    // The variant is the draw modulo 9 within the slot's own nine: 13 gives 4 for slot 0, and 22
    // also gives 4, which for slot 1 is 9 + 4 = 13. Slot 1 starts 140 behind slot 0, half the
    // usual bump spacing, so the bumps of the two strips alternate.
    const Case cases[2] = {{13, 4, 0}, {22, 9 + 4, -140}};
    for (uint32_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        if (i < 2) random->returns(cases[i].random);
        // A nonzero alpha beforehand, so that the zero expected at the end has to come from the
        // init.
        set_alpha(kStrips[i], 0x80);
        init(kStrips[i]);
        const uint32_t o = kStrips[i], w = kWorks[i];
        EXPECT_EQ(get(o, GameObject::hidden), 1) << "out of play until faded in";
        EXPECT_EQ(get(o, GameObject::mode), 1);
        EXPECT_EQ(get(o, GameObject::state_routine), kRoutine + 0x20);
        EXPECT_EQ(get(gfx_of(o), ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(gfx_of(o), ObjGfx::draw_b), game::address_of<flexible_strip_draw>());
        EXPECT_EQ(get(header_of(o), game::ProbeHeader::contact_routine), game::address_of<flexible_strip_contact>());
        if (i == 2) {
            // 2.0 is kInitialSpacing; a variant of type 0 or 1 would have left 2.5 or -2.5. So the
            // work block was filled in, but no variant was laid out for the strip without a slot.
            EXPECT_EQ(get(w, Work::spacing), 2.0f) << "the work set up before the slot is sought";
            EXPECT_EQ(Work::bump.get(rdram(), w, 7), 3.0f);
            // A count of one also shows that the first two strips were not released.
            ASSERT_EQ(release->call_count(), 1u);
            EXPECT_EQ(release->last_call().arg(0), o);
            continue;
        }
        EXPECT_EQ(Shared::strips.get(rdram(), shared, i), o);
        EXPECT_EQ(get(w, Work::slot), static_cast<int16_t>(i));
        EXPECT_EQ(get(w, Work::variant), cases[i].variant);
        // The bumps advanced once and published for the slot.
        EXPECT_EQ(get(w, Work::lead), cases[i].lead + 1);
        EXPECT_EQ(Shared::bumps.get(rdram(), shared, 3 * i), cases[i].lead + 1);
        EXPECT_EQ(Shared::bumps.get(rdram(), shared, 3 * i + 2), cases[i].lead + 1 - 2 * 280);
        EXPECT_EQ(get(w, Work::points), base + Data::kPoints);
        EXPECT_EQ(get(w, Work::flags), i == 0 ? 0 : Work::kReversed) << "variant 4 or 13, of type 0 or 1";
        // The sign of the spacing carries the direction: type 0 gives 2.5, and type 1 has the same
        // length but runs the other way, giving -2.5.
        EXPECT_EQ(get(w, Work::spacing), i == 0 ? 2.5f : -2.5f);
        EXPECT_EQ(alpha(o), 0);
    }
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 0u) << "no bump sounds while out of play";
}

TEST_P(FlexibleStripTest, BumpsAreCloserOnlyOnStagesTwoAndThree) {
    for (const auto& [stage, spacing] : {std::pair{0, 280}, {1, 280}, {2, 140}, {3, 140}, {4, 280}}) {
        SCOPED_TRACE(stage);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, stage);
        // The object is initialised five times over, so its work pointer and its slot are cleared
        // before each run. With the slot still taken, the second run would land in slot 1 and the
        // third would find no slot at all.
        put(kStrips[0], GameObject::work, 0u);
        Shared::strips.set(rdram(), shared, 0, 0u);
        init(kStrips[0]);
        // The spacing is kept in the overlay's data, not in a strip's work, so the two strips
        // share it.
        EXPECT_EQ(rd<int32_t>(rdram(), base + Data::kBumpSpacing), spacing);
    }
}

TEST_P(FlexibleStripTest, WithoutWorkMemoryTheStripIsDestroyedAndTakesNoSlot) {
    alloc->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0; });
    init(kStrips[0]);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kStrips[0]);
    EXPECT_EQ(Shared::strips.get(rdram(), shared, 0), 0u);
    // No draw was made, so the init gave up before choosing a variant.
    EXPECT_EQ(random->call_count(), 0u);
}

TEST_P(FlexibleStripTest, TheVariantsTypeSetsTheAxisTheDirectionAndTheLayout) {
    // From (10, 200) to (110, 40) at a scale of 1/64: 2.5 a segment across
    // y, 1.5625 across x.
    struct Case {
        uint32_t variant;
        uint16_t flags;
        float spacing, across, slope, start, centre45;
        bool along_x;
        int16_t first, last;  // the along coordinate of segments 0 and 180
    };
    // Values follow from the route by hand. Type 0 runs along y: start is -200, across_start -10
    // and slope 100 / 64. The centre at segment k is slope * k - across_start + amplitude *
    // sin(sine_step * k), so at 45 it is 70.3125 + 10 - 8 = 72.3125. Type 2 runs along x: 2.5 * 45
    // - 200 - 8 = -95.5.
    const Case cases[] = {
        {0, 0, 2.5f, -10.0f, 1.5625f, -200.0f, 72.3125f, false, -10000, 12500},
        {1, 2, -2.5f, -10.0f, 1.5625f, -200.0f, 72.3125f, false, -10000, 12500},
        {2, 1, 1.5625f, 200.0f, 2.5f, 10.0f, -95.5f, true, 500, 14562},
        {3, 3, -1.5625f, 200.0f, 2.5f, 10.0f, -95.5f, true, 500, 14562},
    };
    const uint32_t o = placed(0), w = kWorks[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Both flag bits start as the opposite of what is expected, so the routine has to clear
        // bits as well as set them to pass.
        put(w, Work::flags, static_cast<uint16_t>(c.flags ^ 3));
        put(w, Work::variant, c.variant);
        caller.call(flexible_strip_apply_variant, o);
        EXPECT_EQ(get(w, Work::flags), c.flags);
        EXPECT_EQ(get(w, Work::spacing), c.spacing);
        EXPECT_EQ(get(w, Work::across_start), c.across);
        EXPECT_EQ(get(w, Work::slope), c.slope);
        EXPECT_EQ(get(w, Work::start), c.start);
        EXPECT_EQ(get(w, Work::sine_step), -2);
        EXPECT_EQ(get(w, Work::amplitude), 8.0f);
        EXPECT_FLOAT_EQ(Work::centre.get(rdram(), w, 45), c.centre45);
        EXPECT_FLOAT_EQ(Work::rest.get(rdram(), w, 45), c.centre45);
        // At segment 0 the slope and the sine add nothing, which leaves the offset alone.
        EXPECT_FLOAT_EQ(Work::centre.get(rdram(), w, 0), -c.across);
        // All three vertex buffers must get the same layout, since the drawn buffer changes from
        // frame to frame. Segment k owns vertices 2k and 2k + 1, so vertex 360 is the first of
        // segment 180.
        for (uint32_t b = 0; b < 3; b++) {
            const uint32_t v0 = w + Work::kBufferSize * b, v360 = v0 + 360 * Vtx::kSize;
            const auto along = c.along_x ? Vtx::x : Vtx::y, across = c.along_x ? Vtx::y : Vtx::x;
            // Vertex coordinates are 50 times the strip's units. Along y, segment 0 is at -200 *
            // 50 = -10000 and segment 180 at (-200 + 2.5 * 180) * 50 = 12500. Along x the end is
            // 291.25 * 50 = 14562.5, stored as 14562. The reversed types have the same ends, so
            // the layout uses the length of the spacing without its sign.
            EXPECT_EQ(get(v0 + Vtx::kSize, along), c.first);
            EXPECT_EQ(get(v360, along), c.last);
            EXPECT_EQ(get(v360 + Vtx::kSize, across), 0);
        }
    }
    // Any other type changes only the sine.
    wr<uint8_t>(rdram(), base + Data::kVariantTypes + 5, 7);
    // The flags and spacing expected below are what type 3, the last case of the loop, left in the
    // work, so this part must stay after the loop. The 9 in sine_step shows that the sine is set
    // again.
    put(w, Work::variant, 5u);
    put(w, Work::sine_step, 9);
    caller.call(flexible_strip_apply_variant, o);
    EXPECT_EQ(get(w, Work::flags), 3);
    EXPECT_EQ(get(w, Work::spacing), -1.5625f);
    EXPECT_EQ(get(w, Work::sine_step), -2);
}

TEST_P(FlexibleStripTest, TheQueriesAnswerZeroForABadSlotOrBump) {
    const uint32_t o = placed(0), w = kWorks[0];
    GameObject::world_pos.set(rdram(), o, 0, 100.0f);
    GameObject::world_pos.set(rdram(), o, 1, 50.0f);
    put(w, Work::spacing, 2.0f);
    put(w, Work::start, 10.0f);
    put(w, Work::slope, 1.0f);
    put(w, Work::across_start, 4.0f);
    Shared::bumps.set(rdram(), shared, 1, 20);
    // The offset 5 is added to bump 1's segment, 20, giving segment 25. The x is the object's 100
    // plus start 10 plus 25 * 2 = 160.
    EXPECT_FLOAT_EQ(caller.call_f(flexible_strip_x_query, 0, 1, 5), 160.0f);
    // The rest line at segment 25 is 25 * 1 - 4 = 21, and it is taken away from the object's y: 50
    // - 21 = 29.
    EXPECT_FLOAT_EQ(caller.call_f(flexible_strip_surface_query, 0, 1, 5), 29.0f) << "50 less the rest line at 25";
    put(w, Work::flags, uint16_t{Work::kReversed});
    // Reversed, the same distance is subtracted: 100 + 10 - 50 = 60.
    EXPECT_FLOAT_EQ(caller.call_f(flexible_strip_x_query, 0, 1, 5), 60.0f);
    struct Case {
        int32_t slot, bump;
    };
    // In turn: a slot below the range, a slot above it, a valid slot holding no strip, and a bump
    // past the third.
    for (const Case c : {Case{-1, 0}, Case{2, 0}, Case{1, 0}, Case{0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.slot << ", " << c.bump);
        EXPECT_EQ(caller.call_f(flexible_strip_x_query, c.slot, c.bump, 5), 0.0f);
        EXPECT_EQ(caller.call_f(flexible_strip_surface_query, c.slot, c.bump, 5), 0.0f);
    }
}

TEST_P(FlexibleStripTest, TheCarriedObjectFollowsItsBumpAndItsHeightEasesTowardRest) {
    const uint32_t o = placed(0), w = kWorks[0];
    GameObject::world_pos.set(rdram(), o, 0, 100.0f);
    GameObject::world_pos.set(rdram(), o, 1, 50.0f);
    put(w, Work::spacing, 2.0f);
    put(w, Work::start, 10.0f);
    put(w, Work::slope, 1.0f);
    put(w, Work::across_start, 4.0f);
    put(w, Work::flags, uint16_t{Work::kReversed});
    // Bump 1 at segment 25 lies 50 along the strip, where the rest line is 25 - 4 = 21, so the
    // surface is at y 50 - 21 = 29.
    Shared::bumps.set(rdram(), shared, 1, 25);
    put(shared, Shared::rider, kOther);
    put(shared, Shared::rider_bump, 1);
    put(shared, Shared::rider_x, 5.0f);
    // The stored height moves by 1 a call toward -30, from above or below, and is not clamped:
    // -29.5 steps past to -30.5. Near zero it jumps instead, so 0.5 and -1.0 go straight to -30,
    // while 1.5 takes an ordinary step to 0.5.
    for (const auto& [before, after] : {std::pair{-29.5f, -30.5f},
                                        {0.5f, -30.0f},
                                        {-1.0f, -30.0f},
                                        {-10.0f, -11.0f},
                                        {-40.0f, -39.0f},
                                        {1.5f, 0.5f}}) {
        SCOPED_TRACE(before);
        put(shared, Shared::rider_y, before);
        caller.call(flexible_strip_carry, o);
        EXPECT_FLOAT_EQ(GameObject::local_pos.get(rdram(), kOther, 0), 5.0f + 100.0f - 50.0f + 10.0f);
        // The position uses the height from before the easing, so moving the easing ahead of the
        // placement would shift the object by one step.
        EXPECT_FLOAT_EQ(GameObject::local_pos.get(rdram(), kOther, 1), before + 29.0f);
        EXPECT_EQ(get(shared, Shared::rider_y), after);
        EXPECT_EQ(Shared::reversed.get(rdram(), shared, 0), 1);
    }
    // A rider of the other slot stays where it is; the direction byte is
    // still written.
    put(shared, Shared::rider_slot, 1);
    // Turning the direction back makes the write of the direction byte visible: it goes from 1 to
    // 0 even though nothing is carried.
    put(w, Work::flags, uint16_t{0});
    GameObject::local_pos.set(rdram(), kOther, 0, 1.0f);
    put(shared, Shared::rider_y, -29.5f);
    caller.call(flexible_strip_carry, o);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kOther, 0), 1.0f);
    EXPECT_EQ(get(shared, Shared::rider_y), -29.5f);
    EXPECT_EQ(Shared::reversed.get(rdram(), shared, 0), 0);
}

TEST_P(FlexibleStripTest, AFadeInEndsAtExactly255) {
    struct Case {
        uint8_t before, after;
        uint8_t fading, request;
    };
    // Each call adds 4. 247 reaches 251 and the fade goes on, but 248 would reach 252 and is set
    // to 255 instead, which ends the fade and clears the request. Starting from 0, the steps land
    // on 248 exactly, so the last step is one of 7.
    for (const Case c : {Case{0, 4, 1, 1}, Case{200, 204, 1, 1}, Case{247, 251, 1, 1}, Case{248, 255, 0, 0}}) {
        SCOPED_TRACE(int{c.before});
        for (uint32_t i = 0; i < 2; i++) {
            placed(i);
            set_alpha(kStrips[i], c.before);
            put(kStrips[i], GameObject::hidden, 1);
        }
        put(shared, Shared::fade_in, 1);
        put(shared, Shared::fading, 0);
        // One call on slot 0's strip moves both strips, which keeps their alphas equal.
        caller.call(flexible_strip_fade_in, kStrips[0]);
        for (uint32_t i = 0; i < 2; i++) {
            EXPECT_EQ(alpha(kStrips[i]), c.after);
            EXPECT_EQ(get(kStrips[i], GameObject::hidden), 0);
        }
        EXPECT_EQ(get(shared, Shared::fading), c.fading);
        EXPECT_EQ(get(shared, Shared::fade_in), c.request);
    }
    // Only slot 0 runs the fade, and only on request; a slot without a
    // strip is passed over.
    set_alpha(kStrips[0], 8);
    caller.call(flexible_strip_fade_in, kStrips[1]);
    // The request is raised again because the last case of the loop cleared it.
    put(shared, Shared::fade_in, 1);
    caller.call(flexible_strip_fade_in, kStrips[1]);
    EXPECT_EQ(alpha(kStrips[0]), 8);
    // With slot 1 empty, slot 0's strip still takes its step, from 8 to 12.
    Shared::strips.set(rdram(), shared, 1, 0u);
    caller.call(flexible_strip_fade_in, kStrips[0]);
    EXPECT_EQ(alpha(kStrips[0]), 12);
}

TEST_P(FlexibleStripTest, AFadeOutReleasesBothStripsAndFreesTheirSlots) {
    for (uint32_t i = 0; i < 2; i++) {
        placed(i);
        set_alpha(kStrips[i], 8);
    }
    // The result stays 0 as long as the strips are still there, including the calls that lower the
    // alpha.
    EXPECT_EQ(call_u32(flexible_strip_fade_out, kStrips[0]), 0u) << "no request";
    put(shared, Shared::fade_out, 1);
    EXPECT_EQ(call_u32(flexible_strip_fade_out, kStrips[1]), 0u) << "slot 1 does not run it";
    EXPECT_EQ(alpha(kStrips[0]), 8);
    EXPECT_EQ(call_u32(flexible_strip_fade_out, kStrips[0]), 0u);
    EXPECT_EQ(alpha(kStrips[1]), 4);
    EXPECT_EQ(get(shared, Shared::fading), 1);
    EXPECT_EQ(call_u32(flexible_strip_fade_out, kStrips[0]), 0u);
    // Reaching alpha 0 does not release anything by itself; the next run finds it at 0 and does
    // the release.
    EXPECT_EQ(alpha(kStrips[1]), 0);
    EXPECT_EQ(release_now->call_count(), 0u);
    // Replaced so that it can be counted. The running strip is one of the two being released, so
    // its state routine must return at once: going on would use a work block that goes back with
    // the object.
    FakeFunction& rotate = replace<flexible_strip_rotate_buffers>("rotate");
    caller.call(flexible_strip_state_run, kStrips[0]);
    ASSERT_EQ(release_now->call_count(), 2u);
    EXPECT_EQ(release_now->calls()[0].arg(0), kStrips[0]);
    EXPECT_EQ(release_now->calls()[1].arg(0), kStrips[1]);
    EXPECT_EQ(rotate.call_count(), 0u) << "nothing more runs once released";
    // The slots have to be emptied along with the release, or the record would keep pointing at
    // strips that are gone and a new strip could not take their place.
    EXPECT_EQ(Shared::strips.get(rdram(), shared, 0), 0u);
    EXPECT_EQ(Shared::strips.get(rdram(), shared, 1), 0u);
    EXPECT_EQ(get(shared, Shared::fading), 0);
}

TEST_P(FlexibleStripTest, ABumpComingOnTheStripSoundsAtItsFarSide) {
    const uint32_t o = placed(0), w = kWorks[0];
    wr<int32_t>(rdram(), base + Data::kBumpSpacing, 140);
    put(o, GameObject::screen_x, 50);
    put(o, GameObject::screen_y, 70);
    struct Case {
        int16_t lead;
        uint16_t flags;
        uint8_t hidden;
        int32_t pan_x;  // 0: no sound
    };
    // A bump sounds when it stands at segment 0 as the advance begins. With a spacing of 140 that
    // is the leading bump at lead 0, or the second one at lead 140. The pan position is 150 from
    // the strip's screen x: 50 - 150 = -100, or 50 + 150 = 200 when reversed. At lead 5 no bump is
    // at 0, and a hidden strip is silent.
    for (const Case c : {Case{0, 0, 0, -100}, Case{140, Work::kReversed, 0, 200}, Case{0, 0, 1, 0}, Case{5, 0, 0, 0}}) {
        SCOPED_TRACE(c.lead);
        put(w, Work::lead, c.lead);
        put(w, Work::flags, c.flags);
        put(o, GameObject::hidden, c.hidden);
        const size_t before = sound->call_count();
        caller.call(flexible_strip_advance_bumps, o);
        EXPECT_EQ(get(w, Work::lead), c.lead + 1);
        // The positions are published whether or not a sound was made; bump k trails the lead by k
        // spacings.
        for (int32_t k = 0; k < 3; k++) EXPECT_EQ(Shared::bumps.get(rdram(), shared, k), c.lead + 1 - 140 * k);
        if (c.pan_x == 0) {
            EXPECT_EQ(sound->call_count(), before);
            continue;
        }
        ASSERT_EQ(sound->call_count(), before + 1);
        EXPECT_EQ(sound->last_call().arg(0), 99u);
        EXPECT_EQ(sound->last_call().arg(1), 0x1234u);
        // Call arguments are recorded as unsigned words, so the cast is needed to compare against
        // a negative position.
        EXPECT_EQ(static_cast<int32_t>(pan->last_call().arg(0)), c.pan_x);
        EXPECT_EQ(pan->last_call().arg(1), 70u);
    }
}

TEST_P(FlexibleStripTest, TheLeadingBumpStartsOverAndUncoveredSegmentsFlatten) {
    const uint32_t o = placed(0), w = kWorks[0];
    wr<int32_t>(rdram(), base + Data::kBumpSpacing, 280);
    put(w, Work::spacing, 1.0f);
    // At 271 the leading bump drops back by one spacing, 271 - 280 = -9, and the lead passes to
    // the next bump. The index goes from 2 round to 0, as there are three bumps.
    put(w, Work::lead, int16_t{271});
    put(w, Work::lead_bump, int16_t{2});
    // Every segment starts out raised, so a zero afterwards has to have been written by the
    // deform.
    for (uint32_t k = 0; k < Work::kSegments; k++) Work::bump.set(rdram(), w, k, 9.0f);
    caller.call(flexible_strip_deform, o);
    EXPECT_EQ(get(w, Work::lead), -9);
    EXPECT_EQ(get(w, Work::lead_bump), 0);
    // No bump covers the strip now.
    for (uint32_t k : {0u, 90u, 180u}) {
        EXPECT_EQ(Work::bump.get(rdram(), w, k), 0.0f);
        // The second vertex of the segment in buffer 0; its texture coordinate is set again along
        // with the height.
        EXPECT_EQ(get(w + Vtx::kSize * (2 * k + 1), Vtx::s), 6016);
    }
}

TEST_P(FlexibleStripTest, TheCountdownEndsInAnotherVariantOfTheSlotsSet) {
    struct Case {
        uint32_t slot, variant, random, next;
        int16_t lead;
    };
    // The next variant stays within the slot's nine, 0 to 8 or 9 to 17, and differs from the
    // current one: 8 goes to 6, and 13 to 14.
    for (const Case c : {Case{0, 4, 5, 5, 0}, Case{0, 8, 3, 6, 0}, Case{1, 13, 5, 14, -140}, Case{1, 9, 1, 10, -140}}) {
        SCOPED_TRACE(c.variant);
        const uint32_t o = placed(c.slot), w = kWorks[c.slot];
        put(w, Work::variant, c.variant);
        // A lead that is neither slot's starting value, to show that it is reset. Unlike after the
        // init, the bumps have not been advanced, so it is exactly 0 or -140.
        put(w, Work::lead, int16_t{33});
        put(o, GameObject::kind_word, 1);
        random->returns(c.random);
        caller.call(flexible_strip_state_countdown, o);
        // The counter is tested before it is lowered: a count of 1 takes this call to reach 0, and
        // the variant changes on the call after it.
        EXPECT_EQ(get(o, GameObject::kind_word), 0);
        EXPECT_EQ(get(w, Work::variant), c.variant);
        caller.call(flexible_strip_state_countdown, o);
        EXPECT_EQ(get(w, Work::variant), c.next);
        EXPECT_EQ(get(w, Work::lead), c.lead);
        EXPECT_EQ(get(o, GameObject::mode), 1);
        EXPECT_EQ(get(o, GameObject::sub_state), 1);
        EXPECT_EQ(get(o, GameObject::state_routine), kRoutine + 0x30);
    }
}

TEST_P(FlexibleStripTest, ThePushesOnThePlayer) {
    const uint32_t o = kOther;
    GameObject::local_pos.set(rdram(), o, 0, 10.0f);
    GameObject::displacement.set(rdram(), o, 0, 1.0f);
    // The push routines take the object as an integer argument and the push distance in f12, so
    // the register is loaded by hand just before each call.
    caller.ctx()->f12.fl = 6.0f;
    caller.call(flexible_strip_push_player_side, o);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), o, 0), 14.0f) << "at most 4";
    // The displacement grows by 2, not by the full 4 that the position moved.
    EXPECT_EQ(GameObject::displacement.get(rdram(), o, 0), 3.0f);
    struct Case {
        float push;
        uint32_t contacts;
        float y, vy;
        uint32_t marked;
    };
    // A negative push raises y, here by the limit of 4 although 6 was asked, and marks 0x700; a
    // positive one lowers it by 3 and marks 0x3000. When contact_probe already holds a contact of
    // that direction, 0x100 or 0x1000, the push does nothing at all, and a push of zero changes
    // nothing either.
    for (const Case c :
         {Case{0.0f, 0, 10.0f, 2.0f, 0}, Case{-6.0f, 0, 14.0f, 3.0f, 0x700}, Case{-6.0f, 0x100, 10.0f, 2.0f, 0},
          Case{3.0f, 0, 7.0f, 0.5f, 0x3000}, Case{3.0f, 0x1000, 10.0f, 2.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.push << " " << c.contacts);
        GameObject::local_pos.set(rdram(), o, 1, 10.0f);
        GameObject::velocity.set(rdram(), o, 1, 2.0f);
        put(kOtherWork, game::ObjWork::contact_probe, c.contacts);
        put(kOtherWork, game::ObjWork::contact_pending, 0u);
        caller.ctx()->f12.fl = c.push;
        caller.call(flexible_strip_push_player_stand, o);
        EXPECT_EQ(GameObject::local_pos.get(rdram(), o, 1), c.y);
        EXPECT_EQ(GameObject::velocity.get(rdram(), o, 1), c.vy);
        EXPECT_EQ(get(kOtherWork, game::ObjWork::contact_pending), c.marked);
    }
}

TEST_P(FlexibleStripTest, ThrownObjectsAreSlowedToAStopAndTold) {
    struct Case {
        zadove_func_ptr push;
        uint16_t kind;
        float p, vx, vy;
        uint32_t message_routine;
        float moved_x, moved_y, after_vx;
        uint8_t sub;
        size_t told;
    };
    // A side push adds to x, a standing push takes away from y. Speeds of 4 and 2 leave the side
    // push with an x speed of 2 and no message; 2 and 1 are brought to a stop. Stopping sets
    // sub_state to 1 for kind 0x4002 and to 4 for kind 0x4144. A push of zero leaves the object as
    // it was.
    const Case cases[] = {
        {flexible_strip_push_thrown_side, 0x4002, 2.0f, 4.0f, 2.0f, kMessage, 2.0f, 0.0f, 2.0f, 9, 0},
        {flexible_strip_push_thrown_side, 0x4002, 2.0f, 2.0f, 1.0f, kMessage, 2.0f, 0.0f, 0.0f, 1, 1},
        {flexible_strip_push_thrown_stand, 0x4144, 2.0f, 4.0f, 2.0f, kMessage, 0.0f, -2.0f, 0.0f, 4, 1},
        {flexible_strip_push_thrown_side, 0x4144, 0.0f, 2.0f, 1.0f, kMessage, 0.0f, 0.0f, 2.0f, 9, 0},
        // A kind without a message routine is stopped all the same.
        {flexible_strip_push_thrown_side, 0x4002, 2.0f, 2.0f, 1.0f, 0, 2.0f, 0.0f, 0.0f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.vx);
        put(kOther, GameObject::kind_code, c.kind);
        // 9 is not a state that stopping sets, so finding it afterwards means the object was left
        // moving.
        put(kOther, GameObject::sub_state, 9);
        put(kOther, GameObject::message_routine, c.message_routine);
        GameObject::local_pos.set(rdram(), kOther, 0, 0.0f);
        GameObject::local_pos.set(rdram(), kOther, 1, 0.0f);
        GameObject::velocity.set(rdram(), kOther, 0, c.vx);
        GameObject::velocity.set(rdram(), kOther, 1, c.vy);
        // The count runs on through the cases, so each case compares the difference.
        const size_t told = message->call_count();
        caller.ctx()->f12.fl = c.p;
        caller.call(c.push, kOther);
        EXPECT_EQ(GameObject::local_pos.get(rdram(), kOther, 0), c.moved_x);
        EXPECT_EQ(GameObject::local_pos.get(rdram(), kOther, 1), c.moved_y);
        EXPECT_EQ(GameObject::velocity.get(rdram(), kOther, 0), c.after_vx);
        EXPECT_EQ(get(kOther, GameObject::sub_state), c.sub);
        ASSERT_EQ(message->call_count() - told, c.told);
        if (c.told != 0) {
            EXPECT_EQ(message->last_call().arg(1), 1u);
        }
    }
}

TEST_P(FlexibleStripTest, TheContactPicksThePushByKindAndAxis) {
    const uint32_t o = placed(0), w = kWorks[0];
    FakeFunction& push = replace<flexible_strip_push>("push");
    const uint32_t point = 0x80302900, probe = 0x80302910;
    // Four different numbers, so that each argument of the push shows which coordinate it came
    // from.
    wr<float>(rdram(), point, 3.0f);
    wr<float>(rdram(), point + 4, 5.0f);
    wr<float>(rdram(), probe, 7.0f);
    wr<float>(rdram(), probe + 4, 11.0f);
    // The push takes its floats in integer argument slots, so they are compared as bit patterns.
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    struct Case {
        uint16_t kind;
        uint8_t mode, sub;
        uint16_t flags;
        uint32_t routine;  // 0: ignored
        float along, across, reach;
        uint32_t side;
    };
    const uint32_t side = game::address_of<flexible_strip_push_player_side>();
    const uint32_t stand = game::address_of<flexible_strip_push_player_stand>();
    const uint32_t thrown = game::address_of<flexible_strip_push_thrown_side>();
    const uint32_t thrown_stand = game::address_of<flexible_strip_push_thrown_stand>();
    // For a strip along y the touch is passed as along = y (5), across = -x (-3) and reach = the
    // probe's x (7), with the side routine. Along x it is along = 3, across = 5 and reach = 11,
    // with the standing one. The side is 1 when the axis and reversed bits are equal, otherwise 0.
    const Case cases[] = {
        {0x4001, 1, 0, 0, side, 5.0f, -3.0f, 7.0f, 1},
        {0x4001, 1, 0, Work::kReversed, side, 5.0f, -3.0f, 7.0f, 0},
        {0x4001, 1, 0, Work::kAxisX | Work::kReversed, stand, 3.0f, 5.0f, 11.0f, 1},
        {0x4002, 104, 3, 0, thrown, 5.0f, -3.0f, 7.0f, 1},
        {0x4002, 1, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0},
        {0x4144, 104, 0, Work::kAxisX, thrown_stand, 3.0f, 5.0f, 11.0f, 0},
        {0x4144, 104, 1, 0, 0, 0.0f, 0.0f, 0.0f, 0},
        {0x4003, 104, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << int{c.mode} << " " << c.flags);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        put(kOther, GameObject::sub_state, c.sub);
        put(w, Work::flags, c.flags);
        const size_t before = push.call_count();
        caller.call(flexible_strip_contact, o, kOther, point, probe);
        if (c.routine == 0) {
            EXPECT_EQ(push.call_count(), before);
            continue;
        }
        ASSERT_EQ(push.call_count(), before + 1);
        const auto& call = push.last_call();
        EXPECT_EQ(call.arg(0), o);
        EXPECT_EQ(call.arg(1), kOther);
        EXPECT_EQ(call.arg(2), bits(c.along));
        EXPECT_EQ(call.arg(3), bits(c.across));
        EXPECT_EQ(call.arg(4), bits(c.reach));
        EXPECT_EQ(call.arg(5), c.routine);
        EXPECT_EQ(call.arg(6), c.side);
    }
    // The strip is hidden and the toucher is the kind that was pushed in the first cases, so the
    // hidden flag is what stops the push.
    put(o, GameObject::hidden, 1);
    put(kOther, GameObject::kind_code, 0x4001);
    const size_t before = push.call_count();
    caller.call(flexible_strip_contact, o, kOther, point, probe);
    EXPECT_EQ(push.call_count(), before) << "out of play";
}

TEST_P(FlexibleStripTest, APushBendsTheSegmentsAboutTheTouchAndPushesBack) {
    const uint32_t o = placed(0), w = kWorks[0];
    put(w, Work::spacing, 1.0f);
    put(w, Work::written_buffer, 0u);
    data(Data::kNearPush, 1.0f);
    data(Data::kNearCentre, 0.0f);
    for (uint32_t k = 0; k < Work::kSegments; k++) {
        // Edges are stored in pairs, the first edge of segment k at 2k and the second at 2k + 1,
        // lying 3 to either side of the centre.
        Work::edges.set(rdram(), w, 2 * k, 3.0f);
        Work::edges.set(rdram(), w, 2 * k + 1, -3.0f);
        Work::bump.set(rdram(), w, k, 10.0f);
    }
    // Marks segment 52 as resting in buffer 0, the one being written. It lies within the bend made
    // below, so its centre staying at 0 shows that the mark keeps it out.
    Work::segment_flags.set(rdram(), w, 52, Work::kRestingBit);
    FakeFunction& back = fake(kRoutine + 0x300, "push back");
    auto push = [&](float along, float across, float reach, uint32_t side) {
        caller.call(flexible_strip_push, o, kOther, along, across, reach, kRoutine + 0x300, side);
    };
    // 10 across with a reach of 8 passes the first edge (3) by 1.
    push(50.0f, 10.0f, 8.0f, 1);
    ASSERT_EQ(back.call_count(), 1u);
    EXPECT_EQ(back.last_call().arg(0), kOther);
    EXPECT_EQ(back.last_call().f12, 1.0f);
    // The touch comes to 10 - 8 = 2 across, 1 inside the first edge at 3, so that edge is moved to
    // 2 and the same 1 is handed to the push-back routine.
    EXPECT_FLOAT_EQ(Work::edges.get(rdram(), w, 2 * 50), 2.0f);
    EXPECT_FLOAT_EQ(Work::centre.get(rdram(), w, 50), -2.0f);
    // The bend fades by a sine away from the touch: full at segment 50, sin 45 degrees of it three
    // segments away, and nothing at five.
    EXPECT_FLOAT_EQ(Work::centre.get(rdram(), w, 47), -2.0f * sine_degrees(45.0f));
    EXPECT_EQ(Work::segment_flags.get(rdram(), w, 50), Work::kPushedBit);
    EXPECT_EQ(Work::centre.get(rdram(), w, 52), 0.0f) << "resting in the buffer written";
    EXPECT_EQ(Work::centre.get(rdram(), w, 55), 0.0f);
    EXPECT_EQ(Work::centre.get(rdram(), w, 45), 0.0f);
    // The second edge pushes back the other way; a touch off the strip, or
    // on its far side when the side flag turns it, moves nothing.
    push(100.0f, -10.0f, 8.0f, 1);
    ASSERT_EQ(back.call_count(), 2u);
    // The mirror case: -10 + 8 = -2 is 1 inside the second edge at -3, so both the push and the
    // bend change sign.
    EXPECT_EQ(back.last_call().f12, -1.0f);
    EXPECT_FLOAT_EQ(Work::centre.get(rdram(), w, 100), 2.0f);
    // With a spacing of 1 this falls past segment 180, the last one.
    push(181.5f, 10.0f, 8.0f, 1);
    push(50.0f, 10.0f, 8.0f, 0);
    EXPECT_EQ(back.call_count(), 2u);
}

// Adds a display list buffer and an image description to the strip fixture, and runs the strip's
// draw routine into that buffer.
class FlexibleStripDrawTest : public FlexibleStripTest {
protected:
    void SetUp() override {
        FlexibleStripTest::SetUp();
        // The cached palette is the same as the kind's own palette below, so the draw has no need
        // to load it and the expected list holds no palette load.
        put(game::FrameBuild::cached_palette, kPalette);
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        put(kBuffer, GfxBuffer::end, kBuffer + 0x2000);
        put(kDesc, game::ObjKindDesc::images, kImages);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        // Answers 32 for index 0 and 16 for any other. With these sizes frame 2 starts at 2 * 32 *
        // 16 = 1024 bytes into the images.
        replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == 0 ? 32 : 16;
        });
    }
    // The routine is taken from the object's graphics, so the init has to have run first.
    // Resetting the cursor makes each call return just its own commands.
    List draw(uint32_t o) {
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        caller.call_addr(get(gfx_of(o), ObjGfx::draw_b), kBuffer, o);
        return display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    }
};

TEST_P(FlexibleStripDrawTest, TheQuadsOfTheSegmentsNotAtRest) {
    init(kStrips[0]);
    const uint32_t o = kStrips[0], w = kWorks[0];
    put(o, GameObject::frame_id, uint16_t{2});
    set_alpha(o, 0x40);
    put(w, Work::drawn_buffer, 1u);
    // In buffer 1: segments 0 and 5 moved, 6 and 7 not written yet, the
    // rest at rest.
    for (uint32_t k = 0; k < Work::kSegments; k++) Work::segment_flags.set(rdram(), w, k, 0x02 | 0x20);
    Work::segment_flags.set(rdram(), w, 0, 0x02);
    Work::segment_flags.set(rdram(), w, 5, 0x02);
    Work::segment_flags.set(rdram(), w, 6, 0x00);
    Work::segment_flags.set(rdram(), w, 7, 0x20);
    const uint32_t v = w + Work::kBufferSize;
    // A quad starts at each moved segment and ends at the next written one. Segment 0 pairs with
    // 1, vertices 0 and 2 on; segment 5 skips 6 and 7 and pairs with 8, vertices 10 and 16 on.
    // Each quad loads two vertex pairs and draws two triangles. The alpha 0x40 shows in the
    // primitive colour.
    const List expected{{0xB6000000, 0x001F3205},
                        {0xE7000000, 0},
                        {0xBA000018, 0x0000AC80},
                        {0xB9000003, 0x0F0A7008},
                        {0xB900031D, 0x0F0A7008},
                        {0xFCFFFFFF, 0xFFFCF279},
                        {0xFA000000, 0xFFFFFF40},
                        {0xBB000001, 0x80008000},
                        {0xE6000000, 0},
                        {0xFD500000, kImages + 2 * 32 * 16},
                        {0xF5500000, 0x07000000},
                        {0xE6000000, 0},
                        {0xF3000000, 0x073EF156},
                        {0xE7000000, 0},
                        {0xF5480C00, 0},
                        {0xF2000000, 0x000BC0A4},
                        {0x0400081F, v},
                        {0x0404081F, v + 2 * Vtx::kSize},
                        {0xBF000000, 0x00000206},
                        {0xBF000000, 0x00000604},
                        {0x0400081F, v + 10 * Vtx::kSize},
                        {0x0404081F, v + 16 * Vtx::kSize},
                        {0xBF000000, 0x00000206},
                        {0xBF000000, 0x00000604},
                        {0xE7000000, 0}};
    EXPECT_EQ(draw(o), expected);
    // During a fade the blend lets the alpha through.
    put(shared, Shared::fading, 1);
    const List fading = draw(o);
    // Just the mode and combine commands are compared. The first is the same as before; the two
    // render mode words and the combine are what a fade changes.
    EXPECT_EQ(
        List(fading.begin() + 2, fading.begin() + 6),
        (List{{0xBA000018, 0x0000AC80}, {0xB9000003, 0x00504240}, {0xB900031D, 0x00504240}, {0xFCFFB3FF, 0xFF64FE7F}}));
}

TEST_P(FlexibleStripTest, TheCompanionRestsInItsIdleState) {
    const uint32_t o = kStrips[0];
    // The kind is set before init is called, because init reads it from the object to choose the
    // routine. The fields after it get values that the companion's init has to clear.
    put(o, GameObject::kind_code, Data::kCompanionKind);
    put(o, GameObject::hidden, 1);
    put(o, GameObject::motion_routine, 0x80001234u);
    put(o, GameObject::pose, 5);
    put(o, GameObject::frame_id, uint16_t{5});
    init(o);
    EXPECT_EQ(get(gfx_of(o), ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(o, GameObject::pose), 0);
    EXPECT_EQ(get(o, GameObject::frame_id), 0);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(o, GameObject::mode), 1);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<strip_companion_idle>());
    // The companion allocates no work block, so code shared with the strips must not assume that
    // it has one.
    EXPECT_EQ(alloc->call_count(), 0u);
}

// The derived fixture is a suite of its own and needs its own instantiation; the tests of the base
// fixture are not run again under it. The second address differs from the link address, so a table
// or routine address that was not relocated would show up as a mismatch against base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlexibleStripDrawTest, ::testing::Values(kLink, 0x80600000u));

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlexibleStripTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
