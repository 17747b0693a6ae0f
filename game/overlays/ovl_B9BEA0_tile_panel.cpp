// The rotating tile panel: a grid of textured tiles that turns about its
// set-up position, and in its active state shows the window of its cell map
// that lies under the camera.
#define GAME_SECTION_ROM 0xB9BEA0u
#define GAME_SECTION_RAM 0x8043BC40u
#include "game/console_args.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/tile_panel.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"
#include "overlays/object_helpers.h"

#include <algorithm>

using game::GameObject;
using game::ObjGfx;
using game::TileGrid;
using game::TilePanelOverlay;
using game::TilePanelWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(TilePanelOverlay::kCodeSize);

namespace {

uint32_t grid_of(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::kind_params);
}
uint32_t buffer(uint32_t w, int32_t index) { return w + TilePanelWork::kBufferSize * static_cast<uint32_t>(index); }

// The camera point in the panel's own frame, with the sine and cosine of
// the panel's angle that turned it.
struct PanelView {
    float u, v, s, c;
};
PanelView camera_in_panel(const game::Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o), grid = grid_of(f, o);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    const uint32_t camera = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
    const float dx = f.get(camera, game::CameraRecord::centre[0]) - f.get(w, TilePanelWork::pivot_x);
    const float dy = f.get(camera, game::CameraRecord::centre[1]) - f.get(w, TilePanelWork::pivot_y);
    return {dx * c - dy * s + f.get(grid, TileGrid::offset_x), dx * s + dy * c + f.get(grid, TileGrid::offset_y), s, c};
}

// The per-frame turn, kept in [0, 360].
void turn(const game::Frame& f, uint32_t o) {
    float a = f.get(o, GameObject::local_rot[2]) + f.get(work_of(f, o), TilePanelWork::turn_step);
    if (a > 360.0f) {
        a -= 360.0f;
        if (a < 0.0f) a += 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    f.set(o, GameObject::local_rot[2], a);
}

void blank(const game::Frame& f, uint32_t buf, int32_t col0, int32_t col1, int32_t row0, int32_t row1) {
    for (int32_t r = row0; r <= row1; r++) {
        for (int32_t c = col0; c <= col1; c++) {
            f.wr<int32_t>(buf + TilePanelWork::kRowStride * static_cast<uint32_t>(r) + 4u * static_cast<uint32_t>(c),
                          TilePanelWork::kBlanked);
        }
    }
}

// The twelve commands of one tile: its texture loaded into the tile that
// the vertex's texture coordinates place, then the two triangles of its entry.
void put_tile(const game::Frame& f, game::gfx::DisplayList& l, uint32_t tiles, int32_t n, uint32_t vertex,
              uint32_t entry) {
    const int32_t s = f.rd<int16_t>(vertex + TileGrid::kVertexS) >> 6,
                  t = f.rd<int16_t>(vertex + TileGrid::kVertexT) >> 6;
    l.load_sync();
    l.put(0xFD500000u, tiles + TileGrid::kTileBytes * static_cast<uint32_t>(n));
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x073E719Au);
    l.pipe_sync();
    l.put(0xF5480A00u, 0u);
    l.put(0xF2000000u, 0x0009C0C4u);
    l.tile_sync();
    const auto u = [](int32_t x, uint32_t mask) { return static_cast<uint32_t>(4 * x) & mask; };
    l.put(0xF2000000u | u(s, 0xFFC) << 12 | u(t - 50, 0xFFC), u(s + 39, 0xFFF) << 12 | u(t - 1, 0xFFF));
    const auto slot = [&](uint32_t i) { return static_cast<uint32_t>(2 * f.rd<int32_t>(entry + 4 * i)) & 0xFF; };
    l.put(0xBF000000u, slot(0) << 16 | slot(1) << 8 | slot(2));
    l.put(0xBF000000u, slot(3) << 16 | slot(4) << 8 | slot(5));
}

}  // namespace

