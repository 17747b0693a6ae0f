// The transfer points in a scene on the real object core, heap, category
// lists, shared states, pop lists and detached list: a touch point takes
// the player over and, from the third frame on, runs the handler its
// trigger names; an arrival point finds the player among its linked
// objects, puts him down at the screen's centre through the detached list
// and goes. The view handlers change the stage's view, which the scene does
// not have, so one stand-in records their calls. The overlay links inside
// the scene's own record area, so it runs loaded at two addresses below it.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/transfer_points.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using D = game::TransferPointOverlay;
using W = game::TransferPointWork;

constexpr uint32_t kRom = 0xE7EE60;
constexpr uint16_t kTouchKind = 0x4420, kArrivalKind = D::kCentreArrival;

class TransferPointsScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TransferPointsScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kTouchStates + 4, game::address_of<transfer_points_triggered>());
        trigger = scene_memory(0x20);
        mem().write<uint8_t>(trigger + 0x15, 2);
        for (uint16_t kind : {kTouchKind, kArrivalKind})
            put(add_overlay_kind(kind, kRom), game::ObjKindDesc::kind_params, trigger);
        dispatch = &replace<view_routine_dispatch>("view handlers");
    }
    uint32_t base = 0, trigger = 0;
    zadove::test::FakeFunction* dispatch = nullptr;
};

TEST_P(TransferPointsScene, TheTouchedPointTakesThePlayerOverAndRunsItsHandlerFromTheThirdFrame) {
    const uint32_t point = place(kTouchKind, 120.0f, 144.0f);
    step();
    ASSERT_TRUE(live(point));
    EXPECT_FLOAT_EQ(y(point), 80.0f) << "raised by 64";
    EXPECT_EQ(get(point, GameObject::state_routine), game::address_of<transfer_points_wait>());
    caller.call(transfer_points_touch, point, player);
    EXPECT_NE(get(get(player, GameObject::work), ObjWork::shared_state), 0u) << "taken over";
    EXPECT_EQ(get(point, GameObject::state_routine), game::address_of<transfer_points_triggered>());
    step(2);
    EXPECT_EQ(dispatch->call_count(), 0u);
    step();
    ASSERT_EQ(dispatch->call_count(), 1u);
    EXPECT_EQ(dispatch->last_call().arg(0), 2u);
    EXPECT_EQ(get(get(player, GameObject::work), ObjWork::exit_pending), 1);
    step(2);
    EXPECT_EQ(dispatch->call_count(), 3u);
}

TEST_P(TransferPointsScene, TheArrivalPointPutsThePlayerDownAtTheCentreAndGoes) {
    const uint32_t point = place(kArrivalKind, 40.0f, 40.0f);
    step();
    ASSERT_TRUE(live(point));
    // The player comes through a passage: out of the current list, linked to the point.
    caller.call(object_current_leave, player);
    const uint32_t w = get(point, GameObject::work);
    put(w, W::linked_count, int16_t{1});
    mem().write<uint32_t>(w + 4, player);
    step();
    EXPECT_EQ(get(w, W::player), player) << "found among its linked objects";
    step();
    EXPECT_FALSE(live(point));
    EXPECT_FLOAT_EQ(x(player), 160.0f);
    EXPECT_FLOAT_EQ(y(player), 120.0f);
    // Through the detached list back into the current one, at the top level.
    EXPECT_EQ(get(player, GameObject::list_state), GameObject::kListCurrent);
    EXPECT_EQ(get(player, GameObject::parent), 0u);
    EXPECT_EQ(get(player, GameObject::draw_group), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TransferPointsScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
