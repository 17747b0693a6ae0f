// The view-target marker: a small shaded double pyramid that sits on the
// view target while the view record's marker flag is set, and hides
// otherwise.
#define GAME_SECTION_ROM 0xBC0350u
#define GAME_SECTION_RAM 0x804600F0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/view.h"
#include "game/records/view_marker.h"
#include "gfx/display_list.h"

#include <initializer_list>

using game::GameObject;
using game::ViewRecord;
using Data = game::ViewMarkerOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t view(const Frame& f) { return f.get(game::GameGlobals::kAddress, game::GameGlobals::view); }
bool marker_on(const Frame& f) { return (f.get(view(f), ViewRecord::flags) & ViewRecord::kMarkerShown) != 0; }

}  // namespace

// view_marker_entry: entry (offset 0): the one init, whatever the kind code.
GAME_FUNC(0x804600F0, 0x10, view_marker_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<view_marker_init>());
}

// view_marker_render_state(cursor holder): gouraud shading without texture.
GAME_FUNC(0x80460100, 0xFC, view_marker_render_state) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x00000C80));
    l.other_mode_l(0x00552078);
    l.put(gbi::set_combine(0xFFFFFF, 0xFFFE793C));
    l.put(gbi::set_geometry_mode(0x00000205));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 0));
    l.store();
}

// view_marker_draw(draw context, object): the pyramid's eight faces, four
// round the top vertex and four round the bottom one.
GAME_FUNC(0x804601FC, 0x14C, view_marker_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0));
    f.call<view_marker_render_state>(holder);
    game::gfx::DisplayList l(f.rdram, holder);
    l.put(gbi::vtx(Data::kVertexCount, 0, overlay_base() + Data::kVertices));
    for (const uint32_t apex : {0u, 5u})
        for (uint32_t i = 1; i <= 4; i++) l.put(gbi::tri1(apex, i, i % 4 + 1));
    l.pipe_sync();
    l.store();
}

// view_marker_state_hidden(marker): hidden until the flag comes on.
GAME_FUNC(0x80460348, 0x44, view_marker_state_hidden) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    if (marker_on(f)) f.call<view_marker_set_state>(o, Data::kMode, Data::kSubShown);
}

// view_marker_state_shown(marker): on the view target until the flag goes off.
GAME_FUNC(0x8046038C, 0x70, view_marker_state_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), v = view(f);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::local_pos[0], f.get(v, ViewRecord::target[0]) + Data::kScreenCentreX);
    f.set(o, GameObject::local_pos[1], Data::kScreenCentreY - f.get(v, ViewRecord::target[1]));
    f.set(o, GameObject::local_pos[2], f.get(v, ViewRecord::target[2]));
    if (!marker_on(f)) f.call<view_marker_set_state>(o, Data::kMode, Data::kSubHidden);
}

// view_marker_init(marker): init, hidden in sub-state 0 and drawn by its own
// callback.
GAME_FUNC(0x804603FC, 0x74, view_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call<view_marker_set_state>(o, Data::kMode, Data::kSubShown);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(gfx, game::ObjGfx::draw_b, game::address_of<view_marker_draw>());
    f.set(o, GameObject::offscreen_routine, 0);
}

// view_marker_set_state(marker, mode, sub-state): the routine of the table's row.
GAME_FUNC(0x80460470, 0x40, view_marker_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kRoutines + Data::kRoutineRow * mode + 4u * sub));
}
