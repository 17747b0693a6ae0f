// The elastic strand and its end enemy at their link address and
// elsewhere: the entry by kind, the strand's set-up and its refusals, the
// frame without a child, the buffers' cycle, the swing, the pushes at a
// contact, the ribbon's display list and its frame memory, and the end
// enemy's player checks and touches.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/elastic_strand.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::ElasticStrandOverlay;
using S = game::StrandWork;
using E = game::StrandEndWork;

// Tests the strand and its end by calling routines directly on hand-built records, with
// allocation, creation, attachment and sounds faked. The strand keeps 31 points `p[0]` to `p[30]`
// in its work memory, from the anchor to the free end; stepping and pushing change them, the
// vertex writer turns them into buffers, and drawing copies a buffer into frame memory. Strand
// tests begin with `init`, which fills that work memory. Tests of the end enemy skip it and link
// the child to its strand by hand, writing just the fields they need.
constexpr uint32_t kRom = 0xD9BC00, kLink = 0x806756C0;
// Guest addresses for the records, spaced so they can be filled independently. `kContact` holds
// two floats, lateral then along, because the end's contact routine takes pointers to them.
constexpr uint32_t kStrand = 0x80300000, kWork = 0x80310000, kGfx = 0x80302000, kSet = 0x80302200;
constexpr uint32_t kHeader = 0x80302300, kChild = 0x80304000, kChildWork = 0x80304400, kPlayer = 0x80305000;
constexpr uint32_t kPlayerWork = 0x80306000, kContact = 0x80307000, kBuffer = 0x80340000, kContext = 0x80350000;
constexpr uint32_t kKindId = 0x80307100, kCallback = 0x80702000;

class ElasticStrandTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Simple numbers written over the overlay's constants after it is loaded, so that expected
        // results can be worked out by hand.
        const std::pair<uint32_t, float> values[] = {
            {D::kCoupling, 0.1f},      {D::kRestPull, 0.01f},      {D::kDamping, 0.9f},
            {D::kDampingStep, 0.001f}, {D::kCurvatureShare, 0.1f}, {D::kSpringStiffness, 0.2f},
            {D::kSpringDamping, 0.8f}, {D::kEndScaleX, 0.01f},     {D::kEndScaleY, 0.02f},
            {D::kLeftShare, 0.5f},     {D::kRightShare, 0.25f},    {D::kEndContactFactor, 2.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        // Weights 1, 0.8, 0.6, 0.4, 0.2, falling with distance from the pushed column.
        for (uint32_t d = 0; d < 5; d++) mem().write<float>(base + D::kPushWeights + 4 * d, 1.0f - 0.2f * d);
        make<GameObject>(kStrand)
            .set(GameObject::id, uint32_t{D::kStrandKind} << 16)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        make<GameObject>(kChild)
            .set(GameObject::id, uint32_t{D::kEndKind} << 16 | 0x2400)
            .set(GameObject::work, kChildWork);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        // Hands out the same block each time, so after a repeated `init` the strand's work is
        // again at `kWork`.
        work = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(0x213);
        create = &replace<object_create>("create").returns(kChild);
        // Faked, so no child slot is filled and no parent is set; tests that need those links
        // write them.
        attach = &replace<object_child_attach>("attach");
        lists = &replace<object_category_lists_register>("lists");
        callback = &fake(kCallback, "callback");
    }
    void init() { caller.call(elastic_strand_init, kStrand); }
    // Point i of the strand as a sideways offset: 0 is the anchor, 30 the free end.
    float p(int i) const { return get(kWork, S::p[static_cast<uint32_t>(i)]); }
    uint32_t base = 0;
    FakeFunction *work = nullptr, *destroy = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr;
    FakeFunction *lists = nullptr, *callback = nullptr;
};

TEST_P(ElasticStrandTest, EntryGivesTheStrandItsSetUpAndEveryOtherKindTheEnd) {
    // 0x4001 belongs to neither record, yet it also gets the end's set-up: the entry singles out
    // the strand and has no refusal.
    for (const uint16_t kind : {D::kStrandKind, D::kEndKind, uint16_t{0x4001}}) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(elastic_strand_entry, kKindId), kind == D::kStrandKind
                                                               ? game::address_of<elastic_strand_init>()
                                                               : game::address_of<strand_end_init>());
    }
}

