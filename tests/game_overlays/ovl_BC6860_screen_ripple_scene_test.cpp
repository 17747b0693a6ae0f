// The screen ripple in a scene on the real object core, at its link address
// and elsewhere: its window follows the screen position the game gives it,
// inside the frame, its phase runs round its period, and its draw goes
// through the game's row-shift drawer; removed, it gives back what it held.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/screen_ripple.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::RippleWork;
using Data = game::ScreenRippleOverlay;

constexpr uint32_t kRom = 0xBC6860, kLink = 0x80466600;
constexpr uint16_t kKind = 0x40E1;
constexpr float kPeriod = 6.0f, kFrameStep = 0.25f;

class ScreenRippleScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenRippleScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<screen_ripple_frame>());
        mem().write<float>(base + Data::kPeriod, kPeriod);
        mem().write<float>(base + Data::kFrameStep, kFrameStep);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t work(uint32_t o) const { return get(o, GameObject::work); }
    uint32_t base = 0;
};

TEST_P(ScreenRippleScene, ItsWindowFollowsItsScreenPositionAndItsPhaseRunsRound) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t r = place(kKind, 100.0f, 90.0f);
    step(2);
    ASSERT_TRUE(live(r));
    const uint32_t w = work(r);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, RippleWork::amplitude), 3.0f);

    // The window is the screen position's, clipped to the frame.
    for (int i = 0; i < 30; i++) {
        step();
        const int32_t sx = get(r, GameObject::screen_x), sy = get(r, GameObject::screen_y);
        const int32_t left = get(w, RippleWork::left), right = get(w, RippleWork::right);
        EXPECT_EQ(left, std::max(sx - 160, 0)) << i;
        if (sx - 160 >= 0) {
            EXPECT_EQ(right, std::min(sx + 160, 319)) << i;
        }
        EXPECT_EQ(get(w, RippleWork::top), std::max(sy - 120, 0)) << i;
        EXPECT_EQ(get(w, RippleWork::bottom), std::min(sy + 120, 239)) << i;
        const float phase = get(w, RippleWork::phase);
        EXPECT_GE(phase, 0.0f) << i;
        EXPECT_LE(phase, kPeriod) << i;
    }
    // 31 frames of a quarter, round a period of 6: 7.75 less 6.
    EXPECT_EQ(get(w, RippleWork::phase), 1.75f);

    // A non-empty window draws its rows.
    const uint32_t context = scene_memory(0x40), list = scene_memory(0x2000);
    put(context, game::GfxBuffer::cursor, list);
    caller.call(screen_ripple_draw, context, r);
    EXPECT_GT(get(context, game::GfxBuffer::cursor), list + 8) << "more than the closing sync";

    caller.call(object_destroy, r);
    step(3);
    EXPECT_FALSE(live(r));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenRippleScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