// Entry: the one init for every kind code.
GAME_FUNC(0x8043BC40, 0x10, tile_panel_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<tile_panel_init>());
}

// tile_panel_render_state: render state of the tiles: 8-bit colour-indexed textures through the
// palette, unlit, no culling.
GAME_FUNC(0x8043BC50, 0xE8, tile_panel_render_state) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(rdram, f.arg_u32(0));
    game::gfx::begin_palette_mesh(l, 0x0F0A7008u, gbi::set_combine(0xFFFFFF, 0xFFFCF279));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// tile_panel_draw_tiles: tiles of the front buffer: the window's vertices two columns at a time
// (the last column alone), a tile for each cell holding a tile number; an
// empty cell still uses up its triangle entry.
GAME_FUNC(0x8043BD38, 0x5D8, tile_panel_draw_tiles) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o), grid = grid_of(f, o), desc = f.get(o, GameObject::kind_desc);
    const uint32_t front = buffer(w, f.get(w, TilePanelWork::front));
    const uint32_t tiles = f.get(desc, game::ObjKindDesc::images);
    game::gfx::DisplayList l(rdram, holder);
    l.hand_over([&] { f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(desc, game::ObjKindDesc::image_data)); });
    const auto column = [&](uint32_t k, uint32_t vertices, uint32_t& entry) {
        for (uint32_t r = 0; r < TilePanelWork::kRows; r++) {
            const int32_t n = f.rd<int32_t>(front + TilePanelWork::kRowStride * r + 4 * k);
            if (n >= 0) put_tile(f, l, tiles, n, vertices + TileGrid::kVertexSize * r, entry);
            entry += TileGrid::kTriangleEntry;
        }
    };
    for (uint32_t p = 0; p < 5; p++) {
        l.put(0x040079DFu, grid + TileGrid::kVertexPair * p);
        uint32_t entry = grid + TileGrid::kTriangles;
        for (uint32_t j = 0; j < 2; j++) {
            const uint32_t k = 2 * p + j;
            column(k, grid + TileGrid::kVertexColumn * k, entry);
        }
    }
    l.put(0x0400513Fu, grid + TileGrid::kLastColumnVertices);
    uint32_t entry = grid + TileGrid::kTriangles;
    column(TilePanelWork::kColumns - 1, grid + TileGrid::kLastColumnVertices, entry);
    l.store();
}

// tile_panel_draw: drawing routine (display record, object): render state, tiles, end of
// list, at the list pointer of the display record.
GAME_FUNC(0x8043C310, 0x60, tile_panel_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t holder = ObjGfx::palette.at(record);
    f.call<tile_panel_render_state>(holder);
    f.call<tile_panel_draw_tiles>(holder, o);
    game::gfx::append(rdram, holder, gbi::end_list());
}

// tile_panel_blank_outside_view: view blanking (object, buffer): cells outside the box that holds the
// view, turned into the panel's frame, become -2 and are not drawn.
GAME_FUNC(0x8043C370, 0x4A8, tile_panel_blank_outside_view) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t buf = buffer(w, f.arg_s32(1));
    const PanelView p = camera_in_panel(f, o);
    const float hx = 160.0f, hy = 120.0f;
    const float xs[4] = {p.u + hx * p.c - hy * p.s, p.u + hx * p.c + hy * p.s, p.u - hx * p.c + hy * p.s,
                         p.u - hx * p.c - hy * p.s};
    const float ys[4] = {p.v + hx * p.s + hy * p.c, p.v + hx * p.s - hy * p.c, p.v - hx * p.s - hy * p.c,
                         p.v - hx * p.s + hy * p.c};
    const float sx = overlay_f32(f, TilePanelOverlay::kBlankScaleX),
                sy = overlay_f32(f, TilePanelOverlay::kBlankScaleY);
    const int32_t c0 = f.get(w, TilePanelWork::column_origin), r0 = f.get(w, TilePanelWork::row_origin);
    int32_t colmin = INT32_MAX, colmax = INT32_MIN, rowmin = INT32_MAX, rowmax = INT32_MIN;
    for (int i = 0; i < 4; i++) {
        const int32_t col = console_args::to_s32(xs[i] * sx) - c0, row = console_args::to_s32(ys[i] * sy) - r0;
        colmin = std::min(colmin, col);
        colmax = std::max(colmax, col);
        rowmin = std::min(rowmin, row);
        rowmax = std::max(rowmax, row);
    }
    constexpr int32_t last_col = TilePanelWork::kColumns - 1, last_row = TilePanelWork::kRows - 1;
    if (colmin > 0) blank(f, buf, 0, std::min(colmin - 1, last_col), 0, last_row);
    if (colmax + 1 <= last_col) blank(f, buf, std::max(colmax + 1, 0), last_col, 0, last_row);
    if (rowmin > 0) blank(f, buf, 0, last_col, 0, std::min(rowmin - 1, last_row));
    if (rowmax + 1 <= last_row) blank(f, buf, 0, last_col, std::max(rowmax + 1, 0), last_row);
}

