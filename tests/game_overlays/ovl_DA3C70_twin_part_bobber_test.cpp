// The two-part bobber at its link address and elsewhere: the set-up by
// kind code and its depth by x, the set-up without work, the parts it
// makes (refused, or cut short without instance numbers), the poses on the
// parts plain and mirrored, the facing by sub-state, the clock, the speed
// approach, the bob, and the turns and waits of both kinds.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/twin_part_bobber.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::TwinPartAnimation;
using game::TwinPartBobberWork;
using game::TwinPartPose;
using zadove::test::FakeFunction;
using Data = game::TwinPartBobberOverlay;

// The suite runs with the overlay at kLink and at a second address, so the tests reach its tables
// through base, and kLink serves just as one of the two parameters.
constexpr uint32_t kRom = 0xDA3C70, kLink = 0x8067DEC0;
constexpr uint32_t kBody = 0x80300000, kWork = 0x80330000, kGfx = 0x80310000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kMotions = 0x80340000, kDurations = 0x80341000, kFirstPoses = 0x80341100;
constexpr uint32_t kSecondPoses = 0x80341180, kFlags = 0x80341200;  // facing-flags: facing 1 mirrored
constexpr uint32_t kStateRoutines = 0x807E0000;

// Part records follow the body in steps of 0x400: part(0) is 0x80300400 and part(1) is 0x80300800.
// The create stub hands out the same addresses, so a stored part pointer can be compared with
// part(n).
uint32_t part(uint32_t i) { return 0x80300400 + 0x400 * i; }

