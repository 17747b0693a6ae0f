// The segmented walker at its link address and elsewhere: the head's init
// and path ring, its segments following the ring, stomps and contacts, the
// defeat and the break-up.
#include <cmath>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/segmented_walker.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::SegmentedWalkerOverlay;
using Head = game::WalkerHeadWork;
using Seg = game::WalkerSegmentWork;
using zadove::test::FakeFunction;

// The ROM offset picks which overlay is loaded, and kLink is the address it was linked for. The
// suite runs once there and once at 0x80600000, so expectations on overlay data are built from
// base() and not from kLink.
constexpr uint32_t kRom = 0xB81370, kLink = 0x804210C0;

// Each test builds raw game records at the fixed addresses below, calls an overlay routine on them
// and reads the records back. SetUp loads the overlay at the tested address and writes its data
// tables after that. Services reached through the registry and the game functions given to replace
// become fakes that count and keep their calls. A test that needs the linked head and segments has
// to call chain() itself; SetUp leaves the parts unlinked.
class WalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Segments lie 0x400 apart from kSegs and their works 0x40 apart from kSegWorks. The
    // allocation fakes turn an object address back into a segment index with this spacing, so the
    // strides here, in seg() and seg_work(), and in those fakes have to change together.
    static constexpr uint32_t kHead = 0x80300000, kHeadWork = 0x80302000, kSegs = 0x80310000, kSegWorks = 0x80318000;
    static constexpr uint32_t kPlayer = 0x80320000, kOther = 0x80321000, kMade = 0x80322000;
    static constexpr uint32_t kGfx = 0x80330000, kProbes = 0x80331000, kHeaders = 0x80332000, kKind = 0x80334000;
    static constexpr uint32_t kPlayerHeader = 0x80335000, kPlayerScale = 0x80335800;
    static constexpr uint32_t kDescs = 0x80340000, kEntries = 0x80341000, kPoses = 0x80342000;
    static constexpr uint32_t kRegistry = 0x80350000, kSlots = 0x80350100;
    static constexpr uint32_t kEffect = 0x80360000, kBurst = 0x80360100, kMaker = 0x80360200;
    static constexpr uint32_t kPanArgs = 0x800F95B0;

    // The order matters at the start: the overlay must be loaded before the table writes, as those
    // go into its own memory at base() plus an offset.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        for (uint32_t mode = 0; mode < 2; mode++) {
            for (uint32_t sub = 0; sub < 4; sub++) {
                // The routine tables get marker values, not real code. Tests compare an object's
                // state_routine with them to learn which row and column was chosen: head (1, 3) is
                // 0x80405000 + 16 + 3 = 0x80405013, and segment (1, 2) is 0x80406012. The head has
                // four columns to a row and the segment three, hence the check on sub.
                data_word(Data::kHeadRoutines + Data::kHeadRoutineRow * mode + 4 * sub, head_routine(mode, sub));
                if (sub < 3)
                    data_word(Data::kSegmentRoutines + Data::kSegmentRoutineRow * mode + 4 * sub,
                              seg_routine(mode, sub));
            }
        }
        // Every sub-kind: descriptor n faces n; entries without a start routine.
        for (uint32_t sub = 0; sub < 4; sub++) {
            // All columns share one descriptor array and one entry, so a test tells a state change
            // from the state routine and the facing, not from the motion or entry it was given.
            data_word(Data::kHeadMotions + 4 * sub, kDescs);
            data_word(Data::kHeadEntries + 4 * sub, kEntries);
            if (sub < 3) {
                data_word(Data::kSegmentMotions + 4 * sub, kDescs);
                data_word(Data::kSegmentEntries + 4 * sub, kEntries);
            }
        }
        for (uint32_t n = 0; n < 2; n++)
            mem().write<int32_t>(kDescs + game::MotionDescriptor::kSize * n + 4, int32_t(n));
        make<game::ObjStateEntry>(kEntries).set(game::ObjStateEntry::frame_ids, kPoses);
        // The values are picked to give easy numbers in the tests. Speed factors go by facing:
        // with a base scale of 2, facing 0 walks at -1.5 * 2 = -3 and facing 1 at 3. Squash
        // factors go by phase: the same base gives a target of 1 in phase 1 and 2 in phase 2.
        const std::pair<uint32_t, float> floats[] = {{Data::kSpeedFactors, -1.5f},
                                                     {Data::kSpeedFactors + 4, 1.5f},
                                                     {Data::kSquashFactors, 1.0f},
                                                     {Data::kSquashFactors + 4, 0.5f},
                                                     {Data::kSquashFactors + 8, 1.0f},
                                                     {Data::kSegmentEffectDepth, 2.0f},
                                                     {Data::kRadiansToDegrees, 180.0f / 3.14159265f},
                                                     {Data::kHeadEffectDepth, 3.0f},
                                                     {Data::kSquashTolerance, 0.01f},
                                                     {Data::kSquashUp, 0.25f},
                                                     {Data::kSquashDown, 0.125f},
                                                     {Data::kSegmentSpacing, 0.5f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base() + offset, value);

        // The head takes probe set and header 0, so segment i has header i + 1. Tests that read a
        // segment's header have to add that one.
        part(kHead, kHeadWork, 0);
        for (uint32_t i = 0; i < 4; i++) part(seg(i), seg_work(i), i + 1);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kProbes + 0x100);
        make<ObjProbeSet>(kProbes + 0x100).set(ObjProbeSet::header, kPlayerHeader);
        // The player's half height of 8 times the scale of 1.5 gives the 12 that a contact's y
        // offset has to exceed to count as a stomp.
        make<ProbeHeader>(kPlayerHeader)
            .set(ProbeHeader::box_half, 1, int16_t{8})
            .set(ProbeHeader::scale, kPlayerScale);
        mem().write<float>(kPlayerScale + 4, 1.5f);  // h = 12
        make<GameObject>(kOther);
        make<GameObject>(kMade);
        // The image address is the base for the look chosen on a stomp; the contact test expects
        // 0x200 past it, 0x80400200.
        make<game::ObjKindDesc>(kKind).set(game::ObjKindDesc::image_data, 0x80400000u);

        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        // The overlay finds these services by their slot in the registry, so placing the fake
        // addresses in slots 4, 6 and 21 is enough to catch the calls.
        for (const auto& [slot, routine] : {std::pair{4u, kEffect}, {6u, kBurst}, {21u, kMaker}})
            mem().write<uint32_t>(kSlots + 4 * slot, routine);
        // The ten words are copied while the call runs, so the checks do not depend on what
        // becomes of the request's memory once the caller goes on.
        effect = &fake(kEffect, "effect service").does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < 10; i++) effect_words[i] = rd<uint32_t>(rdram, uint32_t(ctx->r4) + 4 * i);
        });
        burst = &fake(kBurst, "burst service");
        maker = &fake(kMaker, "object service").does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < 8; i++) request[i] = rd<uint32_t>(rdram, uint32_t(ctx->r4) + 4 * i);
            // Leave a mark where the request lies, for the next one to
            // clear.
            wr<uint32_t>(rdram, uint32_t(ctx->r4) + 4, 0xBEEFBEEFu);
            // The member is read at the time of the call, so a test can set made to 0 later and
            // have the same fake report that nothing was created.
            ctx->r2 = made;
        });
        pan = &replace<sound_args_pan>("pan").returns(kPanArgs);
        sound = &replace<sound_request_effect>("sound");
        // The angle constants fatan2 reads from the ROM.
        put(game::MathConstants::half_pi_fold, float(M_PI / 2));
        // The arc tangent itself is not replaced and needs these constants in memory. Without them
        // the direction from a segment's parent would be wrong, and with it the place a segment is
        // pulled in to.
        put(game::MathConstants::minus_half_pi_fold, float(-M_PI / 2));
        put(game::MathConstants::half_pi_atan2, float(M_PI / 2));
        put(game::MathConstants::minus_half_pi_atan2, float(-M_PI / 2));
        put(game::MathConstants::pi_atan2_neg_y, float(M_PI));
        put(game::MathConstants::pi_atan2_pos_y, float(M_PI));
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::cos(zadove_freg(ctx, 12).fl * 3.14159265f / 180.0f);
        });
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::sin(zadove_freg(ctx, 12).fl * 3.14159265f / 180.0f);
        });
    }
    uint32_t base() const { return GetParam(); }
    void data_word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base() + offset, v); }
    static uint32_t head_routine(uint32_t mode, uint32_t sub) { return 0x80405000 + 16 * mode + sub; }
    static uint32_t seg_routine(uint32_t mode, uint32_t sub) { return 0x80406000 + 16 * mode + sub; }
    static uint32_t seg(uint32_t i) { return kSegs + 0x400 * i; }
    static uint32_t seg_work(uint32_t i) { return kSegWorks + 0x40 * i; }
    static uint32_t header(uint32_t n) { return kHeaders + 0x80 * n; }
    // One object with its own probe set and header, but with the gfx record and kind description
    // shared by all parts. A value written to kGfx is therefore that of the last part set up. The
    // contact-list wish starts at 1 so that a defeat can be seen to clear it.
    void part(uint32_t o, uint32_t w, uint32_t n) {
        make<GameObject>(o)
            .set(GameObject::work, w)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kKind)
            .set(GameObject::probe_set, kProbes + 0x20 * n)
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 50);
        make<ObjProbeSet>(kProbes + 0x20 * n).set(ObjProbeSet::header, header(n));
        make<ProbeHeader>(header(n)).set(ProbeHeader::want_list1, int16_t{1});
    }
    // The head's work as its creation leaves it, the four segments chained.
    void chain() {
        // Stomp sounds run on along the chain: 1 for the head and i + 2 for segment i, so the
        // number a test sees tells which part asked for the sound.
        make<Head>(kHeadWork).set(Head::stomp_sound, 1);
        uint32_t prev = kHead;
        for (uint32_t i = 0; i < 4; i++) {
            make<Seg>(seg_work(i))
                .set(Seg::ring, kHeadWork + Head::kRing)
                .set(Seg::facings, kHeadWork + Head::kFacings)
                .set(Seg::cooldown, Head::cooldown.at(kHeadWork))
                .set(Seg::stomp_sound, int32_t(i + 2));
            put(seg(i), GameObject::kind_code, Data::kSegmentKind);
            // The parent is the link in front, the head for segment 0. Both following and the
            // defeat check go by this field, so tests cut a segment out by changing it alone.
            put(seg(i), GameObject::parent, prev);
            put(kHeadWork, Head::segments[i], seg(i));
            prev = seg(i);
        }
    }

    uint32_t made = kMade;
    std::array<uint32_t, 10> effect_words{};
    std::array<uint32_t, 8> request{};
    FakeFunction *effect = nullptr, *burst = nullptr, *maker = nullptr, *pan = nullptr, *sound = nullptr;
};

