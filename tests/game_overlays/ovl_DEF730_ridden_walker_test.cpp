// The walker of five segments with its rider, at its link address and
// elsewhere: the inits by kind code, the segments it makes and what it does
// when it cannot, the pose rebuild plain and mirrored with the rider
// standing in, the clock, the walk and the turn, the rider's say (stun or
// knocked away), the bounce and its landings, and the contacts.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/ridden_walker.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::RiddenWalkerAnimation;
using game::RiddenWalkerSegmentPose;
using game::RiddenWalkerWork;
using zadove::test::FakeFunction;
using Data = game::RiddenWalkerOverlay;

// Drives the walker's routines one call at a time on records at fixed addresses, with creation,
// attachment, lists, sounds and the player lookup replaced by fakes whose answers the fixture's
// members set. SetUp plants motion, state and animation tables in the loaded overlay. init() then
// hands the rider over in the body's work word and runs an init, after which work() is the
// walker's own work. frame() calls whatever routine the body holds at that moment, so one frame's
// state change decides what the next one runs.
constexpr uint32_t kRom = 0xDEF730, kLink = 0x806D2FB0;
constexpr uint32_t kBody = 0x80300000, kRider = 0x80302000, kOther = 0x80302400, kPlayer = 0x80302800;
constexpr uint32_t kGfx = 0x80310000, kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kMotions = 0x80340000, kTimes = 0x80348000, kSets = 0x80348100, kHook = 0x807E0000;

// Segment records start 0x300 apart, so segment 4 is at 0x80301000 and the rider at 0x80302000
// lies clear of them.
uint32_t segment(uint32_t i) { return 0x80300400 + 0x300 * i; }
// The motion arrays' descriptor n of array a has x limit 100 a + n.
float limit_x(uint32_t array, uint32_t n) { return static_cast<float>(100 * array + n); }