// SetUp fills the overlay's tables with values that tell their own index, links the body and two
// parts to graphics and probes, and replaces game calls with stubs steered by the counters and
// limits at the end of the class. A test then either runs a set-up routine through init, or takes
// a ready work record from use_work and calls one routine directly.
class TwinPartBobberTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // There are six sub-states with two motion descriptors apiece. The float at offset 8 is 10
        // x sub-state + pose and turns up later in target_velocity[0], so sub-state 3 with pose 0
        // reads 30 and a wrong row or column is visible in the number.
        for (uint32_t s = 0; s < 6; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x80 * s);
            for (uint32_t n = 0; n < 2; n++)
                mem().write<float>(kMotions + 0x80 * s + game::MotionDescriptor::kSize * n + 8,
                                   static_cast<float>(10 * s + n));
            // These addresses are there to be compared: sub-state 3 must give 0x807E0030. The
            // tests call the state routines themselves directly.
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, kStateRoutines + 0x10 * s);
            // All six sub-states share one animation of four frames, so a test of the frames does
            // not depend on the sub-state it runs in.
            const uint32_t a = base + Data::kAnimations + TwinPartAnimation::kSize * s;
            put(a, TwinPartAnimation::durations, kDurations);
            put(a, TwinPartAnimation::frame_count, uint8_t{4});
            put(a, TwinPartAnimation::first_poses, kFirstPoses);
            put(a, TwinPartAnimation::second_poses, kSecondPoses);
        }
        // The first part takes its poses in order and the second in reverse. Frame 1 therefore
        // means poses 1 and 2, and frame 3 means poses 3 and 0, which shows up a routine that
        // reads the wrong list.
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<uint8_t>(kDurations + i, uint8_t{1});
            mem().write<uint16_t>(kFirstPoses + 2 * i, static_cast<uint16_t>(i));
            mem().write<uint16_t>(kSecondPoses + 2 * i, static_cast<uint16_t>(3 - i));
        }
        mem().write<uint32_t>(kFlags, 0u);
        mem().write<uint32_t>(kFlags + 4, 1u);
        // Record 0 is the body and records 1 and 2 are the parts. They have separate graphics
        // records, 0x100 apart, but share the flag table.
        for (uint32_t i = 0; i < 3; i++) {
            make<GameObject>(i == 0 ? kBody : part(i - 1)).set(GameObject::gfx, kGfx + 0x100 * i);
            put(kGfx + 0x100 * i, ObjGfx::frame_flags, kFlags);
        }
        // The probes are reached through a chain of set, header and entries. Three entries are
        // made because the mover looks at the third one, index 2.
        put(kBody, GameObject::probe_set, kProbeSet);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 3u);
        for (uint32_t i = 0; i < 3; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        // The depth and its step differ so that a step added to the first part would show: it must
        // end at 0.5, not at 0.75.
        mem().write<float>(base + Data::kFirstPartDepth, 0.5f);
        mem().write<float>(base + Data::kFirstPartDepthStep, 0.25f);
        mem().write<float>(base + Data::kDepthOdd, -2.0f);
        mem().write<float>(base + Data::kDepthEven, -3.0f);
        // The counter goes up before the number is formed, so the first request gets 0x201 and the
        // second 0x202. The request whose index equals no_instance_at gets 1023, which stands for
        // no free number.
        replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = asked++ == no_instance_at ? 1023u : 0x200u + asked;
        });
        // A refused request still counts, so with the first one refused the second gets part(1),
        // not part(0). The stub also sets bits 10 to 15 of the new id, which lets a test see that
        // writing the instance number leaves them alone.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t n = made++;
            ctx->r2 = n == refuse_at ? 0u : part(n);
            if (n != refuse_at) wr<uint32_t>(rdram, GameObject::id.at(part(n)), game::arg_u32(rdram, ctx, 0) | 0xFC00u);
        });
        // The stub reads work_result at the time of the call, so a test can make the allocation
        // fail by setting it to 0 after SetUp.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = work_result; });
        // The mirror flag is taken from the object's pose field, so a test mirrors the body by
        // writing 1 there.
        replace<object_mirror_flag>("mirror").does([](uint8_t* rdram, zadove_context* ctx) {
            ctx->r2 = static_cast<uint32_t>(rd<int32_t>(rdram, GameObject::pose.at(game::arg_u32(rdram, ctx, 0))));
        });
        attach = &replace<object_child_attach>("attach");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
    }

    // This gives the body a finished work record with both parts in place, so the routines that
    // run after set-up can be tested without running it. The sub-state is left for the test to
    // choose.
    void use_work() {
        make<TwinPartBobberWork>(kWork);
        put(kBody, GameObject::work, kWork);
        put(kWork, TwinPartBobberWork::first_part, part(0));
        put(kWork, TwinPartBobberWork::second_part, part(1));
    }
    // Runs a set-up routine on a body without work, so that it can be called repeatedly within one
    // test.
    void init(uint32_t routine) {
        put(kBody, GameObject::work, 0u);
        make<TwinPartBobberWork>(kWork);
        // Both counters must start at 0, since the stubs compare them with the limits and pick the
        // part from made. Without this a second set-up would be handed part(2), for which SetUp
        // builds no record.
        asked = made = 0;
        caller.call_addr(routine, kBody);
    }
    // Writes one pose into the table at the given offset from base. The scales and the angle are
    // fixed, and the tests rely on them: 1.5 and 4.0 under a body scale of 2.0 and 0.5 give 3.0
    // and 2.0, which floats hold exactly.
    void pose_entry(uint32_t table, uint32_t p, int16_t x, int16_t y, uint8_t facing, int16_t display) {
        const uint32_t e = base + table + TwinPartPose::kSize * p;
        put(e, TwinPartPose::x, x);
        put(e, TwinPartPose::y, y);
        put(e, TwinPartPose::scale_x, 1.5f);
        put(e, TwinPartPose::scale_y, 4.0f);
        put(e, TwinPartPose::angle, int16_t{30});
        put(e, TwinPartPose::facing, facing);
        put(e, TwinPartPose::display_frame, display);
    }

    uint32_t base = 0;
    // The limits of 99 lie beyond the number of requests a set-up makes, so nothing is refused
    // until a test lowers one.
    uint32_t asked = 0, made = 0, no_instance_at = 99, refuse_at = 99, work_result = kWork;
    FakeFunction *create = nullptr, *attach = nullptr, *sound = nullptr;
};

