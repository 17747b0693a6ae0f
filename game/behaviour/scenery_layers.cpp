// Scenery layer kinds of the main segment: a copy of the stage's map layer,
// and layers with a display routine and two fades that move the view depth
// and the layer's alpha between two states.
#include "behaviour/behaviour.h"
#include "game/records/layer_canvas.h"
#include "game/records/obj_gfx.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;

namespace {

uint32_t gfx_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::gfx); }
uint8_t alpha(const Frame& f, uint32_t o) { return f.get(gfx_of(f, o), ObjGfx::prim_colour[3]); }
void set_alpha(const Frame& f, uint32_t o, uint32_t a) { f.set(gfx_of(f, o), ObjGfx::prim_colour[3], a); }
void set_flags_nibble(const Frame& f, uint32_t o) {
    const uint32_t gfx = gfx_of(f, o);
    f.set(gfx, ObjGfx::field_pair, (f.get(gfx, ObjGfx::field_pair) & 0x0F) | 0x10);
}
uint32_t view(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::view); }

void display(const Frame& f, uint32_t o) { f.call_addr(f.get(work_of(f, o), SceneryLayer::display_routine), o); }
void next_routine(const Frame& f, uint32_t o) {
    const int32_t state = f.get(work_of(f, o), SceneryLayer::state);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(SceneryLayer::state_routines.addr + 4 * static_cast<uint32_t>(state)));
}

void set_work(const Frame& f, uint32_t o, uint32_t display_routine) {
    const uint32_t w = work_of(f, o);
    f.set(w, SceneryLayer::marker, SceneryLayer::kWorkMarker);
    f.set(w, SceneryLayer::display_routine, display_routine);
    f.set(w, SceneryLayer::state, 1);
}

// The layer's work record; 0 when there is no memory for it.
uint32_t give_work(const Frame& f, uint32_t o) { return U32(f.call<object_work_alloc>(o, SceneryLayer::kWorkSize)); }

}  // namespace

// Kind entries: each returns its initialiser.
GAME_FUNC(0x8001C148, 0x10, scenery_map_copy_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<scenery_map_copy_init>);
}
GAME_FUNC(0x8001C464, 0x10, scenery_unit_layer_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<scenery_unit_layer_init>);
}
GAME_FUNC(0x8001C4E0, 0x10, scenery_depth_layer_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<scenery_depth_layer_init>);
}

// scenery_map_copy_init(object): a copy of the stage's map layer, or the generic
// layer without one.
GAME_FUNC(0x8001C158, 0xDC, scenery_map_copy_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t m = collision::map_object(f.rdram);
    if (m == 0) return static_cast<void>(f.call<scenery_layer_kind_init>(o));
    const uint32_t r = f.get(gfx_of(f, m), LayerGfx::canvas);
    f.call<layer_recentre_repaint>(gfx_of(f, o), f.get(r, LayerCanvas::edge_left), f.get(r, LayerCanvas::edge_top),
                                   f.get(o, GameObject::world_pos[2]), f.get(r, LayerCanvas::step_scale_x),
                                   f.get(r, LayerCanvas::step_scale_y));
    f.call<object_running_set>(o, function_address<scenery_map_copy_show>);
    set_flags_nibble(f, o);
    f.set(o, GameObject::local_scale[0], f.get(m, GameObject::local_scale[0]));
    f.set(o, GameObject::local_scale[1], f.get(m, GameObject::local_scale[1]));
    f.set(o, GameObject::world_scale[0], f.get(m, GameObject::world_scale[0]));
    f.set(o, GameObject::world_scale[1], f.get(m, GameObject::world_scale[1]));
    f.set(o, GameObject::world_pos[2], f.get(m, GameObject::world_pos[2]));
    f.set(o, GameObject::hidden, 0u);
    f.set(o, GameObject::local_pos[2], f.get(m, GameObject::local_pos[2]));
}

