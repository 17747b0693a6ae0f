// The three-ribbon creature in a scene on the real object core, tree,
// creation and sine table, at its link address and elsewhere: placed, the
// anchor makes its three ribbons, each with its tip; the ribbons sway
// between their slots' limits and the tips play their animations; removed,
// the anchor takes its ribbons and tips with it and every block comes back.
#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/ribbon_creature.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::AnchorWork;
using game::GameObject;
using game::RibbonSlot;
using game::RibbonWork;
using Data = game::RibbonCreatureOverlay;

constexpr uint32_t kRom = 0xC1B3F0, kLink = 0x804BB930;
constexpr float kLengthLow = 30.0f, kLengthHigh = 50.0f, kAngleLow = -20.0f, kAngleHigh = 20.0f;
constexpr uint16_t kFirstFourFrame = 10;

class RibbonCreatureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RibbonCreatureScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // far off: no rider, no hits
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        place_data();
        for (uint16_t kind : {Data::kAnchorKind, Data::kTipKind, Data::kRibbonKind}) add_overlay_kind(kind, kRom);
    }
    void data(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void data_word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void place_data() {
        // Mode 1 of each kind: the ribbons ease and bend, the tips follow,
        // the anchor steers its slots.
        data_word(Data::kRibbonStates + Data::kRibbonStateRow + 4, game::address_of<ribbon_creature_ribbon_update>());
        data_word(Data::kTipStates + Data::kTipStateRow + 4, game::address_of<ribbon_creature_tip_update>());
        data_word(Data::kAnchorStates + Data::kAnchorStateRow + 4,
                  game::address_of<ribbon_creature_triple_anchor_update>());
        data_word(Data::kAnchorStates + Data::kAnchorStateRow + 8,
                  game::address_of<ribbon_creature_triple_anchor_dying>());
        // A still motion and a step entry without a routine for each.
        const uint32_t motion = scene_memory(game::MotionDescriptor::kSize), entry = scene_memory(0x20);
        for (uint32_t t : {Data::kRibbonMotions, Data::kTipMotions}) data_word(t + 4, motion);
        for (uint32_t t : {Data::kRibbonEntries, Data::kTipEntries}) data_word(t + 4, entry);
        data_word(Data::kAnchorEntries + 4, entry);
        data_word(Data::kAnchorEntries + 8, entry);
        const std::array<std::pair<uint32_t, float>, 46> floats{
            {{Data::kFoldLimit, 0.0f},         {Data::kArcHeight, 0.0f},
             {Data::kFirstArcX, 1.0f},         {Data::kSecondArcX1, 1.0f},
             {Data::kSecondArcX2, 1.0f},       {Data::kEaseRate, 0.5f},
             {Data::kEaseHigh, 0.1f},          {Data::kEaseAngleLow, -0.1f},
             {Data::kEaseLengthLow, -0.1f},    {Data::kTipZ, 5.0f},
             {Data::kRibbonCatchZ, 7.0f},      {Data::kTipHeight, 2.0f},
             {Data::kTipCatchZ, 9.0f},         {Data::kTaper, 1.0f},
             {Data::kWaitLow, -0.5f},          {Data::kWaitHigh, 0.5f},
             {Data::kFourLow, -0.5f},          {Data::kFourHigh, 0.5f},
             {Data::kSixLow, -0.5f},           {Data::kSixHigh, 0.5f},
             {Data::kAttackLow, -0.5f},        {Data::kAttackHigh, 0.5f},
             {Data::kLaunchLow, -0.5f},        {Data::kLaunchHigh, 0.5f},
             {Data::kPauseLow, -0.5f},         {Data::kPauseHigh, 0.5f},
             {Data::kCloseLow, -0.5f},         {Data::kCloseHigh, 0.5f},
             {Data::kRideLow, -0.5f},          {Data::kRideHigh, 0.5f},
             {Data::kSettleLow, -1.0f},        {Data::kSettleHigh, 1.0f},
             {Data::kEndLow, -0.5f},           {Data::kEndHigh, 0.5f},
             {Data::kSmallestScale, 0.5f},     {Data::kShrinkStep, 0.25f},
             {Data::kRibbonEffectZ, 1.0f},     {Data::kTipEffectZ, 2.0f},
             {Data::kDyingEffectZ, 3.0f},      {Data::kSmallestBody, 0.5f},
             {Data::kBodyShrink, 0.25f},       {Data::kRibbonScaleX, 0.5f},
             {Data::kRibbonScaleY, 0.75f},     {Data::kAnchorRibbonScale, 2.0f},
             {Data::kSingleRibbonScale, 3.0f}, {Data::kSingleZ, 4.0f}}};
        for (const auto& [offset, v] : floats) data(offset, v);
        data(Data::kSingleScale, 0.25f);
        data(Data::kLaunchZ, 10.0f);
        data(Data::kShotZ, 4.0f);
        for (uint32_t i = 0; i < Data::kBulgeCount; i++) data(Data::kBulge + 4 * i, static_cast<float>(i + 1));
        for (uint32_t k = 0; k < AnchorWork::kSlots; k++) {
            data(Data::kRibbonX + 4 * k, 20.0f * static_cast<float>(k) - 20.0f);
            data(Data::kRibbonY + 4 * k, 0.0f);
            data(Data::kRibbonZ + 4 * k, 0.0f);
            // Length 40 between 30 and 50, angle 10 between -20 and 20,
            // moving 1 and 2 a frame.
            const uint32_t m = Data::kMotions + game::RibbonMotion::kSize * k;
            const std::array<float, 8> values{1.0f, 40.0f, kLengthHigh, kLengthLow, 2.0f, 10.0f, kAngleHigh, kAngleLow};
            for (uint32_t i = 0; i < 8; i++) data(m + 4 * i, values[i]);
        }
        data_word(Data::kPalettes, 3);
        data_word(Data::kPalettes + 4, 7);
        auto frames = [&](uint32_t table, uint16_t first, uint16_t n) {
            for (uint16_t i = 0; i < n; i++) mem().write<uint16_t>(base + table + 2u * i, first + i);
        };
        frames(Data::kFourFrames, kFirstFourFrame, 4);
        frames(Data::kSixFrames, 20, 6);
        frames(Data::kAttackFrames, 30, 5);
        frames(Data::kLaunchFrames, 40, 8);
        frames(Data::kCloseFrames, 50, 5);
        for (uint32_t i = 0; i < 8; i++)
            data_word(Data::kPicks + 4 * i, game::address_of<ribbon_creature_set_four_once>());
    }
    uint32_t base = 0;
};

