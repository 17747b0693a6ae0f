// A scene whose player switches sub-states through the game's own state
// switch: it has the probe points of its kind, and the per-sub-state game
// data the switch reads is in place (one parameter block and one chain
// that starts nothing for every sub-state, unless a test gives its own).
#pragma once

#include <vector>

#include "game/records/animation_slot.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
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

    uint32_t w = 0, chain = 0;
    std::vector<int16_t> poses;
};

}  // namespace player_state_scene
