// The sprite swirl: a child that copies its parent's current frame into a
// 9 x 9 vertex grid, suspends the parent and for 152 frames twists the grid
// into a point about its centre (or, run the other way, out of it), then
// hands the parent back and goes.
#define GAME_SECTION_ROM 0xBCFE70u
#define GAME_SECTION_RAM 0x8046FC10u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/sprite_swirl.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"
#include "overlays/kind_routines.h"

#include <cmath>

using game::GameObject;
using game::ObjGfx;
using game::SwirlWork;
using game::Vtx;
using Data = game::SpriteSwirlOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr int32_t kSwirlFrames = 150, kStartDelay = 60, kTurnUnits = 25;
constexpr int16_t kCentreX = 5000, kCentreY = 2000;
constexpr int32_t kCellTexels = 5;
constexpr uint32_t kBands = 4, kBandVertices = 27, kBandRows = 2;

uint32_t vertex(uint32_t buffer, uint32_t i) { return buffer + Vtx::kSize * i; }

// The scaled distance from the centre. The y term is the game's
// (Y - cy)(Y - 10 cy), which goes negative for rest rows between cy and
// 10 cy (pictures taller than 100 texels): such rows count as on the centre
// rather than taking a root of a negative number.
int16_t scaled_distance(int32_t x, int32_t y, int32_t cx, int32_t cy, float k) {
    int32_t sum = (y - cy) * (y - 10 * cy) + (x - cx) * (x - cx);
    if (sum < 0) sum = 0;
    return static_cast<int16_t>(static_cast<int32_t>(std::sqrt(static_cast<float>(sum)) * k));
}

}  // namespace

// sprite_swirl_entry: entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x8046FC10, 0x10, sprite_swirl_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<sprite_swirl_init>());
}

// sprite_swirl_follow_parent: takes the parent's scale (times the overlay's factor) and its angle,
// mirrored with it.
GAME_FUNC(0x8046FC20, 0x7C, sprite_swirl_follow_parent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.get(o, GameObject::parent);
    if (p == 0) return;
    const float factor = overlay_f32(f, Data::kScaleFactor);
    for (uint32_t i = 0; i < 2; i++)
        GameObject::local_scale.set(rdram, o, i, GameObject::local_scale.get(rdram, p, i) * factor);
    const float angle = GameObject::local_rot.get(rdram, p, 2);
    GameObject::local_rot.set(rdram, o, 2, f.call<object_mirror_flag>(p) != 0 ? -angle : angle);
}

// sprite_swirl_measure_distances: the distance of every rest vertex and of the origin from the centre.
GAME_FUNC(0x8046FC9C, 0x468, sprite_swirl_measure_distances) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t cx = f.get(w, SwirlWork::centre_x), cy = f.get(w, SwirlWork::centre_y);
    const float k = overlay_f32(f, Data::kDistanceFactor);
    for (uint32_t i = 0; i < SwirlWork::kVertices; i++)
        SwirlWork::distance.set(
            rdram, w, i,
            scaled_distance(SwirlWork::rest_x.get(rdram, w, i), SwirlWork::rest_y.get(rdram, w, i), cx, cy, k));
    f.set(w, SwirlWork::origin_distance, scaled_distance(0, 0, cx, cy, k));
}

// sprite_swirl_advance_buffer: the buffer written last frame is drawn; the next of the three is written.
GAME_FUNC(0x80470104, 0x28, sprite_swirl_advance_buffer) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t b = f.get(w, SwirlWork::written);
    f.set(w, SwirlWork::drawn, b);
    f.set(w, SwirlWork::written, b + 1 > 2 ? 0 : b + 1);
}

// Render state: one cycle with the palette, texel times the primitive
// colour.
GAME_FUNC(0x8047012C, 0x148, sprite_swirl_render_state) {
    Frame f(rdram, ctx);
    const uint32_t g = f.get(f.arg_u32(1), GameObject::gfx);
    game::gfx::DisplayList l(rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0000A080));
    l.other_mode_l(0x0F0A7008);
    l.put(gbi::set_prim_color(game::gfx::rgba_at(rdram, ObjGfx::prim_colour[0].at(g))));
    l.put(gbi::set_combine(0x119623, 0xFF2FFFFF));
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::texture(0x8000, 0x8000, 0, gbi::kTxRenderTile, 1));
    l.store();
}

