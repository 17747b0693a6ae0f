// Box sides, view centring with its depth factor, and the dispatcher.
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/screen_helpers.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;

// Covers three small helpers: the choice of the nearest box side, centring an object on the view
// with a depth-based scale, and a dispatcher that calls through a table of routines.
class ScreenHelpersTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kV = 0x80200000, kH = 0x80200010, kOut = 0x80200020;
    uint32_t side(float vx, float vy, float hx, float hy) {
        mem().write<float>(kV, vx), mem().write<float>(kV + 4, vy);
        mem().write<float>(kH, hx), mem().write<float>(kH + 4, hy);
        // Both routines must choose the same side for the same input; the second also writes the
        // remaining margin to the output address.
        const uint32_t a = call_u32(func_80062AEC, kV, kH), b = call_u32(func_80062BA0, kV, kH, kOut);
        EXPECT_EQ(a, b);
        return a;
    }
};

// The side with the smallest half size minus distance wins. For (3, -1) the margins are 7 and 9,
// so x wins. Sides 1 and 2 are positive and negative x, 3 and 4 positive and negative y.
TEST_F(ScreenHelpersTest, TheNearestSideOfABox) {
    EXPECT_EQ(side(3, -1, 10, 10), 1u);
    EXPECT_EQ(side(-3, 1, 10, 10), 2u);
    EXPECT_EQ(side(-3, 5, 10, 10), 3u);
    EXPECT_EQ(side(1, -5, 10, 10), 4u);
    EXPECT_EQ(side(4, 4, 10, 10), 3u) << "equal margins choose the y sides";
    EXPECT_FLOAT_EQ(mem().read<float>(kOut), 6.0f);
}

TEST_F(ScreenHelpersTest, CentringOnTheViewAndTheDepthFactor) {
    constexpr uint32_t kCam = 0x80210000, kView = 0x80210200, kObject = 0x80220000;
    put(GameGlobals::kAddress, GameGlobals::camera, kCam);
    put(GameGlobals::kAddress, GameGlobals::view, kView);
    put(kCam, CameraRecord::top_left[0], 100.0f);
    put(kCam, CameraRecord::top_right[0], 420.0f);
    put(kCam, CameraRecord::top_left[1], 50.0f);
    put(kCam, CameraRecord::bottom_right[1], 290.0f);
    put(kView, ViewRecord::tan_half_fov, 0.5f);
    put(kView, ViewRecord::eye[2], 300.0f);
    put(kObject, GameObject::local_pos[2], 300.7f);
    // The centre is the midpoint of the corners, (100 + 420) / 2 = 260 and (50 + 290) / 2 = 170.
    // Depth 300.7 is floored to 300, the eye's depth, hence a scale of exactly 1.
    caller.call(func_80062C70, kObject);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::local_pos[0]), 260.0f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::local_pos[1]), 170.0f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::local_scale[0]), 1.0f) << "at the depth origin";
    put(kObject, GameObject::local_pos[2], 540.0f);
    caller.call(func_80062C70, kObject);
    // The scale grows with depth: (540 - 300 + 240) / 240 = 2.
    EXPECT_FLOAT_EQ(get(kObject, GameObject::local_scale[1]), 2.0f);
}

TEST_F(ScreenHelpersTest, TheDispatcherCallsOnlyItsFiveEntries) {
    auto& r = fake(0x80280000, "entry 4");
    mem().write<uint32_t>(ScreenHelpers::dispatch.at(4), r.addr());
    EXPECT_EQ(call_u32(func_80062DD4, 4u), 1u);
    EXPECT_EQ(call_u32(func_80062DD4, 5u), 0u);
    // Only the low byte selects the entry, so 0x104 reaches entry 4, while 5 is past the end and
    // returns 0.
    EXPECT_EQ(call_u32(func_80062DD4, 0x104u), 1u) << "a byte index";
    EXPECT_EQ(r.call_count(), 2u);
}

}  // namespace
