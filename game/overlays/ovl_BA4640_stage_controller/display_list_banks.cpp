// The scenery display list in two banks of the work record: a frame step
// builds the spare bank and then makes it current, the object's display
// hook only branches to the current one. Also the sub-mode dispatch and
// the work release.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage_controller.h"
#include "gfx/display_list.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

// stage_controller_run_lane_state: the current lane's state routine, from the table indexed by lane + 1.
GAME_FUNC(0x8044EEF8, 0x58, stage_controller_run_lane_state) {
    Frame f(rdram, ctx);
    const uint32_t table = f.arg_u32(0), step = f.arg_u32(1), object = f.arg_u32(2);
    const int32_t lane = f.get(f.get(object, GameObject::work), StageCtlWork::current_lane);
    if (const uint32_t routine = f.rd<uint32_t>(table + 4 * lane + 4); routine != 0)
        f.call_addr(routine, 2u, 2u, step, object);
}

// Frame step: this frame's scenery into the spare bank, which then
// becomes current.
GAME_FUNC(0x8045111C, 0xC0, stage_controller_frame_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), step = f.arg_u32(1);
    const uint32_t work = f.get(object, GameObject::work);
    const uint32_t spare = ~f.get(work, StageCtlWork::list_bank) & 1;
    ZadoveStackFrame cursor(ctx, 4);
    f.wr<uint32_t>(cursor.addr(), StageCtlWork::list_bank_address(work, spare));
    f.call<stage_controller_update_frame_value>(object);
    f.call<stage_controller_run_lane_state>(overlay_base() + StageCtlOverlay::lane_state_table, step, object);
    f.call<stage_controller_scenery_list>(cursor.addr(), StageCtlWork::matrix_bank_address(work, spare), object);
    f.set(work, StageCtlWork::list_bank, spare);
}

// Sub-mode dispatch: the routine of the current sub-mode.
GAME_FUNC(0x80455234, 0x40, stage_controller_sub_mode_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const int32_t sub_mode = f.get(f.get(object, GameObject::work), StageCtlWork::sub_mode);
    const uint32_t routine = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::sub_mode_table + 4 * sub_mode);
    if (routine != 0) f.call_addr(routine, object);
}

// The overlay's second copy of the dispatch.
GAME_FUNC_SAME(0x804533DC, 0x40, stage_controller_scene_sub_mode_dispatch, stage_controller_sub_mode_dispatch);

// Display hook: one call of the current bank in the frame's list.
GAME_FUNC(0x80455688, 0x50, stage_controller_draw_hook) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), object = f.arg_u32(1);
    const uint32_t work = f.get(object, GameObject::work);
    gfx::DisplayList list(rdram, GfxBuffer::cursor.at(buffer));
    list.call(StageCtlWork::list_bank_address(work, f.get(work, StageCtlWork::list_bank)));
    list.store();
}

// Bank set-up: both banks empty until the first frame step; the display
// hook installed.
GAME_FUNC(0x804556D8, 0x2C, stage_controller_banks_setup) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    for (uint32_t bank = 0; bank < 2; bank++)
        gfx::DisplayList::at(rdram, StageCtlWork::list_bank_address(work, bank)).end_list();
    f.set(f.get(object, GameObject::gfx), ObjGfx::draw_b, address_of<stage_controller_draw_hook>());
}

// Work release: every held stage-data overlay given back (the words stay),
// then the shared work buffer.
GAME_FUNC(0x80455704, 0x6C, stage_controller_work_release) {
    Frame f(rdram, ctx);
    const uint32_t work = f.arg_u32(0);
    for (uint32_t i = 0; i < StageCtlWork::kHeldOverlays; i++) {
        if (const uint32_t base = f.get(work, StageCtlWork::overlay_bases[i]); base != 0)
            f.call<load_registry_address_release>(base);
    }
    f.call<image_buffer_free>();
}
