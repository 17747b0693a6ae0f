// A scene whose player switches sub-states through the game's own state
// switch: it has the probe points of its kind, and the per-sub-state game
// data the switch reads is in place (one parameter block and one chain
// that starts nothing for every sub-state, unless a test gives its own).
#pragma once

#include <vector>

#include "game/records/animation_slot.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace player_state_scene {

// One of the player's forms as the game data gives it.
struct PlayerForm {
    float scale = 1.0f, factor = 1.0f, lift = 0.0f;
};

class PlayerStateScene : public zadove::test::SceneTest {
protected:
    // Centre, head, feet, front and back.
    static std::vector<zadove::test::ProbePoint> player_probes() { return body_probes(); }

    // The scene with the player in the air above the floor, so only its
    // speeds move it.
    void start_player_scene(float player_y = 64.0f) {
        zadove::test::SceneSetup setup;
        setup.player_y = player_y;
        set_probe_points(game::ObjId::kPlayerKind, player_probes());
        start_scene(setup);
        w = get(player, game::GameObject::work);
        // The player's kind data names its animation bank; the pose pages
        // come from the ROM into display records the scene does not have,
        // so what reaches them is the page asked for.
        const uint32_t kind_data = scene_memory(0x40);
        put(get(player, game::GameObject::kind_desc), game::ObjKindDesc::descriptor, kind_data);
        replace<pose_page_load>("pose pages").does([this](uint8_t* rdram, zadove_context* ctx) {
            poses.push_back(static_cast<int16_t>(game::arg_u32(rdram, ctx, 3)));
        });
        place_sub_state_data();
    }

    // The per-sub-state data of the game's state switch: one parameter
    // block and one chain that starts nothing for every sub-state.
    void place_sub_state_data() {
        // The block's hooks must hold routines while the restored-mode
        // frame is installed: by default the one that does nothing.
        const uint32_t block = scene_memory(24);
        for (uint32_t i = 0; i < 6; i++)
            mem().write<uint32_t>(block + 4 * i, game::function_address<removal_routine_empty>);
        chain = scene_memory(game::StepChain::kSize);
        put(chain, game::StepChain::step_count, 1u);
        put(chain, game::StepChain::ticks_per_step, 1u);
        for (uint32_t i = 0; i < game::SubStateTables::kCount; i++) {
            put(game::SubStateTables::blocks[i], block);
            put(game::ChainPairs::normal[i], chain);
            put(game::ChainPairs::alternate[i], chain);
        }
    }

    static constexpr uint8_t kFirstMoveSubState = 40;

    // The game data that keeps the player on the floor: the object step's,
    // the moves a landing chooses (every move of the game's tables is a
    // switch to a sub-state of its own, so a move chosen shows as the
    // sub-state it led to), and the player's motion and surface as a stage
    // gives them.
    void place_ground_data() {
        place_object_step_data();
        place_move_tables();
        put(player, game::GameObject::motion_routine, game::function_address<motion_standard>);
        put(w, game::ObjWork::surface_override, game::ObjWork::kNoSurfaceOverride);
        put(w, game::ObjWork::form_factor, 1.0f);
    }
    // Every move of the game's tables a switch to a sub-state of its own
    // (kFirstMoveSubState + the move), and the stick's band at rest.
    void place_move_tables() {
        for (uint32_t i = 0; i < game::MoveTables::routines.count; i++) {
            put(game::MoveTables::routines[i], game::function_address<sub_state_switch_reset>);
            put(game::MoveTables::arguments[i], static_cast<uint8_t>(kFirstMoveSubState + i));
        }
        put(game::MoveThresholds::rest_high, 0.5f);
        put(game::MoveThresholds::rest_low, -0.5f);
    }

    // The game data of the player's two forms: each form's scale, motion
    // factor and lift, and for each form and probe-shape column a probe-offset
    // list (the kind's own points unless a test places its own with
    // form_shape) and the column's block for the probe header (by default
    // the box the kind's resource data gave the scene player's header; a
    // scene without its own player gets blocks of a kind with no box).
    void place_player_forms(PlayerForm first = {}, PlayerForm second = {}) {
        const PlayerForm forms[2] = {first, second};
        for (uint32_t form = 0; form < 2; form++) {
            put(game::FacingData::form_scale[form], forms[form].scale);
            put(game::FacingData::form_factor[form], forms[form].factor);
            put(game::FacingData::form_lift[form], forms[form].lift);
            for (uint32_t column = 0; column < game::FacingData::kShapeColumns; column++)
                form_shape(form, column, player_probes());
        }
        const uint32_t header =
            player != 0 ? get(get(player, game::GameObject::probe_set), game::ObjProbeSet::header) : 0;
        for (uint32_t column = 0; column < game::FacingData::kShapeColumns; column++) {
            const uint32_t block = scene_memory(game::FacingData::kColumnBlockSize);
            for (uint32_t i = 0; header != 0 && i < game::FacingData::kColumnBlockSize; i++)
                mem().write<uint8_t>(block + i, mem().read<uint8_t>(header + 4 + i));
            mem().write<uint32_t>(game::FacingData::kColumnBlocks + 4 * column, block);
        }
    }
    // The probe-offset list of a form and column.
    void form_shape(uint32_t form, uint32_t column, const std::vector<zadove::test::ProbePoint>& points) {
        const uint32_t list = scene_memory(game::FacingData::kOffsetEntrySize * static_cast<uint32_t>(points.size()));
        for (uint32_t i = 0; i < points.size(); i++) {
            const uint32_t e = list + game::FacingData::kOffsetEntrySize * i;
            mem().write<int16_t>(e, points[i].x);
            mem().write<int16_t>(e + 2, points[i].y);
            mem().write<int16_t>(e + 4, points[i].third);
        }
        mem().write<uint32_t>(game::FacingData::kFormShapes + 4 * (game::FacingData::kShapeColumns * form + column),
                              list);
    }

    uint32_t w = 0, chain = 0;
    std::vector<int16_t> poses;
};

}  // namespace player_state_scene
