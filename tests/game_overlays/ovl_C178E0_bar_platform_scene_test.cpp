// The bar platforms in a scene on the real object core and the game's own
// table-sound requests, at their link address and elsewhere: placed, a bar
// starts its looping sound in a free column and keeps it going panned by
// its place, animates its tiles and writes its strip's display list into
// the spare of its two buffers each frame; destroyed, its sound stops and
// its work goes back.
#include <algorithm>

#include "game/records/bar_platform.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjStateEntry;
using D = game::BarPlatformOverlay;

constexpr uint32_t kRom = 0xC178E0, kLink = 0x804B7E20;

struct BarRow {
    uint16_t kind;
    const game::BarPlatformKind* layout;
    uint32_t free_state;
};

class BarPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BarPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const BarRow rows[] = {{D::kShortKind, &D::kShort, game::address_of<bar_platform_short_state_free>()},
                               {D::kLongKind, &D::kLong, game::address_of<bar_platform_long_state_free>()},
                               {D::kTiltKind, &D::kTilt, game::address_of<bar_platform_tilt_state_free>()}};
        for (const BarRow& r : rows) {
            mem().write<uint32_t>(base + r.layout->states + D::kStateRow, r.free_state);
            // Sub-state 0's tiles: frame codes 0 and 1, three frames each.
            const uint32_t codes = scene_memory(4), entry = scene_memory(ObjStateEntry::kSize);
            wr<uint16_t>(rdram(), codes, 0);
            wr<uint16_t>(rdram(), codes + 2, 1);
            mem().write<uint32_t>(entry, 2u);
            put(entry, ObjStateEntry::step_length, 3u);
            put(entry, ObjStateEntry::start_routine, game::address_of<object_steps_start_forward>());
            put(entry, ObjStateEntry::frame_ids, codes);
            mem().write<uint32_t>(base + r.layout->poses, entry);
            // Its motion: still, entry 0, pose 0.
            mem().write<uint32_t>(base + r.layout->motions, scene_memory(2 * game::MotionDescriptor::kSize));
            add_overlay_kind(r.kind, kRom);
        }
    }
    uint32_t base = 0;
};

TEST_P(BarPlatformScene, EachBarKeepsItsLoopingSoundAnimatesAndStopsItWhenGone) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint16_t kinds[] = {D::kShortKind, D::kLongKind, D::kTiltKind};
    const game::BarPlatformKind* layouts[] = {&D::kShort, &D::kLong, &D::kTilt};
    std::vector<uint32_t> bars;
    for (int i = 0; i < 3; i++) bars.push_back(place(kinds[i], 80.0f + 80.0f * i, 100.0f));
    step(2);
    std::vector<std::pair<int32_t, int32_t>> playing = table_sounds_playing();
    ASSERT_EQ(playing.size(), 3u) << "one looping sound each";
    for (int i = 0; i < 3; i++) {
        const uint32_t o = bars[static_cast<size_t>(i)];
        ASSERT_TRUE(live(o));
        const int16_t column = get(o, GameObject::sound_column);
        EXPECT_NE(column, D::kNoSound);
        EXPECT_EQ(std::count(playing.begin(), playing.end(), std::pair<int32_t, int32_t>{D::kSoundRow, column}), 1)
            << i;
    }
    for (size_t i = 1; i < playing.size(); i++)
        EXPECT_NE(playing[i].second, playing[i - 1].second) << "each in its own column";

    // The buffers take turns; the tiles' frame code steps.
    const uint32_t short_work = get(bars[0], GameObject::work);
    std::vector<uint32_t> buffers;
    std::vector<int> codes;
    for (int i = 0; i < 6; i++) {
        step();
        buffers.push_back(rd<uint32_t>(rdram(), short_work + layouts[0]->selector));
        codes.push_back(get(bars[0], GameObject::frame_id));
    }
    for (size_t i = 1; i < buffers.size(); i++) EXPECT_NE(buffers[i], buffers[i - 1]) << i;
    const uint32_t finished = short_work + layouts[0]->list_stride * buffers.back();
    EXPECT_EQ(rd<uint32_t>(rdram(), finished), 0x040081FFu) << "the list starts with the strip's vertices";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 3) << codes.size();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 3);
    size_t updates = 0;
    for (const zadove::test::SoundRequest& r : sounds())
        if (r.kind == zadove::test::SoundRequest::kTableUpdate) updates++;
    EXPECT_GE(updates, 3u * 6) << "kept going every frame";

    for (uint32_t o : bars) caller.call(object_destroy, o);
    step(3);
    EXPECT_TRUE(table_sounds_playing().empty()) << "every loop stopped";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BarPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
