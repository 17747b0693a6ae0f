// The shared step clock in a scene on the real object core, work memory
// and player lookup, at its link address and elsewhere: the counter it
// publishes steps at the durations of its table while the player is
// there, two clocks drive the one counter, and without a player it stands.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/step_clock.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::StepClockOverlay;

constexpr uint32_t kRom = 0xE8C3A0, kLink = 0x8078CEA0;
constexpr uint16_t kKind = 0x4690;

class StepClockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void begin(bool with_player) {
        zadove::test::SceneSetup setup;
        setup.player = with_player;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<step_clock_state_count>());
        for (uint32_t s = 0; s < 28; s++) mem().write<int32_t>(base + Data::kDurations + 4 * s, 4);
        add_overlay_kind(kKind, kRom);
    }
    int32_t counter() const { return rd<int32_t>(rdram(), get(GameGlobals::kAddress, GameGlobals::step_clock)); }
    uint32_t base = 0;
};

TEST_P(StepClockScene, ItStepsEveryFourFramesAndWraps) {
    begin(true);
    const uint32_t clock = place(kKind, 10.0f, 10.0f);
    step();
    ASSERT_TRUE(live(clock));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::step_clock), base + Data::kCounter);
    EXPECT_EQ(counter(), 0);
    step(4);
    EXPECT_EQ(counter(), 1);
    step(4 * 27);
    EXPECT_EQ(counter(), 0) << "28 steps make a cycle";
    // A second clock drives the same counter at its own pace.
    place(kKind, 20.0f, 10.0f);
    step();
    step(4);
    EXPECT_EQ(counter(), 2);
}

TEST_P(StepClockScene, WithoutAPlayerItStandsStill) {
    begin(false);
    const uint32_t clock = place(kKind, 10.0f, 10.0f);
    step(20);
    ASSERT_TRUE(live(clock));
    EXPECT_EQ(counter(), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StepClockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
