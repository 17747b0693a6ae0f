// The jointed mover at its link address and elsewhere: the set-up by kind
// code, the parts it makes (refused, or cut short without instance
// numbers), the set-up without work, the pose on the parts plain and
// mirrored, the animation clock and its step sound, the speed approach,
// the hover, and the turns of the route.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/jointed_mover.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::JointedAnimation;
using game::JointedMoverWork;
using game::JointedPose;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::JointedMoverOverlay;

constexpr uint32_t kRom = 0xD911A0, kLink = 0x8066AC60;
// The body takes the first object slot. kWork is the address that the replaced allocator hands out
// by default.
constexpr uint32_t kBody = 0x80300000, kWork = 0x80330000, kGfx = 0x80310000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kMotions = 0x80340000, kDurations = 0x80341000, kPoseIndexes = 0x80341100;
constexpr uint32_t kFlags = 0x80341200;  // facing-flags table: facing 1 mirrored
constexpr uint32_t kStateRoutines = 0x807E0000;

// Parts follow the body at steps of 0x400. Indexes 0 to 5 are the six parts and index 6, at
// 0x80301C00, is the extra child.
uint32_t part(uint32_t i) { return 0x80300400 + 0x400 * i; }

// SetUp loads the overlay, fills its tables and prepares eight object records, while fakes stand
// for object creation, instance numbers, work allocation, mirroring, attaching and sound. Tests of
// the set-up go through init, which lets the overlay fill the work record. Tests of a single
// routine call use_work instead, which supplies a record with all six parts. The counters asked
// and made carry over between set-ups in one test and must be reset by it.
class JointedMoverTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x80 * s);
            // The x target encodes sub-state and descriptor as 10 * s + n, so 21 can only be
            // descriptor 1 of sub-state 2.
            for (uint32_t n = 0; n < 2; n++)
                mem().write<float>(kMotions + 0x80 * s + game::MotionDescriptor::kSize * n + 8,
                                   static_cast<float>(10 * s + n));
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, kStateRoutines + 0x10 * s);
            const uint32_t a = base + Data::kAnimations + JointedAnimation::kSize * s;
            // All ten animations share one duration table and one pose index table, so a test that
            // changes a duration changes it for every sub-state.
            put(a, JointedAnimation::durations, kDurations);
            put(a, JointedAnimation::frame_count, uint8_t{10});
            put(a, JointedAnimation::poses, kPoseIndexes);
        }
        for (uint32_t i = 0; i < 10; i++) {
            mem().write<uint8_t>(kDurations + i, uint8_t{1});
            // Frames alternate between pose 0 and pose 1, so choosing an odd frame selects the
            // second pose block.
            mem().write<uint16_t>(kPoseIndexes + 2 * i, static_cast<uint16_t>(i % 2));
        }
        mem().write<uint32_t>(kFlags, 0u);
        mem().write<uint32_t>(kFlags + 4, 1u);
        // Record 0 is the body, records 1 to 6 are the parts and record 7 is the extra child. Each
        // has its own graphics record, but all share the facing table.
        for (uint32_t i = 0; i < 8; i++) {
            make<GameObject>(i == 0 ? kBody : part(i - 1)).set(GameObject::gfx, kGfx + 0x100 * i);
            put(kGfx + 0x100 * i, ObjGfx::frame_flags, kFlags);
        }
        put(kBody, GameObject::probe_set, kProbeSet);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 3u);
        // The three probe entries start without a hit, so a walker meets no wall until a test
        // marks one valid.
        for (uint32_t i = 0; i < 3; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        mem().write<float>(base + Data::kPartDepth, 0.5f);
        mem().write<float>(base + Data::kPartDepthStep, 0.25f);
        mem().write<float>(base + Data::kWalkStartSpeedY, 0.75f);
        instance = &replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            // The test of asked uses the count before the increment and the answer uses the count
            // after it. The first request therefore gets 0x201 and the second 0x202. The value
            // 1023 reports that no number is left.
            ctx->r2 = asked++ == no_instance_at ? 1023u : 0x200u + asked;
        });
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            // Refused requests count too, so a refusal at 3 skips part(3) and the next object is
            // still part(4).
            const uint32_t n = made++;
            ctx->r2 = n == refuse_at ? 0u : part(n);
            // The requested id is stored in the new object, because the tests later look for the
            // instance number inside it.
            if (n != refuse_at) wr<uint32_t>(rdram, GameObject::id.at(part(n)), game::arg_u32(rdram, ctx, 0));
        });
        // The member is read at the time of the call, so a test can set work_result to 0 after
        // SetUp and make the allocation fail.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = work_result; });
        replace<object_mirror_flag>("mirror").does([](uint8_t* rdram, zadove_context* ctx) {
            // Answering with the facing itself makes facing 0 plain and facing 1 mirrored, in
            // agreement with the kFlags table.
            ctx->r2 = static_cast<uint32_t>(rd<int32_t>(rdram, GameObject::pose.at(game::arg_u32(rdram, ctx, 0))));
        });
        attach = &replace<object_child_attach>("attach");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
    }

    // The record is attached directly, so neither counter moves and no set-up code runs before the
    // routine under test.
    void use_work() {
        make<JointedMoverWork>(kWork);
        put(kBody, GameObject::work, kWork);
        for (uint32_t i = 0; i < 6; i++) put(kWork, JointedMoverWork::parts[i], part(i));
    }
    // The set-up routine is passed as an address because each kind has its own. The body's work
    // pointer is cleared first, so the routine has to obtain the record itself.
    void init(uint32_t routine, uint16_t kind) {
        put(kBody, GameObject::kind_code, kind);
        put(kBody, GameObject::work, 0u);
        make<JointedMoverWork>(kWork);
        caller.call_addr(routine, kBody);
    }

    uint32_t base = 0;
    std::vector<uint32_t> get_all_parts() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 6; i++) out.push_back(get(kWork, JointedMoverWork::parts[i]));
        return out;
    }

    // The value 99 means never, since a set-up makes at most seven requests. A lower value picks
    // the request, counted from 0, that is refused or finds no number.
    uint32_t asked = 0, made = 0, no_instance_at = 99, refuse_at = 99, work_result = kWork;
    FakeFunction *instance = nullptr, *create = nullptr, *attach = nullptr, *sound = nullptr;
};

