// The screen ripple: an object without a body that redraws the 320 x 240
// window of the frame image centred on it row by row, each row shifted
// sideways by amplitude * sin(phase), the phase growing from row to row and
// its start advancing from frame to frame.
#define GAME_SECTION_ROM 0xBC6860u
#define GAME_SECTION_RAM 0x80466600u
#include "game/function.h"
#include "game/records/draw_records.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_ripple.h"
#include "overlays/kind_routines.h"

#include <algorithm>
#include <bit>

using game::GameObject;
using game::ObjGfx;
using game::RippleWork;
using Data = game::ScreenRippleOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr int32_t kHalfWidth = 160, kHalfHeight = 120;
constexpr int32_t kLastColumn = 319, kLastRow = 239;

}  // namespace

// screen_ripple_entry: entry (offset 0): one kind, whatever the code; r2 = its init routine.
GAME_FUNC(0x80466600, 0x10, screen_ripple_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<screen_ripple_init>());
}

// Draw routine: the row-by-row redraw of the window, when it is not empty.
GAME_FUNC(0x80466610, 0xE0, screen_ripple_draw) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(1), GameObject::work);
    const int32_t x0 = f.get(w, RippleWork::left), y0 = f.get(w, RippleWork::top);
    const int32_t x1 = f.get(w, RippleWork::right), y1 = f.get(w, RippleWork::bottom);
    if (x0 >= x1 || y0 >= y1) return;
    game::kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        ZadoveStackFrame locals(ctx, game::RowShiftRecord::kSize);
        const uint32_t record = locals.addr(0);
        f.call<row_shift_record_defaults>(record);
        f.call<row_shift_wave_set>(record, std::bit_cast<uint32_t>(f.get(w, RippleWork::phase)),
                                   std::bit_cast<uint32_t>(f.get(w, RippleWork::row_step)),
                                   std::bit_cast<uint32_t>(f.get(w, RippleWork::amplitude)));
        f.call<row_shift_window_set>(record, x0, y0, x1, y1);
        f.call<row_shift_frame_image_set>(record);
        f.call<row_shift_window_draw>(record, holder);
        f.call<row_shift_record_ignore>(record);
    });
}

// Per frame: advance the phase (by at most one period back) and place the
// window on the object's screen position, inside the frame.
GAME_FUNC(0x804666F0, 0xE0, screen_ripple_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    float phase = f.get(w, RippleWork::phase) + f.get(w, RippleWork::frame_step);
    const float period = f.rd<float>(overlay_base() + Data::kPeriod);
    if (phase > period) phase -= period;
    f.set(w, RippleWork::phase, phase);
    const int32_t x = f.get(o, GameObject::screen_x), y = f.get(o, GameObject::screen_y);
    int32_t x0 = x - kHalfWidth, x1 = x + kHalfWidth;
    if (x0 < 0) {
        x0 = 0;
    } else if (x1 > kLastColumn) {
        x1 = kLastColumn;
    }
    // Rows outside the frame image are not the picture's: keep the drawer
    // to rows 0..239 (a window wholly outside comes out empty).
    const int32_t y0 = std::max(y - kHalfHeight, 0), y1 = std::min(y + kHalfHeight, kLastRow);
    f.set(w, RippleWork::left, x0);
    f.set(w, RippleWork::top, y0);
    f.set(w, RippleWork::right, x1);
    f.set(w, RippleWork::bottom, y1);
}

// Init: mode 1, no motion, the draw routine and the work record.
GAME_FUNC(0x804667D0, 0xAC, screen_ripple_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::clear_kind_fields(f, o);
    f.call<screen_ripple_set_state>(o, 1, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::draw_b, game::address_of<screen_ripple_draw>());
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGfxTable);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, RippleWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, RippleWork::flag, 1);
    f.set(w, RippleWork::row_step, 0.5f);
    f.set(w, RippleWork::phase, 0.0f);
    f.set(w, RippleWork::amplitude, 3.0f);
    f.set(w, RippleWork::frame_step, f.rd<float>(overlay_base() + Data::kFrameStep));
}

// Set state: mode and sub-state (low bytes), routine = table entry mode + sub-state.
GAME_FUNC(0x8046687C, 0x44, screen_ripple_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
}