TEST_P(WalkerTest, EntryAndDispatchSortTheTwoKindsAndLeaveOthersAlone) {
    EXPECT_EQ(call_u32(segmented_walker_entry, 0u), base() + Data::kInit);
    FakeFunction& head_init = replace<segmented_walker_head_init>("head init");
    FakeFunction& seg_init = replace<segmented_walker_segment_init>("segment init");
    // The third kind is neither head nor segment. The counts of one call each below show that it
    // reached neither init.
    for (uint16_t kind : {Data::kHeadKind, Data::kSegmentKind, uint16_t{0x40B7}}) {
        put(kOther, GameObject::kind_code, kind);
        caller.call_addr(base() + Data::kInit, kOther);
    }
    ASSERT_EQ(head_init.call_count(), 1u);
    ASSERT_EQ(seg_init.call_count(), 1u);
    EXPECT_EQ(head_init.last_call().arg(0), kOther);
    EXPECT_EQ(seg_init.last_call().arg(0), kOther);
}

TEST_P(WalkerTest, HeadInitFillsTheRingAndChainsFourSegmentsBehindIt) {
    replace<object_work_alloc>("work").does([](uint8_t*, zadove_context* ctx) {
        const uint32_t o = uint32_t(ctx->r4);
        // The work address is worked out from the object's, so every segment gets its own: the
        // segment at kSegs + 0x800 has index 2 and gets kSegWorks + 0x80.
        ctx->r2 = o == kHead ? kHeadWork : kSegWorks + 0x40 * ((o - kSegs) / 0x400);
    });
    replace<kind_free_instance_number>("instance").returns(0x21);
    std::vector<std::array<float, 3>> made_at;
    replace<object_create>("create").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t s = seg(uint32_t(made_at.size()));
        made_at.push_back({zadove_arg_f(rdram, ctx, 1), zadove_arg_f(rdram, ctx, 2), zadove_arg_f(rdram, ctx, 3)});
        // The creation request packs the kind code into the upper half, 0x40B6, and the instance
        // number into the lower half, here the 0x21 from the fake above.
        EXPECT_EQ(uint32_t(ctx->r4), 0x40B60021u);
        // As the real creation is replaced, the fake has to leave a kind and a position in the
        // record itself for the rest of the init to work on.
        GameObject::kind_code.set(rdram, s, Data::kSegmentKind);
        for (uint32_t i = 0; i < 3; i++) GameObject::local_pos.set(rdram, s, i, made_at.back()[i]);
        ctx->r2 = s;
    });
    FakeFunction& attach = replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
        // The parent comes first and the child second. The fake stores the link because an attach
        // that only counted calls would leave the segments without a parent.
        GameObject::parent.set(rdram, uint32_t(ctx->r5), uint32_t(ctx->r4));
    });
    FakeFunction& lists = replace<object_category_lists_register>("category lists");
    replace<sound_request_table_start_free>("table sound").returns(3);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    record<GameObject>(kHead)
        .set(GameObject::local_pos, {10.0f, 20.0f, 5.0f})
        .set(GameObject::local_scale, {2.0f, 3.0f, 4.0f})
        .set(GameObject::pose, 1);
    // A stale value in the middle of the ring. Slot 7 reads 10.0 afterwards only if the init fills
    // the ring's inside as well as its ends.
    mem().write<uint32_t>(kHeadWork + Head::kRing + 8 * 7, 0x12345678u);

    caller.call(segmented_walker_head_init, kHead);

    EXPECT_EQ(destroy.call_count(), 0u);
    EXPECT_EQ(get(kHead, GameObject::work), kHeadWork);
    for (uint32_t k : {0u, 7u, 239u}) {
        EXPECT_EQ(mem().read<float>(kHeadWork + Head::kRing + 8 * k), 10.0f);
        EXPECT_EQ(mem().read<float>(kHeadWork + Head::kRing + 8 * k + 4), 20.0f);
        EXPECT_EQ(mem().read<uint8_t>(kHeadWork + Head::kFacings + k), 1u) << "the facing before the init's";
    }
    // The ring has 240 slots, and the head goes on writing at 192 = 4 * 48. The segments start
    // reading at 144, 96, 48 and 0, so each is 48 slots behind the one in front. As recording and
    // following both move on by one slot a call, that distance lasts. The slots ahead were filled
    // with the start position, so even the last segment has something valid to read.
    EXPECT_EQ(get(kHeadWork, Head::write_slot), 192);
    EXPECT_EQ(record<Head>(kHeadWork).get_all(Head::base_scale), (std::vector<float>{2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(get(kHeadWork, Head::stomp_sound), 1);
    EXPECT_EQ(get(kHead, GameObject::pose), 0);
    EXPECT_EQ(get(kHead, GameObject::state_routine), head_routine(1, 1));
    EXPECT_EQ(get(kHead, GameObject::sound_column), 3);
    EXPECT_EQ(get(kHead, GameObject::removal_routine), game::address_of<segmented_walker_head_remove>());
    EXPECT_EQ(get(header(0), ProbeHeader::contact_routine), game::address_of<segmented_walker_head_contact>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kSegmentGfx) << "the last set was a segment's";
    ASSERT_EQ(made_at.size(), 4u);
    ASSERT_EQ(attach.call_count(), 4u);
    ASSERT_EQ(lists.call_count(), 4u);
    const int32_t slots[] = {144, 96, 48, 0};
    float z = 5.0f;
    for (uint32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        // The gap in depth grows down the chain: with a spacing of 0.5 and a head at 5.0, the
        // segments are made at 5.5, 6.5, 8.0 and 10.0.
        z += float(i + 1) * 0.5f;
        EXPECT_EQ(made_at[i][2], z) << "each further back than the link in front";
        EXPECT_EQ(get(kHeadWork, Head::segments[i]), seg(i));
        EXPECT_EQ(attach.calls()[i].arg(0), i == 0 ? kHead : seg(i - 1));
        EXPECT_EQ(get(seg_work(i), Seg::ring), kHeadWork + Head::kRing);
        EXPECT_EQ(get(seg_work(i), Seg::facings), kHeadWork + Head::kFacings);
        EXPECT_EQ(get(seg_work(i), Seg::read_slot), slots[i]);
        EXPECT_EQ(get(seg_work(i), Seg::cooldown), kHeadWork + Head::cooldown.offset);
        EXPECT_EQ(get(seg_work(i), Seg::stomp_sound), int32_t(i + 2));
        // The segments start at steps 0, 3, 6 and 9 of their sequence, which keeps them from going
        // through their steps in unison.
        EXPECT_EQ(get(GameObject::step_block.at(seg(i)), game::ObjStepBlock::step), int32_t(3 * i));
        EXPECT_EQ(get(seg(i), GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_EQ(get(seg(i), GameObject::state_routine), seg_routine(1, 1));
        EXPECT_EQ(get(header(i + 1), ProbeHeader::contact_routine),
                  game::address_of<segmented_walker_segment_contact>());
    }
}

TEST_P(WalkerTest, HeadIsDestroyedWithoutWorkOrWhenASegmentCannotBeMade) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // With no work the init must stop before using it: the head is destroyed once and its work
    // field stays 0.
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    replace<sound_request_table_start_free>("table sound").returns(3);
    caller.call(segmented_walker_head_init, kHead);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kHead, GameObject::work), 0u);

    // The third segment gets no instance number.
    alloc.does([](uint8_t*, zadove_context* ctx) {
        const uint32_t o = uint32_t(ctx->r4);
        ctx->r2 = o == kHead ? kHeadWork : kSegWorks + 0x40 * ((o - kSegs) / 0x400);
    });
    int asked = 0;
    replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) {
        // The value 1023 stands for no free number. It comes on the third request, so two segments
        // are created and the third never reaches object_create.
        ctx->r2 = ++asked == 3 ? 1023 : 5;
    });
    int created = 0;
    replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = seg(uint32_t(created++)); });
    replace<object_child_attach>("attach");
    replace<object_category_lists_register>("category lists");
    caller.call(segmented_walker_head_init, kHead);
    EXPECT_EQ(created, 2);
    // The count runs on from the first half of the test, so 2 means one more destroy. It is called
    // for the head, although two segments are already attached to it.
    EXPECT_EQ(destroy.call_count(), 2u);
    EXPECT_EQ(destroy.last_call().arg(0), kHead);
    EXPECT_EQ(get(kHeadWork, Head::segments[2]), 0u);
}

