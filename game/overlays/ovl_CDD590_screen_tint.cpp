// The screen tint (kind 0x4014): a layer pinned to the camera that covers
// the whole screen with one translucent, tinted intensity image, drawn by
// its own routine; every other kind the stage gives this overlay is a
// plain still object.
#define GAME_SECTION_ROM 0xCDD590u
#define GAME_SECTION_RAM 0x805A6E00u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_tint.h"
#include "gfx/display_list.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ScreenTintOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(ScreenTintOverlay::kCodeSize);

namespace {

constexpr int32_t kScreenWidth = 320, kScreenHeight = 240;
constexpr uint32_t kLastLoadUnit = 0x7FF, kFullLineStep = 0x800;

// Of a block load of a w x h 8-bit image: the last 16-bit unit loaded
// (the load takes at most 2048) and the line step.
uint32_t last_load_unit(int32_t w, int32_t h) {
    const int32_t last = ((w * h + 1) >> 1) - 1;
    return last >= static_cast<int32_t>(kLastLoadUnit) ? kLastLoadUnit : static_cast<uint32_t>(last);
}
uint32_t line_step(int32_t w) {
    const int32_t words = w / 8;
    if (words < 1) return kFullLineStep;
    return static_cast<uint32_t>((words + static_cast<int32_t>(kFullLineStep) - 1) / words);
}

}  // namespace

// Entry: the one init, whatever the kind.
GAME_FUNC(0x805A6E00, 0x10, screen_tint_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<screen_tint_init>());
}

// The layer's frame: pinned to the camera at the overlay's depth.
GAME_FUNC(0x805A6E10, 0x48, screen_tint_state_pin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_place_in_camera_plane>(o, 0.0f, 0.0f);
    f.set(o, GameObject::local_pos[2], overlay_f32(f, ScreenTintOverlay::kDepth));
    f.set(game::ObjectRun::change_flag, 1);
}

// A still kind's frame.
GAME_FUNC(0x805A6E58, 0x14, screen_tint_state_still) {
    Frame f(rdram, ctx);
    f.set(game::ObjectRun::change_flag, 1);
}

// Draw routine (draw pass record, layer): the image tinted by the display
// record's colour over the whole screen.
GAME_FUNC(0x805A6E6C, 0x404, screen_tint_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    const auto w = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const auto h = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    game::gfx::DisplayList l = game::gfx::DisplayList::at(f.rdram, f.get(record, game::GfxBuffer::cursor));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kModeOneCycle));
    l.other_mode_l(0x00504340);
    l.put(gbi::set_prim_color(gbi::rgba(f.get(gfx, ObjGfx::prim_colour[0]), f.get(gfx, ObjGfx::prim_colour[1]),
                                        f.get(gfx, ObjGfx::prim_colour[2]), f.get(gfx, ObjGfx::prim_colour[3]))));
    l.put(0xFC11FE23, 0xFFFFF7FB);
    l.put(gbi::texture(0xFFFF, 0xFFFF, 0, 0, 1));
    l.put(0xFD900000, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images));
    l.put(0xF5900000, 0x07000000);
    l.load_sync();
    l.put(0xF3000000, 0x07000000 | (last_load_unit(w, h) & 0xFFF) << 12 | (line_step(w) & 0xFFF));
    l.pipe_sync();
    l.put(0xF5880000 | ((static_cast<uint32_t>((w + 7) >> 3) << 9) & 0x3FE00), 0);
    l.put(0xF2000000,
          (static_cast<uint32_t>((w - 1) * 4) & 0xFFF) << 12 | (static_cast<uint32_t>((h - 1) * 4) & 0xFFF));
    l.tex_rect(0, 0, kScreenWidth << 2, kScreenHeight << 2, 0, 0, 0, 0x400, 0x400);
    f.set(record, game::GfxBuffer::cursor, l.here());
}

// Init: the draw flags and shown; the layer draws itself and follows the
// camera, the rest stand still.
GAME_FUNC(0x805A7270, 0x70, screen_tint_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + ScreenTintOverlay::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    if (f.get(o, GameObject::kind_code) == ScreenTintOverlay::kLayerKind) {
        f.set(gfx, ObjGfx::draw_b, game::address_of<screen_tint_draw>());
        f.set(o, GameObject::state_routine, game::address_of<screen_tint_state_pin>());
        f.set(o, GameObject::draw_group, GameObject::kDrawLast);
    } else {
        f.set(o, GameObject::state_routine, game::address_of<screen_tint_state_still>());
    }
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}
