// The screen grid object: it borrows the frame buffer and shows it as a
// grid of textured cells over the whole screen, then moves the grid's points
// for 120 steps: rows curl over (variants 0 and 4), the picture fades (1),
// twists into the centre (2) or drops away as tiles (3).
#define GAME_SECTION_ROM 0xB7B340u
#define GAME_SECTION_RAM 0x8040F680u
#include <cmath>

#include "game/function.h"
#include "game/records/frame_record.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_grid.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = ScreenGridOverlay;
using G = ScreenGrid;
using P = ScreenGridPoint;
using W = ScreenGridWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(ScreenGridOverlay::kCodeSize);

namespace {

constexpr float kDepthDrop = 10.0f;
constexpr int32_t kTenths = 10;
constexpr int32_t kHalfWidth = 160, kHalfHeight = 120;
constexpr int32_t kTexelUnit = 64;  // texture units a texel, halved by the draw's scale
// The rolling rows.
constexpr int32_t kRollStart = 18, kRollRowLead = 3;
constexpr int32_t kRollRowHeight = 40;
constexpr float kSegment = 16.0f;
constexpr float kHalfTurn = 180.0f;
// The twist and the drop.
constexpr float kFrames = 60.0f;
constexpr float kTurnPerFrame = 1.5f;
constexpr float kDropSide = 30.0f, kDropFall = 320.0f;
constexpr int16_t kParked = -3000;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t grid_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::work), W::grid); }

struct Layout {
    uint32_t columns, rows, cw, ch;
};
Layout layout(const Frame& f, uint32_t g) {
    return {f.get(g, G::columns), f.get(g, G::rows), f.get(g, G::cell_width), f.get(g, G::cell_height)};
}
uint32_t point(const Layout& l, uint32_t g, uint32_t i, uint32_t j) {
    return g + G::kPointSize * (i * (l.rows + 1) + j);
}
uint32_t first_set(uint32_t g, uint32_t k) { return g + G::kFirstSet + G::kBufferSize * k; }
uint32_t second_set(uint32_t g, uint32_t k) { return g + G::kSecondSet + G::kBufferSize * k; }

// Each cell (column by column) with its index and its four vertices' grid
// points: (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1).
template <class Body>
void for_each_cell(const Layout& l, Body&& body) {
    uint32_t c = 0;
    for (uint32_t i = 0; i < l.columns; i++)
        for (uint32_t j = 0; j < l.rows; j++, c++) body(i, j, c);
}
constexpr uint32_t kCorner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Each grid point, row by row, with its rest position in pixels kept as
// running float sums as the console did.
template <class Body>
void for_each_point_at_rest(const Layout& l, Body&& body) {
    float y = -static_cast<float>(kHalfHeight);
    for (uint32_t j = 0; j <= l.rows; j++) {
        float x = -static_cast<float>(kHalfWidth);
        for (uint32_t i = 0; i <= l.columns; i++) {
            body(i, j, x, y);
            x += static_cast<float>(l.cw);
        }
        y += static_cast<float>(l.ch);
    }
}

int16_t tenths(float v) { return static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(kTenths) * v)); }

void count_up(const Frame& f, uint32_t o) { f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1); }

// The render states of variants 0, 2, 3 and 4: the picture shaded by the
// vertex colours.
void shaded_states(gfx::DisplayList& dl) {
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.pipe_sync();
    dl.put(0xBA000018u, 0x00082C80u);
    dl.put(0xB9000003u, 0x00553048u);
    dl.put(0xB900031Du, 0x00553048u);
    dl.put(0xFC127E24u, 0xFFFFF9FCu);
    dl.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    dl.put(gbi::set_geometry_mode(0x00002000u));
}