TEST_P(JointedMoverTest, EachKindStartsItsOwnMovement) {
    struct Case {
        uint16_t kind;
        uint32_t init;
        uint8_t sub;
        int32_t descriptor;
        float speed_x, speed_y;
        bool start_x, start_y;
    };
    const uint32_t id = 0x80305000;
    put(kBody, GameObject::local_pos[0], 40.0f);
    put(kBody, GameObject::local_pos[1], 30.0f);
    // The kind 0x1234 gets the same set-up as 0x4520, so an unlisted kind falls back to moving up
    // and down and is not turned away with a 0.
    for (const Case c : {Case{0x4520, game::address_of<jointed_mover_init_up_down>(), 1, 0, 0.0f, 0.0f, false, false},
                         Case{0x1234, game::address_of<jointed_mover_init_up_down>(), 1, 0, 0.0f, 0.0f, false, false},
                         Case{0x4521, game::address_of<jointed_mover_init_walking>(), 2, 1, 0.0f, 0.75f, false, true},
                         Case{0x4522, game::address_of<jointed_mover_init_bobbing>(), 6, 0, 0.0f, -1.0f, false, true},
                         Case{0x4523, game::address_of<jointed_mover_init_patrol>(), 7, 0, -1.0f, 0.0f, true, true}}) {
        SCOPED_TRACE(c.kind);
        mem().write<uint16_t>(id, c.kind);
        const auto routine = static_cast<uint32_t>(caller.call_addr(base, id));
        ASSERT_EQ(routine, c.init);
        // Speeds are cleared because some kinds set none, and a value from the previous case would
        // then remain.
        record<GameObject>(kBody).set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
        // Without this reset the second case would go on at part(7), beyond the prepared records.
        asked = made = 0;
        init(routine, c.kind);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kBody, GameObject::state_routine), kStateRoutines + 0x10u * c.sub);
        EXPECT_EQ(get(kBody, GameObject::motion_index), c.descriptor);
        // The walking kind, with sub-state 2 and descriptor 1, is expected to have the target 21,
        // and the patrol, with 7 and 0, the target 70.
        EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), static_cast<float>(10 * c.sub + c.descriptor));
        EXPECT_EQ(get(kBody, GameObject::velocity[0]), c.speed_x);
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), c.speed_y);
        // Only the patrol records its start x, which it needs to find its turning points. The
        // start height is recorded by every kind except the up and down one.
        EXPECT_EQ(get(kWork, JointedMoverWork::start_x), c.start_x ? 40.0f : 0.0f);
        EXPECT_EQ(get(kWork, JointedMoverWork::start_y), c.start_y ? 30.0f : 0.0f);
        // The body itself is hidden, while its parts are left visible and make up the figure.
        EXPECT_EQ(get(kBody, GameObject::hidden), 1);
        EXPECT_EQ(get(kBody, GameObject::fullness), 255);
        EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(made, 7u);
    }
}

