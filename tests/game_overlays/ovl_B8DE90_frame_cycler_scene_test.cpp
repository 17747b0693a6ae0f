// The frame-cycling kind in a scene on the real object core and heap, at
// its link address and elsewhere: the first object makes the shared
// counter table from the heap, each object counts its own picture down
// through the strip and shows it, and the last one to go gives the table
// back.
#include "game/records/frame_cycler.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::FrameCyclerWork;
using game::GameObject;
using game::ImageHolder;
using Data = game::FrameCyclerOverlay;

constexpr uint32_t kRom = 0xB8DE90, kLink = 0x8042DC20;
constexpr uint16_t kKind = 0x40C4;
constexpr uint32_t kStripBytes = 0x200;

class FrameCyclerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FrameCyclerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Mode 1, sub-state 1 cycles; one still motion, an entry without a
        // start routine.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4,
                              game::address_of<frame_cycler_state_cycle>());
        mem().write<uint32_t>(base + Data::kMotions + 4, scene_memory(game::MotionDescriptor::kSize));
        mem().write<uint32_t>(base + Data::kEntries + 4, scene_memory(game::ObjStateEntry::kSize));
        // The kind's image holder: a strip of pictures and the word the
        // display reads the picture from.
        const uint32_t desc = add_overlay_kind(kKind, kRom);
        holder = game::ObjKindDesc::type_record.at(desc);
        shown = scene_memory(4);
        images = scene_memory(4);
        put(holder, ImageHolder::image_ram, images);
        put(holder, ImageHolder::frame, shown);
        put(holder, ImageHolder::strip_size[0], static_cast<int16_t>(kStripBytes));
    }
    uint32_t picture() { return (mem().read<uint32_t>(shown) - images) / kStripBytes; }
    int16_t counter(uint32_t o) { return mem().read<int16_t>(get(get(o, GameObject::work), FrameCyclerWork::counter)); }
    int32_t live_count() { return mem().read<int32_t>(base + Data::kLiveCount); }

    uint32_t base = 0, holder = 0, shown = 0, images = 0;
};

TEST_P(FrameCyclerScene, EachCountsItsPictureDownAndTheLastGivesTheTableBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t first = place(kKind, 40.0f, 40.0f);
    step();
    ASSERT_TRUE(live(first));
    EXPECT_EQ(live_count(), 1);
    const uint32_t table = mem().read<uint32_t>(base + Data::kCounterTable);
    EXPECT_NE(table, 0u) << "the shared table from the heap";
    EXPECT_LT(heap_free(), heap_before);

    step(3);  // 0, 63, 62 shown; 61 next
    EXPECT_EQ(picture(), 62u);
    EXPECT_EQ(counter(first), 61);

    const uint32_t second = place(kKind, 80.0f, 40.0f);
    step();
    ASSERT_TRUE(live(second));
    EXPECT_EQ(live_count(), 2);
    EXPECT_EQ(get(get(second, GameObject::work), FrameCyclerWork::table), table) << "one table for all";
    EXPECT_EQ(counter(first), 60);
    EXPECT_EQ(counter(second), 0) << "its own counter, zeroed by the one before";
    step(2);
    EXPECT_EQ(counter(first), 58);
    EXPECT_EQ(counter(second), 62);

    caller.call(object_destroy, first);
    step(3);
    EXPECT_EQ(live_count(), 1);
    EXPECT_EQ(counter(second), 59) << "counting on alone";
    caller.call(object_destroy, second);
    step(3);
    EXPECT_EQ(live_count(), 0);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "works and the table given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FrameCyclerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
