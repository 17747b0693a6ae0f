// The pulsing head and its morphing segments at their link address and
// elsewhere: the head's init with its five segments and what it fails
// without, the pulse with its sounds, the segments' shapes and their blend,
// the placement, both contact routines and the segment's display list.
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/morphing_chain.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjList;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::MorphingChainOverlay;
using HeadWork = game::MorphingChainHeadWork;
using SegmentWork = game::MorphingChainSegmentWork;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xE8A690, kLink = 0x8078B190;
// An object at one of these bases also owns its gfx at +0x300, its probe set at +0x200 and its
// probe header at +0x240, so bases must stay at least 0x400 apart. kOther is built by hand and
// uses kProbes and kHeader instead.
constexpr uint32_t kHead = 0x80300000, kOther = 0x80300400, kDesc = 0x80300800, kProbes = 0x80300900;
constexpr uint32_t kHeader = 0x80300A00, kSegments = 0x80301000;  // 0x400 apart
constexpr uint32_t kSegmentWorks = 0x80304000;                    // 0x100 apart
constexpr uint32_t kShapeRecords = 0x80306000, kRegistry = 0x80307000, kSlots = 0x80307100;
constexpr uint32_t kBuffer = 0x80310000, kImages = 0x80400000, kPalette = 0x80401000;
// Every routine address here is distinct, so a stored pointer tells which table and entry it came
// from: kRoutine + 0x30 is entry 3 of the head's table and kRoutine + 0x130 entry 3 of the
// segments' table.
constexpr uint32_t kVanish = 0x807E1000, kMessage = 0x807E1100, kRoutine = 0x807E0000;
// The head's work block lies inside the head object itself, while the segments get separate blocks
// from kSegmentWorks on.
constexpr uint32_t kHeadWork = GameObject::inline_work.at(kHead);

uint32_t segment(uint32_t i) { return kSegments + 0x400 * i; }
uint32_t gfx_of(uint32_t o) { return o + 0x300; }
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
// Computes in double and narrows once. The sine and cosine fakes and the expected values share
// this function, which is why results can be compared exactly instead of within a tolerance.
float sine_degrees(float d) { return static_cast<float>(std::sin(d * std::numbers::pi / 180.0)); }