// The cell mesh: the white texture once in tile 1, then per cell its
// rectangle of the frame buffer in tile 0 and both sets' vertices; the
// picture's two triangles, and with `shade` the shading set's two over them.
void cell_mesh(const Frame& f, uint32_t holder, uint32_t g, bool shade) {
    const Layout l = layout(f, g);
    gfx::DisplayList dl(f.rdram, holder);
    dl.put(0xFD100001u, g + G::kWhiteTexels);
    dl.put(0xF51003F4u, 0x07080200u);
    dl.load_sync();
    dl.put(0xF4000000u, 0x07004004u);
    dl.pipe_sync();
    dl.put(0xF51003F4u, 0x01080200u);
    dl.put(0xF2000000u, 0x01004004u);
    const uint32_t width = f.get(g, G::width), image = f.get(g, G::frame_buffer);
    const uint32_t b = f.get(g, G::draw_buffer);
    const uint32_t line = ((2 * l.cw + 7) / 8) & 0x1FF;
    for_each_cell(l, [&](uint32_t i, uint32_t j, uint32_t c) {
        const uint32_t s0 = 4 * (i * l.cw) & 0xFFF, t0 = 4 * (j * l.ch) & 0xFFF;
        const uint32_t s1 = 4 * (i * l.cw + l.cw - 1) & 0xFFF, t1 = 4 * (j * l.ch + l.ch - 1) & 0xFFF;
        dl.put(0xFD100000u | ((width - 1) & 0xFFF), image);
        dl.put(0xF5100000u | line << 9, 0x07080200u);
        dl.load_sync();
        dl.put(0xF4000000u | s0 << 12 | t0, 0x07000000u | s1 << 12 | t1);
        dl.pipe_sync();
        dl.put(0xF5100000u | line << 9, 0x00080200u);
        dl.put(0xF2000000u | s0 << 12 | t0, s1 << 12 | t1);
        dl.put(0x0400103Fu, first_set(g, b) + G::kCellSize * c);
        dl.put(0x0408103Fu, second_set(g, b) + G::kCellSize * c);
        dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
        dl.put(gbi::tri1(0, 2, 1));
        dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
        dl.put(gbi::tri1(1, 2, 3));
        if (shade) {
            dl.put(gbi::texture(0x8000, 0x8000, 0, 1, 1));
            dl.put(gbi::tri1(4, 6, 5));
            dl.put(gbi::tri1(5, 6, 7));
        }
    });
    dl.store();
}

// A draw callback: the render states, the mesh and a pipe sync.
template <auto States, auto Mesh>
void draw_grid(const Frame& f) {
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<States>(holder, o);
        f.call<Mesh>(holder, grid_of(f, o));
    });
}

// Texture coordinates and colours of one set's buffer: x, y, z and flag 0,
// white, and per corner the coordinates `st` gives.
template <class St>
void set_up_cells(const Frame& f, uint32_t g, uint32_t buffer, St&& st) {
    const Layout l = layout(f, g);
    for_each_cell(l, [&](uint32_t i, uint32_t j, uint32_t c) {
        for (uint32_t v = 0; v < 4; v++) {
            const uint32_t at = buffer + G::kCellSize * c + Vtx::kSize * v;
            f.set(at, Vtx::x, int16_t{0});
            f.set(at, Vtx::y, int16_t{0});
            f.set(at, Vtx::z, int16_t{0});
            f.set(at, Vtx::flag, uint16_t{0});
            const auto [s, t] = st(l, i, j, v);
            f.set(at, Vtx::s, static_cast<int16_t>(s));
            f.set(at, Vtx::t, static_cast<int16_t>(t));
            f.set(at, Vtx::rgba, 0xFFFFFFFFu);
        }
    });
}

}  // namespace

// screen_grid_entry: the one init whatever the id.
GAME_FUNC(0x8040F680, 0x10, screen_grid_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<screen_grid_init>());
}

// screen_grid_draw_rows(draw record, object): variants 0 and 4, shaded rows.
GAME_FUNC(0x8040F690, 0x68, screen_grid_draw_rows) {
    Frame f(rdram, ctx);
    draw_grid<screen_grid_row_states, screen_grid_shaded_mesh>(f);
}

