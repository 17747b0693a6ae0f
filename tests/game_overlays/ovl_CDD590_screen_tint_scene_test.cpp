// The screen tint layer and a still kind in a scene on the real object
// core and camera, at the overlay's link address and elsewhere: the layer
// follows the camera at the overlay's depth and draws its image (its size
// from the kind's image data) over the screen; the still kind stays put.
#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_tint.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameObject;
using Data = game::ScreenTintOverlay;

constexpr uint32_t kRom = 0xCDD590, kLink = 0x805A6E00;
constexpr uint16_t kStillKind = 0x4120;

class ScreenTintScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenTintScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + Data::kDepth, -20.0f);
        add_overlay_kind(Data::kLayerKind, kRom);
        add_overlay_kind(kStillKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(ScreenTintScene, TheLayerFollowsTheCameraAndTheStillKindStays) {
    const uint32_t heap_before = heap_free();
    const uint32_t layer = place(Data::kLayerKind, 10.0f, 20.0f);
    const uint32_t still = place(kStillKind, 150.0f, 90.0f);
    step();
    ASSERT_TRUE(live(layer));
    ASSERT_TRUE(live(still));
    put(camera(), CameraRecord::centre[0], 300.0f);
    put(camera(), CameraRecord::centre[1], 120.0f);
    step(2);
    EXPECT_EQ(x(layer), get(camera(), CameraRecord::centre[0]));
    EXPECT_EQ(y(layer), get(camera(), CameraRecord::centre[1]));
    EXPECT_EQ(get(layer, GameObject::local_pos[2]), -20.0f);
    EXPECT_EQ(x(still), 150.0f);
    EXPECT_EQ(y(still), 90.0f);

    // Its draw: the kind's 32 x 32 image, 512 units in one block load.
    const uint32_t context = scene_memory(0x20), list = scene_memory(17 * 8);
    put(context, game::GfxBuffer::cursor, list);
    caller.call(screen_tint_draw, context, layer);
    EXPECT_EQ(get(context, game::GfxBuffer::cursor), list + 17 * 8);
    EXPECT_EQ(mem().read<uint32_t>(list + 10 * 8 + 4), 0x071FF200u);
    EXPECT_EQ(mem().read<uint32_t>(list + 13 * 8 + 4), 0x0007C07Cu);

    caller.call(object_destroy, layer);
    caller.call(object_destroy, still);
    step(3);
    EXPECT_FALSE(live(layer));
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenTintScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
