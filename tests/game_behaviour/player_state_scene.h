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

class PlayerStateScene : public zadove::test::SceneTest {
protected:
    // Centre, head, feet, front and back.
    static std::vector<zadove::test::ProbePoint> player_probes() {
        return {{0, 0, 0},  {-3, -8, 0}, {3, -8, 0}, {-4, 8, 0},  {0, 8, 0},  {4, 8, 0},
                {8, -4, 0}, {8, 0, 0},   {8, 4, 0},  {-8, -4, 0}, {-8, 0, 0}, {-8, 4, 0}};
    }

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

    // The game data the full object step reads to keep the player on the
    // floor (contact windows, the step's probes, the motion's scales and
    // limits, the moves a landing chooses), and the player's motion and
    // surface as a stage gives them.
    void place_ground_data() {
        put(game::ContactData::upper_low, -0.5f);
        put(game::ContactData::upper_high, -0.25f);
        put(game::ContactData::lower_low, -0.5f);
        put(game::ContactData::lower_high, -0.25f);
        for (uint32_t i = 0; i < 3; i++) {
            put(game::ObjectStepData::front_probes[i], 6 + i);
            put(game::ObjectStepData::back_probes[i], 9 + i);
        }
        const uint8_t winners[] = {3, 4, 5, 3};
        for (uint32_t i = 0; i < 4; i++) put(game::ContactData::winner_codes[i], winners[i]);
        put(game::MotionRoutineData::x_scale, 1.0f);
        put(game::MotionRoutineData::y_scale, 1.0f);
        put(game::MotionRoutineData::dead_high, 0.01f);
        put(game::MotionRoutineData::dead_low, -0.01f);
        put(game::MotionRoutineData::flat_high, 1.5f);
        put(game::MotionRoutineData::flat_low, -1.5f);
        for (uint32_t i = 0; i < 3; i++) put(game::MotionRoutineData::limits[i], 8.0f);
        // Every move of the game's tables is a switch to a sub-state of its
        // own, so a move chosen shows as the sub-state it led to.
        for (uint32_t i = 0; i < game::MoveTables::routines.count; i++) {
            put(game::MoveTables::routines[i], game::function_address<sub_state_switch_reset>);
            put(game::MoveTables::arguments[i], static_cast<uint8_t>(kFirstMoveSubState + i));
        }
        put(game::MoveThresholds::rest_high, 0.5f);
        put(game::MoveThresholds::rest_low, -0.5f);
        put(player, game::GameObject::motion_routine, game::function_address<motion_standard>);
        put(w, game::ObjWork::surface_override, game::ObjWork::kNoSurfaceOverride);
        put(w, game::ObjWork::form_factor, 1.0f);
    }

    // The player's forms as the game's data gives them: each of form 0's
    // probe-shape columns is the box and the probe points the player was
    // made with, at scale 1, so a form applied again keeps the player as
    // it is.
    void place_form_data() {
        const uint32_t header = get(get(player, game::GameObject::probe_set), game::ObjProbeSet::header);
        const uint32_t box = scene_memory(game::FacingData::kColumnBlockSize);
        for (uint32_t i = 0; i < game::FacingData::kColumnBlockSize; i += 2)
            mem().write<uint16_t>(box + i, mem().read<uint16_t>(header + 4 + i));
        const std::vector<zadove::test::ProbePoint> points = player_probes();
        const uint32_t list = scene_memory(game::FacingData::kOffsetEntrySize * static_cast<uint32_t>(points.size()));
        for (uint32_t i = 0; i < points.size(); i++) {
            mem().write<int16_t>(list + game::FacingData::kOffsetEntrySize * i, points[i].x);
            mem().write<int16_t>(list + game::FacingData::kOffsetEntrySize * i + 2, points[i].y);
            mem().write<int16_t>(list + game::FacingData::kOffsetEntrySize * i + 4, points[i].third);
        }
        for (uint32_t c = 0; c < game::FacingData::kShapeColumns; c++) {
            mem().write<uint32_t>(game::FacingData::kColumnBlocks + 4 * c, box);
            mem().write<uint32_t>(game::FacingData::kFormShapes + 4 * c, list);
        }
        put(game::FacingData::form_scale[0], 1.0f);
        put(game::FacingData::form_factor[0], 1.0f);
    }

    uint32_t w = 0, chain = 0;
    std::vector<int16_t> poses;
};

}  // namespace player_state_scene
