// The still picture in a scene on the real object core, at its link address
// and elsewhere: placed, it takes the routine of the mode it was made in and
// stays where it was put until destroyed, giving back what it held; made in
// a mode the table has no word for, it goes at once.
#include "game/records/game_object.h"
#include "game/records/inert_display.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::InertDisplayOverlay;

constexpr uint32_t kRom = 0xC6A1F0, kLink = 0x805221A0;
constexpr uint16_t kKind = 0x41E0;

class StaticPictureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StaticPictureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable, game::address_of<static_picture_state_0>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(StaticPictureScene, StaysWhereItWasPutUntilDestroyed) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 150.0f, 90.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(get(o, GameObject::gfx), game::ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<static_picture_state_0>());
    step(30);
    EXPECT_TRUE(live(o));
    EXPECT_EQ(x(o), 150.0f);
    EXPECT_EQ(y(o), 90.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(StaticPictureScene, MadeInAModeBeyondTheTableItGoesAtOnce) {
    const uint32_t heap_before = heap_free();
    // Its maker sets the mode once it has queued it (the queue clears it).
    const uint32_t o = place(kKind, 150.0f, 90.0f);
    put(o, GameObject::mode, static_cast<uint8_t>(Data::kModes));
    step();  // it comes in, its init sends it away
    EXPECT_FALSE(live(o));
    step(3);  // the release countdown
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StaticPictureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
