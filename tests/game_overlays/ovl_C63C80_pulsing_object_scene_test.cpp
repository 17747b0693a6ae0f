// The pulsing object in a scene on the real object core, the game's speed
// easing and step routines, at its link address and elsewhere: made in the
// pulsing mode its width swings between two factors of its base scale, its
// x with it, while it plays its poses; made in the other mode it only
// animates. Destroyed, it gives its work back.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/mode_table_kinds.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjStateEntry;
using Data = game::PulsingOverlay;

constexpr uint32_t kRom = 0xC63C80, kLink = 0x80517110;
constexpr uint16_t kKind = 0x41E2;
constexpr uint8_t kAnimate = 0, kPulse = 1;

class PulsingObjectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PulsingObjectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * kAnimate,
                              game::address_of<pulsing_object_state_animate>());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * kPulse, game::address_of<pulsing_object_state_pulse>());
        // Both modes' descriptors still and on entry 0, whose poses 3 and 4
        // play a frame each.
        const uint32_t motions = scene_memory(4 * game::MotionDescriptor::kSize);
        for (uint8_t m : {kAnimate, kPulse}) mem().write<uint32_t>(base + Data::kMotions + 4 * m, motions);
        const uint32_t played = forward_entry({3, 4}, 1);
        for (uint32_t i = 0; i < ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + Data::kEntries + i, mem().read<uint32_t>(played + i));
        // Factors from 1 up to 1.5, down to 0.5 and back, a quarter a frame.
        mem().write<float>(base + Data::kPulseSum, 2.0f);
        mem().write<float>(base + Data::kFirstTarget, 1.5f);
        mem().write<float>(base + Data::kPulseStep, 0.25f);
        add_overlay_kind(kKind, kRom);
    }
    // Its maker sets the mode once it has queued it (the queue clears it),
    // and the base scale, as a stage's placement gives it.
    uint32_t place_in_mode(uint8_t mode, float at_x) {
        const uint32_t o = place(kKind, at_x, 60.0f);
        put(o, GameObject::mode, mode);
        for (uint32_t i = 0; i < 3; i++) put(o, GameObject::base_scale[i], 2.0f);
        return o;
    }
    uint32_t base = 0;
};

TEST_P(PulsingObjectScene, PulsesItsWidthAboutItsOriginWhilePlaying) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place_in_mode(kPulse, 40.0f);
    step();
    ASSERT_TRUE(live(o));
    const float base_scale = get(o, GameObject::base_scale[0]);
    ASSERT_EQ(base_scale, 2.0f);
    std::vector<float> factors;
    std::vector<uint16_t> poses;
    for (int i = 0; i < 8; i++) {
        step();
        factors.push_back(get(o, GameObject::local_scale[0]) / base_scale);
        poses.push_back(get(o, GameObject::frame_id));
        EXPECT_EQ(x(o), 40.0f * get(o, GameObject::local_scale[0])) << i;
    }
    EXPECT_EQ(factors, (std::vector<float>{1.25f, 1.5f, 1.25f, 1.0f, 0.75f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(poses, (std::vector<uint16_t>{4, 3, 4, 3, 4, 3, 4, 3}));

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap_before) << "its work given back";
}

TEST_P(PulsingObjectScene, InTheOtherModeItOnlyAnimates) {
    const uint32_t o = place_in_mode(kAnimate, 40.0f);
    step();
    ASSERT_TRUE(live(o));
    const float scale = get(o, GameObject::local_scale[0]);
    const uint16_t pose = get(o, GameObject::frame_id);
    step(5);
    EXPECT_EQ(get(o, GameObject::local_scale[0]), scale);
    EXPECT_EQ(x(o), 40.0f);
    EXPECT_NE(get(o, GameObject::frame_id), pose) << "an odd number of one-frame poses later";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PulsingObjectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
