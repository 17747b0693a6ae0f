// The table-driven kind of ovl_B89D50 in a scene on the real object core,
// at its link address and elsewhere: placed, it is shifted off its spawn
// point, takes the motion its facing picks from its tables and moves
// under the default motion by the speed it is given until it is destroyed.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/table_kind_overlays.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using Data = game::TableKindOverlayB89D50;

constexpr uint32_t kRom = 0xB89D50, kLink = 0x80429AD0;
constexpr uint16_t kKind = 0x40C2;

class OffsetTableKindScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    OffsetTableKindScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // State 1, sub-state 1: the idle routine; two facings, the second
        // drifting right at 1.5 a frame, reached in one step.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4,
                              game::address_of<offset_table_kind_idle>());
        const uint32_t descriptors = scene_memory(2 * MotionDescriptor::kSize);
        const uint32_t second = descriptors + MotionDescriptor::kSize;
        mem().write<float>(second + 4 * 2, 1.5f);  // target speed x
        mem().write<float>(second + 4 * 5, 1.5f);  // its step
        mem().write<uint32_t>(base + Data::kMotions + 4, descriptors);
        mem().write<uint32_t>(base + Data::kEntries + 4, scene_memory(game::ObjStateEntry::kSize));
        mem().write<float>(base + Data::kLocalZ, 3.0f);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(OffsetTableKindScene, ShiftedOffItsSpawnItTakesItsFacingsMotion) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t still = place(kKind, 100.0f, 50.0f);
    const uint32_t drifting = place(kKind, 200.0f, 50.0f);
    put(drifting, GameObject::pose, 1);
    step();
    ASSERT_TRUE(live(still));
    ASSERT_TRUE(live(drifting));
    EXPECT_EQ(get(still, GameObject::state_routine), game::address_of<offset_table_kind_idle>());
    EXPECT_EQ(x(still), 92.0f);
    EXPECT_EQ(y(still), 54.0f);
    EXPECT_EQ(get(still, GameObject::local_pos[2]), 3.0f);
    EXPECT_EQ(x(drifting), 192.0f);

    EXPECT_EQ(get(still, GameObject::target_velocity[0]), 0.0f);
    EXPECT_EQ(get(drifting, GameObject::target_velocity[0]), 1.5f) << "its facing's motion";
    EXPECT_EQ(get(drifting, GameObject::velocity_step[0]), 1.5f);

    // Its idle state does not speed it up; a speed given moves it.
    step(10);
    EXPECT_EQ(x(drifting), 192.0f);
    put(drifting, GameObject::velocity[0], 1.5f);
    step(10);
    EXPECT_EQ(x(still), 92.0f);
    EXPECT_EQ(x(drifting), 192.0f + 10 * 1.5f);
    EXPECT_EQ(y(drifting), 54.0f);

    for (uint32_t o : {still, drifting}) caller.call(object_destroy, o);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, OffsetTableKindScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
