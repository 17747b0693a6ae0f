// The jointed hopper at its link address and elsewhere: the entry, the
// body's set-up with its two segments (or its end, the companion told), the
// animation tick, the re-pose of the segments (mirrored or not, hidden by
// pose, the companion standing in), the speed step, the start by the
// companion's kind (an unknown kind taking the first row), the jump
// pattern, the landing, the companion check and the player's touch.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/jointed_hopper.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::JointedHopperOverlay;
using Work = game::JointedHopperWork;
using Animation = game::HopperAnimation;
using Pose = game::HopperPose;

// Each test runs one routine of the overlay on a hand-built set of objects: a body, its companion,
// two segments and the player. The companion reaches the set-up in the body's own work field, and
// the set-up moves it into the work block it allocates; ready() builds that later state by hand
// for other tests. A change of the body's state restarts its animation, whose frame picks a pose
// record, and the record places the segments and at times the companion. The object core's
// routines used here are fakes, so a link such as the parent changes just where a test writes it.
constexpr uint32_t kRom = 0xE9D4A0, kLink = 0x8079F660;
constexpr uint32_t kBody = 0x80300000, kWork = 0x80300400, kGfx = 0x80300500, kSet = 0x80300600;
constexpr uint32_t kHeader = 0x80300700, kEntries = 0x80300800, kCompanion = 0x80301000, kCompSet = 0x80301400;
constexpr uint32_t kCompHeader = 0x80301500, kSegA = 0x80302000, kSegB = 0x80302400, kSegGfx = 0x80302800;
constexpr uint32_t kPlayer = 0x80303000, kOther = 0x80305000, kMotions = 0x80304000, kTables = 0x80304400;
constexpr uint32_t kRoutine = 0x807E1000;

class JointedHopperTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Sub-state s: routine kRoutine + 0x10 s; facing n's descriptor has
        // entry index 10 s + n; an animation of three frames of 2 ticks
        // showing pose records 0, 1, 2.
        for (uint32_t s = 0; s < 7; s++) {
            mem().write<uint32_t>(base + Data::kStates + 4 * s, kRoutine + 0x10 * s);
            // Each sub-state has 0x60 bytes for two descriptors, one for each facing. The entry
            // index ends up in the object's entry_variant and so tells both: 40 is sub-state 4 at
            // facing 0, 21 is sub-state 2 at facing 1.
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x60 * s);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = kMotions + 0x60 * s + game::MotionDescriptor::kSize * n;
                mem().write<int32_t>(d, static_cast<int32_t>(10 * s + n));
                mem().write<float>(d + 8, 1.25f);  // the x target
            }
            // The seven sub-states share one pair of tables, so a test that rewrites the durations
            // at kTables changes every animation at once.
            const uint32_t a = base + Data::kAnimations + Animation::kSize * s;
            put(a, Animation::durations, kTables);
            put(a, Animation::frames, uint8_t{3});
            put(a, Animation::poses, kTables + 0x10);
        }
        for (uint32_t i = 0; i < 3; i++) {
            mem().write<uint8_t>(kTables + i, 2);
            mem().write<int16_t>(kTables + 0x10 + 2 * i, static_cast<int16_t>(i));
        }
        // A pattern is three jumps, in rows 4 bytes apart. 0 takes the low jump's speed, 1 the
        // high one's, and 2 leaves the vertical speed as it is.
        const uint8_t patterns[3][3] = {{0, 1, 2}, {1, 1, 0}, {2, 0, 1}};
        for (uint32_t p = 0; p < 3; p++)
            for (uint32_t i = 0; i < 3; i++) mem().write<uint8_t>(base + Data::kPatterns + 4 * p + i, patterns[p][i]);
        // Up is negative: a jump's speed is below 0, and a landing needs one above 0.
        mem().write<float>(base + Data::kJumpLow, -4.0f);
        mem().write<float>(base + Data::kJumpHigh, -7.0f);
        mem().write<float>(base + Data::kDepthBase, 0.5f);
        mem().write<float>(base + Data::kDepthStep, 0.25f);

        // The work field holds the companion at first, as the set-up expects. The scales differ, 2
        // across and 0.5 down, so a mix-up of the axes shows in the pose test.
        make<GameObject>(kBody)
            .set(GameObject::kind_code, Data::kBody)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::work, kCompanion)
            .set(GameObject::local_scale, {2.0f, 0.5f, 1.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kHeader, ProbeHeader::count, 2u);
        // The companion starts as a child of the body; the touch takes it off its parent just when
        // this field is set.
        make<GameObject>(kCompanion)
            .set(GameObject::kind_code, uint16_t{0x46DB})
            .set(GameObject::probe_set, kCompSet)
            .set(GameObject::parent, kBody);
        put(kCompSet, ObjProbeSet::header, kCompHeader);
        put(kCompHeader, ProbeHeader::edge_a, int16_t{0x1234});
        put(kCompHeader, ProbeHeader::edge_b, int16_t{0x5678});
        // Both segments share one gfx record. Their id_low has no instance number yet, so the
        // set-up's 0x15 shows as 0x2015.
        for (const uint32_t s : {kSegA, kSegB})
            make<GameObject>(s).set(GameObject::gfx, kSegGfx).set(GameObject::id_low, uint16_t{0x2000});
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        make<GameObject>(kOther);

        work = &replace<object_work_alloc>("work").returns(kWork);
        // The block is filled with junk, so the zeros and pointers found after the set-up were
        // written by it.
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xEEEEEEEE);
        instance = &replace<kind_free_instance_number>("instance").returns(0x15);
        // Creations alternate between the two segments: an even count gives kSegA, an odd one
        // kSegB.
        create = &replace<object_create>("create").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(made++ % 2 == 0 ? kSegA : kSegB); });
        attach = &replace<object_child_attach>("attach");
        release = &replace<object_tree_release>("release");
        mirror = &replace<object_mirror_flag>("mirror");
        has_child = &replace<object_has_child>("has child").returns(1);
        defeat = &replace<defeat_hit_away_sound>("hit away");
        finder = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x1234);
    }
    // A body with its work, segments and companion, in sub-state `sub`.
    void ready(uint8_t sub) {
        // The order counts: the state change at the end poses the segments, so the work block must
        // already be on the body and hold them. The block is cleared first, so no frame, tick or
        // pattern index is left over.
        put(kBody, GameObject::work, kWork);
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        Work::segments.set(rdram(), kWork, 0, kSegA);
        Work::segments.set(rdram(), kWork, 1, kSegB);
        put(kWork, Work::companion, kCompanion);
        put(kWork, Work::pattern, base + Data::kPatterns);
        caller.call(jointed_hopper_set_state, kBody, 1u, uint32_t{sub}, 0u);
    }
    // Pose record n, segment i.
    uint32_t pose(uint32_t n, uint32_t i) const { return base + Data::kPoses + Pose::kSize * n + Pose::kEntrySize * i; }
    uint32_t base = 0, made = 0;
    FakeFunction *work = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr, *release = nullptr,
                 *mirror = nullptr, *has_child = nullptr, *defeat = nullptr, *finder = nullptr, *sound = nullptr;
};

TEST_P(JointedHopperTest, TheEntryGivesTheSegmentItsInitAndEveryOtherKindTheBodys) {
    for (const auto& [kind, init] : {std::pair{Data::kSegment, game::address_of<jointed_hopper_segment_init>()},
                                     std::pair{Data::kBody, game::address_of<jointed_hopper_init>()},
                                     std::pair{uint16_t{0x4001}, game::address_of<jointed_hopper_init>()}}) {
        // The entry reads the kind from the record its argument points to. 0x4001 is neither of
        // the overlay's two kinds and still gets the body's init.
        mem().write<uint16_t>(0x80310000, kind);
        EXPECT_EQ(call_u32(jointed_hopper_entry, 0x80310000u), init) << kind;
    }
}