// The members below are the controls of the fakes: the counters say how many instance numbers and
// objects were asked for, and the two "at" values pick which request fails, counted from 0.
class RiddenWalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each descriptor gets its own x limit, so a target velocity tells which one was loaded.
        // The body's array is five times its variant plus its sub state: variant 1 in sub state 0
        // with motion index 1 reads array 5, descriptor 1, and gets 501.
        for (uint32_t a = 0; a < 16; a++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * a, kMotions + 0x100 * a);
            for (uint32_t n = 0; n < 2; n++)
                put(kMotions + 0x100 * a + MotionDescriptor::kSize * n, MotionDescriptor::params[0],
                    std::bit_cast<uint32_t>(limit_x(a, n)));
        }
        // The table is indexed by sub state. Entries 3 and 4 are bare marker addresses with no
        // fake behind them; the tests ask only for sub states 1 and 2 on the body.
        const uint32_t states[6] = {game::address_of<ridden_walker_state_start>(),
                                    game::address_of<ridden_walker_state_walk>(),
                                    game::address_of<ridden_walker_state_turn>(),
                                    0x807E0100,
                                    0x807E0200,
                                    game::address_of<ridden_walker_segment_state>()};
        for (uint32_t s = 0; s < 6; s++) mem().write<uint32_t>(base + Data::kStates + 4 * s, states[s]);
        // Every animation: three frames of 2, 1 and 3 ticks (the first
        // variant's; the others' durations are 9 and never used), frame k
        // showing pose set 10 v + k of variant v.
        for (uint32_t v = 0; v < 3; v++)
            for (uint32_t s = 0; s < 5; s++) {
                // Animations are grouped by variant, then by the index within the variant, so a
                // wrong variant leads to different pose sets: frame 1 of variant 1 shows set 11,
                // frame 1 of variant 2 shows set 21.
                const uint32_t a =
                    base + Data::kAnimations + Data::kVariantAnimations * v + RiddenWalkerAnimation::kSize * s;
                // Eight bytes are set aside for each variant, enough for three one-byte durations
                // here and for three two-byte set numbers below.
                put(a, RiddenWalkerAnimation::durations, kTimes + 8 * v);
                put(a, RiddenWalkerAnimation::frame_count, uint8_t{3});
                put(a, RiddenWalkerAnimation::pose_sets, kSets + 8 * v);
                const uint8_t times[3] = {2, 1, 3};
                for (uint32_t k = 0; k < 3; k++) {
                    // The 9s are there to be noticed: a clock that read the durations of variant 1
                    // or 2 would hold its first frame for 9 ticks instead of 2.
                    mem().write<uint8_t>(kTimes + 8 * v + k, v == 0 ? times[k] : uint8_t{9});
                    mem().write<int16_t>(kSets + 8 * v + 2 * k, static_cast<int16_t>(10 * v + k));
                }
            }
        mem().write<float>(base + Data::kStunStepY, 0.25f);
        // Depths in eighths are exact in floating point, so the tests may compare them for
        // equality. Segment 4 ends up at 0.5 - 4 * 0.125 = 0.
        mem().write<float>(base + Data::kSegmentDepth, 0.5f);
        mem().write<float>(base + Data::kSegmentDepthStep, -0.125f);
        // Each gfx record sits at a quarter of its object's offset from the body: segment 0 at
        // kGfx + 0x100, the rider at kGfx + 0x800. The init test repeats this sum to find them
        // again.
        for (const uint32_t o : {kBody, segment(0), segment(1), segment(2), segment(3), segment(4), kRider})
            make<GameObject>(o).set(GameObject::gfx, kGfx + (o - kBody) / 4);
        put(kBody, GameObject::probe_set, kProbeSet);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        // With two entries the landing probe falls inside the list; the bounce test lowers the
        // count to 1 to leave it out.
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 2u);
        for (uint32_t i = 0; i < 2; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        make<GameObject>(kOther);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);

        // The answer depends on the object asked about, so the body gets its own inline work.
        // Nothing is cleared here, and a second init finds what the first one left.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = refuse_work ? 0u : GameObject::inline_work.at(game::arg_u32(rdram(), ctx, 0));
        });
        // The number 1023 is the answer for no free instance. The counter has already gone up when
        // the other answer is formed, so a first request gets 0x201 and a fifth gets 0x205.
        replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = asked++ == no_instance_at ? 1023u : 0x200u + asked;
        });
        // Refused requests are counted too, so refuse_at = 4 means the fifth object. A new
        // segment's id has no instance bits yet; the init has to add the number it was given.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t n = made++;
            ctx->r2 = n == refuse_at ? 0u : segment(n);
            if (n != refuse_at) put(segment(n), GameObject::id_low, uint16_t{0x2000});
        });
        attach = &replace<object_child_attach>("attach");
        // Read at each call, so a test can flip the mirroring between two rebuilds of the same
        // body.
        replace<object_mirror_flag>("mirror").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = mirrored; });
        has_child = &replace<object_has_child>("has child").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = rider_on ? 1 : 0;
        });
        unparent = &replace<object_unparent>("unparent");
        enter = &replace<object_current_enter>("enter");
        unregister = &replace<object_category_lists_unregister>("unregister");
        register_ = &replace<object_category_lists_register>("register");
        // Two fakes with similar names: calls to this one are the tests' sign that the body itself
        // was knocked away, while the next one records the separate request made when a player
        // touches the body without striking.
        knocked = &replace<defeat_hit_away_sound>("knocked away");
        knock_away = &replace<shared_state_request_knock_away>("knock away");
        released = &replace<object_tree_release>("release");
        handlers = &replace<probe_handlers_default_set>("handlers");
        find_player = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        hook = &fake(kHook, "message");
    }

    // A body of the variant with its rider.
    void init(uint32_t routine, uint32_t rider = kRider) {
        // The work word has two meanings in turn: the rider before the init, the walker's work
        // after it. The rider must therefore be written again before every init, or the old work
        // would be taken for one.
        put(kBody, GameObject::work, rider);
        // Starting both counters over makes a repeated init reuse segments 0 to 4 and lets the
        // failure positions count from this init.
        asked = made = 0;
        caller.call_addr(routine, kBody);
    }
    uint32_t work() const { return get(kBody, GameObject::work); }
    // Only the state routine runs, not the motion routine next to it, so tests set speeds by hand
    // where a state depends on them.
    void frame() { caller.call_addr(get(kBody, GameObject::state_routine), kBody); }
    // Lists the effect ids of the whole test so far. The record is not reset between steps, so
    // later expectations include the earlier sounds.
    std::vector<uint32_t> one_shots() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sound->calls()) ids.push_back(c.arg(0));
        return ids;
    }
    // Fills one segment's entry in one pose set. A set takes 100 bytes, so set 11 begins 1100
    // bytes into the table; scale and angle are the same for each entry written here.
    void pose(uint32_t set, uint32_t i, int16_t x, int16_t y, uint8_t selector, int16_t p) {
        const uint32_t e = base + Data::kPoseSets + 100 * set + RiddenWalkerSegmentPose::kSize * i;
        put(e, RiddenWalkerSegmentPose::x, x);
        put(e, RiddenWalkerSegmentPose::y, y);
        put(e, RiddenWalkerSegmentPose::scale_x, 1.5f);
        put(e, RiddenWalkerSegmentPose::scale_y, 0.5f);
        put(e, RiddenWalkerSegmentPose::angle, int16_t{30});
        put(e, RiddenWalkerSegmentPose::selector, selector);
        put(e, RiddenWalkerSegmentPose::pose, p);
    }

    uint32_t base = 0;
    // Five segments are requested by an init, so 99 is a position that is not reached and means no
    // failure.
    uint32_t asked = 0, made = 0, no_instance_at = 99, refuse_at = 99, mirrored = 0;
    bool refuse_work = false, rider_on = true;
    FakeFunction *create = nullptr, *attach = nullptr, *has_child = nullptr, *unparent = nullptr, *enter = nullptr;
    FakeFunction *unregister = nullptr, *register_ = nullptr, *knocked = nullptr, *knock_away = nullptr;
    FakeFunction *released = nullptr, *handlers = nullptr, *find_player = nullptr, *sound = nullptr, *hook = nullptr;
};

