// The scenery layer kinds: fades, the perspective scale and the map copy.
#include "behaviour_fixture.h"
#include "game/records/obj_gfx.h"
#include "game/records/view.h"

namespace behaviour_test {
namespace {

using game::GameGlobals;
using game::SceneryLayer;

// Calls a layer's fade and set-up routines directly on hand-placed records, without an object run.
// The view's lock, zoom and speed calls are replaced, so each test writes the eye depth itself.
// The layer's gfx record gives back the alpha and blend mode, while its work record holds the
// state that ends each fade loop.
constexpr uint32_t kLayer = 0x80392000, kLayerGfx = 0x80392400, kLayerWork = 0x80392600, kView = 0x80393000;

class SceneryLayerTest : public BehaviourFixture {
protected:
    SceneryLayerTest() {
        put(kLayer, GameObject::gfx, kLayerGfx);
        put(kLayer, GameObject::work, kLayerWork);
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        display_ = &fake(0x80406000, "display");
        // The layer draws through the routine address in its work record, so a fake there counts
        // the frames drawn.
        put(kLayerWork, SceneryLayer::display_routine, display_->addr());
        lock_ = &replace<view_lock_set>("view lock");
        replace<view_zoom_start>("depth target");
        replace<view_zoom_speed_set>("depth speed");
        sounds_ = &replace<sound_request_effect>("sound");
    }
    int alpha() { return get(kLayerGfx, game::ObjGfx::prim_colour[3]); }
    FakeFunction* display_;
    FakeFunction* lock_;
    FakeFunction* sounds_;
};

// At depth 400 the call locks the view and draws but leaves the alpha at 0. At 500 the alpha rises
// by 4 a call: 63 calls give 252, and the 64th stops at 255 instead of 256. With the waiting call
// that makes 65 draws.
TEST_F(SceneryLayerTest, FadeInAfterTheViewReachesItsDepth) {
    put(kView, game::ViewRecord::eye[2], 400.0f);
    caller.call(scenery_layer_fade_in, kLayer);
    EXPECT_EQ(lock_->last_call().arg(0), 1u);
    EXPECT_EQ(alpha(), 0);
    put(kView, game::ViewRecord::eye[2], 500.0f);
    int frames = 0;
    while (get(kLayerWork, SceneryLayer::state) != 1 && frames < 100) {
        caller.call(scenery_layer_fade_in, kLayer);
        frames++;
        if (frames == 63) {
            EXPECT_EQ(alpha(), 252);
        }
    }
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(get(kLayerGfx, game::ObjGfx::mode), SceneryLayer::kBlendShown);
    EXPECT_EQ(sounds_->call_count(), 1u);
    EXPECT_EQ(display_->call_count(), 65u);
}

// Sixty-three steps of 4 take 255 down to 3; the 64th stops at 0, where a plain byte subtraction
// would wrap to 255.
TEST_F(SceneryLayerTest, FadeOutEndsWithAlphaZero) {
    put(kLayerGfx, game::ObjGfx::prim_colour[3], 255);
    put(kLayerWork, SceneryLayer::state, 1);
    std::vector<int> alphas;
    while (get(kLayerWork, SceneryLayer::state) != 0 && alphas.size() < 100) {
        caller.call(scenery_layer_fade_out, kLayer);
        alphas.push_back(alpha());
    }
    EXPECT_EQ(alphas.front(), 251);
    EXPECT_EQ(alphas[alphas.size() - 2], 3);
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_EQ(sounds_->call_count(), 1u);
}

TEST_F(SceneryLayerTest, PerspectiveScaleKeepsThePreviousScaleAtTheEyesPlane) {
    replace<display_start>("layer set-up");
    replace<object_work_alloc>("work").returns(kLayerWork);
    put(kView, game::ViewRecord::tan_half_fov, 1.0f);  // c = 120
    put(kView, game::ViewRecord::eye[2], 100.0f);
    put(kLayer, GameObject::local_scale[0], 2.0f);
    put(kLayer, GameObject::local_pos[2], 220.0f);  // k = 120 / 240
    caller.call(scenery_depth_layer_init, kLayer);
    EXPECT_EQ(get(kLayer, GameObject::local_scale[0]), 4.0f);
    EXPECT_EQ(get(kLayer, GameObject::local_scale[1]), 4.0f);
    put(kLayer, GameObject::local_pos[2], -20.0f);  // d - eye + c = 0
    caller.call(scenery_depth_layer_init, kLayer);
    EXPECT_EQ(get(kLayer, GameObject::local_scale[0]), 4.0f);
    EXPECT_EQ(get(kLayerWork, SceneryLayer::marker), SceneryLayer::kWorkMarker);
}

}  // namespace
}  // namespace behaviour_test
