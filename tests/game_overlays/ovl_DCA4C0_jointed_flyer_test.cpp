// The jointed flyer at its link address and elsewhere: the sequencer's keys
// and wrap, the children's poses blended across a key, the limbs' fade, the
// state switch, the children it makes or goes without, its seek, drift and
// recoil, its states' ends and its contacts.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/jointed_flyer.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::JointedFlyerPose;
using game::JointedFlyerSequence;
using game::JointedFlyerWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::JointedFlyerOverlay;

// The suites run at the link address and at one other, so every address inside the overlay is
// worked out from base, and kLink serves only as a test parameter.
constexpr uint32_t kRom = 0xDCA4C0, kLink = 0x806ADD40;
constexpr uint32_t kFlyer = 0x80300000, kPlayer = 0x80300400, kOther = 0x80300800;
constexpr uint32_t kChildren = 0x80310000;  // limbs 0-2, then the panel, 0x400 apart
constexpr uint32_t kGfx = 0x80320000;       // display records, 0x100 apart
// The flyer's probe set points at the header, and the header is where init has to leave the
// contact routine.
constexpr uint32_t kSet = 0x80302000, kHeader = 0x80302100;
// The three sequence tables lie 16 bytes apart, which is room for three one-byte durations and
// four two-byte rows. A longer test sequence needs wider spacing.
constexpr uint32_t kDurations = 0x80303000, kLimbRows = 0x80303010, kPanelRows = 0x80303020;
constexpr uint32_t kRoutines = 0x807E0000;  // stand-in state routine of state s at +0x10 s

uint32_t child_at(uint32_t i) { return kChildren + 0x400 * i; }

