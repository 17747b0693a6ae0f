// The growing, then swaying object at its link address and elsewhere: it
// grows a step a frame until its target scale, joins the contact lists once
// at half size, then loops through its kind's keyframe list, each keyframe
// held for its own frame count.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/growing_sway.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GrowingSwayOverlay;
using game::ObjGfx;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::SwayKeyframe;
using game::SwayPose;
using zadove::test::FakeFunction;

// Runs the overlay's init and its two state routines on one hand-built object, with the category
// list registration replaced by a counting stub. Init sets the starting scale and the growing
// mode; growing frames add a fixed step until the target is reached, then switch the object's
// state routine to swaying, which copies poses chosen by a keyframe list. Both phases also set the
// height from the scale. The sway tests skip growth by setting mode 2 directly, after filling both
// keyframe lists.
constexpr uint32_t kRom = 0xC69710;
constexpr uint32_t kLink = 0x805216C0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbeSet = 0x80300800, kHeader = 0x80300900;

class GrowingSwayTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* lists = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The mode number indexes this table of four-byte addresses: growing is slot 1 and swaying
        // is slot 2.
        wr<uint32_t>(rdram(), base + GrowingSwayOverlay::kStateTable + 4, game::address_of<growing_sway_state_grow>());
        wr<uint32_t>(rdram(), base + GrowingSwayOverlay::kStateTable + 8, game::address_of<growing_sway_state_sway>());
        // Both values are exact binary fractions, so 0.25 plus six steps of 0.125 is exactly 1.0
        // and the scales can be compared without a tolerance.
        wr<float>(rdram(), base + GrowingSwayOverlay::kStartScale, 0.25f);
        wr<float>(rdram(), base + GrowingSwayOverlay::kGrowth, 0.125f);
        // Pose i: scale (i + 1, 2 (i + 1)), angle 10 i.
        for (uint32_t i = 0; i < 20; i++) {
            const uint32_t p = base + GrowingSwayOverlay::kPoses + SwayPose::kSize * i;
            put(p, SwayPose::scale_x, static_cast<float>(i + 1));
            put(p, SwayPose::scale_y, static_cast<float>(2 * (i + 1)));
            put(p, SwayPose::angle, 10.0f * static_cast<float>(i));
        }
        // The upper half of id selects the keyframe list: 0x41DB leads to the long one, and the
        // short list's test overwrites it with 0x41DA. The x part of base_scale is the size that
        // growth aims for.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 4)
            .set(GameObject::id, 0x41DB0200u)
            .set(GameObject::base_scale, {1.0f, 1.0f, 1.0f});
        put(kGfx, ObjGfx::frame_flags, 0u);
        put(kProbeSet, game::ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        lists = &replace<object_category_lists_register>("category lists");
    }

    // Keyframe i shows pose i, so a recorded scale of i + 1 names the keyframe. Keyframes beyond
    // the end of the given frame counts are held for one frame.
    void keyframes(uint32_t list, uint32_t count, const std::vector<uint32_t>& frames) {
        for (uint32_t i = 0; i < count; i++) {
            const uint32_t k = base + list + SwayKeyframe::kSize * i;
            put(k, SwayKeyframe::pose, static_cast<int32_t>(i));
            put(k, SwayKeyframe::frames, i < frames.size() ? frames[i] : 1u);
        }
    }
    // Init puts the scale back to its start and the mode back to growing, so a test may call this
    // again on the same object.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kObject); }
    // The routine is read from the object on each call, so once growth ends the next frame runs
    // the sway routine without the test choosing it.
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    float scale() { return object().get(GameObject::local_scale, 0); }
    float y() { return object().get(GameObject::local_pos, 1); }
};

TEST_P(GrowingSwayTest, InitStartsGrowingFromTheStartingScale) {
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(object().get(GameObject::mode), GrowingSwayOverlay::kGrowing);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<growing_sway_state_grow>());
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(scale(), 0.25f);
    EXPECT_EQ(object().get(GameObject::local_scale, 1), 0.25f);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + GrowingSwayOverlay::kGraphics);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The scale goes from 0.25 to 0.375, then 0.5, where the single registration happens, and reaches
