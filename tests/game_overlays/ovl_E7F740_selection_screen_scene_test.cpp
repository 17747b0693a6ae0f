// The selection screen in a scene on the real object core, creation,
// attachment and motion, at two load addresses: the screen makes its
// sixteen children (the eleventh by the current slot) and its opaque
// backdrop, lays its children out every frame, fades the backdrop out in
// 51 frames, shrinks from one and a half to its size, holds 20 frames and
// rises.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/selection_screen.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using D = game::SelectionScreenOverlay;
using W = game::SelectionScreenWork;
using Entry = game::SelectionLayoutEntry;

constexpr uint32_t kRom = 0xE7F740;
constexpr uint16_t kScreenKind = D::kFirstKind + D::kScreenIndex, kBackdropKind = 0x4014;

class SelectionScreenScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SelectionScreenScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        auto state = [&](uint32_t mode, uint32_t sub, uint32_t routine) {
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * mode + 4 * sub, routine);
        };
        state(0, 1, game::address_of<selection_screen_state_idle>());
        state(1, 1, game::address_of<selection_screen_state_idle>());
        state(2, 1, game::address_of<selection_screen_state_fade_out>());
        state(2, 2, game::address_of<selection_screen_state_shrink>());
        state(2, 3, game::address_of<selection_screen_state_hold>());
        state(2, 4, game::address_of<selection_screen_state_idle>());
        const uint32_t still = scene_memory(16);
        for (uint32_t sub = 0; sub < 8; sub++) mem().write<uint32_t>(base + D::kMotions + 4 * sub, still);
        mem().write<float>(base + D::kShrinkStep, 0.125f);
        mem().write<uint32_t>(base + D::kSlotKinds + 4, 0x463F0200);
        // Frame 0 puts child i at (10 i, -5), unscaled.
        for (uint32_t i = 0; i < Entry::kEntries; i++) {
            const uint32_t e = base + D::kLayouts + Entry::kSize * i;
            mem().write<int32_t>(e, static_cast<int32_t>(10 * i));
            mem().write<int32_t>(e + 4, -5);
            mem().write<float>(e + 8, 1.0f);
            mem().write<float>(e + 12, 1.0f);
        }
        for (uint16_t kind :
             {kScreenKind, uint16_t{0x463B}, uint16_t{0x463C}, uint16_t{0x463E}, uint16_t{0x463F}, uint16_t{0x4652}})
            add_overlay_kind(kind, kRom);
        add_kind_with_init(kBackdropKind, routine("backdrop").addr());
        put(GameGlobals::kAddress, GameGlobals::current_slot, 1);
    }
    uint32_t base = 0;
};

TEST_P(SelectionScreenScene, TheScreenMakesItsChildrenFadesItsBackdropOutShrinksHoldsAndRises) {
    const uint32_t screen = place(kScreenKind, 40.0f, 60.0f, 0.5f);
    step();
    ASSERT_TRUE(live(screen));
    const std::vector<uint32_t> kids = children(screen);
    ASSERT_EQ(kids.size(), 17u);
    EXPECT_EQ(get(kids[10], GameObject::kind_code), 0x463Fu) << "the current slot's";
    EXPECT_EQ(get(kids[9], GameObject::frame_id), 1u);
    const uint32_t w = get(screen, GameObject::work);
    const uint32_t backdrop = get(w, W::backdrop);
    EXPECT_EQ(get(backdrop, GameObject::kind_code), kBackdropKind);
    EXPECT_EQ(get(backdrop, GameObject::parent), screen);
    EXPECT_FLOAT_EQ(get(backdrop, GameObject::local_pos[2]), 0.5f);
    const uint32_t veil = get(backdrop, GameObject::gfx);
    EXPECT_EQ(get(veil, ObjGfx::prim_colour[3]), 255u);
    EXPECT_EQ(get(screen, GameObject::state_routine), game::address_of<selection_screen_state_fade_out>());

    step(50);
    EXPECT_EQ(get(veil, ObjGfx::prim_colour[3]), 5u);
    step();
    EXPECT_EQ(get(veil, ObjGfx::prim_colour[3]), 0u);
    EXPECT_EQ(get(screen, GameObject::state_routine), game::address_of<selection_screen_state_shrink>());
    EXPECT_FLOAT_EQ(get(screen, GameObject::local_scale[0]), 1.5f);
    step();
    // Laid out from frame 0 at the scale it had, then shrunk by a step.
    EXPECT_FLOAT_EQ(x(kids[2]), 20.0f * 1.5f);
    EXPECT_FLOAT_EQ(y(kids[2]), -5.0f * 1.5f);
    EXPECT_FLOAT_EQ(get(screen, GameObject::local_scale[0]), 1.375f);
    EXPECT_EQ(get(screen, GameObject::frame_id), 1u);
    step(3);
    EXPECT_EQ(get(screen, GameObject::state_routine), game::address_of<selection_screen_state_hold>());
    EXPECT_FLOAT_EQ(get(screen, GameObject::local_scale[1]), 1.0f);
    step(19);
    EXPECT_EQ(get(screen, GameObject::state_routine), game::address_of<selection_screen_state_hold>());
    step();
    EXPECT_EQ(get(screen, GameObject::sub_state), 4u);
    EXPECT_TRUE(live(screen));
    EXPECT_EQ(children(screen).size(), 17u);
}

// The overlay links inside the scene's own record area, so it runs at two other addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SelectionScreenScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