TEST_P(RiddenWalkerTest, TheEntryChoosesByKindCode) {
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    // The last two codes lie just outside the known range on either side and must fall back to
    // variant 0.
    for (const Case c : {Case{0x45AA, game::address_of<ridden_walker_init_variant_0>()},
                         Case{0x45AB, game::address_of<ridden_walker_init_variant_1>()},
                         Case{0x45AC, game::address_of<ridden_walker_init_variant_2>()},
                         Case{0x45AD, game::address_of<ridden_walker_segment_init>()},
                         Case{0x45A9, game::address_of<ridden_walker_init_variant_0>()},
                         Case{0x45AE, game::address_of<ridden_walker_init_variant_0>()}}) {
        mem().write<uint16_t>(0x80305000, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), c.init) << c.kind;
    }
}

TEST_P(RiddenWalkerTest, EachVariantMakesItsFiveSegmentsAndStartsWaiting) {
    for (uint32_t v = 0; v < 3; v++) {
        SCOPED_TRACE(v);
        // The fakes keep their calls from earlier variants, so this pass is measured from the
        // count before its init.
        const size_t attached = attach->call_count();
        // A starting y speed of 9 makes sure that the 3 expected below was written by the init.
        record<GameObject>(kBody).set(GameObject::velocity, {-0.0f, 9.0f, 0.0f});
        init(v == 0   ? game::address_of<ridden_walker_init_variant_0>()
             : v == 1 ? game::address_of<ridden_walker_init_variant_1>()
                      : game::address_of<ridden_walker_init_variant_2>());
        ASSERT_EQ(attach->call_count() - attached, 5u);
        EXPECT_EQ(work(), GameObject::inline_work.at(kBody));
        EXPECT_EQ(get(work(), RiddenWalkerWork::rider), kRider);
        EXPECT_EQ(get(work(), RiddenWalkerWork::variant), static_cast<int16_t>(v));
        EXPECT_EQ(get(work(), RiddenWalkerWork::saved_state), 0u);
        for (uint32_t i = 0; i < 5; i++) {
            const uint32_t s = segment(i);
            EXPECT_EQ(create->calls()[i].arg(0), Data::kSegmentId);
            EXPECT_EQ(get(work(), RiddenWalkerWork::segments[i]), s);
            EXPECT_EQ(attach->calls()[attached + i].arg(1), s);
            // The instance number is merged into the id the object was created with: 0x2000 and
            // 0x201 give 0x2201 for the first segment, and the last one gets 0x2205.
            EXPECT_EQ(get(s, GameObject::id_low), 0x2000 | (0x201 + i));
            EXPECT_EQ(get(s, GameObject::sub_state), Data::kSegmentSubState);
            EXPECT_EQ(get(s, GameObject::state_routine), game::address_of<ridden_walker_segment_state>());
            EXPECT_EQ(get(s, GameObject::motion_routine), 0u);
            EXPECT_EQ(get(s, GameObject::work), 0u);
            EXPECT_EQ(get(s, GameObject::local_pos[2]), 0.5f - 0.125f * static_cast<float>(i));
            EXPECT_EQ(get(kGfx + (s - kBody) / 4, ObjGfx::frame_flags), base + Data::kGraphics);
        }
        EXPECT_EQ(get(kBody, GameObject::sub_state), 0);
        EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<ridden_walker_state_start>());
        EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
        // Descriptor 1 of arrays 0, 5 and 10, so the limits are 1, 501 and 1001 for the three
        // variants.
        EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), limit_x(5 * v, 1)) << "its variant's descriptor";
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), 3.0f);
        EXPECT_EQ(get(kBody, GameObject::hidden), 1);
        EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<ridden_walker_contact>());
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(segment(0), GameObject::frame_id), 0) << "posed on frame 0";
    }
}