// Fixture for the head, its segments and their contacts. It loads the overlay at the address under
// test, fills its tables with easily recognised numbers and replaces the object core, so tests
// read results from guest memory and from recorded calls.
class MorphingChainTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 4; i++) {
            // The state tables, shape pointers and constants must be written after the overlay is
            // loaded, since they lie inside its image at base.
            wr<uint32_t>(rdram(), base + Data::kHeadStateTable + 4 * i, kRoutine + 0x10 * i);
            wr<uint32_t>(rdram(), base + Data::kSegmentStateTable + 4 * i, kRoutine + 0x100 + 0x10 * i);
            wr<uint32_t>(rdram(), base + Data::kShapes + 4 * i, kShapeRecords + 64 * i);
            // Value j of shape i is 10 * i + j, so a single float names both its record and its
            // index. Neighbouring shapes differ by 10 in each value, which keeps blend results
            // easy to work out: a quarter of the way adds 2.5.
            for (uint32_t j = 0; j < 16; j++)
                wr<float>(rdram(), kShapeRecords + 64 * i + 4 * j, static_cast<float>(10 * i + j));
        }
        for (uint32_t i = 0; i < 5; i++) {
            data(Data::kSegmentX + 4 * i, 10.0f * static_cast<float>(i));
            // The segments' heights are stored from 1 to 5 and come out relative to the head's
            // pivot of 21: segment 0 ends at 1 - 21 = -20 and segment 4 at 5 - 21 = -16.
            data(Data::kSegmentY + 4 * i, 1.0f + static_cast<float>(i));
            data(Data::kSegmentAngle + 4 * i, 30.0f * static_cast<float>(i));
        }
        // Differs from the z of 1 that the contact test gives the thrown object, so the depth
        // handed to the vanish effect can only match if it comes from this constant.
        data(Data::kRemovalDepth, 2.5f);
        data(Data::kHeadFall, 0.5f);
        data(Data::kBlendStep, 0.25f);
        // Each sound window is 2 degrees wide, the same as the phase step per call. With one end
        // open and the other closed, a pass through the window lands in it exactly once and gives
        // one sound.
        data(Data::kSwellFrom, 88.0f);
        data(Data::kSwellTo, 90.0f);
        data(Data::kShrinkFrom, 268.0f);
        data(Data::kShrinkTo, 270.0f);
        object(kHead);
        for (uint32_t i = 0; i < 5; i++) object(segment(i));
        make<GameObject>(kOther).set(GameObject::probe_set, kProbes).set(GameObject::message_routine, kMessage);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kRemovalSlot, kVanish);
        // The effect gets only the address of its position, so the three floats are copied while
        // the call runs; afterwards that memory may hold something else.
        vanish = &fake(kVanish, "vanish effect").does([this](uint8_t*, zadove_context* ctx) {
            const auto b = static_cast<uint32_t>(ctx->r4);
            block = {rd<float>(rdram(), b), rd<float>(rdram(), b + 4), rd<float>(rdram(), b + 8)};
        });
        message = &fake(kMessage, "player message");
        // Returns an address but writes nothing into the object, so the work pointer that the init
        // test finds in each segment was stored by the code under test. A segment's index follows
        // from its address: (0x80300800 + 0x1000 - 0x80301000) / 0x400 = 2.
        alloc = &replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            const auto o = static_cast<uint32_t>(ctx->r4);
            ctx->r2 = o == kHead ? kHeadWork : kSegmentWorks + 0x100 * ((o - kSegments) / 0x400);
            (void)rdram;
        });
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        // The value 0x30 turns up again in the low byte of the creation argument 0x46752030. The
        // failure test returns 1023 instead, which means that no number is free.
        instance = &replace<kind_free_instance_number>("instance").returns(0x30);
        // Hands out the segments in order until fail_at calls have succeeded, then returns 0. The
        // failing call is counted too, so fail_at = 3 records four creations. The default of 5
        // lets all five succeed.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = made < fail_at ? segment(made) : 0;
            made++;
        });
        attach = &replace<object_child_attach>("attach");
        join = &replace<object_join_contact_lists>("join lists");
        // Plays back the scripted numbers and starts over at their end, so a single entry answers
        // any number of draws. An empty script gives 0, which also avoids a division by zero.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = randoms.empty() ? 0 : randoms[next_random++ % randoms.size()];
        });
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sine_degrees(ctx->f12.fl); });
        // Cosine is taken as the sine of 90 - x, so at 90 degrees it is exactly 0, not the tiny
        // remainder a direct cosine of the rounded angle would leave.
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sine_degrees(90.0f - ctx->f12.fl); });
        pan = &replace<sound_args_pan>("pan").returns(0x77);
        sound = &replace<sound_request_effect>("sound");
        contact = &replace<shared_state_request_contact>("contact request").returns(1);
    }
    void data(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Builds an object with its gfx, probe set and header inside its own 0x400 bytes. The gfx
    // words are cleared by hand, so a field found set afterwards was written by the code under
    // test.
    void object(uint32_t o) {
        make<GameObject>(o)
            .set(GameObject::gfx, gfx_of(o))
            .set(GameObject::probe_set, o + 0x200)
            .set(GameObject::kind_desc, kDesc);
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), gfx_of(o) + i, 0);
        make<game::ObjProbeSet>(o + 0x200).set(game::ObjProbeSet::header, o + 0x240);
        make<ProbeHeader>(o + 0x240);
    }
    // Passes the overlay's entry a pointer to the kind code and returns the init routine's address
    // it answers with, or 0 for a kind it doesn't serve.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80308000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80308000u));
    }
    // Goes through the entry and calls whatever routine it returns, so each init test also depends
    // on the entry picking the right one.
    void init() { caller.call_addr(entry(Data::kHeadKind), kHead); }
    uint32_t segment_work(uint32_t i) const { return kSegmentWorks + 0x100 * i; }
    uint32_t base = 0;
    uint32_t made = 0, fail_at = 5, next_random = 0;
    std::vector<uint32_t> randoms;
    std::vector<float> block;
    FakeFunction *vanish, *message, *alloc, *destroy, *release, *instance, *create, *attach, *join, *random;
    FakeFunction *pan, *sound, *contact;
};