// Builds a flyer by hand, with work record, limbs and panel already in place, so that single
// routines can be called without running init or the object core. Random draws, sounds, events and
// releases go to fakes. Routines are called directly, because the state table holds addresses that
// are only compared and never run here.
class JointedFlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Draws are taken from the front, one for each call. Once the list is empty each draw is 0,
    // which seek reads as even and so as a decision to aim.
    std::vector<uint32_t> randoms;
    FakeFunction* sound = nullptr;
    FakeFunction* event = nullptr;
    FakeFunction* release = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // State s gets the address kRoutines + 0x10 * s, so a test can tell from state_routine
        // alone which state was entered; state 8 gives kRoutines + 0x80. All nine sequences share
        // the same tables, so the timing is the same in whichever state a test enters.
        for (uint32_t s = 0; s < 9; s++) {
            wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * s, kRoutines + 0x10 * s);
            const uint32_t q = base + Data::kSequences + JointedFlyerSequence::kSize * s;
            put(q, JointedFlyerSequence::durations, kDurations);
            put(q, JointedFlyerSequence::keys, uint8_t{3});
            put(q, JointedFlyerSequence::limb_rows, kLimbRows);
            put(q, JointedFlyerSequence::panel_poses, kPanelRows);
        }
        // Keys of 4, 1 and 2 frames; limb rows 0, 1, 2 and 3 past the last;
        // panel poses 0, 1, 0.
        const uint8_t durations[3] = {4, 1, 2};
        // There are three durations but four rows, because a limb in the last key is blended
        // toward the row after it. With only three rows that blend would read past the table.
        for (uint32_t k = 0; k < 4; k++) {
            if (k < 3) wr<uint8_t>(rdram(), kDurations + k, durations[k]);
            wr<int16_t>(rdram(), kLimbRows + 2 * k, static_cast<int16_t>(k));
            wr<int16_t>(rdram(), kPanelRows + 2 * k, static_cast<int16_t>(k == 1 ? 1 : 0));
        }
        // Limb entry i of row r: x 10 r + i, y -4 r, scale r + 1, angle 30 r,
        // mirrored in odd rows, frame 100 r + i.
        for (uint32_t r = 0; r < 4; r++) {
            // Each field differs by row and by limb, so a wrong index shows up in the result. Limb
            // 2 of row 1, for example, has x 12, y -4, scale 2, angle 30, the mirror flag and
            // frame 102.
            for (uint32_t i = 0; i < 3; i++) {
                record<JointedFlyerPose>(base + Data::kLimbPoses + Data::kLimbRow * r + JointedFlyerPose::kSize * i)
                    .set(JointedFlyerPose::x, static_cast<int16_t>(10 * r + i))
                    .set(JointedFlyerPose::y, static_cast<int16_t>(-4 * static_cast<int32_t>(r)))
                    .set(JointedFlyerPose::scale_x, static_cast<float>(r + 1))
                    .set(JointedFlyerPose::scale_y, static_cast<float>(r + 1))
                    .set(JointedFlyerPose::angle, static_cast<int16_t>(30 * r))
                    .set(JointedFlyerPose::flag, static_cast<uint8_t>(r & 1))
                    .set(JointedFlyerPose::frame, static_cast<int16_t>(100 * r + i));
            }
        }
        record<JointedFlyerPose>(base + Data::kPanelPoses)
            .set(JointedFlyerPose::x, int16_t{5})
            .set(JointedFlyerPose::y, int16_t{6})
            .set(JointedFlyerPose::scale_x, 1.0f)
            .set(JointedFlyerPose::scale_y, 1.0f)
            .set(JointedFlyerPose::angle, int16_t{45})
            .set(JointedFlyerPose::frame, int16_t{7});
        // Only the flag is written for panel pose 1. Key 1 shows this pose, and the fade test
        // relies on it to turn the limbs' fade downward.
        put(base + Data::kPanelPoses + JointedFlyerPose::kSize, JointedFlyerPose::flag, uint8_t{1});
        // Each pair is an offset in the overlay and the value to put there. The offset is held as
        // a float and cast back below, which is exact for whole numbers up to 2^24. Most values
        // are sums of powers of two, so the results worked out from them can be compared with
        // EXPECT_EQ.
        const float constants[][2] = {
            {Data::kSeekNearX, 0.5f},    {Data::kSeekNearXOffset, 4.0f}, {Data::kSeekFarX, 0.25f},
            {Data::kSeekStepX, 0.125f},  {Data::kSeekNearY, 0.5f},       {Data::kSeekNearYOffset, 2.0f},
            {Data::kSeekFarY, 0.25f},    {Data::kSeekStepY, 0.125f},     {Data::kSeekDamping, 0.5f},
            {Data::kDriftDamping, 0.5f}, {Data::kRecoilLateStep, 0.1f},  {Data::kRecoilDownStep, 0.2f},
            {Data::kRecoilUpStep, 0.3f}, {Data::kEntrySlide, 2.0f},      {Data::kShrink, 0.25f},
            {Data::kVanishScale, 0.5f},  {Data::kHitSpeedUp, 0.5f},      {Data::kLimbDepth, 3.0f}};
        for (const auto& c : constants) wr<float>(rdram(), base + static_cast<uint32_t>(c[0]), c[1]);
        // With 2 hit points the flyer survives two hits and is defeated by the third. Sound column
        // 10 is the value the entry test expects to see again once the entry's table sound has
        // been stopped.
        make<GameObject>(kFlyer)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::hit_points, 2)
            .set(GameObject::sound_column, int16_t{10});
        make<ObjProbeSet>(kSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The work record has to exist before the writes below, since work() reads its address
        // from the flyer.
        caller.call(object_work_alloc, kFlyer, JointedFlyerWork::kSize);
        for (uint32_t i = 0; i < 4; i++) {
            // Display record 0 belongs to the flyer itself, so child i uses record i + 1 and the
            // panel ends up at kGfx + 0x400.
            make<GameObject>(child_at(i)).set(GameObject::gfx, kGfx + 0x100 * (i + 1));
            if (i < 3) put(work(), JointedFlyerWork::limbs[i], child_at(i));
        }
        // Clears all five display records, the flyer's and its four children's, so that a colour
        // found there later was written by the routine under test.
        for (uint32_t a = kGfx; a < kGfx + 0x500; a += 4) wr<uint32_t>(rdram(), a, 0u);
        put(work(), JointedFlyerWork::panel, child_at(3));
        // Init is not run in this fixture, so the factor it would set is written here. Seek
        // multiplies its target speed by it, and a zero would keep the flyer still.
        put(work(), JointedFlyerWork::speed_factor, 1.0f);
        make<GameObject>(kPlayer).set(GameObject::kind_code, uint16_t{0x4001});
        make<GameObject>(kOther);
        replace<player_find>("player").returns(kPlayer);
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 0;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.erase(randoms.begin());
            }
            game::ret(ctx, r);
        });
        sound = &replace<sound_request_effect>("sound");
        event = &replace<sound_request_event>("event");
        release = &replace<object_tree_release>("release");
    }
    // Read afresh on each call, because the derived fixture frees this record and init then
    // allocates another.
    uint32_t work() const { return get(kFlyer, GameObject::work); }
    zadove::test::Record<GameObject> flyer() { return record<GameObject>(kFlyer); }
    zadove::test::Record<GameObject> child(uint32_t i) { return record<GameObject>(child_at(i)); }
    // The third argument picks the state and the last one becomes the flyer's motion_index.
    void enter(uint32_t state) { caller.call(jointed_flyer_set_state, kFlyer, 1u, state, 0u); }
    // The step's result is 1 on the call that goes from the last key back to key 0, and 0 on the
    // others.
    uint32_t wrapped() { return static_cast<uint32_t>(caller.call(jointed_flyer_sequence_step, kFlyer)); }
    // Lists the effect ids in the order they were asked for. Events go to a separate fake and do
    // not appear here.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    // Takes red, green and blue of the panel's display record. The fourth component is left out,
    // since the tests look at it only as the limbs' fade level.
    std::vector<uint8_t> panel_rgb() {
        const uint32_t g = kGfx + 0x400;
        return {get(g, ObjGfx::prim_colour[0]), get(g, ObjGfx::prim_colour[1]), get(g, ObjGfx::prim_colour[2])};
    }
};

// The overlay's entry routine is at its very start, so it is called at base with a pointer to a
// kind code. Code 0 shows that the answer does not depend on the kind.
TEST_P(JointedFlyerTest, EntryGivesTheOneInitForEveryCode) {
    constexpr uint32_t kCode = 0x80304000;
    for (const uint16_t code : {uint16_t{0x4599}, uint16_t{0x459A}, uint16_t{0}}) {
        wr<uint16_t>(rdram(), kCode, code);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kCode)), game::address_of<jointed_flyer_init>());
    }
}

