// The jointed arm and its tip at the link address and elsewhere: the entry,
// the inits (no memory, no tip), the bend and the strip's vertices, the
// drawing, the tip's placement and poses, the wake by horizontal distance,
// the rise's hand-over, the aim's clamp, the strike and its straightening,
// the fall, and the contacts of arm and tip.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/jointed_arm.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::JointedArmOverlay;
using W = game::JointedArmWork;

// The suite runs at kLink and at a second load address, so an overlay address expected by a test
// has to be formed as base plus an offset, not written as a constant.
constexpr uint32_t kRom = 0xEA18E0, kLink = 0x807A9C40;
// Hand-placed records in the emulated memory. They must not overlap: the objects stand 0x400
// apart, and kWork has 0x200 bytes before kDesc begins, so a field added to a record has to stay
// within its gap.
constexpr uint32_t kArm = 0x80300000, kTip = 0x80300400, kPlayer = 0x80300800, kOther = 0x80300C00;
constexpr uint32_t kArmGfx = 0x80301000, kTipGfx = 0x80301100, kWork = 0x80301200, kDesc = 0x80301400;
constexpr uint32_t kArmProbes = 0x80301800, kArmHeader = 0x80301840, kTipProbes = 0x80301900, kTipHeader = 0x80301940;
constexpr uint32_t kRegistry = 0x80302000, kSlots = 0x80302100, kFrame = 0x80303000, kList = 0x80303100;

// Floats handed over in integer registers are passed and compared as raw bits, as with the fourth
// argument of object_create and the angle given to jointed_arm_place_tip.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Fixture for calling the arm's routines one at a time on records built by hand. The overlay is
// loaded for real; the player lookup, pan and sound are fakes here, and each test replaces
// whatever further game functions it wants to observe. The tip's own state routine is not run by
// frame(), so a change in the tip comes from the arm's code or from a direct call.
class JointedArmTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // A fatal failure in SetUp keeps the test body from running, so no test calls into an
        // overlay that did not load.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
        // The index is the sub-state, with entry 0 left null. The six words go in 24 bytes down
        // the table, one whole row of six, which is the row for the value 1 that arm_in passes;
        // sub-state 3, for example, is read at 24 + 12 = 36.
        const uint32_t arm[6] = {0,
                                 game::address_of<jointed_arm_rise>(),
                                 game::address_of<jointed_arm_curl>(),
                                 game::address_of<jointed_arm_sway>(),
                                 game::address_of<jointed_arm_straighten>(),
                                 game::address_of<jointed_arm_fall>()};
        for (uint32_t i = 0; i < 6; i++) put_word(D::kArmStateTable + 24 + 4 * i, arm[i]);
        put_word(D::kTipStateTable + 12, game::address_of<jointed_arm_tip_state>());
        // Each pose holds its own index in the low digit, so a frame_id of 0x106 shows that pose 6
        // was chosen.
        for (uint32_t i = 0; i < 8; i++) wr<uint16_t>(rdram(), base + D::kTipPoses + 2 * i, uint16_t(0x100 + i));
        // The last word of each 16-byte template carries its index, which lets the build test tell
        // which template a vertex was copied from. The position halfwords are not filled in, since
        // the tests read positions only where the build has computed them.
        for (uint32_t i = 0; i < 4; i++) {
            put_word(D::kBaseVertices + 16 * i + 12, 0xA0A0A000u + i);
            put_word(D::kBaseVertices + 16 * i + 8, 0x00200040u);
        }
        // These steps are larger than the scene test's, which keeps the frame counts short enough
        // to trace by hand: 0.25 fills the rise in four frames and 0.5 fills the straightening in
        // two.
        put_f(D::kAimLimit, 180.0f);
        put_f(D::kRiseTolerance, 0.01f);
        put_f(D::kRiseStep, 0.25f);
        put_f(D::kStraightenTolerance, 0.01f);
        put_f(D::kStraightenStep, 0.5f);
        put_f(D::kFallStep, 1.0f);
        put_f(D::kHitDepth, 3.5f);
        // The scale has to be nonzero for the contact test, because an arm with a zero x scale
        // touches nothing.
        make<GameObject>(kArm)
            .set(GameObject::gfx, kArmGfx)
            .set(GameObject::work, kWork)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kArmProbes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<GameObject>(kTip)
            .set(GameObject::gfx, kTipGfx)
            .set(GameObject::probe_set, kTipProbes)
            .set(GameObject::parent, kArm);
        make<GameObject>(kPlayer);
        make<GameObject>(kOther);
        // A contact routine or list flag is reached in two hops, from the object to its probe set
        // and from there to the header, so both links must exist before init writes through them.
        put(kArmProbes, game::ObjProbeSet::header, kArmHeader);
        put(kTipProbes, game::ObjProbeSet::header, kTipHeader);
        put(kWork, W::tip, kTip);
        put(kDesc, game::ObjKindDesc::images, 0x80500000u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // All slots start empty, so by default the effect service is absent. A test that wants the
        // effect writes its routine into slot 6.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        player_fake = &replace<player_find>("player").returns(kPlayer);
        pan = &replace<sound_args_pan>("pan").returns(0x77);
        sound = &replace<sound_request_effect>("sound");
    }
    // Both helpers take offsets within the overlay, so the same data lands correctly at either
    // load address.
    void put_word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    void put_f(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Calls whatever routine the object currently holds. When a frame changes the state, the new
    // routine therefore first runs on the next call.
    void frame() { caller.call_addr(get(kArm, GameObject::state_routine), kArm); }
    void arm_in(uint8_t sub) { caller.call(jointed_arm_set_state, kArm, 1u, uint32_t{sub}, 0u); }
    uint32_t base = 0;
    FakeFunction *player_fake = nullptr, *pan = nullptr, *sound = nullptr;
};

