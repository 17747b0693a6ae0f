// The player leaving the stage in a scene on the game's object run, the
// view's routine dispatch, the numbered states, the stage's room set and
// the game-state request: each chain routine counts its frames down as the
// player's state routine, starts its screen effect and hands over to the
// next, until the exit's destination record is applied and the next game
// state requested; at an exit object the exit selector picks the record,
// and at a scene's end the chain waits for the view to settle and for the
// step chain before the results are tallied.
#include <string>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"
#include "game/records/state_handler_data.h"
#include "game/records/view.h"
#include "player_state_scene.h"

namespace {

using game::ExitDestinations;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::RoomDestination;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kExitState = 3;  // the numbered state every destination starts
constexpr uint8_t kExitSubState = 60;

class ExitScene : public player_state_scene::PlayerStateScene {
protected:
    ExitScene() {
        start_player_scene(152.0f);
        place_player_forms();
        for (uint32_t i = 0; i < game::ViewHelperData::dispatch_routines.count; i++) {
            effects.push_back(&routine("screen effect " + std::to_string(i)));
            put(game::ViewHelperData::dispatch_routines[i], effects.back()->addr());
        }
        put(game::IndexedStates::sub_states[kExitState], kExitSubState);
        put(game::IndexedStates::routines[kExitState], left.addr());
        put(game::IndexedStates::entries[kExitState], game::function_address<removal_routine_empty>);
        // The destinations: the request's code and value tell them apart.
        destination(ExitDestinations::kFixedA, 4, 11);
        destination(ExitDestinations::kFixedB, 4, 12);
        for (uint32_t i = 0; i < ExitDestinations::kByExitCount; i++)
            destination(ExitDestinations::kByExit + RoomDestination::kSize * i, 6, static_cast<uint8_t>(20 + i));
    }
    void destination(uint32_t at, uint8_t code, uint8_t value) {
        put(at, RoomDestination::code, code);
        put(at, RoomDestination::value, value);
        put(at, RoomDestination::entry_state, static_cast<uint8_t>(kExitState));
    }
    void run(uint32_t routine, int32_t frames) {
        put(player, GameObject::state_routine, routine);
        put(player, GameObject::kind_word, frames);
    }
    void view_changing(bool on) {
        const uint32_t view = get(G, GameGlobals::view);
        put(view, game::ViewRecord::flags, static_cast<uint16_t>(on ? game::ViewRecord::kZooming : 0));
    }
    std::vector<size_t> effect_calls() const {
        std::vector<size_t> out;
        for (const auto* e : effects) out.push_back(e->call_count());
        return out;
    }
    // The game state asked for, as (code, value); (0, 0) for none.
    std::pair<uint8_t, uint8_t> requested() const {
        const uint32_t set = GameGlobals::stage_descs.at(G);
        return {get(G, GameGlobals::requested_mode),
                get(set, game::StageDescSet::codes[static_cast<uint32_t>(get(G, GameGlobals::next_play_index))])};
    }
    uint32_t routine_now() const { return get(player, GameObject::state_routine); }

    std::vector<zadove::test::FakeFunction*> effects;
    zadove::test::FakeFunction& left = routine("the state after the exit");
};

TEST_F(ExitScene, AFixedExitWaitsForTheViewCountsItsFramesAndAppliesItsDestination) {
    run(game::function_address<exit_fixed_wait>, 2);
    view_changing(true);
    step(5);
    EXPECT_EQ(get(player, GameObject::kind_word), 2) << "no counting while the view changes";
    view_changing(false);
    step(2);
    EXPECT_EQ(effect_calls(), (std::vector<size_t>{0, 0, 0, 0, 0}));
    step();  // the third frame acts
    EXPECT_EQ(effect_calls(), (std::vector<size_t>{0, 1, 0, 0, 0}));
    EXPECT_EQ(routine_now(), game::function_address<exit_fixed_request>);
    step(2);
    EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{0, 0}));
    step();
    EXPECT_EQ(get(G, GameGlobals::reaction_pending), 1);
    EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{4, 11}));
    EXPECT_EQ(routine_now(), left.addr()) << "the destination's numbered state";
    EXPECT_EQ(get(player, GameObject::sub_state), kExitSubState);
    // The record in force is a copy of the exit's.
    EXPECT_EQ(get(game::StageRooms::kDestinationInUse, RoomDestination::value), 11);
}