// screen_grid_draw_fade(draw record, object): variant 1, fading.
GAME_FUNC(0x8040F6F8, 0x68, screen_grid_draw_fade) {
    Frame f(rdram, ctx);
    draw_grid<screen_grid_fade_states, screen_grid_plain_mesh>(f);
}

// screen_grid_draw_twist(draw record, object): variant 2.
GAME_FUNC(0x8040F760, 0x68, screen_grid_draw_twist) {
    Frame f(rdram, ctx);
    draw_grid<screen_grid_twist_states, screen_grid_plain_mesh>(f);
}

// screen_grid_draw_drop(draw record, object): variant 3, the same.
GAME_FUNC_SAME(0x8040F7C8, 0x68, screen_grid_draw_drop, screen_grid_draw_twist);

// screen_grid_state_animate(object): while running, the buffers turn, the variant's
// animation moves the grid (not during a stage set-up) and the buffer to
// fill is written; then the scale follows its factors and the counter shows,
// hides and at last ends the object, giving the frame back.
GAME_FUNC(0x8040F830, 0x284, screen_grid_state_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const uint32_t g = f.get(w, W::grid);
    const int32_t variant = f.get(w, W::variant);
    // Without a grid (variants from 5 on) there is nothing to turn or fill.
    if (f.get(o, GameObject::kind_word) < D::kRunning && variant >= 0 && variant < D::kVariants) {
        f.call<screen_grid_buffers_turn>(g);
        const uint32_t h = f.get(g, G::fill_buffer);
        const bool frozen = f.get(GameGlobals::kAddress, GameGlobals::stage_set_up) == 1;
        switch (variant) {
            case 0:
            case 4:
                if (!frozen) f.call<screen_grid_curl_rows>(g, o);
                f.call<screen_grid_cells_from_points>(g, first_set(g, h));
                f.call<screen_grid_cells_from_points>(g, second_set(g, h));
                f.call<screen_grid_copy_colours>(g, second_set(g, h));
                break;
            case 1:
                count_up(f, o);
                f.call<screen_grid_cells_from_points>(g, first_set(g, h));
                f.call<screen_grid_copy_colours>(g, second_set(g, h));
                break;
            case 2:
                if (!frozen) f.call<screen_grid_twist_points>(g, o);
                f.call<screen_grid_cells_from_points>(g, first_set(g, h));
                break;
            case 3:
                if (!frozen) f.call<screen_grid_drop_points>(g, o);
                f.call<screen_grid_cells_as_tiles>(g, first_set(g, h));
                break;
            default:
                break;
        }
    }
    f.call<object_centre_on_view_scaled>(o);
    for (uint32_t i = 0; i < 2; i++)
        f.set(o, GameObject::local_scale[i],
              f.get(o, GameObject::local_scale[i]) * f.get(o, GameObject::base_scale[i]));
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n == D::kShowAt) f.set(o, GameObject::hidden, uint8_t{0});
    if (n == D::kHideAt) f.set(o, GameObject::hidden, uint8_t{1});
    if (n == D::kEndAt) {
        f.set(GameGlobals::kAddress, GameGlobals::pop_blocked, uint8_t{0});
        f.call<frame_pool_jam>(f.get(w, W::frame_record));
        f.call<object_kept_set>(o, 0u);
        f.call<object_release>(o);
    }
}

// screen_grid_work_release(work): nothing to give back with the work.
GAME_FUNC(0x8040FAB4, 0x8, screen_grid_work_release) {}