// Keys of 4, 1 and 2 frames make a round of 7. The fourth call reaches key 1, the fifth key 2, and
// the seventh goes back to key 0 and reports the wrap. Two more calls show that it is reported
// only once.
TEST_P(JointedFlyerTest, SequencerStepsItsKeysAndWrapsOnce) {
    enter(2);
    std::vector<uint32_t> keys, wraps;
    for (int i = 0; i < 9; i++) {
        wraps.push_back(wrapped());
        keys.push_back(get(work(), JointedFlyerWork::key));
    }
    EXPECT_EQ(keys, (std::vector<uint32_t>{0, 0, 0, 1, 2, 2, 0, 0, 0}));
    EXPECT_EQ(wraps, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_P(JointedFlyerTest, LimbsStandAtTheKeyAndBlendTowardTheNext) {
    // Different factors in x and y show that each axis takes its own part of the flyer's scale.
    flyer().set(GameObject::local_scale, {2.0f, 0.5f, 1.0f});
    enter(2);  // key 0, frame 0: exactly row 0
    EXPECT_EQ(child(1).get(GameObject::local_pos, 0), 1.0f * 2.0f);
    // A limb's y has 37 added before it is scaled. Row 0 has y 0, so (0 + 37) * 0.5 = 18.5.
    EXPECT_EQ(child(1).get(GameObject::local_pos, 1), 37.0f * 0.5f);
    EXPECT_EQ(child(1).get(GameObject::local_scale, 0), 2.0f);
    EXPECT_EQ(child(1).get(GameObject::frame_id), 1);
    EXPECT_EQ(child(1).get(GameObject::pose), 0);
    // Panel pose 0: not blended, scaled with the flyer.
    EXPECT_EQ(child(3).get(GameObject::local_pos, 0), 10.0f);
    // The panel's y is 6 * 0.5 = 3, so the 37 added for the limbs is not added for the panel.
    EXPECT_EQ(child(3).get(GameObject::local_pos, 1), 3.0f);
    EXPECT_EQ(child(3).get(GameObject::local_rot, 2), 45.0f);
    EXPECT_EQ(child(3).get(GameObject::frame_id), 7);

    // Writing key and frame moves nothing by itself; the children are placed when the pose routine
    // runs, so each change below is followed by a call to it.
    put(work(), JointedFlyerWork::frame, 1u);  // a quarter of key 0's four frames
    caller.call(jointed_flyer_pose_children, kFlyer);
    // Limb 2 has x 2 in row 0 and 12 in row 1. A quarter of the way that is 12 * 0.25 + 2 * 0.75 =
    // 4.5, and the flyer's scale of 2 makes it 9.
    EXPECT_FLOAT_EQ(child(2).get(GameObject::local_pos, 0), (12.0f * 0.25f + 2.0f * 0.75f) * 2.0f);
    // Only the table's y is blended: -4 * 0.25 + 37 = 36, then halved to 18.
    EXPECT_FLOAT_EQ(child(2).get(GameObject::local_pos, 1), (-4.0f * 0.25f + 37.0f) * 0.5f);
    EXPECT_FLOAT_EQ(child(2).get(GameObject::local_scale, 1), (2.0f * 0.25f + 1.0f * 0.75f) * 0.5f);
    EXPECT_FLOAT_EQ(child(2).get(GameObject::local_rot, 2), 30.0f * 0.25f);
    EXPECT_EQ(child(2).get(GameObject::frame_id), 2) << "the key's frame, not blended";

    // Key 2 lasts two frames, so frame 1 is halfway between row 2 and row 3. Limb 0 has x 20 and
    // 30 there, which gives 25, and 50 after scaling.
    put(work(), JointedFlyerWork::key, 2u);  // the last key blends toward the row past it
    put(work(), JointedFlyerWork::frame, 1u);
    caller.call(jointed_flyer_pose_children, kFlyer);
    EXPECT_FLOAT_EQ(child(0).get(GameObject::local_pos, 0), (30.0f * 0.5f + 20.0f * 0.5f) * 2.0f);
    // The mirror flag is taken from the current key's row, here row 2, even when the limb is
    // halfway to the mirrored row 3.
    EXPECT_EQ(child(0).get(GameObject::pose), 0);
    put(work(), JointedFlyerWork::key, 1u);
    put(work(), JointedFlyerWork::frame, 0u);
    caller.call(jointed_flyer_pose_children, kFlyer);
    EXPECT_EQ(child(0).get(GameObject::pose), 1) << "row 1 is mirrored";
}

// The level moves by 5 a call and is held to 0 through 255: 252 would go to 257 and stops at 255,
// and 3 would go to -2 and stops at 0. Without the bounds it would wrap when written into a colour
// byte.
TEST_P(JointedFlyerTest, LimbsFadeByFivesWithinTheirBounds) {
    enter(2);
    struct Case {
        uint32_t key, level, after;
    };
    // Panel pose 1 (key 1) fades out, pose 0 in.
    for (const Case c :
         {Case{0, 0, 5}, Case{0, 252, 255}, Case{0, 255, 255}, Case{1, 255, 250}, Case{1, 3, 0}, Case{1, 0, 0}}) {
        put(work(), JointedFlyerWork::key, c.key);
        put(work(), JointedFlyerWork::fade, c.level);
        caller.call(jointed_flyer_fade_step, kFlyer);
        EXPECT_EQ(get(work(), JointedFlyerWork::fade), c.after);
        // Each limb gets the same level as its fourth colour component. The + 1 skips the flyer's
        // own display record.
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kGfx + 0x100 * (i + 1), ObjGfx::prim_colour[3]), c.after);
    }
    // Nothing is compared after this call; it only has to return without using the empty limb
    // entry as an object.
    put(work(), JointedFlyerWork::limbs[1], 0u);  // a missing limb is passed over
    caller.call(jointed_flyer_fade_step, kFlyer);
}

