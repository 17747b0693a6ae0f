// The stage the save names: its progress bytes restored from the saved
// words, and the set-ups that begin a run at the saved stage (the menu's
// own set-up, the mode-3 stage switch and its stage 5).
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// The lane made current and the overlays of the slot lanes held.
uint32_t make_current(const Frame& f, uint32_t object, int32_t lane) {
    const uint32_t work = f.get(object, GameObject::work);
    f.set(work, StageCtlWork::current_lane, lane);
    f.call<stage_controller_load_step>(object);
    return work;
}

}  // namespace

// stage_controller_restore_progress: the saved progress word back into the stage results, StageSlot and the
// highest open menu entry; nothing when it names no stage (bits 16-18 all
// clear).
GAME_FUNC(0x80453C6C, 0x90, stage_controller_restore_progress) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(SaveArea::kAddress, SaveArea::second_flags);
    if ((w >> 16 & 7) == 0) return;
    for (uint32_t i = 0; i < 5; i++) {
        f.set(GameGlobals::kAddress, GameGlobals::stage_results[i], w >> (27 - 2 * i) & 3);
    }
    f.set(GameGlobals::kAddress, GameGlobals::stage_slot, w >> 16 & 7);
    f.set(GameGlobals::kAddress, GameGlobals::open_menu_entries,
          f.get(SaveArea::kAddress, SaveArea::first_flags) >> 4 & 3);
}

// stage_controller_menu_setup: the menu's set-up (StageMode 2): lane 0 current at its reset and the
// view read back.
GAME_FUNC(0x804558BC, 0x8C, stage_controller_menu_setup) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = make_current(f, object, 0);
    f.set(work, StageCtlWork::fade_counter, 10.0f);
    f.call<stage_controller_spawn_fade>(object);
    f.call<stage_controller_set_fade_level>(1.0f, 1.0f);
    f.call<stage_controller_set_background_colours>(object);
    f.call<stage_controller_lane_0_reset>(object);
    f.call<stage_controller_save_view>(object);
    f.call<stage_controller_lane_view>(object);
}