TEST_P(RiddenWalkerTest, ABodyThatCannotBeBuiltFreesItsRiderAndGoes) {
    struct Case {
        const char* what;
        bool refuse_work;
        uint32_t no_instance_at, refuse_at, rider;
    };
    // Failures are placed at the start, at the first segment and at the last, so both an empty and
    // a nearly finished body are given up. The last case has no rider to free.
    for (const Case c : {Case{"no work", true, 99, 99, kRider}, Case{"no instance for the first", false, 0, 99, kRider},
                         Case{"no fifth segment", false, 99, 4, kRider},
                         Case{"no instance for the fifth, no rider", false, 4, 99, 0}}) {
        SCOPED_TRACE(c.what);
        refuse_work = c.refuse_work;
        no_instance_at = c.no_instance_at;
        refuse_at = c.refuse_at;
        // Mode 7 and the hidden flag are values that freeing the rider must replace with 2 and 0.
        put(kRider, GameObject::mode, uint8_t{7});
        put(kRider, GameObject::hidden, uint8_t{1});
        // A completed init writes 0 here, so a 9 that survives shows that it stopped at the
        // failure.
        put(kBody, GameObject::sub_state, uint8_t{9});
        const size_t freed = unparent->call_count(), gone = released->call_count();
        init(game::address_of<ridden_walker_init_variant_1>(), c.rider);
        ASSERT_EQ(released->call_count() - gone, 1u);
        EXPECT_EQ(released->last_call().arg(0), kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), 9) << "the init stops there";
        // With no rider there must be no attempt to detach one, and the rider checks below do not
        // apply.
        if (c.rider == 0) {
            EXPECT_EQ(unparent->call_count(), freed);
            continue;
        }
        // Setting the rider free takes several steps: it leaves its parent, enters the current
        // list, leaves its old category lists, and then gets its free mode and becomes visible.
        // Skipping the release of the rider would leave it tied to a body that is going away.
        ASSERT_EQ(unparent->call_count() - freed, 1u);
        EXPECT_EQ(unparent->last_call().arg(0), kRider);
        EXPECT_EQ(enter->last_call().arg(0), kRider);
        EXPECT_EQ(unregister->last_call().arg(0), kRider);
        EXPECT_EQ(get(kRider, GameObject::mode), 2);
        EXPECT_EQ(get(kRider, GameObject::hidden), 0);
    }
}

TEST_P(RiddenWalkerTest, ThePoseRebuildPlacesSegmentsAndTheRiderMirrored) {
    init(game::address_of<ridden_walker_init_variant_1>());
    // The two scale factors differ so that swapped axes would show. Segment 0 has x = 1 * 2 = 2
    // and y = -2 * 4 = -8, and its own scale becomes 1.5 * 2 = 3 by 0.5 * 4 = 2.
    record<GameObject>(kBody).set(GameObject::local_scale, {2.0f, 4.0f, 1.0f});
    // Pose set 11: the second variant's frame 1.
    const int16_t poses[5] = {0, 1, 2, -1, 3};
    // Selectors alternate between 0 and 1, which gives the even and odd segments opposite facings.
    for (uint32_t i = 0; i < 5; i++) pose(11, i, static_cast<int16_t>(i + 1), -2, i % 2 == 0 ? 0 : 1, poses[i]);
    put(work(), RiddenWalkerWork::frame, 1);
    // A non-zero run level on these objects lets the test see that the rebuild sets it back to 0.
    for (const uint32_t o : {kBody, segment(0), segment(4), kRider}) put(o, GameObject::run_level, uint8_t{5});
    struct Case {
        uint32_t mirrored;
        float m;
        int32_t even_motion, odd_motion;
    };
    // Mirroring changes the sign of x and of the angle and swaps the two motion indices, but
    // leaves y and the scales as they were. Segment 4 moves from x = 10 to x = -10.
    for (const Case c : {Case{0, 1.0f, 0, 1}, Case{1, -1.0f, 1, 0}}) {
        SCOPED_TRACE(c.mirrored);
        mirrored = c.mirrored;
        caller.call(ridden_walker_rebuild_pose, kBody);
        for (uint32_t i = 0; i < 5; i++) {
            const uint32_t s = segment(i);
            EXPECT_EQ(get(s, GameObject::local_pos[0]), static_cast<float>(i + 1) * c.m * 2.0f);
            EXPECT_EQ(get(s, GameObject::local_pos[1]), -8.0f);
            EXPECT_EQ(get(s, GameObject::local_scale[0]), 3.0f);
            EXPECT_EQ(get(s, GameObject::local_scale[1]), 2.0f);
            EXPECT_EQ(get(s, GameObject::local_rot[2]), 30.0f * c.m);
            EXPECT_EQ(get(s, GameObject::frame_id), static_cast<uint16_t>(poses[i]));
            // Pose -1 is the edge case: it is stored as 0xFFFF in the frame id, yet the segment
            // stays visible because the test is on the signed value.
            EXPECT_EQ(get(s, GameObject::hidden), poses[i] > 0 ? 1 : 0) << i;
            EXPECT_EQ(get(s, GameObject::motion_index), i % 2 == 0 ? c.even_motion : c.odd_motion);
            EXPECT_EQ(get(s, GameObject::target_velocity[0]), limit_x(5, i % 2 == 0 ? c.even_motion : c.odd_motion));
        }
        // The last segment asking for the rider wins: segment 4, pose 3.
        EXPECT_EQ(get(kRider, GameObject::frame_id), 3 + 8);
        EXPECT_EQ(get(kRider, GameObject::local_pos[0]), 5.0f * c.m * 2.0f);
        // The rider takes the depth of the segment it replaces, so it is drawn at that segment's
        // place among the others.
        EXPECT_EQ(get(kRider, GameObject::local_pos[2]), get(segment(4), GameObject::local_pos[2]));
        EXPECT_EQ(get(kRider, GameObject::local_rot[2]), 30.0f * c.m);
        EXPECT_EQ(get(kRider, GameObject::motion_index), c.even_motion);
        for (const uint32_t o : {kBody, segment(0), segment(4), kRider}) EXPECT_EQ(get(o, GameObject::run_level), 0);
    }
    // Without a rider the segments are placed all the same.
    put(work(), RiddenWalkerWork::rider, 0u);
    // Segment 2 is shown by hand first; finding it hidden again proves the rebuild ran without a
    // rider instead of returning early.
    put(segment(2), GameObject::hidden, uint8_t{0});
    caller.call(ridden_walker_rebuild_pose, kBody);
    EXPECT_EQ(get(segment(2), GameObject::hidden), 1);
}