TEST_P(ElasticStrandTest, SetUpRaisesItAndAttachesItsEnd) {
    init();
    EXPECT_EQ(destroy->call_count(), 0u);
    // The strand starts at 50 and is raised by 120; the anchor below holds the same distance with
    // the opposite sign.
    EXPECT_EQ(get(kStrand, GameObject::local_pos[1]), 170.0f);
    EXPECT_EQ(get(kWork, S::child), kChild);
    EXPECT_EQ(get(kWork, S::anchor), -120.0f);
    // The id given to creation has an empty lower half. The instance number goes in afterwards,
    // joined with the bits already there: 0x2400 | 0x213 = 0x2613.
    EXPECT_EQ(create->last_call().arg(0), 0x45600000u);
    EXPECT_EQ(create->last_call().arg(3), D::kChildZ);
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x2400 | 0x213);
    EXPECT_EQ(attach->last_call().arg(1), kChild);
    EXPECT_EQ(lists->call_count(), 1u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<elastic_strand_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<elastic_strand_contact>());
    // All three buffers: lateral (50, -50), along from 6000 down by 50.
    for (uint32_t b = 0; b < 3; b++) {
        // A point takes four bytes, two 16-bit values for its left and right edge, so 4 * 30 + 2
        // is the right edge of the last point. All three buffers must hold valid points from the
        // start, since each is shown in turn.
        EXPECT_EQ(mem().read<int16_t>(kWork + S::kLateral + D::kPointsSize * b + 4 * 30 + 2), -50);
        EXPECT_EQ(mem().read<int16_t>(kWork + S::kAlong + D::kPointsSize * b), 6000);
        EXPECT_EQ(mem().read<int16_t>(kWork + S::kAlong + D::kPointsSize * b + 4 * 30), 6000 - 1500);
    }
}

TEST_P(ElasticStrandTest, NoWorkNoChildOrNoInstanceDestroysIt) {
    struct Case {
        uint32_t work, instance, child;
    };
    // One failure at a time: no work memory, no child record, and 1023 as the instance number,
    // which means that none is free.
    for (const Case& c : {Case{0, 0x213, kChild}, Case{kWork, 0x213, 0}, Case{kWork, 1023, kChild}}) {
        work->returns(c.work);
        instance->returns(c.instance);
        create->returns(c.child);
        // The fakes count over the whole loop, so each case is judged by the difference.
        const size_t destroys = destroy->call_count(), attaches = attach->call_count(), creates = create->call_count();
        init();
        EXPECT_EQ(destroy->call_count() - destroys, 1u);
        EXPECT_EQ(attach->call_count(), attaches);
        if (c.instance == 1023) {
            EXPECT_EQ(create->call_count(), creates) << "no child made with instance 1023";
        }
    }
    // The strand must not be entered in the lists on a path that ends in its destruction.
    EXPECT_EQ(lists->call_count(), 0u);
}

TEST_P(ElasticStrandTest, WithoutItsChildInASlotTheStrandGoes) {
    init();
    FakeFunction& release = replace<object_tree_release>("release");
    // Slot 7 instead of the first, so the search has to look past the empty slots before it.
    put(kStrand, GameObject::children[7], kChild);
    caller.call(elastic_strand_state_hang, kStrand);
    EXPECT_EQ(release.call_count(), 0u);
    // The strand's work still names the child; an empty slot alone is enough for it to be
    // released.
    put(kStrand, GameObject::children[7], 0u);
    caller.call(elastic_strand_state_hang, kStrand);
    EXPECT_EQ(release.call_count(), 1u);
}

TEST_P(ElasticStrandTest, BuffersCycleAndTheOneShownWasWrittenTheFrameBefore) {
    init();
    std::vector<int32_t> shown;
    for (int frame = 0; frame < 4; frame++) {
        // Rotation comes before writing. The writer then fills a buffer other than the one shown,
        // and the next rotation brings that one up.
        caller.call(elastic_strand_rotate_buffers, kStrand);
        shown.push_back(get(kWork, S::shown));
        // Marks the frame, so the value found in a buffer tells when it was written.
        put(kWork, S::p[0], static_cast<float>(frame));
        caller.call(elastic_strand_write_vertices, kStrand);
        // Frame 0 is left out because its buffer still holds what set-up wrote.
        if (frame > 0) {
            const int16_t x = mem().read<int16_t>(kWork + S::kLateral + D::kPointsSize * get(kWork, S::shown));
            // The left edge is 50 * (P[0] + 1). In frame 2 the shown buffer was written with P[0]
            // = 1, which gives 100.
            EXPECT_EQ(x, 50 * frame) << "written last frame, at P[0] = " << frame - 1 << " + 1";
        }
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0}));
}