// The kind code goes through the overlay's entry at base, which returns the address of a set-up
// routine, and that routine is then run on the body. This covers both the choice and its result.
TEST_P(TwinPartBobberTest, EachKindStartsItsOwnMovement) {
    struct Case {
        uint16_t kind;
        uint32_t init;
        float x;
        uint8_t sub;
        int32_t pose;
        float speed_x, ref_x, z;
    };
    const uint32_t id = 0x80305000;
    put(kBody, GameObject::local_pos[1], 30.0f);
    const uint32_t swinging = game::address_of<twin_bobber_init_swinging>();
    const uint32_t moving = game::address_of<twin_bobber_init_moving>();
    // The depth comes from bit 4 of x cut to an integer. 16.7 gives 16, bit set, and 15.9 gives
    // 15, bit clear, where rounding would have flipped it. -1 has all its bits set and takes the
    // odd depth, while 47 is 32 + 15 and takes the even one. The 0x1234 row shows that the
    // swinging set-up is not tied to kind 0x4573.
    for (const Case c : {Case{0x4573, swinging, 16.7f, 3, 0, 1.5f, 16.7f, -2.0f},
                         Case{0x1234, swinging, 15.9f, 3, 0, 1.5f, 15.9f, -3.0f},
                         Case{0x4574, moving, -1.0f, 0, 1, -1.5f, 0.0f, -2.0f},
                         Case{0x4574, moving, 47.0f, 0, 1, -1.5f, 0.0f, -3.0f}}) {
        SCOPED_TRACE(c.x);
        mem().write<uint16_t>(id, c.kind);
        const auto routine = static_cast<uint32_t>(caller.call_addr(base, id));
        // This has to stop the test on a mismatch, because the returned address is called a few
        // lines below.
        ASSERT_EQ(routine, c.init);
        put(kBody, GameObject::local_pos[0], c.x);
        // The speed is cleared so that the values read afterwards come from this set-up and not
        // from the case before.
        record<GameObject>(kBody).set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
        init(routine);
        EXPECT_EQ(get(kBody, GameObject::local_pos[2]), c.z) << "bit 4 of the truncated x picks the depth";
        EXPECT_EQ(get(kBody, GameObject::mode), 1);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kBody, GameObject::state_routine), kStateRoutines + 0x10u * c.sub);
        EXPECT_EQ(get(kBody, GameObject::motion_index), c.pose);
        EXPECT_EQ(get(kBody, GameObject::pose), c.pose);
        // The swinger must read 30 (sub-state 3, pose 0) and the mover 1 (sub-state 0, pose 1).
        EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), static_cast<float>(10 * c.sub + c.pose));
        EXPECT_EQ(get(kBody, GameObject::velocity[0]), c.speed_x);
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), 0.5f);
        // The swinger keeps its starting x to turn around. The mover turns on contact instead, and
        // its reference stays 0 even when it starts at 47.
        EXPECT_EQ(get(kWork, TwinPartBobberWork::ref_x), c.ref_x);
        EXPECT_EQ(get(kWork, TwinPartBobberWork::ref_y), 30.0f);
        EXPECT_EQ(get(kBody, GameObject::hidden), 1);
        EXPECT_EQ(get(kBody, GameObject::fullness), 255);
        EXPECT_EQ(get(get(kBody, GameObject::gfx), ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(made, 2u);
    }
}

// Without its work record the object is destroyed and nothing is written
// through the missing record.
TEST_P(TwinPartBobberTest, WithoutWorkTheObjectGoes) {
    work_result = 0;
    auto& destroy = replace<object_destroy>("destroy");
    for (const uint32_t routine :
         {game::address_of<twin_bobber_init_swinging>(), game::address_of<twin_bobber_init_moving>()}) {
        // With the routine cleared first, a value still 0 afterwards shows that the set-up stopped
        // before it chose a state.
        put(kBody, GameObject::state_routine, 0u);
        const size_t before = destroy.call_count();
        caller.call_addr(routine, kBody);
        EXPECT_EQ(destroy.call_count() - before, 1u);
        EXPECT_EQ(destroy.last_call().arg(0), kBody);
        EXPECT_EQ(get(kBody, GameObject::state_routine), 0u);
    }
    EXPECT_EQ(create->call_count(), 0u);
}