TEST_P(WalkerTest, PathRecordWritesTheLiftedPositionAndWrapsTheSlot) {
    // Slot 239 is the last one, so this call also covers the step back to 0. A slot of 240 would
    // write past the ring.
    make<Head>(kHeadWork).set(Head::write_slot, 239);
    record<GameObject>(kHead)
        .set(GameObject::local_pos, {7.0f, 8.0f, 0.0f})
        .set(GameObject::local_scale, {1.0f, 0.5f, 1.0f})
        .set(GameObject::pose, 1);
    caller.call(segmented_walker_record_path, kHead);
    EXPECT_EQ(mem().read<float>(kHeadWork + Head::kRing + 8 * 239), 7.0f);
    // The y recorded is not the object's own 8.0 but 16.0, as the scale of 0.5 enters into it. The
    // segments follow this adjusted height.
    EXPECT_EQ(mem().read<float>(kHeadWork + Head::kRing + 8 * 239 + 4), 16.0f);
    EXPECT_EQ(mem().read<uint8_t>(kHeadWork + Head::kFacings + 239), 1u);
    EXPECT_EQ(get(kHeadWork, Head::write_slot), 0);
}

TEST_P(WalkerTest, SegmentFollowsTheRingWithinReachOfItsParent) {
    chain();
    // The parent's world position is fixed at (100, 50). The routine passes the place for the
    // result in r4, x first and then y.
    replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<float>(rdram, uint32_t(ctx->r4), 100.0f);
        wr<float>(rdram, uint32_t(ctx->r4) + 4, 50.0f);
    });
    put(seg_work(0), Seg::base_scale[1], 1.0f);  // reach 30
    struct Case {
        const char* what;
        float sx, sy, x, y;
    };
    // A recorded point within 30 of the parent is taken as it is, and 30 itself still counts. A
    // point further off is moved to distance 30 in the same direction: (100, 0) is 50 above the
    // parent and becomes (100, 20), and (160, 50) is 60 to the side and becomes (130, 50).
    const Case cases[] = {{"within reach", 110.0f, 60.0f, 110.0f, 60.0f},
                          {"exactly at reach", 100.0f, 80.0f, 100.0f, 80.0f},
                          {"pulled in", 100.0f, 0.0f, 100.0f, 20.0f},
                          {"pulled in from the side", 160.0f, 50.0f, 130.0f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slot is set again for each case because a call moves it on. Starting from 239 makes
        // each case check the wrap to 0 as well.
        put(seg_work(0), Seg::read_slot, 239);
        mem().write<float>(kHeadWork + Head::kRing + 8 * 239, c.sx);
        mem().write<float>(kHeadWork + Head::kRing + 8 * 239 + 4, c.sy);
        mem().write<uint8_t>(kHeadWork + Head::kFacings + 239, 1);
        caller.call(segmented_walker_segment_follow, seg(0));
        // The pulled-in cases go through an angle and back, so the result is compared with a small
        // tolerance.
        EXPECT_NEAR(get(seg(0), GameObject::local_pos[0]), c.x, 1e-3f);
        EXPECT_NEAR(get(seg(0), GameObject::local_pos[1]), c.y, 1e-3f);
        EXPECT_EQ(get(seg(0), GameObject::pose), 1);
        EXPECT_EQ(get(seg_work(0), Seg::read_slot), 0);
    }
}

