// The attached pop-up at its link address and elsewhere: the spawn's
// refusals and what it sets up, the placement beside a turned and mirrored
// parent, the scale phases and the settle that moves it on, and the fade
// and end of its life.
#include <bit>
#include <vector>

#include "game/records/attached_popup.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::AttachedPopupOverlay;
using Work = game::AttachedPopupWork;

// Guest addresses throughout. The fixture patches and checks overlay data relative to the load
// base, never relative to kLink, because each test also runs with the overlay loaded elsewhere.
// The records sit far enough apart not to overlap, and kTables has room for three tables 0x10
// bytes apart.
constexpr uint32_t kRom = 0xD00FE0, kLink = 0x805CA850;
constexpr uint32_t kParent = 0x80300000, kPopup = 0x80301000, kGfx = 0x80301400, kTables = 0x80302000;
constexpr uint32_t kEndRoutine = 0x807E0000;
// The settle test expects this variant to move on to sub-state 4, so the value must leave a
// following entry in the routine and pose tables that SetUp fills.
constexpr uint32_t kVariant = 3;
constexpr auto kOpacity = ObjGfx::prim_colour[3];

// Runs the overlay's own routines on hand-made parent and pop-up records, while pool creation, the
// mirror query, destruction and release are replaced by recorded calls. Since the replaced destroy
// and release do not touch the records, a test can still read the pop-up after its end. Most
// values are binary fractions, so the scale and position checks can compare floats exactly.
class AttachedPopupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // The load has to come first: the table writes below go to addresses inside the loaded
        // overlay.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Sub-states share one routine but get distinct poses, 100 + s, so a frame id tells which
        // sub-state was entered: 103 for variant 3, 104 after it has moved on.
        for (uint32_t s = 0; s < Data::kVariants; s++) {
            wr<uint32_t>(rdram(), base + Data::kRoutines + 4 * s, game::address_of<attached_popup_state_animate>());
            wr<uint16_t>(rdram(), base + Data::kPoses + 2 * s, static_cast<uint16_t>(100 + s));
        }
        // Indexed by the mirror flag: entry 0 keeps the sideways offset, entry 1 negates it.
        wr<float>(rdram(), base + Data::kMirrorSigns, 1.0f);
        wr<float>(rdram(), base + Data::kMirrorSigns + 4, -1.0f);
        wr<float>(rdram(), base + Data::kSettleStepX, 0.25f);
        wr<float>(rdram(), base + Data::kSettleStepY, 0.125f);
        wr<float>(rdram(), base + Data::kStartScale, 0.5f);
        wr<float>(rdram(), base + Data::kDepth, -2.0f);
        // The variant: two phases, phase 2 for 2 frames, phase 1 for 1; x
        // speeds up by 0.25 then 0.5, y by 0.125 both.
        const uint32_t ax = kTables, ay = kTables + 0x10, lengths = kTables + 0x20;
        // Phases are numbered downwards and phase 0 means settling, so entry 0 is not a phase. Its
        // length of 7 is a marker: were it ever used, the scale rows of the phase test would no
        // longer fit.
        const float accel_x[3] = {0.0f, 0.5f, 0.25f}, accel_y[3] = {0.0f, 0.125f, 0.125f};
        const int32_t frames[3] = {7, 1, 2};
        for (uint32_t i = 0; i < 3; i++) {
            wr<float>(rdram(), ax + 4 * i, accel_x[i]);
            wr<float>(rdram(), ay + 4 * i, accel_y[i]);
            wr<int32_t>(rdram(), lengths + 4 * i, frames[i]);
        }
        set_variant(kVariant, 2, 0.0f, 0.0f);
        // The x and y scales differ so that a swapped axis shows in the placement. Pose and hidden
        // are both 1 so that the follow test can tell a value taken from the parent from a field
        // left at zero.
        make<GameObject>(kParent)
            .set(GameObject::world_pos, {100.0f, 50.0f, 10.0f})
            .set(GameObject::local_scale, {2.0f, 1.0f, 1.0f})
            .set(GameObject::pose, 1)
            .set(GameObject::hidden, 1);
        // The replaced pool create only returns this address, so the record and its graphics
        // pointer must exist before a spawn.
        make<GameObject>(kPopup).set(GameObject::gfx, kGfx);
        create = &replace<pool_object_create>("pool create").returns(kPopup);
        mirror = &replace<object_mirror_flag>("mirror").returns(0);
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        end = &fake(kEndRoutine, "end routine");
    }
    // Fills one variant's entry in six parallel tables: three pointers, the phase count and two
    // start speeds. The pointers lead to the same kTables data whatever v is, so variants set here
    // differ only in count and speeds. Call it before spawn, which copies the count into the work.
    void set_variant(uint32_t v, int32_t phases, float speed_x, float speed_y) {
        wr<uint32_t>(rdram(), base + Data::kAccelX + 4 * v, kTables);
        wr<uint32_t>(rdram(), base + Data::kAccelY + 4 * v, kTables + 0x10);
        wr<uint32_t>(rdram(), base + Data::kPhaseLengths + 4 * v, kTables + 0x20);
        wr<int32_t>(rdram(), base + Data::kPhaseCounts + 4 * v, phases);
        wr<float>(rdram(), base + Data::kStartSpeedX + 4 * v, speed_x);
        wr<float>(rdram(), base + Data::kStartSpeedY + 4 * v, speed_y);
    }
    uint32_t spawn(uint32_t variant, float ox, float oy, float angle, uint32_t end_routine) {
        return static_cast<uint32_t>(caller.call(attached_popup_spawn, kParent, variant, ox, oy, angle, end_routine));
    }
    // Read afresh from the pop-up at each use, so it means something only after a spawn has
    // succeeded.
    uint32_t work() const { return get(kPopup, GameObject::work); }

    uint32_t base = 0;
    FakeFunction *create = nullptr, *mirror = nullptr, *destroy = nullptr, *release = nullptr, *end = nullptr;
};