// State 8 is the children's state: it sets the routine and motion index but leaves key and frame
// alone and makes no sound. State 3 goes back to key 0, frame 0, poses the children and plays 643.
// State 4 adds no sound, so the list stays at one.
TEST_P(JointedFlyerTest, StateSwitchRestartsTheSequenceExceptForTheChildren) {
    put(work(), JointedFlyerWork::key, 2u);
    put(work(), JointedFlyerWork::frame, 1u);
    caller.call(jointed_flyer_set_state, kFlyer, 1u, 8u, 5u);
    EXPECT_EQ(flyer().get(GameObject::state_routine), kRoutines + 0x80);
    EXPECT_EQ(flyer().get(GameObject::motion_index), 5);
    EXPECT_EQ(get(work(), JointedFlyerWork::key), 2u);
    EXPECT_TRUE(sounds().empty());
    caller.call(jointed_flyer_set_state, kFlyer, 1u, 3u, 5u);
    EXPECT_EQ(get(work(), JointedFlyerWork::key), 0u);
    EXPECT_EQ(get(work(), JointedFlyerWork::frame), 0u);
    EXPECT_EQ(child(0).get(GameObject::frame_id), 0) << "the first pose at once";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{643}));
    caller.call(jointed_flyer_set_state, kFlyer, 1u, 4u, 5u);
    EXPECT_EQ(sounds().size(), 1u);
}

// Runs the real init with object creation, attachment and the panel's image block replaced, so
// that a test decides which children can be made.
class JointedFlyerMaking : public JointedFlyerTest {
protected:
    FakeFunction* instance = nullptr;
    FakeFunction* create = nullptr;
    // The objects that creation hands out, in order. A 0 in the list, or an empty list, stands for
    // an object that could not be made.
    std::vector<uint32_t> made;
    void SetUp() override {
        JointedFlyerTest::SetUp();
        // Any number other than 1023 will do here; 1023 is the answer for no free number, and the
        // test without children returns it.
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t o = 0;
            if (!made.empty()) {
                o = made.front();
                made.erase(made.begin());
            }
            game::ret(ctx, o);
        });
        replace<object_child_attach>("attach");
        replace<quad_grid_block_create>("image").returns(0x80305000);
        // The base fixture has already given the flyer a work record. It is freed and its pointer
        // cleared, in that order, so that the record found after init is the one init made.
        // Clearing the pointer first would lose the record to be freed.
        caller.call(object_work_free, kFlyer);
        flyer().set(GameObject::work, 0u);
    }
};

TEST_P(JointedFlyerMaking, MakesThreeLimbsAndThePanelAndPassesOverOneNotMade) {
    // The 0 comes second, so limb 1 fails while limb 2 and the panel are still asked for.
    made = {child_at(0), 0, child_at(2), child_at(3)};
    caller.call(jointed_flyer_init, kFlyer);
    const uint32_t w = work();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, JointedFlyerWork::limbs[0]), child_at(0));
    EXPECT_EQ(get(w, JointedFlyerWork::limbs[1]), 0u) << "not made, passed over";
    EXPECT_EQ(get(w, JointedFlyerWork::limbs[2]), child_at(2));
    EXPECT_EQ(get(w, JointedFlyerWork::panel), child_at(3));
    EXPECT_EQ(get(w, JointedFlyerWork::logic), game::address_of<jointed_flyer_logic_seek>());
    EXPECT_EQ(get(w, JointedFlyerWork::speed_factor), 1.0f);
    // The upper half of the first argument is the kind: 0x459B for a limb, 0x459A for the panel.
    // The failed limb counts as a call too, so the panel is call 3.
    EXPECT_EQ(create->calls()[0].arg(0), 0x459B2000u);
    EXPECT_EQ(create->calls()[3].arg(0), 0x459A2000u);
    EXPECT_EQ(child(0).get(GameObject::attach_mode), 2);
    // The limb's depth is the overlay's kLimbDepth constant, set to 3 in the fixture.
    EXPECT_EQ(child(0).get(GameObject::local_pos, 2), 3.0f);
    EXPECT_EQ(child(0).get(GameObject::sub_state), Data::kChild);
    EXPECT_EQ(child(0).get(GameObject::motion_index), 1);
    EXPECT_EQ(child(3).get(GameObject::motion_index), 0);
    // The panel keeps its image block in its own work record, and a release routine is set beside
    // it so that the block can be given back when the panel goes.
    EXPECT_EQ(get(child(3).get(GameObject::work), game::JointedFlyerPanelWork::block), 0x80305000u);
    EXPECT_EQ(child(3).get(GameObject::work_release), game::address_of<jointed_flyer_panel_release>());
    EXPECT_EQ(get(kGfx + 0x400, ObjGfx::draw_b), game::address_of<jointed_flyer_panel_draw>());
    // kRoutines itself is state 0's address, so init leaves the flyer in its entry state.
    EXPECT_EQ(flyer().get(GameObject::state_routine), kRoutines);
    EXPECT_EQ(flyer().get(GameObject::hit_points), 2);
    EXPECT_EQ(flyer().get(GameObject::hidden), 1);
    EXPECT_EQ(flyer().get(GameObject::sound_column), 10);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<jointed_flyer_contact>());
}

