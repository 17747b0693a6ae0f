// The still animated object in a scene on the real object core and the
// game's own step routines, at its link address and elsewhere: placed, it
// stays put and shows its animation's poses in turn until destroyed,
// giving back what it held.
#include "game/records/game_object.h"
#include "game/records/mode_table_kinds.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::StillAnimatedOverlay;

constexpr uint32_t kRom = 0xC639A0, kLink = 0x80516E30;
constexpr uint16_t kKind = 0x41E1;

class StillAnimatedScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StillAnimatedScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kModeRunning,
                              game::address_of<still_animated_state_play>());
        // The running mode's descriptors: all still, each on entry 0.
        const uint32_t motions = scene_memory(4 * game::MotionDescriptor::kSize);
        mem().write<uint32_t>(base + Data::kMotions + 4 * Data::kModeRunning, motions);
        mem().write<uint32_t>(base + Data::kEntry, forward_entry({7, 8, 9}, 2));
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(StillAnimatedScene, StaysPutPlayingItsPosesUntilDestroyed) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 120.0f, 70.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::frame_id), 7);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 6; i++) {
        step();
        shown.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{7, 8, 8, 9, 9, 7})) << "two frames a pose, round again";
    EXPECT_EQ(x(o), 120.0f);
    EXPECT_EQ(y(o), 70.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillAnimatedScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