// screen_grid_init(object): the variant from the creation word, its draw
// callback, the borrowed frame and the grid at rest over it.
GAME_FUNC(0x8040FABC, 0x230, screen_grid_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::start_flag, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplayData));
    f.call<screen_grid_set_state>(o, 1u, 0u);
    const int32_t variant = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::draw_group, uint8_t{1});
    const bool gridded = variant >= 0 && variant < D::kVariants;
    static constexpr uint32_t kCellWidth[D::kVariants] = {16, 32, 32, 32, 16};
    static constexpr uint32_t kCellHeight[D::kVariants] = {40, 30, 30, 30, 40};
    if (gridded) {
        const uint32_t callbacks[D::kVariants] = {
            address_of<screen_grid_draw_rows>(), address_of<screen_grid_draw_fade>(),
            address_of<screen_grid_draw_twist>(), address_of<screen_grid_draw_drop>(),
            address_of<screen_grid_draw_rows>()};
        f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, callbacks[variant]);
    }
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) - kDepthDrop);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);  // nothing to keep its frame and grid in
        return;
    }
    f.set(o, GameObject::work_release, address_of<screen_grid_work_release>());
    const uint32_t frame = U32(f.call<frame_pool_take>());
    f.set(w, W::frame_record, frame);
    f.set(w, W::variant, variant);
    if (gridded) {
        if (f.call<screen_grid_layout_set_up>(w, f.get(frame, FrameRecord::pixels), D::kScreenWidth, D::kScreenHeight,
                                              kCellWidth[variant], kCellHeight[variant]) == 0) {
            f.call<object_destroy>(o);
            return;
        }
        const uint32_t g = f.get(w, W::grid);
        for (uint32_t k = 0; k < G::kBuffers; k++) {
            f.call<screen_grid_picture_set_up>(g, k);
            f.call<screen_grid_shading_set_up>(g, k);
        }
        f.call<screen_grid_points_at_rest>(g);
        for (uint32_t k = 0; k < G::kBuffers; k++) {
            f.call<screen_grid_cells_from_points>(g, first_set(g, k));
            f.call<screen_grid_cells_from_points>(g, second_set(g, k));
        }
    }
    f.set(GameGlobals::kAddress, GameGlobals::pop_blocked, uint8_t{1});
    if (variant == 0) f.call<sound_request_event>(D::kOpenSound);
}

// screen_grid_set_state(object, mode, sub-state): the routine of the state table.
GAME_FUNC(0x8040FCEC, 0x38, screen_grid_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateTable) + D::kStateRow * mode + 4u * sub));
}

// screen_grid_layout_set_up(work, frame buffer, width, height, cell width, cell height):
// the grid's picture values; r2 = 0 for a cell of no width or height, which
// would divide by zero, and the set-up is refused.
GAME_FUNC(0x8040FD24, 0xA4, screen_grid_layout_set_up) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), g = data(D::kGrid);
    const uint32_t width = f.arg_u32(2), height = f.arg_u32(3), cw = f.arg_u32(4), ch = f.arg_u32(5);
    f.set(w, W::grid, g);
    for (uint32_t i = 0; i < 4; i++) f.wr<uint16_t>(g + G::kWhiteTexels + 2 * i, G::kWhite);
    f.set(g, G::frame_buffer, f.arg_u32(1));
    f.set(g, G::draw_buffer, 0u);
    f.set(g, G::fill_buffer, 0u);
    f.set(g, G::width, width);
    f.set(g, G::height, height);
    f.set(g, G::cell_width, cw);
    f.set(g, G::cell_height, ch);
    if (cw == 0 || ch == 0) return f.ret(0);
    const uint32_t columns = width / cw, rows = height / ch;
    f.set(g, G::columns, columns);
    f.set(g, G::rows, rows);
    f.set(g, G::vertex_count, columns * rows * 4);
    f.ret(1);
}

// screen_grid_points_at_rest(grid): every point at rest.
GAME_FUNC(0x8040FDC8, 0x13C, screen_grid_points_at_rest) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    const Layout l = layout(f, g);
    for (uint32_t i = 0; i <= l.columns; i++)
        for (uint32_t j = 0; j <= l.rows; j++) {
            const uint32_t p = point(l, g, i, j);
            f.set(p, P::x, static_cast<int16_t>(kTenths * (static_cast<int32_t>(i * l.cw) - kHalfWidth)));
            f.set(p, P::y, static_cast<int16_t>(kTenths * (static_cast<int32_t>(j * l.ch) - kHalfHeight)));
            f.set(p, P::z, int16_t{0});
        }
}

