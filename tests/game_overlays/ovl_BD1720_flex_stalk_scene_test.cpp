// The flex stalk in a scene on the real object core, hierarchy and sound
// requests, at its link address and elsewhere: a stalk on its own makes its
// platform as a child, falls, and grows to full size with its growing
// sound, which stops when it is grown; removed while growing, it stops the
// sound and gives back what it and its platform held.
#include "game/records/flex_stalk.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/pad.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::StalkWork;
using Data = game::FlexStalkOverlay;

constexpr uint32_t kRom = 0xBD1720, kLink = 0x804714C0;
constexpr uint16_t kStalkKind = 0x4127, kPlatformKind = 0x4128;
constexpr int32_t kGrowSound = 51;
constexpr uint8_t kGrow = 1, kSteer = 2;

class FlexStalkScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlexStalkScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Sub-state numbers index these rows directly: growing is word 1, steering word 2, and the
        // platform's frame routine is word 1 of its own row. Word 0 is not written.
        image_word(Data::kStalkStates + Data::kStalkStateRow + 4 * kGrow, game::address_of<flex_stalk_state_grow>());
        image_word(Data::kStalkStates + Data::kStalkStateRow + 4 * kSteer, game::address_of<flex_stalk_state_steer>());
        image_word(Data::kPlatformStates + Data::kPlatformStateRow + 4, game::address_of<flex_stalk_platform_frame>());
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize), poses = scene_memory(16);
        put(entries, game::ObjStateEntry::frame_ids, poses);
        image_word(Data::kPlatformMotions + 4, scene_memory(2 * game::MotionDescriptor::kSize));
        image_word(Data::kPlatformEntries + 4, entries);
        // An eighth is exact in binary floating point, so a scale that starts at 0.5 lands on
        // exactly 1.0 after four steps.
        mem().write<float>(base + Data::kGrowth, 0.125f);
        mem().write<float>(base + Data::kFallStep, 0.25f);
        mem().write<float>(base + Data::kReach, 60.0f);
        for (uint16_t kind : {kStalkKind, kPlatformKind}) add_overlay_kind(kind, kRom);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, scene_memory(game::PadState::kSize));
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
};

TEST_P(FlexStalkScene, GrowsWithItsSoundAndFallsWithItsPlatform) {
    // The heap and record counts are taken before the stalk is placed, so the comparison at the
    // end covers the stalk, its work memory and the platform it creates.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t stalk = place(kStalkKind, 150.0f, 40.0f);
    // The scale is set between placing the stalk and the first step, so that its growth starts
    // from 0.5.
    for (uint32_t i = 0; i < 2; i++) GameObject::local_scale.set(rdram(), stalk, i, 0.5f);
    step();
    ASSERT_TRUE(live(stalk));
    const uint32_t w = get(stalk, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t platform = get(w, StalkWork::platform);
    ASSERT_NE(platform, 0u);
    EXPECT_EQ(children(stalk), std::vector<uint32_t>{platform});
    EXPECT_EQ(get(platform, GameObject::kind_code), kPlatformKind);
    EXPECT_EQ(records_in_use(), records_before + 2);

    // The first step ran init without growing. This one takes the scale to 0.625 and starts the
    // sound.
    step();
    EXPECT_EQ(table_sounds_playing().size(), 1u);
    EXPECT_EQ(table_sounds_playing()[0].first, kGrowSound);
    // 0.5 to 1 by an eighth a frame.
    step(3);
    EXPECT_EQ(get(stalk, GameObject::sub_state), kGrow);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), stalk, 0), 1.0f);
    // A sum of exactly 1.0 still counts as growing, so the move to steering takes one more frame:
    // 1.125 is over the limit and is cut back to 1.0.
    step();
    EXPECT_EQ(get(stalk, GameObject::sub_state), kSteer);
    EXPECT_TRUE(table_sounds_playing().empty()) << "the growing sound ends with the growth";
    // y grows downwards, so a fall is an increase.
    EXPECT_GT(y(stalk), 40.0f) << "a stalk on its own falls";

    // Only the stalk is destroyed by name; the platform has to go with its parent.
    caller.call(object_destroy, stalk);
    step(3);
    EXPECT_FALSE(live(stalk));
    EXPECT_FALSE(live(platform));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(FlexStalkScene, RemovedWhileGrowingItStopsItsSound) {
    const uint32_t stalk = place(kStalkKind, 150.0f, 40.0f);
    // From 0.25 the three steps are init and two growths, reaching 0.5, so the stalk is removed
    // with its sound still running.
    for (uint32_t i = 0; i < 2; i++) GameObject::local_scale.set(rdram(), stalk, i, 0.25f);
    step(3);
    ASSERT_EQ(get(stalk, GameObject::sub_state), kGrow);
    ASSERT_FALSE(table_sounds_playing().empty());
    caller.call(object_destroy, stalk);
    step(3);
    EXPECT_FALSE(live(stalk));
    EXPECT_TRUE(table_sounds_playing().empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlexStalkScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