// Without its work record the body is destroyed and nothing is written
// through the missing record.
TEST_P(JointedMoverTest, WithoutWorkTheBodyGoes) {
    work_result = 0;
    auto& destroy = replace<object_destroy>("destroy");
    for (const uint32_t routine :
         {game::address_of<jointed_mover_init_up_down>(), game::address_of<jointed_mover_init_walking>(),
          game::address_of<jointed_mover_init_bobbing>(), game::address_of<jointed_mover_init_patrol>()}) {
        // The state routine is cleared before each set-up, so the zero checked below proves that
        // this one did not select a state.
        put(kBody, GameObject::state_routine, 0u);
        const size_t before = destroy.call_count();
        caller.call_addr(routine, kBody);
        EXPECT_EQ(destroy.call_count() - before, 1u);
        EXPECT_EQ(get(kBody, GameObject::work), 0u);
        EXPECT_EQ(get(kBody, GameObject::state_routine), 0u);
    }
    // The allocation has to come before the parts, whose addresses are kept in the work record.
    // When it fails, nothing has been created that would be left behind.
    EXPECT_EQ(create->call_count(), 0u);
}

// Parts: each deeper than the last, its instance in its id, attached
// without offset; a refused one leaves a 0; without instance numbers the
// rest and the extra child are not made.
TEST_P(JointedMoverTest, PartsAreMadeUntilNoInstanceIsLeft) {
    struct Case {
        uint32_t refuse, no_instance;
        std::vector<uint32_t> slots;
        uint32_t creates;
    };
    // In the second case slot 3 stays 0 and creation goes on, seven requests in all. In the third
    // the fifth number request fails, so four parts exist and slots 4 and 5 are 0. In the last all
    // six parts exist, but the seventh number request fails and the extra child is not made.
    for (const Case& c : {Case{99, 99, {part(0), part(1), part(2), part(3), part(4), part(5)}, 7},
                          Case{3, 99, {part(0), part(1), part(2), 0, part(4), part(5)}, 7},
                          Case{99, 4, {part(0), part(1), part(2), part(3), 0, 0}, 4},
                          Case{99, 6, {part(0), part(1), part(2), part(3), part(4), part(5)}, 6}}) {
        SCOPED_TRACE(c.refuse * 100 + c.no_instance);
        asked = made = 0;
        refuse_at = c.refuse;
        no_instance_at = c.no_instance;
        const size_t creates = create->call_count();
        init(game::address_of<jointed_mover_init_up_down>(), 0x4520);
        EXPECT_EQ(get_all_parts(), c.slots);
        EXPECT_EQ(create->call_count() - creates, c.creates);
        EXPECT_EQ(create->calls()[creates].arg(0), 0x45562000u);
        // The seventh creation exists only in the full cases, and indexing the call list for it in
        // the others would run past this set-up's calls.
        if (c.creates == 7) {
            EXPECT_EQ(create->calls()[creates + 6].arg(0), 0x455F2000u);
            // The depth arrives as the raw bits of a float in an integer argument, so the expected
            // value is converted the same way.
            EXPECT_EQ(create->calls()[creates + 6].arg(3), std::bit_cast<uint32_t>(-0.004f));
            EXPECT_EQ(get(part(6), GameObject::hidden), 1) << "the extra child is not drawn";
        }
        // The low half 0x2000 of the requested id is combined with 0x202, the answer to the second
        // request. Parts 1 and 2 are made in all four cases, so these checks need no condition.
        EXPECT_EQ(get(part(1), GameObject::id_low), 0x2202u);
        // The depth of part 2 is 0.5 + 2 * 0.25.
        EXPECT_EQ(get(part(2), GameObject::local_pos[2]), 1.0f);
        EXPECT_EQ(get(part(2), GameObject::sub_state), 9);
        EXPECT_EQ(get(part(2), GameObject::work), 0u);
        EXPECT_EQ(get(part(2), GameObject::hidden), 0);
        EXPECT_EQ(attach->last_call().arg(0), kBody);
    }
}