TEST_P(JointedHopperTest, TheSetUpTakesTheCompanionMakesTwoSegmentsAndStartsInTheAir) {
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(jointed_hopper_init, kBody);
    EXPECT_EQ(release->call_count(), 0u);
    EXPECT_EQ(get(kBody, GameObject::work), kWork);
    EXPECT_EQ(work->last_call().arg(1), Work::kSize);
    // The edges come from the companion's probe header; the two values differ, so an exchange of
    // them would be seen.
    EXPECT_EQ(get(kHeader, ProbeHeader::edge_a), 0x1234);
    EXPECT_EQ(get(kHeader, ProbeHeader::edge_b), 0x5678);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<jointed_hopper_touched>());
    EXPECT_EQ(get(kBody, GameObject::hidden), 1);
    EXPECT_EQ(get(kBody, GameObject::fullness), 255);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kWork, Work::cleared), 0);
    ASSERT_EQ(create->call_count(), 2u);
    // The id asked for ends in 0x2000, with no number in it; the instance number goes into id_low
    // once the segment exists.
    EXPECT_EQ(create->calls()[0].arg(0), 0x40422000u);
    EXPECT_EQ(instance->last_call().arg(0), Data::kSegment);
    EXPECT_EQ(record<Work>(kWork).get_all(Work::segments), (std::vector<uint32_t>{kSegA, kSegB}));
    EXPECT_EQ(get(kWork, Work::companion), kCompanion);
    EXPECT_EQ(get(kWork, Work::spare), 0.0f);
    // The depth is the base plus the step times the segment's index: 0.5 + 0 x 0.25 = 0.5 and 0.5
    // + 1 x 0.25 = 0.75.
    for (const auto& [s, depth] : {std::pair{kSegA, 0.5f}, std::pair{kSegB, 0.75f}}) {
        EXPECT_EQ(get(s, GameObject::id_low), 0x2015);
        EXPECT_EQ(get(s, GameObject::attach_mode), GameObject::kAttachOffset);
        EXPECT_EQ(get(s, GameObject::local_pos[2]), depth);
        EXPECT_EQ(get(s, GameObject::sub_state), Data::kSegmentSubState);
        EXPECT_EQ(get(s, GameObject::state_routine), kRoutine + 0x60);
        EXPECT_EQ(get(s, GameObject::work), 0u);
    }
    EXPECT_EQ(attach->calls()[1].arg(0), kBody);
    EXPECT_EQ(attach->calls()[1].arg(1), kSegB);
    EXPECT_EQ(get(kSegGfx, game::ObjGfx::frame_flags), base + Data::kGraphics);
    // The body starts in sub-state 4 at facing 0: routine kRoutine + 0x10 x 4 and entry 10 x 4 + 0
    // = 40.
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kStartAir);
    EXPECT_EQ(get(kBody, GameObject::state_routine), kRoutine + 0x40);
    EXPECT_EQ(get(kBody, GameObject::motion_index), 0);
    EXPECT_EQ(get(kBody, GameObject::entry_variant), 40);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(JointedHopperTest, ABodyShortOfWorkSegmentsOrCompanionTellsTheCompanionAndGoes) {
    struct Case {
        uint32_t companion, work, first, second, made;
        size_t creations;
    };
    // One failure per case: no work block, no number for the first segment, none for the second, a
    // creation that gives 0, and no companion. 1023 is the answer when no number is free. The
    // creations show how far the set-up got: a segment's number is asked for before the segment is
    // made, so a failure of the first leaves none and a failure of the second leaves one.
    for (const Case c : {Case{kCompanion, 0, 0x15, 0x15, kSegA, 0}, Case{kCompanion, kWork, 1023, 0x15, kSegA, 0},
                         Case{kCompanion, kWork, 0x15, 1023, kSegA, 1}, Case{kCompanion, kWork, 0x15, 0x15, 0, 1},
                         Case{0, kWork, 0x15, 0x15, kSegA, 0}}) {
        SCOPED_TRACE(testing::Message() << c.companion << " " << c.work << " " << c.first << " " << c.second);
        // Put back for each case, since a set-up that got its work block may have replaced the
        // companion in this field.
        put(kBody, GameObject::work, c.companion);
        // A marker that is not in the state table; finding it afterwards means that no state was
        // started.
        put(kBody, GameObject::state_routine, 0x80001234u);
        put(kCompanion, GameObject::sub_state, uint8_t{7});
        work->returns(c.work);
        size_t asked = 0;
        // The first number asked for in a case is `first`, and a later one is `second`.
        instance->does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = asked++ == 0 ? c.first : c.second; });
        create->returns(c.made).does(nullptr);
        const size_t c0 = create->call_count(), r0 = release->call_count();
        caller.call(jointed_hopper_init, kBody);
        EXPECT_EQ(create->call_count() - c0, c.creations);
        ASSERT_EQ(release->call_count() - r0, 1u);
        EXPECT_EQ(release->last_call().arg(0), kBody);
        // With no companion in the work field there is nobody to tell, so the object at kCompanion
        // keeps its 7.
        EXPECT_EQ(get(kCompanion, GameObject::sub_state), c.companion != 0 ? Data::kCompanionFailed : 7);
        EXPECT_EQ(get(kBody, GameObject::state_routine), 0x80001234u) << "not started";
    }
}

