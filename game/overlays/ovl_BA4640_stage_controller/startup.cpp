// The stage controller's entry and first frame: the kind entry hands out
// the start-up dispatcher, which picks a start-up by controller presence
// and StageMode, allocates the work record, runs the common set-up and
// hands the object to its first state routine.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/stage_controller.h"
#include "overlays/object_helpers.h"

using namespace game;

GAME_OVERLAY_SECTION(StageCtlOverlay::kCodeSize);

namespace {

// What every start-up begins with: the object prepared and its work
// record allocated; `common` adds the common stage set-up.
void begin(const Frame& f, uint32_t object, bool common = true) {
    f.call<stage_controller_prepare_object>(object);
    f.call<stage_controller_work_alloc>(object);
    if (common) f.call<stage_controller_common_setup>(object);
}

// The colour step and the full fade level that most start-ups take.
void colour_and_fade(const Frame& f, uint32_t object) {
    f.call<stage_controller_set_background_colours>(object);
    f.call<stage_controller_set_fade_level>(1.0f, 1.0f);
}

// State (1, sub_state): every start-up ends in row 1 of StageStateTable.
void set_state(const Frame& f, uint32_t object, uint32_t sub_state) {
    f.call<stage_controller_set_state>(object, 1u, sub_state);
}

}  // namespace

// Kind entry: the start-up dispatcher for kind 0x40EB, else 0.
GAME_FUNC(0x804443E0, 0x28, stage_controller_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint16_t>(f.arg_u32(0)) != StageCtlOverlay::kKindCode) return f.ret(0);
    f.ret(address_of<stage_controller_start_dispatch>());
}

// stage_controller_clear_tallies: the stage reset's two halves.
GAME_FUNC(0x804444B0, 0x14, stage_controller_clear_tallies) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::tallies[2], 0);
    f.set(GameGlobals::kAddress, GameGlobals::saved_tallies[2], 0);
}
GAME_FUNC(0x804444C4, 0x10, stage_controller_reset_open_entries) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::open_menu_entries, 3);
}
GAME_FUNC(0x804444D4, 0x28, stage_controller_reset_tallies_and_menu) {
    Frame f(rdram, ctx);
    f.call<stage_controller_clear_tallies>();
    f.call<stage_controller_reset_open_entries>();
}

// stage_controller_startup_close: closing step of the dispatcher, after every start-up.
GAME_FUNC(0x80444504, 0x38, stage_controller_startup_close) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 0);
    f.call<stage_desc_keep_all_set>(0u);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, 0);
    f.set(FrameBuild::retraces_per_frame, 2);
}

// Stage reset: StageSlot and StageSubSlot cleared, then the per-stage
// state of GameGlobals.
GAME_FUNC(0x8044453C, 0x34, stage_controller_stage_reset) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::stage_slot, 0);
    f.set(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 0);
    f.call<stage_controller_reset_tallies_and_menu>();
    f.call<stage_words_reset>();
}
GAME_FUNC(0x80444570, 0x2C, stage_controller_clear_slots_and_reset) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::stage_slot, 0);
    f.set(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 0);
    f.call<stage_controller_stage_reset>();
}

// Common stage set-up: the four fixed companions, the start values, the
// init list and the empty display-list banks.
GAME_FUNC(0x80455770, 0xF4, stage_controller_common_setup) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = work_of(f, object);
    f.call<stage_controller_slot_16_load>(object);
    f.call<stage_controller_slot_12_load>(object);
    f.call<stage_controller_slot_17_load>(object);
    f.call<stage_controller_slot_13_load>(object);
    f.set(work, StageCtlWork::camera_tracks, f.rd<uint32_t>(f.get(work, StageCtlWork::stage_data_tables) + 4 * 17));
    f.call<stage_controller_lane_no_op_1>(object);
    f.set(work, StageCtlWork::next_lane, StageCtlWork::kNoLane);
    f.set(work, StageCtlWork::current_lane, -1);
    f.set(work, StageCtlWork::previous_lane, StageCtlWork::kNoLane);
    f.set(work, StageCtlWork::stage_angles[0], 2.0f);
    f.set(work, StageCtlWork::stage_translation[1], -70.0f);
    f.set(work, StageCtlWork::stage_translation[2], 50.0f);
    f.set(work, StageCtlWork::release_lane, StageCtlWork::kNoLane);
    const uint32_t list = overlay_base() + StageCtlOverlay::init_list;
    for (uint32_t i = 0; i < StageCtlOverlay::kInitListEntries; i++) {
        if (const uint32_t routine = f.rd<uint32_t>(list + 4 * i); routine != 0) f.call_addr(routine, object);
    }
    f.call<stage_controller_banks_setup>(object);
}

// Work record: 94,000 zeroed bytes owned by the object, released through
// stage_controller_work_release when the object goes.
GAME_FUNC(0x80455948, 0x6C, stage_controller_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = static_cast<uint32_t>(f.call<object_work_alloc>(object, StageCtlWork::kSize));
    f.call<memory_fill_bytes>(work, StageCtlWork::kSize, 0u);
    f.set(object, GameObject::work, work);
    f.set(object, GameObject::work_release, address_of<stage_controller_work_release>());
    f.set(work, StageCtlWork::stage_data_tables, overlay_base() + StageCtlOverlay::stage_data_tables);
}

