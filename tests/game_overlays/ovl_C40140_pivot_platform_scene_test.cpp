// The pivot platforms and their pieces in a scene on the real object core,
// tile grid and sine tables, at the overlay's link address and elsewhere: a
// stamping piece writes its pattern into the stage's map once, each tile
// keeping the kind of the one it replaces, and then stays still; a platform
// starts where it was placed with its arm made through the game's child
// creation, swings back to rest when pushed, within its limits, and its arm
// follows its angle.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/swinging_platform.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SwingingPlatformOverlay;
using Work = game::SwingingPlatformWork;

constexpr uint32_t kRom = 0xC40140, kLink = 0x804F3330;

class PivotPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PivotPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const auto state = [&](uint8_t sub, uint32_t routine) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4u * sub, routine);
        };
        state(Data::kStill, game::address_of<pivot_platform_state_still>());
        state(Data::kArm, game::address_of<pivot_platform_state_arm>());
        state(Data::kPlatform, game::address_of<pivot_platform_state_swing>());
        state(Data::kStamper, game::address_of<pivot_platform_state_stamp>());
        const uint32_t still = scene_memory(2 * game::MotionDescriptor::kSize);
        for (uint32_t sub = 0; sub < 4; sub++) mem().write<uint32_t>(base + Data::kMotionLists + 4u * sub, still);
        const uint32_t poses = scene_memory(4);
        mem().write<uint16_t>(poses, 30);
        mem().write<uint16_t>(poses + 2, 31);
        put(base + Data::kStepEntries, game::ObjStateEntry::frame_ids, poses);
        mem().write<float>(base + Data::kSpring, 0.125f);
        mem().write<float>(base + Data::kDamping, 0.75f);
        mem().write<float>(base + Data::kPushA, 1.0f);
        // Pattern A: the seven columns of the block's rows 1 and 6.
        for (uint32_t e = 0; e < Data::kPatternEntries; e++) {
            const uint32_t col = e % 7, row = e < 7 ? 1 : 6;
            mem().write<uint16_t>(base + Data::kPatternA + 4 * e,
                                  static_cast<uint16_t>(col << 12 | row << 8 | (row * 7 + col)));
            mem().write<uint16_t>(base + Data::kPatternA + 4 * e + 2, static_cast<uint16_t>(e + 1));
        }
        for (uint16_t kind : {Data::kPlatformA, Data::kArmA, Data::kStamperA}) add_overlay_kind(kind, kRom);
    }
    float angle(uint32_t o) const { return get(o, GameObject::local_rot[2]); }
    uint32_t base = 0;
};

TEST_P(PivotPlatformScene, AStamperWritesItsPatternOnceKeepingTheTilesKinds) {
    // Its block starts at cell (4, 4): 32 up and left of where it stands.
    grid().set(5, 5, 0x8803);
    const uint32_t stamper = place(Data::kStamperA, 100.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(stamper));
    EXPECT_EQ(get(stamper, GameObject::sub_state), Data::kStill) << "still after its stamp";
    for (uint32_t e = 0; e < Data::kPatternEntries; e++) {
        const int col = 4 + static_cast<int>(e % 7), row = e < 7 ? 5 : 10;
        const uint16_t kind = col == 5 && row == 5 ? 0x8800 : Data::kPlainKind;
        EXPECT_EQ(grid().at(col, row), kind | (e + 1)) << col << ", " << row;
    }
    EXPECT_EQ(grid().at(4, 6), 0) << "a tile outside the pattern";
    // Once only: a tile changed after it is left alone.
    grid().set(4, 5, 0);
    step(5);
    EXPECT_EQ(grid().at(4, 5), 0);
}

TEST_P(PivotPlatformScene, APlatformStartsWhereItWasPlacedAndSwingsBackToRestWithItsArm) {
    const uint32_t platform = place(Data::kPlatformA, 200.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(platform));
    const uint32_t w = get(platform, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(angle(platform), -30.0f);
    EXPECT_NEAR(x(platform), 200.0f, 0.01f) << "on its circle where it was placed";
    EXPECT_NEAR(y(platform), 100.0f, 0.01f);
    ASSERT_EQ(children(platform).size(), 1u);
    const uint32_t arm = children(platform)[0];
    EXPECT_EQ(get(arm, GameObject::kind_code), Data::kArmA);
    EXPECT_EQ(angle(arm), 60.0f) << "square to the platform";

    put(w, Work::speed, 30.0f);
    float highest = angle(platform);
    for (int i = 0; i < 10; i++) {
        step();
        highest = std::max(highest, angle(platform));
        EXPECT_GE(angle(platform), -45.0f) << i;
    }
    EXPECT_EQ(highest, 10.0f) << "stopped at its upper limit";
    step(80);
    EXPECT_NEAR(angle(platform), -30.0f, 0.5f) << "back at rest";
    EXPECT_NEAR(angle(arm), angle(platform) + 90.0f, 1.0f);
    const float px = get(w, Work::pivot[0]), py = get(w, Work::pivot[1]);
    const float radians = angle(platform) * 3.14159265f / 180.0f;
    EXPECT_NEAR(x(platform), px - 80.0f * std::cos(radians), 0.1f);
    EXPECT_NEAR(y(platform), py + 80.0f * std::sin(radians), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PivotPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