// Without an instance number for a limb nothing more is made, the flyer
// has no motion logic, and its states run without one.
TEST_P(JointedFlyerMaking, NoInstanceNumberLeavesItWithoutChildrenOrMotionLogic) {
    instance->returns(1023);
    caller.call(jointed_flyer_init, kFlyer);
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(get(work(), JointedFlyerWork::logic), 0u);
    EXPECT_EQ(get(work(), JointedFlyerWork::panel), 0u);
    // Seek and drift both damp the velocity, so a flyer whose logic had run would no longer move
    // at 1.
    flyer().set(GameObject::velocity, {1.0f, 1.0f, 0.0f});
    for (const auto state : {jointed_flyer_state_roam, jointed_flyer_state_hurt, jointed_flyer_state_to_second})
        caller.call(state, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::velocity, 0), 1.0f) << "no logic ran";
}

TEST_P(JointedFlyerTest, SeekDecidesEverySixtyFramesAndStopsOnAnOddDraw) {
    flyer().set(GameObject::world_pos, {300.0f, 100.0f, 0.0f});
    record<GameObject>(kPlayer).set(GameObject::world_pos, {200.0f, 100.0f, 0.0f});
    // The decision counter has to reach 60. These 59 calls find the target speed unchanged, and
    // the next one decides.
    for (int i = 0; i < 59; i++) caller.call(jointed_flyer_logic_seek, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::target_velocity, 0), 0.0f) << "no decision yet";
    randoms = {0, 10, 6};  // even: aim; then r = 10 for x, 6 for y
    caller.call(jointed_flyer_logic_seek, kFlyer);
    EXPECT_EQ(get(work(), JointedFlyerWork::decision), 0u);
    // Within 160 in x, right of the player: -(10 * 0.5 - 4); within 120
    // in y and lower than 48 above it: -(6 * 0.5 - 2).
    EXPECT_EQ(flyer().get(GameObject::target_velocity, 0), -1.0f);
    EXPECT_EQ(flyer().get(GameObject::velocity_step, 0), -0.125f);
    EXPECT_EQ(flyer().get(GameObject::target_velocity, 1), -1.0f);
    // The step is added before the damping: (0 - 0.125) * 0.5 = -0.0625. Damping first would leave
    // -0.125.
    EXPECT_EQ(flyer().get(GameObject::velocity, 0), -0.0625f) << "stepped, then damped";

    // The flyer is now 200 left of the player, beyond the near range of 160. The far rule has no
    // offset: 8 * 0.25 = 2, doubled by the speed factor to 4, and positive because the player is
    // to the right.
    flyer().set(GameObject::world_pos, 0, 0.0f);
    put(work(), JointedFlyerWork::speed_factor, 2.0f);
    // Starting the counter at 59 makes the very next call decide, which saves running the 59
    // waiting frames again.
    put(work(), JointedFlyerWork::decision, 59u);
    randoms = {2, 8, 0};
    caller.call(jointed_flyer_logic_seek, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::target_velocity, 0), 8.0f * 0.25f * 2.0f) << "far and to the left";

    put(work(), JointedFlyerWork::decision, 59u);
    // An odd first draw ends the decision, so no draws for x and y are needed. Both target and
    // step go to 0 and the flyer only coasts on its damping.
    randoms = {1};
    caller.call(jointed_flyer_logic_seek, kFlyer);
    for (uint32_t i = 0; i < 2; i++) {
        EXPECT_EQ(flyer().get(GameObject::target_velocity, i), 0.0f);
        EXPECT_EQ(flyer().get(GameObject::velocity_step, i), 0.0f);
    }
}

TEST_P(JointedFlyerTest, DriftSlowsThenHandsOverToSeek) {
    flyer().set(GameObject::velocity, {4.0f, -2.0f, 0.0f});
    put(work(), JointedFlyerWork::logic, game::address_of<jointed_flyer_logic_drift>());
    caller.call(jointed_flyer_logic_drift, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::velocity, 0), 2.0f);
    // With the call above this makes 59 frames, still in drift; the 60th hands over.
    for (int i = 1; i < 59; i++) caller.call(jointed_flyer_logic_drift, kFlyer);
    EXPECT_EQ(get(work(), JointedFlyerWork::logic), game::address_of<jointed_flyer_logic_drift>());
    caller.call(jointed_flyer_logic_drift, kFlyer);
    EXPECT_EQ(get(work(), JointedFlyerWork::logic), game::address_of<jointed_flyer_logic_seek>());
    // Sixty halvings of 4 would still leave a tiny speed above zero, so an exact 0 shows that the
    // handover clears it.
    EXPECT_EQ(flyer().get(GameObject::velocity, 0), 0.0f);
    EXPECT_EQ(get(work(), JointedFlyerWork::decision), 60u) << "seek decides on its first frame";
}

