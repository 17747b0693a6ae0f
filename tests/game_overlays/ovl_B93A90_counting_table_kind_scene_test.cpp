// The counting table kind in a scene on the real object core, at its link
// address and elsewhere: its state counts the frames it has run in its
// kind word, from 0 to 256 and round again.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/table_kind_overlays.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::TableKindOverlayB93A90;

constexpr uint32_t kRom = 0xB93A90, kLink = 0x80433830;
constexpr uint16_t kKind = 0x40C3;

class CountingTableKindScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CountingTableKindScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // State 1, sub-state 0 counts; one still motion, an entry without
        // a start routine.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow,
                              game::address_of<counting_table_kind_count>());
        mem().write<uint32_t>(base + Data::kMotions, scene_memory(game::MotionDescriptor::kSize));
        mem().write<uint32_t>(base + Data::kEntries, scene_memory(game::ObjStateEntry::kSize));
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(CountingTableKindScene, CountsItsFramesRoundFrom256) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kKind, 60.0f, 40.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::kind_word), 0);
    step(100);
    EXPECT_EQ(get(o, GameObject::kind_word), 100);
    step(156);
    EXPECT_EQ(get(o, GameObject::kind_word), 256);
    step();
    EXPECT_EQ(get(o, GameObject::kind_word), 0);
    EXPECT_EQ(x(o), 60.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CountingTableKindScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
