// The jointed climber at its link address and elsewhere: its clock's steps
// and cycle, the parts placed from keyframes and mirrored with the body,
// the climb held at either end of the span and turned once the cycle ends,
// and the seven parts made, or the body given up with those it had.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/jointed_climber.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ClimberAnimation;
using game::ClimberPose;
using game::ClimberWork;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::JointedClimberOverlay;

// Drives the climber's clock, part placement, climbing, turning and creation directly, one call at
// a time, on records in emulated memory. The body's work holds the clock and the links to its
// parts, while the span and the player's say come from the parent's work. Keyframe tables, speeds
// and state tables are written into the overlay after loading, and the short cycle of five calls
// they define sets the call counts used throughout. A second fixture builds on the first and fakes
// creation, so that the init can be followed up to its success or to a chosen failure.
constexpr uint32_t kRom = 0xDC7360, kLink = 0x806AABE0;
constexpr uint32_t kBody = 0x80300000, kParent = 0x80300400, kPlayer = 0x80300800, kGfx = 0x80300C00;
constexpr uint32_t kParts = 0x80310000;  // part i at + 0x400 i
constexpr uint32_t kDescriptors = 0x80302000, kFrames = 0x80302100, kPairSteps = 0x80302200, kRowSteps = 0x80302300;
constexpr uint32_t kRoutines = 0x807E0000;  // stand-in state routine of sub-state s at +0x10 s

// Part records are 0x400 apart, so the number of a part can be told from its address; creation
// hands them out in this order.
uint32_t part_at(uint32_t i) { return kParts + 0x400 * i; }

// Sets up a body with work of its own, held by a parent with a span of 100, and a player far below
// both. The overlay's load address is the parameter, and expected overlay addresses are formed
// from base.
class JointedClimberTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;
    FakeFunction* mirror = nullptr;
    FakeFunction* release = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The poses are 10 and 11, so that a pose taken from a side's descriptor cannot be
        // confused with the side number, 0 or 1.
        for (uint32_t side = 0; side < 2; side++)
            put(kDescriptors + MotionDescriptor::kSize * side, MotionDescriptor::pose, static_cast<int32_t>(10 + side));
        for (uint32_t s = 0; s < 5; s++) {
            wr<uint32_t>(rdram(), base + Data::kMotions + 4 * s, kDescriptors);
            wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * s,
                         kRoutines + 0x10 * s);
        }
        // Every sub-state: three steps of 1, 1 and 3 frames showing
        // keyframes 0, 1, 1.
        const uint8_t frames[3] = {0, 1, 3};
        // The two step lists turn a step into a keyframe number for the pair and for the row: step
        // 0 shows keyframe 0, steps 1 and 2 both show keyframe 1.
        for (uint32_t i = 0; i < 3; i++) {
            wr<uint8_t>(rdram(), kFrames + i, frames[i]);
            wr<int16_t>(rdram(), kPairSteps + 2 * i, static_cast<int16_t>(i == 0 ? 0 : 1));
            wr<int16_t>(rdram(), kRowSteps + 2 * i, static_cast<int16_t>(i == 0 ? 0 : 1));
        }
        for (uint32_t s = 0; s < 4; s++) {
            const uint32_t r = base + Data::kAnimations + ClimberAnimation::kSize * s;
            put(r, ClimberAnimation::frames, kFrames);
            put(r, ClimberAnimation::steps, uint8_t{3});
            put(r, ClimberAnimation::pair_keys, kPairSteps);
            put(r, ClimberAnimation::row_keys, kRowSteps);
        }
        wr<float>(rdram(), base + Data::kClimbSpeed, 1.5f);
        wr<float>(rdram(), base + Data::kDescentSpeed, -1.5f);
        wr<float>(rdram(), base + Data::kPartDepth, 2.0f);
        wr<float>(rdram(), base + Data::kRowDepthStep, 0.5f);
        make<GameObject>(kBody).set(GameObject::gfx, kGfx).set(GameObject::parent, kParent);
        // The body's work comes from the real allocator, while the parent's lies inside its
        // object. The parent's work is read as a ClimberWork too, which is how the body finds its
        // span and flags.
        caller.call(object_work_alloc, kBody, ClimberWork::kSize);
        make<GameObject>(kParent).set(GameObject::work, GameObject::inline_work.at(kParent));
        put(work(kParent), ClimberWork::span, int16_t{100});
        make<GameObject>(kPlayer).set(GameObject::local_pos, 1, -1000.0f);
        // The player search is faked to return one fixed record; its height matters only when the
        // parent sets kPlayerEnds, which is why -1000 disturbs no other test.
        replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        mirror = &replace<object_mirror_flag>("mirrored").returns(0);
        // With the release faked, the body's record stays readable after it is given up, and the
        // tests can still check its state.
        release = &replace<object_tree_release>("release");
        // The parts use a graphics record apart from the body's, so what init writes to kGfx can
        // be checked without the parts overwriting it.
        for (uint32_t i = 0; i < 7; i++) make<GameObject>(part_at(i)).set(GameObject::gfx, kGfx + 0x100);
    }
    uint32_t work(uint32_t o) { return get(o, GameObject::work); }
    zadove::test::Record<GameObject> body() { return record<GameObject>(kBody); }
    // The arguments after the object are the mode, the sub-state and the side; the tests here
    // enter on side 0.
    void enter(uint32_t sub) { caller.call(climber_set_state, kBody, 1u, sub, 0u); }
    uint16_t flags() { return get(work(kBody), ClimberWork::flags); }
};

