// What the kinds of the screen-panel overlay share beyond their routines:
// the cleared work record, the effect request, the stage controller's work
// that the panels read, and the alpha of a panel and its children.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_panels.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

namespace game::screen_panels {

using Data = ScreenPanelsOverlay;

// The object's work record of `size` bytes, kept in the object and cleared;
// 0 when memory ran out (nothing is cleared then).
inline uint32_t clear_work(const Frame& f, uint32_t o, uint32_t size) {
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w != 0) f.call<memory_fill_bytes>(w, size, 0u);
    return w;
}

// One effect object of the effect kind at the three f32 of `position`,
// through the service its overlay registers; skipped while none is.
inline void request_effect(const Frame& f, uint32_t position, uint32_t record) {
    kinds::call_service(f, Data::kEffectSlot, position, record, static_cast<uint32_t>(Data::kEffectKind));
}

// The work of the object's parent (the stage controller), 0 when it has
// no parent or the parent no work.
inline uint32_t parent_work(const Frame& f, uint32_t o) {
    const uint32_t parent = f.get(o, GameObject::parent);
    return parent == 0 ? 0 : work_of(f, parent);
}

inline void set_alpha(const Frame& f, uint32_t o, uint32_t alpha) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3], static_cast<uint8_t>(alpha));
}

// The fields the panel inits set alike: their display record, no off-screen
// routine, no per-kind word.
inline void init_panel_fields(const Frame& f, uint32_t o, uint32_t gfx_record) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, gfx_record);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::kind_word, 0);
}

// A panel's place beside the camera's and its size: the pivot and the
// scale of x and y multiplied.
inline void place_panel(const Frame& f, uint32_t o, float pivot_x, float pivot_y, float scale_x, float scale_y) {
    f.set(o, GameObject::pivot[0], pivot_x);
    f.set(o, GameObject::pivot[1], pivot_y);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) * scale_x);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) * scale_y);
}

// (panel): a step of the fade in while the kind's show flag stands, shown
// at its end; the flag gone, it fades out from where it is. The icon row and
// the counter panel share it.
template <auto ShowFlag, auto SetState>
void test_fade_in(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<ShowFlag>(o) == 0) {
        f.call<SetState>(o, Data::kMode, Data::kPanelSubFadeOut);
        return;
    }
    const float counter = f.get(w, PanelWork::counter) + 1.0f;
    f.set(w, PanelWork::counter, counter);
    if (counter >= Data::kPanelFadeFrames) f.call<SetState>(o, Data::kMode, Data::kPanelSubShown);
}

}  // namespace game::screen_panels
