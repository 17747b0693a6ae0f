// The content container in a scene on the real object core, attach, probes
// and tile push-outs, creation and the category lists, at its link address
// and elsewhere: hanging on its carrier it waits, let go it falls, and when
// it lands on the floor it bursts, leaving its content where it was, made
// at its content's depth and listed; the burst effect's empty slot is
// passed over.
#include <bit>

#include "game/records/content_container.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::ContentContainerOverlay;

constexpr uint32_t kRom = 0xCD51E0, kLink = 0x8059EA50;
constexpr uint16_t kKind = 0x4180, kCarrierKind = 0x4181;

class ContentContainerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ContentContainerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        word(Data::kStateTable + Data::kStateRow + 4 * Data::kHanging,
             game::address_of<content_container_state_free>());
        word(Data::kStateTable + Data::kStateRow + 4 * Data::kFree, game::address_of<content_container_state_burst>());
        // Hanging: still; free: falling up to 4 a frame, a half a frame more.
        const uint32_t still = scene_memory(2 * game::MotionDescriptor::kSize);
        const uint32_t falling = scene_memory(2 * game::MotionDescriptor::kSize);
        put(falling, game::MotionDescriptor::params[1], std::bit_cast<uint32_t>(4.0f));
        put(falling, game::MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.5f));
        for (uint32_t s = 0; s < 3; s++) word(Data::kMotionLists + 4 * s, s == Data::kFree ? falling : still);
        // Sub-kind 3 holds the falling content.
        mem().write<uint16_t>(base + Data::kContentBySubKind + 2 * 3, Data::kFaller);
        mem().write<float>(base + Data::kContentDepth, -2.0f);
        add_overlay_kind(kKind, kRom);
        set_probe_points(kKind, {{0, 8, 0}});
        set_box(kKind, 8, 8);
        add_kind_with_init(kCarrierKind, routine("carrier").addr());
        add_kind_with_init(Data::kFaller, routine("content").addr());
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
};

TEST_P(ContentContainerScene, HangsFallsWhenLetGoAndBurstsOnTheFloorIntoItsContent) {
    const uint32_t carrier = place(kCarrierKind, 200.0f, 60.0f);
    step();
    const uint32_t box = create(new_id(kKind), 0.0f, 12.0f, 4.0f);
    ASSERT_NE(box, 0u);
    put(box, GameObject::sub_state, uint8_t{3});
    caller.call(object_child_attach, carrier, box);
    step(10);
    ASSERT_TRUE(live(box));
    EXPECT_EQ(get(box, GameObject::sub_state), Data::kHanging) << "waits while it hangs";
    EXPECT_EQ(mem().read<uint16_t>(get(box, GameObject::work)), Data::kFaller);
    EXPECT_TRUE(objects_of_kind(Data::kFaller).empty());

    // Let go where it hangs: it falls onto the floor (its top at 160) and
    // bursts there.
    const float wx = world_x(box);
    caller.call(object_unparent, box);
    put(box, GameObject::local_pos[0], wx);
    put(box, GameObject::local_pos[1], 72.0f);
    caller.call(object_pending_add, box);
    step();
    EXPECT_EQ(get(box, GameObject::sub_state), Data::kFree);
    int frames = 0;
    for (; frames < 120 && live(box); frames++) step();
    ASSERT_LT(frames, 120) << "it never burst";
    const std::vector<uint32_t> contents = objects_of_kind(Data::kFaller);
    ASSERT_EQ(contents.size(), 1u);
    const uint32_t made = contents[0];
    EXPECT_EQ(get(made, GameObject::id_low) & 0xFC00, Data::kListedClass);
    EXPECT_FLOAT_EQ(x(made), wx);
    EXPECT_GT(y(made), 140.0f);
    EXPECT_LE(y(made), 160.0f) << "where it landed";
    EXPECT_EQ(get(made, GameObject::local_pos[2]), -2.0f) << "at its own depth";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ContentContainerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
