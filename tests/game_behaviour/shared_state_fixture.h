// A player object with its work record, probe set and header in console
// memory, a camera and a view record, the sound wrappers recorded, and
// every behaviour routine that has no translation yet stood in for by a
// fake that records its calls.
#pragma once

#include <map>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/stage.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace shared_state_test {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::ViewRecord;
using zadove::test::FakeFunction;

// Lays out a player, a second object and the camera, view and stage records in emulated console
// memory, and fakes the routines around the shared states so that a handler can run alone. The
// constructor clears the two objects' records, links everything by address and then replaces the
// neighbours and sound wrappers. A test reaches those fakes through routine() and sound(), and
// adds stage services with service(). Float arguments kept in integer fields are written as raw
// bits with fbits().
inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }

class SharedStateTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t G = GameGlobals::kAddress;
    // The addresses must stay far enough apart for what object() clears: the player's work record
    // is cleared up to 0x80202600, which still lies below its probe set at 0x80203000.
    static constexpr uint32_t kPlayer = 0x80200000, kWork = 0x80201000, kProbes = 0x80203000, kHeader = 0x80203100;
    static constexpr uint32_t kOther = 0x80204000, kOtherProbes = 0x80204400, kOtherHeader = 0x80204500;
    static constexpr uint32_t kCamera = 0x80205000, kView = 0x80205200, kStage = 0x80205400;
    static constexpr uint32_t kRegistry = 0x80206000, kSlots = 0x80206100;
    static constexpr uint32_t kBlock = 0x80206400;

    SharedStateTest() {
        object(kPlayer, kWork, kProbes, kHeader);
        object(kOther, kOther + 0x280, kOtherProbes, kOtherHeader);
        put(G, GameGlobals::camera, kCamera);
        put(G, GameGlobals::view, kView);
        put(GameGlobals::stage_descs.at(G), game::StageDescSet::current, kStage);
        put(G, GameGlobals::service_registry, kRegistry);
        // The registry holds a pointer to the slot array, not the slots themselves, so service()
        // writes into kSlots.
        put(kRegistry, game::ObjList::slots, kSlots);
        // Translated or not, the neighbours stand in: the states are tested
        // apart from the routines they call.
        for (uint32_t a : kNeighbours) routines[a] = &replace(a);
        // Every sub-state's parameter block: one block of zeros.
        for (uint32_t i = 0; i < game::SubStateTables::kCount; i++) put(game::SubStateTables::blocks[i], kBlock);
        for (uint32_t a :
             {game::function_address<sound_request_event>, game::function_address<sound_request_effect>,
              game::function_address<sound_request_table_start>, game::function_address<sound_request_table_stop>,
              game::function_address<sound_request_table_stop_most>, game::function_address<sound_request_table_update>,
              game::function_address<sound_request_table_busy>, game::function_address<sound_request_music_state>,
              game::function_address<sound_request_extra_factor>, game::function_address<sound_request_level_loop>}) {
            // Each wrapper is kept under its own function address, which sound() looks up again
            // from its template argument.
            sounds[a] = &replace(a);
        }
    }

    // An object with its work record and probe set, in mode 1.
    void object(uint32_t o, uint32_t w, uint32_t probes, uint32_t header) {
        // Clearing comes before the links below are written; the other way round it would wipe
        // them.
        for (uint32_t i = 0; i < GameObject::kSize; i++) mem().write<uint8_t>(o + i, 0);
        for (uint32_t i = 0; i < 0x280; i++) mem().write<uint8_t>(w + i, 0);
        // This further block is cleared only for the player: the test on w is part of the loop
        // condition, so for another work record the loop ends before its first write.
        for (uint32_t i = 0; i < 0x400 && w == kWork; i++) mem().write<uint8_t>(w + 0x1200 + i, 0);
        for (uint32_t i = 0; i < ObjProbeSet::kSize; i++) mem().write<uint8_t>(probes + i, 0);
        for (uint32_t i = 0; i < ProbeHeader::kSize; i++) mem().write<uint8_t>(header + i, 0);
        put(o, GameObject::work, w);
        put(o, GameObject::probe_set, probes);
        put(probes, ObjProbeSet::header, header);
        put(o, GameObject::mode, 1);
    }

    // at() throws for an address that kNeighbours does not list, so a new neighbour has to be
    // added there before a test can ask for it.
    FakeFunction& routine(uint32_t addr) { return *routines.at(addr); }
    template <auto Fn>
    FakeFunction& sound() {
        // The same holds here for the wrappers listed in the constructor.
        return *sounds.at(game::function_address<Fn>);
    }
    // The first arguments of every call of a recorded sound wrapper.
    std::vector<uint32_t> first_args(FakeFunction& fn) const {
        std::vector<uint32_t> out;
        for (const auto& c : fn.calls()) out.push_back(c.arg(0));
        return out;
    }
    // Service slot n of the stage's registry.
    FakeFunction& service(uint32_t slot, uint32_t addr) {
        FakeFunction& fn = fake(addr);
        // A slot is a 4-byte address, so slot 30 lies at kSlots + 120 = 0x80206178. A handler
        // finds the fake only through this entry.
        mem().write<uint32_t>(kSlots + 4 * slot, addr);
        return fn;
    }

    // Keyed by console address. The pointers refer to the fakes that replace() returned, and this
    // class does not delete them.
    std::map<uint32_t, FakeFunction*> routines, sounds;

    // The constructor above can use this list because member function bodies are compiled as if
    // they came after the whole class. Each entry is replaced before a test body starts.
    static constexpr uint32_t kNeighbours[] = {
        game::function_address<slot_sound_parameter>,
        game::function_address<facing_change_turn_angle>,
        game::function_address<stick_x_scaled>,
        game::function_address<player_form_apply>,
        game::function_address<player_probe_column_set>,
        game::function_address<behaviour_step_shared>,
        game::function_address<effect_skid_burst>,
        game::function_address<motion_preset_stop>,
        game::function_address<motion_preset_analog_run_fall>,
        game::function_address<motion_preset_of_sub_state>,
        game::function_address<motion_knock_back>,
        game::function_address<step_chain_sub_state_start>,
        game::function_address<step_chain_sub_state_start_unanimated>,
        game::function_address<step_chain_pair_start>,
        game::function_address<step_block_rerun>,
        game::function_address<carry_action_finish_put_down>,
        game::function_address<carry_put_down_reacting>,
        game::function_address<aim_launch_charge_marker_remove>,
        game::function_address<jump_force_sub_state>,
        game::function_address<move_dispatch>,
        game::function_address<hidden_flag_set_subtree>,
        game::function_address<follower_line_drop_all>,
        game::function_address<follow_ring_release_queued>,
        game::function_address<player_linked_objects_restore>,
        game::function_address<hold_put_back_interrupted>,
        game::function_address<slot_counter_set>,
        game::function_address<rider_release_by_parent_class>,
    };
};

}  // namespace shared_state_test