TEST_P(AttachedPopupTest, ASpawnHangsItOnTheParentInTheVariantsSubState) {
    // Cleared first, so that the 1 found at the end must come from the spawn.
    put(game::ObjectRun::change_flag, 0);
    ASSERT_EQ(spawn(0x100 | kVariant, 3.0f, -37.0f, 5.0f, kEndRoutine), kPopup) << "the variant's low byte";
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(create->last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(create->last_call().arg(1), Data::kId);
    EXPECT_EQ(create->last_call().arg(2), 0u);
    EXPECT_EQ(create->last_call().arg(3), 0u);
    // Float arguments are recorded as raw words, hence the bit pattern. The value is the parent's
    // z of 10 plus the depth of -2.
    EXPECT_EQ(create->last_call().arg(4), std::bit_cast<uint32_t>(8.0f)) << "the parent's world z and the depth";
    const auto o = record<GameObject>(kPopup);
    EXPECT_EQ(o.get(GameObject::parent), kParent);
    EXPECT_EQ(get(kParent, GameObject::child_count), 1);
    // A free attachment goes with a position that already includes the parent's: the local
    // position checked below is 106, not an offset of 6.
    EXPECT_EQ(o.get(GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(o.get(GameObject::sub_state), kVariant);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<attached_popup_state_animate>());
    EXPECT_EQ(o.get(GameObject::frame_id), 100 + kVariant);
    EXPECT_EQ(o.get(GameObject::kind_word), Data::kLifetime);
    EXPECT_EQ(o.get(GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kGfx, kOpacity), 255);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    const uint32_t w = work();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, Work::offset_x), 3.0f);
    EXPECT_EQ(get(w, Work::offset_y), -37.0f);
    EXPECT_EQ(get(w, Work::angle), 5.0f);
    EXPECT_EQ(get(w, Work::end_routine), kEndRoutine);
    EXPECT_EQ(get(w, Work::phase), 2);
    EXPECT_EQ(get(w, Work::phase_left), 2) << "the length of the first phase, at index 2";
    EXPECT_EQ(o.get(GameObject::local_scale[0]), 0.5f);
    // Placed at once: x = 2 * 3, y = 1 * -37 - 12 * 0.5 at angle 0.
    EXPECT_EQ(o.get(GameObject::local_pos[0]), 106.0f);
    // The parent's y of 50 is added last: 50 - 37 - 6 = 7. The popup's own start scale of 0.5
    // gives the lift of 6.
    EXPECT_EQ(o.get(GameObject::local_pos[1]), 7.0f);
}