// sprite_swirl_draw_grid: the copied frame's palette and picture, then the grid in four bands of
// three rows, each band's last row loaded again as the next one's first.
GAME_FUNC(0x80470274, 0x444, sprite_swirl_draw_grid) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t w = work_of(f, f.arg_u32(1));
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, gbi::kSiz8b, f.get(w, SwirlWork::palette));
    game::gfx::DisplayList l(rdram, holder);
    const int32_t width = f.get(w, SwirlWork::width), height = f.get(w, SwirlWork::height);
    l.load_sync();
    game::gfx::load_block_texture(l, gbi::kFmtCi, f.get(w, SwirlWork::image), width, width * height);
    l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>(4 * width - 4),
                             static_cast<uint32_t>((height - 1) << 2)));
    const uint32_t grid = SwirlWork::buffer(w, static_cast<uint32_t>(f.get(w, SwirlWork::drawn)));
    for (uint32_t k = 0; k < kBands; k++) {
        l.put(gbi::vtx(kBandVertices, 0, vertex(grid, kBandRows * SwirlWork::kGridSide * k)));
        for (uint32_t j = 0; j < kBandRows; j++) {
            for (uint32_t c = 0; c + 1 < SwirlWork::kGridSide; c++) {
                const uint32_t v = SwirlWork::kGridSide * j + c;
                l.put(gbi::tri1(v, v + 1, v + 10));
                l.put(gbi::tri1(v, v + 10, v + 9));
            }
        }
    }
    l.store();
}

// sprite_swirl_draw: draw routine.
GAME_FUNC(0x804706B8, 0x60, sprite_swirl_draw) {
    game::kinds::draw_set_up_and_body<sprite_swirl_render_state, sprite_swirl_draw_grid>(Frame(rdram, ctx));
}

// sprite_swirl_twist: one frame of the swirl at time T into the buffer being written: a vertex
// starts turning once T has run past its delay (shorter nearer the centre)
// and closes on the centre over 25 time units.
GAME_FUNC(0x80470718, 0x204, sprite_swirl_twist) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t grid = SwirlWork::buffer(w, static_cast<uint32_t>(f.get(w, SwirlWork::written)));
    const int32_t t = f.get(w, SwirlWork::time), d0 = f.get(w, SwirlWork::origin_distance);
    const int32_t cx = f.get(w, SwirlWork::centre_x), cy = f.get(w, SwirlWork::centre_y);
    const float a = overlay_f32(f, Data::kAmplitudeFactor);
    for (uint32_t i = 0; i < SwirlWork::kVertices; i++) {
        const int32_t c = (t - kStartDelay) + d0 - SwirlWork::distance.get(rdram, w, i);
        const int32_t turn = c < 0 ? 0 : (c & 0x1FF);
        const int32_t left = c < 0 ? kTurnUnits : kTurnUnits - c;
        const float amplitude = std::max(0.0f, static_cast<float>(left) * a);
        const auto theta = static_cast<float>(-static_cast<int32_t>(0.703125 * turn * 5.0));
        const float s = f.call_f<angle_sine>(theta), co = f.call_f<angle_cosine>(theta);
        const auto dx = static_cast<float>(SwirlWork::rest_x.get(rdram, w, i) - cx);
        const auto dy = static_cast<float>(SwirlWork::rest_y.get(rdram, w, i) - cy);
        const uint32_t v = vertex(grid, i);
        f.set(v, Vtx::x, static_cast<int16_t>(cx + static_cast<int32_t>((dx * co - dy * s) * amplitude)));
        f.set(v, Vtx::y, static_cast<int16_t>(cy + static_cast<int32_t>((dx * s + dy * co) * amplitude)));
    }
}