// scenery_map_copy_show(object): the copy is shown and replaces the map layer.
GAME_FUNC(0x8001C100, 0x48, scenery_map_copy_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<display_step_camera_motion>(o);
    const uint32_t m = collision::map_object(f.rdram);
    if (m != 0 && f.get(m, GameObject::hidden) == 0) f.set(m, GameObject::hidden, 1u);
}

// scenery_unit_layer_init(object): a layer at scale 1.
GAME_FUNC(0x8001C474, 0x6C, scenery_unit_layer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<display_start>(o, function_address<scenery_layer_frame>, 1.0f, 1.0f);
    if (give_work(f, o) == 0) return;
    set_work(f, o, function_address<display_plain_kind_step>);
}

// scenery_depth_layer_init(object): a layer scaled so that the perspective at its
// depth cancels.
GAME_FUNC(0x8001C4F0, 0xE0, scenery_depth_layer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), v = view(f);
    const float c = 120.0f / f.get(v, ViewRecord::tan_half_fov);
    const float d = f.call_f<Math_FFloorF>(f.get(o, GameObject::local_pos[2]));
    const float denominator = d - f.get(v, ViewRecord::eye[2]) + c;
    // At the eye's own plane the perspective has no finite factor: the
    // previous scale is kept.
    const bool finite = denominator != 0.0f;
    const float s = finite ? f.get(o, GameObject::local_scale[0]) / (c / denominator) : 0.0f;
    f.call<display_start>(o, function_address<scenery_layer_frame>, 1.0f, 1.0f);
    set_flags_nibble(f, o);
    if (finite) {
        f.set(o, GameObject::local_scale[0], s);
        f.set(o, GameObject::local_scale[1], s);
    }
    if (give_work(f, o) == 0) return;
    set_work(f, o, function_address<display_step_camera_motion>);
}

// scenery_layer_frame(object): the display routine, then the state's routine.
GAME_FUNC(0x8001C414, 0x50, scenery_layer_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    display(f, o);
    next_routine(f, o);
}

// scenery_layer_fade_in(object): bring the view depth to 500, then fade in.
GAME_FUNC(0x8001C300, 0x114, scenery_layer_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(view(f), ViewRecord::eye[2]) < SceneryLayer::kNearDepth) {
        f.call<view_lock_set>(1u);
        f.call<view_zoom_start>(SceneryLayer::kNearDepth, 1u);
        f.call<view_zoom_speed_set>(SceneryLayer::kDepthSpeed, 1u);
    } else {
        const uint8_t a = alpha(f, o);
        if (a == 0) f.call<sound_request_effect>(SceneryLayer::kFadeInSound, 0u);
        if (a < 251) {
            set_alpha(f, o, a + 4u);
        } else {
            f.set(gfx_of(f, o), ObjGfx::mode, SceneryLayer::kBlendShown);
            f.call<view_lock_set>(0u);
            set_alpha(f, o, 255u);
            f.set(work_of(f, o), SceneryLayer::state, 1);
        }
    }
    display(f, o);
    next_routine(f, o);
}

// scenery_layer_fade_out(object): fade out, then send the view depth back.
GAME_FUNC(0x8001C234, 0xCC, scenery_layer_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    display(f, o);
    const uint8_t a = alpha(f, o);
    if (a == 255) f.call<sound_request_effect>(SceneryLayer::kFadeOutSound, 0u);
    f.set(gfx_of(f, o), ObjGfx::mode, SceneryLayer::kBlendFadingOut);
    if (a < 5) {
        f.call<view_lock_set>(1u);
        f.call<view_zoom_start>(f.get(SceneryLayer::far_depth), 1u);
        f.call<view_zoom_speed_set>(-SceneryLayer::kDepthSpeed, 1u);
        set_alpha(f, o, 0u);
        f.set(work_of(f, o), SceneryLayer::state, 0);
    } else {
        set_alpha(f, o, a - 4u);
    }
    next_routine(f, o);
}