TEST_P(JointedClimberTest, EntryGivesTheOneInitForEveryCode) {
    constexpr uint32_t kCode = 0x80303000;
    for (const uint16_t code : {uint16_t{0x459C}, uint16_t{0x459D}, uint16_t{0x1234}}) {
        wr<uint16_t>(rdram(), kCode, code);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kCode)), game::address_of<climber_init>());
    }
}

TEST_P(JointedClimberTest, ClockStepsByTheFrameCountsAndEndsTheCycle) {
    enter(Data::kDescend);
    std::vector<int32_t> clock;
    for (int i = 0; i < 8; i++) clock.push_back(static_cast<int32_t>(caller.call(climber_clock, kBody)));
    // Steps of 0 and 1 frames last one; the 3-frame step three, then the
    // cycle starts again.
    EXPECT_EQ(clock, (std::vector<int32_t>{1, 1, 0, 0, 2, 1, 1, 0}));
}

TEST_P(JointedClimberTest, PartsTakeTheirKeyframeAndMirrorWithTheBody) {
    const uint32_t pair = part_at(0), row = part_at(1);
    // The last part of each group is used at keyframe 1, so the record index depends on both the
    // keyframe and the part: 2 * 1 + 1 = 3 for the pair and 5 * 1 + 4 = 9 for the row. A wrong
    // group size would read another record.
    put(work(kBody), ClimberWork::pairs[1], pair);
    put(work(kBody), ClimberWork::rows[4], row);
    // Keyframe 1: pair entry 1 and row entry 4.
    const uint32_t pe = base + Data::kPairKeys + ClimberPose::kSize * (2 * 1 + 1);
    const uint32_t re = base + Data::kRowKeys + ClimberPose::kSize * (5 * 1 + 4);
    record<ClimberPose>(pe)
        .set(ClimberPose::x, int16_t{10})
        .set(ClimberPose::y, int16_t{-4})
        .set(ClimberPose::scale_x, 0.5f)
        .set(ClimberPose::scale_y, 2.0f)
        .set(ClimberPose::angle, int16_t{30})
        .set(ClimberPose::side, uint8_t{1})
        .set(ClimberPose::pose, int16_t{1});
    record<ClimberPose>(re).set(ClimberPose::x, int16_t{-6}).set(ClimberPose::pose, int16_t{1});
    // The unequal scale shows which axis each value uses. The keyframe's place and scale are
    // multiplied by the body's: x is 10 * 2 = 20, y is -4 * 3 = -12, and the scales are 0.5 * 2 =
    // 1 and 2 * 3 = 6.
    body().set(GameObject::local_scale, {2.0f, 3.0f, 1.0f});
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        mirror->returns(mirrored ? 1 : 0);
        put(work(kBody), ClimberWork::step, int16_t{1});
        caller.call(climber_place_parts, kBody);
        // Mirroring flips the signs of x and of the angle and swaps the side, but leaves y and
        // both scales alone. The descriptor's pose follows the swapped side, 10 instead of 11.
        const float s = mirrored ? -1.0f : 1.0f;
        const auto p = record<GameObject>(pair);
        EXPECT_EQ(p.get(GameObject::local_pos, 0), 20.0f * s);
        EXPECT_EQ(p.get(GameObject::local_pos, 1), -12.0f);
        EXPECT_EQ(p.get(GameObject::local_scale, 0), 1.0f);
        EXPECT_EQ(p.get(GameObject::local_scale, 1), 6.0f);
        EXPECT_EQ(p.get(GameObject::local_rot, 2), 30.0f * s);
        EXPECT_EQ(p.get(GameObject::frame_id), 1);
        EXPECT_EQ(p.get(GameObject::hidden), 1) << "pose 1 hides a pair part";
        EXPECT_EQ(p.get(GameObject::motion_index), mirrored ? 0 : 1) << "sides swapped when mirrored";
        EXPECT_EQ(p.get(GameObject::pose), mirrored ? 10 : 11);
        const auto r = record<GameObject>(row);
        EXPECT_EQ(r.get(GameObject::local_pos, 0), -12.0f * s);
        EXPECT_EQ(r.get(GameObject::hidden), 0) << "only pose 3 hides a row part";
    }
    // Pose 1 left the row part shown and hid the pair part, so the same pose number means
    // different things to the two groups. Pose 3 is the one that hides a row part.
    put(re, ClimberPose::pose, int16_t{3});
    caller.call(climber_place_parts, kBody);
    EXPECT_EQ(record<GameObject>(row).get(GameObject::hidden), 1);
}