// The overlay's entry is called at its very first address. It answers with the init routine for a
// kind it knows and 0 for any other, as for 0x4108.
TEST_P(JointedArmTest, EntryGivesTheArmAndTheTipTheirInits) {
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    for (const Case c : {Case{D::kArmKind, game::address_of<jointed_arm_init>()},
                         Case{D::kTipKind, game::address_of<jointed_arm_tip_init>()}, Case{0x4108, 0}}) {
        // The entry receives a pointer to the kind, not the kind itself, so the halfword is first
        // put in spare memory.
        wr<uint16_t>(rdram(), 0x80305000, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), c.init) << c.kind;
    }
}

// Runs init with the allocation, creation and attachment faked as successful, then checks the
// state it leaves on the arm, the work block and the tip. Y grows downward here: a rest of 300
// puts the arm 128 lower, at 428.
TEST_P(JointedArmTest, InitLowersTheArmBelowItsRestAndHangsTheTip) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& number = replace<kind_free_instance_number>("number").returns(0x33);
    FakeFunction& create = replace<object_create>("create").returns(kTip);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& join = replace<object_join_contact_lists>("join");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(kArm, GameObject::local_pos[1], 300.0f);
    // Filling the work block with junk shows that init sets the checked fields itself. Without it,
    // woken could read 0 merely because the memory happened to be zero.
    for (uint32_t i = 0; i < W::kSize; i += 4) wr<uint32_t>(rdram(), kWork + i, 0xEEEEEEEE);
    caller.call(jointed_arm_init, kArm);
    EXPECT_EQ(destroy.call_count(), 0u);
    EXPECT_EQ(number.last_call().arg(0), D::kTipKind);
    EXPECT_EQ(create.last_call().arg(0), 0x46E42433u);
    EXPECT_EQ(create.last_call().arg(1), 0u);
    EXPECT_EQ(create.last_call().arg(3), bits(-0.001f));
    EXPECT_EQ(attach.last_call().arg(0), kArm);
    EXPECT_EQ(attach.last_call().arg(1), kTip);
    EXPECT_EQ(get(kWork, W::tip), kTip);
    EXPECT_FLOAT_EQ(get(kWork, W::rest_y), 300.0f);
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_pos[1]), 428.0f);
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), 90.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::bend), 30.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::tip_angle), 90.0f);
    EXPECT_EQ(get(kWork, W::woken), 0u);
    // Init also computes the segment angles from the bend: the third joint past the base is turned
    // by -3 * 30 = -90.
    EXPECT_FLOAT_EQ(W::angles.get(rdram(), kWork, 3), -90.0f);
    EXPECT_EQ(get(kArm, GameObject::state_routine), game::address_of<jointed_arm_rise>());
    EXPECT_EQ(get(kArm, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kArmGfx, ObjGfx::draw_b), game::address_of<jointed_arm_draw>());
    EXPECT_EQ(get(kArmGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kArmHeader, ProbeHeader::contact_routine), game::address_of<jointed_arm_contact>());
    // The tip.
    EXPECT_EQ(get(kTip, GameObject::state_routine), game::address_of<jointed_arm_tip_state>());
    // The tip has no init call of its own in this test, so its state, pivot, graphics and contact
    // routine must all have been set by the arm's init.
    EXPECT_EQ(get(kTip, GameObject::sub_state), 1);
    EXPECT_FLOAT_EQ(get(kTip, GameObject::pivot[1]), 16.0f);
    EXPECT_EQ(get(kTipGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kTipHeader, ProbeHeader::contact_routine), game::address_of<jointed_arm_tip_contact>());
    EXPECT_EQ(join.last_call().arg(0), kTip);
}

