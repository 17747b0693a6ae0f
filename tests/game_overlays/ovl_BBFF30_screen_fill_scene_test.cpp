// The screen fill in a scene on the real object core, at its link address
// and elsewhere: placed, it takes its table state and motion and stays put;
// drawn, it fills the whole screen in its display record's colours;
// removed, it gives back what it held.
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_fill.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::ScreenFillOverlay;

constexpr uint32_t kRom = 0xBBFF30, kLink = 0x8045FCD0;
constexpr uint16_t kKind = 0x40C7;

class ScreenFillScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenFillScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Sub-state 1 of mode 1: the idle routine, one still motion and an
        // entry without a start routine.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4,
                              game::address_of<screen_fill_state_idle>());
        mem().write<uint32_t>(base + Data::kMotions + 4, scene_memory(game::MotionDescriptor::kSize));
        mem().write<uint32_t>(base + Data::kEntries + 4, scene_memory(game::ObjStateEntry::kSize));
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(ScreenFillScene, StaysOverTheScreenAndFillsItInItsColours) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t fill = place(kKind, 40.0f, 30.0f);
    step(5);
    ASSERT_TRUE(live(fill));
    EXPECT_EQ(get(fill, GameObject::state_routine), game::address_of<screen_fill_state_idle>());
    EXPECT_EQ(get(fill, GameObject::sub_state), 1u);
    EXPECT_EQ(x(fill), 40.0f);
    EXPECT_EQ(y(fill), 30.0f);
    EXPECT_EQ(get(fill, GameObject::hidden), 0u);

    const uint32_t gfx = get(fill, GameObject::gfx);
    ASSERT_NE(gfx, 0u);
    EXPECT_EQ(get(gfx, ObjGfx::draw_b), game::address_of<screen_fill_draw>());
    // White opaque over black see-through: 0xFFFF and 0x0000 in 5551.
    for (uint32_t k = 0; k < 4; k++) {
        put(gfx, ObjGfx::prim_colour[k], uint8_t{0xFF});
        put(gfx, ObjGfx::env_colour[k], uint8_t{0x00});
    }
    const uint32_t context = scene_memory(0x40), list = scene_memory(0x100);
    put(context, game::GfxBuffer::cursor, list);
    caller.call(screen_fill_draw, context, fill);
    const uint32_t end = get(context, game::GfxBuffer::cursor);
    ASSERT_GT(end, list);
    // The fill colour, then the rectangle over (0, 0)..(319, 239).
    bool coloured = false, filled = false;
    for (uint32_t a = list; a < end; a += 8) {
        const uint32_t hi = mem().read<uint32_t>(a), lo = mem().read<uint32_t>(a + 4);
        coloured |= hi == 0xF7000000u && lo == 0xFFFF0000u;
        filled |= coloured && hi == 0xF64FC3BCu && lo == 0u;
    }
    EXPECT_TRUE(coloured);
    EXPECT_TRUE(filled) << "the whole screen, after its colour";

    caller.call(object_destroy, fill);
    step(3);
    EXPECT_FALSE(live(fill));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenFillScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