TEST_P(JointedHopperTest, TheTickStepsFramesByTheirDurationsAndReportsTheWrap) {
    struct Case {
        std::vector<uint8_t> durations;
        std::vector<int> results;
    };
    // 0 is a tick within a frame, 1 a step to the next frame and 2 the return to the first. With
    // durations 2, 1 and 3 the frames end on ticks 2, 3 and 6, and tick 8 ends the first frame
    // again. A duration of 0 lasts one tick, just as 1 does.
    for (const Case& c :
         {Case{{1, 1, 1}, {1, 1, 2, 1, 1, 2}}, Case{{2, 1, 3}, {0, 1, 1, 0, 0, 2, 0, 1}}, Case{{0, 1, 1}, {1, 1, 2}}}) {
        SCOPED_TRACE(c.results.size());
        // The state change sets frame and tick back to 0, so each case begins at the first frame.
        ready(1);
        for (uint32_t i = 0; i < 3; i++) mem().write<uint8_t>(kTables + i, c.durations[i]);
        std::vector<int> results;
        for (size_t i = 0; i < c.results.size(); i++) results.push_back(call_s32(jointed_hopper_tick, kBody));
        EXPECT_EQ(results, c.results);
    }
}

TEST_P(JointedHopperTest, TheSegmentsTakeTheirPoseRecordMirroredWithTheBody) {
    const int16_t poses[2] = {1, 3};
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t e = pose(1, i);
        put(e, Pose::x, static_cast<int16_t>(4 + i));
        put(e, Pose::y, int16_t{-6});
        put(e, Pose::scale_x, 1.5f);
        put(e, Pose::scale_y, 3.0f);
        put(e, Pose::angle, int16_t{30});
        put(e, Pose::facing_select, static_cast<uint8_t>(i));
        put(e, Pose::pose, poses[i]);
    }
    struct Case {
        uint32_t mirrored;
        float d;
        int32_t facing_a, facing_b;
    };
    // The mirror turns the signs of x and of the angle and swaps the facing: segment 0 selects 0
    // and gets 1, segment 1 selects 1 and gets 0.
    for (const Case c : {Case{0, 1.0f, 0, 1}, Case{1, -1.0f, 1, 0}}) {
        SCOPED_TRACE(c.mirrored);
        ready(1);
        mirror->returns(c.mirrored);
        // Frame 1 shows pose record 1, the one written above. It goes in after ready(), which
        // leaves the frame at 0.
        put(kWork, Work::frame, 1);
        // 5 is a marker: posing must bring the run level of the body and of both segments back to
        // 0.
        for (const uint32_t o : {kBody, kSegA, kSegB}) put(o, GameObject::run_level, uint8_t{5});
        caller.call(jointed_hopper_pose_segments, kBody);
        // The body's scale applies to the offset too: 4 x 2 = 8 and, for the second segment, 5 x 2
        // = 10, both negative when mirrored.
        EXPECT_EQ(get(kSegA, GameObject::local_pos[0]), 4.0f * c.d * 2.0f);
        EXPECT_EQ(get(kSegB, GameObject::local_pos[0]), 5.0f * c.d * 2.0f);
        EXPECT_EQ(get(kSegA, GameObject::local_pos[1]), 6.0f) << "(-6 + 18) x 0.5, whatever the mirror";
        // The record's scale times the body's: 1.5 x 2 = 3 across and 3 x 0.5 = 1.5 down.
        EXPECT_EQ(get(kSegA, GameObject::local_scale[0]), 3.0f);
        EXPECT_EQ(get(kSegA, GameObject::local_scale[1]), 1.5f);
        EXPECT_EQ(get(kSegA, GameObject::local_rot[2]), 30.0f * c.d);
        EXPECT_EQ(get(kSegA, GameObject::motion_index), c.facing_a);
        EXPECT_EQ(get(kSegB, GameObject::motion_index), c.facing_b);
        EXPECT_EQ(get(kSegA, GameObject::entry_variant), 10 * 0 + c.facing_a) << "the segment's sub-state 0";
        EXPECT_EQ(get(kSegA, GameObject::frame_id), 1);
        EXPECT_EQ(get(kSegA, GameObject::hidden), 0);
        EXPECT_EQ(get(kSegB, GameObject::hidden), 1);
        // Past pose 2 the companion stands in for the segment.
        EXPECT_EQ(get(kCompanion, GameObject::frame_id), 19);
        EXPECT_EQ(get(kCompanion, GameObject::local_pos[0]), get(kSegB, GameObject::local_pos[0]));
        EXPECT_EQ(get(kCompanion, GameObject::local_scale[1]), 1.5f);
        EXPECT_EQ(get(kCompanion, GameObject::local_rot[2]), 30.0f * c.d);
        EXPECT_EQ(get(kCompanion, GameObject::motion_index), c.facing_b);
        for (const uint32_t o : {kBody, kSegA, kSegB}) EXPECT_EQ(get(o, GameObject::run_level), 0);
    }
    // Pose 2 hides without the companion; a missing segment is skipped.
    put(pose(1, 1), Pose::pose, int16_t{2});
    // The last case left 19 here, so it is cleared first; the 0 found below then shows that the
    // companion was not touched.
    put(kCompanion, GameObject::frame_id, uint16_t{0});
    Work::segments.set(rdram(), kWork, 0, 0u);
    caller.call(jointed_hopper_pose_segments, kBody);
    EXPECT_EQ(get(kSegB, GameObject::hidden), 1);
    EXPECT_EQ(get(kCompanion, GameObject::frame_id), 0);
}