// screen_grid_cells_from_points(grid, buffer): the cells' corners at their grid points.
GAME_FUNC(0x8040FF04, 0x10C, screen_grid_cells_from_points) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), dest = f.arg_u32(1);
    const Layout l = layout(f, g);
    for_each_cell(l, [&](uint32_t i, uint32_t j, uint32_t c) {
        for (uint32_t v = 0; v < 4; v++) {
            const uint32_t p = point(l, g, i + kCorner[v][0], j + kCorner[v][1]);
            const uint32_t at = dest + G::kCellSize * c + Vtx::kSize * v;
            f.set(at, Vtx::x, f.get(p, P::x));
            f.set(at, Vtx::y, f.get(p, P::y));
            f.set(at, Vtx::z, f.get(p, P::z));
        }
    });
}

// screen_grid_cells_as_tiles(grid, buffer): every cell at its rest size from its
// top-left point alone.
GAME_FUNC(0x80410010, 0x10C, screen_grid_cells_as_tiles) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), dest = f.arg_u32(1);
    const Layout l = layout(f, g);
    const auto dx = static_cast<int32_t>(kTenths * l.cw), dy = static_cast<int32_t>(kTenths * l.ch);
    for_each_cell(l, [&](uint32_t i, uint32_t j, uint32_t c) {
        const uint32_t p = point(l, g, i, j);
        const int32_t x = f.get(p, P::x), y = f.get(p, P::y);
        for (uint32_t v = 0; v < 4; v++) {
            const uint32_t at = dest + G::kCellSize * c + Vtx::kSize * v;
            f.set(at, Vtx::x, static_cast<int16_t>(x + (kCorner[v][0] != 0 ? dx : 0)));
            f.set(at, Vtx::y, static_cast<int16_t>(y + (kCorner[v][1] != 0 ? dy : 0)));
        }
    });
}

// screen_grid_row_states(list holder): shaded states of variants 0 and 4.
GAME_FUNC(0x8041011C, 0x118, screen_grid_row_states) {
    Frame f(rdram, ctx);
    gfx::DisplayList dl(rdram, f.arg_u32(0));
    shaded_states(dl);
    dl.store();
}

// screen_grid_fade_states(list holder, object): variant 1's states; the picture fades
// out as the counter runs.
GAME_FUNC(0x80410234, 0x18C, screen_grid_fade_states) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    int32_t alpha = static_cast<int32_t>(280.0f - 2.5f * static_cast<float>(f.get(o, GameObject::kind_word)));
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    gfx::DisplayList dl(rdram, f.arg_u32(0));
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.pipe_sync();
    dl.put(0xBA000018u, 0x00082C80u);
    dl.put(0xB9000003u, 0x005041C8u);
    dl.put(0xB900031Du, 0x005041C8u);
    dl.put(0xFCFFFFFFu, 0xFFFCF67Bu);
    dl.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    dl.put(gbi::set_geometry_mode(0x00002000u));
    dl.put(gbi::set_prim_color(0xFFFFFF00u | static_cast<uint32_t>(alpha)));
    dl.store();
}

// screen_grid_twist_states(list holder): states of variants 2 and 3, as the shaded ones.
GAME_FUNC(0x804103C0, 0x104, screen_grid_twist_states) {
    Frame f(rdram, ctx);
    gfx::DisplayList dl(rdram, f.arg_u32(0));
    shaded_states(dl);
    dl.store();
}