// Cell copy: the back buffer from the cell map at the window's origin (-1
// off the map), blanked when asked, then shown. A window from the data
// larger than the buffer fills it and stops rather than write past it.
GAME_FUNC(0x8043C818, 0x16C, tile_panel_copy_cells) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), grid = grid_of(f, o);
    int32_t next = f.get(w, TilePanelWork::front) + 1;
    if (next > 1) next = 0;
    const int32_t wcols = f.get(grid, TileGrid::window_columns), wrows = f.get(grid, TileGrid::window_rows);
    const int32_t cols = f.get(grid, TileGrid::map_columns), rows = f.get(grid, TileGrid::map_rows);
    const int32_t c0 = f.get(w, TilePanelWork::column_origin), r0 = f.get(w, TilePanelWork::row_origin);
    const uint32_t map = f.get(w, TilePanelWork::cells);
    uint32_t at = buffer(w, next), written = 0;
    for (int32_t r = 0; r < wrows && written < TilePanelWork::kCells; r++) {
        const int32_t mr = r0 + r;
        for (int32_t c = 0; c < wcols && written < TilePanelWork::kCells; c++, written++, at += 4) {
            const int32_t mc = c0 + c;
            const bool inside = mr >= 0 && mr < rows && mc >= 0 && mc < cols;
            f.wr<int32_t>(
                at, inside ? f.rd<int32_t>(map + 4u * static_cast<uint32_t>(mr * cols + mc)) : TilePanelWork::kEmpty);
        }
    }
    if ((f.get(w, TilePanelWork::flags) & TilePanelWork::kRebuild) != 0)
        f.call<tile_panel_blank_outside_view>(o, static_cast<uint32_t>(next));
    f.set(w, TilePanelWork::front, next);
}

// Window placement: the cell under the camera picks the window's origin,
// and the object moves onto that cell's corner in the world.
GAME_FUNC(0x8043C984, 0x21C, tile_panel_place_window) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), grid = grid_of(f, o);
    const PanelView p = camera_in_panel(f, o);
    const int32_t col = p.u < 0.0f
                            ? -6 - console_args::to_s32(-p.u * overlay_f32(f, TilePanelOverlay::kPlaceScaleXNegative))
                            : console_args::to_s32(p.u * overlay_f32(f, TilePanelOverlay::kPlaceScaleX)) - 5;
    const int32_t row = p.v < 0.0f
                            ? -5 - console_args::to_s32(-p.v * overlay_f32(f, TilePanelOverlay::kPlaceScaleYNegative))
                            : console_args::to_s32(p.v * overlay_f32(f, TilePanelOverlay::kPlaceScaleY)) - 4;
    f.set(w, TilePanelWork::column_origin, col);
    f.set(w, TilePanelWork::row_origin, row);
    const float x = static_cast<float>(col) * 40.0f - f.get(grid, TileGrid::offset_x);
    const float y = static_cast<float>(row) * 50.0f - f.get(grid, TileGrid::offset_y);
    f.set(o, GameObject::local_pos[0], x * p.c + y * p.s + f.get(w, TilePanelWork::pivot_x));
    f.set(o, GameObject::local_pos[1], -x * p.s + y * p.c + f.get(w, TilePanelWork::pivot_y));
}