// Each thing init can fail to get must end in exactly one destroy of the arm. The number 1023 is
// the answer for no free number; that case still offers a valid tip from object_create, so only
// the number can be the cause.
TEST_P(JointedArmTest, WithoutWorkOrTipTheArmIsDestroyed) {
    FakeFunction& alloc = replace<object_work_alloc>("work");
    FakeFunction& number = replace<kind_free_instance_number>("number");
    FakeFunction& create = replace<object_create>("create");
    replace<object_child_attach>("attach");
    replace<object_join_contact_lists>("join");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    struct Case {
        uint32_t work, number, made;
        bool state_set;
    };
    for (const Case c : {Case{0, 5, kTip, false}, Case{kWork, 1023, kTip, true}, Case{kWork, 5, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.work << " " << c.number << " " << c.made);
        alloc.returns(c.work);
        number.returns(c.number);
        create.returns(c.made);
        // A marker that matches no routine. If it is still there afterwards, init gave up before
        // setting the state.
        put(kArm, GameObject::state_routine, 0x80001234u);
        // The stale tip pointer must be cleared even when no tip is made, so that later code does
        // not follow it.
        put(kWork, W::tip, 0x80001234u);
        // The fakes keep counting across the cases, so only the difference belongs to this one.
        const size_t destroyed = destroy.call_count();
        caller.call(jointed_arm_init, kArm);
        ASSERT_EQ(destroy.call_count() - destroyed, 1u);
        EXPECT_EQ(destroy.last_call().arg(0), kArm);
        // Without a work block init stops before the state is set; when only the tip fails, the
        // arm has already been set up and is destroyed afterwards.
        EXPECT_EQ(get(kArm, GameObject::state_routine) != 0x80001234u, c.state_set);
        if (c.work != 0) {
            EXPECT_EQ(get(kWork, W::tip), 0u);
        }
    }
}

// Joint i is turned by -bend * min(i, 15 - i), so the angles grow to the middle and shrink back to
// 0 at the end. With a bend of 2, joints 7 and 8 both get -14.
TEST_P(JointedArmTest, TheBendIsSymmetricAndAStraightStripStacksItsSegments) {
    put(kWork, W::bend, 2.0f);
    caller.call(jointed_arm_segment_angles, kWork);
    const std::vector<float> bent = {0, -2, -4, -6, -8, -10, -12, -14, -14, -12, -10, -8, -6, -4, -2, 0};
    for (uint32_t i = 0; i < 16; i++) EXPECT_FLOAT_EQ(W::angles.get(rdram(), kWork, i), bent[i]) << i;
    put(kWork, W::bend, 0.0f);
    caller.call(jointed_arm_segment_angles, kWork);
    for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(W::angles.get(rdram(), kWork, i), 0.0f) << i;
    // The strip takes 34 vertices of 16 bytes: a base pair, then one pair for each of the 16
    // segments. Segment k's pair starts at vertex 2k + 2, so the last vertex is number 33.
    const uint32_t area = 0x80304000;
    caller.call(jointed_arm_build, area, kWork);
    EXPECT_EQ(rd<uint32_t>(rdram(), area + 12), 0xA0A0A000u) << "the base pair as its templates";
    EXPECT_EQ(rd<uint32_t>(rdram(), area + 16 + 12), 0xA0A0A001u);
    EXPECT_EQ(rd<uint32_t>(rdram(), area + 32 + 12), 0xA0A0A002u) << "each segment pair from the next two";
    EXPECT_EQ(rd<uint32_t>(rdram(), area + 33 * 16 + 12), 0xA0A0A003u);
    EXPECT_EQ(rd<uint32_t>(rdram(), area + 33 * 16 + 8), 0x00200040u);
    // With no bend the segments stack straight up, each 16 long and 32 wide. Segment 15 ends at 16
    // + 240 = 256 and its centre lies half a segment below that, at 248; the contact code and the
    // tip's placement rely on these centres.
    for (const uint32_t k : {0u, 7u, 15u}) {
        const uint32_t a = area + 16 * (2 * k + 2);
        EXPECT_EQ(rd<int16_t>(rdram(), a), 16) << k;
        EXPECT_EQ(rd<int16_t>(rdram(), a + 2), int16_t(16 + 16 * k)) << k;
        EXPECT_EQ(rd<int16_t>(rdram(), a + 16), -16) << k;
        EXPECT_FLOAT_EQ(rd<float>(rdram(), W::centre(kWork, k) + 4), 8.0f + 16.0f * k) << k;
    }
}

// Checks the whole display list word by word for three texture sizes, then the case where the
// frame buffer lacks room.
TEST_P(JointedArmTest, TheDrawLoadsTheTextureAndDrawsTheStripFromFrameMemory) {
    replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    FakeFunction& value = replace<object_kind_value>("kind value");
    put(kArmGfx, ObjGfx::palette, 0x80510000u);
    put(game::FrameBuild::current_buffer, kFrame);
    struct Case {
        uint32_t width, height, load_word;
    };
    // The load length saturates at 2047; a row under 8 texels steps 0x800.
    for (const Case c : {Case{32, 64, 0x073FF200u}, Case{64, 128, 0x077FF100u}, Case{4, 8, 0x0700F800u}}) {
        SCOPED_TRACE(c.width);
        // The second argument selects the value: 0 asks for the width, anything else here gives
        // the height.
        value.does([c](uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r5 == 0 ? c.width : c.height; });
        // Both ends are reset for each case, because a draw moves both: commands grow up from the
        // cursor while the vertices are taken off the end.
        record<game::GfxBuffer>(kFrame).set(game::GfxBuffer::cursor, kList).set(game::GfxBuffer::end, 0x80308000u);
        caller.call(jointed_arm_draw, kFrame, kArm);
        const uint32_t v = 0x80308000u - D::kVertexArea;
        EXPECT_EQ(get(kFrame, game::GfxBuffer::end), v);
        EXPECT_EQ(palette.last_call().arg(1), 2u);
        EXPECT_EQ(palette.last_call().arg(2), 1u) << "256 colours";
        EXPECT_EQ(palette.last_call().arg(3), 0x80510000u);
        // A 32 by 64 image of one-byte texels loads as 1024 halfwords, sent less one as 0x3FF, and
        // its row of four 64-bit words gives the step 2048 / 4 = 0x200. The first vertex load
        // takes 32 vertices, 512 bytes. The strip has 34, so a second load fetches the last four,
        // starting at vertex 30, 480 bytes in, before the tip list is drawn.
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {0xFD500000, 0x80500000},
            {0xF5500000, 0x07018000},
            {0xE6000000, 0},
            {0xF3000000, c.load_word},
            {0xE7000000, 0},
            {0xF5480000 | (c.width / 8) << 9, 0},
            {0xF2000000, (c.width - 1) * 4 << 12 | (c.height - 1) * 4},
            {0x040081FF, v},
            {0x06000000, base + D::kStripList},
            {0x0400103F, v + 480},
            {0x06000000, base + D::kTipList}};
        EXPECT_EQ(display_list(kList, get(kFrame, game::GfxBuffer::cursor)), expected);
        EXPECT_EQ(rd<uint32_t>(rdram(), v + 12), 0xA0A0A000u) << "the strip built there";
    }
    // No room for the vertices: nothing.
    record<game::GfxBuffer>(kFrame).set(game::GfxBuffer::cursor, kList).set(game::GfxBuffer::end, kList + 500);
    // The 34 vertices need 544 bytes and only 500 are left. The draw must then leave both cursor
    // and end as they were, or later drawing would start from a half-used buffer.
    caller.call(jointed_arm_draw, kFrame, kArm);
    EXPECT_EQ(get(kFrame, game::GfxBuffer::cursor), kList);
    EXPECT_EQ(get(kFrame, game::GfxBuffer::end), kList + 500);
}