TEST_P(JointedClimberTest, ClimbIsHeldAtEitherEndOfTheSpanAndTurnsOnceTheCycleEnds) {
    struct Case {
        uint32_t sub;
        float y, held_y;
        uint16_t bit;
        uint32_t next;
    };
    // Span 100: the ends are 16 inside plus and minus 50.
    for (const Case c : {Case{Data::kDescend, -40.0f, -34.0f, ClimberWork::kFootReached, Data::kTurnAtFoot},
                         Case{Data::kClimb, 40.0f, 34.0f, ClimberWork::kTopReached, Data::kTurnAtTop}}) {
        SCOPED_TRACE(c.sub);
        const size_t sounds = sound->call_count();
        enter(c.sub);
        // The velocity is set to 5 for both directions, so the zero checked below can only come
        // from the stop at the end.
        body().set(GameObject::local_pos, 1, c.y).set(GameObject::velocity, 1, 5.0f);
        const auto state =
            static_cast<zadove_func_ptr>(c.sub == Data::kDescend ? climber_state_descend : climber_state_climb);
        caller.call(state, kBody);
        EXPECT_EQ(body().get(GameObject::local_pos, 1), c.held_y);
        EXPECT_EQ(body().get(GameObject::velocity, 1), 0.0f);
        EXPECT_EQ(flags(), c.bit);
        // The cycle takes five calls, and the one above was the first. Three more leave it
        // unfinished, so the sub-state must not change yet although the end was reached; the fifth
        // call ends the cycle, turns the body and clears the flags. Turning sooner would cut the
        // animation short.
        for (int i = 0; i < 3; i++) caller.call(state, kBody);
        EXPECT_EQ(body().get(GameObject::sub_state), c.sub) << "resting at the end until the cycle is over";
        caller.call(state, kBody);
        EXPECT_EQ(body().get(GameObject::sub_state), c.next);
        EXPECT_EQ(body().get(GameObject::state_routine), kRoutines + 0x10 * c.next);
        EXPECT_EQ(flags(), 0);
        // The sound count is taken as a difference because the fake keeps counting across both
        // cases. Exactly one more call shows that the waiting frames play nothing.
        ASSERT_EQ(sound->call_count(), sounds + 1);
        EXPECT_EQ(sound->last_call().arg(0), 624u);
    }
    // Within the span and with no say for the player, a whole cycle turns nothing.
    enter(Data::kDescend);
    body().set(GameObject::local_pos, 1, 0.0f).set(GameObject::velocity, 1, -1.0f);
    // Six calls cover a full cycle of five and one more. The end of a cycle alone is not enough to
    // turn; one of the reached flags must be set as well.
    for (int i = 0; i < 6; i++) caller.call(climber_state_descend, kBody);
    EXPECT_EQ(body().get(GameObject::sub_state), Data::kDescend);
    EXPECT_EQ(body().get(GameObject::velocity, 1), -1.0f);
}