// Up to count 60 the flyer turns back just outside 40 to 280 on the screen, later outside -40 to
// 360: 39 turns it at count 10 but not at 61. It turns only when moving outward, so a flyer at 39
// already heading right keeps its direction. A turn negates step and target together; otherwise
// the speed would move away from its target.
TEST_P(JointedFlyerTest, RecoilBouncesOffTheScreenEdgesWiderAfterSixtyFrames) {
    struct Case {
        int32_t count, screen_x;
        float step;
        bool flips;
    };
    const Case cases[] = {{10, 39, -0.5f, true},   {10, 39, 0.5f, false},  {10, 281, 0.5f, true},
                          {10, 100, -0.5f, false}, {61, 39, -0.5f, false}, {61, -41, -0.5f, true},
                          {61, 300, 0.5f, false},  {61, 361, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.screen_x);
        // The counter starts one below the case's count because the logic advances it before
        // choosing the bounds. The target is eight steps away, so a single call cannot reach it
        // and the speed afterwards is exactly one step.
        flyer()
            .set(GameObject::kind_word, c.count - 1)
            .set(GameObject::screen_x, c.screen_x)
            .set(GameObject::velocity_step, 0, c.step)
            .set(GameObject::target_velocity, 0, c.step * 8.0f)
            .set(GameObject::velocity, 0, 0.0f);
        caller.call(jointed_flyer_logic_recoil, kFlyer);
        const float s = c.flips ? -c.step : c.step;
        EXPECT_EQ(flyer().get(GameObject::velocity_step, 0), s);
        EXPECT_EQ(flyer().get(GameObject::target_velocity, 0), s * 8.0f);
        EXPECT_EQ(flyer().get(GameObject::velocity, 0), s) << "one step toward the target";
        EXPECT_EQ(flyer().get(GameObject::target_velocity, 1), c.count > 60 ? -1.5f : -1.0f);
    }
    // The count of 120 is used up by this call, which clears the counter and hands over to drift.
    flyer().set(GameObject::kind_word, 120);
    caller.call(jointed_flyer_logic_recoil, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::kind_word), 0);
    EXPECT_EQ(get(work(), JointedFlyerWork::logic), game::address_of<jointed_flyer_logic_drift>());
}

// The approach adds whole steps until the speed has reached or passed the target, without cutting
// the last one short: 0, 0.75, then 1.5 past the target of 1, where it stays.
TEST_P(JointedFlyerTest, SpeedApproachMayPassItsTargetAndThenStays) {
    flyer()
        .set(GameObject::velocity, 1, 0.0f)
        .set(GameObject::target_velocity, 1, 1.0f)
        .set(GameObject::velocity_step, 1, 0.75f);
    std::vector<float> seen;
    for (int i = 0; i < 3; i++) {
        // The routine is given the address of the velocity and an axis index, not the object. It
        // finds target and step from that address, so the three fields must keep their places
        // relative to each other.
        caller.call(jointed_flyer_speed_approach, GameObject::velocity.at(kFlyer), 1u);
        seen.push_back(flyer().get(GameObject::velocity, 1));
    }
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 1.5f, 1.5f}));
}

// The player counts as held only with mode 10 and one of certain sub-states, 10, 11 and 17 among
// them. Sub-state 12 in the same mode, or sub-state 10 in mode 9, does not count, and neither does
// a missing player.
TEST_P(JointedFlyerTest, PlayerHeldOnlyInItsHeldSubStates) {
    struct Case {
        uint8_t mode, sub;
        int32_t held;
    };
    for (const Case c : {Case{10, 10, 1}, Case{10, 11, 1}, Case{10, 17, 1}, Case{10, 12, 0}, Case{9, 10, 0}}) {
        record<GameObject>(kPlayer).set(GameObject::mode, c.mode).set(GameObject::sub_state, c.sub);
        EXPECT_EQ(caller.call(jointed_flyer_player_held), c.held) << int{c.mode} << " " << int{c.sub};
    }
    replace<player_find>("no player").returns(0);
    EXPECT_EQ(caller.call(jointed_flyer_player_held), 0);
}

// Up to count 50 the panel takes one of two tints, chosen by the global frame counter; clocks 4
// and 0 show one each. From 51 it is white again.
TEST_P(JointedFlyerTest, HurtFlashesThePanelWhileTheRecoilIsYoung) {
    enter(Data::kHurt);
    struct Case {
        int32_t count, clock;
        std::vector<uint8_t> rgb;
    };
    for (const Case& c : {Case{10, 4, {255, 128, 128}}, Case{50, 0, {255, 255, 128}}, Case{51, 4, {255, 255, 255}}}) {
        // Key and frame go back to the start so that each case runs the same first frame of the
        // sequence.
        put(work(), JointedFlyerWork::key, 0u);
        put(work(), JointedFlyerWork::frame, 0u);
        flyer().set(GameObject::kind_word, c.count);
        put(GameGlobals::kAddress, GameGlobals::frame_counter, c.clock);
        caller.call(jointed_flyer_state_hurt, kFlyer);
        EXPECT_EQ(panel_rgb(), c.rgb) << c.count;
    }
    put(work(), JointedFlyerWork::panel, 0u);
    // The display record still exists after the panel's pointer is cleared. Neither tint nor white
    // has a green of 7, so any write to it would show.
    put(kGfx + 0x400, ObjGfx::prim_colour[1], uint8_t{7});
    flyer().set(GameObject::kind_word, 10);
    caller.call(jointed_flyer_state_hurt, kFlyer);
    EXPECT_EQ(get(kGfx + 0x400, ObjGfx::prim_colour[1]), 7) << "no panel, no colour";
}