TEST_P(RibbonCreatureScene, MakesThreeSwayingRibbonsWithTipsAndTakesThemAlongWhenRemoved) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t anchor = place(Data::kAnchorKind, 160.0f, 80.0f);
    for (uint32_t i = 0; i < 3; i++) {
        GameObject::local_scale.set(rdram(), anchor, i, 1.0f);
        GameObject::base_scale.set(rdram(), anchor, i, 1.0f);
    }
    step();
    ASSERT_TRUE(live(anchor));
    const uint32_t w = get(anchor, GameObject::work);
    ASSERT_NE(w, 0u);
    const std::vector<uint32_t> ribbons = children(anchor);
    ASSERT_EQ(ribbons.size(), 3u);
    std::vector<uint32_t> tips;
    for (uint32_t k = 0; k < 3; k++) {
        const uint32_t r = get(AnchorWork::slot(w, k), RibbonSlot::ribbon);
        EXPECT_NE(std::find(ribbons.begin(), ribbons.end(), r), ribbons.end()) << k;
        EXPECT_EQ(get(r, GameObject::kind_code), Data::kRibbonKind);
        const std::vector<uint32_t> held = children(r);
        ASSERT_EQ(held.size(), 1u) << "ribbon " << k;
        EXPECT_EQ(get(held[0], GameObject::kind_code), Data::kTipKind);
        EXPECT_EQ(get(get(r, GameObject::work), RibbonWork::tip), held[0]);
        tips.push_back(held[0]);
    }
    EXPECT_EQ(records_in_use(), records_before + 7);
    EXPECT_EQ(mem().read<uint32_t>(base + Data::kRibbonCount), 3u) << "live ribbons counted";

    // They sway: the targets wander between the slots' limits and the
    // ribbons follow them; the tips play the four-frame animation.
    std::set<float> targets;
    std::set<uint16_t> tip_frames;
    for (int frame = 0; frame < 300; frame++) {
        step();
        for (uint32_t k = 0; k < 3; k++) {
            const uint32_t rw = get(ribbons[k], GameObject::work);
            const float target = get(rw, RibbonWork::target_length), length = get(rw, RibbonWork::length);
            const float angle = get(rw, RibbonWork::target_angle);
            targets.insert(target);
            EXPECT_GE(target, kLengthLow - 1.0f) << frame;
            EXPECT_LE(target, kLengthHigh + 1.0f) << frame;
            EXPECT_GE(angle, kAngleLow - 2.0f) << frame;
            EXPECT_LE(angle, kAngleHigh + 2.0f) << frame;
            EXPECT_GE(length, kLengthLow - 1.0f) << frame;
            EXPECT_LE(length, kLengthHigh + 1.0f) << frame;
            tip_frames.insert(get(tips[k], GameObject::frame_id));
        }
    }
    EXPECT_GT(targets.size(), 10u) << "the ribbons never swayed";
    for (uint16_t n = kFirstFourFrame; n < kFirstFourFrame + 4; n++)
        EXPECT_EQ(tip_frames.count(n), 1u) << "tip frame " << n;

    caller.call(object_destroy, anchor);
    step(3);
    EXPECT_FALSE(live(anchor));
    EXPECT_EQ(mem().read<uint32_t>(base + Data::kRibbonCount), 0u) << "every ribbon counted out";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonCreatureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
