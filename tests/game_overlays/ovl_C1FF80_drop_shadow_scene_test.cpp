// The drop shadow in a scene on the real object core and collision, at its
// link address and elsewhere: made as a child of an object above the
// scene's floor, it finds the floor through the game's own tile column read
// and probes, and shows there, smaller and fainter the higher its parent
// is; it hides with its parent and goes with the parent's tree.
#include "game/records/drop_shadow.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using D = game::DropShadowOverlay;

constexpr uint32_t kRom = 0xC1FF80, kLink = 0x804C04C0;
constexpr uint16_t kShadowKind = 0x4110, kParentKind = 0x4111;

class DropShadowScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DropShadowScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<drop_shadow_state_follow>());
        mem().write<float>(base + D::kDepthOffset, -1.0f);
        mem().write<float>(base + D::kHeightFactor, 0.0f);
        mem().write<float>(base + D::kCellShrink, 0.5f);
        mem().write<float>(base + D::kStepShrink, 1.0f);
        add_overlay_kind(kShadowKind, kRom);
        set_probe_points(kShadowKind, {{0, 0, 0}});
        // The parent's code is in an overlay not loaded here: it stands still.
        add_kind_with_init(kParentKind, routine("parent").addr());
    }
    uint32_t base = 0;
};

TEST_P(DropShadowScene, LiesOnTheFloorBelowItsParentFainterTheHigherItIs) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const float floor_top = 16.0f * 10;  // the scene's floor row
    const uint32_t parent = place(kParentKind, 100.0f, floor_top - 8.0f);
    step();
    const uint32_t shadow = call_u32(child_create_attached, parent, uint32_t{kShadowKind});
    ASSERT_NE(shadow, 0u);
    // It places itself in the world: the parent's code attaches it so.
    put(shadow, GameObject::attach_mode, GameObject::kAttachFree);
    // Its base size, as its kind's data gives it.
    for (uint32_t i = 0; i < 3; i++) put(shadow, GameObject::base_scale[i], 1.0f);
    step(2);
    ASSERT_TRUE(live(shadow));
    EXPECT_EQ(get(shadow, GameObject::hidden), 0) << "it found the floor";
    const uint8_t near_opacity = get(get(shadow, GameObject::gfx), ObjGfx::prim_colour[3]);
    const float near_scale = get(shadow, GameObject::local_scale[0]);
    EXPECT_EQ(near_opacity, D::kFullOpacity - 28) << "the parent's own cell is open";
    EXPECT_NEAR(world_y(shadow), floor_top, 16.0f) << "on the floor under its parent";
    EXPECT_EQ(world_x(shadow), world_x(parent));

    // Two cells higher: fainter by two more steps and smaller.
    put(parent, GameObject::local_pos[1], floor_top - 40.0f);
    step(2);
    EXPECT_EQ(get(shadow, GameObject::hidden), 0);
    EXPECT_EQ(get(get(shadow, GameObject::gfx), ObjGfx::prim_colour[3]), D::kFullOpacity - 28 * 3);
    EXPECT_LT(get(shadow, GameObject::local_scale[0]), near_scale);
    EXPECT_NEAR(world_y(shadow), floor_top, 16.0f) << "still on the floor";

    put(parent, GameObject::hidden, uint8_t{1});
    step();
    EXPECT_EQ(get(shadow, GameObject::hidden), 1) << "hidden with its parent";

    caller.call(object_destroy, parent);
    step(3);
    EXPECT_FALSE(live(shadow));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DropShadowScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