// The pose: x and angle change sign with the mirror and the flip selector
// is inverted; both scale with the body.
TEST_P(JointedMoverTest, ThePoseFollowsTheMirror) {
    use_work();
    // The two scales differ so that a routine applying the x scale to y, or the reverse, gives a
    // wrong number.
    record<GameObject>(kBody).set(GameObject::local_scale, {2.0f, 0.5f, 1.0f});
    put(kBody, GameObject::sub_state, uint8_t{0});
    // Frame 1 leads through the index table to pose 1, which is why the entries below are written
    // one pose block after the start of kPoses.
    put(kWork, JointedMoverWork::frame, 1);  // pose 1
    // An empty slot, as a refused creation leaves it, must be passed over without ending the loop,
    // though part 5 after it is not checked.
    put(kWork, JointedMoverWork::parts[4], 0u);
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t e = base + Data::kPoses + Data::kPoseBlockSize + JointedPose::kSize * i;
        put(e, JointedPose::x, static_cast<int16_t>(3 + i));
        put(e, JointedPose::y, int16_t{-8});
        put(e, JointedPose::scale_x, 1.5f);
        put(e, JointedPose::scale_y, 4.0f);
        put(e, JointedPose::angle, int16_t{30});
        put(e, JointedPose::flip, static_cast<uint8_t>(i % 2));
        put(e, JointedPose::display_frame, static_cast<int16_t>(40 + i));
    }
    for (const int32_t facing : {0, 1}) {
        put(kBody, GameObject::pose, facing);
        // The record still exists although its slot is empty. A write to it would leave the
        // display frame 44 here, so 0 proves that it was not touched.
        put(part(4), GameObject::frame_id, uint16_t{0});
        caller.call(jointed_mover_apply_pose, kBody);
        const float sign = facing == 1 ? -1.0f : 1.0f;
        // One part with an even index and one with an odd index cover both values of the flip
        // selector.
        for (const uint32_t i : {0u, 3u}) {
            // For part 3 the x is 6 * 2 = 12, or -12 when mirrored. The height is -8 * 0.5 = -4
            // for both facings, since the mirror does not affect y.
            EXPECT_EQ(get(part(i), GameObject::local_pos[0]), sign * 2.0f * static_cast<float>(3 + i)) << facing;
            EXPECT_EQ(get(part(i), GameObject::local_pos[1]), -4.0f);
            EXPECT_EQ(get(part(i), GameObject::local_scale[0]), 3.0f);
            EXPECT_EQ(get(part(i), GameObject::local_scale[1]), 2.0f);
            EXPECT_EQ(get(part(i), GameObject::local_rot[2]), sign * 30.0f);
            EXPECT_EQ(get(part(i), GameObject::frame_id), 40 + i);
            // Part 3 has flip 1, so it uses descriptor 1 when plain and descriptor 0 when
            // mirrored.
            const int32_t descriptor = static_cast<int32_t>(i % 2) ^ facing;
            EXPECT_EQ(get(part(i), GameObject::motion_index), descriptor);
            EXPECT_EQ(get(part(i), GameObject::target_velocity[0]), static_cast<float>(descriptor)) << "sub-state 0's";
        }
        EXPECT_EQ(get(part(4), GameObject::frame_id), 0) << "an empty slot is skipped";
    }
}