// The two refusals differ in what must be undone. Without an object there is nothing to clean up;
// without work memory the object already taken has to be destroyed. The single destroy call at the
// end covers both cases.
TEST_P(AttachedPopupTest, AFullPoolOrNoWorkMemoryGivesNothing) {
    create->returns(0);
    EXPECT_EQ(spawn(kVariant, 0.0f, 0.0f, 0.0f, 0), 0u);
    create->returns(kPopup);
    replace<object_work_alloc>("work").returns(0);
    EXPECT_EQ(spawn(kVariant, 0.0f, 0.0f, 0.0f, 0), 0u);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kPopup);
    // The replaced destroy cannot undo an attachment, so a count of zero means the parent never
    // kept the pop-up as a child.
    EXPECT_EQ(get(kParent, GameObject::child_count), 0) << "not attached";
}

TEST_P(AttachedPopupTest, ItStandsAtTheOffsetTurnedAndMirroredWithTheParent) {
    // Offset (4, -10) in a parent scale of (2, 1), lifted by 12 * 0.5: X = 8, Y = -16.
    struct Case {
        float angle;
        uint32_t mirrored;
        float x, y, own_angle;
    };
    // The offset is turned first and its x mirrored afterwards. At 90 degrees (8, -16) becomes
    // (-16, -8), giving 84 and 42; mirrored, only x changes sign, giving 116 and still 42.
    // Mirroring before the turn would give 84 and 58 instead. The pop-up's own angle is the
    // parent's plus 5, negated as a whole when mirrored: 90 + 5 becomes -95.
    const Case cases[] = {
        {0.0f, 0, 108.0f, 34.0f, 5.0f},
        {0.0f, 1, 92.0f, 34.0f, -5.0f},
        {90.0f, 0, 84.0f, 42.0f, 95.0f},
        {90.0f, 1, 116.0f, 42.0f, -95.0f},
    };
    ASSERT_EQ(spawn(kVariant, 4.0f, -10.0f, 5.0f, 0), kPopup);
    for (const Case& c : cases) {
        put(kParent, GameObject::local_rot[2], c.angle);
        mirror->returns(c.mirrored);
        // Set back to 1 before each placement, so the 0 checked below is written anew in each
        // case.
        put(kPopup, GameObject::pose, 1);
        caller.call(attached_popup_place, kPopup);
        const auto o = record<GameObject>(kPopup);
        EXPECT_EQ(o.get(GameObject::local_pos[0]), c.x) << c.angle << " " << c.mirrored;
        EXPECT_EQ(o.get(GameObject::local_pos[1]), c.y) << c.angle << " " << c.mirrored;
        EXPECT_EQ(o.get(GameObject::local_rot[2]), c.own_angle) << c.angle << " " << c.mirrored;
        EXPECT_EQ(o.get(GameObject::pose), 0);
    }
}

TEST_P(AttachedPopupTest, ThePhasesSpeedTheScaleUpThenItSettlesAndMovesOn) {
    ASSERT_EQ(spawn(kVariant, 0.0f, 0.0f, 0.0f, 0), kPopup);
    // Phase 2 (+0.25 x, +0.125 y a frame) for two frames, phase 1 (+0.5,
    // +0.125) for one; then settling by 0.25 and 0.125 toward 1.0.
    struct Row {
        float x, y;
        int32_t phase;
    };
    // Speed carries over from phase to phase. For x it runs 0.25, 0.5, then 1.0, so the scale goes
    // 0.5, 0.75, 1.25, 2.25. The phase number drops in the same call that uses up its last frame.
    // Settling then ignores the speed and steps toward 1.0; y gets there first and is held while x
    // goes on.
    const Row rows[] = {
        {0.75f, 0.625f, 2}, {1.25f, 0.875f, 1}, {2.25f, 1.25f, 0}, {2.0f, 1.125f, 0}, {1.75f, 1.0f, 0}, {1.5f, 1.0f, 0},
    };
    for (const Row& r : rows) {
        caller.call(attached_popup_scale_step, kPopup);
        EXPECT_EQ(get(kPopup, GameObject::local_scale[0]), r.x);
        EXPECT_EQ(get(kPopup, GameObject::local_scale[1]), r.y);
        EXPECT_EQ(get(work(), Work::phase), r.phase);
    }
    // 1.25, then 1.0: both settled, the next sub-state and its pose.
    caller.call(attached_popup_state_animate, kPopup);
    // This call brings x to 1.25 with y already at 1.0: one settled axis is not enough to leave
    // the sub-state.
    EXPECT_EQ(get(kPopup, GameObject::sub_state), kVariant);
    caller.call(attached_popup_state_animate, kPopup);
    EXPECT_EQ(get(kPopup, GameObject::local_scale[0]), 1.0f);
    // The change comes in the very call in which x reaches 1.0, not one frame later.
    EXPECT_EQ(get(kPopup, GameObject::sub_state), kVariant + 1);
    EXPECT_EQ(get(kPopup, GameObject::frame_id), 100 + kVariant + 1);
}

