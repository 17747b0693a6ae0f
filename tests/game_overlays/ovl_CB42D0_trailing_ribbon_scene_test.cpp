// The trailing ribbon creature in a scene on the real object core, default
// motion, speed stepping, work memory, sound requests and the game's own
// angle and sine routines, at its link address and elsewhere: it waits its
// 120 frames, swoops left sounding, records its path, and once its drawn
// ribbon has risen above its start height rests at the tail's place with
// its sound stopped, to swoop the other way next. A kind it does not serve
// holds the one sound its init starts until it is removed.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/trailing_ribbon.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::TrailingRibbonOverlay;
using Work = game::TrailingRibbonWork;

constexpr uint32_t kRom = 0xCB42D0, kLink = 0x8057DB40;

class TrailingRibbonScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrailingRibbonScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // well away from its path
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * 3, game::address_of<trailing_ribbon_state_run>());
        const uint32_t phases[4] = {
            game::address_of<trailing_ribbon_phase_wait_and_swoop>(),
            game::address_of<trailing_ribbon_phase_rest_turn_right>(),
            game::address_of<trailing_ribbon_phase_wait_and_swoop>(),
            game::address_of<trailing_ribbon_phase_rest_at_start>(),
        };
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kPhases41C7 + 4 * i, phases[i]);
        // A slow swing: it turns upward only once its ribbon lies along the
        // swoop's own path.
        mem().write<float>(base + Data::kSwoopStep, 0.0625f);
        add_overlay_kind(Data::kKindA, kRom);
        // The framework's render-state lists and palette cache are the
        // display code's: they append nothing here.
        replace<render_state_entry_second_half>("render state");
        replace<palette_load_for_ci>("palette");
        pass = scene_memory(16);
        list = scene_memory(0x200);
    }
    // The renderer's call of its draw routine, which samples the path.
    void step_and_draw(uint32_t o, int frames = 1) {
        for (int i = 0; i < frames; i++) {
            step();
            put(pass, game::GfxBuffer::cursor, list);
            caller.call(trailing_ribbon_draw, pass, o);
        }
    }
    size_t sounds_of_its_row() const {
        size_t n = 0;
        for (const auto& [row, column] : table_sounds_playing())
            if (row == Data::kSoundRow) n++;
        return n;
    }
    bool sounding() const { return sounds_of_its_row() != 0; }
    uint32_t base = 0, pass = 0, list = 0;
};

TEST_P(TrailingRibbonScene, WaitsSwoopsAndRestsWhereItsTailRose) {
    const uint32_t o = place(Data::kKindA, 200.0f, 150.0f);
    step_and_draw(o);
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    step_and_draw(o, 119);
    EXPECT_EQ(x(o), 200.0f) << "still waiting";
    step_and_draw(o, 3);
    EXPECT_EQ(get(w, Work::phase), 1) << "swooping";
    EXPECT_EQ(get(o, GameObject::velocity[0]), -1.5f);
    EXPECT_TRUE(sounding());

    int frames = 0;
    float lowest = y(o);
    while (get(w, Work::phase) == 1 && frames < 400) {
        step_and_draw(o);
        lowest = std::min(lowest, y(o));
        frames++;
    }
    ASSERT_EQ(get(w, Work::phase), 2) << "came to rest";
    EXPECT_LT(lowest, 150.0f - 50.0f) << "swooped down first";
    EXPECT_EQ(y(o), 150.0f) << "back at its start height";
    EXPECT_LT(x(o), 200.0f - 1.5f * 50) << "at the tail's place, left of its start";
    EXPECT_EQ(get(w, Work::swoop_speed_x), 1.5f) << "the next swoop rightward";
    step_and_draw(o, 2);
    EXPECT_FALSE(sounding()) << "quiet at rest";
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
}

TEST_P(TrailingRibbonScene, AKindItDoesNotServeHoldsOneSoundUntilRemoved) {
    constexpr uint16_t kOtherKind = 0x41C8;
    add_overlay_kind(kOtherKind, kRom);
    const uint32_t o = place(kOtherKind, 200.0f, 150.0f);
    step(12);  // more frames than the row has columns
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<trailing_ribbon_init>());
    EXPECT_EQ(sounds_of_its_row(), 1u);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(sounds_of_its_row(), 0u) << "stopped with it";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailingRibbonScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