TEST_P(JointedHopperTest, ASpeedStepsOnlyWhileShortOfItsTarget) {
    struct Case {
        float v, target, step, after;
    };
    // The sign of the target gives the direction. A speed at its target or past it is left alone
    // and not brought back: 3 with a target of 2 stays 3, and -3 with a target of -2 stays -3.
    // With speed and target both 0 nothing is added, whatever the step.
    for (const Case c : {Case{0.0f, 2.0f, 0.5f, 0.5f}, Case{2.0f, 2.0f, 0.5f, 2.0f}, Case{3.0f, 2.0f, 0.5f, 3.0f},
                         Case{0.0f, -2.0f, -0.5f, -0.5f}, Case{-2.0f, -2.0f, -0.5f, -2.0f},
                         Case{-3.0f, -2.0f, -0.5f, -3.0f}, Case{0.0f, 0.0f, 1.0f, 0.0f}}) {
        for (uint32_t axis = 0; axis < 2; axis++) {
            SCOPED_TRACE(testing::Message() << c.v << " to " << c.target << " axis " << axis);
            put(kBody, GameObject::velocity[axis], c.v);
            put(kBody, GameObject::target_velocity[axis], c.target);
            put(kBody, GameObject::velocity_step[axis], c.step);
            // The other axis holds 9, which must survive. The routine is given the address of the
            // velocity and an axis, and finds the target and the step from there.
            put(kBody, GameObject::velocity[1 - axis], 9.0f);
            caller.call(jointed_hopper_speed_step, GameObject::velocity.at(kBody), axis);
            EXPECT_EQ(get(kBody, GameObject::velocity[axis]), c.after);
            EXPECT_EQ(get(kBody, GameObject::velocity[1 - axis]), 9.0f);
        }
    }
}