// The clock: frames of duration 0 or 1 last one frame; the step sound on
// frame 8 once a cycle, none in an animation of 8 frames.
TEST_P(JointedMoverTest, TheClockStepsFramesAndSoundsFrameEight) {
    use_work();
    put(kBody, GameObject::sub_state, uint8_t{0});
    const uint8_t durations[10] = {0, 1, 3, 1, 1, 1, 1, 1, 1, 1};
    for (uint32_t i = 0; i < 10; i++) mem().write<uint8_t>(kDurations + i, durations[i]);
    std::vector<int> answers;
    for (int i = 0; i < 13; i++) answers.push_back(static_cast<int>(caller.call(jointed_mover_animate, kBody)));
    // The first two frames take one call each, the third takes three and the remaining seven one
    // each, twelve in all. The answer 1 comes on the twelfth call, when the animation wraps, and
    // the thirteenth moves on to frame 1.
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(get(kWork, JointedMoverWork::frame), 1);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kStepSound);
    // With eight frames the numbers run from 0 to 7. The 30 calls cover three cycles of ten, and
    // the sound count stays where it was.
    put(base + Data::kAnimations, JointedAnimation::frame_count, uint8_t{8});
    for (int i = 0; i < 30; i++) caller.call(jointed_mover_animate, kBody);
    EXPECT_EQ(sound->call_count(), 1u);
}

// The approach steps toward the target while short of it, and may pass it.
TEST_P(JointedMoverTest, TheApproachMayPassItsTarget) {
    struct Row {
        float speed, target, step, after;
    };
    // At 0.75 the speed is still short of 1, so the whole step is added and it ends at 1.5. Once
    // past the target it is left there and not pulled back. A speed already at its target takes no
    // step.
    for (const Row r :
         {Row{0.0f, 1.0f, 0.75f, 0.75f}, Row{0.75f, 1.0f, 0.75f, 1.5f}, Row{1.5f, 1.0f, 0.75f, 1.5f},
          Row{0.0f, -1.0f, -0.75f, -0.75f}, Row{-1.5f, -1.0f, -0.75f, -1.5f}, Row{0.0f, 0.0f, 0.5f, 0.0f}}) {
        put(kBody, GameObject::velocity[1], r.speed);
        put(kBody, GameObject::target_velocity[1], r.target);
        put(kBody, GameObject::velocity_step[1], r.step);
        // The routine receives only the address of the velocity and the axis, 1 for y, and finds
        // the target and step relative to that address.
        caller.call(jointed_mover_approach, GameObject::velocity.at(kBody), 1u);
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), r.after) << r.speed << " " << r.target;
    }
}

TEST_P(JointedMoverTest, TheHoverPullsTowardTheStartHeight) {
    use_work();
    put(kWork, JointedMoverWork::start_y, 100.0f);
    mem().write<float>(base + Data::kHoverLimitBelow, 1.0f);
    mem().write<float>(base + Data::kHoverStepBelow, 0.25f);
    mem().write<float>(base + Data::kHoverLimitAbove, -1.0f);
    mem().write<float>(base + Data::kHoverStepAbove, 0.5f);
    struct Row {
        float y, speed, after;
    };
    // Below the start height the speed rises by 0.25 until it reaches 1. At exactly the start
    // height the other branch already applies and pulls down by 0.5, until the speed reaches -1.
    for (const Row r :
         {Row{99.0f, 0.0f, 0.25f}, Row{99.0f, 1.0f, 1.0f}, Row{100.0f, 0.0f, -0.5f}, Row{101.0f, -1.0f, -1.0f}}) {
        put(kBody, GameObject::world_pos[1], r.y);
        put(kBody, GameObject::velocity[1], r.speed);
        caller.call(jointed_mover_hover, kBody);
        EXPECT_EQ(get(kBody, GameObject::velocity[1]), r.after) << r.y << " " << r.speed;
    }
}