TEST_P(ElasticStrandTest, TheStepNeverMovesPointZeroAndAStillChildIsLeftAlone) {
    init();
    put(kWork, S::p[0], 0.0f);
    // Neighbours pull in opposite directions, so every point beside the anchor's end is under
    // strain and point 0 would move if the step did not leave it out.
    for (int i = 1; i <= 30; i++) put(kWork, S::p[static_cast<uint32_t>(i)], (i % 2 ? 1.0f : -1.0f));
    // The child's velocity is zero here, so a timer that still reads 5 afterwards shows that the
    // countdown depends on movement.
    put(kChildWork, E::timer, uint16_t{5});
    caller.call(elastic_strand_step, kStrand);
    EXPECT_EQ(p(0), 0.0f);
    EXPECT_EQ(get(kChildWork, E::timer), 5) << "a child at rest is not counted down";
    EXPECT_GT(get(kWork, S::slant), 0.0f);
    EXPECT_LE(get(kWork, S::slant), 1.0f);

    // A moving child pushes the end and is counted down, then stopped.
    for (const uint16_t t : {uint16_t{1}, uint16_t{0}}) {
        // Timer 1 runs down to 0 and the child keeps its speed; timer 0 stops it. In the second
        // case the timer must stay at 0, since a 16-bit count taken one lower would wrap to 65535.
        put(kChildWork, E::timer, t);
        put(kChild, GameObject::velocity[0], 4.0f);
        caller.call(elastic_strand_step, kStrand);
        EXPECT_EQ(get(kChildWork, E::timer), 0);
        EXPECT_EQ(get(kChild, GameObject::velocity[0]), t == 0 ? 0.0f : 4.0f);
    }
}

TEST_P(ElasticStrandTest, BendRatioAndThePlayersPushClamp) {
    struct Ratio {
        uint32_t j;
        float p, ratio;
    };
    // The expected values follow |p| / (4 * j), held to 1: column 2 bent by 4 gives 4 / 8 = 0.5 to
    // either side, and column 1 bent by 9 would give 2.25. Column 0 has no such quotient and
    // answers 1.
    for (const Ratio& r : {Ratio{0, 0.0f, 1.0f}, Ratio{2, 4.0f, 0.5f}, Ratio{2, -4.0f, 0.5f}, Ratio{1, 9.0f, 1.0f}}) {
        EXPECT_EQ(caller.call_f(elastic_strand_bend_ratio, r.j, std::bit_cast<uint32_t>(r.p)), r.ratio)
            << r.j << " " << r.p;
    }
    // A push is held to 4 either way, and half of the resulting move is put in the displacement: 9
    // moves the player by 4, from 10 to 14, with a displacement of 2.
    for (const auto& [push, moved] : {std::pair{2.0f, 2.0f}, std::pair{9.0f, 4.0f}, std::pair{-6.0f, -4.0f}}) {
        // Position and displacement are put back for every case, so no move builds on the one
        // before.
        record<GameObject>(kPlayer).set(GameObject::local_pos, {10.0f, 0.0f, 0.0f});
        put(kPlayer, GameObject::displacement[0], 0.0f);
        caller.call(elastic_strand_push_player, kPlayer, std::bit_cast<uint32_t>(push));
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 10.0f + moved);
        EXPECT_EQ(get(kPlayer, GameObject::displacement[0]), moved * 0.5f);
    }
}