TEST_P(MorphingChainTest, TheEntryServesTheHeadAndTheSegmentOnly) {
    EXPECT_EQ(entry(Data::kHeadKind), game::address_of<morphing_chain_head_init>());
    EXPECT_EQ(entry(Data::kSegmentKind), game::address_of<morphing_chain_segment_init>());
    EXPECT_EQ(entry(0x4676), 0u);
}

TEST_P(MorphingChainTest, TheHeadStartsAtRestWithItsFiveSegmentsPlaced) {
    init();
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(kHead, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(gfx_of(kHead), ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kHead, GameObject::pivot[1]), 21.0f);
    EXPECT_EQ(get(kHead, GameObject::target_velocity[1]), 8.0f);
    EXPECT_EQ(get(kHead, GameObject::velocity_step[1]), 0.5f);
    // The scales are 1 - s and 1 + s with s = 0.25 * sine(phase). A start at phase 0 gives s = 0,
    // so both axes begin at 1.
    EXPECT_EQ(get(kHead, GameObject::local_scale[0]), 1.0f) << "phase 0";
    EXPECT_EQ(get(kHead, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(get(kHeadWork, HeadWork::squash), 0.0f);
    EXPECT_EQ(get(kHead, GameObject::state_routine), kRoutine + 0x30) << "(1, 1)";
    EXPECT_EQ(get(kHead + 0x240, ProbeHeader::contact_routine), game::address_of<morphing_chain_head_contact>());
    ASSERT_EQ(create->call_count(), 5u);
    EXPECT_EQ(create->last_call().arg(0), 0x46752030u);
    EXPECT_EQ(create->last_call().arg(3), bits(0.001f));
    EXPECT_EQ(join->call_count(), 5u);
    for (uint32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        const uint32_t s = segment(i);
        EXPECT_EQ(HeadWork::segments.get(rdram(), kHeadWork, i), s);
        // Attach calls are compared by index, so the segments must be attached in the order they
        // were created, each with the head as first argument.
        EXPECT_EQ(attach->calls()[i].arg(0), kHead);
        EXPECT_EQ(attach->calls()[i].arg(1), s);
        EXPECT_EQ(get(s, GameObject::local_pos[0]), 10.0f * static_cast<float>(i));
        EXPECT_EQ(get(s, GameObject::local_pos[1]), static_cast<float>(i) - 20.0f);
        EXPECT_EQ(get(s, GameObject::local_rot[2]), 30.0f * static_cast<float>(i));
        EXPECT_EQ(get(s, GameObject::state_routine), kRoutine + 0x130);
        EXPECT_EQ(get(gfx_of(s), ObjGfx::draw_b), game::address_of<morphing_chain_segment_draw>());
        EXPECT_EQ(get(s + 0x240, ProbeHeader::contact_routine), game::address_of<morphing_chain_segment_contact>());
        EXPECT_EQ(get(s, GameObject::work), segment_work(i));
    }
}

// Any failure along the way must destroy the head exactly once and stop making segments. How many
// were created and joined before that depends on the step that failed.
TEST_P(MorphingChainTest, ASegmentNotMadeEndsTheHead) {
    struct Case {
        const char* what;
        uint32_t fail_at, instance, segment_work;
        size_t creations, joined;
    };
    // With the fourth creation failing, four calls are made and three segments joined. Without an
    // instance number no creation is tried, and without work memory the first segment is created
    // but never joined.
    for (const Case c : {Case{"fourth not created", 3, 0x30, 1, 4, 3}, Case{"no instance number", 5, 1023, 1, 0, 0},
                         Case{"no segment work", 5, 0x30, 0, 1, 0}}) {
        SCOPED_TRACE(c.what);
        made = 0;
        fail_at = c.fail_at;
        instance->returns(c.instance);
        if (c.segment_work == 0)
            alloc->does([](uint8_t*, zadove_context* ctx) {
                ctx->r2 = static_cast<uint32_t>(ctx->r4) == kHead ? kHeadWork : 0;
            });
        // The fakes keep counting across the loop, so each case compares against the totals taken
        // just before it.
        const size_t created = create->call_count(), joined = join->call_count(), destroyed = destroy->call_count();
        put(kHead, GameObject::work, 0u);
        init();
        EXPECT_EQ(create->call_count() - created, c.creations);
        EXPECT_EQ(join->call_count() - joined, c.joined);
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kHead);
        // The slot after the last joined segment must read 0. The work block is reused between
        // cases and slot 0 still holds a segment from the first one, so the second case passes
        // only if the init itself leaves 0 there.
        EXPECT_EQ(HeadWork::segments.get(rdram(), kHeadWork, c.joined), 0u);
    }
    alloc->returns(0);
    alloc->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0; });
    const size_t created = create->call_count();
    init();
    EXPECT_EQ(create->call_count(), created) << "no head work, no segments";
    EXPECT_EQ(destroy->last_call().arg(0), kHead);
}

