// The mesh platform in a scene on the real object core, heap and grid-mesh
// code, at its link address and elsewhere: where the stage draws meshes it
// makes its grid mesh and draws with it; the game's default motion carries
// it along at the speed it is given; removed, the mesh goes with its work.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/mesh_platform.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_draw_state.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MeshPlatformWork;
using Data = game::MeshPlatformOverlay;

constexpr uint32_t kRom = 0xC002B0, kLink = 0x804A0060;
constexpr uint16_t kKind = 0x4310;
constexpr float kSpeed = 1.5f;

class MeshPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MeshPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<mesh_platform_state_carry>());
        mem().write<uint32_t>(base + Data::kMotionLists, scene_memory(game::MotionDescriptor::kSize));
        add_overlay_kind(kKind, kRom);
        // The stage draws meshes: the screen overlay is on and the stage fades.
        const uint32_t screen = scene_memory(0x100);
        put(GameGlobals::kAddress, GameGlobals::screen_draw_state, screen);
        put(screen, game::ScreenDrawState::overlay_on, uint8_t{1});
        put(stage(), game::StageDesc::flags, get(stage(), game::StageDesc::flags) | game::StageDesc::kFadeColourBits);
        // Moving a display record to another pool is display code: the
        // scene's display records hold no pool slot.
        replace<draw_pool_slot_release>("display pool slot").does([](uint8_t* rdram, zadove_context* ctx) {
            game::ObjGfx::slot.set(rdram, GameObject::gfx.get(rdram, game::arg_u32(rdram, ctx, 0)), int32_t{-1});
        });
        replace<object_display_rebuild>("display record rebuild").returns(1);
    }
    uint32_t base = 0;
};

TEST_P(MeshPlatformScene, MakesItsMeshMovesAlongAndGivesTheMeshBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t p = place(kKind, 100.0f, 120.0f);
    step();
    ASSERT_TRUE(live(p));
    const uint32_t w = get(p, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_NE(get(w, MeshPlatformWork::mesh), 0u) << "a grid mesh from the game's heap";
    EXPECT_EQ(get(p, GameObject::draw_type), 2u);
    EXPECT_EQ(get(get(p, GameObject::gfx), game::ObjGfx::draw_b), game::address_of<grid_mesh_draw_hook>());
    EXPECT_EQ(get(p, GameObject::state_routine), game::address_of<mesh_platform_state_carry>());

    // Whatever moves it sets its speed; the game's default motion carries it.
    put(p, GameObject::velocity[0], kSpeed);
    step(2);
    const float x0 = x(p);
    step(10);
    EXPECT_FLOAT_EQ(x(p) - x0, 10 * kSpeed);
    EXPECT_EQ(y(p), 120.0f);

    caller.call(object_destroy, p);
    step(3);
    EXPECT_FALSE(live(p));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "the mesh record went with the work";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MeshPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
