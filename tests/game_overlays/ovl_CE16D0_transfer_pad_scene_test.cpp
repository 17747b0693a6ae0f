// The transfer pad in a scene on the real object core, lists, creation,
// the pop list and the player's linked objects, at its link address and
// elsewhere: an arriving player the stage linked to the pad is taken from
// its queue, squashed over and handed on through the detached list into
// the current list above the pad at his new depth, while a player still in
// the list is left where he is; a player standing on it with the stick
// down takes its shared state, and his step in the window squashes it and
// has the kind's handler finish; the creation routine the entry installs
// makes a listed object of a kind.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/transfer_pad.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::TransferPadOverlay;
using Work = game::TransferPadWork;

constexpr uint32_t kRom = 0xCE16D0, kLink = 0x805AAF40;
constexpr uint16_t kKind = 0x4460;

class TransferPadScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TransferPadScene() {
        start_scene();
        place_object_step_data();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[5] = {
            game::address_of<transfer_pad_state_wait>(), game::address_of<transfer_pad_state_watch>(),
            game::address_of<transfer_pad_state_squash>(), game::address_of<transfer_pad_state_squash>(),
            game::address_of<transfer_pad_state_rest>()};
        for (uint32_t s = 0; s < 5; s++)
            mem().write<uint32_t>(base + Data::kStateTable + Data::kModeRow + 4 * s, routines[s]);
        // Three quick phases: down to 0.5, up to 1.5, back to 1.0.
        const float speeds[3] = {-0.25f, 0.5f, -0.5f}, targets[3] = {1.0f, 1.5f, 0.5f};
        for (uint32_t p = 0; p < 3; p++) {
            mem().write<float>(base + Data::kPhaseSpeeds + 4 * p, speeds[p]);
            mem().write<float>(base + Data::kPhaseTargets + 4 * p, targets[p]);
        }
        mem().write<float>(base + Data::kShrinkFactor, 1.0f);
        mem().write<float>(base + Data::kFirstSpeed, 0.5f);
        mem().write<float>(base + Data::kDepthThreshold, 10.0f);
        mem().write<float>(base + Data::kDepthBeyond, 40.0f);
        mem().write<float>(base + Data::kDepthBefore, 60.0f);
        set_probe_points(kKind, {{0, 8, 0}});
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(TransferPadScene, AnArrivingPlayerIsSquashedOverToHisNewDepth) {
    const uint32_t pad = place(kKind, 200.0f, 150.0f);
    step();
    ASSERT_TRUE(live(pad));
    const uint32_t w = get(pad, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::kind_create_hook), game::address_of<transfer_pad_create_kind>());
    // The stage links the arriving player to the pad: he left the list as
    // he left his room.
    const uint32_t arrival = player;
    caller.call(object_current_leave, arrival);
    ASSERT_EQ(get(arrival, GameObject::list_state), GameObject::kListNone);
    put(w, Work::queued, int16_t{1});
    mem().write<uint32_t>(w + Work::kQueue, arrival);
    step();
    EXPECT_EQ(get(w, Work::arriving), arrival) << "taken from the queue";
    int frames = 0;
    while (get(pad, GameObject::sub_state) != Data::kSquashHandOver && frames++ < 5) step();
    ASSERT_EQ(get(pad, GameObject::sub_state), Data::kSquashHandOver);
    while (get(w, Work::arriving) != 0 && frames++ < 60) step();
    ASSERT_EQ(get(w, Work::arriving), 0u) << "handed over";
    const std::vector<uint32_t> now = listed();
    EXPECT_NE(std::find(now.begin(), now.end(), arrival), now.end()) << "through the detached list into the current";
    EXPECT_EQ(get(arrival, GameObject::local_pos[2]), 40.0f) << "the pad short of the threshold";
    EXPECT_EQ(x(arrival), 200.0f);
    EXPECT_EQ(get(arrival, GameObject::motion_routine), game::address_of<motion_standard>());
    EXPECT_EQ(get(arrival, GameObject::hidden), 0);
    // The scene's player has no body for the standard motion: his own again.
    put(arrival, GameObject::motion_routine, game::address_of<object_motion_default>());
    while (get(pad, GameObject::sub_state) == Data::kSquashHandOver && frames++ < 60) step();
    EXPECT_EQ(get(pad, GameObject::sub_state), Data::kWaiting) << "back to waiting";
    EXPECT_EQ(get(pad, GameObject::local_scale[0]), 1.0f);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), Data::kHandOverSound), 1);
}