TEST_P(MorphingChainTest, ThePulseWrapsAndSoundsInItsWindows) {
    struct Case {
        float phase;
        uint32_t sound;  // 0: none
    };
    // The windows are tested on the phase after the step of 2. From 86 it becomes 88, which is
    // still outside, while 87 gives 89 and 88 gives 90, both inside. So the lower bound is
    // excluded and the upper one included, and likewise for 268 and 270.
    for (const Case c : {Case{86.0f, 0}, Case{87.0f, 636}, Case{88.0f, 636}, Case{266.5f, 637}, Case{268.0f, 637},
                         Case{100.0f, 0}, Case{358.0f, 0}}) {
        SCOPED_TRACE(c.phase);
        put(kHead, GameObject::work, kHeadWork);
        put(kHeadWork, HeadWork::phase, c.phase);
        const size_t before = sound->call_count();
        caller.call(morphing_chain_head_state, kHead);
        // The phase stays below 360: from 358 the step reaches 360 and wraps to 0. The expectation
        // adds and subtracts in float as well, so that it compares exactly.
        const float phase = c.phase + 2.0f >= 360.0f ? c.phase + 2.0f - 360.0f : c.phase + 2.0f;
        EXPECT_EQ(get(kHeadWork, HeadWork::phase), phase);
        // The squash peaks at a quarter. At phase 90 it is 0.25, so the head is 0.75 wide and 1.25
        // high; at phase 270 the signs swap and it is 1.25 wide and 0.75 high.
        const float s = 0.25f * sine_degrees(phase);
        EXPECT_EQ(get(kHeadWork, HeadWork::squash), s);
        EXPECT_EQ(get(kHead, GameObject::local_scale[0]), 1.0f - s);
        EXPECT_EQ(get(kHead, GameObject::local_scale[1]), 1.0f + s);
        if (c.sound == 0) {
            EXPECT_EQ(sound->call_count(), before);
            continue;
        }
        ASSERT_EQ(sound->call_count(), before + 1);
        EXPECT_EQ(sound->last_call().arg(0), c.sound);
        EXPECT_EQ(sound->last_call().arg(1), 0x77u);
    }
}