// Every later frame: the swirl of its time, then, past the last, the parent
// back and the swirl released.
GAME_FUNC(0x8047091C, 0xB8, sprite_swirl_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<sprite_swirl_advance_buffer>(o);
    const int32_t count = f.get(o, GameObject::kind_word);
    const uint8_t direction = f.get(w, SwirlWork::direction);
    if (direction == 0 || direction == 1) {
        f.set(w, SwirlWork::time, direction == 0 ? count : kSwirlFrames - count);
        f.call<sprite_swirl_twist>(o);
    }
    f.call<sprite_swirl_follow_parent>(o);
    if (count > kSwirlFrames) {
        f.call<parent_resume>(o);
        f.call<object_release>(o);
    }
    f.set(o, GameObject::kind_word, count + 1);
}

// The first frame: the parent suspended, the swirl shown, the distances.
GAME_FUNC(0x804709D4, 0x54, sprite_swirl_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sprite_swirl_advance_buffer>(o);
    f.call<sprite_swirl_follow_parent>(o);
    f.call<sprite_swirl_set_state>(o, 1, 1);
    f.call<parent_park>(o);
    f.set(o, GameObject::hidden, 0);
    f.call<sprite_swirl_measure_distances>(o);
}

// Init: hidden until its first frame, the work record with the parent's
// current frame and the rest grid in all three buffers. Without memory for
// the work record the swirl goes at once; the parent, not suspended yet,
// keeps running.
GAME_FUNC(0x80470A28, 0x3C0, sprite_swirl_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(g, ObjGfx::frame_flags, overlay_base() + Data::kDisplayTable);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(g, ObjGfx::draw_b, game::address_of<sprite_swirl_draw>());
    f.set(o, GameObject::offscreen_routine, 0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, SwirlWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_release>(o);
        return;
    }
    const uint32_t p = f.get(o, GameObject::parent);
    const int32_t width = f.get(p, GameObject::width), height = f.get(p, GameObject::height);
    const uint32_t images = f.get(p, GameObject::kind_desc);
    f.set(w, SwirlWork::image,
          f.get(images, game::ObjKindDesc::images) +
              static_cast<uint32_t>(width * height * f.get(p, GameObject::frame_id)));
    f.set(w, SwirlWork::palette, f.get(images, game::ObjKindDesc::image_data));
    f.set(w, SwirlWork::width, width);
    f.set(w, SwirlWork::height, height);
    const int32_t x_step = f.call<object_mirror_flag>(p) != 0 ? -kCellTexels * width : kCellTexels * width;
    const int32_t y_step = kCellTexels * height;
    f.set(w, SwirlWork::x_step, x_step);
    f.set(w, SwirlWork::x0, -4 * x_step);
    f.set(w, SwirlWork::y_step, y_step);
    f.set(w, SwirlWork::y0, -4 * y_step);
    for (uint32_t b = 0; b < SwirlWork::kBuffers; b++) {
        for (uint32_t r = 0; r < SwirlWork::kGridSide; r++) {
            for (uint32_t c = 0; c < SwirlWork::kGridSide; c++) {
                const uint32_t i = SwirlWork::kGridSide * r + c;
                const auto x = static_cast<int16_t>(-4 * x_step + static_cast<int32_t>(c) * x_step);
                const auto y = static_cast<int16_t>(-4 * y_step + static_cast<int32_t>(r) * y_step);
                game::gfx::put_vertex(rdram, vertex(SwirlWork::buffer(w, b), i), x, y, 0,
                                      static_cast<int16_t>(16 * width * static_cast<int32_t>(c)),
                                      static_cast<int16_t>(16 * height * static_cast<int32_t>(r)), 0xFFFFFFFFu);
                SwirlWork::rest_x.set(rdram, w, i, x);
                SwirlWork::rest_y.set(rdram, w, i, y);
            }
        }
    }
    f.call<sprite_swirl_follow_parent>(o);
    f.set(w, SwirlWork::centre_x, kCentreX);
    f.set(w, SwirlWork::centre_y, kCentreY);
    f.set(w, SwirlWork::written, 0);
    f.set(w, SwirlWork::drawn, 0);
    f.set(w, SwirlWork::direction, f.get(o, GameObject::mode));
    f.call<sprite_swirl_set_state>(o, 1, 0);
}

// Enter a mode: two table words per mode, the frame counter kept.
GAME_FUNC(0x80470DE8, 0x38, sprite_swirl_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 8u * mode + 4u * sub));
}