// Parts: their instance in the id's low bits, attached at an offset, the
// first at its depth, the second with its own idle routine; a refused one
// leaves a 0, and without an instance number the rest is not made.
TEST_P(TwinPartBobberTest, PartsAreMadeUntilNoInstanceIsLeft) {
    struct Case {
        uint32_t refuse, no_instance;
        uint32_t first, second, creates;
    };
    // The first number refuses a creation and the second an instance number, and they act
    // differently. A refused first part leaves its slot 0 and the second is still tried, making
    // two requests. A missing number ends the work at once: at index 0 there are no requests, at
    // index 1 there is one.
    for (const Case& c : {Case{99, 99, part(0), part(1), 2}, Case{0, 99, 0, part(1), 2}, Case{1, 99, part(0), 0, 2},
                          Case{99, 0, 0, 0, 0}, Case{99, 1, part(0), 0, 1}}) {
        // The trace number joins both limits: 199 is the refused second part and 9901 the missing
        // second number.
        SCOPED_TRACE(c.refuse * 100 + c.no_instance);
        refuse_at = c.refuse;
        no_instance_at = c.no_instance;
        // Otherwise the idle routine written in an earlier case could satisfy the check at the end
        // of the loop.
        put(part(1), GameObject::state_routine, 0u);
        const size_t creates = create->call_count();
        init(game::address_of<twin_bobber_init_swinging>());
        EXPECT_EQ(get(kWork, TwinPartBobberWork::first_part), c.first);
        EXPECT_EQ(get(kWork, TwinPartBobberWork::second_part), c.second);
        EXPECT_EQ(create->call_count() - creates, c.creates);
        if (c.creates > 0) {
            // The id passed to the creation has no instance number yet. It is written into the low
            // ten bits afterwards, which makes the low half 0xFE01.
            EXPECT_EQ(create->calls()[creates].arg(0), 0x45712000u);
        }
        if (c.creates > 1) {
            EXPECT_EQ(create->calls()[creates + 1].arg(0), 0x45722000u);
        }
        if (c.first != 0) {
            EXPECT_EQ(get(part(0), GameObject::id_low), 0x2000u | 0xFC00u | 0x201u) << "bits 10-15 as made";
            EXPECT_EQ(get(part(0), GameObject::local_pos[2]), 0.5f);
            EXPECT_EQ(get(part(0), GameObject::sub_state), 5);
            EXPECT_EQ(get(part(0), GameObject::state_routine), kStateRoutines + 0x50u);
            // The part has neither work nor a motion routine of its own, since the body places it.
            EXPECT_EQ(get(part(0), GameObject::work), 0u);
            EXPECT_EQ(get(part(0), GameObject::motion_routine), 0u);
            EXPECT_EQ(attach->last_call().arg(0), kBody);
        }
        if (c.second != 0) {
            EXPECT_EQ(get(part(1), GameObject::state_routine), game::address_of<twin_bobber_part_idle>());
        }
    }
}