TEST_P(JointedClimberTest, TheParentLetsThePlayersHeightEndTheClimb) {
    put(work(kParent), ClimberWork::flags, ClimberWork::kPlayerEnds);
    struct Case {
        uint32_t sub;
        float player_y;
        uint16_t flags;
    };
    // With the parent's flag set, a player above the body ends the descent and a player below it
    // ends the climb, so the body turns toward the player. The body stays at 0, well inside the
    // ends at 34, so a flag seen here cannot come from the span.
    const Case cases[] = {{Data::kDescend, 10.0f, ClimberWork::kFootReached},
                          {Data::kDescend, -10.0f, 0},
                          {Data::kClimb, -10.0f, ClimberWork::kTopReached},
                          {Data::kClimb, 10.0f, 0}};
    for (const Case& c : cases) {
        enter(c.sub);
        // The flags are cleared by hand so that one set by the previous case cannot be taken for
        // this case's result.
        put(work(kBody), ClimberWork::flags, uint16_t{0});
        body().set(GameObject::local_pos, 1, 0.0f);
        record<GameObject>(kPlayer).set(GameObject::local_pos, 1, c.player_y);
        caller.call(c.sub == Data::kDescend ? climber_state_descend : climber_state_climb, kBody);
        EXPECT_EQ(flags(), c.flags) << c.sub << " " << c.player_y;
    }
    // Without a parent the climb has no ends.
    body().set(GameObject::parent, 0u).set(GameObject::local_pos, 1, -500.0f);
    put(work(kBody), ClimberWork::flags, uint16_t{0});
    enter(Data::kDescend);
    caller.call(climber_state_descend, kBody);
    EXPECT_EQ(body().get(GameObject::local_pos, 1), -500.0f);
    EXPECT_EQ(flags(), 0);
}

TEST_P(JointedClimberTest, TurningEndsWithTheOtherWaysSpeed) {
    for (const uint32_t sub : {uint32_t{Data::kTurnAtFoot}, uint32_t{Data::kTurnAtTop}}) {
        enter(sub);
        body().set(GameObject::velocity, 1, 0.0f);
        const auto state = sub == Data::kTurnAtFoot ? climber_state_turn_at_foot : climber_state_turn_at_top;
        // Four calls stay inside the five-call cycle and the fifth ends it. The velocity starts at
        // 0, so the 1.5 after the foot and the -1.5 after the top must be set by the turn as it
        // finishes.
        for (int i = 0; i < 4; i++) caller.call(state, kBody);
        EXPECT_EQ(body().get(GameObject::sub_state), sub);
        caller.call(state, kBody);
        EXPECT_EQ(body().get(GameObject::sub_state), sub == Data::kTurnAtFoot ? Data::kClimb : Data::kDescend);
        EXPECT_EQ(body().get(GameObject::velocity, 1), sub == Data::kTurnAtFoot ? 1.5f : -1.5f);
    }
}

// Adds fakes for the calls that make and attach parts. The body's work is cleared after the shared
// set-up, so that init has to get its own, and made counts the part records handed out so far.
class JointedClimberMaking : public JointedClimberTest {
protected:
    FakeFunction* instance = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* attach = nullptr;
    FakeFunction* unparent = nullptr;
    uint32_t made = 0;
    void SetUp() override {
        JointedClimberTest::SetUp();
        instance = &replace<kind_free_instance_number>("instance").returns(0x210);
        create = &replace<object_create>("create").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret(ctx, made < 7 ? part_at(made++) : 0u); });
        attach = &replace<object_child_attach>("attach");
        unparent = &replace<object_unparent>("unparent");
        body().set(GameObject::work, 0u);
        // Ids start with every bit set, so the later value 0xFC00 | 0x210 shows that only the low
        // ten bits are replaced by the instance number.
        for (uint32_t i = 0; i < 7; i++) record<GameObject>(part_at(i)).set(GameObject::id_low, uint16_t{0xFFFF});
    }
};