TEST_P(RiddenWalkerTest, TheClockRunsOnTheFirstVariantsTimes) {
    // Variant 2 is used on purpose, since its own durations are all 9 and the expected answers
    // follow the first variant's 2, 1 and 3.
    init(game::address_of<ridden_walker_init_variant_2>());
    std::vector<int32_t> answers;
    // The clock answers 0 inside a frame, 1 when it moves to the next frame and 2 when it wraps to
    // the first. With 2, 1 and 3 ticks the changes fall on calls 2, 3 and 6, and call 7 is inside
    // frame 0 again.
    for (int i = 0; i < 7; i++) answers.push_back(static_cast<int32_t>(caller.call(ridden_walker_tick, kBody)));
    // Frames of 2, 1 and 3 ticks.
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 1, 1, 0, 0, 2, 0}));
}

TEST_P(RiddenWalkerTest, WalksTowardThePlayerTurnsAndWalksBack) {
    init(game::address_of<ridden_walker_init_variant_0>());
    put(kBody, GameObject::local_pos[0], 100.0f);
    // Without a player there is no direction to choose, so the start state waits and tries again
    // on the next frame.
    find_player->returns(0);
    frame();
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0) << "no player";
    find_player->returns(kPlayer);
    put(kPlayer, GameObject::local_pos[0], 60.0f);
    frame();
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kWalk);
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1) << "the player is to the left";
    // A walk ends when its x speed is zero, so the body is put at full speed, already at its
    // target, before the frames are run.
    put(kBody, GameObject::velocity[0], -1.0f);
    put(kBody, GameObject::target_velocity[0], -1.0f);
    // Six frames are one full round of 2 + 1 + 3 ticks, which brings the walk back to frame 0 once
    // and so makes one step sound.
    for (int i = 0; i < 6; i++) frame();
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>{78})) << "frame 0 of the walk once more";
    // The stop that the walk takes as its signal to turn.
    put(kBody, GameObject::velocity[0], 0.0f);
    frame();
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kTurn);
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
    int frames = 0;
    // The limit of 20 keeps a turn that does not end from hanging the test.
    while (get(kBody, GameObject::sub_state) == Data::kTurn && frames < 20) {
        frame();
        frames++;
    }
    EXPECT_EQ(frames, 6) << "one animation of the turn";
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kWalk);
    // The turn keeps the old direction while it plays and reverses it only on the way back to
    // walking.
    EXPECT_EQ(get(kBody, GameObject::motion_index), 0);
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>{78, 78})) << "frame 1 of the turn";
}

