// A numbered state started on the player in a scene on the game's object
// records, stage rooms, camera, step chains and form switch: the state's
// sub-state, per-frame routine and entry come from the numbered tables, the
// marker children are released with their blocks given back, the event
// queue is cleared, the entry presets the motion, the first form is put
// back (with its lift), the player is moved out of play into the stage's
// first room, and the camera is held still, or fixed on the player for the
// two states that ask for it. A pending shared state is dropped, its
// priority kept. The exit request sends the player to the room, and the
// arrival at the destination's object takes it back out with its default
// contact lists and the carried pools emptied.
#include <vector>

#include "game/records/camera.h"
#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage_rooms.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::IndexedStates;
using game::ObjWork;
using player_state_scene::PlayerForm;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kMarkerKind = 0x4016, kOtherChildKind = 0x4130;
constexpr uint32_t kLiftState = 3;
constexpr float kFirstLift = -8.0f, kSecondScale = 0.5f;

class NumberedStateScene : public player_state_scene::PlayerStateScene {
protected:
    NumberedStateScene() {
        set_box(game::ObjId::kPlayerKind, 8, 8);
        start_player_scene(100.0f);
        place_player_forms(PlayerForm{1.0f, 1.0f, kFirstLift}, PlayerForm{kSecondScale, 0.75f, 8.0f});
        // The chains the entries start, as the game's data holds them: one
        // step each, starting nothing.
        for (uint32_t chain : {game::HandlerChains::kLift, game::HandlerChains::kScene})
            record<game::StepChain>(chain)
                .set(game::StepChain::step_count, 1u)
                .set(game::StepChain::ticks_per_step, 1u);
        put(game::EntryData::lift_step_y, 0.25f);
        put(game::EntryData::lift_scale, 2.0f);
        put(game::EntryData::scene_hook_depth, 30.0f);
        for (uint32_t k = 0; k < IndexedStates::kCount; k++) {
            put(IndexedStates::sub_states[k], static_cast<uint8_t>(40 + k));
            put(IndexedStates::routines[k], state_frame.addr());
            put(IndexedStates::entries[k], game::function_address<entry_lift_from_drop>);
        }
        put(IndexedStates::entries[IndexedStates::kFixedCameraA], game::function_address<entry_scene_shown>);
        put(IndexedStates::entries[IndexedStates::kFixedCameraB], game::function_address<entry_scene_reaction_done>);
        add_kind_with_init(kMarkerKind, routine("marker").addr());
        add_kind_with_init(kOtherChildKind, routine("other child").addr());
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
    }
    uint32_t child(uint16_t kind) {
        const uint32_t c = create(new_id(kind), x(player), y(player));
        EXPECT_NE(c, 0u);
        caller.call(object_child_attach, player, c);
        return c;
    }
    uint32_t room0() const { return game::StageRoomSet::rooms.at(get(G, GameGlobals::stage_room_set), 0); }
    bool in_room0(uint32_t o) const {
        const uint32_t list = game::StageRoom::list.at(room0());
        const uint32_t slots = get(list, game::ObjList::slots);
        for (int16_t i = 0; i < get(list, game::ObjList::capacity); i++)
            if (rd<uint32_t>(rdram(), slots + 4u * static_cast<uint32_t>(i)) == o) return true;
        return false;
    }
    FakeFunction& state_frame = routine("the numbered state's frame");
};