TEST_P(JointedClimberMaking, InitMakesSevenPartsAtTheirDepthsAndTurnsAtTheFoot) {
    caller.call(climber_init, kBody);
    ASSERT_EQ(create->call_count(), 7u);
    EXPECT_EQ(body().get(GameObject::hidden), 1) << "the body itself is not drawn";
    EXPECT_EQ(body().get(GameObject::sub_state), Data::kTurnAtFoot);
    EXPECT_EQ(body().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    for (uint32_t i = 0; i < 7; i++) {
        SCOPED_TRACE(i);
        // The first two parts are the pair and the remaining five the row, made in that order. The
        // order decides both the work slot, pairs[i] or rows[i - 2], and the depth.
        const bool pair = i < 2;
        EXPECT_EQ(create->calls()[i].arg(0), pair ? 0x459E0000u : 0x459D2000u);
        EXPECT_EQ(instance->calls()[i].arg(0), pair ? 0x459Eu : 0x459Du);
        const auto p = record<GameObject>(part_at(i));
        EXPECT_EQ(p.get(GameObject::id_low), 0xFC00 | 0x210);
        EXPECT_EQ(attach->calls()[i].arg(0), kBody);
        EXPECT_EQ(attach->calls()[i].arg(1), part_at(i));
        EXPECT_EQ(p.get(GameObject::attach_mode), 2);
        // Both pair parts stand at depth 2. The row goes back by 0.5 a part, starting one step
        // behind the pair: part 2 at 2 + 0.5 * 1 = 2.5 and part 6 at 2 + 0.5 * 5 = 4.5.
        EXPECT_EQ(p.get(GameObject::local_pos, 2), pair ? 2.0f : 2.0f + 0.5f * static_cast<float>(i - 1));
        EXPECT_EQ(p.get(GameObject::sub_state), Data::kPart);
        EXPECT_EQ(p.get(GameObject::state_routine), kRoutines + 0x10 * Data::kPart);
        // Parts have no motion routine and no work of their own; the body places them from its
        // keyframes, and they reach that data only through it.
        EXPECT_EQ(p.get(GameObject::motion_routine), 0u);
        EXPECT_EQ(p.get(GameObject::work), 0u);
        EXPECT_EQ(get(work(kBody), pair ? ClimberWork::pairs[i] : ClimberWork::rows[i - 2]), part_at(i));
    }
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(JointedClimberMaking, APartThatCannotBeMadeGivesUpTheBody) {
    struct Case {
        uint32_t failing_call;
        bool no_instance, with_parent;
    };
    // The failures cover the first, a middle and the last part, with both causes: no free instance
    // number, or creation returning nothing. In the last case the body has no parent, so there is
    // nothing to unparent it from, yet it is still released.
    for (const Case c : {Case{0, true, true}, Case{3, false, true}, Case{6, true, false}}) {
        SCOPED_TRACE(c.failing_call);
        made = 0;
        body().set(GameObject::work, 0u).set(GameObject::parent, c.with_parent ? kParent : 0u);
        const size_t releases = release->call_count(), unparents = unparent->call_count();
        const size_t calls = instance->call_count();
        instance->does([this, c, calls](uint8_t*, zadove_context* ctx) {
            // The count already includes the call being answered, so the failing call, numbered
            // from 0, is the one where the difference is failing_call + 1. The value 1023 stands
            // for no free number.
            game::ret(ctx, instance->call_count() - calls == c.failing_call + 1 && c.no_instance ? 1023u : 0x210u);
        });
        // For failing call 3, made starts at 4, so three parts are created and the fourth request
        // returns 0.
        if (!c.no_instance) made = 7 - c.failing_call;  // creation runs out at the failing call
        caller.call(climber_init, kBody);
        // Releasing the body's tree once is expected however many parts were attached before the
        // failure; the parts are not released one by one through this call.
        ASSERT_EQ(release->call_count(), releases + 1);
        EXPECT_EQ(release->last_call().arg(0), kBody);
        EXPECT_EQ(unparent->call_count(), unparents + (c.with_parent ? 1 : 0));
        EXPECT_NE(body().get(GameObject::sub_state), Data::kTurnAtFoot);
    }
}

// Tests belong to the fixture named in their TEST_P, so the derived fixture does not rerun the
// ones above and needs an instantiation of its own.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedClimberTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedClimberMaking, ::testing::Values(kLink, 0x80600000u));

}  // namespace