// The tip sits at the last segment's centre, turned by the arm's angle and with y negated. For the
// centre (10, 200), 90 degrees gives (-200, -10) and 0 degrees gives (10, -200). The tip's own
// rotation comes from tip_angle, independent of the angle passed in.
TEST_P(JointedArmTest, TheTipRidesAtTheLastJointAndPlaysItsPosesOnce) {
    wr<float>(rdram(), W::centre(kWork, 15), 10.0f);
    wr<float>(rdram(), W::centre(kWork, 15) + 4, 200.0f);
    put(kWork, W::tip_angle, 33.0f);
    caller.call(jointed_arm_place_tip, kWork, bits(90.0f));
    EXPECT_NEAR(get(kTip, GameObject::local_pos[0]), -200.0f, 0.5f);
    EXPECT_NEAR(get(kTip, GameObject::local_pos[1]), -10.0f, 0.5f);
    EXPECT_FLOAT_EQ(get(kTip, GameObject::local_rot[2]), 33.0f);
    caller.call(jointed_arm_place_tip, kWork, bits(0.0f));
    EXPECT_FLOAT_EQ(get(kTip, GameObject::local_pos[0]), 10.0f);
    EXPECT_FLOAT_EQ(get(kTip, GameObject::local_pos[1]), -200.0f);

    // Starts on the second last pose with one call of waiting left. The first call only uses up
    // that wait; the next moves to pose 6 and reloads the wait with the argument 3. Counting 3, 2,
    // 1, 0 means a pose is held for four calls.
    put(kWork, W::pose_step, 5);
    put(kWork, W::pose_wait, 1);
    struct Step {
        uint32_t result;
        uint16_t pose;
        int32_t wait;
    };
    for (const Step s :
         {Step{0, 0, 0}, Step{0, 0x106, 3}, Step{0, 0x106, 2}, Step{0, 0x106, 1}, Step{0, 0x106, 0}, Step{0, 0x107, 3},
          Step{0, 0x107, 2}, Step{0, 0x107, 1}, Step{0, 0x107, 0}, Step{1, 0x107, 3}}) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(jointed_arm_tip_pose_step, kWork, 3u)), s.result);
        EXPECT_EQ(get(kTip, GameObject::frame_id), s.pose);
        EXPECT_EQ(get(kWork, W::pose_wait), s.wait);
    }
    // The last step is kept instead of wrapping to 0: the call that reports 1 reloads the wait but
    // leaves pose 7 showing.
    EXPECT_EQ(get(kWork, W::pose_step), 7);
}