// 1.0 on the sixth frame. The height follows as -10 - 10 * scale: -13.75 at 0.375 and -20 at 1.0,
// which equals the sway's -20 * scale y for a y scale of 1.
TEST_P(GrowingSwayTest, GrowsToTheTargetJoiningTheListsOnceAtHalfSize) {
    init();
    std::vector<float> scales;
    for (int i = 0; i < 6; i++) {
        frame();
        scales.push_back(scale());
        EXPECT_EQ(y(), -10.0f - 10.0f * scale());
        EXPECT_EQ(lists->call_count(), scale() >= 0.5f ? 1u : 0u) << "at " << scale();
    }
    EXPECT_EQ(scales, (std::vector<float>{0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(lists->last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::mode), GrowingSwayOverlay::kSwaying) << "the frame that reached the target";
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<growing_sway_state_sway>());
}

// Three frames take the scale to 0.625, past half size. A nonzero want_list1 is enough to skip the
// registration, and its value 3 is left alone, not rewritten to 1.
TEST_P(GrowingSwayTest, AnObjectAlreadyMarkedIsNotEnteredAgain) {
    put(kHeader, ProbeHeader::want_list1, int16_t{3});
    init();
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(lists->call_count(), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 3);
}

// A frame adds its step before comparing with the target, so targets equal to, below or far below
// 0.375 all end growth on the first frame. The scale is not cut back to the target: with a target
// of 0.25 it still ends at 0.375. Only the x part of base_scale changes here, so that part
// decides.
TEST_P(GrowingSwayTest, ATargetWithinOneStepSwaysFromTheFirstFrame) {
    for (float target : {0.375f, 0.25f, 0.0f}) {
        record<GameObject>(kObject).set(GameObject::base_scale, {target, 1.0f, 1.0f});
        init();
        frame();
        EXPECT_EQ(object().get(GameObject::mode), GrowingSwayOverlay::kSwaying) << target;
        EXPECT_EQ(scale(), 0.375f) << "the growing frame still runs";
    }
}

TEST_P(GrowingSwayTest, EachKeyframeShowsFromTheFrameAfterThePreviousHoldEnds) {
    put(kObject, GameObject::id, 0x41DA0200u);
    // Frame counts 0 and 1 hold one frame; keyframe 2 holds three.
    keyframes(GrowingSwayOverlay::kShortList, GrowingSwayOverlay::kShortCount, {0, 1, 3});
    // The long list holds its third keyframe for one frame only, so reading the wrong list would
    // break the run of three 3s expected below.
    keyframes(GrowingSwayOverlay::kLongList, GrowingSwayOverlay::kLongCount, {});
    put(kObject, GameObject::mode, uint8_t{2});
    // Enters swaying without init or growth; the first frame after this shows keyframe 0.
    caller.call(growing_sway_set_mode, kObject, 2u);
    std::vector<float> shown;
    for (int i = 0; i < 18; i++) {
        frame();
        shown.push_back(scale());
        // Height and angle must come from the same pose as the scale. Pose 2, for example, has
        // scales 3 and 6, angle 20 and height -120.
        EXPECT_EQ(y(), object().get(GameObject::local_scale, 1) * -20.0f);
        EXPECT_EQ(object().get(GameObject::local_rot, 2), 10.0f * (scale() - 1.0f));
    }
    // 14 keyframes, then the first again.
    EXPECT_EQ(shown, (std::vector<float>{1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2}));
}

// The SetUp kind 0x41DB is used here. Following the short list by mistake would return to pose 0
// after 14 keyframes, while the long one goes on to scale 20.
TEST_P(GrowingSwayTest, OtherKindsLoopThroughTheLongList) {
    keyframes(GrowingSwayOverlay::kShortList, GrowingSwayOverlay::kShortCount, {});
    keyframes(GrowingSwayOverlay::kLongList, GrowingSwayOverlay::kLongCount, {2});
    caller.call(growing_sway_set_mode, kObject, 2u);
    std::vector<float> shown;
    for (int i = 0; i < 22; i++) {
        frame();
        shown.push_back(scale());
    }
    // The extra leading 1 is the first keyframe's second frame; with the 20 keyframes and the wrap
    // back to 1 that makes the 22 frames run above.
    std::vector<float> expected = {1};
    for (int i = 1; i <= 20; i++) expected.push_back(static_cast<float>(i));
    expected.push_back(1);
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingSwayTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
