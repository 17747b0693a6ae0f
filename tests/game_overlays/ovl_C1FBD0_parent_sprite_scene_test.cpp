// The parent sprite in a scene on the real object core, at its link address
// and elsewhere: made as a child through the game's own attached creation,
// it follows its parent's size, opacity, facing or height each frame, and
// goes with the parent's tree.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/parent_sprite.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using D = game::ParentSpriteOverlay;

constexpr uint32_t kRom = 0xC1FBD0, kLink = 0x804C0110;
constexpr uint16_t kSpriteKind = 0x41F8, kPlainParentKind = 0x41FA;

class ParentSpriteScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ParentSpriteScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t table = base + D::kStateTable + D::kStateStride;
        mem().write<uint32_t>(table, game::address_of<parent_sprite_state_by_facing>());
        mem().write<uint32_t>(table + 4, game::address_of<parent_sprite_state_by_height>());
        for (uint32_t facing = 0; facing < 4; facing++)
            mem().write<float>(base + D::kFacingFactors + 4 * facing, 2.0f * static_cast<float>(facing) - 3.0f);
        mem().write<float>(base + D::kOpacityFactor, 2.0f);
        mem().write<float>(base + D::kHeightFactor, 0.5f);
        add_overlay_kind(kSpriteKind, kRom);
        // The parents' own code is in overlays not loaded here: they stand still.
        FakeFunction& parent_code = routine("parent");
        add_kind_with_init(D::kCompensatedParentKind, parent_code.addr());
        add_kind_with_init(kPlainParentKind, parent_code.addr());
    }
    using FakeFunction = zadove::test::FakeFunction;
    uint32_t base = 0;
};

TEST_P(ParentSpriteScene, FollowsItsParentsFacingSizeAndOpacity) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t parent = place(kPlainParentKind, 100.0f, 80.0f);
    step();
    const uint32_t sprite = call_u32(child_create_attached, parent, uint32_t{kSpriteKind});
    ASSERT_NE(sprite, 0u);
    // Its base size, as its kind's data gives it.
    for (uint32_t i = 0; i < 3; i++) put(sprite, GameObject::base_scale[i], 1.0f);
    step();  // its init, run by the tree's step
    put(parent, GameObject::local_scale[0], 1.5f);
    put(parent, GameObject::local_scale[1], 0.5f);
    put(get(parent, GameObject::gfx), ObjGfx::prim_colour[0], uint8_t{100});
    struct Row {
        int32_t facing;
        float x, y;
    };
    // Across: the sprite's x scale times the facing's factor; up: 16 times
    // the parent's y scale, one less for facings 2 and 3.
    for (const Row& row : {Row{0, 1.5f * -3.0f, 8.0f}, Row{1, 1.5f * -1.0f, 8.0f}, Row{2, 1.5f * 1.0f, 7.0f},
                           Row{3, 1.5f * 3.0f, 7.0f}}) {
        put(parent, GameObject::pose, row.facing);
        step();
        ASSERT_TRUE(live(sprite));
        EXPECT_EQ(get(sprite, GameObject::sub_state), 0) << "variant 0 under a plain parent";
        EXPECT_FLOAT_EQ(x(sprite), row.x) << row.facing;
        EXPECT_FLOAT_EQ(y(sprite), row.y) << row.facing;
        EXPECT_FLOAT_EQ(world_x(sprite), 100.0f + row.x) << row.facing;
    }
    EXPECT_FLOAT_EQ(get(sprite, GameObject::local_scale[1]), 0.5f) << "the parent's size";
    EXPECT_EQ(get(get(sprite, GameObject::gfx), ObjGfx::prim_colour[3]), 200);
    put(get(parent, GameObject::gfx), ObjGfx::prim_colour[0], uint8_t{200});
    step();
    EXPECT_EQ(get(get(sprite, GameObject::gfx), ObjGfx::prim_colour[3]), 255) << "held at full";

    caller.call(object_destroy, parent);
    step(3);
    EXPECT_FALSE(live(sprite)) << "it goes with its parent's tree";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(ParentSpriteScene, UnderTheCompensatedParentItSitsByTheParentsHeight) {
    const uint32_t parent = place(D::kCompensatedParentKind, 100.0f, 80.0f);
    step();
    const uint32_t sprite = call_u32(child_create_attached, parent, uint32_t{kSpriteKind});
    ASSERT_NE(sprite, 0u);
    // The parent's pixel size, as its own code keeps it.
    put(parent, GameObject::width, int16_t{40});
    put(parent, GameObject::local_scale[1], 2.0f);
    step(2);
    EXPECT_EQ(get(sprite, GameObject::sub_state), 1);
    EXPECT_FLOAT_EQ(y(sprite), 40.0f * 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(world_y(sprite), 80.0f + 40.0f);
    EXPECT_FLOAT_EQ(x(sprite), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ParentSpriteScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
