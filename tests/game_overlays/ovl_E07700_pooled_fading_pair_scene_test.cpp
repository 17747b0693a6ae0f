// The pooled fading pair in a scene on the real pool, creation, work
// memory, lists, attach, releases and trigonometry, at its link address and
// elsewhere: made at the player through the hook its entry offers, the
// first is listed and the second rides it; after their countdowns they
// swell and fade, the second goes once faded out, and the first stays
// faded. The entry asked again keeps the pool's live objects.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pooled_fading_pair.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::FadingPairWork;
using game::GameGlobals;
using game::GameObject;
using Data = game::FadingPairOverlay;

constexpr uint32_t kRom = 0xE07700, kLink = 0x806F3450;

class FadingPairScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FadingPairScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        wf(Data::kFullScales + 4, 2.0f);
        wf(Data::kGrowthRates + 4, 0.125f);
        wf(Data::kFadeEarly, 1.0f);
        wf(Data::kFadeLate, 2.0f);
        const uint32_t colours = scene_memory(4);
        for (uint32_t i = 0; i < 2; i++) {
            ww(Data::kStartRoutines + 4 * i,
               i == 0 ? game::address_of<fading_pair_state_countdown>() : game::address_of<fading_pair_state_pop_in>());
            ww(Data::kCountdowns + 4 * i, 3 + i);
            for (uint32_t c = 0; c < 3; c++) ww(Data::kColourTables + 8 * c + 4 * i, colours);
        }
        wf(Data::kPopInScales + 4, 0.5f);
        wf(Data::kPopInScales + 8, 0.75f);
        wf(Data::kRemoveBandHigh, 10.0f);
        wf(Data::kEndScale, 1.0f);
        wf(Data::kFallAcceleration, -0.125f);
        wf(Data::kFallLimit, -1.0f);
        wf(Data::kSecondPosition + 4, 8.0f);
        add_overlay_kind(Data::kKind, kRom);
    }
    void wf(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void ww(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void spawn(uint32_t owner, uint32_t variant) {
        caller.call_addr(get(GameGlobals::kAddress, GameGlobals::arrival_hook), owner, variant);
    }
    uint32_t base = 0;
};

TEST_P(FadingPairScene, MadeAtThePlayerTheyFadeAndTheSecondGoes) {
    spawn(player, 1);
    step();
    const std::vector<uint32_t> pair = objects_of_kind(Data::kKind);
    ASSERT_EQ(pair.size(), 2u);
    const uint32_t first = get(pair[0], GameObject::parent) == 0 ? pair[0] : pair[1];
    const uint32_t second = first == pair[0] ? pair[1] : pair[0];
    EXPECT_EQ(get(second, GameObject::parent), first);
    EXPECT_EQ(children(first), std::vector<uint32_t>{second});
    EXPECT_FLOAT_EQ(world_x(first), world_x(player));
    EXPECT_EQ(get(second, GameObject::local_pos[1]), 8.0f);
    EXPECT_EQ(get(first, GameObject::mode), Data::kMode);

    // The entry asked again (another object of the kind needed): the pool
    // keeps its two.
    caller.call_addr(base, 0u);
    step();
    EXPECT_TRUE(live(first));
    EXPECT_TRUE(live(second));

    int frames = 0;
    while (live(second) && frames < 400) {
        step();
        frames++;
        EXPECT_LE(get(first, GameObject::local_scale[0]), 2.0f);
    }
    ASSERT_LT(frames, 400) << "the second never went";
    EXPECT_TRUE(live(first));
    EXPECT_EQ(get(get(first, GameObject::work), FadingPairWork::opacity), 0.0f);
    EXPECT_GT(get(first, GameObject::local_scale[0]), 1.75f) << "swollen, slowing toward its full scale";
    EXPECT_LT(y(first), world_y(player)) << "sinking";

    // Both records of a spawn come from the pool again once released.
    spawn(player, 1);
    step();
    EXPECT_EQ(objects_of_kind(Data::kKind).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingPairScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