TEST_P(WalkerTest, SegmentWithoutParentOrPathStaysPut) {
    chain();
    FakeFunction& where = replace<object_world_position>("world position");
    record<GameObject>(seg(1)).set(GameObject::local_pos, {1.0f, 2.0f, 3.0f});
    // Two separate reasons to stay put: segment 1 has a ring but no parent, and segment 2 has a
    // parent but an empty work record. Both must be caught before the parent's position is asked
    // for, which the call count of 0 confirms, and the read slot must not move.
    put(seg(1), GameObject::parent, 0u);
    caller.call(segmented_walker_segment_follow, seg(1));
    // Made by the dispatch alone: no ring to read.
    put(seg(2), GameObject::parent, kHead);
    make<Seg>(seg_work(2));
    caller.call(segmented_walker_segment_follow, seg(2));
    EXPECT_EQ(where.call_count(), 0u);
    EXPECT_EQ(get(seg(1), GameObject::local_pos[0]), 1.0f);
    EXPECT_EQ(get(seg_work(2), Seg::read_slot), 0);
}

TEST_P(WalkerTest, SquashMovesScaleTowardThePhaseTargetThenAdvances) {
    struct Case {
        int32_t phase;
        float scale, after;
        int32_t phase_after;
    };
    // Base 2: targets 1.0 (phase 1) and 2.0 (phase 2); up 0.25, down 0.125.
    const Case cases[] = {{0, 1.7f, 1.7f, 0},  {1, 2.0f, 1.875f, 1}, {1, 1.1f, 1.0f, 2},  {1, 1.005f, 1.0f, 2},
                          {2, 1.0f, 1.25f, 2}, {2, 1.8f, 2.0f, 0},   {2, 1.995f, 2.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.scale);
        put(kHeadWork, Head::squash, c.phase);
        put(kHead, GameObject::local_scale[1], c.scale);
        // The routine gets the address of the phase, not its value, so head and segments can share
        // it. The base scale goes in as the bits of a float, because this argument travels in an
        // integer register.
        caller.call(segmented_walker_squash_step, kHead, Head::squash.at(kHeadWork), std::bit_cast<uint32_t>(2.0f));
        EXPECT_FLOAT_EQ(get(kHead, GameObject::local_scale[1]), c.after);
        EXPECT_EQ(get(kHeadWork, Head::squash), c.phase_after);
    }
}