TEST_P(JointedFlyerTest, TimedStateCallsTheDefeatHookAtThirtyAndEndsAtTwoHundredTen) {
    enter(4);
    flyer().set(GameObject::kind_word, 30);
    caller.call(jointed_flyer_state_timed, kFlyer);  // no hook: skipped
    // The event and the freeze both happen without a hook; only the hook call itself is passed
    // over.
    EXPECT_EQ(event->last_call().arg(0), 29u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), 1);
    constexpr uint32_t kHook = 0x807E1000;
    FakeFunction& hook = fake(kHook, "defeat hook");
    put(GameGlobals::kAddress, GameGlobals::pan_event_hook, kHook);
    // The call above has already moved the counter past 30, so it is set back to bring the hook's
    // frame round again.
    flyer().set(GameObject::kind_word, 30);
    caller.call(jointed_flyer_state_timed, kFlyer);
    ASSERT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), kFlyer);
    EXPECT_EQ(hook.last_call().arg(1), 1u);
    EXPECT_EQ(flyer().get(GameObject::kind_word), 31);
    flyer().set(GameObject::kind_word, 210);
    caller.call(jointed_flyer_state_timed, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kTimedEnd);
    EXPECT_EQ(panel_rgb(), (std::vector<uint8_t>{255, 255, 255}));
    // While the player is held nothing moves on.
    record<GameObject>(kPlayer).set(GameObject::mode, uint8_t{10}).set(GameObject::sub_state, uint8_t{11});
    flyer().set(GameObject::kind_word, 5);
    caller.call(jointed_flyer_state_timed, kFlyer);
    // The counter stays at 5, so the whole timed course waits until the player is let go.
    EXPECT_EQ(flyer().get(GameObject::kind_word), 5);
}

// Each call takes 0.25 off the scale: 1 becomes 0.75, then 0.5, then 0.25. The limit of 0.5 has to
// be passed and not just met, so the release comes with the third call. It is replaced here, which
// keeps the flyer readable afterwards.
TEST_P(JointedFlyerTest, VanishingShrinksUntilItGoesWithItsChildren) {
    FakeFunction& gone = replace<object_tree_restore_and_release>("release all");
    enter(Data::kDefeated);
    caller.call(jointed_flyer_state_vanish, kFlyer);
    EXPECT_EQ(flyer().get(GameObject::local_scale, 0), 0.75f);
    caller.call(jointed_flyer_state_vanish, kFlyer);
    EXPECT_EQ(gone.call_count(), 0u) << "0.5 is not below the limit";
    caller.call(jointed_flyer_state_vanish, kFlyer);
    ASSERT_EQ(gone.call_count(), 1u);
    EXPECT_EQ(gone.last_call().arg(0), kFlyer);
}

TEST_P(JointedFlyerTest, EntrySlidesInForEightSequencesThenWaitsAndLetsThePlayerGo) {
    FakeFunction& start = replace<sound_request_table_start_free>("table start").returns(4);
    FakeFunction& busy = replace<sound_request_table_busy>("table busy").returns(1);
    FakeFunction& stop = replace<sound_request_table_stop>("table stop");
    FakeFunction& stage = replace<stage_trigger_hook_call>("stage hook");
    FakeFunction& let_go = replace<shared_state_request_scripted_end>("let go");
    // This makes a sequence 6 + 1 + 2 = 9 frames long. With the fixture's 4 frames key 0 would
    // never reach frame 5, and the event would not be asked for.
    wr<uint8_t>(rdram(), kDurations, uint8_t{6});  // key 0 lasts long enough for its event at frame 5
    enter(Data::kEntry);
    flyer().set(GameObject::local_pos, 0, 200.0f);
    int frames = 0;
    // The entry state is left when state_routine changes, so that is what ends the loop. The bound
    // of 100 stops a flyer that never leaves it.
    while (flyer().get(GameObject::state_routine) == kRoutines && frames < 100) {
        caller.call(jointed_flyer_state_entry, kFlyer);
        frames++;
    }
    EXPECT_EQ(frames, 8 * 9) << "eight sequences of nine frames";
    EXPECT_EQ(flyer().get(GameObject::state_routine), game::address_of<jointed_flyer_entry_end>());
    // Starting at 200 it has only 16 to go. The 72 frames would carry it much further at 2 a
    // frame, so the slide must stop at 184.
    EXPECT_EQ(flyer().get(GameObject::local_pos, 0), 184.0f) << "slid in to its place";
    ASSERT_EQ(event->call_count(), 1u) << "once, in the first sequence";
    EXPECT_EQ(event->last_call().arg(0), 27u);
    EXPECT_EQ(start.last_call().arg(0), 103u);
    // The column returned by the table start is kept on the flyer, and the stop below has to be
    // given the same number.
    EXPECT_EQ(flyer().get(GameObject::sound_column), 4);
    EXPECT_EQ(static_cast<int32_t>(stage.last_call().arg(0)), -100);

    // The end routine asks whether table sound 103 is still busy. The fake says yes, so column 4
    // is stopped and the flyer goes back to column 10.
    for (int i = 0; i < 4; i++) caller.call(jointed_flyer_entry_end, kFlyer);
    EXPECT_EQ(busy.last_call().arg(0), 103u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(flyer().get(GameObject::sound_column), 10);
    EXPECT_EQ(event->last_call().arg(0), 28u);
    // Together with the four calls above this is 68 frames of waiting. The player is let go on the
    // 69th, and the flyer enters its third state with the recoil logic in the same call.
    for (int i = 4; i < 68; i++) caller.call(jointed_flyer_entry_end, kFlyer);
    EXPECT_EQ(let_go.call_count(), 0u);
    caller.call(jointed_flyer_entry_end, kFlyer);
    EXPECT_EQ(let_go.last_call().arg(0), kPlayer);
    EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kThird);
    EXPECT_EQ(get(work(), JointedFlyerWork::logic), game::address_of<jointed_flyer_logic_recoil>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 1);
    EXPECT_EQ(flyer().get(GameObject::run_level), 1);
}

