// The full-screen picture in a scene on the real object core, lists, step
// sequences and kind values, at its link address and elsewhere: placed by
// the stage, it plays its frames on the game's own forward steps, and its
// draw routine, as the drawing pass finds it in its display record, loads
// the frame it shows and covers the screen; the scene goes on with it.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/records/full_screen_picture.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using Data = game::FullScreenPictureOverlay;

constexpr uint32_t kRom = 0xD02740, kLink = 0x805D0FF0;
constexpr uint16_t kKind = 0x4700;

class FullScreenPictureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FullScreenPictureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kMode,
                              game::address_of<full_screen_picture_state_show>());
        const uint32_t entries = forward_entry({0, 1, 2}, 4);
        mem().write<uint32_t>(base + Data::kEntries, entries);
        add_overlay_kind(kKind, kRom);
        image_width = 64;
        image_height = 32;
    }
    uint32_t base = 0;
};

TEST_P(FullScreenPictureScene, ItPlaysItsFramesAndCoversTheScreenWithTheOneShown) {
    const uint32_t picture = place(kKind, 160.0f, 120.0f);
    step(2);
    ASSERT_TRUE(live(picture));
    const uint32_t draw = get(get(picture, GameObject::gfx), ObjGfx::draw_b);
    ASSERT_EQ(draw, game::address_of<full_screen_picture_draw>());
    const uint32_t context = scene_memory(GfxBuffer::cursor.offset + 4), list = scene_memory(18 * 8);
    const uint32_t images = get(get(picture, GameObject::kind_desc), ObjKindDesc::images);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 12; i++) {
        step();
        const uint16_t frame = get(picture, GameObject::frame_id);
        shown.push_back(frame);
        put(context, GfxBuffer::cursor, list);
        caller.call_addr(draw, context, picture);
        ASSERT_EQ(get(context, GfxBuffer::cursor), list + 18 * 8);
        EXPECT_EQ(rd<uint32_t>(rdram(), list + 8 * 8 + 4), images + 64u * 32u * frame) << i;
        EXPECT_EQ(rd<uint32_t>(rdram(), list + 15 * 8), 0xE45003C0u);
    }
    EXPECT_EQ(get(picture, GameObject::mode), Data::kMode);
    bool all = true;
    for (uint16_t f = 0; f < 3; f++) all = all && std::find(shown.begin(), shown.end(), f) != shown.end();
    EXPECT_TRUE(all) << "each of its three frames in turn";
    EXPECT_EQ(x(picture), 160.0f) << "it does not move";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FullScreenPictureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