TEST_P(MorphingChainTest, TwoDifferentShapesAreAlwaysPicked) {
    struct Case {
        uint32_t first, second, from, to;
    };
    // Both draws are reduced modulo 4, and a second pick equal to the first moves on to the next
    // shape. For 3 and 7 both give 3, so the target wraps to 0; for 6 and 2 both give 2, so it
    // becomes 3.
    for (const Case c : {Case{1, 1, 1, 2}, Case{3, 7, 3, 0}, Case{0, 6, 0, 2}, Case{6, 2, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        randoms = {c.first, c.second};
        next_random = 0;
        put(segment(0), GameObject::work, segment_work(0));
        // Starts halfway through a blend so that the reset to 0 can be seen.
        put(segment_work(0), SegmentWork::blend, 0.5f);
        caller.call(morphing_chain_segment_shapes, segment(0));
        EXPECT_EQ(get(segment_work(0), SegmentWork::from), kShapeRecords + 64 * c.from);
        EXPECT_EQ(get(segment_work(0), SegmentWork::to), kShapeRecords + 64 * c.to);
        EXPECT_EQ(get(segment_work(0), SegmentWork::blend), 0.0f);
        // The working shape starts as a copy of the first pick. Checking the last of its 16 floats
        // shows that the copy runs to the end: with shape 3 it is 10 * 3 + 15 = 45.
        EXPECT_EQ(SegmentWork::shape.get(rdram(), segment_work(0), 15), static_cast<float>(10 * c.from + 15));
    }
}

TEST_P(MorphingChainTest, EachSegmentBlendsOnAndTakesANewTargetOnArriving) {
    put(kHead, GameObject::work, kHeadWork);
    const uint32_t w = segment_work(2);
    // The head's state finds the segments through its own slots, so a segment must be entered
    // there as well as have its work pointer set before the call can reach it.
    HeadWork::segments.set(rdram(), kHeadWork, 2, segment(2));
    put(segment(2), GameObject::work, w);
    put(w, SegmentWork::from, kShapeRecords);
    put(w, SegmentWork::to, kShapeRecords + 64);
    caller.call(morphing_chain_head_state, kHead);
    EXPECT_EQ(get(w, SegmentWork::blend), 0.25f);
    // Value 4 goes from 4 in shape 0 towards 14 in shape 1, so a quarter of the way gives 6.5.
    EXPECT_EQ(SegmentWork::shape.get(rdram(), w, 4), 4.0f + 10.0f * 0.25f);
    // One step from here completes the blend. The same call then makes the old target the new
    // start, picks another target and already moves a quarter towards it, so blend ends at 0.25
    // and value 0 at 12.5.
    put(w, SegmentWork::blend, 0.75f);
    randoms = {1};  // the shape just reached: the next one instead
    caller.call(morphing_chain_head_state, kHead);
    EXPECT_EQ(get(w, SegmentWork::blend), 0.25f);
    EXPECT_EQ(get(w, SegmentWork::from), kShapeRecords + 64);
    EXPECT_EQ(get(w, SegmentWork::to), kShapeRecords + 128);
    EXPECT_EQ(SegmentWork::shape.get(rdram(), w, 0), 10.0f + 10.0f * 0.25f);
}

TEST_P(MorphingChainTest, AThrownObjectHittingTheHeadIsRemovedThePlayerOnlyPushed) {
    struct Case {
        uint16_t kind;
        uint8_t mode;
        uint32_t slot_word;
        size_t vanished, released, contacts;
    };
    // Kind 0x4002 is removed only in mode 104, and an empty effect slot skips the effect but not
    // the removal. Kind 0x4001 gets a contact request in either mode and is never released.
    for (const Case c :
         {Case{0x4002, 104, kVanish, 1, 1, 0}, Case{0x4002, 104, 0, 0, 1, 0}, Case{0x4002, 1, kVanish, 0, 0, 0},
          Case{0x4001, 104, kVanish, 0, 0, 1}, Case{0x4001, 1, kVanish, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << int{c.mode} << " " << c.slot_word);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        record<GameObject>(kOther).set(GameObject::world_pos, {40.0f, 50.0f, 1.0f});
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kRemovalSlot, c.slot_word);
        const size_t v = vanish->call_count(), r = release->call_count(), k = contact->call_count();
        caller.call(morphing_chain_head_contact, kHead, kOther, 0x80309000u);
        EXPECT_EQ(vanish->call_count() - v, c.vanished);
        ASSERT_EQ(release->call_count() - r, c.released);
        EXPECT_EQ(contact->call_count() - k, c.contacts);
        if (c.released != 0) {
            EXPECT_EQ(release->last_call().arg(0), kOther) << "the thrown object, not the head";
        }
        if (c.vanished != 0) {
            EXPECT_EQ(block, (std::vector<float>{40.0f, 50.0f, 2.5f}));
            EXPECT_EQ(vanish->last_call().arg(1), 0u);
            EXPECT_EQ(vanish->last_call().arg(2), 0x400Eu);
        }
        if (c.contacts != 0) {
            EXPECT_EQ(contact->last_call().arg(0), kOther);
            // The request names the other object first and the head second, the reverse of the
            // order in which the contact routine receives them.
            EXPECT_EQ(contact->last_call().arg(1), kHead);
            EXPECT_EQ(contact->last_call().arg(2), 0x80309000u);
            EXPECT_EQ(contact->last_call().arg(3), 0u);
        }
    }
}

TEST_P(MorphingChainTest, ThePlayerStompsASegmentFromAboveAndMeetsItOtherwise) {
    const uint32_t s = segment(1);
    record<GameObject>(s).set(GameObject::world_pos, {100.0f, 100.0f}).set(GameObject::local_scale, {1.0f, 1.0f});
    // This box belongs to kOther, whose probe set points to kHeader, not to the segment.
    put(kHeader, ProbeHeader::box_half[0], int16_t{8});
    put(kHeader, ProbeHeader::box_half[1], int16_t{8});
    struct Case {
        uint16_t kind;
        float x, y, vy;
        uint32_t message_routine;
        size_t stomps, contacts, messages;
    };
    // A stomp needs the player above the segment and moving down: y 90 against 100 with velocity
    // 3. Moving up, or level at y 104, it is an ordinary contact. A distance of 15 in x still
    // touches and 30 does not. A player without a message routine stomps all the same but gets no
    // message.
    for (const Case c :
         {Case{0x4001, 102.0f, 90.0f, 3.0f, kMessage, 1, 0, 1}, Case{0x4001, 102.0f, 90.0f, 3.0f, 0, 1, 0, 0},
          Case{0x4001, 102.0f, 90.0f, -3.0f, kMessage, 0, 1, 0}, Case{0x4001, 115.0f, 104.0f, 3.0f, kMessage, 0, 1, 0},
          Case{0x4001, 130.0f, 100.0f, 3.0f, kMessage, 0, 0, 0},
          Case{0x4002, 102.0f, 90.0f, 3.0f, kMessage, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " " << c.vy);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::message_routine, c.message_routine);
        record<GameObject>(kOther).set(GameObject::world_pos, {c.x, c.y}).set(GameObject::velocity, {0.0f, c.vy});
        const size_t r = release->call_count(), k = contact->call_count(), m = message->call_count();
        caller.call(morphing_chain_segment_contact, s, kOther, 0x80309000u, 0u);
        ASSERT_EQ(release->call_count() - r, c.stomps);
        if (c.stomps != 0) {
            EXPECT_EQ(release->last_call().arg(0), s);
        }
        EXPECT_EQ(contact->call_count() - k, c.contacts);
        ASSERT_EQ(message->call_count() - m, c.messages);
        if (c.messages != 0) {
            EXPECT_EQ(message->last_call().arg(1), 0x400Eu);
        }
    }
}

TEST_P(MorphingChainTest, TheSegmentMeshHasACentrePairAndEightSpokes) {
    const uint32_t w = segment_work(0), out = 0x80309000;
    // Template i repeats the byte i + 1 in each word, plus the word's offset, so any word copied
    // into the mesh shows its template and position: 0x0202020E is template 1 at offset 12.
    for (uint32_t i = 0; i < 4; i++)
        for (uint32_t b = 0; b < 16; b += 4)
            wr<uint32_t>(rdram(), base + Data::kVertexTemplates + 16 * i + b, 0x01010101u * (i + 1) + b);
    data(Data::kAngleScale, 1.0f);
    data(Data::kInnerReach, 1.0f);
    data(Data::kOuterReach, 2.0f);
    for (uint32_t j = 0; j < 8; j++) {
        // Each spoke takes two floats of the shape, its angle at 2 * j and its reach at 2 * j + 1.
        // The eight spokes use up all 16.
        SegmentWork::shape.set(rdram(), w, 2 * j, 90.0f * static_cast<float>(j));
        SegmentWork::shape.set(rdram(), w, 2 * j + 1, 1.0f);
    }
    caller.call(morphing_chain_segment_mesh, out, w);
    EXPECT_EQ(rd<uint32_t>(rdram(), out), 0x01010101u);
    EXPECT_EQ(rd<uint32_t>(rdram(), out + 16 + 12), 0x0202020Eu);
    // Spoke 1 at 90 degrees: inner 4 + 1, outer 8 + 2 up.
    const uint32_t inner = out + 16 * 4, outer = out + 16 * 5;
    EXPECT_EQ(get(inner, Vtx::x), 0);
    EXPECT_EQ(get(inner, Vtx::y), 5);
    EXPECT_EQ(get(outer, Vtx::y), 10);
    EXPECT_EQ(rd<uint32_t>(rdram(), outer + 8), 0x0404040Cu) << "the rest from the outer template";
    EXPECT_EQ(get(out + 16 * 17, Vtx::x), 0) << "spoke 7 at 630 degrees";
    EXPECT_EQ(get(out + 16 * 17, Vtx::y), -10);
}

// Adds a frame buffer record in which commands grow upward from the cursor while vertex memory is
// taken downward from the end. The memory between the two is what a draw has left.
class MorphingChainDrawTest : public MorphingChainTest {
protected:
    void SetUp() override {
        MorphingChainTest::SetUp();
        put(game::FrameBuild::current_buffer, kBuffer);
        // The cached palette equals the kind's own, and the expected display list accordingly
        // contains no palette load.
        put(game::FrameBuild::cached_palette, kPalette);
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        put(kBuffer, GfxBuffer::end, kBuffer + 0x2000);
        put(kDesc, game::ObjKindDesc::images, kImages);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        // The image is 32 wide and 16 high at one byte a texel, 512 bytes in all. With frame 1
        // selected, the texture address must be kImages + 512.
        replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == 0 ? 32 : 16;
        });
        render = &replace<render_state_entry_second_half>("render state");
        put(segment(0), GameObject::work, segment_work(0));
        put(segment(0), GameObject::frame_id, uint16_t{1});
    }
    List draw() {
        caller.call(morphing_chain_segment_draw, kBuffer, segment(0));
        // Reads the cursor after the draw, so the list holds exactly the commands it added.
        return display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    }
    FakeFunction* render = nullptr;
};