TEST_P(JointedHopperTest, TheStartTakesItsPatternAndGroundPairFromTheCompanionsKind) {
    struct Case {
        uint16_t kind;
        uint32_t pattern;
        uint8_t sub;
        float player_x;
        uint32_t player;
        int32_t facing;
    };
    // Kinds 0x46DB to 0x46E0 take patterns 0, 1, 2, 0, 1, 2; the first three go to sub-state 3,
    // the other three to 1. 0x46E1, just past the range, and 0x4001 get pattern 0 and sub-state 3,
    // as 0x46DB does. The facing is 1 when the player's x is equal to the body's 100 or greater,
    // and 0 when it is less or no player is found.
    for (const Case c : {Case{0x46DB, 0, 3, 150.0f, kPlayer, 1}, Case{0x46DC, 1, 3, 100.0f, kPlayer, 1},
                         Case{0x46DD, 2, 3, 50.0f, kPlayer, 0}, Case{0x46DE, 0, 1, 150.0f, 0, 0},
                         Case{0x46DF, 1, 1, 150.0f, kPlayer, 1}, Case{0x46E0, 2, 1, 150.0f, kPlayer, 1},
                         Case{0x46E1, 0, 3, 150.0f, kPlayer, 1}, Case{0x4001, 0, 3, 150.0f, kPlayer, 1}}) {
        SCOPED_TRACE(c.kind);
        ready(0);
        put(kCompanion, GameObject::kind_code, c.kind);
        // Left at 2 so that the 0 found afterwards shows that the start sets the pattern back to
        // its first jump.
        put(kWork, Work::pattern_index, uint8_t{2});
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        finder->returns(c.player);
        put(kBody, GameObject::velocity[0], 0.0f);
        caller.call(jointed_hopper_start, kBody);
        EXPECT_EQ(get(kWork, Work::pattern), base + Data::kPatterns + 4 * c.pattern);
        EXPECT_EQ(get(kWork, Work::pattern_index), 0);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kBody, GameObject::motion_index), c.facing);
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), -3.0f);
    }
}

TEST_P(JointedHopperTest, OnTheGroundItJumpsByItsPatternWhenTheAnimationComesRound) {
    ready(Data::kLowGround);
    put(kBody, GameObject::motion_index, 1);
    // Frames of 1 tick: the third tick comes round.
    for (uint32_t i = 0; i < 3; i++) mem().write<uint8_t>(kTables + i, 1);
    struct Jump {
        float vy;
        uint8_t index_after;
    };
    // The index returns to 0 after the third jump, so the fourth takes the first byte again. The
    // third byte is 2, and the 9 put in before the jump stays.
    const Jump jumps[4] = {{-4.0f, 1}, {-7.0f, 2}, {9.0f, 0}, {-4.0f, 1}};  // pattern 0, 1, 2, 0
    for (const Jump j : jumps) {
        // Each jump leaves the body in the air sub-state, so it is put back on the ground at
        // facing 1, which also restarts the animation. The speed is set after this because a state
        // change can write it.
        caller.call(jointed_hopper_set_state, kBody, 1u, uint32_t{Data::kLowGround}, 1u);
        record<GameObject>(kBody).set(GameObject::velocity, {0.0f, 9.0f, 0.0f});
        // Two ticks bring the animation to its last frame, and the body must still be on the
        // ground; the jump comes with the third.
        for (int t = 0; t < 2; t++) caller.call(jointed_hopper_ground, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kLowGround);
        const size_t s0 = sound->call_count();
        caller.call(jointed_hopper_ground, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kLowGround + 1);
        EXPECT_EQ(get(kBody, GameObject::motion_index), 1) << "its facing kept";
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), j.vy);
        // The x speed was 0 and is now the x target of the new sub-state's descriptor.
        EXPECT_EQ(get(kBody, GameObject::velocity[0]), 1.25f);
        EXPECT_EQ(get(kWork, Work::pattern_index), j.index_after);
        // There is one sound for each jump, also for the one that leaves the vertical speed alone.
        ASSERT_EQ(sound->call_count() - s0, 1u);
        EXPECT_EQ(sound->last_call().arg(0), Data::kJumpSound);
    }
    // A body on the ground before its start has no pattern: the jump keeps
    // the speed the state change left.
    put(kWork, Work::pattern, 0u);
    caller.call(jointed_hopper_set_state, kBody, 1u, uint32_t{Data::kLowGround}, 1u);
    put(kBody, GameObject::velocity[1], 9.0f);
    for (int t = 0; t < 3; t++) caller.call(jointed_hopper_ground, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kLowGround + 1);
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), 9.0f);
    // While the companion is away nothing happens.
    has_child->returns(0);
    caller.call(jointed_hopper_set_state, kBody, 1u, uint32_t{Data::kLowGround}, 1u);
    // Three ticks would bring a jump. With the companion gone the ground routine ends before its
    // animation moves.
    for (int t = 0; t < 3; t++) caller.call(jointed_hopper_ground, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kLowGround);
    EXPECT_EQ(get(kWork, Work::tick), 0);
}

