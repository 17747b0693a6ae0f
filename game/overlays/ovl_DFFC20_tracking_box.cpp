// A block that stands at the player's screen position every frame and
// draws itself: a box of eight vertices in its own projection, a 64 x 64
// intensity texture on the front face and shaded sides.
#define GAME_SECTION_ROM 0xDFFC20u
#define GAME_SECTION_RAM 0x806EB970u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/tracking_box.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/object_helpers.h"

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::TrackingBoxDraw;
using game::gfx::DisplayList;
using Data = game::TrackingBoxOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806EB970, 0x10, tracking_box_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<tracking_box_init>());
}

namespace {

constexpr gbi::TileAxis kClamp{2, 0, 0};

// The texture of the front face: the kind's 64 x 64 four-bit intensity
// image, loaded as one block.
void load_face_texture(DisplayList& l, uint32_t image) {
    l.put(gbi::set_texture_image(gbi::kFmtI, gbi::kSiz16b, 1, image));
    l.put(gbi::set_tile(gbi::kFmtI, gbi::kSiz16b, 0, 0, 7, 0, kClamp, kClamp));
    l.load_sync();
    l.put(gbi::load_block(7, 0, 0, 0x3FF, 0x200));
    l.pipe_sync();
    l.put(gbi::set_tile(gbi::kFmtI, gbi::kSiz4b, 4, 0, 0, 0, kClamp, kClamp));
    l.put(gbi::set_tile_size(0, 0, 0, 0xFC, 0xFC));
}

}  // namespace

// Draw: (draw record, context). The box in a projection of its own over the
// screen, at the object's camera-relative place and scale; the frame memory
// comes off the top of the frame's arena.
GAME_FUNC(0x806EB980, 0x3E8, tracking_box_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.get(f.arg_u32(0), TrackingBoxDraw::object);
    const uint32_t context = f.arg_u32(1);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t holder = locals.addr(0), place = locals.addr(4);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    DisplayList l(rdram, holder);

    const uint32_t projection = game::gfx::take_scratch(rdram, Data::kMatrixBytes);
    f.call<guOrtho>(projection, 0.0f, 320.0f, 240.0f, 0.0f, overlay_f32(f, Data::kNear), overlay_f32(f, Data::kFar),
                    1.0f);
    l.put(gbi::mtx(gbi::kMtxProjectionLoad, projection));
    l.put(gbi::clear_geometry_mode(0x001F3205));
    l.put(gbi::set_geometry_mode(0x00000204));

    const uint32_t matrices = game::gfx::take_scratch(rdram, 2 * Data::kMatrixBytes);
    const uint32_t vertices = game::gfx::take_scratch(rdram, Data::kVertexBytes);
    f.call<bcopy_zadove>(overlay_base() + Data::kVertices, vertices, Data::kVertexBytes);
    f.call<camera_relative_centred>(place, GameObject::world_pos.at(o));
    f.call<guTranslate>(matrices, f.rd<float>(place), f.rd<float>(place + 4), f.rd<float>(place + 8));
    f.call<guScale>(matrices + Data::kMatrixBytes, f.get(o, GameObject::local_scale[0]),
                    f.get(o, GameObject::local_scale[1]), 1.0f);

    l.pipe_sync();
    l.hand_over([&] { f.call<render_state_entry_second_half>(holder, 0u, 0u); });
    l.put(gbi::set_combine(0x637EC6, 0x11FFF3F9));
    load_face_texture(l, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images));
    l.put(gbi::mtx(gbi::kMtxModelviewLoad, matrices));
    l.put(gbi::mtx(0, matrices + Data::kMatrixBytes));
    l.put(gbi::vtx(Data::kVertexCount, 0, vertices));
    l.put(gbi::tri2(1, 2, 3, 1, 3, 0));
    l.pipe_sync();
    l.put(gbi::set_combine(0xFFFFFF, 0xFFFFFDFE));
    l.put(gbi::tri2(5, 1, 0, 5, 0, 4));
    l.put(gbi::tri2(6, 2, 1, 6, 1, 5));
    l.put(gbi::tri2(7, 3, 2, 7, 2, 6));
    l.put(gbi::tri2(4, 0, 3, 4, 3, 7));
    l.pipe_sync();
    f.set(context, GfxBuffer::cursor, l.here());
}

// Follow: the player's screen point, raised by 240, in the camera's plane.
// Without a player the block stays where it last stood.
GAME_FUNC(0x806EBD68, 0x58, tracking_box_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const auto x = static_cast<float>(f.get(p, GameObject::screen_x));
    const auto y = static_cast<float>(f.get(p, GameObject::screen_y));
    f.call<object_place_in_camera_plane>(o, x, y - Data::kRaise);
}

GAME_FUNC(0x806EBDC0, 0x20, tracking_box_state_follow) {
    Frame f(rdram, ctx);
    f.call<tracking_box_follow>(f.arg_u32(0));
}

// Init: placed at once, no motion of its own, drawn by its own routine.
GAME_FUNC(0x806EBDE0, 0x70, tracking_box_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tracking_box_follow>(o);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::state_routine, game::address_of<tracking_box_state_follow>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::draw_b, o);
    f.set(gfx, ObjGfx::draw_a, game::address_of<tracking_box_draw>());
}