TEST_F(NumberedStateScene, TheStateIsTakenFromTheTablesAndThePlayerLeavesPlayForTheFirstRoom) {
    // In the second form, with a marker and another child, a queued event
    // and a pending shared state of priority 4.
    caller.call(player_form_apply, player, w, 1u, 0u);
    ASSERT_EQ(get(G, GameGlobals::form_variant), 1);
    const float y_before = y(player);
    const uint32_t marker = child(kMarkerKind), other = child(kOtherChildKind);
    step();
    const uint32_t free_with_children = heap_free();
    for (uint32_t i = 0; i < 276; i += 4) mem().write<uint32_t>(ObjWork::queue_block.at(w) + i, 0xA5A5A5A5u);
    put(w, ObjWork::shared_state, game::function_address<knock_vertical>);
    put(w, ObjWork::shared_state_priority, 4);
    put(w, ObjWork::movement_counter, 7u);

    caller.call(indexed_state_start, player, kLiftState);

    EXPECT_EQ(get(player, GameObject::sub_state), 40 + kLiftState);
    EXPECT_EQ(get(player, GameObject::state_routine), state_frame.addr());
    EXPECT_EQ(get(player, GameObject::mode), 1) << "the mode is not the table's";
    // The marker is released with its blocks; the other child stays.
    EXPECT_FALSE(live(marker));
    EXPECT_TRUE(live(other));
    EXPECT_EQ(children(player), (std::vector<uint32_t>{other}));
    for (uint32_t i = 0; i < 276; i += 4) ASSERT_EQ(mem().read<uint32_t>(ObjWork::queue_block.at(w) + i), 0u) << i;
    // The entry's lift, then the first form over it: its scale, its lift.
    EXPECT_EQ(get(player, GameObject::velocity[1]), -6.0f);
    EXPECT_EQ(get(player, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(G, GameGlobals::form_variant), 0);
    EXPECT_EQ(get(player, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(w, ObjWork::form_factor), 1.0f);
    EXPECT_EQ(y(player), y_before + kFirstLift);
    // Out of play, in the stage's first room, noted as the player's room.
    EXPECT_EQ(listed(), (std::vector<uint32_t>{kMapObject}));
    EXPECT_TRUE(in_room0(player));
    EXPECT_EQ(get(get(G, GameGlobals::stage_room_set), game::StageRoomSet::current_room), room0());
    // The camera held still.
    EXPECT_EQ(get(camera(), CameraRecord::target), 0u);
    EXPECT_EQ(get(camera(), CameraRecord::follow), game::function_address<removal_routine_empty>);
    // The pending state dropped, its priority kept; the bookkeeping reset.
    EXPECT_EQ(get(w, ObjWork::shared_state), 0u);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 4);
    EXPECT_EQ(get(w, ObjWork::movement_counter), 100u);
    // The marker's blocks come back once its release has counted down.
    step(3);
    EXPECT_GT(heap_free(), free_with_children);
}

TEST_F(NumberedStateScene, TwoStatesFixTheCameraOnThePlayerTheOthersHoldItStill) {
    for (uint32_t k : {0u, kLiftState, IndexedStates::kFixedCameraA, IndexedStates::kFixedCameraB}) {
        SCOPED_TRACE(k);
        const bool fixed = k == IndexedStates::kFixedCameraA || k == IndexedStates::kFixedCameraB;
        put(G, GameGlobals::meter_suppress, 0);
        caller.call(indexed_state_start, player, k);
        EXPECT_EQ(get(camera(), CameraRecord::target), fixed ? player : 0u);
        EXPECT_EQ(get(camera(), CameraRecord::follow), fixed ? game::function_address<player_camera_fixed_step>
                                                             : game::function_address<removal_routine_empty>);
        EXPECT_TRUE(in_room0(player));
        // The scene entries of the two show the player and keep the meter off.
        EXPECT_EQ(get(G, GameGlobals::meter_suppress), fixed ? 1 : 0);
        // Back into play for the next state.
        ASSERT_EQ(call_u32(stage_room_take_next, get(G, GameGlobals::stage_room_set)), player);
        caller.call(object_current_enter, player);
    }
}

TEST_F(NumberedStateScene, TheExitRequestSendsThePlayerToItsRoomAndTheArrivalBringsItBackWithItsLists) {
    // The player's kind belongs in contact lists 0 and 1 by default; a
    // takeover has left it in none.
    const uint32_t header = get(get(player, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t box = get(header, game::ProbeHeader::box_record);
    ASSERT_NE(box, 0u);
    put(box, game::ProbeBoxRecord::want_list0, static_cast<int16_t>(1));
    put(box, game::ProbeBoxRecord::want_list1, static_cast<int16_t>(1));
    put(box, game::ProbeBoxRecord::want_list3, static_cast<int16_t>(0));
    put(header, game::ProbeHeader::want_list0, static_cast<int16_t>(0));
    put(header, game::ProbeHeader::want_list1, static_cast<int16_t>(0));
    put(header, game::ProbeHeader::want_list3, static_cast<int16_t>(2));
    // The carried kinds of the stage, whose pools the arrival empties.
    for (uint16_t kind : {game::CarriedKinds::kRing, game::CarriedKinds::kFlagA, game::CarriedKinds::kFlagB})
        add_main_kind(kind, game::function_address<carried_kind_entry>);
    // A ring object of the pool that nobody holds.
    const uint32_t loose = call_u32(carried_ring_spawn, 20.0f, 20.0f, 0u, 0u);
    ASSERT_NE(loose, 0u);
    // The door the player leaves through names the object it arrives at.
    add_kind_with_init(kOtherChildKind + 1, routine("door").addr());
    const uint32_t door = place(kOtherChildKind + 1, 200.0f, 100.0f);
    step();
    const uint32_t destination = scene_memory(game::RoomDestination::kSize);
    record<game::RoomDestination>(destination)
        .set(game::RoomDestination::id, get(door, GameObject::id))
        .set(game::RoomDestination::entry_state, static_cast<uint8_t>(kLiftState))
        .set(game::RoomDestination::code, static_cast<uint8_t>(6))
        .set(game::RoomDestination::value, static_cast<uint8_t>(2));

    caller.call(exit_request, player, destination);
    EXPECT_EQ(get(player, GameObject::sub_state), 40 + kLiftState);
    EXPECT_TRUE(in_room0(player));
    EXPECT_EQ(get(get(G, GameGlobals::stage_room_set), game::StageRoomSet::applied), 1);

    // At the next stage the door's arrival collects the room's objects.
    ASSERT_TRUE(live(loose));
    const uint32_t collected = scene_memory(4 + 4 * game::StageRoom::kCapacity);
    caller.call(stage_room_collect_for_arrival, door, collected);
    EXPECT_EQ(get(collected, game::CollectedObjects::count), 1);
    EXPECT_EQ(get(collected, game::CollectedObjects::objects[0]), player);
    EXPECT_FALSE(in_room0(player));
    EXPECT_EQ(get(header, game::ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list3), 0);
    // The pools' loose objects are gone.
    EXPECT_FALSE(live(loose));
}

}  // namespace
