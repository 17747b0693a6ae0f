// A ribbon platform in a scene on the real object core, default motion,
// display-list builders and sound requests, at its link address and
// elsewhere: it waits, still and silent, until the falling player lands on
// its band; then it runs along its heading with its sound, its band
// following, and the player stays on it; removed, it stops its sound and
// gives back its work.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/ribbon_platform.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::RibbonPlatformOverlay;
using W = game::RibbonPlatformWork;

constexpr uint32_t kRom = 0xCA73F0, kLink = 0x80561450;
constexpr float kBandY = 80.0f;

class RibbonPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RibbonPlatformScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 200.0f;
        setup.player_y = 40.0f;
        start_scene(setup);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateRoutines + D::kStateRow + 8,
                              game::address_of<ribbon_platform_state_run>());
        mem().write<float>(base + D::kLevelAngles, 0.0f);
        mem().write<float>(base + D::kLevelAngles + 4, 180.0f);
        const uint32_t kind = add_overlay_kind(D::kLeftKind, kRom);
        put(kind, game::ObjKindDesc::images, scene_memory(0x1000));
        put(kind, game::ObjKindDesc::image_data, scene_memory(0x200));
        // The player falls at 2 a frame until something stands it.
        player_frame = [this](uint32_t p) { put(p, GameObject::velocity[1], 2.0f); };
        list = scene_memory(0x400);
        context = scene_memory(0x40);
    }
    void frame(uint32_t o) {
        step();
        if (!live(o)) return;
        put(context, game::GfxBuffer::cursor, list);
        caller.call_addr(get(get(o, GameObject::gfx), game::ObjGfx::draw_b), context, o);
    }
    bool sound_playing() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(), [](const auto& p) {
            return p.first == static_cast<int32_t>(D::kLevelRows[0]) ||
                   p.first == static_cast<int32_t>(D::kLevelRows[1]);
        });
    }
    uint32_t base = 0, list = 0, context = 0;
};

TEST_P(RibbonPlatformScene, WaitsForThePlayerThenRunsWithIt) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(D::kLeftKind, 300.0f, kBandY);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);

    // Still while the player falls toward the band.
    int frames = 0;
    for (; frames < 60 && get(w, W::speed) == 0.0f; frames++) {
        frame(o);
        if (get(w, W::speed) == 0.0f) {
            EXPECT_EQ(x(o), 300.0f);
        }
    }
    ASSERT_LT(frames, 60) << "the player never landed";
    EXPECT_NEAR(y(player), kBandY - D::kLandingWindow, 12.0f) << "stood on the band";
    const float landed_y = y(player);

    // Running toward +x with its sound; the player kept on the band.
    for (int i = 0; i < 30; i++) frame(o);
    EXPECT_GT(x(o), 300.0f + 25.0f);
    EXPECT_TRUE(sound_playing());
    EXPECT_NEAR(y(player), landed_y, 2.5f);
    EXPECT_NE(get(context, game::GfxBuffer::cursor), list) << "its band drawn";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(sound_playing()) << "stopped by its removal";
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