TEST_P(RiddenWalkerTest, TheRiderStunsTheBodyOrItIsKnockedAway) {
    struct Case {
        const char* what;
        uint32_t rider;
        bool on;
        int32_t rider_word;
        uint32_t routine;
        bool knocked;
    };
    const uint32_t walk = game::address_of<ridden_walker_state_walk>();
    // A missing rider counts only if there was one: a body whose rider word is 0 walks on, while
    // one whose rider is no longer its child is knocked away. The rider's word is read only as a
    // request to stun while it is still attached.
    for (const Case c :
         {Case{"riding quietly", kRider, true, 0, walk, false},
          Case{"riding, stunning", kRider, true, 1, game::address_of<ridden_walker_state_stunned>(), false},
          Case{"gone", kRider, false, 0, walk, true}, Case{"never had one", 0, false, 0, walk, false}}) {
        SCOPED_TRACE(c.what);
        init(game::address_of<ridden_walker_init_variant_0>(), c.rider);
        // The arguments after the body are the mode, the sub state and the motion index, so this
        // is a walk to the right.
        caller.call(ridden_walker_set_state, kBody, 1u, 1u, 0u, 0u);
        rider_on = c.on;
        put(kRider, GameObject::kind_word, c.rider_word);
        put(kBody, GameObject::offscreen_routine, 0u);
        // The probe's primary word starts non-zero so that the stun can be seen to clear it.
        put(kHeader, ProbeHeader::primary, 0x80001000u);
        // The x speed must not be zero, or the walk would go over to its turn and the quiet cases
        // would not stay in the walk routine.
        record<GameObject>(kBody).set(GameObject::velocity, {1.5f, 0.5f, 0.0f});
        const size_t knocks = knocked->call_count();
        frame();
        EXPECT_EQ(get(kBody, GameObject::state_routine), c.routine);
        EXPECT_EQ(knocked->call_count() - knocks, c.knocked ? 1u : 0u);
        EXPECT_EQ(get(kBody, GameObject::offscreen_routine),
                  c.knocked ? game::address_of<object_offscreen_release>() : 0u);
        // Only the stunned case gets here. The knocked-away case keeps the walk routine in this
        // setting, and it is told apart by the faked call and the offscreen routine.
        if (c.routine != walk) {
            EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
            EXPECT_EQ(unregister->last_call().arg(0), kBody);
            EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.0f);
            EXPECT_EQ(get(kBody, GameObject::velocity_step[1]), 0.25f);
        }
    }
}

TEST_P(RiddenWalkerTest, TheStunLasts21FramesAndGivesTheSpeedsBack) {
    init(game::address_of<ridden_walker_init_variant_0>());
    // The stun starts from a turn facing left instead of from a walk, so the checks at the end
    // show that the interrupted state comes back, not just a default one.
    caller.call(ridden_walker_set_state, kBody, 1u, 2u, 1u, 0u);
    // Both speeds are non-zero and different, because the stun overwrites them and must give each
    // one back to its own axis.
    record<GameObject>(kBody).set(GameObject::velocity, {1.5f, 0.5f, 0.0f});
    caller.call(ridden_walker_stun, kBody);
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), -3.0f);
    int frames = 0;
    while (get(kBody, GameObject::state_routine) == game::address_of<ridden_walker_state_stunned>() && frames < 40) {
        frame();
        frames++;
    }
    EXPECT_EQ(frames, 21);
    // The end of the stun undoes its beginning: the probe handlers are set again and the body
    // returns to the category lists it was taken out of.
    EXPECT_EQ(handlers->last_call().arg(0), kProbeSet);
    EXPECT_EQ(register_->last_call().arg(0), kBody);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 1.5f);
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), 0.5f);
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<ridden_walker_state_turn>());
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
}