// The route's turns: a wall on the walker's probe 2 starts the turn, which
// returns where it came from; the patrol turns past its start either way.
TEST_P(JointedMoverTest, TheTurnsReturnWhereTheyCameFrom) {
    use_work();
    put(kWork, JointedMoverWork::start_x, 50.0f);
    put(kBody, GameObject::sub_state, uint8_t{2});
    // Descriptor 1 is set so that the checks after the turn can show it was carried through both
    // halves.
    put(kBody, GameObject::motion_index, 1);
    put(kBody, GameObject::velocity[0], 2.0f);
    caller.call(jointed_mover_state_walk, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2);
    put(kEntries + 2 * ProbeEntry::kSize, ProbeEntry::valid, uint8_t{1});
    // The entry is marked as hit, but the count says that only probes 0 and 1 exist, so the walker
    // must check the count before reading probe 2.
    put(kHeader, ProbeHeader::count, 2u);
    caller.call(jointed_mover_state_walk, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2) << "a header of two probes has no wall probe to read";
    put(kHeader, ProbeHeader::count, 3u);
    caller.call(jointed_mover_state_walk, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 3);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.0f);
    // The turn states serve both the walker and the patrol, so the sub-state to continue with is
    // stored before the turn begins.
    EXPECT_EQ(get(kWork, JointedMoverWork::return_sub_state), 2);
    // Each turn half ends when its animation wraps (ten frames of one).
    for (const uint8_t expected : {uint8_t{4}, uint8_t{2}}) {
        // The routine is chosen again for each call from the current sub-state, because the state
        // table holds only placeholder addresses here. Ten calls finish one half: 3 becomes 4, and
        // then 4 becomes the stored 2.
        for (int i = 0; i < 10; i++)
            caller.call_addr(get(kBody, GameObject::sub_state) == 3 ? game::address_of<jointed_mover_state_turn>()
                                                                    : game::address_of<jointed_mover_state_turn_end>(),
                             kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), expected);
        EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
    }
    struct Case {
        uint32_t routine;
        float x;
        uint8_t sub, back_to;
        int32_t descriptor;
    };
    // The start is at 50, and standing exactly on it does not turn. Going back, 49.5 starts the
    // turn and stores 8 to follow with descriptor 1. Going forward, 50.5 starts it and stores 7
    // with descriptor 0.
    for (const Case c : {Case{game::address_of<jointed_mover_state_patrol_back>(), 50.0f, 7, 0, 0},
                         Case{game::address_of<jointed_mover_state_patrol_back>(), 49.5f, 3, 8, 1},
                         Case{game::address_of<jointed_mover_state_patrol_forward>(), 50.0f, 8, 0, 0},
                         Case{game::address_of<jointed_mover_state_patrol_forward>(), 50.5f, 3, 7, 0}}) {
        const uint8_t from = c.routine == game::address_of<jointed_mover_state_patrol_back>() ? 7 : 8;
        put(kBody, GameObject::sub_state, from);
        put(kBody, GameObject::motion_index, 0);
        // The stored sub-state is cleared for each case, so the 0 expected in the rows without a
        // turn shows that nothing was written.
        put(kWork, JointedMoverWork::return_sub_state, uint8_t{0});
        put(kBody, GameObject::world_pos[0], c.x);
        caller.call_addr(c.routine, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.sub) << c.x;
        EXPECT_EQ(get(kWork, JointedMoverWork::return_sub_state), c.back_to) << c.x;
        EXPECT_EQ(get(kBody, GameObject::motion_index), c.descriptor) << c.x;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedMoverTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