// The arm stands at x 1000 and wakes when the player is less than 200 away along x. At 1199.9 he
// wakes it, at exactly 1200 he does not, and a height of 9000 makes no difference at 800.5.
TEST_P(JointedArmTest, OnlyThePlayersHorizontalDistanceWakesTheArm) {
    arm_in(D::kRise);
    put(kWork, W::bend, 30.0f);
    put(kTip, GameObject::screen_x, 40);
    put(kTip, GameObject::screen_y, 50);
    struct Case {
        bool present;
        float px, py;
        uint32_t woken;
    };
    for (const Case c : {Case{true, 1199.9f, 0.0f, 1}, Case{true, 1200.0f, 0.0f, 0}, Case{true, 800.5f, 9000.0f, 1},
                         Case{true, 799.0f, 0.0f, 0}, Case{false, 1000.0f, 0.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        // In the last case the record still lies right above the arm at x 1000, so it is only the
        // null lookup that keeps the arm asleep.
        player_fake->returns(c.present ? kPlayer : 0);
        // A wake from the case before would otherwise carry over and make the next one look woken.
        put(kWork, W::woken, 0u);
        record<GameObject>(kArm).set(GameObject::world_pos, {1000.0f, 100.0f, 0.0f});
        record<GameObject>(kPlayer).set(GameObject::world_pos, {c.px, c.py, 0.0f});
        const size_t sounds = sound->call_count();
        frame();
        EXPECT_EQ(get(kWork, W::woken), c.woken);
        // Waking plays one sound and a frame without waking plays none.
        ASSERT_EQ(sound->call_count() - sounds, c.woken);
        if (c.woken != 0) {
            EXPECT_EQ(sound->last_call().arg(0), D::kWakeSound);
            EXPECT_EQ(pan->last_call().arg(0), 40u) << "at the tip";
        }
        // The angle is untouched even on the frame that wakes the arm; the rise starts with the
        // following one.
        EXPECT_EQ(get(kArm, GameObject::local_rot[2]), 0.0f) << "it waits";
    }
}

// Two things must both be complete before the arm curls: its height, moving 2 a frame, and its
// progress. On the third frame it is already at 100 but progress is 0.75, so it stays in the rise;
// the fourth completes both.
TEST_P(JointedArmTest, TheRiseStopsAtRestAndCurlsOnlyWithFullProgressThere) {
    arm_in(D::kRise);
    put(kWork, W::woken, 1u);
    put(kWork, W::rest_y, 100.0f);
    put(kArm, GameObject::local_pos[1], 106.0f);
    // Set beforehand to show that the hand-over to the curl clears it: a strike recorded during
    // the rise is not carried on.
    put(kWork, W::struck, 1u);
    struct Step {
        float y, level;
        uint8_t sub;
    };
    // Progress 0.25 a frame reaches 1.0 (within 0.01) on the fourth.
    for (const Step s : {Step{104.0f, 0.25f, D::kRise}, Step{102.0f, 0.5f, D::kRise}, Step{100.0f, 0.75f, D::kRise},
                         Step{100.0f, 1.0f, D::kCurl}}) {
        frame();
        EXPECT_FLOAT_EQ(get(kArm, GameObject::local_pos[1]), s.y);
        EXPECT_FLOAT_EQ(get(kWork, W::level), s.level);
        EXPECT_EQ(get(kArm, GameObject::sub_state), s.sub);
        // Bend and angle are blended by progress, from 30 to 5 and from 90 to 15. At 0.25 they are
        // 23.75 and 71.25.
        EXPECT_FLOAT_EQ(get(kWork, W::bend), 30.0f - 25.0f * s.level);
        EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), 90.0f - 75.0f * s.level);
    }
    EXPECT_EQ(get(kWork, W::timer), 4);
    EXPECT_EQ(get(kWork, W::struck), 0u);
    // Full progress still above its rest: it goes on rising.
    arm_in(D::kRise);
    // The opposite mismatch: progress is full while the arm is still 40 below its rest.
    put(kArm, GameObject::local_pos[1], 140.0f);
    put(kWork, W::level, 1.0f);
    frame();
    EXPECT_EQ(get(kArm, GameObject::sub_state), D::kRise);
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_pos[1]), 138.0f);
}