TEST_P(WalkerTest, ContactsStompHurtOrOnlyRaiseTheEffect) {
    chain();
    FakeFunction& bounce = replace<shared_state_request_knock_vertical>("bounce");
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& look = replace<object_palette_select>("display selector");
    FakeFunction& stomp_args = replace<sound_args_pan_param>("stomp sound args").returns(kPanArgs);
    constexpr uint32_t kOffset = 0x80370000;
    record<GameObject>(seg(2)).set(GameObject::world_pos, {40.0f, 60.0f, 10.0f});
    struct Case {
        const char* what;
        uint32_t other;
        uint16_t kind;
        uint8_t mode;
        float offset_y;
        int32_t cooldown;
        bool stomp, hurts, effect;
    };
    // A player in mode 0 stomps when the y offset is above 12 and is hurt otherwise, so 12.0
    // itself hurts. The object of kind 0x4002 counts only in mode 104, where the player does not
    // count at all. The cooldown holds back the effect but not the harm: at 3 the player is still
    // hurt, no effect is raised and the counter stays at 3. A raised effect sets it to 8.
    const Case cases[] = {
        {"stomp", kPlayer, 0x4001, 0, 12.5f, 0, true, false, true},
        {"a stomp needs more than h", kPlayer, 0x4001, 0, 12.0f, 0, false, true, true},
        {"second stomp", kPlayer, 0x4001, 0, 20.0f, 0, true, false, true},
        {"side contact within the cooldown", kPlayer, 0x4001, 0, -4.0f, 3, false, true, false},
        {"striking object", kOther, 0x4002, 104, 0.0f, 0, false, false, true},
        {"striking object out of its mode", kOther, 0x4002, 0, 0.0f, 0, false, false, false},
        {"player in mode 104", kPlayer, 0x4001, 104, 20.0f, 0, false, false, false},
        {"another kind", kOther, 0x4100, 0, 20.0f, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.other, GameObject::kind_code, c.kind);
        put(c.other, GameObject::mode, c.mode);
        mem().write<float>(kOffset, 6.0f);
        mem().write<float>(kOffset + 4, c.offset_y);
        put(kHeadWork, Head::cooldown, c.cooldown);
        // The squash phase is reset for each case but the stomped mark is not. That is why the
        // second stomp squashes again and yet does not change the look again.
        put(seg_work(2), Seg::squash, 0);
        put(game::Rumble::strength[0], uint8_t{0});
        // The fakes count over the whole table of cases, so each case is judged by the difference
        // from these values.
        const size_t bounces = bounce.call_count(), hurts = hurt.call_count(), effects = effect->call_count();
        caller.call(segmented_walker_segment_contact, seg(2), c.other, kOffset, 0u);
        EXPECT_EQ(bounce.call_count(), bounces + c.stomp);
        EXPECT_EQ(hurt.call_count(), hurts + c.hurts);
        EXPECT_EQ(effect->call_count(), effects + c.effect);
        EXPECT_EQ(get(seg_work(2), Seg::squash), c.stomp ? 1 : 0);
        EXPECT_EQ(get(game::Rumble::strength[0]), c.stomp ? 50u : 0u);
        EXPECT_EQ(get(kHeadWork, Head::cooldown), c.effect ? 8 : c.cooldown);
    }
    EXPECT_EQ(get(seg_work(2), Seg::stomped), 1);
    ASSERT_EQ(look.call_count(), 1u) << "the look changes on the first stomp only";
    EXPECT_EQ(look.last_call().arg(1), 0x80400200u);
    EXPECT_EQ(std::bit_cast<float>(bounce.last_call().arg(1)), -5.0f);
    EXPECT_EQ(stomp_args.last_call().arg(0), 4u) << "segment 2's stomp sound";
    EXPECT_EQ(sound->last_call().arg(0), 617u);
    EXPECT_EQ(hurt.last_call().arg(1), seg(2));
    // The last effect was the striking object's.
    EXPECT_EQ(effect_words[0], 4u);
    // The effect's x is 3 less than the segment's world x of 40, for a contact offset of 6. Its y
    // stays at 60 as that case has an offset of 0.
    EXPECT_EQ(std::bit_cast<float>(effect_words[1]), 37.0f);
    EXPECT_EQ(std::bit_cast<float>(effect_words[2]), 60.0f);
    // The segment's world z of 10 less the depth of 2.0 set for segments.
    EXPECT_EQ(std::bit_cast<float>(effect_words[3]), 8.0f) << "less the segment's depth offset";
    EXPECT_EQ(std::bit_cast<float>(effect_words[4]), 4.0f);
    EXPECT_EQ(std::bit_cast<float>(effect_words[9]), 0.0f);
}