TEST_P(JointedHopperTest, ItLandsOnlyOnGroundOnTheWayDown) {
    struct Case {
        uint8_t ground;
        uint32_t count;
        float vy;
        bool lands;
    };
    // The ground flag is read from the second probe entry, so with a count of 1 the body does not
    // land although the byte is set. A vertical speed of 0 does not count as falling.
    for (const Case c : {Case{1, 2, 0.5f, true}, Case{1, 2, -0.5f, false}, Case{1, 2, 0.0f, false},
                         Case{0, 2, 0.5f, false}, Case{1, 1, 0.5f, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.ground} << " " << c.count << " " << c.vy);
        ready(Data::kStartAir);
        put(kHeader, ProbeHeader::count, c.count);
        mem().write<uint8_t>(kEntries + ProbeEntry::kSize + 0x14, c.ground);
        record<GameObject>(kBody).set(GameObject::velocity, {1.0f, c.vy, 0.0f});
        // These go in after ready(), whose state change may write them. In the air the x speed
        // takes one step towards 2, 1 + 0.25 = 1.25; a landing stops both axes.
        put(kBody, GameObject::target_velocity[0], 2.0f);
        put(kBody, GameObject::velocity_step[0], 0.25f);
        caller.call(jointed_hopper_air, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.lands ? Data::kHighGround : Data::kStartAir);
        EXPECT_EQ(get(kBody, GameObject::velocity[0]), c.lands ? 0.0f : 1.25f);
        if (c.lands) {
            EXPECT_EQ(get(kBody, GameObject::velocity[1]), 0.0f);
        }
        // Landing is a state change and so restarts the animation; in the air one tick of a frame
        // lasting 2 has passed.
        EXPECT_EQ(get(kWork, Work::tick), c.lands ? 0 : 1);
    }
}

