// The tilting platform in a scene on the real object core, at its link
// address and elsewhere: placed, it makes its companion as its child;
// pushed off level, it swings back, damped, with its tilt sound loud as it
// turns, silent once it is still; removed while it turns, the sound stops
// and it gives back its work and its companion.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/tilting_platform.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Tilt = game::TiltingPlatformOverlay;
using Work = game::TiltingPlatformWork;

constexpr uint32_t kRom = 0xB93040, kLink = 0x80432DE0;
constexpr uint16_t kPlatformKind = 0x40CB;

class TiltingPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TiltingPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Tilt::kRoutines + 4, game::address_of<tilting_platform_state_tilt>());
        mem().write<uint32_t>(base + Tilt::kEntries, scene_memory(game::ObjStateEntry::kSize));
        const std::pair<uint32_t, float> values[] = {{Tilt::kReturnFactor, -0.05f}, {Tilt::kDamping, 0.8f},
                                                     {Tilt::kUpperBounce, -0.5f},   {Tilt::kLowerBounce, -0.5f},
                                                     {Tilt::kSlideBase, 0.25f},     {Tilt::kLowSine, -0.5f},
                                                     {Tilt::kWeightFactor, 0.001f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        add_overlay_kind(kPlatformKind, kRom);
        add_kind_with_init(Tilt::kCompanionKind, routine("companion").addr());
    }
    uint32_t work(uint32_t o) { return get(o, GameObject::work); }
    float angle(uint32_t o) { return get(o, GameObject::local_rot[2]); }
    bool sounding() {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(Tilt::kTiltSound)) return true;
        return false;
    }

    uint32_t base = 0;
};

TEST_P(TiltingPlatformScene, SwingsBackLevelWithItsSoundAndStopsItWhenRemoved) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t platform = place(kPlatformKind, 200.0f, 120.0f);
    step();
    ASSERT_TRUE(live(platform));
    ASSERT_NE(work(platform), 0u);
    const std::vector<uint32_t> kids = children(platform);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(get(kids[0], GameObject::kind_code), Tilt::kCompanionKind);
    EXPECT_FLOAT_EQ(get(kids[0], GameObject::local_pos[2]), Tilt::kCompanionZ);
    step(5);
    EXPECT_EQ(angle(platform), 0.0f) << "level with nothing on it";
    EXPECT_FALSE(sounding());

    // Pushed: it leans, swings back and settles, sounding while it turns.
    put(work(platform), Work::speed, 6.0f);
    step();
    EXPECT_GT(angle(platform), 0.0f);
    bool sounded = false;
    float most = 0.0f;
    for (int i = 0; i < 20; i++) {
        step();
        sounded |= sounding();
        most = std::fmax(most, std::fabs(angle(platform)));
    }
    EXPECT_TRUE(sounded);
    EXPECT_LE(most, Tilt::kUpperLimit);
    for (int i = 0; i < 300 && std::fabs(get(work(platform), Work::speed)) > 1e-4f; i++) step();
    step(2);
    EXPECT_NEAR(angle(platform), 0.0f, 0.05f) << "damped back to level";
    EXPECT_FALSE(sounding()) << "silent once still";

    // Removed mid-swing: the sound stops with it.
    put(work(platform), Work::speed, 6.0f);
    step(2);
    ASSERT_TRUE(sounding());
    caller.call(object_destroy, platform);
    step(3);
    EXPECT_FALSE(sounding());
    EXPECT_FALSE(live(platform));
    EXPECT_FALSE(live(kids[0]));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TiltingPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