TEST_P(WalkerTest, HeadStompUsesItsOwnFieldsAndASegmentWithoutHeadRaisesNoEffect) {
    chain();
    replace<shared_state_request_knock_vertical>("bounce");
    replace<object_palette_select>("display selector");
    FakeFunction& stomp_args = replace<sound_args_pan_param>("stomp sound args").returns(kPanArgs);
    constexpr uint32_t kOffset = 0x80370000;
    mem().write<float>(kOffset + 4, 20.0f);
    caller.call(segmented_walker_head_contact, kHead, kPlayer, kOffset, 0u);
    EXPECT_EQ(get(kHeadWork, Head::stomped), 1);
    EXPECT_EQ(get(kHeadWork, Head::squash), 1);
    EXPECT_EQ(stomp_args.last_call().arg(0), 1u);
    EXPECT_EQ(effect->call_count(), 1u);
    // The head was given no world position here, so only its own depth of 3.0 shows. The segments'
    // depth of 2.0 would give -2.
    EXPECT_EQ(std::bit_cast<float>(effect_words[3]), -3.0f);

    // A segment made by the dispatch alone: stomped, but no effect.
    make<Seg>(seg_work(3));
    caller.call(segmented_walker_segment_contact, seg(3), kPlayer, kOffset, 0u);
    EXPECT_EQ(get(seg_work(3), Seg::stomped), 1);
    EXPECT_EQ(effect->call_count(), 1u);
}

