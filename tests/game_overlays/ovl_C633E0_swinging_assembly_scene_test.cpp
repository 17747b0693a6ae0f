// The swinging assembly in a scene on the real object core, the game's speed
// easing and sound requests, at its link address and elsewhere: placed, it
// makes its seven parts through the game's creation and holds them attached;
// it swings to and fro about its starting height, ringing at each turn, and
// destroyed, takes its parts with it and gives back everything they held.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/swinging_assembly.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::SwingingAssemblyWork;
using Data = game::SwingingAssemblyOverlay;

constexpr uint32_t kRom = 0xC633E0, kLink = 0x80516870;
constexpr uint16_t kKind = 0x41E5;
// The kinds of the parts, whose code the scene does not have.
constexpr uint16_t kPartKinds[] = {0x413F, 0x4140, 0x4141, 0x4142};
constexpr int32_t kTurnSound = 157;

class SwingingAssemblyScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwingingAssemblyScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStates + 4, game::address_of<swinging_assembly_state_swing>());
        // Swinging from 0 out to 2 degrees a frame in steps of a half.
        mem().write<float>(base + Data::kSwingSpeed, 0.0f);
        mem().write<float>(base + Data::kSwingTarget, 2.0f);
        mem().write<float>(base + Data::kSwingStep, 0.5f);
        mem().write<float>(base + Data::kBobStep, 1.0f);
        const uint32_t part_init = routine("part").addr();
        for (uint16_t kind : kPartKinds) add_kind_with_init(kind, part_init);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(SwingingAssemblyScene, SwingsItsSevenPartsRingingAtEachTurnAndTakesThemWithIt) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 160.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    std::vector<uint32_t> parts = children(o);
    ASSERT_EQ(parts.size(), SwingingAssemblyWork::kParts);
    for (uint32_t i = 0; i < SwingingAssemblyWork::kParts; i++) {
        const uint32_t part = get(w, SwingingAssemblyWork::parts[i]);
        EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << i;
        EXPECT_EQ(get(part, GameObject::attach_mode), GameObject::kAttachRotate) << i;
        EXPECT_EQ(get(part, GameObject::local_scale[0]), 2.0f) << i;
    }
    EXPECT_EQ(get(w, SwingingAssemblyWork::home_y), 120.0f);

    step(4);  // 0.5, 1, 1.5, 2: the turn
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 5.0f);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kTurnSound});
    EXPECT_EQ(get(o, GameObject::target_velocity[0]), -2.0f);
    step(8);  // back through 0 to -2: the second turn
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 5.0f + 1.5f + 1.0f + 0.5f + 0.0f - 0.5f - 1.0f - 1.5f - 2.0f);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kTurnSound, kTurnSound}));
    EXPECT_NEAR(y(o), 120.0f, 5.0f) << "bobbing about its starting height";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    for (uint32_t part : parts) EXPECT_FALSE(live(part));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingAssemblyScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