// stage_controller_prepare_object: object preparation common to all start-ups.
GAME_FUNC(0x80456D98, 0x6C, stage_controller_prepare_object) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_spawn_fixed_children>(object);
    f.set(object, GameObject::fullness, 255);
    f.set(f.get(object, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + StageCtlOverlay::display_record);
    f.set(object, GameObject::kind_word, 0);
    f.set(object, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.set(object, GameObject::kind_desc,
          static_cast<uint32_t>(f.call<resource_set_kind_desc>(f.get(object, GameObject::kind_code))));
    f.call<image_buffer_alloc>();
    f.set(object, GameObject::offscreen_routine, 0u);
    f.set(object, GameObject::hidden, 0);
}

// stage_controller_start_default: Start-up for the other StageMode values.
GAME_FUNC(0x80456E04, 0x80, stage_controller_start_default) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    begin(f, object);
    f.call<stage_controller_default_setup>(object);
    colour_and_fade(f, object);
    set_state(f, object, 4);
    f.call<stage_controller_spawn_marker>(object, 53.0f, 58.0f, -565.0f);
}

// stage_controller_start_menu: Start-up for StageMode 2: back to the menu at its last chosen entry.
GAME_FUNC(0x80456E84, 0x94, stage_controller_start_menu) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    begin(f, object, false);
    if (const uint32_t work = work_of(f, object); work != 0) {
        f.set(work, StageCtlWork::menu_entry, f.get(GameGlobals::kAddress, GameGlobals::last_menu_entry));
    }
    f.call<stage_controller_common_setup>(object);
    f.call<stage_controller_menu_setup>(object);
    f.call<stage_controller_spawn_cursor>(object, 0u, 0u, 0u);
    f.call<stage_controller_place_cursor>(object);
    set_state(f, object, 8);
}

// The stage start-ups of modes 1 and 3: the chosen stage's routine (mode 3
// also takes the lane's view), then the fade from 30 frames.
template <auto StageRoutine>
void start_stage(const Frame& f, bool lane_view) {
    const uint32_t object = f.arg_u32(0);
    begin(f, object);
    f.call<StageRoutine>(object);
    if (lane_view) f.call<stage_controller_lane_view>(object);
    colour_and_fade(f, object);
    f.set(work_of(f, object), StageCtlWork::fade_counter, 30.0f);
    set_state(f, object, 6);
}

// stage_controller_start_mode_3: Start-up for StageMode 3: the chosen stage at the step that takes its
// data into use.
GAME_FUNC(0x80456F18, 0x88, stage_controller_start_mode_3) {
    start_stage<stage_controller_mode_3_dispatch>(Frame(rdram, ctx), true);
}

// stage_controller_start_mode_1: Start-up for StageMode 1: the chosen stage at its later step.
GAME_FUNC(0x80456FA0, 0x80, stage_controller_start_mode_1) {
    start_stage<stage_controller_mode_1_dispatch>(Frame(rdram, ctx), false);
}

// stage_controller_start_without_pad: Start-up without a standard controller in port 1.
GAME_FUNC(0x80457020, 0x70, stage_controller_start_without_pad) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    begin(f, object);
    f.call<stage_controller_default_setup>(object);
    colour_and_fade(f, object);
    set_state(f, object, 12);
    f.call<stage_controller_ensure_badge>(object);
}

// Start-up dispatcher: the object's per-frame routine on its first frame
// only (the start-up replaces it through the state setter).
GAME_FUNC(0x80457090, 0xD4, stage_controller_start_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if ((f.get(PadMgr::kAddress, PadMgr::connected) & 1) == 0) {
        f.call<stage_controller_start_without_pad>(object);
        f.call<stage_controller_sound_scene_22>();
    } else {
        switch (f.get(GameGlobals::kAddress, GameGlobals::stage_mode)) {
            case 1:
                f.call<stage_controller_start_mode_1>(object);
                break;
            case 3:
                f.call<stage_controller_start_mode_3>(object);
                break;
            case 2:
                f.call<stage_controller_clear_slots_and_reset>(object);
                f.call<stage_controller_start_menu>(object);
                f.call<stage_controller_sound_scene_22>();
                break;
            default:
                f.call<stage_controller_stage_reset>(object);
                f.call<stage_controller_start_default>(object);
                f.call<stage_controller_sound_scene_22>();
                break;
        }
    }
    f.call<stage_controller_startup_close>();
}

// State setter: mode byte, sub-state byte and the per-frame routine of
// StageStateTable[mode][sub-state].
GAME_FUNC(0x80457164, 0x4C, stage_controller_set_state) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1) & 0xFF, sub_state = f.arg_u32(2) & 0xFF;
    f.set(object, GameObject::mode, mode);
    f.set(object, GameObject::sub_state, sub_state);
    const uint32_t entry =
        overlay_base() + StageCtlOverlay::state_table + 4 * (StageCtlOverlay::kStateRowWords * mode + sub_state);
    f.set(object, GameObject::state_routine, f.rd<uint32_t>(entry));
}