TEST_P(WalkerTest, DefeatNeedsTheHeadAndEverySegmentStillInTheChain) {
    FakeFunction& lists = replace<object_leave_contact_lists>("leave lists");
    struct Case {
        const char* what;
        bool head;
        // A segment counts when its parent is what the slot before it holds, even if that one was
        // itself skipped. With slot 1 empty, segment 2 still has segment 1 as its parent, finds 0
        // in the slot and is left out, so its missing stomp does not matter. Segment 3 has segment
        // 2 in front and counts: head, segment 0 and segment 3 make the 3 that leave the lists.
        std::array<int, 4> stomped;  // 1 stomped, 0 not, -1 slot empty, 2 not stomped and detached
        bool defeated;
        size_t leaving;
        std::array<bool, 4> in_chain;  // those that take part in the defeat
    };
    // Behind an empty slot the next segment (whose parent is not 0) is out
    // of the chain, but the one after it follows that one again.
    const Case cases[] = {
        {"all stomped", true, {1, 1, 1, 1}, true, 5, {true, true, true, true}},
        {"head not stomped", false, {1, 1, 1, 1}, false, 0, {}},
        {"one segment not", true, {1, 1, 0, 1}, false, 0, {}},
        {"an empty slot cuts the next one out", true, {1, -1, 0, 1}, true, 3, {true, false, false, true}},
        {"a detached segment is skipped", true, {1, 2, 1, 1}, true, 4, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases emptied slots and changed parents, so the chain is linked anew before each
        // one.
        chain();
        put(kHeadWork, Head::stomped, c.head ? 1 : 0);
        for (uint32_t i = 0; i < 4; i++) {
            // The detached segment (2) is left unstomped on purpose: the defeat can go through
            // only if it is not looked at.
            put(seg_work(i), Seg::stomped, c.stomped[i] == 1 ? 1 : 0);
            put(header(i + 1), ProbeHeader::want_list1, int16_t{1});
            put(seg(i), GameObject::state_routine, 0u);
            if (c.stomped[i] == -1) put(kHeadWork, Head::segments[i], 0u);
            if (c.stomped[i] == 2) put(seg(i), GameObject::parent, kOther);
        }
        put(kHead, GameObject::state_routine, 0u);
        const size_t before = lists.call_count();
        EXPECT_EQ(call_u32(segmented_walker_defeat_check, kHead, kHeadWork), c.defeated ? 1u : 0u);
        EXPECT_EQ(lists.call_count() - before, c.leaving);
        // Defeat moves the head to (1, 3) and the segments taking part to (1, 2). Without a defeat
        // nothing may have been touched, so the routines stay at the 0 set above and the list
        // wishes at 1.
        EXPECT_EQ(get(kHead, GameObject::state_routine), c.defeated ? head_routine(1, 3) : 0u);
        for (uint32_t i = 0; i < 4; i++) {
            const bool in_chain = c.in_chain[i];
            EXPECT_EQ(get(seg(i), GameObject::state_routine), in_chain ? seg_routine(1, 2) : 0u) << i;
            EXPECT_EQ(get(header(i + 1), ProbeHeader::want_list1), in_chain ? 0 : 1) << i;
        }
    }
}

TEST_P(WalkerTest, BreakUpTakesTheLastSegmentFirstThenTheHead) {
    chain();
    put(seg(1), GameObject::kind_code, uint16_t{0x4100});  // not a segment: skipped
    FakeFunction& detach = replace<object_unparent>("detach");
    FakeFunction& release = replace<object_release>("release");
    FakeFunction& stop = replace<sound_request_table_stop>("stop table sound");
    FakeFunction& hand_over = replace<object_holder_set_value>("hand over back-reference");
    FakeFunction& clear_refs = replace<object_tree_holders_restore>("clear back-references");
    FakeFunction& release_tree = replace<object_tree_release>("release subtree");
    record<GameObject>(kHead)
        .set(GameObject::world_pos, {1.0f, 2.0f, 3.0f})
        .set(GameObject::holder, 0x80390000u)
        .set(GameObject::holder_value, 7u)
        .set(GameObject::sound_column, int16_t{4});
    // The field serves as a countdown here. At 2 the call only lowers it to 1 and releases
    // nothing; at 0 the next part goes and the countdown starts again from 8.
    put(kHead, GameObject::kind_word, 2);
    caller.call(segmented_walker_head_state_break_up, kHead);
    EXPECT_EQ(get(kHead, GameObject::kind_word), 1);
    EXPECT_EQ(release.call_count(), 0u);
    put(kHead, GameObject::kind_word, 0);

    // The slots are gone through from the back, one segment to a call. Slot 1 holds another kind
    // by now and is passed over in the same call that takes segment 0, so three calls are enough.
    for (uint32_t expect : {3u, 2u, 0u}) {
        caller.call(segmented_walker_head_state_break_up, kHead);
        EXPECT_EQ(get(kHead, GameObject::kind_word), 8);
        EXPECT_EQ(release.last_call().arg(0), seg(expect));
        EXPECT_EQ(detach.last_call().arg(0), seg(expect));
        // The slot has to be emptied with the release, or the next call would find the same
        // segment again.
        EXPECT_EQ(get(kHeadWork, Head::segments[expect]), 0u);
        EXPECT_EQ(burst->last_call().arg(0), GameObject::world_pos.at(seg(expect)));
        EXPECT_EQ(burst->last_call().arg(2), 0x400Eu);
        EXPECT_EQ(sound->last_call().arg(0), 119u);
        // Cutting the wait short; otherwise eight more calls would pass before the next part.
        put(kHead, GameObject::kind_word, 0);
    }
    EXPECT_EQ(maker->call_count(), 0u);
    // With no segment left to take, the head's own turn comes: its sound is stopped, the burst
    // appears at its position and a new object is asked for. Until then the object service must
    // not have been called.
    caller.call(segmented_walker_head_state_break_up, kHead);
    EXPECT_EQ(release.call_count(), 3u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(burst->last_call().arg(0), GameObject::world_pos.at(kHead));
    ASSERT_EQ(maker->call_count(), 1u);
    EXPECT_EQ(request[0], kHead);
    EXPECT_EQ(request[1], 0x40340000u) << "+6 cleared";
    EXPECT_EQ(std::bit_cast<float>(request[2]), 1.0f);
    EXPECT_EQ(std::bit_cast<float>(request[4]), 3.0f);
    EXPECT_EQ(request[5], 0u);
    EXPECT_EQ(request[7], 1u);
    // The new object takes over the head's holder and the value kept with it, so whatever refers
    // to the head through them goes on to the new one before the head's tree is released.
    EXPECT_EQ(hand_over.last_call().arg(0), kMade);
    EXPECT_EQ(hand_over.last_call().arg(1), 0x80390000u);
    EXPECT_EQ(hand_over.last_call().arg(2), 7u);
    EXPECT_EQ(release_tree.last_call().arg(0), kHead);
    EXPECT_EQ(sound->last_call().arg(0), 119u);

    // Nothing made (and the service's mark on the last request cleared again).
    made = 0;
    put(kHead, GameObject::kind_word, 0);
    // With no object to hand over to, the holders are restored instead. The head's tree is
    // released either way, which makes the second release, while the count of hand-overs stays at
    // 1.
    caller.call(segmented_walker_head_state_break_up, kHead);
    EXPECT_EQ(request[1], 0x40340000u);
    EXPECT_EQ(clear_refs.last_call().arg(0), kHead);
    EXPECT_EQ(release_tree.call_count(), 2u);
    EXPECT_EQ(hand_over.call_count(), 1u);
}

TEST_P(WalkerTest, WalkingKeepsItsSpeedAndTurnsAboutWhenItRunsOut) {
    chain();
    replace<sound_request_table_start_free>("table sound start").returns(2);
    FakeFunction& update = replace<sound_request_table_update>("table sound update");
    // The fake leaves the velocity as it is, so the speeds seen by the routine are exactly those
    // the test writes.
    FakeFunction& step = replace<velocity_component_approach>("speed step");
    // Column 10 makes the routine start the walking sound and keep the 2 it is given. The next
    // call finds 2 there and updates that sound instead.
    put(kHead, GameObject::sound_column, int16_t{10});
    put(kHeadWork, Head::cooldown, 5);
    put(kHeadWork, Head::base_scale[0], 2.0f);
    put(kHeadWork, Head::write_slot, 10);
    put(kHead, GameObject::pose, 1);
    put(kHead, GameObject::velocity[0], 1.0f);
    caller.call(segmented_walker_head_state_walk_turn, kHead);
    EXPECT_EQ(get(kHead, GameObject::sound_column), 2);
    EXPECT_EQ(get(kHeadWork, Head::cooldown), 4);
    // Facing 1 has the factor 1.5, and the base scale is 2, so the speed aimed for is 3.0.
    EXPECT_EQ(get(kHead, GameObject::target_velocity[0]), 3.0f);
    EXPECT_EQ(step.call_count(), 2u);
    EXPECT_EQ(get(kHeadWork, Head::write_slot), 11);

    // A speed of 0 is the sign to turn. The head goes to (1, 2), its facing flips from 1 to 0, and
    // the speed step is not called again, so its count stays at 2.
    put(kHead, GameObject::velocity[0], 0.0f);
    caller.call(segmented_walker_head_state_walk_turn, kHead);
    EXPECT_EQ(update.last_call().arg(1), 2u);
    EXPECT_EQ(get(kHead, GameObject::state_routine), head_routine(1, 2));
    EXPECT_EQ(get(kHead, GameObject::pose), 0) << "turned about, descriptor 0 faces 0";
    EXPECT_EQ(step.call_count(), 2u);

    // The other routine: a finished step sequence walks again.
    constexpr uint32_t kStep = 0x80380000;
    // A return of 1 tells the state that the step sequence is over. It then goes back to (1, 1)
    // with the full speed for the new facing at once, -1.5 * 2 = -3, as both velocity and target
    // show. Starting from 0 would count as a stop and turn the head about again.
    fake(kStep, "step routine").returns(1);
    put(GameObject::step_block.at(kHead), game::ObjStepBlock::routine, kStep);
    caller.call(segmented_walker_head_state_walk, kHead);
    EXPECT_EQ(get(kHead, GameObject::state_routine), head_routine(1, 1));
    EXPECT_EQ(get(kHead, GameObject::velocity[0]), -3.0f);
    EXPECT_EQ(get(kHead, GameObject::target_velocity[0]), -3.0f);

    // Defeated this frame: nothing else runs.
    put(kHeadWork, Head::stomped, 1);
    for (uint32_t i = 0; i < 4; i++) put(seg_work(i), Seg::stomped, 1);
    replace<object_leave_contact_lists>("leave lists");
    put(kHeadWork, Head::cooldown, 5);
    caller.call(segmented_walker_head_state_walk, kHead);
    EXPECT_EQ(get(kHeadWork, Head::cooldown), 5);
    EXPECT_EQ(get(kHead, GameObject::state_routine), head_routine(1, 3));
}

TEST_P(WalkerTest, SegmentInitAndRemoval) {
    replace<object_work_alloc>("work").returns(seg_work(0));
    record<GameObject>(seg(0)).set(GameObject::local_scale, {1.0f, 2.0f, 3.0f}).set(GameObject::pose, 1);
    // The return value tells the caller whether the segment got its work: 1 here, and 0 below once
    // the allocation yields nothing. The head's init relies on such a failure being reported to
    // it.
    EXPECT_EQ(call_u32(segmented_walker_segment_init, seg(0)), 1u);
    EXPECT_EQ(record<Seg>(seg_work(0)).get_all(Seg::base_scale), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(get(seg(0), GameObject::state_routine), seg_routine(1, 1));
    EXPECT_EQ(get(seg(0), GameObject::pose), 1);
    // The facing of 1 is kept and also picks the motion, since descriptor 1 is the one for that
    // facing.
    EXPECT_EQ(get(seg(0), GameObject::motion_index), 1);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kSegmentGfx);
    replace<object_work_alloc>("work").returns(0);
    EXPECT_EQ(call_u32(segmented_walker_segment_init, seg(1)), 0u);

    FakeFunction& stop = replace<sound_request_table_stop>("stop table sound");
    FakeFunction& release = replace<object_release_hook_default>("default release");
    put(kHead, GameObject::sound_column, int16_t{6});
    caller.call(segmented_walker_head_remove, kHead);
    // The sound is named by table row and column. The column comes from the head's own field, so
    // the removal stops this walker's sound and not another one in the same row.
    EXPECT_EQ(stop.last_call().arg(0), 23u);
    EXPECT_EQ(stop.last_call().arg(1), 6u);
    EXPECT_EQ(release.last_call().arg(0), kHead);
    EXPECT_EQ(get(kHead, GameObject::sound_column), 6);
}

// At 0x80600000 a pointer left at its link-time value would miss the loaded data, which a run at
// the link address alone could not show.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