TEST_P(AttachedPopupTest, AVariantWithoutPhasesSettlesAtOnce) {
    // The large start speeds are there to be ignored: with no phases the scale begins at 0.5 and
    // only the settle steps move it. This also covers settling from below, where the phase test
    // comes down from above.
    set_variant(kVariant, 0, 9.0f, 9.0f);
    ASSERT_EQ(spawn(kVariant, 0.0f, 0.0f, 0.0f, 0), kPopup);
    const float expected_x[] = {0.75f, 1.0f, 1.0f};
    for (const float x : expected_x) {
        caller.call(attached_popup_scale_step, kPopup);
        EXPECT_EQ(get(kPopup, GameObject::local_scale[0]), x);
    }
    // Three steps of 0.125 from 0.5 give 0.875, so y is still short of 1.0 when x has arrived.
    EXPECT_EQ(get(kPopup, GameObject::local_scale[1]), 0.875f) << "y by its own step";
}

TEST_P(AttachedPopupTest, ItFadesOverItsLastSevenFramesAndEndsOnTheNinetieth) {
    ASSERT_EQ(spawn(kVariant, 0.0f, 0.0f, 0.0f, kEndRoutine), kPopup);
    std::vector<int> opacities;
    // The follow routine returns 1 while the pop-up lives and 0 on the call that ends it.
    // Recording starts at frame 82, the last one at full opacity, so the list also pins where the
    // fade begins.
    for (int frame = 1; frame <= 89; frame++) {
        ASSERT_EQ(caller.call(attached_popup_follow, kPopup), 1u) << frame;
        if (frame >= 82) opacities.push_back(get(kGfx, kOpacity));
    }
    // The values fit 32 times the frames left, minus 1: after frame 82 eight are left, giving 255;
    // after frame 83 seven, giving 223; after frame 89 one, giving 31.
    EXPECT_EQ(opacities, (std::vector<int>{255, 223, 191, 159, 127, 95, 63, 31}));
    EXPECT_EQ(get(kPopup, GameObject::hidden), 1) << "the parent's drawn flag";
    EXPECT_EQ(get(kPopup, GameObject::pose), 0) << "placed after taking the parent's facing";
    EXPECT_EQ(get(kPopup, GameObject::motion_index), 1);
    EXPECT_EQ(end->call_count(), 0u);
    // The spawn has already raised this flag, so it is cleared to show that the ending call raises
    // it again.
    put(game::ObjectRun::change_flag, 0);
    EXPECT_EQ(caller.call(attached_popup_follow, kPopup), 0u);
    ASSERT_EQ(end->call_count(), 1u);
    EXPECT_EQ(end->last_call().arg(0), kPopup);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kPopup);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(AttachedPopupTest, WithoutAnEndRoutineItIsOnlyReleased) {
    ASSERT_EQ(spawn(kVariant, 0.0f, 0.0f, 0.0f, 0), kPopup);
    // One frame of life left: the next call takes the ending path without running the 89 before
    // it.
    put(kPopup, GameObject::kind_word, 1);
    caller.call(attached_popup_state_animate, kPopup);
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(get(kPopup, GameObject::sub_state), kVariant) << "released: no next sub-state";
}

// The second address is not the link address, so an access that used linked addresses instead of
// the loaded ones would miss the data patched at base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, AttachedPopupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