// With no player to let go the entry still ends.
TEST_P(JointedFlyerTest, EntryEndsWithoutAPlayer) {
    replace<player_find>("no player").returns(0);
    FakeFunction& let_go = replace<shared_state_request_scripted_end>("let go");
    enter(Data::kEntry);
    // Counter 68 stands for a wait already served, so one call is enough to end the entry.
    flyer().set(GameObject::kind_word, 68);
    caller.call(jointed_flyer_entry_end, kFlyer);
    EXPECT_EQ(let_go.call_count(), 0u);
    EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kThird);
}

// Each hit takes one hit point and raises the speed factor by 0.5, from 1 to 2 over two hits. The
// third finds no points left and defeats the flyer instead of hurting it.
TEST_P(JointedFlyerTest, ThrownObjectsHurtItTwiceAndDefeatItTheThirdTime) {
    replace<sound_request_table_busy>("busy").returns(0);
    FakeFunction& slot = replace<screen_slot_find>("screen slot").returns(0x80306000);
    replace<screen_slot_unregister>("unregister").returns(1);
    record<GameObject>(kOther).set(GameObject::mode, uint8_t{104}).set(GameObject::world_pos, 0, 500.0f);
    flyer().set(GameObject::world_pos, 0, 300.0f);
    for (const int32_t hp : {2, 1}) {
        // A hit leaves the flyer in the hurt state, where further hits are ignored, so it is put
        // back into an ordinary state before each new one.
        enter(2);
        caller.call(jointed_flyer_contact, kFlyer, kOther, 0u);
        EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kHurt);
        EXPECT_EQ(flyer().get(GameObject::hit_points), hp - 1);
        // The object is at 500 and the flyer at 300, so the recoil goes left.
        EXPECT_EQ(flyer().get(GameObject::target_velocity, 0), -4.0f) << "away from the hit";
        EXPECT_EQ(get(work(), JointedFlyerWork::logic), game::address_of<jointed_flyer_logic_recoil>());
        caller.call(jointed_flyer_contact, kFlyer, kOther, 0u);
        EXPECT_EQ(flyer().get(GameObject::hit_points), hp - 1) << "no hit while hurt";
    }
    EXPECT_EQ(get(work(), JointedFlyerWork::speed_factor), 2.0f);
    enter(2);
    caller.call(jointed_flyer_contact, kFlyer, kOther, 0u);
    EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kDefeated);
    EXPECT_EQ(flyer().get(GameObject::motion_routine), 0u);
    // The defeat looks up the screen slot of kind 0x4528 and releases the object that was found
    // there.
    EXPECT_EQ(slot.last_call().arg(0), 0x4528u);
    EXPECT_EQ(release->last_call().arg(0), 0x80306000u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{644, 644, 653}));
    EXPECT_EQ(get(game::Rumble::strength[0]), 0) << "no attacker, no shake";
}

TEST_P(JointedFlyerTest, AnAttackerIsBouncedInEveryStateAndThePlayerIsHurtOutsideTheHeldOnes) {
    replace<sound_request_table_busy>("busy").returns(0);
    constexpr uint32_t kMessage = 0x807E2000;
    FakeFunction& message = fake(kMessage, "attacker message");
    record<GameObject>(kOther)
        .set(GameObject::mode, uint8_t{104})
        .set(GameObject::kind_code, uint16_t{0x4002})
        .set(GameObject::message_routine, kMessage)
        .set(GameObject::world_pos, 0, 10.0f);
    flyer().set(GameObject::world_pos, 0, 300.0f);
    // In this state thrown objects do not hurt the flyer, yet the other object is still pushed
    // off, messaged and felt as a rumble. The bounce therefore does not depend on the hit being
    // accepted.
    enter(Data::kTimedEnd);
    caller.call(jointed_flyer_contact, kFlyer, kOther, 0u);
    EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kTimedEnd) << "held: no hit";
    EXPECT_EQ(record<GameObject>(kOther).get(GameObject::sub_state), 1);
    EXPECT_EQ(message.last_call().arg(1), 1u);
    // At x 10 the other object is left of the flyer at 300, so it is thrown to the left.
    EXPECT_EQ(record<GameObject>(kOther).get_all(GameObject::velocity), (std::vector<float>{-1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(get(game::Rumble::strength[0]), 80);
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
    // Without a message routine it is bounced all the same.
    record<GameObject>(kOther).set(GameObject::message_routine, 0u);
    caller.call(jointed_flyer_contact, kFlyer, kOther, 0u);
    EXPECT_EQ(message.call_count(), 1u);

    FakeFunction& hurt = replace<shared_state_request_contact>("hurt player");
    constexpr uint32_t kSide = 0x80307000;
    // The two held states come first and must not reach the player. The single call counted below
    // belongs to state 2, which also takes the flyer to its touched state with sound 652.
    for (const uint32_t state : {uint32_t{Data::kHurt}, uint32_t{Data::kDefeated}, 2u}) {
        enter(state);
        caller.call(jointed_flyer_contact, kFlyer, kPlayer, kSide);
    }
    ASSERT_EQ(hurt.call_count(), 1u);
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kFlyer);
    // The contact's third argument is passed on unchanged to the player's request.
    EXPECT_EQ(hurt.last_call().arg(2), kSide);
    EXPECT_EQ(hurt.last_call().arg(3), 0u);
    EXPECT_EQ(flyer().get(GameObject::sub_state), Data::kTouched);
    EXPECT_EQ(sounds().back(), 652u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedFlyerTest, ::testing::Values(kLink, 0x80600000u));
// A derived fixture is a suite of its own, so it needs its own instantiation; the one above does
// not cover its tests.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedFlyerMaking, ::testing::Values(kLink, 0x80600000u));

}  // namespace