TEST_P(ElasticStrandTest, AContactOutsideTheStrandChangesNothing) {
    init();
    // Column = -(anchor + along) / A: along 121 is above the anchor, along
    // 89 past the free end.
    for (const float along : {121.0f, 89.0f}) {
        // With a segment length of 1 the two values give columns -1 and 31, one step beyond either
        // end of 0 to 30. Neither may index the points.
        caller.call(elastic_strand_push_at, kStrand, kPlayer, std::bit_cast<uint32_t>(along), 0u, kCallback,
                    std::bit_cast<uint32_t>(200.0f));
        for (int i = 0; i <= 30; i++) EXPECT_EQ(p(i), 0.0f);
    }
    EXPECT_EQ(callback->call_count(), 0u);

    // Inside, column 10 bent by 8 toward +: it passes a fifth of the push
    // back (negated for the left) and is held to half its reach; the
    // player learns the side.
    put(kWork, S::p[10], 8.0f);
    // Bit 0 is set beforehand, so finding it clear afterwards proves that this contact wrote the
    // side.
    put(kWork, S::contact_side, uint16_t{1});
    // Along 110 gives -(-120 + 110) = column 10.
    caller.call(elastic_strand_push_at, kStrand, kPlayer, std::bit_cast<uint32_t>(110.0f),
                std::bit_cast<uint32_t>(-0.5f), kCallback, std::bit_cast<uint32_t>(180.0f));
    ASSERT_EQ(callback->call_count(), 1u);
    EXPECT_EQ(callback->last_call().arg(0), kPlayer);
    EXPECT_EQ(std::bit_cast<float>(callback->last_call().arg(1)), -2.5f);
    EXPECT_EQ(get(kWork, S::contact_side) & 1, 0);
    // The limit is half the column's number: column 10 is brought from 8 back to 5, as column 6 is
    // held to 3.
    EXPECT_EQ(p(10), 5.0f);
    EXPECT_EQ(p(6), 3.0f) << "bent its whole push, held to 6 * 0.5";
    EXPECT_EQ(p(5), 0.0f) << "outside c - 4 .. c + 5";
}

TEST_P(ElasticStrandTest, RibbonDrawsThirtyQuadsFromFrameMemoryOrNothingWhenShort) {
    init();
    // Four different bytes, so a swapped colour channel would show in the vertices as something
    // other than 0x10111213.
    for (uint32_t c = 0; c < 4; c++) put(kGfx, game::ObjGfx::prim_colour[c], static_cast<uint8_t>(0x10 + c));
    put(game::FrameBuild::current_buffer, kBuffer);
    // The buffer is used from both sides: the display list grows up from the cursor while vertex
    // memory is taken down from the end.
    put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
    put(kBuffer, GfxBuffer::end, kBuffer + 0x2000);
    put(kContext, GfxBuffer::cursor, kBuffer + 0x100);
    caller.call(elastic_strand_draw, kContext, kStrand);
    // 31 columns with two vertices of 16 bytes each: 62 * 16 = 992 = 0x3E0.
    const uint32_t vertices = kBuffer + 0x2000 - 0x3E0;
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), vertices);
    const uint32_t list = kBuffer + 0x100;
    EXPECT_EQ(mem().read<uint32_t>(list), 0xB6000000u);
    EXPECT_EQ(mem().read<uint32_t>(list + 8 * 7 + 4), 0x80008000u) << "texture off";
    // Eight state commands of 8 bytes come first. Each quad then takes three commands, 24 bytes,
    // so quad q begins at 24 * q.
    const uint32_t quads = list + 8 * 8;
    for (uint32_t q = 0; q < 30; q++) {
        EXPECT_EQ(mem().read<uint32_t>(quads + 24 * q), 0x0400103Fu);
        // The vertex address moves on by one column, two vertices or 32 bytes, per quad, so
        // neighbouring quads share an edge and the ribbon has no gaps.
        EXPECT_EQ(mem().read<uint32_t>(quads + 24 * q + 4), vertices + 32 * q);
        EXPECT_EQ(mem().read<uint32_t>(quads + 24 * q + 12), 0x00000206u);
        EXPECT_EQ(mem().read<uint32_t>(quads + 24 * q + 20), 0x00000604u);
    }
    EXPECT_EQ(mem().read<uint32_t>(quads + 24 * 30), 0xE7000000u);
    EXPECT_EQ(get(kContext, GfxBuffer::cursor), quads + 24 * 30 + 8);
    // Vertices go left, right for each column: number 1 is column 0's right edge, number 61 is
    // column 30's, at 6000 - 30 * 50 = 4500 along.
    EXPECT_EQ(get(vertices + 16, game::Vtx::x), -50) << "right vertex of column 0";
    EXPECT_EQ(get(vertices + 16 * 61, game::Vtx::y), 4500);
    EXPECT_EQ(get(vertices + 16 * 3, game::Vtx::rgba), 0x10111213u);

    // No room below the end: the state and the sync only.
    put(kBuffer, GfxBuffer::end, kBuffer + 0x200);
    // 0x200 - 0x100 leaves 0x100 bytes, less than the 0x3E0 needed. The end must then stay where
    // it is, and the list holds eight state commands and the closing sync, nine in all.
    put(kContext, GfxBuffer::cursor, kBuffer + 0x100);
    caller.call(elastic_strand_draw, kContext, kStrand);
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), kBuffer + 0x200);
    EXPECT_EQ(get(kContext, GfxBuffer::cursor), kBuffer + 0x100 + 8 * 9);
}