// The poses: x and angle change sign with the mirror and the facing pair
// swaps; the second part hangs below and is hidden on display frame 8.
TEST_P(TwinPartBobberTest, ThePosesFollowTheMirror) {
    use_work();
    // Unequal scales for x and y show which factor is used: x offset 3 becomes 6, and y offset -8
    // becomes -4.
    record<GameObject>(kBody).set(GameObject::local_scale, {2.0f, 0.5f, 1.0f});
    put(kBody, GameObject::sub_state, uint8_t{0});
    put(part(0), GameObject::sub_state, uint8_t{5});
    put(part(1), GameObject::sub_state, uint8_t{5});
    // The entries sit at the poses that frames 1 and 3 select, and their display frames 40, 8 and
    // 7 tell which entry was used.
    pose_entry(Data::kFirstPoses, 1, 3, -8, 1, 40);
    pose_entry(Data::kSecondPoses, 2, 5, -8, 0, 8);
    pose_entry(Data::kSecondPoses, 0, 5, -8, 0, 7);
    put(kWork, TwinPartBobberWork::frame, 1);  // first part pose 1, second pose 2
    // The body's pose drives the mirror stub. Mirrored, x offset 3 ends at -6 and the angle at
    // -30, while the y offsets and scales must stay the same.
    for (const int32_t facing : {0, 1}) {
        put(kBody, GameObject::pose, facing);
        caller.call(twin_bobber_place_parts, kBody);
        const float sign = facing == 1 ? -1.0f : 1.0f;
        EXPECT_EQ(get(part(0), GameObject::local_pos[0]), sign * 6.0f);
        EXPECT_EQ(get(part(0), GameObject::local_pos[1]), -4.0f);
        EXPECT_EQ(get(part(1), GameObject::local_pos[0]), sign * 10.0f);
        EXPECT_EQ(get(part(1), GameObject::local_pos[1]), 4.0f) << "the second part's offset is negated";
        for (const uint32_t p : {part(0), part(1)}) {
            EXPECT_EQ(get(p, GameObject::local_scale[0]), 3.0f);
            EXPECT_EQ(get(p, GameObject::local_scale[1]), 2.0f);
            EXPECT_EQ(get(p, GameObject::local_rot[2]), sign * 30.0f);
        }
        EXPECT_EQ(get(part(0), GameObject::frame_id), 40);
        EXPECT_EQ(get(part(1), GameObject::frame_id), 8);
        EXPECT_EQ(get(part(1), GameObject::hidden), 1);
        // The first pose has facing 1 and the second has facing 0, so the parts carry opposite
        // numbers and both must swap when mirrored.
        EXPECT_EQ(get(part(0), GameObject::motion_index), facing == 1 ? 0 : 1);
        EXPECT_EQ(get(part(1), GameObject::motion_index), facing == 1 ? 1 : 0);
        EXPECT_EQ(get(part(1), GameObject::pose), facing == 1 ? 1 : 0) << "sub-state 5 faces its pose number";
    }
    put(kWork, TwinPartBobberWork::frame, 3);  // second part pose 0
    // The slot is emptied and the picture cleared, since frame_id still holds 40 from the loop
    // above.
    put(kWork, TwinPartBobberWork::first_part, 0u);
    put(part(0), GameObject::frame_id, uint16_t{0});
    caller.call(twin_bobber_place_parts, kBody);
    EXPECT_EQ(get(part(1), GameObject::hidden), 0) << "shown again on another display frame";
    EXPECT_EQ(get(part(0), GameObject::frame_id), 0) << "an empty slot is skipped";
}

// In sub-states 1 and 2, the waits, the facing is the opposite of the pose. In 0, 3, 4 and 5 it
// equals the pose. The motion descriptor still follows the pose number: sub-state 2 with pose 0
// faces 1 but must read speed 20, not 21.
TEST_P(TwinPartBobberTest, TheWaitsFaceAgainstTheirPose) {
    struct Row {
        uint8_t sub;
        uint32_t pose;
        int32_t facing;
    };
    for (const Row r : {Row{0, 0, 0}, Row{0, 1, 1}, Row{1, 0, 1}, Row{1, 1, 0}, Row{2, 0, 1}, Row{2, 1, 0},
                        Row{3, 1, 1}, Row{4, 0, 0}, Row{5, 1, 1}}) {
        put(kBody, GameObject::sub_state, r.sub);
        caller.call(twin_bobber_apply_pose, kBody, r.pose);
        EXPECT_EQ(get(kBody, GameObject::pose), r.facing) << int{r.sub} << " " << r.pose;
        EXPECT_EQ(get(kBody, GameObject::motion_index), static_cast<int32_t>(r.pose));
        EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), static_cast<float>(10 * r.sub + r.pose));
    }
}

