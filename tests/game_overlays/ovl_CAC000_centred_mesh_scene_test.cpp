// The centred shaded mesh in a scene on the real object core and camera, at
// its link address and elsewhere: placed anywhere, it sits on the view's
// horizontal centre and follows the view as it scrolls, and its draw
// routine, reached through its display record, writes its mesh.
#include "game/records/camera.h"
#include "game/records/centred_mesh.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameObject;
using Data = game::CentredMeshOverlay;

constexpr uint32_t kRom = 0xCAC000, kLink = 0x80566060;
constexpr uint16_t kKind = 0x41A6;

class CentredMeshScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CentredMeshScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4,
                              game::address_of<centred_mesh_state_centre>());
        add_overlay_kind(kKind, kRom);
    }
    float view_centre() const {
        return (get(camera(), CameraRecord::top_left[0]) + get(camera(), CameraRecord::top_right[0])) * 0.5f;
    }
    uint32_t base = 0;
};

TEST_P(CentredMeshScene, SitsOnTheViewsCentreAndFollowsIt) {
    const uint32_t mesh = place(kKind, 30.0f, 80.0f, 5.0f);
    step(2);
    ASSERT_TRUE(live(mesh));
    EXPECT_EQ(get(mesh, GameObject::work), GameObject::inline_work.at(mesh)) << "its work is the record's own";
    EXPECT_EQ(x(mesh), view_centre());
    EXPECT_EQ(y(mesh), 80.0f);
    // The view scrolls: the mesh keeps to its centre.
    const float before = x(mesh);
    put(camera(), CameraRecord::top_left[0], get(camera(), CameraRecord::top_left[0]) + 48.0f);
    step(2);
    EXPECT_EQ(x(mesh), view_centre());
    EXPECT_GT(x(mesh), before);
    EXPECT_EQ(y(mesh), 80.0f);

    const uint32_t pass = scene_memory(16), list = scene_memory(256);
    put(pass, game::GfxBuffer::cursor, list);
    caller.call_addr(get(get(mesh, GameObject::gfx), game::ObjGfx::draw_b), pass, mesh);
    EXPECT_EQ(get(pass, game::GfxBuffer::cursor), list + 144);
    EXPECT_EQ(mem().read<uint32_t>(list + 8 * 8 + 4), base + Data::kVertices);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CentredMeshScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