// Adds what the end enemy needs on top of the strand's records: its links to strand and player,
// and a state table that does not lead to the real state routines.
class StrandEndTest : public ElasticStrandTest {
protected:
    // The base set-up must come first: it sets `base`, loads the image and makes the child that is
    // changed here.
    void SetUp() override {
        ElasticStrandTest::SetUp();
        // Fills row 1 of the end's state table with addresses 0x10 apart. The tests judge a change
        // of state by the sub-state, not by the routine stored.
        for (uint32_t s = 0; s < 8; s++)
            mem().write<uint32_t>(base + D::kEndStates + D::kEndStateRow * 1 + 4 * s, kCallback + 0x10 * s);
        // Attachment is faked and `init` is not run in these tests, so both directions of the link
        // are made by hand: the child's parent, and the strand's work reached through it.
        put(kChild, GameObject::parent, kStrand);
        put(kStrand, GameObject::work, kWork);
        put(kChild, GameObject::probe_set, kSet);
        replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan>("pan");
        sound = &replace<sound_request_effect>("sound");
    }
    FakeFunction* sound = nullptr;
};

TEST_P(StrandEndTest, PlayerChecksFireOnlyInsideTheirReach) {
    struct Case {
        float dx, segment;
        bool wide, near;
        uint16_t frames;
        float speed;
    };
    // The distances sit on the limits: 240 is out of the wide reach and 239 in it, 50 is out of
    // the near reach and 49.5 in it. A player to the left gives a speed of -4. The last two cases
    // are almost equally far away, yet segment 4 gives 3 frames and segment 5 gives 0.
    const Case cases[] = {
        {240.0f, 1.0f, false, false, 0, 0.0f},
        {239.0f, 1.0f, true, false, 21, 4.0f},
        {-50.0f, 4.0f, true, false, 3, -4.0f},
        {49.5f, 5.0f, true, true, 0, 4.0f},
    };
    for (const Case& c : cases) {
        put(kChild, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.dx);
        put(kWork, S::segment, c.segment);
        // 1 serves as a marker: it has to survive a check that does not fire. Sub-state and speed
        // are cleared as well, so nothing carries over from the case before.
        put(kWork, S::target_length, 1.0f);
        put(kChild, GameObject::sub_state, 0);
        put(kChild, GameObject::velocity[0], 0.0f);
        EXPECT_EQ(call_u32(strand_end_near_check, kChild), c.near ? 1u : 0u) << c.dx;
        EXPECT_EQ(call_u32(strand_end_wide_check, kChild), c.wide ? 1u : 0u) << c.dx;
        EXPECT_EQ(get(kWork, S::target_length), c.wide ? D::kFullLength : 1.0f) << c.dx;
        if (c.wide) {
            EXPECT_EQ(get(kChild, GameObject::sub_state), 2);
            EXPECT_EQ(get(kChildWork, E::timer), c.frames) << c.dx;
            EXPECT_EQ(get(kChild, GameObject::velocity[0]), c.speed) << c.dx;
        }
    }
    // The player still stands 49.5 away from the last case, so the missing parent alone makes the
    // check answer 0.
    put(kChild, GameObject::parent, 0u);
    EXPECT_EQ(call_u32(strand_end_wide_check, kChild), 0u) << "no strand";
}