// The direction to the player is faked, so the target depends on the given angle alone. For 100, f
// is -190 + 360 = 170, outside the range but below 180, so the target is 135. For 80, f is 190,
// past the limit, and the target is 0.
TEST_P(JointedArmTest, TheAimClampsToTheEndsOfItsRangeAndStepsADegree) {
    FakeFunction& direction = replace<vector_angle_degrees>("direction");
    struct Case {
        float d, target;
    };
    // f = -d - 90 (+360 above -90); out of 0..135: 135 below the limit 180, else 0.
    for (const Case c : {Case{-100.0f, 10.0f}, Case{-225.0f, 135.0f}, Case{-226.0f, 135.0f}, Case{170.0f, 100.0f},
                         Case{100.0f, 135.0f}, Case{-80.0f, 0.0f}, Case{-90.0f, 0.0f}, Case{80.0f, 0.0f}}) {
        SCOPED_TRACE(c.d);
        direction.returns_f(c.d);
        // Starting again from 50 makes each case a single step of one degree, to 51 or 49; no
        // target equals 50, so there is a step in each.
        put(kWork, W::tip_angle, 50.0f);
        caller.call(jointed_arm_aim, kWork);
        EXPECT_FLOAT_EQ(get(kWork, W::tip_target), c.target);
        EXPECT_FLOAT_EQ(get(kWork, W::tip_angle), c.target > 50.0f ? 51.0f : 49.0f);
    }
    player_fake->returns(0);
    // Without a player the aim has nothing to compute from and must keep the previous target.
    put(kWork, W::tip_target, 7.0f);
    caller.call(jointed_arm_aim, kWork);
    EXPECT_FLOAT_EQ(get(kWork, W::tip_target), 7.0f);
}

// Follows a strike from the sway through the straightening into the fall. Arm and tip must both
// leave the contact lists at once, so that a broken arm takes no further contacts.
TEST_P(JointedArmTest, AStrikeLeavesTheListsAndStraightensToTheFall) {
    FakeFunction& leave = replace<object_leave_contact_lists>("leave");
    put(kArmHeader, ProbeHeader::want_list1, int16_t{1});
    put(kTipHeader, ProbeHeader::want_list1, int16_t{1});
    put(kArm, GameObject::screen_x, 11);
    arm_in(D::kSway);
    put(kWork, W::timer, 3);
    put(kWork, W::bend, 6.0f);
    put(kArm, GameObject::local_rot[2], 30.0f);
    put(kWork, W::level, 0.5f);
    // One frame without a strike first, to show that swaying alone does not leave the lists.
    frame();
    EXPECT_EQ(leave.call_count(), 0u) << "not struck";
    put(kWork, W::struck, 1u);
    frame();
    // Read after the striking frame, since that frame may still have swayed the arm. The kept
    // values must equal these, because the straightening blends from them towards a bend of 12 and
    // an angle of 20; a mismatch would make the arm jump.
    const float bend = get(kWork, W::bend), angle = get(kArm, GameObject::local_rot[2]);
    ASSERT_EQ(leave.call_count(), 2u);
    EXPECT_EQ(leave.calls()[0].arg(0), kArm);
    EXPECT_EQ(leave.calls()[1].arg(0), kTip);
    EXPECT_EQ(get(kArmHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kTipHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(sound->last_call().arg(0), D::kBreakSound);
    // The break sound is panned by the arm's screen position, 11, whereas the wake sound uses the
    // tip's.
    EXPECT_EQ(pan->last_call().arg(0), 11u);
    EXPECT_EQ(get(kArm, GameObject::sub_state), D::kStraighten);
    EXPECT_EQ(get(kWork, W::level), 0.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::kept_bend), bend);
    EXPECT_FLOAT_EQ(get(kWork, W::kept_angle), angle);
    // Straightening at 0.5 a frame: full after two frames, but the tip must
    // also have turned onto its target (10 degrees a frame).
    put(kWork, W::tip_angle, 40.0f);
    frame();
    EXPECT_FLOAT_EQ(get(kWork, W::level), 0.5f);
    EXPECT_FLOAT_EQ(get(kWork, W::bend), bend + (12.0f - bend) * 0.5f);
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), angle + (20.0f - angle) * 0.5f);
    int frames = 1;
    // The limit of 40 frames turns a state that does not end into a failed check instead of an
    // endless loop.
    while (get(kArm, GameObject::sub_state) == D::kStraighten && frames < 40) {
        frame();
        frames++;
        // As long as the arm is still straightening, the tip must be short of its target, so the
        // hand-over comes on the very frame the tip arrives.
        if (get(kArm, GameObject::sub_state) == D::kStraighten) {
            EXPECT_NE(get(kWork, W::tip_angle), get(kWork, W::tip_target));
        }
    }
    EXPECT_EQ(get(kArm, GameObject::sub_state), D::kFall);
    EXPECT_EQ(get(kWork, W::tip_angle), get(kWork, W::tip_target));
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), 20.0f);
    // Entering the fall loads 30 frames of shaking, the countdown that the fall test shortens to
    // 2.
    EXPECT_EQ(get(kWork, W::timer), 30);
    EXPECT_GT(frames, 2);
}

