// The animated decoration in a scene on the real object core and the game's
// own step routines, at its link address and elsewhere: placed, it stands
// where it was put, plays its one entry's poses round and round and goes
// when destroyed, giving back what it held.
#include <vector>

#include "game/records/animated_decoration.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::AnimatedDecorationOverlay;

constexpr uint32_t kRom = 0xC69410, kLink = 0x805213C0;
constexpr uint16_t kKind = 0x41E3;

class AnimatedDecorationScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AnimatedDecorationScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kMode,
                              game::address_of<animated_decoration_state_play>());
        // The mode's descriptors by facing; the one it takes still.
        const uint32_t motions = scene_memory(2 * game::MotionDescriptor::kSize);
        mem().write<uint32_t>(base + Data::kMotionTable + 4 * Data::kMode, motions);
        mem().write<uint32_t>(base + Data::kEntryWord, forward_entry({11, 12, 13, 14}, 3));
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(AnimatedDecorationScene, StandsStillPlayingItsPosesUntilDestroyed) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::frame_id), 11);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 12; i++) {
        step();
        shown.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 11}));
    EXPECT_EQ(x(o), 200.0f);
    EXPECT_EQ(y(o), 100.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AnimatedDecorationScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