TEST_P(StrandEndTest, ThePlayerIsHurtUnlessBlockedAndAPartnerHitsWithoutAStrand) {
    FakeFunction& hit = replace<shared_state_request_contact>("hit state");
    mem().write<float>(kContact, -2.0f);
    mem().write<float>(kContact + 4, 0.5f);
    // A running block timer makes the contact pass without a trace: no hit state requested and no
    // hit noted in the end's work.
    put(kPlayerWork, game::ObjWork::block_timer, 3);
    caller.call(strand_end_contact, kChild, kPlayer, kContact, kContact + 4);
    EXPECT_EQ(hit.call_count(), 0u);
    EXPECT_EQ(get(kChildWork, E::hit), 0);

    put(kPlayerWork, game::ObjWork::block_timer, 0);
    caller.call(strand_end_contact, kChild, kPlayer, kContact, kContact + 4);
    EXPECT_EQ(hit.call_count(), 1u);
    EXPECT_EQ(get(kChildWork, E::hit), 1);
    EXPECT_EQ(get(kChild, GameObject::velocity[0]), -1.0f) << "lateral <= 0: direction 4";
    EXPECT_EQ(sound->last_call().arg(0), D::kHitSound);

    // A partner in its push mode on a stage with the strand's music, the
    // end standing alone: the music variant of instance 0.
    FakeFunction& music = replace<music_choose_variant>("music");
    // Lies beyond the eight addresses in the state table, so a call recorded here can only have
    // gone through the partner's message routine.
    const uint32_t partner = 0x80308000, told = kCallback + 0x800;
    FakeFunction& message = fake(told, "partner message");
    make<GameObject>(partner)
        .set(GameObject::kind_code, game::ObjId::kPartnerKind)
        .set(GameObject::mode, uint8_t{D::kPartnerMode})
        .set(GameObject::message_routine, told)
        .set(GameObject::velocity, {2.0f, 1.0f, 0.0f});
    // The stage code is looked up by the play index, so the code has to be placed at the same
    // index, 3.
    put(game::GameGlobals::kAddress, game::GameGlobals::play_index, 3);
    put(game::GameGlobals::stage_descs.at(game::GameGlobals::kAddress), game::StageDescSet::codes[3],
        D::kStageWithMusic);
    // Without a parent the end counts as standing alone; the earlier half of the test had it
    // hanging from the strand.
    put(kChild, GameObject::parent, 0u);
    mem().write<float>(kContact, 0.0f);
    caller.call(strand_end_contact, kChild, partner, kContact, kContact + 4);
    EXPECT_EQ(get(kChild, GameObject::velocity[0]), 8.0f);
    ASSERT_EQ(music.call_count(), 1u);
    // `init` was not run, so the child's id still ends in 0x2400, whose low ten bits, the instance
    // number, are 0.
    EXPECT_EQ(music.last_call().arg(0), 1u);
    EXPECT_EQ(message.last_call().arg(1), 1u);
    // The partner is told through its message routine, moved to sub-state 1 and stopped, although
    // it came in at speed 2.
    EXPECT_EQ(get(partner, GameObject::sub_state), 1);
    EXPECT_EQ(get(partner, GameObject::velocity[0]), 0.0f);
}

TEST_P(StrandEndTest, FrameStepSoundsOnlyWhenAListReachesItsSecondFrame) {
    const uint32_t frames = 0x80309000;
    // Both sub-states share one frame list and differ just in their counts, 3 and 1.
    mem().write<uint32_t>(base + D::kFrameLists + 4 * 3, frames);
    mem().write<uint32_t>(base + D::kFrameLists + 4 * 4, frames);
    mem().write<uint8_t>(base + D::kFrameCounts + 3, 3);
    mem().write<uint8_t>(base + D::kFrameCounts + 4, 1);
    for (const uint8_t sub : {uint8_t{3}, uint8_t{4}}) {
        put(kChild, GameObject::sub_state, sub);
        // Index and ticks start at zero for each list, otherwise the second run would begin in the
        // middle of a frame.
        put(kChildWork, E::frame_index, uint8_t{0});
        put(kChildWork, E::frame_ticks, uint8_t{0});
        const size_t before = sound->call_count();
        std::vector<uint32_t> results;
        for (int i = 0; i < 6; i++) results.push_back(call_u32(strand_end_frame_step, kChild));
        // A frame lasts two calls: the first gives 0, the second 1 when it moves to the next frame
        // or 2 when the list is through. Three frames give two moves and then the end; a list of
        // one frame ends on every second call.
        EXPECT_EQ(results,
                  sub == 3 ? (std::vector<uint32_t>{0, 1, 0, 1, 0, 2}) : (std::vector<uint32_t>{0, 2, 0, 2, 0, 2}));
        // The sound belongs to the step from index 0 to 1. A list of one frame never gets there,
        // and six calls take the longer list past it once.
        EXPECT_EQ(sound->call_count() - before, sub == 3 ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ElasticStrandTest, ::testing::Values(kLink, 0x80600000u));
// A derived fixture is a suite of its own in GoogleTest and does not inherit the base's parameter
// values, so it needs this second line to run at all.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StrandEndTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