// Covers the shake, the accelerating fall with its shards, and the release of the whole object
// tree at the end.
TEST_P(JointedArmTest, TheFallShakesThenTipsOverSheddingShardsAndEndsPastMinusFifty) {
    FakeFunction& tree = replace<object_tree_release>("tree release");
    FakeFunction& random = replace<random_next>("random").returns(3);
    FakeFunction& effect = fake(0x807E0000, "effect by kind");
    std::vector<std::pair<float, float>> shards;
    // The position is read while the call is running, because the pointer leads to memory the
    // caller may reuse for the next shard.
    effect.does([&](uint8_t* rdram, zadove_context* ctx) {
        const auto at = static_cast<uint32_t>(ctx->r4);
        shards.emplace_back(rd<float>(rdram, at), rd<float>(rdram, at + 4));
        EXPECT_EQ(static_cast<uint32_t>(ctx->r6), D::kHitEffectKind);
    });
    wr<uint32_t>(rdram(), kSlots + 4 * 6, 0x807E0000u);
    arm_in(D::kFall);
    record<GameObject>(kArm).set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
    put(kArm, GameObject::local_rot[2], 20.0f);
    put(kWork, W::timer, 2);
    // Counts down to the next shards. At 1 the first falling frame sheds some straight away and
    // reloads the count with 4.
    put(kArm, GameObject::kind_word, 1);
    for (const uint8_t b : {0, 1, 2}) put(game::Rumble::strength[b], uint8_t{0});
    frame();
    EXPECT_EQ(get(game::Rumble::strength[0]), 0);
    // The timer reaches 0 here and sets off the rumble, but the angle stays at 20: the fall itself
    // begins one frame later.
    frame();
    EXPECT_EQ(get(game::Rumble::strength[0]), 70);
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5);
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), 20.0f);
    EXPECT_TRUE(shards.empty());
    // Falling: -1, -2, ... a frame, at most -5; shards every fourth frame.
    frame();
    EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), 19.0f);
    EXPECT_EQ(sound->last_call().arg(0), D::kDebrisSound);
    EXPECT_EQ(random.call_count(), 1u);
    // 3 modulo (|19 - 20| / 10 -> 0, + 6): three shards, 4 and 16 apart.
    ASSERT_EQ(shards.size(), 3u);
    // The shards lie along the arm from its base, at distances 4, 20 and 36. At 19 degrees the
    // first is therefore near (98.7, 46.2).
    const float s = std::sin(19.0f * 3.14159265f / 180.0f), c = std::cos(19.0f * 3.14159265f / 180.0f);
    for (uint32_t j = 0; j < 3; j++) {
        EXPECT_NEAR(shards[j].first, 100.0f - (4.0f + 16.0f * j) * s, 0.1f);
        EXPECT_NEAR(shards[j].second, 50.0f - (4.0f + 16.0f * j) * c, 0.1f);
    }
    EXPECT_EQ(get(kArm, GameObject::kind_word), 4);
    float angle = 19.0f;
    // The first falling frame took 1 degree, so these continue from 2 and then hold at 5, bringing
    // the angle down from 19 to 0.
    for (float speed : {-2.0f, -3.0f, -4.0f, -5.0f, -5.0f}) {
        frame();
        angle += speed;
        EXPECT_FLOAT_EQ(get(kArm, GameObject::local_rot[2]), angle);
    }
    EXPECT_EQ(tree.call_count(), 0u);
    // From 0 this takes eleven frames of 5 degrees and stops at -55, by which time the tree must
    // have been released.
    while (angle >= -50.0f) {
        frame();
        angle -= 5.0f;
    }
    EXPECT_EQ(tree.last_call().arg(0), kArm);
    // An empty effect slot: the shards are skipped, nothing ends.
    wr<uint32_t>(rdram(), kSlots + 4 * 6, 0u);
    put(kArm, GameObject::local_rot[2], 20.0f);
    // Makes shards due on this very frame, so an unchanged count can only come from the empty
    // slot.
    put(kArm, GameObject::kind_word, 1);
    const size_t before = shards.size();
    frame();
    EXPECT_EQ(shards.size(), before);
}

