// The screen sprite in a scene on the real object core and heap, at its
// link address and elsewhere: placed, it takes its kind's profile and a
// screen-wide work record, moves as its state's motion says, and
// destroyed, gives its work back.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_sprite.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ScreenSpriteWork;
using Data = game::ScreenSpriteOverlay;

constexpr uint32_t kRom = 0xB77D50, kLink = 0x8040C090;
constexpr uint16_t kKind = 0x40CA;

class ScreenSpriteScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenSpriteScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // State 1 idles; its motion falls at 2 a frame.
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<screen_sprite_idle>());
        const uint32_t descriptor = scene_memory(game::MotionDescriptor::kSize);
        mem().write<float>(descriptor + 4 * 3, 2.0f);
        mem().write<float>(descriptor + 4 * 6, 2.0f);
        // The state setter leaves the sub-state as it is: both are set.
        for (uint32_t sub = 0; sub < 2; sub++) {
            mem().write<uint32_t>(base + Data::kMotionTable + 4 * sub, descriptor);
            mem().write<uint32_t>(base + Data::kEntryTables + 4 * sub, still_entry());
        }
        desc = add_overlay_kind(kKind, kRom);
    }
    // An entry without a start routine, showing pose 0.
    uint32_t still_entry() {
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        return entry;
    }
    uint32_t base = 0, desc = 0;
};

TEST_P(ScreenSpriteScene, TakesItsProfileAndWorkAndMovesByItsState) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t sprite = place(kKind, 0.0f, 20.0f);
    step();
    ASSERT_TRUE(live(sprite));
    EXPECT_EQ(get(sprite, GameObject::kind_desc), desc);
    const uint32_t w = get(sprite, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, ScreenSpriteWork::width), static_cast<int32_t>(ScreenSpriteWork::kScreenWidth));
    EXPECT_EQ(get(get(sprite, GameObject::gfx), game::ObjGfx::draw_b), game::address_of<screen_sprite_draw>());
    EXPECT_EQ(get(sprite, GameObject::mode), 1u);
    EXPECT_EQ(get(sprite, GameObject::motion_routine), 0u);

    // It has no motion routine: the speed its state set does not move it.
    step(10);
    EXPECT_EQ(y(sprite), 20.0f);
    EXPECT_EQ(x(sprite), 0.0f);

    caller.call(object_destroy, sprite);
    step(3);
    EXPECT_FALSE(live(sprite));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenSpriteScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