// The clock: a duration of 0 or 1 lasts one tick; it wraps after the count.
TEST_P(TwinPartBobberTest, TheClockStepsAndWraps) {
    use_work();
    put(kBody, GameObject::sub_state, uint8_t{0});
    const uint8_t durations[4] = {0, 3, 1, 1};
    for (uint32_t i = 0; i < 4; i++) mem().write<uint8_t>(kDurations + i, durations[i]);
    pose_entry(Data::kFirstPoses, 1, 0, 0, 0, 40);
    std::vector<int> clock, animate;
    for (int i = 0; i < 7; i++) clock.push_back(static_cast<int>(caller.call(twin_bobber_clock, kBody)));
    // The clock returns 0 while a frame lasts, 1 when the next begins and 2 when it wraps. Frame 0
    // ends on call 1, frame 1 takes calls 2 to 4, frames 2 and 3 one call each, so the wrap comes
    // on call 6 and call 7 is in the cycle again.
    EXPECT_EQ(clock, (std::vector<int>{1, 0, 0, 1, 1, 2, 1}));
    // Seven clock calls end on frame 1, so frame and ticks go back to 0 to give the second run the
    // same start.
    put(kWork, TwinPartBobberWork::frame, 0);
    put(kWork, TwinPartBobberWork::ticks, 0);
    for (int i = 0; i < 7; i++) animate.push_back(static_cast<int>(caller.call(twin_bobber_animate, kBody)));
    // The animation reports just the wrap, again on call 6, and not the plain frame changes.
    EXPECT_EQ(animate, (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(get(part(0), GameObject::frame_id), 40) << "frame 1 posed";
}

// The approach steps toward the target while short of it, and may pass it.
TEST_P(TwinPartBobberTest, TheApproachMayPassItsTarget) {
    struct Row {
        float speed, target, step, after;
    };
    // The speed is compared before the step is added and is not clamped afterwards: 0.75 is short
    // of 1.0, so it becomes 1.5, and from there it stays. The last row shows that a speed already
    // on its target gets no step.
    for (const Row r :
         {Row{0.0f, 1.0f, 0.75f, 0.75f}, Row{0.75f, 1.0f, 0.75f, 1.5f}, Row{1.5f, 1.0f, 0.75f, 1.5f},
          Row{0.0f, -1.0f, -0.75f, -0.75f}, Row{-1.5f, -1.0f, -0.75f, -1.5f}, Row{0.0f, 0.0f, 0.5f, 0.0f}}) {
        put(kBody, GameObject::velocity[0], r.speed);
        put(kBody, GameObject::target_velocity[0], r.target);
        put(kBody, GameObject::velocity_step[0], r.step);
        // The routine takes the address of the velocity, not of the object. With 0 as the second
        // argument, the x component is the one to change.
        caller.call(twin_bobber_approach, GameObject::velocity.at(kBody), 0u);
        EXPECT_EQ(get(kBody, GameObject::velocity[0]), r.after) << r.speed << " " << r.target;
    }
}

TEST_P(TwinPartBobberTest, TheBobPullsTowardTheStartHeight) {
    use_work();
    put(kWork, TwinPartBobberWork::ref_y, 100.0f);
    // The step is a power of two, so sums such as 0.5 - 1/256 are exact and can be compared for
    // equality.
    constexpr float kStep = 1.0f / 256.0f;
    struct Row {
        float y, speed, after;
    };
    // Below the start height the speed rises by a step, and at or above it the speed falls, so y =
    // 100 gives a negative step. A speed already at 0.5 in the direction of the pull is left as it
    // is, while 0.5 above the start height is reduced.
    for (const Row r : {Row{99.0f, 0.0f, kStep}, Row{99.0f, 0.5f, 0.5f}, Row{100.0f, 0.0f, -kStep},
                        Row{101.0f, -0.5f, -0.5f}, Row{101.0f, 0.5f, 0.5f - kStep}}) {
        put(kBody, GameObject::world_pos[1], r.y);
        put(kBody, GameObject::velocity[1], r.speed);
        caller.call(twin_bobber_bob, kBody);
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), r.after) << r.y << " " << r.speed;
    }
}

