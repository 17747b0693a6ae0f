// A scenery layer in a scene on the game's object run, display start-up
// and view: faded out, it sends the view back to the far depth; fading in,
// it first brings the view to the near depth at the view's own pace with
// the view locked, then raises its alpha with its sound, and once shown
// it unlocks the view and starts fading out again.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::SceneryLayer;
using game::ViewRecord;

constexpr uint16_t kLayer = 0x4120;
constexpr float kFarDepth = 200.0f;

class SceneryLayerScene : public zadove::test::SceneTest {
protected:
    SceneryLayerScene() {
        start_scene();
        // State 0 fades in, state 1 fades out.
        put(SceneryLayer::state_routines[0], game::function_address<scenery_layer_fade_in>);
        put(SceneryLayer::state_routines[1], game::function_address<scenery_layer_fade_out>);
        put(SceneryLayer::far_depth, kFarDepth);
        add_main_kind(kLayer, game::function_address<scenery_unit_layer_kind_entry>);
        view = get(GameGlobals::kAddress, GameGlobals::view);
        // The stages with such layers zoom their view.
        put(view, ViewRecord::routine, game::function_address<view_routine_zoom>);
    }
    // A frame of play: the view's step, then the objects.
    void frame() {
        caller.call(view_record_step, view);
        step();
    }
    uint8_t alpha(uint32_t o) const { return get(get(o, GameObject::gfx), game::ObjGfx::prim_colour[3]); }
    uint8_t blend(uint32_t o) const { return get(get(o, GameObject::gfx), game::ObjGfx::mode); }
    int32_t state(uint32_t o) const { return get(get(o, GameObject::work), SceneryLayer::state); }
    bool locked() const { return (get(view, ViewRecord::flags) & 4) != 0; }
    float depth() const { return get(view, ViewRecord::eye[2]); }

    uint32_t view = 0;
};

TEST_F(SceneryLayerScene, FadesInOnceTheViewIsNearAndOutAgain) {
    const uint32_t o = place(kLayer, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(o));
    ASSERT_NE(get(o, GameObject::work), 0u);
    EXPECT_EQ(get(get(o, GameObject::work), SceneryLayer::marker), SceneryLayer::kWorkMarker);
    EXPECT_EQ(state(o), 1) << "it starts shown";

    // Its first frame shows it and hands over to the routine of its state.
    frame();
    EXPECT_EQ(get(o, GameObject::state_routine), game::function_address<scenery_layer_fade_out>);
    // Shown with no alpha: the fade-out ends at once and asks for the far
    // depth with the view locked.
    frame();
    EXPECT_EQ(state(o), 0);
    EXPECT_EQ(alpha(o), 0);
    EXPECT_EQ(blend(o), SceneryLayer::kBlendFadingOut);
    EXPECT_TRUE(locked());
    EXPECT_EQ(get(view, ViewRecord::zoom_target), kFarDepth);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{});

    // Fading in: the view goes to the near depth first at its own pace, the
    // alpha waits for it and takes its first step in the frame it arrives,
    // with the fade-in sound.
    int frames = 0;
    std::vector<float> depths;
    for (; frames < 400 && alpha(o) == 0; frames++) {
        EXPECT_LT(depth(), SceneryLayer::kNearDepth) << frames;
        frame();
        depths.push_back(depth());
    }
    ASSERT_LT(frames, 400) << "never faded in";
    EXPECT_EQ(depths.back(), SceneryLayer::kNearDepth);
    EXPECT_EQ(depths[depths.size() - 2], SceneryLayer::kNearDepth - SceneryLayer::kDepthSpeed);
    for (size_t i = 1; i < depths.size(); i++) EXPECT_GT(depths[i], depths[i - 1]) << i;
    EXPECT_EQ(alpha(o), 4);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(SceneryLayer::kFadeInSound)});

    // Then the alpha by 4 a frame, and shown: blend mode 8, the view
    // unlocked, the fade-out next.
    std::vector<int> alphas;
    for (frames = 0; frames < 100 && state(o) == 0; frames++) {
        EXPECT_TRUE(locked());
        frame();
        alphas.push_back(alpha(o));
    }
    ASSERT_EQ(state(o), 1);
    EXPECT_EQ(alphas.front(), 8);
    EXPECT_EQ(alphas.size(), 63u);
    EXPECT_EQ(alphas[alphas.size() - 2], 252);
    EXPECT_EQ(alphas.back(), 255);
    EXPECT_EQ(blend(o), SceneryLayer::kBlendShown);
    EXPECT_FALSE(locked());
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(SceneryLayer::kFadeInSound)});

    // Fading out: its sound, then down by 4 a frame to the far depth again.
    frame();
    EXPECT_EQ(alpha(o), 251);
    EXPECT_EQ(blend(o), SceneryLayer::kBlendFadingOut);
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(SceneryLayer::kFadeOutSound));
    for (frames = 0; frames < 100 && state(o) == 1; frames++) frame();
    EXPECT_EQ(state(o), 0);
    EXPECT_EQ(alpha(o), 0);
    EXPECT_EQ(get(view, ViewRecord::zoom_target), kFarDepth);
    EXPECT_TRUE(locked());
}

}  // namespace
