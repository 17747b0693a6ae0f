// The surge strip in a scene on the real object core, work memory, random
// numbers, the game's sine and direction tables and sound requests, at its
// link address and elsewhere: placed, it moves to its kind's place and
// waits; it surges with its sound, grows to full width, bends and pushes
// the player who touches it, retreats, and waits for its next surge.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/surge_strip.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SurgeStripOverlay;
using Work = game::SurgeStripWork;

constexpr uint32_t kRom = 0xCA9800, kLink = 0x80563860;
constexpr uint16_t kKind = 0x413D;

class SurgeStripScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SurgeStripScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        word(Data::kStateTable + Data::kStateRow, game::address_of<surge_strip_state_wait>());
        word(Data::kStateTable + Data::kStateRow + 4, game::address_of<surge_strip_state_grow>());
        // Every pattern runs down the screen from anchor 0 to anchor 1.
        mem().write<int16_t>(base + Data::kAnchors[0] + 4 + 2, 160);
        for (uint32_t p = 0; p < Data::kPatterns; p++) mem().write<uint8_t>(base + Data::kPairs[0] + 2 * p + 1, 1);
        const std::pair<uint32_t, float> values[] = {
            {Data::kTypeScales, 0.0625f},    {Data::kStartStep, 1.0f},        {Data::kTaperEnd, 1.0f},
            {Data::kTaperStart, 1.0f},       {Data::kFirstEdgeFactor, 0.25f}, {Data::kEdgeFactor, 0.25f},
            {Data::kFirstEdgeLimit, -0.01f}, {Data::kEdgeLimit, -0.01f},      {Data::kCentrePull, 0.25f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        for (uint32_t i = 0; i < Data::kLipNodes; i++)
            mem().write<float>(base + Data::kLipFactors + 4 * i, 0.125f * static_cast<float>(i + 1));
        for (uint32_t i = 0; i < 5; i++) mem().write<float>(base + Data::kContactWeights + 4 * i, 0.5f);
        for (uint32_t i = 0; i < 5; i++) mem().write<float>(base + Data::kInnerResponse + 4 * i, 0.125f);
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + Data::kEndResponse + 4 * i, 0.125f);
        add_overlay_kind(kKind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    size_t surges() const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<size_t>(std::count(s.begin(), s.end(), Data::kSurgeSound));
    }
    uint32_t base = 0;
};

TEST_P(SurgeStripScene, SurgesGrowsPushesThePlayerRetreatsAndWaitsAgain) {
    const uint32_t strip = place(kKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(strip));
    const uint32_t w = get(strip, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(x(strip), 104.0f);
    EXPECT_EQ(y(strip), 64.0f);
    EXPECT_EQ(get(strip, GameObject::hidden), 1);
    EXPECT_EQ(get(w, Work::step), -10.0f) << "down from anchor 0 to anchor 1";
    EXPECT_EQ(surges(), 0u);

    int frames = 0;
    for (; frames < 10 && get(strip, GameObject::hidden) != 0; frames++) step();
    EXPECT_EQ(frames, 4) << "the first wait";
    EXPECT_EQ(surges(), 1u);
    EXPECT_EQ(get(strip, GameObject::sub_state), Data::kGrowing);

    step(60);
    EXPECT_GT(get(w, Work::front), 31);
    EXPECT_EQ(get(w, Work::rear), Data::kIdle);
    const float width = game::SurgeStripWork::half_widths.get(rdram(), w, 15);
    EXPECT_GT(width, 0.0f) << "grown";
    const float e1 = rd<float>(rdram(), Work::edge(w, 15, 0));
    EXPECT_GT(e1, 0.5f * width) << "its edges opened out";
    EXPECT_LT(rd<float>(rdram(), Work::edge(w, 15, 1)), -0.5f * width);

    // The player against the first edge at node 15: the edges there give,
    // and the player is pushed away across the strip.
    const uint32_t point = scene_memory(16);
    const float centre = get(w, Work::centres[15]);
    mem().write<float>(point, -(centre + e1 - 4.0f));
    mem().write<float>(point + 4, 15.5f * -10.0f - get(w, Work::start));
    mem().write<float>(point + 8, 160.0f);
    mem().write<float>(point + 12, 16.0f);
    const float player_x = x(player);
    const uint32_t header = get(get(strip, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, game::ProbeHeader::contact_routine), strip, player, point, point + 8);
    EXPECT_LT(rd<float>(rdram(), Work::edge(w, 15, 0)), e1) << "bent";
    EXPECT_GT(x(player), player_x);
    EXPECT_LE(x(player), player_x + 4.0f);

    // It retreats and waits again with its nodes closed; then surges anew.
    for (frames = 0; frames < 400 && get(strip, GameObject::sub_state) == Data::kGrowing; frames++) step();
    ASSERT_EQ(get(strip, GameObject::sub_state), Data::kWaiting);
    EXPECT_EQ(get(w, Work::front), Data::kIdle);
    const int32_t wait = get(strip, GameObject::kind_word);
    EXPECT_GE(wait, 30);
    EXPECT_LT(wait, 90);
    step(wait);
    EXPECT_EQ(surges(), 1u);
    step();
    EXPECT_EQ(surges(), 2u);
    EXPECT_EQ(get(strip, GameObject::sub_state), Data::kGrowing);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SurgeStripScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