// Contact on the third probe stops the mover for one cycle; the swing
// turns past its start either way; each with the turn sound.
TEST_P(TwinPartBobberTest, TheTurnsAndWaitsReturnWhereTheyCameFrom) {
    use_work();
    put(kWork, TwinPartBobberWork::ref_x, 50.0f);
    put(kBody, GameObject::sub_state, uint8_t{0});
    put(kBody, GameObject::motion_index, 1);
    put(kBody, GameObject::velocity[0], -1.5f);
    caller.call(twin_bobber_state_move, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0);
    // The entry is marked before the count is lowered to 2, so the mover must check the count
    // before it reads index 2.
    put(kEntries + 2 * ProbeEntry::kSize, ProbeEntry::valid, uint8_t{1});
    put(kHeader, ProbeHeader::count, 2u);
    caller.call(twin_bobber_state_move, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0) << "a header of two probes has no third to read";
    put(kHeader, ProbeHeader::count, 3u);
    caller.call(twin_bobber_state_move, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 1);
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
    // The mover stores its own sub-state as the one to return to, and keeps pose 1 through the
    // wait.
    EXPECT_EQ(get(kWork, TwinPartBobberWork::return_sub_state), 0);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kTurnSound);
    put(kEntries + 2 * ProbeEntry::kSize, ProbeEntry::valid, uint8_t{0});
    // The contact frame already took frame 1 of four one-tick frames.
    for (int i = 0; i < 2; i++) caller.call(twin_bobber_state_wait, kBody);
    // The wait lasts one animation cycle. With the contact frame counted, the fourth tick comes on
    // the third call, so two calls must leave it waiting.
    EXPECT_EQ(get(kBody, GameObject::sub_state), 1);
    caller.call(twin_bobber_state_wait, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0);

    struct Case {
        uint32_t routine;
        uint8_t from;
        float x;
        uint8_t sub, back_to;
        int32_t pose;
    };
    const uint32_t back = game::address_of<twin_bobber_state_swing_back>();
    const uint32_t forward = game::address_of<twin_bobber_state_swing_forward>();
    // Both swings compare strictly with the reference of 50: standing exactly on it changes
    // nothing. Past it they wait in sub-state 2 and store the opposite swing, so 3 returns as 4
    // with pose 1, and 4 returns as 3 with pose 0.
    for (const Case c : {Case{back, 3, 50.0f, 3, 0, 0}, Case{back, 3, 49.5f, 2, 4, 1}, Case{forward, 4, 50.0f, 4, 0, 0},
                         Case{forward, 4, 50.5f, 2, 3, 0}}) {
        put(kBody, GameObject::sub_state, c.from);
        put(kBody, GameObject::motion_index, 0);
        // Cleared so that the rows without a turn can show that nothing was stored.
        put(kWork, TwinPartBobberWork::return_sub_state, uint8_t{0});
        put(kBody, GameObject::world_pos[0], c.x);
        const size_t sounds = sound->call_count();
        caller.call_addr(c.routine, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.sub) << c.x;
        EXPECT_EQ(get(kWork, TwinPartBobberWork::return_sub_state), c.back_to) << c.x;
        EXPECT_EQ(get(kBody, GameObject::motion_index), c.pose) << c.x;
        EXPECT_EQ(sound->call_count() - sounds, c.sub == 2 ? 1u : 0u);
    }
}

// At the second address, code or data that still pointed at the link address would miss the tables
// SetUp wrote at base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TwinPartBobberTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