// The exit selector's value, and the value of the record it leads to (-1:
// none). Each case is a scene of its own: the exit takes the player out of
// the scene's list.
struct SelectorCase {
    int32_t selector;
    int value;
};

class ExitSelectorScene : public ExitScene, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(ExitSelectorScene, AtAnExitObjectTheSelectorPicksTheDestination) {
    const SelectorCase c = GetParam();
    put(G, GameGlobals::exit_selector, c.selector);
    run(game::function_address<exit_object_wait>, 0);
    step(3);
    EXPECT_EQ(routine_now(), game::function_address<exit_object_wait>) << "waiting until an exit is pending";
    EXPECT_EQ(effects[3]->call_count(), 0u);
    put(w, ObjWork::exit_pending, static_cast<uint8_t>(1));
    step();
    EXPECT_EQ(effects[3]->call_count(), 1u);
    EXPECT_EQ(routine_now(), game::function_address<exit_by_selector>);
    step(2);
    EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{0, 0})) << "two frames of waiting";
    step();
    EXPECT_EQ(get(w, ObjWork::exit_pending), 0);
    if (c.value < 0) {
        EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{0, 0})) << "no destination for this selector";
        EXPECT_EQ(routine_now(), game::function_address<exit_object_wait>) << "back at the exit";
        step();
        EXPECT_EQ(effects[3]->call_count(), 1u);
    } else {
        EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{6, static_cast<uint8_t>(c.value)}));
        EXPECT_EQ(routine_now(), left.addr());
    }
}

INSTANTIATE_TEST_SUITE_P(Selectors, ExitSelectorScene,
                         ::testing::Values(SelectorCase{9, 20}, SelectorCase{12, 23}, SelectorCase{21, 24},
                                           SelectorCase{24, 24}, SelectorCase{13, -1}, SelectorCase{8, -1}));

TEST_F(ExitScene, AnExitObjectsOwnRecordIsTheDestinationOfTheLinkedExit) {
    constexpr uint16_t kExitKind = 0x4170;
    add_kind_with_init(kExitKind, routine("the exit's own frame").addr());
    const uint32_t exit = create(new_id(kExitKind), 100.0f, 152.0f);
    ASSERT_NE(exit, 0u);
    ASSERT_NE(call_u32(object_work_alloc, exit, 0x300u), 0u);
    const uint32_t record = scene_memory(RoomDestination::kSize);
    destination(record, 5, 33);
    put(get(exit, GameObject::work), ObjWork::exit_destination, record);
    put(w, ObjWork::linked_object, exit);
    put(w, ObjWork::exit_pending, static_cast<uint8_t>(1));
    caller.call(exit_through_linked, player, w);
    EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{5, 33}));
    EXPECT_EQ(get(w, ObjWork::exit_pending), 0);
    EXPECT_EQ(routine_now(), left.addr());
}

TEST_F(ExitScene, AtTheSceneEndTheChainWaitsForTheViewThenTheStepChainThenTallies) {
    // The scene's chain: one pose of 8 frames, done when it came round.
    const uint32_t entry = forward_entry({1}, 8);
    for (uint32_t i = 0; i < game::ObjStateEntry::kSize; i += 4)
        mem().write<uint32_t>(game::HandlerChains::kScene + i, mem().read<uint32_t>(entry + i));
    put(G, GameGlobals::stage_slot, static_cast<uint8_t>(2));
    run(game::function_address<scene_end_await_view>, 100);
    view_changing(true);
    step(3);
    EXPECT_EQ(routine_now(), game::function_address<scene_end_await_view>);
    EXPECT_EQ(get(player, GameObject::kind_word), 97);
    view_changing(false);
    step();
    // Handed over and counted in the same frame.
    EXPECT_EQ(routine_now(), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(get(player, GameObject::kind_word), 31);
    int effect_frame = -1;
    for (int frame = 0; frame < 300 && effect_frame < 0; frame++) {
        step();
        if (effects[4]->call_count() != 0) effect_frame = frame;
    }
    // 31 more frames of counting, the step chain, then 96 frames more.
    ASSERT_GE(effect_frame, 31 + 1 + 96);
    EXPECT_LT(effect_frame, 31 + 1 + 96 + 8);
    EXPECT_EQ(routine_now(), game::function_address<exit_scene_end_tally>);
    EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{0, 0}));
    step(3);
    EXPECT_EQ(requested(), (std::pair<uint8_t, uint8_t>{0, 20})) << "the results of a stage of mode 2";
}

}  // namespace
