// The view-target marker in a scene on the game's own view, at its link
// address and elsewhere: hidden while the view's marker flag is clear, on
// the view target while it is set, hidden again when it clears; removed,
// it gives back what it held.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/view.h"
#include "game/records/view_marker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ViewRecord;
using Data = game::ViewMarkerOverlay;

constexpr uint32_t kRom = 0xBC0350, kLink = 0x804600F0;
constexpr uint16_t kKind = 0x40D2;

class ViewMarkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ViewMarkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kRoutines + Data::kRoutineRow * Data::kMode;
        mem().write<uint32_t>(row + 4 * Data::kSubShown, game::address_of<view_marker_state_shown>());
        mem().write<uint32_t>(row + 4 * Data::kSubHidden, game::address_of<view_marker_state_hidden>());
        add_overlay_kind(kKind, kRom);
    }
    uint32_t view() const { return get(game::GameGlobals::kAddress, game::GameGlobals::view); }
    void marker(bool on) {
        const uint16_t flags = get(view(), ViewRecord::flags);
        put(view(), ViewRecord::flags,
            static_cast<uint16_t>(on ? flags | ViewRecord::kMarkerShown : flags & ~ViewRecord::kMarkerShown));
    }
    uint32_t base = 0;
};

TEST_P(ViewMarkerScene, FollowsTheViewTargetWhileTheFlagIsSet) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    marker(false);
    const uint32_t m = place(kKind, 0.0f, 0.0f);
    step(3);
    ASSERT_TRUE(live(m));
    EXPECT_EQ(get(m, GameObject::hidden), 1u);
    EXPECT_EQ(get(m, GameObject::state_routine), game::address_of<view_marker_state_hidden>());
    EXPECT_EQ(get(get(m, GameObject::gfx), game::ObjGfx::draw_b), game::address_of<view_marker_draw>());

    marker(true);
    step(2);
    EXPECT_EQ(get(m, GameObject::hidden), 0u);
    // Where the game's view has its target now, centred on the frame.
    const float tx = get(view(), ViewRecord::target[0]), ty = get(view(), ViewRecord::target[1]);
    EXPECT_EQ(x(m), tx + Data::kScreenCentreX);
    EXPECT_EQ(y(m), Data::kScreenCentreY - ty);
    EXPECT_EQ(get(m, GameObject::local_pos[2]), get(view(), ViewRecord::target[2]));

    marker(false);
    step(2);
    EXPECT_EQ(get(m, GameObject::hidden), 1u);
    EXPECT_EQ(get(m, GameObject::state_routine), game::address_of<view_marker_state_hidden>());

    caller.call(object_destroy, m);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ViewMarkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