TEST_P(MorphingChainDrawTest, ASegmentDrawsItsMeshWithItsImage) {
    const List list = draw();
    EXPECT_EQ(render->last_call().arg(1), 0x8000u) << "the TLUT mode left alone";
    const uint32_t v = kBuffer + 0x2000 - 18 * 16;
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), v);
    ASSERT_EQ(list.size(), 8u + 8);
    // The vertex command packs 18 vertices and 18 * 16 - 1 = 0x11F bytes into 0x491F. The tile
    // size 0x7C by 0x3C is (32 - 1) * 4 by (16 - 1) * 4.
    const List texture{{0x0400491F, v}, {0xFD500000, kImages + 512}, {0xF5500000, 0x07000000},
                       {0xE6000000, 0}, {0xF3000000, 0x070FF200},    {0xE7000000, 0},
                       {0xF5480800, 0}, {0xF2000000, 0x0007C03C}};
    EXPECT_EQ(List(list.begin(), list.begin() + 8), texture);
    // The triangle command stores each vertex index doubled, so 0-1-3 becomes 00 02 06. Quad j
    // joins vertices 2 * j to 2 * j + 3, which makes eight quads an open strip over the nine
    // vertex pairs.
    EXPECT_EQ(list[8], std::make_pair(0xB1000206u, 0x00000604u)) << "quad 0: 0-1-3 and 0-3-2";
    EXPECT_EQ(list[15], std::make_pair(0xB11C1E22u, 0x001C2220u)) << "quad 7: 14-15-17 and 14-17-16";
}

TEST_P(MorphingChainDrawTest, WithTheFramesMemoryShortNoMeshIsDrawn) {
    // Leaves 287 bytes where the mesh needs 18 * 16 = 288. The draw must then add no commands and
    // leave the end where it was, though the render state is still requested.
    put(kBuffer, GfxBuffer::end, kBuffer + 0x100 + 18 * 16 - 1);
    const List list = draw();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(render->call_count(), 1u);
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), kBuffer + 0x100 + 18 * 16 - 1);
}

// Running at a second address as well catches pointers that are right only at the link address,
// since the expected ones are computed from base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MorphingChainTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MorphingChainDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
