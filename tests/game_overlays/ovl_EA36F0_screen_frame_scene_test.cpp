// The screen frame in a scene on the real object core, heap, kind values and
// palette loader, at its link address and elsewhere: placed by the stage it
// builds its quads in a heap block, stays where it is, and its own draw
// routine writes the texture frames of the kind's images and the quads'
// vertices out of its work; released, it gives the heap back.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/screen_frame.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::ScreenFrameOverlay;
using W = game::ScreenFrameWork;

constexpr uint32_t kRom = 0xEA36F0, kLink = 0x807ABA50;
constexpr uint16_t kKind = 0x4515;

class ScreenFrameScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenFrameScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<screen_frame_idle>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(ScreenFrameScene, BuildsItsQuadsOnTheHeapAndDrawsThemFromThere) {
    const uint32_t heap_before = heap_free();
    const uint32_t frame = place(kKind, 0.0f, 0.0f);
    step(3);
    ASSERT_TRUE(live(frame));
    const uint32_t w = get(frame, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_LT(heap_free(), heap_before - W::kSize + 1);
    EXPECT_EQ(get(frame, GameObject::state_routine), game::address_of<screen_frame_idle>());
    EXPECT_EQ(x(frame), 0.0f);
    EXPECT_EQ(get(W::quad(w, 1) + game::Vtx::kSize, game::Vtx::x), -320) << "mirrored";

    const uint32_t gfx = get(frame, GameObject::gfx);
    ASSERT_EQ(get(gfx, game::ObjGfx::draw_b), game::address_of<screen_frame_draw>());
    const uint32_t context = scene_memory(0x40), list = scene_memory(0x1000);
    put(context, game::GfxBuffer::cursor, list);
    caller.call_addr(get(gfx, game::ObjGfx::draw_b), context, frame);
    const auto cmds = display_list(list, get(context, game::GfxBuffer::cursor));
    const uint32_t images = get(get(frame, GameObject::kind_desc), game::ObjKindDesc::images);
    std::vector<uint32_t> textures, vertices;
    uint32_t triangles = 0;
    for (const auto& [w0, w1] : cmds) {
        if (w0 >> 24 == 0xFD) textures.push_back(w1);
        if (w0 >> 24 == 0x04) vertices.push_back(w1);
        if (w0 >> 24 == 0xBF) triangles++;
    }
    const uint32_t texels = static_cast<uint32_t>(image_width * image_height);
    EXPECT_EQ(textures, (std::vector<uint32_t>{images, images + texels, images + 2 * texels, images + 3 * texels,
                                               images + 4 * texels}));
    EXPECT_EQ(vertices, (std::vector<uint32_t>{W::quad(w, 0), W::quad(w, 4), W::quad(w, 5), W::quad(w, 7),
                                               W::quad(w, 15), W::quad(w, 23), W::quad(w, 29)}));
    EXPECT_EQ(triangles, 60u);
    EXPECT_EQ(cmds.back(), std::make_pair(0xE7000000u, 0u));

    caller.call(object_tree_release, frame);
    step(3);
    EXPECT_FALSE(live(frame));
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenFrameScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