// screen_grid_picture_set_up(grid, k): first-set buffer k addresses each cell's own
// rectangle of the frame buffer.
GAME_FUNC(0x804104C4, 0x1D8, screen_grid_picture_set_up) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    set_up_cells(f, g, first_set(g, f.arg_u32(1)), [](const Layout& l, uint32_t i, uint32_t j, uint32_t v) {
        const uint32_t s = kCorner[v][0] == 0 ? i * l.cw : (i + 1) * l.cw - 1;
        const uint32_t t = kCorner[v][1] == 0 ? j * l.ch : (j + 1) * l.ch - 1;
        return std::pair<int32_t, int32_t>(kTexelUnit * static_cast<int32_t>(s), kTexelUnit * static_cast<int32_t>(t));
    });
}

// screen_grid_shaded_mesh(list holder, grid): the cell mesh of variants 0 and 4, the
// picture with the grid's shading over it.
GAME_FUNC(0x8041069C, 0x458, screen_grid_shaded_mesh) {
    Frame f(rdram, ctx);
    cell_mesh(f, f.arg_u32(0), f.arg_u32(1), true);
}

// screen_grid_plain_mesh(list holder, grid): the cell mesh of variants 1-3.
GAME_FUNC(0x80410AF4, 0x3F8, screen_grid_plain_mesh) {
    Frame f(rdram, ctx);
    cell_mesh(f, f.arg_u32(0), f.arg_u32(1), false);
}

// screen_grid_buffers_turn(grid): the draw takes the buffer filled last; the next fill
// goes to the third.
GAME_FUNC(0x80410EEC, 0x3C, screen_grid_buffers_turn) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    const uint32_t fill = f.get(g, G::fill_buffer);
    f.set(g, G::draw_buffer, fill);
    f.set(g, G::fill_buffer, fill + 1 >= G::kBuffers ? 0u : fill + 1);
}

// screen_grid_curl_rows(grid, object): each row a chain of 16-pixel segments that
// turns further each segment, up to a half turn, the later the row the
// sooner; the grey follows each point's direction.
GAME_FUNC(0x80410F28, 0x400, screen_grid_curl_rows) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), o = f.arg_u32(1);
    const Layout l = layout(f, g);
    const int32_t n = f.get(o, GameObject::kind_word);
    const float k0 = overlay_f32(f, D::kRollTurn), k1 = overlay_f32(f, D::kRollDepth);
    for (uint32_t j = 0; j <= l.rows; j++) {
        int32_t m = n - kRollStart + kRollRowLead * static_cast<int32_t>(j);
        if (m < 0) m = 0;
        const float mf = static_cast<float>(m);
        const float step = mf * mf * k0;
        const float row_y = static_cast<float>(kRollRowHeight * static_cast<int32_t>(j) - kHalfHeight);
        float a = 0.0f, u = -static_cast<float>(kHalfWidth), v = 0.0f;
        for (uint32_t i = 0; i <= l.columns; i++) {
            a += step;
            if (i > 0 && a > kHalfTurn) a = kHalfTurn;
            const uint32_t p = point(l, g, i, j);
            f.set(p, P::x, tenths(u));
            f.set(p, P::colour[3], uint8_t{255});
            const float depth = v * k1;
            f.set(p, P::y, tenths(row_y - depth));
            f.set(p, P::z, tenths(depth));
            int32_t grey;
            if (a <= 80.0f)
                grey = 80;
            else if (a <= 130.0f)
                grey = static_cast<int32_t>(255.0f - 3.5f * (130.0f - a));
            else if (a <= 150.0f)
                grey = 255;
            else {
                grey = static_cast<int32_t>(255.0f - 3.5f * (a - 150.0f));
                if (grey < 0) grey = 255;
            }
            for (uint32_t c = 0; c < 3; c++) f.set(p, P::colour[c], static_cast<uint8_t>(grey));
            u += kSegment * f.call_f<angle_cosine>(a);
            v += kSegment * f.call_f<angle_sine>(a);
        }
    }
    count_up(f, o);
}