TEST_P(JointedHopperTest, TheCompanionCheckFollowsTheCompanionOrHitsTheBodyAway) {
    ready(1);
    // kind_word works as a request here: at 1 the body takes over the companion's edges, at 0 it
    // keeps those it has.
    put(kCompanion, GameObject::kind_word, 1);
    put(kCompanion, GameObject::variant, 0x77);
    EXPECT_EQ(call_s32(jointed_hopper_companion_check, kBody), 0);
    EXPECT_EQ(has_child->last_call().arg(0), kBody);
    EXPECT_EQ(has_child->last_call().arg(1), kCompanion);
    EXPECT_EQ(get(kHeader, ProbeHeader::edge_a), 0x1234);
    EXPECT_EQ(get(kBody, GameObject::variant), 0x77);
    put(kCompanion, GameObject::kind_word, 0);
    // A new value on the companion, so that a copy made without the request would be seen.
    put(kCompHeader, ProbeHeader::edge_a, int16_t{0x4321});
    EXPECT_EQ(call_s32(jointed_hopper_companion_check, kBody), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::edge_a), 0x1234) << "only when the companion asks";
    EXPECT_EQ(defeat->call_count(), 0u);
    has_child->returns(0);
    // Once the companion is no longer the body's child the result changes to 1, and the body is
    // given the routine that releases it off screen and the hit-away defeat.
    EXPECT_EQ(call_s32(jointed_hopper_companion_check, kBody), 1);
    EXPECT_EQ(get(kBody, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    EXPECT_EQ(defeat->last_call().arg(0), kBody);
    EXPECT_EQ(defeat->last_call().arg(1), 0u);
}

TEST_P(JointedHopperTest, ThePlayersTouchLetsTheCompanionGoAndKnocksHimBack) {
    // This fake leaves the companion's parent field as it was, so the second touch at the end
    // needs it cleared by hand.
    FakeFunction& unparent = replace<object_unparent>("unparent");
    FakeFunction& enter = replace<object_current_enter>("enter");
    FakeFunction& unlist = replace<object_category_lists_unregister>("unregister");
    FakeFunction& knock = replace<shared_state_request_knock_away>("knock");
    ready(1);
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    caller.call(jointed_hopper_touched, kBody, kOther);
    EXPECT_EQ(unparent.call_count(), 0u) << "only the player";
    // A companion that stood in for a segment carries that segment's scale. Once let go it must be
    // shown, and at scale 1 on both axes.
    put(kCompanion, GameObject::hidden, uint8_t{1});
    record<GameObject>(kCompanion).set(GameObject::local_scale, {0.5f, 0.25f, 1.0f});
    caller.call(jointed_hopper_touched, kBody, kPlayer);
    EXPECT_EQ(unparent.last_call().arg(0), kCompanion);
    EXPECT_EQ(enter.last_call().arg(0), kCompanion);
    EXPECT_EQ(unlist.last_call().arg(0), kCompanion);
    EXPECT_EQ(get(kCompanion, GameObject::mode), 2);
    EXPECT_EQ(get(kCompanion, GameObject::hidden), 0);
    EXPECT_EQ(get(kCompanion, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kCompanion, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(get(kBody, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    EXPECT_EQ(defeat->last_call().arg(0), kBody);
    ASSERT_EQ(knock.call_count(), 1u);
    EXPECT_EQ(knock.last_call().arg(0), kPlayer);
    // Arguments are recorded as raw words, so the floats are taken back from their bits. The
    // middle value, -6, is the push upwards.
    EXPECT_EQ(std::bit_cast<float>(knock.last_call().arg(1)), 0.0f);
    EXPECT_EQ(std::bit_cast<float>(knock.last_call().arg(2)), -6.0f);
    EXPECT_EQ(std::bit_cast<float>(knock.last_call().arg(3)), 0.0f);
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
    // A companion already let go is not taken off a parent it no longer has.
    put(kCompanion, GameObject::parent, 0u);
    caller.call(jointed_hopper_touched, kBody, kPlayer);
    EXPECT_EQ(unparent.call_count(), 1u);
    // The knock does not depend on the companion: the player is pushed again although nothing was
    // left to take off.
    EXPECT_EQ(knock.call_count(), 2u);
}

TEST_P(JointedHopperTest, OnlyTheBodysStateChangesRestartAndReposeItsAnimation) {
    ready(1);
    put(kWork, Work::frame, 2);
    put(kWork, Work::tick, 1);
    caller.call(jointed_hopper_set_state, kBody, 1u, 2u, 1u);
    EXPECT_EQ(get(kWork, Work::frame), 0);
    EXPECT_EQ(get(kWork, Work::tick), 0);
    EXPECT_EQ(get(kBody, GameObject::state_routine), kRoutine + 0x20);
    EXPECT_EQ(get(kBody, GameObject::entry_variant), 21);
    // One pose comes from the change in ready() and one from the change above.
    EXPECT_EQ(mirror->call_count(), 2u) << "posed at each change";
    put(kWork, Work::frame, 2);
    // The segments' own sub-state leaves frame and pose alone: the frame stays 2 and the mirror is
    // not asked for again. The set-up gives a segment a work field of 0, so a change to this
    // sub-state must not reach for a work block.
    caller.call(jointed_hopper_set_state, kBody, 1u, uint32_t{Data::kSegmentSubState}, 0u);
    EXPECT_EQ(get(kWork, Work::frame), 2);
    EXPECT_EQ(mirror->call_count(), 2u);
}

// The numbers expected are the same at both addresses; pointers into the overlay's data are
// compared with base plus an offset, so they must follow the load address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedHopperTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
