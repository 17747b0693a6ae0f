// The swinging platform in a scene on the real object core and the
// library's sine, arc sine and arc tangent, at its link address and
// elsewhere: made, it hangs below its pivot; left alone it swings on its
// arm's circle from side to side, leaning with the arm; removed, it gives
// back what it held.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/swing_platform.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::SwingWork;
using Data = game::SwingPlatformOverlay;

constexpr uint32_t kRom = 0xBC07F0, kLink = 0x80460590;
constexpr uint16_t kPlatformKind = 0x410E;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kArm = 130.0f, kAmplitude = 0.25f;
constexpr float kAtX = 300.0f, kAtY = 200.0f;

class SwingPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwingPlatformScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kPlatform.routines + 8, game::address_of<swing_platform_state_free>());
        mem().write<uint32_t>(base + Data::kPlatform.routines + 12, game::address_of<swing_platform_state_carrying>());
        // Still motions; its entry (in the overlay's data, just before the
        // routines) shows one pose and starts nothing.
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize), poses = scene_memory(8);
        for (uint32_t s = 0; s < 4; s++) mem().write<uint32_t>(base + Data::kPlatform.motions + 4 * s, still);
        mem().write<uint32_t>(base + Data::kPlatform.entries + game::ObjStateEntry::start_routine.offset, 0u);
        mem().write<uint32_t>(base + Data::kPlatform.entries + game::ObjStateEntry::frame_ids.offset, poses);
        // A plain pendulum law: the phase runs on by 0.1 a frame round a
        // whole turn; hanging straight down at the start (no pivot offset,
        // phase 0).
        const std::pair<uint32_t, float> values[] = {
            {Data::kPlatformLaw.step, 0.1f},        {Data::kPlatformLaw.upper, kPi},
            {Data::kPlatformLaw.take_off, 2 * kPi}, {Data::kPlatformLaw.lower, -kPi},
            {Data::kPlatformLaw.add_on, 2 * kPi},   {Data::kPlatformLaw.divisor, kPi},
            {Data::kPlatformPivotSin, 0.0f},        {Data::kPlatformPivotCos, 0.0f},
            {Data::kPlatformStart, 0.0f},           {Data::kPlatformAmplitude, kAmplitude}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        library_constants();
        add_overlay_kind(kPlatformKind, kRom);
    }
    // The sine and cosine polynomials with the series' own coefficients and
    // pi unsplit; the arc tangent's folds.
    void library_constants() {
        place_series_trig_constants();
        place_math_constants();
    }
    uint32_t base = 0;
};

TEST_P(SwingPlatformScene, SwingsOnItsArmsCircleFromSideToSide) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t p = place(kPlatformKind, kAtX, kAtY);
    step();
    ASSERT_TRUE(live(p));
    const uint32_t w = get(p, GameObject::work);
    ASSERT_NE(w, 0u);
    // Within the truncated series' error over the arm's length.
    EXPECT_NEAR(get(w, SwingWork::pivot_x), kAtX, 1e-3f);
    EXPECT_NEAR(get(w, SwingWork::pivot_y), kAtY - kArm, 1e-3f) << "the arm hangs straight down";
    EXPECT_NEAR(get(w, SwingWork::phase), 0.0f, 1e-6f) << "the arc sine of the start";

    // A full period of 63 frames and more: always on the circle, out to
    // the amplitude's angle on both sides, leaning as the arm does.
    const float reach = kArm * std::sin(kAmplitude);
    float left = kAtX, right = kAtX, lean_min = 0.0f, lean_max = 0.0f;
    for (int i = 0; i < 70; i++) {
        step();
        const float dx = x(p) - kAtX, dy = y(p) - (kAtY - kArm);
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), kArm, 0.01f) << i;
        left = std::min(left, x(p));
        right = std::max(right, x(p));
        const float lean = get(p, GameObject::local_rot[2]);
        EXPECT_LE(std::fabs(lean), kAmplitude * 180.0f / kPi + 0.01f) << i;
        lean_min = std::min(lean_min, lean);
        lean_max = std::max(lean_max, lean);
    }
    EXPECT_NEAR(left, kAtX - reach, 0.1f);
    EXPECT_NEAR(right, kAtX + reach, 0.1f);
    EXPECT_LT(lean_min, -10.0f);
    EXPECT_GT(lean_max, 10.0f);

    caller.call(object_destroy, p);
    step(3);
    EXPECT_FALSE(live(p));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