// Idle: only turns.
GAME_FUNC(0x8043CBA0, 0x70, tile_panel_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    turn(f, o);
    f.set(o, GameObject::hidden, uint8_t{1});
}

// Active: turns, follows the camera with its window and refills it.
GAME_FUNC(0x8043CC10, 0x94, tile_panel_state_active) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    turn(f, o);
    f.call<tile_panel_place_window>(o);
    f.call<tile_panel_copy_cells>(o);
    f.set(o, GameObject::hidden, uint8_t{0});
}

// Work release: the heap copy of the cell map, then the release callback
// when one was given.
GAME_FUNC(0x8043CCA4, 0x4C, tile_panel_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t cells = f.get(w, TilePanelWork::cells);
    if (cells != 0) f.call<heap_release>(cells);
    const uint32_t argument = f.get(w, TilePanelWork::release_argument),
                   callback = f.get(w, TilePanelWork::release_callback);
    if (argument != 0 && callback != 0) f.call_addr(callback, argument);
}

// Init: idle, drawn by its own routine, with its work record and a heap
// copy of the cell map; without memory for either it goes.
GAME_FUNC(0x8043CCF0, 0x1EC, tile_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + TilePanelOverlay::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call<tile_panel_set_state>(o, 1u, 0u);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.set(gfx, ObjGfx::draw_b, game::address_of<tile_panel_draw>());
    f.set(o, GameObject::offscreen_routine, 0u);
    for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram, o, i, 1.0f);

    const uint32_t w = U32(f.call<object_work_alloc>(o, TilePanelWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work_release, game::address_of<tile_panel_work_release>());
    f.set(w, TilePanelWork::turn_step, overlay_f32(f, TilePanelOverlay::kTurnStep));
    for (uint32_t i = 0; i < TilePanelWork::kSlots; i++) f.wr<int32_t>(w + 4 * i, TilePanelWork::kEmpty);
    f.set(w, TilePanelWork::front, 0);
    f.set(w, TilePanelWork::column_origin, 0);
    f.set(w, TilePanelWork::row_origin, 0);
    {
        ZadoveStackFrame locals(ctx, 16);
        const uint32_t at = locals.addr(0);
        f.call<object_world_position>(at, o);
        f.set(w, TilePanelWork::pivot_x, f.rd<float>(at));
        f.set(w, TilePanelWork::pivot_y, f.rd<float>(at + 4));
    }
    const uint32_t grid = grid_of(f, o);
    const uint32_t size =
        4u * static_cast<uint32_t>(f.get(grid, TileGrid::map_columns) * f.get(grid, TileGrid::map_rows));
    const uint32_t cells = U32(f.call<heap_alloc>(size));
    f.set(w, TilePanelWork::cells, cells);
    if (cells == 0) {
        // The release routine runs with the teardown: nothing of it to call.
        f.set(w, TilePanelWork::release_argument, 0u);
        f.set(w, TilePanelWork::release_callback, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.call<routine_call_three>(cells, grid + TileGrid::kMapCells, size, game::address_of<rom_read_segmented>());
    f.set(w, TilePanelWork::flags, uint16_t{0});
    if (f.get(grid, TileGrid::mode) == 0) {
        f.set(w, TilePanelWork::release_argument, 0u);
        f.set(w, TilePanelWork::release_callback, 0u);
    } else {
        f.call<ignore_word_callback_2>();
    }
}

// tile_panel_set_state: Set-state (object, mode, sub-kind): the routine word of the row.
GAME_FUNC(0x8043CEDC, 0x44, tile_panel_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + TilePanelOverlay::kStateRoutines + 8u * mode + 4u * sub));
}