TEST_P(TransferPadScene, ThePlayerStartsItWithTheStickAndAStepInTheWindow) {
    // The handler the kind's record names (its byte 2) among the game's five.
    std::vector<int> handled;
    put(game::ViewHelperData::dispatch_routines[2],
        routine("handler").does([&](uint8_t*, zadove_context*) { handled.push_back(2); }).addr());
    const uint32_t block = scene_memory(Work::kHandler + 1);
    mem().write<uint8_t>(block + Work::kHandler, 2);
    set_probe_points(kKind + 1, {{0, 8, 0}});
    set_box(kKind + 1, 16, 8);
    put(add_overlay_kind(kKind + 1, kRom), game::ObjKindDesc::kind_params, block);
    mem().write<float>(base + Data::kStepLow, -2.0f);
    mem().write<float>(base + Data::kStepHigh, -1.0f);
    int16_t stick = -39;
    float step_y = 0.0f;
    player_frame = [&](uint32_t p) {
        put(game::GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::y, stick);
        put(p, GameObject::velocity_step[1], step_y);
    };
    const uint32_t pad = place(kKind + 1, 64.0f, 152.0f);
    step();
    ASSERT_TRUE(live(pad));
    // The game's release handler for riders of the pad's class, as its data names it.
    put(game::InteractionData::release_handlers[(get(pad, GameObject::id_low) >> game::ObjId::kClassShift) & 0xF],
        game::address_of<rider_detach>());
    const uint32_t link = scene_memory(game::ObjLink::kSize);
    put(link, game::ObjLink::a, player);
    put(link, game::ObjLink::a_probe_set, get(player, GameObject::probe_set));
    put(link, game::ObjLink::b, pad);
    put(link, game::ObjLink::budget, game::ObjLink::kBudget);
    caller.call(rider_attach, link);
    step(3);
    ASSERT_EQ(get(player, GameObject::parent), pad) << "standing on it";
    EXPECT_EQ(get(pad, GameObject::sub_state), Data::kWaiting) << "the stick not far enough down";
    // The stick is read as the pad runs: it starts the frame after the player's moved.
    stick = -40;
    step(2);
    EXPECT_EQ(get(pad, GameObject::sub_state), Data::kWatching);
    EXPECT_EQ(get(player, GameObject::parent), 0u) << "let go";
    EXPECT_EQ(get(get(player, GameObject::work), game::ObjWork::shared_state), game::address_of<takeover_from_table>());
    step(3);
    EXPECT_EQ(get(pad, GameObject::sub_state), Data::kWatching);
    step_y = -1.5f;
    step(2);
    EXPECT_EQ(get(pad, GameObject::sub_state), Data::kSquashFlag);
    step(40);
    EXPECT_EQ(get(pad, GameObject::sub_state), Data::kResting);
    EXPECT_EQ(get(get(player, GameObject::work), game::ObjWork::exit_pending), 1);
    EXPECT_EQ(handled, (std::vector<int>{2}));
}

TEST_P(TransferPadScene, APlayerStillInTheListIsNotHandedOver) {
    const uint32_t pad = place(kKind, 200.0f, 150.0f);
    step();
    const uint32_t w = get(pad, GameObject::work);
    put(w, Work::arriving, player);
    const float before = x(player);
    step(20);
    EXPECT_EQ(get(player, GameObject::list_state), GameObject::kListCurrent);
    EXPECT_EQ(x(player), before) << "left where he is";
    EXPECT_EQ(get(w, Work::arriving), player);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), Data::kHandOverSound), 0);
}

TEST_P(TransferPadScene, TheCreationRoutineMakesAnObjectThatEntersTheList) {
    place(kKind, 200.0f, 150.0f);
    step();
    const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::kind_create_hook);
    const uint32_t at = scene_memory(12);
    mem().write<float>(at, 320.0f);
    mem().write<float>(at + 4, 64.0f);
    const uint32_t made = static_cast<uint32_t>(caller.call_addr(hook, uint32_t{kKind}, at));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(get(made, GameObject::id) & 0xFFFFFC00u, (uint32_t{kKind} << 16) | Data::kCreatedIdLow);
    step();
    EXPECT_TRUE(live(made));
    EXPECT_EQ(x(made), 320.0f);
    EXPECT_EQ(objects_of_kind(kKind).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TransferPadScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