TEST_P(RiddenWalkerTest, ABounceLandsThreeTimesLowerThenResumes) {
    init(game::address_of<ridden_walker_init_variant_0>());
    caller.call(ridden_walker_set_state, kBody, 1u, 1u, 0u, 0u);
    // The speed travels as the raw bits of a float in an integer argument; a plain conversion of
    // 0.5 would pass 0.
    caller.call(ridden_walker_bounce, kBody, std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<ridden_walker_state_bounce>());
    EXPECT_EQ(get(work(), RiddenWalkerWork::saved_state), game::address_of<ridden_walker_state_walk>());
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.5f);
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), -4.0f);
    // A second bounce must change nothing. Were it accepted, the saved routine would become the
    // bounce routine itself and the walk could not be resumed.
    caller.call(ridden_walker_bounce, kBody, std::bit_cast<uint32_t>(-2.0f));
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.5f) << "bouncing already";
    const uint32_t landing = kEntries + ProbeEntry::kSize * Data::kContactProbe;
    std::vector<float> leaves;
    // Each round has a frame at rest on the probe, which must not count, and a falling frame,
    // which must. The first three landings send the body up again, each time more slowly, and the
    // fourth ends the bounce.
    for (int i = 0; i < 4; i++) {
        // The probe result is written afresh in each round, so the test does not depend on it
        // lasting from one frame to the next.
        put(landing, ProbeEntry::valid, uint8_t{1});
        put(kBody, GameObject::velocity[1], 0.0f);
        frame();
        EXPECT_EQ(get(work(), RiddenWalkerWork::landings), i) << "not falling yet";
        put(kBody, GameObject::velocity[1], 1.0f);
        frame();
        leaves.push_back(get(kBody, GameObject::velocity[1]));
    }
    EXPECT_EQ(std::vector<float>(leaves.begin(), leaves.begin() + 3), (std::vector<float>{-2.5f, -1.5f, -0.5f}))
        << "-3, -2 and -1, then the frame's step of a half";
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<ridden_walker_state_walk>());
    EXPECT_EQ(get(work(), RiddenWalkerWork::saved_state), 0u);
    // Array 1, descriptor 0, with a limit of 100: the walk's motion is loaded again, since the
    // bounce had replaced it.
    EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), limit_x(1, 0)) << "its walk's motion again";
    // The fourth landing is heard as well, although it does not send the body up again.
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>(4, Data::kLandSound)));
    // Without the landing probe it never lands.
    caller.call(ridden_walker_bounce, kBody, std::bit_cast<uint32_t>(0.5f));
    put(kHeader, ProbeHeader::count, 1u);
    for (int i = 0; i < 5; i++) frame();
    EXPECT_EQ(get(work(), RiddenWalkerWork::landings), 0);
}

