// The rolling wheel in a scene on the real object core, hierarchy and sound
// requests, at its link address and elsewhere: placed, it holds its ring of
// ten parts and its hub as children; set spinning, it rolls with its ring
// turning about it and its rolling sound, until the spin has died away and
// the sound with it; removed, everything it held is given back.
#include <algorithm>
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/rolling_wheel.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::RollingWheelWork;
using Data = game::RollingWheelOverlay;

constexpr uint32_t kRom = 0xBBF380, kLink = 0x8045F120;
constexpr float kRadius = 24.0f;

class RollingWheelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingWheelScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kRoutines + Data::kRoutineRow * Data::kMode;
        mem().write<uint32_t>(row + 4 * Data::kSubWheel, game::address_of<rolling_wheel_frame>());
        // The hub's own state is the stage data's choice: one that keeps still.
        mem().write<uint32_t>(row + 4 * Data::kSubHub, routine("hub state").addr());
        mem().write<float>(base + Data::kSpeedFactor, 1.0f);
        mem().write<float>(base + Data::kSpinDecay, 0.875f);
        mem().write<float>(base + Data::kRingRadius, kRadius);
        for (uint16_t kind : {Data::kWheelKind, Data::kHubKind}) add_overlay_kind(kind, kRom);
        // The ring parts' code is in an overlay of its own.
        add_kind_with_init(Data::kPartKind, routine("ring part").addr());
    }
    uint32_t base = 0;
};

TEST_P(RollingWheelScene, RollsWithItsRingAndSoundUntilTheSpinDiesAway) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t wheel = place(Data::kWheelKind, 400.0f, 100.0f);
    step();
    ASSERT_TRUE(live(wheel));
    const uint32_t w = get(wheel, GameObject::work);
    ASSERT_NE(w, 0u);
    const std::vector<uint32_t> held = children(wheel);
    EXPECT_EQ(held.size(), RollingWheelWork::kParts + 1);
    EXPECT_EQ(std::count_if(held.begin(), held.end(),
                            [&](uint32_t c) { return get(c, GameObject::kind_code) == Data::kPartKind; }),
              static_cast<long>(RollingWheelWork::kParts));
    EXPECT_EQ(objects_of_kind(Data::kHubKind).size(), 1u);
    EXPECT_EQ(records_in_use(), records_before + 12);
    step(3);
    EXPECT_TRUE(table_sounds_playing().empty()) << "a wheel at rest is silent";
    EXPECT_EQ(x(wheel), 400.0f);

    put(w, RollingWheelWork::spin, 4.0f);
    float last_x = x(wheel);
    bool sounded = false;
    int frames = 0;
    for (; frames < 200 && get(w, RollingWheelWork::spin) != 0.0f; frames++) {
        step();
        EXPECT_LE(x(wheel), last_x) << "a positive spin rolls toward negative x, frame " << frames;
        last_x = x(wheel);
        sounded |= !table_sounds_playing().empty();
        if (table_sounds_playing().empty() && std::fabs(get(w, RollingWheelWork::spin)) < 0.01f) break;
        // Each part at its share of the turn from the roll angle, about
        // where the wheel was before its motion step of the frame moved it.
        const float roll = get(wheel, GameObject::local_rot[2]);
        const float before_x = x(wheel) - get(wheel, GameObject::velocity[0]);
        for (uint32_t i = 0; i < RollingWheelWork::kParts; i += 5) {
            const uint32_t part = get(w, RollingWheelWork::parts[i]);
            const float a = (roll + 36.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            EXPECT_NEAR(x(part) - before_x, std::cos(a) * kRadius, 0.5f) << frames << " part " << i;
            EXPECT_NEAR(y(part) - y(wheel), std::sin(a) * kRadius, 0.5f) << frames << " part " << i;
        }
    }
    EXPECT_TRUE(sounded) << "the rolling sound";
    EXPECT_LT(x(wheel), 400.0f);
    EXPECT_TRUE(table_sounds_playing().empty()) << "silent once the spin is gone";

    put(w, RollingWheelWork::spin, 3.0f);
    step();
    ASSERT_FALSE(table_sounds_playing().empty());
    caller.call(object_destroy, wheel);
    step(3);
    EXPECT_FALSE(live(wheel));
    EXPECT_TRUE(table_sounds_playing().empty()) << "its removal stops the sound";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingWheelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