// Only mode 104 counts as a strike; its neighbours 103 and 105 and the mode 0 leave everything
// alone. The tip reaches the struck flag through its parent, the arm, and the arm's work block.
TEST_P(JointedArmTest, OnlyAStrikingTouchBreaksTheArmThroughTheTip) {
    FakeFunction& tree = replace<object_tree_release>("tree release");
    FakeFunction& effect = fake(0x807E0000, "effect by kind");
    std::vector<float> at;
    effect.does([&](uint8_t* rdram, zadove_context* ctx) {
        const auto p = static_cast<uint32_t>(ctx->r4);
        at = {rd<float>(rdram, p), rd<float>(rdram, p + 4), rd<float>(rdram, p + 8)};
    });
    record<GameObject>(kOther).set(GameObject::local_pos, {12.0f, 34.0f, 0.0f});
    for (const uint8_t mode : {103, 0, 105}) {
        put(kOther, GameObject::mode, mode);
        caller.call(jointed_arm_tip_contact, kTip, kOther);
    }
    EXPECT_EQ(tree.call_count(), 0u);
    EXPECT_EQ(get(kWork, W::struck), 0u);
    put(kOther, GameObject::mode, uint8_t{104});
    // An empty effect slot is skipped; the strike still counts.
    caller.call(jointed_arm_tip_contact, kTip, kOther);
    EXPECT_EQ(get(kWork, W::struck), 1u);
    EXPECT_EQ(effect.call_count(), 0u);
    // The striker is used up by the hit: it is the one released, not the tip.
    EXPECT_EQ(tree.last_call().arg(0), kOther);
    wr<uint32_t>(rdram(), kSlots + 4 * 6, 0x807E0000u);
    caller.call(jointed_arm_tip_contact, kTip, kOther);
    ASSERT_EQ(effect.call_count(), 1u);
    // The effect takes x and y from the striker, but its depth is the overlay's own 3.5, not the
    // striker's 0.
    EXPECT_EQ(at, (std::vector<float>{12.0f, 34.0f, 3.5f}));
    EXPECT_EQ(effect.last_call().arg(1), 0u);
    EXPECT_EQ(effect.last_call().arg(2), D::kHitEffectKind);
}

// What a touch does depends on the partner's kind. Kind 0x4001 is hurt anywhere on a segment, 16
// to each side and 8 along it from the centre. Kind 0x4500 is released only close to a centre.
TEST_P(JointedArmTest, TheArmHurtsThePlayerOnASegmentAndStrikesDownOthersNearACentre) {
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& tree = replace<object_tree_release>("tree release");
    FakeFunction& hook = fake(0x807E0100, "arrival hook");
    put(GameGlobals::kAddress, GameGlobals::arrival_hook, 0x807E0100u);
    // Upright and straight: segment k's centre at (0, 8 + 16 k).
    for (uint32_t k = 0; k < 16; k++) {
        wr<float>(rdram(), W::centre(kWork, k), 0.0f);
        wr<float>(rdram(), W::centre(kWork, k) + 4, 8.0f + 16.0f * k);
    }
    record<GameObject>(kArm).set(GameObject::world_pos, {500.0f, 300.0f, 0.0f});
    put(kArm, GameObject::local_rot[2], 0.0f);
    struct Case {
        uint16_t kind;
        float x, y;
        size_t hurts, released, hooked;
    };
    // The centres lie at x 500 and y 308, 324 and on to 548. So y 555 is still on the last
    // segment, which ends at 556, and 560 is past it. For 0x4500, (502, 343) is 2 and 3 off the
    // centre at 340 and counts, while 4 and 4 off does not.
    for (const Case c : {Case{0x4001, 515.0f, 300.5f, 1, 0, 0}, Case{0x4001, 516.5f, 300.5f, 0, 0, 0},
                         Case{0x4001, 490.0f, 555.0f, 1, 0, 0}, Case{0x4001, 500.0f, 560.0f, 0, 0, 0},
                         Case{0x4500, 502.0f, 343.0f, 0, 1, 0}, Case{0x4500, 504.0f, 344.0f, 0, 0, 0},
                         Case{0x4018, 500.0f, 308.0f, 0, 0, 0}, Case{0x4002, 500.0f, 308.0f, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.x << ", " << c.y);
        put(kOther, GameObject::kind_code, c.kind);
        record<GameObject>(kOther).set(GameObject::world_pos, {c.x, c.y, 0.0f});
        const size_t h = hurt.call_count(), r = tree.call_count(), k = hook.call_count();
        caller.call(jointed_arm_contact, kArm, kOther);
        EXPECT_EQ(hurt.call_count() - h, c.hurts);
        EXPECT_EQ(tree.call_count() - r, c.released);
        EXPECT_EQ(hook.call_count() - k, c.hooked);
        if (c.hurts != 0) {
            EXPECT_EQ(hurt.last_call().arg(0), kOther);
            EXPECT_EQ(hurt.last_call().arg(1), kArm);
            EXPECT_EQ(hurt.last_call().arg(3), 0u);
        }
    }
    // A flat arm touches nothing; a partner with no hook set is left alone.
    put(kArm, GameObject::local_scale[0], 0.0f);
    put(kOther, GameObject::kind_code, uint16_t{0x4500});
    record<GameObject>(kOther).set(GameObject::world_pos, {500.0f, 308.0f, 0.0f});
    const size_t released = tree.call_count();
    caller.call(jointed_arm_contact, kArm, kOther);
    EXPECT_EQ(tree.call_count(), released);
    // The scale has to be restored, or the next check would pass because of the flat arm and say
    // nothing about the empty hook.
    put(kArm, GameObject::local_scale[0], 1.0f);
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    put(GameGlobals::kAddress, GameGlobals::arrival_hook, 0u);
    caller.call(jointed_arm_contact, kArm, kOther);
    // The single call is the one from the 0x4002 case above; with the hook cleared, the same touch
    // adds none.
    EXPECT_EQ(hook.call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedArmTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