TEST_P(RiddenWalkerTest, Contacts) {
    // The index is the body's direction, 0 for right and 1 for left. The hook is the other
    // object's message routine, or 0 for none, and the speeds at the end are what that object
    // should have afterwards, where 7 means untouched.
    struct Case {
        const char* what;
        uint16_t kind;
        uint8_t mode, sub;
        int32_t index;
        float other_x;
        uint32_t hook;
        bool player, knocked, bounced;
        float bounce_x, other_vx, other_vy;
    };
    const uint32_t none = 0;
    // A striking partner is in mode 104. At x = 90 it is behind a body at 100 that walks right, so
    // the body bounces on at 0.5; facing left, the same contact is from ahead and knocks it away.
    // During a turn there is no behind, and it is always knocked away. The partner is thrown back
    // to its own side, at -1 from 90 and at 1 from 110.
    for (const Case c : {
             Case{"player", 0x4001, 0, 1, 0, 90, none, true, true, false, 0, 7, 7},
             Case{"striking player", 0x4001, 104, 1, 0, 90, none, false, true, false, 0, 7, 7},
             Case{"partner from the left", 0x4002, 104, 1, 0, 90, kHook, false, false, true, 0.5f, -1, -1},
             Case{"partner from the right", 0x4002, 104, 1, 1, 110, kHook, false, false, true, -0.5f, 1, -1},
             Case{"partner ahead on the left", 0x4002, 104, 1, 1, 90, kHook, false, true, false, 0, -1, -1},
             Case{"partner ahead on the right", 0x4002, 104, 1, 0, 110, none, false, true, false, 0, 1, -1},
             Case{"partner while it turns", 0x4002, 104, 2, 0, 90, kHook, false, true, false, 0, -1, -1},
             Case{"partner not striking", 0x4002, 3, 1, 0, 90, kHook, false, false, false, 0, 7, 7},
             Case{"pusher left of the player", 0x400C, 0, 1, 0, 40, none, false, false, true, -0.5f, 7, 7},
             Case{"pusher right of the player", 0x400C, 0, 1, 0, 60, none, false, false, true, 0.5f, 7, 7},
             Case{"another kind", 0x4003, 0, 1, 0, 90, none, false, false, false, 0, 7, 7},
         }) {
        SCOPED_TRACE(c.what);
        // A new init for each case clears the saved routine; left over from an earlier bounce, it
        // would block the next one.
        init(game::address_of<ridden_walker_init_variant_0>());
        caller.call(ridden_walker_set_state, kBody, 1u, uint32_t{c.sub}, static_cast<uint32_t>(c.index), 0u);
        put(kBody, GameObject::world_pos[0], 100.0f);
        // The pusher is compared with the player at 50, not with the body at 100: from 40 the body
        // is sent left, from 60 right.
        put(kPlayer, GameObject::world_pos[0], 50.0f);
        make<GameObject>(kOther)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::mode, c.mode)
            .set(GameObject::message_routine, c.hook)
            .set(GameObject::velocity, {7.0f, 7.0f, 0.0f});
        put(kOther, GameObject::world_pos[0], c.other_x);
        // Jumping off makes the rider visible, so it starts hidden and the flag shows whether it
        // left.
        put(kRider, GameObject::hidden, uint8_t{1});
        // The rumble values are global and would otherwise carry over from the player cases into
        // the next ones.
        for (const auto b : {game::Rumble::strength[0], game::Rumble::hold[0], game::Rumble::decay[0]}) put(b, 0);
        const size_t knocks = knocked->call_count(), aways = knock_away->call_count(), hooks = hook->call_count();
        caller.call(ridden_walker_contact, kBody, kOther);
        EXPECT_EQ(knocked->call_count() - knocks, c.knocked ? 1u : 0u);
        EXPECT_EQ(get(kRider, GameObject::hidden), c.knocked ? 0 : 1) << "the rider jumped off";
        EXPECT_EQ(get(kRider, GameObject::velocity[1]), c.knocked ? 2.0f : 0.0f);
        EXPECT_EQ(knock_away->call_count() - aways, c.player ? 1u : 0u);
        if (c.player) {
            EXPECT_EQ(knock_away->last_call().arg(2), std::bit_cast<uint32_t>(-6.0f));
            EXPECT_EQ(get(game::Rumble::strength[0]), 50);
        }
        // Hold and decay are expected for both player cases, whether or not the player is
        // striking.
        EXPECT_EQ(get(game::Rumble::hold[0]), c.kind == 0x4001 ? 10 : 0);
        EXPECT_EQ(get(game::Rumble::decay[0]), c.kind == 0x4001 ? 9 : 0);
        const bool bouncing = get(kBody, GameObject::state_routine) == game::address_of<ridden_walker_state_bounce>();
        EXPECT_EQ(bouncing, c.bounced);
        if (c.bounced) {
            EXPECT_EQ(get(kBody, GameObject::velocity[0]), c.bounce_x);
        }
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), c.other_vx);
        EXPECT_EQ(get(kOther, GameObject::velocity[1]), c.other_vy);
        const bool struck = c.kind == 0x4002 && c.mode == 104;
        // The partner's message routine is called once if it has one; with a zero pointer the call
        // must be left out, while the other effects of the strike still take place.
        EXPECT_EQ(hook->call_count() - hooks, struck && c.hook != 0 ? 1u : 0u);
        if (struck) {
            EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
        }
        // The init does not reset the rider's speed, so a jump in this case would look like one in
        // the next.
        put(kRider, GameObject::velocity[1], 0.0f);
    }
}

TEST_P(RiddenWalkerTest, APusherDoesNotBounceItTwiceNorWithoutAPlayer) {
    init(game::address_of<ridden_walker_init_variant_0>());
    caller.call(ridden_walker_set_state, kBody, 1u, 1u, 0u, 0u);
    make<GameObject>(kOther).set(GameObject::kind_code, Data::kPusherKind);
    // Without a player there is nothing to compare the pusher's position with, so no bounce
    // starts.
    find_player->returns(0);
    caller.call(ridden_walker_contact, kBody, kOther);
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<ridden_walker_state_walk>());
    find_player->returns(kPlayer);
    // A non-zero saved routine marks a bounce in progress. The body is left in its walk routine,
    // so any new bounce would show as a change.
    put(work(), RiddenWalkerWork::saved_state, 0x80001234u);
    caller.call(ridden_walker_contact, kBody, kOther);
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<ridden_walker_state_walk>());
}

// A body made without a rider is knocked away by the player all the same;
// there is no one to let go.
TEST_P(RiddenWalkerTest, WithoutARiderThePlayerStillKnocksItAway) {
    // The rider word is 0, so the knock must skip the rider's release and still finish the rest,
    // including the jump-off sound.
    init(game::address_of<ridden_walker_init_variant_0>(), 0);
    caller.call(ridden_walker_contact, kBody, kPlayer);
    EXPECT_EQ(unparent->call_count(), 0u);
    EXPECT_EQ(knocked->call_count(), 1u);
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>{Data::kJumpOffSound}));
    EXPECT_EQ(get(kBody, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
}

// Every test runs at the link address and at a second one, where an address that was not moved
// along with the overlay would lead to the wrong place.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RiddenWalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