// screen_grid_twist_points(grid, object): from the centre outwards each point turns
// 1.5 degrees a frame for 60 frames while it closes in on the centre.
GAME_FUNC(0x80411328, 0x260, screen_grid_twist_points) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), o = f.arg_u32(1);
    const Layout l = layout(f, g);
    const int32_t n = f.get(o, GameObject::kind_word);
    const float k2 = overlay_f32(f, D::kTwistDelay);
    for_each_point_at_rest(l, [&](uint32_t i, uint32_t j, float x, float y) {
        const uint32_t p = point(l, g, i, j);
        const int32_t start = static_cast<int32_t>(std::sqrt(x * x + y * y) * k2 * kFrames);
        if (start >= n) {
            f.set(p, P::x, tenths(x));
            f.set(p, P::y, tenths(y));
            return;
        }
        const int32_t e = n - start;
        if (e >= static_cast<int32_t>(kFrames)) {
            f.set(p, P::x, int16_t{0});
            f.set(p, P::y, int16_t{0});
            return;
        }
        const float a = kTurnPerFrame * static_cast<float>(e);
        const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
        f.set(p, P::x, tenths(c * (x * c - y * s)));
        f.set(p, P::y, tenths(c * (y * c + x * s)));
    });
    count_up(f, o);
}

// screen_grid_drop_points(grid, object): the points farthest from the top centre go
// first: for 60 frames outwards and down, then parked off screen.
GAME_FUNC(0x80411588, 0x2BC, screen_grid_drop_points) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), o = f.arg_u32(1);
    const Layout l = layout(f, g);
    const int32_t n = f.get(o, GameObject::kind_word);
    const float k3 = overlay_f32(f, D::kDropFactor);
    for_each_point_at_rest(l, [&](uint32_t i, uint32_t j, float x, float y) {
        const uint32_t p = point(l, g, i, j);
        const float below_top = y + static_cast<float>(kHalfHeight);
        const int32_t lead = static_cast<int32_t>(std::sqrt(x * x + below_top * below_top) * k3 * kFrames);
        const int32_t e = lead + n - static_cast<int32_t>(kFrames);
        if (e <= 0) {
            f.set(p, P::x, tenths(x));
            f.set(p, P::y, tenths(y));
        } else if (e >= static_cast<int32_t>(kFrames)) {
            f.set(p, P::x, kParked);
            f.set(p, P::y, kParked);
        } else {
            const float k = 1.0f - f.call_f<angle_cosine>(kTurnPerFrame * static_cast<float>(e));
            f.set(p, P::x, tenths(x >= 0.0f ? x + kDropSide * k : x - kDropSide * k));
            f.set(p, P::y, tenths(y + kDropFall * k));
        }
    });
    count_up(f, o);
}

// screen_grid_shading_set_up(grid, k): second-set buffer k over the 2 x 2 white texture.
GAME_FUNC(0x80411844, 0x124, screen_grid_shading_set_up) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    set_up_cells(f, g, second_set(g, f.arg_u32(1)), [](const Layout&, uint32_t, uint32_t, uint32_t v) {
        return std::pair<int32_t, int32_t>(kTexelUnit * static_cast<int32_t>(kCorner[v][0]),
                                           kTexelUnit * static_cast<int32_t>(kCorner[v][1]));
    });
}

// screen_grid_copy_colours(grid, buffer): the grid points' colours into the cells.
GAME_FUNC(0x80411968, 0x138, screen_grid_copy_colours) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), dest = f.arg_u32(1);
    const Layout l = layout(f, g);
    for_each_cell(l, [&](uint32_t i, uint32_t j, uint32_t c) {
        for (uint32_t v = 0; v < 4; v++) {
            const uint32_t p = point(l, g, i + kCorner[v][0], j + kCorner[v][1]);
            const uint32_t at = dest + G::kCellSize * c + Vtx::kSize * v;
            for (uint32_t b = 0; b < 4; b++) f.set(at, Vtx::colour[b], f.get(p, P::colour[b]));
        }
    });
}
