// The growing holder in a scene on the real object core, with the growing
// kinds of their own overlay as its children, at its link address and
// elsewhere: it eases its vertical speed under the default motion and always
// keeps one growing child attached, of the kind its own kind names; a child
// destroyed, it makes the next one.
#include "game/overlay_functions/ovl_C69710.h"
#include "game/records/game_object.h"
#include "game/records/growing_holder.h"
#include "game/records/growing_sway.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using Data = game::GrowingHolderOverlay;
using Growing = game::GrowingSwayOverlay;

constexpr uint32_t kRom = 0xC69BF0, kLink = 0x80521BA0;
constexpr uint32_t kGrowingRom = 0xC69710, kGrowingAt = 0x80680000;
constexpr uint16_t kLongHolder = 0x41DD;

class GrowingHolderScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GrowingHolderScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kMode,
                              game::address_of<growing_holder_state_hold>());
        // Sinking to 1 a frame in steps of a quarter.
        put(base + Data::kMotion, MotionDescriptor::params[1], std::bit_cast<uint32_t>(1.0f));
        put(base + Data::kMotion, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.25f));
        const uint32_t growing = load_overlay(kGrowingRom, kGrowingAt);
        mem().write<uint32_t>(growing + Growing::kStateTable + 4 * Growing::kGrowing,
                              game::address_of<growing_sway_state_grow>());
        mem().write<uint32_t>(growing + Growing::kStateTable + 4 * Growing::kSwaying,
                              game::address_of<growing_sway_state_sway>());
        mem().write<float>(growing + Growing::kStartScale, 0.25f);
        mem().write<float>(growing + Growing::kGrowth, 0.125f);
        for (uint16_t kind : {Data::kShortChild, Data::kLongChild}) add_overlay_kind(kind, kGrowingRom);
        for (uint16_t kind : {Data::kShortHolder, kLongHolder}) add_overlay_kind(kind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(GrowingHolderScene, KeepsOneGrowingChildOfItsKindAttached) {
    const uint32_t holder = place(kLongHolder, 160.0f, 50.0f);
    const uint32_t short_holder = place(Data::kShortHolder, 220.0f, 50.0f);
    step();
    ASSERT_TRUE(live(holder));
    step();
    ASSERT_EQ(children(holder).size(), 1u);
    ASSERT_EQ(children(short_holder).size(), 1u);
    const uint32_t child = children(holder)[0];
    EXPECT_EQ(get(child, GameObject::kind_code), Data::kLongChild);
    EXPECT_EQ(get(children(short_holder)[0], GameObject::kind_code), Data::kShortChild);
    step(3);
    EXPECT_TRUE(live(child));
    // Its target scale is its maker's to set, which the holder leaves: it
    // runs on as its kind does.
    EXPECT_NE(get(child, GameObject::mode), 0) << "its init ran";
    EXPECT_EQ(children(holder), std::vector<uint32_t>{child}) << "one at a time";
    EXPECT_EQ(get(holder, GameObject::velocity[1]), 1.0f);
    EXPECT_GT(y(holder), 50.0f) << "sinking";

    caller.call(object_destroy, child);
    step(3);
    EXPECT_FALSE(live(child));
    ASSERT_EQ(children(holder).size(), 1u) << "a new one made";
    EXPECT_EQ(objects_of_kind(Data::kLongChild).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingHolderScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
